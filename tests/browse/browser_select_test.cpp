/*
 * Checks the SELECT text that a list browser builds from a stored list definition, and runs that
 * text on a real database. The fixture creates kt_sel, whose values hold quotes, back-quotes and
 * clause words, and kt_selm, which is shown by the master list "SM". Each Case becomes lista_f and
 * lista_a rows through define() and is opened through open(). Its user filter and sort are set
 * next. Rows are then read through the cursor after the first statement, after a requery, or after
 * a linked master moves. The second test calls composeSelect directly with two quote characters.
 */
#include "browse/browser_select.h"

#include <gtest/gtest.h>

#include "browse/find_filter_sort.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/schema.h"
#include "db/sql_text.h"
#include "lists/list_browser.h"
#include "lists/master_detail.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

using Rows = std::vector<std::string>;

// One column of a definition, written as one lista_a row by define().
struct Column {
    const char* expression;  // as a user writes it into the definition
    // Goes into LI2_05; the cases set "N" for numeric expressions such as sums.
    const char* type = "C";
};

// One list definition over kt_sel and what the user and the master add to it.
struct Case {
    const char* what;
    std::vector<Column> columns;
    const char* baseFilter = "";
    const char* orderKey = "";
    const char* groupKey = "";
    const char* relation = "";  // the list is opened as a detail of the groups when set
    bool detail = false;        // opened as a detail also without a relation
    int masterRow = 0;          // the groups' row the master stands on: A, B, O'K
    const char* userFilter = "";
    const char* userSort = "";
    // An index into the opened browser's columns, so 1 is the second column.
    int sortKey = -1;  // a column the user sorts on, descending, in the sort dialog
    Rows rows;         // every column of every row, trimmed and joined by "|"
};

// The code and name pair shared by most cases.
const std::vector<Column> kCodeAndName = {{"K"}, {"NAME"}};

class BrowserSelectTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // lista_f and lista_a are dropped with the test tables, and the inserts below write into
        // them again, so checkSchema must recreate them first.
        for (const char* t : {"kt_sel", "kt_selm", "lista_f", "lista_a", "sys04"}) dropTable(t);
        db->loadTableNames();
        checkSchema(*db);
        // Names that hold quotes, back-quotes and the words of clauses.
        run({"CREATE TABLE kt_sel (K VARCHAR(6), NAME VARCHAR(40), GRP VARCHAR(4), QTY INTEGER)",
             "INSERT INTO kt_sel VALUES ('000001', 'Alma', 'A', 1)",
             "INSERT INTO kt_sel VALUES ('000002', 'it''s', 'A', 2)",
             "INSERT INTO kt_sel VALUES ('000003', 'a`b', 'B', 3)",
             "INSERT INTO kt_sel VALUES ('000004', 'where x', 'B', 4)",
             "INSERT INTO kt_sel VALUES ('000005', 'order by K', 'O''K', 5)",
             "INSERT INTO kt_sel VALUES ('000006', 'say \"hi\"', 'O''K', 6)",
             "INSERT INTO kt_sel VALUES ('000007', 'group by', 'A', 7)",
             "CREATE TABLE kt_selm (G VARCHAR(4), N INTEGER)",
             "INSERT INTO kt_selm VALUES ('A', 1)", "INSERT INTO kt_selm VALUES ('B', 2)",
             "INSERT INTO kt_selm VALUES ('O''K', 3)",
             "INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05) VALUES ('SM', "
             "'Csoportok', 'kt_selm', 'G', 'kt_selm')",
             "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) "
             "VALUES ('SM', 'Csoport', 'C', 4, 'G', 1, '01')",
             "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) "
             "VALUES ('SM', 'Szám', 'N', 4, 'N', 1, '02')"});
        // Drops the messages gathered while setting up, so odbcErrors() counts only what the test
        // itself causes.
        user.clear();
    }
    void TearDown() override {
        removeValue("", 'C');
        DbTest::TearDown();
    }

    // Writes one lista_f header row for code over kt_sel, holding the order key, base filter,
    // relation and group key. It then writes one lista_a row per column, each of width 10.
    // quoteValue lets expressions that hold quotes be stored as they are.
    void define(const std::string& code, const Case& c) {
        std::vector<std::string> sql = {
            "INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_06, LI1_26, LI1_28) "
            "VALUES (" +
            quoteValue(code) + ", 'Tételek', 'kt_sel', " + quoteValue(c.orderKey) + ", 'kt_sel', " +
            quoteValue(c.baseFilter) + ", " + quoteValue(c.relation) + ", " +
            quoteValue(c.groupKey) + ")"};
        int position = 1;
        for (const Column& column : c.columns) {
            // Two-digit positions keep the columns in order as text, e.g. position 3 gives "03"
            // and position 12 gives "12".
            const std::string at = (position < 10 ? "0" : "") + std::to_string(position);
            ++position;
            sql.push_back(
                "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) "
                "VALUES (" +
                quoteValue(code) + ", 'Oszlop', " + quoteValue(column.type) + ", 10, " +
                quoteValue(column.expression) + ", 1, " + quoteValue(at) + ")");
        }
        run(sql);
    }

    // Gives a null pointer when openListBrowser fails, and callers assert on it. The resize gives
    // the page room for rows.
    std::unique_ptr<TableBrowser> open(const std::string& code, bool asDetail) {
        std::string rights = "IIIII";
        auto b = openListBrowser(*db, rights, code, asDetail, nullptr, true);
        if (b) b->resize(400, 220);
        return b;
    }

    // The rows of the browser's result as its cursor reads them.
    static Rows rows(TableBrowser& b) {
        // Stays empty when goTop fails; otherwise each row reads as, e.g., "000002|it's".
        Rows out;
        Cursor& cursor = *b.cursor;
        // A nonzero result from goTop means there is no first row.
        if (cursor.goTop() != 0) return out;
        do {
            std::string row;
            for (int n = 1; n <= cursor.columnCount(); ++n)
                row += (n > 1 ? "|" : "") + trim(cursor.field(n));
            out.push_back(row);
        } while (cursor.skip(1) == 0);
        return out;
    }

    // Counts the messages titled "ODBC error"; every case must leave it at zero.
    size_t odbcErrors() const { return user.textsTitled("ODBC error").size(); }
};
KERTO_DB_TEST_SUITE(BrowserSelectTest);

// The first statement of a list, the requery after a filter or sort and the requery of a
// detail are all run, and every one must give the case's rows.
TEST_P(BrowserSelectTest, ComposedStatementsRunOnTheDatabase) {
    // Worked example for the first case: the base filter excludes it's, where x, order by K and
    // say "hi", which leaves 000001, 000003 and 000007 in K order. For the sum case, A gives
    // 1+2+7=10, B gives 3+4=7 and O'K gives 5+6=11.
    const Case cases[] = {
        {.what = "clause words and quotes inside the base filter's literals",
         .columns = kCodeAndName,
         .baseFilter = "`NAME` not in ('it''s', 'where x', 'order by K') and NAME <> 'say \"hi\"'",
         .orderKey = "K",
         .rows = {"000001|Alma", "000003|a`b", "000007|group by"}},
        {.what = "a base filter with OR stays one condition beside the user filter",
         .columns = kCodeAndName,
         .baseFilter = "`GRP` = 'A' or GRP = 'B'",
         .orderKey = "K",
         .userFilter = "`QTY` > 2",
         .rows = {"000003|a`b", "000004|where x", "000007|group by"}},
        {.what = "double-quoted names, a back-quote inside a literal",
         .columns = {{"\"K\""}, {"\"NAME\""}},
         .baseFilter = "\"NAME\" = 'a`b' or \"NAME\" = 'say \"hi\"'",
         .orderKey = "\"K\"",
         .rows = {"000003|a`b", "000006|say \"hi\""}},
        {.what = "the user sort replaces the order key; a user filter with clause words",
         .columns = kCodeAndName,
         .orderKey = "K",
         .userFilter = "`NAME` <> 'group by' and `NAME` <> 'order by K'",
         .userSort = "`K` desc",
         .rows = {"000006|say \"hi\"", "000004|where x", "000003|a`b", "000002|it's",
                  "000001|Alma"}},
        {.what = "a sum with its alias, grouped and ordered by the group key",
         .columns = {{"GRP"}, {"sum(QTY) AS OSSZ", "N"}},
         .groupKey = "GRP",
         .rows = {"A|10", "B|7", "O'K|11"}},
        {.what = "a group sorted by the user on its sum",
         .columns = {{"`GRP`"}, {"sum(`QTY`) AS `OSSZ`", "N"}},
         .groupKey = "`GRP`",
         .userSort = "`OSSZ` desc",
         .rows = {"O'K|11", "A|10", "B|7"}},
        {.what = "left() with a literal that holds a quote",
         .columns = {{"K"}, {"left(NAME,2)"}},
         .orderKey = "K",
         .userFilter = "left(`NAME`, 4) = 'it''s' or left(NAME,3) = 'a`b'",
         .rows = {"000002|it", "000003|a`"}},
        {.what = "distinct rows also after a requery",
         .columns = {{"DISTINCT"}, {"GRP"}},
         .orderKey = "GRP",
         .userFilter = "`GRP` <> 'B'",
         .rows = {"A", "O'K"}},
        {.what = "names qualified by their table",
         .columns = {{"kt_sel.K"}, {"`kt_sel`.`NAME`"}, {"kt_sel.QTY * 10", "N"}},
         .baseFilter = "kt_sel.QTY < 3",
         .orderKey = "kt_sel.K",
         .rows = {"000001|Alma|10", "000002|it's|20"}},
        {.what = "a detail: the master's value with a quote inside the relation's literal",
         .columns = kCodeAndName,
         .baseFilter = "`QTY` < 7",
         .orderKey = "K",
         .relation = "`GRP` = '<G>'",
         .masterRow = 2,
         .rows = {"000005|order by K", "000006|say \"hi\""}},
        {.what = "a detail without a relation keeps its base filter",
         .columns = kCodeAndName,
         .baseFilter = "`GRP` = 'B'",
         .orderKey = "K",
         .detail = true,
         .masterRow = 1,
         .rows = {"000003|a`b", "000004|where x"}},
        {.what = "a detail: a number outside a literal, a base filter with OR, a user sort",
         .columns = kCodeAndName,
         .baseFilter = "`QTY` = 1 or `QTY` = 2 or `QTY` = 3",
         .orderKey = "K",
         .relation = "`QTY` > <N>",
         .userSort = "`K` desc",
         .rows = {"000003|a`b", "000002|it's"}},
        {.what = "a detail: a text outside a literal cannot become SQL and matches nothing",
         .columns = kCodeAndName,
         .orderKey = "K",
         .relation = "`GRP` = <G>",
         .rows = {}},
        {.what = "a sort key on an expression with AS inside its literal",
         .columns = {{"K"}, {"concat(NAME, ' AS x')"}},
         .baseFilter = "`QTY` < 3",
         .orderKey = "K",
         .sortKey = 1,
         .rows = {"000002|it's AS x", "000001|Alma AS x"}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each definition stays in lista_f for the whole test, so each case needs its own code:
        // S1, S2 and so on.
        const std::string code = "S" + std::to_string(++number);
        define(code, c);
        // A non-empty relation alone is enough to open the list as a detail.
        const bool asDetail = c.detail || *c.relation;
        auto b = open(code, asDetail);
        ASSERT_TRUE(b);
        b->userFilter = c.userFilter;
        b->userSort = c.userSort;
        // The chosen column sorts descending and the other two slots stay empty. composeUserSort
        // then turns these slots into the user sort text.
        if (c.sortKey >= 0) {
            b->sortKeys = {fieldItem(b->columns[static_cast<size_t>(c.sortKey)]), "", ""};
            b->sortAscending = {false, true, true};
            b->userSort = composeUserSort(*b);
        }
        if (!asDetail) {
            // The user filter and sort are set after the list opens, so the first statement gives
            // the case's rows only when both are empty. The requery must apply them in every case.
            if (b->userFilter.empty() && b->userSort.empty()) {
                EXPECT_EQ(rows(*b), c.rows) << b->cursor->sqlText();
            }
            EXPECT_EQ(requery(*b), 1);
            EXPECT_EQ(rows(*b), c.rows) << b->cursor->sqlText();
        } else {
            // The detail is opened before a master is linked to it.
            EXPECT_EQ(rows(*b), Rows{}) << "a detail shows nothing before its master moves";
            auto master = open("SM", false);
            ASSERT_TRUE(master);
            linkBrowsers({master.get(), b.get()});
            // The master starts on group A, and each Down press moves one row, to B and then O'K.
            // Example: relation "`QTY` > <N>" with masterRow 0 gives QTY > 1. With the base filter
            // QTY 1 to 3 and a descending sort, this yields 000003, then 000002.
            master->propagateRowChange();
            for (int i = 0; i < c.masterRow; ++i) master->key(kKeyDown, {});
            EXPECT_EQ(rows(*b), c.rows) << b->cursor->sqlText();
            // The user's requery of the detail composes the same statement.
            const std::string detailSql = b->cursor->sqlText();
            EXPECT_EQ(requery(*b), 1);
            EXPECT_EQ(b->cursor->sqlText(), detailSql);
            EXPECT_EQ(rows(*b), c.rows);
        }
        EXPECT_EQ(odbcErrors(), 0u) << b->cursor->sqlText();
        // Clears the messages so the next case's error count starts from zero.
        user.clear();
    }
}

// An empty condition is dropped, and an OR condition gets parentheses only when another condition
// stands beside it. Quoted names take the given quote character, while literals and the name
// inside left() stay as written. The group key orders the result when there is no order key, and
// the user sort replaces the order key.
TEST(BrowserSelect, OneComposerForEveryPart) {
    BrowserSelect parts;
    parts.columns = {"K", "`t`.NAME", "sum(\"QTY\") AS `S`", "left(T110_02,3)"};
    parts.tables = "\"t\"";
    parts.conditions = {"", "a = 1 or b = 2", "\"c\" = 'x \"y\" `z` or'"};
    parts.groupKey = "`K`";
    EXPECT_EQ(composeSelect(parts, "\""),
              "select \"K\",\"t\".\"NAME\",sum(\"QTY\") AS \"S\",left(T110_02,3) from \"t\" where "
              "(a = 1 or b = 2) and \"c\" = 'x \"y\" `z` or' group by \"K\" order by \"K\"");
    parts.orderKey = "NAME";
    parts.userSort = "`S` desc";
    parts.distinct = true;
    parts.conditions = {"a = 1 or b = 2"};
    EXPECT_EQ(composeSelect(parts, "`"),
              "select DISTINCT `K`,`t`.`NAME`,sum(`QTY`) AS `S`,left(T110_02,3) from `t` where "
              "a = 1 or b = 2 group by `K` order by `S` desc");
}

}  // namespace
}  // namespace kerto::test
