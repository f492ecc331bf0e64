// A detail's relation filled from its master's current row, run on the database: what a
// placeholder becomes inside and outside literals, and that no master value becomes SQL.
#include "lists/relation.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "browse/browser_select.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/sql_text.h"
#include "lists/list_browser.h"
#include "lists/master_detail.h"
#include "rtl/format.h"
#include "tests/lists/lists_fixture.h"

namespace kerto::test {
namespace {

// Adds the master table kt_rm and the detail table kt_rd, and defines the master list RM; each
// test then defines the detail list RD with the relation it checks.
class RelationTest : public ListsTest {
  protected:
    void SetUp() override {
        ListsTest::SetUp();
        dropTable("kt_rm");
        dropTable("kt_rd");
        // The master holds a name with an apostrophe and a name that reads as SQL. The detail has
        // a row keyed '<BF_01' and one with an empty key, so a relation left unfilled or filled
        // wrongly selects rows that give it away.
        run({"CREATE TABLE kt_rm (BF_01 VARCHAR(8), NAME VARCHAR(20), DAY DATETIME, QTY INTEGER)",
             "INSERT INTO kt_rm VALUES ('B1', 'O''Brien', '2024-05-01 13:45:00', 3)",
             "INSERT INTO kt_rm VALUES ('B2', '0 or 1 = 1', '2024-05-02 08:00:00', 5)",
             "CREATE TABLE kt_rd (BT_01 VARCHAR(8), NAME VARCHAR(20), DAY DATE, QTY INTEGER)",
             "INSERT INTO kt_rd VALUES ('B1', 'a', {d'2024-05-01'}, 1)",
             "INSERT INTO kt_rd VALUES ('B1', 'O''Brien', {d'2024-05-02'}, 3)",
             "INSERT INTO kt_rd VALUES ('B2', 'b', {d'2024-05-01'}, 5)",
             "INSERT INTO kt_rd VALUES ('<BF_01', 'c', {d'2024-05-03'}, 7)",
             "INSERT INTO kt_rd VALUES ('', 'üres', {d'2024-05-04'}, 9)"});
        // Ordered by `BF_01`, so the master's first row is B1 and one step down is B2.
        define("RM", "kt_rm", "`BF_01`", "",
               {{"`BF_01`", "C"}, {"`NAME`", "C"}, {"`DAY`", "D"}, {"`QTY`", "N"}});
    }
    void TearDown() override {
        dropTable("kt_rm");
        dropTable("kt_rd");
        ListsTest::TearDown();
    }
    // Replaces a list definition. It deletes any header and columns under the code, then inserts a
    // header with the table, the order and the relation, and one column row per pair.
    void define(const std::string& code, const std::string& table, const std::string& order,
                const std::string& relation,
                const std::vector<std::pair<std::string, std::string>>& columns) {
        std::vector<std::string> sql = {
            "DELETE FROM lista_f WHERE LI1_01 = " + quoteValue(code),
            "DELETE FROM lista_a WHERE LI2_01 = " + quoteValue(code),
            "INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_26) VALUES (" +
                quoteValue(code) + ", 'Lista', " + quoteValue(table) + ", " + quoteValue(order) +
                ", " + quoteValue(table) + ", " + quoteValue(relation) + ")"};
        // Each column's position goes into LI2_14 as '01', '02' and so on, from the pair's place
        // in the vector.
        int at = 1;
        for (const auto& [expression, type] : columns)
            sql.push_back(
                "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) "
                "VALUES (" +
                quoteValue(code) + ", 'Oszlop', " + quoteValue(type) + ", 10, " +
                quoteValue(expression) + ", 1, '0" + std::to_string(at++) + "')");
        run(sql);
    }
};
KERTO_DB_TEST_SUITE(RelationTest);

TEST_P(RelationTest, PlaceholdersTakeTheMastersValuesAndNothingElse) {
    const struct {
        const char* what;
        const char* relation;
        int masterRow;  // 0: B1, O'Brien, 2024-05-01 13:45, 3; 1: B2, "0 or 1 = 1", ..., 5
        const char* filled;
        std::vector<int> quantities;  // QTY of the detail rows, in order
    } cases[] = {
        {"a text in its literal", "`BT_01` = '<BF_01>'", 0, "`BT_01` = 'B1'", {1, 3}},
        {"a timestamp loses its time", "`DAY` = {d'<DAY>'}", 0, "`DAY` = {d'2024-05-01'}", {1, 5}},
        {"\" >= \" is an operator, a number stands alone",
         "`QTY` >= <QTY>",
         0,
         "`QTY` >= 3",
         {3, 5, 7, 9}},
        {"\"<>\" and \" < \" are operators",
         "`BT_01` <> '<BF_01>' and `QTY` < 9",
         0,
         "`BT_01` <> 'B1' and `QTY` < 9",
         {5, 7}},
        {"a quote in the value stays in its literal",
         "`NAME` = '<NAME>'",
         0,
         "`NAME` = 'O''Brien'",
         {3}},
        {"an unknown name", "`BT_01` = '<NINCS>'", 0, kNoRowCondition, {}},
        {"a text outside a literal", "`BT_01` = <BF_01>", 0, kNoRowCondition, {}},
        {"SQL in a value outside a literal", "`QTY` = <NAME>", 1, kNoRowCondition, {}},
        {"SQL in a value inside a literal",
         "`BT_01` = '<BF_01>' and `NAME` <> '<NAME>'",
         1,
         "`BT_01` = 'B2' and `NAME` <> '0 or 1 = 1'",
         {5}},
        {"a placeholder without its \">\" stays as written",
         "`BT_01` = '<BF_01'",
         0,
         "`BT_01` = '<BF_01'",
         {7}},
        {"a number of the second row", "`QTY` = <QTY>", 1, "`QTY` = 5", {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // RD is redefined for every case, and both browsers are opened again so they read the new
        // relation.
        define("RD", "kt_rd", "`QTY`", c.relation,
               {{"`BT_01`", "C"}, {"`NAME`", "C"}, {"`DAY`", "D"}, {"`QTY`", "N"}});
        // openListBrowser can rewrite the rights it is given, so the string is reset before each
        // call.
        std::string rights = "IIIII";
        auto master = openListBrowser(*db, rights, "RM", false, nullptr, true);
        rights = "IIIII";
        auto detail = openListBrowser(*db, rights, "RD", true, nullptr, true);
        ASSERT_TRUE(master && detail);
        master->resize(400, 220);
        detail->resize(400, 220);
        linkBrowsers({master.get(), detail.get()});
        // Fills the detail's relation from the master's first row. Each down key moves the master,
        // and the second-row cases show the detail following.
        master->propagateRowChange();
        for (int i = 0; i < c.masterRow; ++i) master->key(kKeyDown, {});
        EXPECT_EQ(detail->relationFilled, c.filled);
        std::vector<int> quantities;
        // Column 3 is QTY, and atoi turns each shown text into its number, e.g. "`QTY` >= 3" on B1
        // leaves 3, 5, 7, 9.
        for (const std::string& q : columnTexts(*detail, 3))
            quantities.push_back(std::atoi(q.c_str()));
        EXPECT_EQ(quantities, c.quantities) << detail->cursor->sqlText();
    }
    // No case may raise an ODBC error.
    EXPECT_EQ(odbcErrors(), 0u);
    // The detail still holds its five rows, so no filled relation changed any data.
    EXPECT_EQ(db->count("kt_rd", ""), 5);
}

// A master without a current row leaves its detail with no rows, also when the user moves in
// the detail afterwards: it holds nothing of the master's earlier row.
TEST_P(RelationTest, AMasterWithoutRowsLeavesItsDetailEmpty) {
    define("RD", "kt_rd", "`QTY`", "`BT_01` = '<BF_01>'",
           {{"`BT_01`", "C"}, {"`NAME`", "C"}, {"`DAY`", "D"}, {"`QTY`", "N"}});
    std::string rights = "IIIII";
    auto master = openListBrowser(*db, rights, "RM", false, nullptr, true);
    rights = "IIIII";
    auto detail = openListBrowser(*db, rights, "RD", true, nullptr, true);
    ASSERT_TRUE(master && detail);
    master->resize(400, 220);
    detail->resize(400, 220);
    linkBrowsers({master.get(), detail.get()});
    master->propagateRowChange();
    // On B1 the detail shows B1's two names in QTY order.
    ASSERT_EQ(columnTexts(*detail, 1), (std::vector<std::string>{"a", "O'Brien"}));
    // A filter no master row matches, applied through requery, leaves the master without a current
    // row.
    master->userFilter = "`BF_01` = 'nincs'";
    master->requery(composeRequery(*master));
    master->propagateRowChange();
    EXPECT_TRUE(columnTexts(*detail, 1).empty());
    // Moving down, then End with a modifier flag set, must not fetch B1's rows again.
    detail->key(kKeyDown, {});
    detail->key(kKeyEnd, {false, true, false});
    EXPECT_TRUE(columnTexts(*detail, 1).empty());
    EXPECT_EQ(odbcErrors(), 0u);
}

}  // namespace
}  // namespace kerto::test
