#include "db/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "db/connection.h"
#include "db/schema.h"
#include "db/seek.h"
#include "dict/dictionary.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

class CursorTest : public DbTest {
  protected:
    // kt_nav holds n = 1..10; kt_big n = 1..bigRows, both with a text column.
    void makeRows() {
        dropTable("kt_nav");
        dropTable("kt_big");
        dropTable("kt_digit");
        std::vector<std::string> sql = {
            "CREATE TABLE kt_nav (n INTEGER, t VARCHAR(20))",
            "CREATE TABLE kt_big (n INTEGER, t VARCHAR(20))",
            "CREATE TABLE kt_digit (d INTEGER)",
        };
        for (int i = 0; i < 10; ++i) {
            sql.push_back("INSERT INTO kt_digit VALUES (" + std::to_string(i) + ")");
            sql.push_back("INSERT INTO kt_nav VALUES (" + std::to_string(i + 1) + ", 'sor " +
                          std::to_string(i + 1) + "')");
        }
        sql.push_back(
            "INSERT INTO kt_big SELECT a.d*1000 + b.d*100 + c.d*10 + e.d + 1, 'x' FROM kt_digit a, "
            "kt_digit b, kt_digit c, kt_digit e WHERE a.d*1000 + b.d*100 + c.d*10 + e.d < " +
            std::to_string(bigRows));
        run(sql);
    }
    long n(Cursor* c) { return std::atol(c->field("n").c_str()); }
    static constexpr long bigRows = 3000;
};
KERTO_DB_TEST_SUITE(CursorTest);

TEST_P(CursorTest, OpensOnTheFirstRow) {
    makeRows();
    Cursor* c = db->openCursor("select n, t from kt_nav order by n");
    EXPECT_EQ(c->status(), 0);
    EXPECT_EQ(c->columnCount(), 2);
    EXPECT_EQ(n(c), 1);
    EXPECT_EQ(c->field("t"), "sor 1");
    EXPECT_EQ(c->rowCount(), -1);
    EXPECT_EQ(c->countRows(), 10);
    int fromEnd;
    long position;
    c->getPosition(fromEnd, position);
    EXPECT_EQ(fromEnd, 0);
    // Drivers that start on the first row count it as 0; the others reach it by one step.
    EXPECT_EQ(position, db->firstFetchOffset());
}

TEST_P(CursorTest, NavigationAndPositions) {
    makeRows();
    Cursor* c = db->openCursor("select n, t from kt_nav order by n");
    struct Step {
        const char* what;
        std::function<int()> move;
        int status;
        long row;  // 0: fields empty
        int fromEnd;
        long position;
    } steps[] = {
        {"goTop", [&] { return c->goTop(); }, 0, 1, 0, 0},
        {"skip 3", [&] { return c->skip(3); }, 0, 4, 0, 3},
        {"goTo 9", [&] { return c->goTo(9); }, 0, 9, 0, 9},
        // From the last-but-one row a skip of 5 moves one row, then runs past the end.
        {"skip 5 near the end", [&] { return c->skip(5); }, 100, 0, 1, 1},
        {"back to the last", [&] { return c->skip(-1); }, 0, 10, 1, 0},
        {"goBottom", [&] { return c->goBottom(); }, 0, 10, 1, 0},
        {"up 3 from the end", [&] { return c->skip(-3); }, 0, 7, 1, -3},
        {"down 1 from the end", [&] { return c->skip(1); }, 0, 8, 1, -2},
        {"past the beginning", [&] { return c->skip(-20); }, 100, 1, 0, 0},
        {"goTo 0", [&] { return c->goTo(0); }, 100, 0, 0, 0},
        {"goTo past the end", [&] { return c->goTo(11); }, 100, 0, 0, 11},
        {"skip 0 refreshes",
         [&] {
             c->goTo(4);
             return c->skip(0);
         },
         0, 4, 0, 4},
        {"setPosition from the end", [&] { return c->setPosition(1, -2); }, 0, 8, 1, -2},
        {"setPosition from the top", [&] { return c->setPosition(0, 6); }, 0, 6, 0, 6},
        {"setPosition 0", [&] { return c->setPosition(0, 0); }, 0, 1, 0, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.move(), s.status) << s.what;
        EXPECT_EQ(c->status(), s.status) << s.what;
        if (s.row) {
            EXPECT_EQ(n(c), s.row) << s.what;
        } else {
            EXPECT_EQ(c->field("n"), "") << s.what;
        }
        int fromEnd;
        long position;
        c->getPosition(fromEnd, position);
        EXPECT_EQ(fromEnd, s.fromEnd) << s.what;
        EXPECT_EQ(position, s.position) << s.what;
    }
}

TEST_P(CursorTest, SavedPositionsLandOnTheSameRow) {
    makeRows();
    Cursor* c = db->openCursor("select n from kt_nav order by n");
    struct Case {
        const char* how;
        std::function<void()> reach;  // leaves the cursor on row 5 (or the end)
        long adjust;
        long expected;
    } cases[] = {
        {"steps from the top",
         [&] {
             c->goTop();
             c->skip(4);
         },
         0, 5},
        {"goTo", [&] { c->goTo(5); }, 0, 5},
        {"steps from the top, back 3",
         [&] {
             c->goTop();
             c->skip(7);
         },
         3, 5},
        {"from the end",
         [&] {
             c->goBottom();
             c->skip(-5);
         },
         0, 5},
        {"past the end, back 4",
         [&] {
             c->goTo(8);
             c->skip(10);
         },
         4, 7},
        {"back past the top", [&] { c->goTo(2); }, 5, 1},
    };
    for (const Case& k : cases) {
        k.reach();
        c->savePosition(k.adjust);
        c->goTo(9);
        db->commit();  // reopens the cursor on its first row
        EXPECT_EQ(c->restorePosition(), 0) << k.how;
        EXPECT_EQ(n(c), k.expected) << k.how;
    }
}

TEST_P(CursorTest, LongResultsInSlices) {
    makeRows();
    for (const char* sql : {"select n, t from kt_big order by n", "select n, t from kt_big"}) {
        Cursor* c = db->openCursor(sql);
        c->goTop();
        long expected = 1, rows = 0;
        bool ordered = std::string(sql).find("order") != std::string::npos;
        do {
            if (ordered) {
                ASSERT_EQ(n(c), expected) << sql;
            }
            ++expected;
            ++rows;
        } while (c->skip(1) == 0);
        EXPECT_EQ(rows, bigRows) << sql;
        EXPECT_EQ(c->status(), 100);
        if (!ordered) continue;
        struct Jump {
            std::function<int()> move;
            long row;
        } jumps[] = {
            {[&] { return c->goTo(2500); }, 2500},
            {[&] { return c->skip(-1); }, 2499},
            {[&] { return c->skip(-300); }, 2199},  // beyond the rows kept around
            {[&] { return c->skip(700); }, 2899},
            {[&] { return c->goBottom(); }, bigRows},
            {[&] { return c->skip(-1500); }, bigRows - 1500},
            {[&] { return c->goTop(); }, 1},
            {[&] { return c->skip(2999); }, 3000},
        };
        for (const Jump& j : jumps) {
            EXPECT_EQ(j.move(), 0);
            EXPECT_EQ(n(c), j.row);
        }
    }
}

TEST_P(CursorTest, EqualKeysAndNullsAcrossSlices) {
    makeRows();
    // Runs of 500 equal keys and some NULL keys cross the slice boundaries; every row must be
    // read exactly once in both directions and after jumps.
    run({"UPDATE kt_big SET t = NULL WHERE n <= 40",
         "UPDATE kt_big SET t = concat('g', floor((n - 1) / 500)) WHERE n > 40"});
    for (const char* sql :
         {"select n, t from kt_big order by t", "select n, t from kt_big order by t desc"}) {
        Cursor* c = db->openCursor(sql);
        std::vector<int> seen(bigRows + 1, 0);
        std::string previous;
        c->goTop();
        long rows = 0;
        do {
            ++seen[static_cast<size_t>(n(c))];
            ++rows;
        } while (c->skip(1) == 0);
        EXPECT_EQ(rows, bigRows) << sql;
        EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), bigRows) << sql;
        // From the end upwards as well.
        std::fill(seen.begin(), seen.end(), 0);
        c->goBottom();
        rows = 0;
        do {
            ++seen[static_cast<size_t>(n(c))];
            ++rows;
        } while (c->skip(-1) == 0 && rows < bigRows + 5);
        EXPECT_EQ(rows, bigRows) << sql;
        EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), bigRows) << sql;
        // A jump into a run of equal keys lands on a row of that run.
        c->goTo(1700);
        std::string key = c->field("t");
        EXPECT_EQ(key, std::string(sql).find("desc") == std::string::npos ? "g3" : "g2") << sql;
    }
}

TEST_P(CursorTest, JumpsFromKeptKeysLandWhereAnOffsetReadDoes) {
    makeRows();
    // Kept keys close together, gathered in short statements, so that runs of equal keys and
    // NULL keys cross both; one run (g2, 500 rows) is longer than a statement.
    Cursor::setKeyMarkSpacing(37, 211);
    struct Reset {
        ~Reset() { Cursor::setKeyMarkSpacing(0, 0); }
    } reset;
    run({"UPDATE kt_big SET t = NULL WHERE n <= 40 OR n % 97 = 0",
         "UPDATE kt_big SET t = concat('g', floor((n - 1) / 500)) WHERE n > 40 AND n % 97 <> 0 "
         "AND n <= 1500",
         "UPDATE kt_big SET t = concat('h', n % 13) WHERE n > 1500 AND n % 97 <> 0"});
    // The join leaves out the big rows whose n ends in 0 (no nav row 0) and doubles none.
    const std::string join =
        "select kt_big.n as n, kt_big.t as t from kt_big, kt_nav where kt_nav.n = kt_big.n % 10 ";
    struct Order {
        std::string sql;
        bool unique;       // the order fixes every row, not just its key
        std::string runs;  // the length of each run of equal t, in the order's sequence
    } orders[] = {
        {"select n, t from kt_big order by t, n", true,
         "select count(*) as n from kt_big group by t order by t"},
        {"select n, t from kt_big order by t", false,
         "select count(*) as n from kt_big group by t order by t"},
        {"select n, t from kt_big order by t desc, n desc", true,
         "select count(*) as n from kt_big group by t order by t desc"},
        {join + "order by kt_big.t, kt_big.n", true,
         "select count(*) as n from kt_big, kt_nav where kt_nav.n = kt_big.n % 10 group by "
         "kt_big.t order by kt_big.t"},
    };
    auto expectSameRows = [&](const char* when) {
        for (const Order& o : orders) {
            Cursor* c = db->openCursor(o.sql);
            long rows = c->countRows();
            ASSERT_GT(rows, 2000) << o.sql;
            // Deep rows, and the last and first row of every run of equal keys.
            std::vector<long> targets = {2500, 41, 1700, 3, 990, 2999, 1206, 2000, 455};
            Cursor* runs = db->openCursor(o.runs);
            long first = 1;
            do {
                targets.push_back(first - 1);
                targets.push_back(first);
                first += n(runs);
            } while (runs->skip(1) == 0);
            db->closeCursor(runs);
            for (long target : targets) {
                if (target < 1 || target > rows) continue;
                Cursor* plain =
                    db->openCursor(o.sql + " limit 1 offset " + std::to_string(target - 1));
                ASSERT_EQ(c->goTo(target), 0) << when << ": " << o.sql << " row " << target;
                EXPECT_EQ(c->field("t"), plain->field("t"))
                    << when << ": " << o.sql << " row " << target;
                if (o.unique) {
                    EXPECT_EQ(n(c), n(plain)) << when << ": " << o.sql << " row " << target;
                }
                // Counted from the end, the same row.
                ASSERT_EQ(c->goTo(target - rows - 1), 0) << when << ": " << o.sql;
                EXPECT_EQ(c->field("t"), plain->field("t"))
                    << when << ": " << o.sql << " row " << target;
                if (o.unique) {
                    EXPECT_EQ(n(c), n(plain)) << when << ": " << o.sql << " row " << target;
                }
                db->closeCursor(plain);
            }
            ASSERT_EQ(c->goTo(-1), 0);
            EXPECT_EQ(c->rowNumber(), rows) << when << ": " << o.sql;
            EXPECT_EQ(c->goTo(rows + 1), 100) << when << ": " << o.sql;
            // After a commit the cursor reads again from the top; a jump still lands right.
            ASSERT_EQ(c->goTo(1234), 0);
            std::string before = c->field("n") + "/" + c->field("t");
            db->commit();
            ASSERT_EQ(c->goTo(1234), 0);
            EXPECT_EQ(c->field("n") + "/" + c->field("t"), before) << when << ": " << o.sql;
            db->closeCursor(c);
        }
    };
    expectSameRows("first");
    // Rows taken out and put in before the kept keys of a cursor that stays open.
    Cursor* open = db->openCursor("select n, t from kt_big order by t, n");
    ASSERT_EQ(open->goTo(2100), 0);
    Cursor* plain = db->openCursor("select n, t from kt_big order by t, n limit 1 offset 2099");
    EXPECT_EQ(n(open), n(plain));
    run({"DELETE FROM kt_big WHERE n % 11 = 5",
         "INSERT INTO kt_big SELECT n + 5000, t FROM kt_big WHERE n % 17 = 2",
         "INSERT INTO kt_big SELECT n + 9000, NULL FROM kt_big WHERE n % 29 = 1 AND n < 5000"});
    plain->reopen();
    ASSERT_EQ(open->goTo(2100), 0);
    EXPECT_EQ(n(open), n(plain));
    EXPECT_EQ(open->field("t"), plain->field("t"));
    expectSameRows("after the rows changed");
}

TEST_P(CursorTest, JoinOrderedByTheFirstTable) {
    makeRows();
    // Every big row joins the nav row of its last digit; the order is the first table's.
    Cursor* c = db->openCursor(
        "select kt_big.n as n, kt_nav.t as t from kt_big, kt_nav where kt_nav.n = kt_big.n - "
        "10 * ((kt_big.n - 1) / 10) order by kt_big.n");
    if (isMaria()) {
        // MariaDB divides exactly: the condition is written for its integer division.
        c = db->openCursor(
            "select kt_big.n as n, kt_nav.t as t from kt_big, kt_nav where kt_nav.n = kt_big.n - "
            "10 * ((kt_big.n - 1) DIV 10) order by kt_big.n");
    }
    long expected = 1, rows = 0;
    c->goTop();
    do {
        ASSERT_EQ(n(c), expected);
        EXPECT_EQ(c->field("t"), "sor " + std::to_string((expected - 1) % 10 + 1));
        ++expected;
        ++rows;
    } while (c->skip(1) == 0);
    EXPECT_EQ(rows, bigRows);
    c->goBottom();
    EXPECT_EQ(n(c), bigRows);
    c->goTo(1234);
    EXPECT_EQ(n(c), 1234);
}

TEST(FirstTableKeys, WhereTheFirstTableStandsForTheResult) {
    const std::string lines = "select BT_01, BT_02, BT_17, T110_02 from t011, t110 where ";
    const std::string order = " order by BT_01, BT_02, BT_17";
    const std::string keys = "SELECT `BT_01`, `BT_02`, `BT_17` FROM `t011`";
    struct Case {
        std::string sql;
        std::string keySql;  // empty: the first table does not stand for the result
    } cases[] = {
        {lines + "BT_04 = T110_01" + order, keys},
        {"select `BT_01`,`BT_02`,`BT_17`,`T110_02` from `t011`, `t110` where `t110`.`T110_01` = "
         "t011.BT_04 order by `BT_01`, t011.BT_02 asc, BT_17",
         "SELECT `BT_01`, `BT_02`, `BT_17` FROM `t011`"},
        {"select * from t011, t110 where BT_04 = T110_01" + order, keys},
        {lines + "BT_04 = T110_01 and BT_01 = '02'" + order, keys + " WHERE (BT_01 = '02')"},
        // Words inside literals and parentheses are no conditions of their own.
        {lines + "BT_15 = 'x or y and z' and BT_04 = T110_01 and (BT_05 between 1 and 5 or " +
             "BT_05 is null)" + order,
         keys + " WHERE (BT_15 = 'x or y and z') AND ((BT_05 between 1 and 5 or BT_05 is null))"},
        {lines + "BT_04 = T110_01 and BT_05 between 1 and 5" + order, ""},
        {lines + "BT_04 = T110_01 or BT_05 > 1" + order, ""},
        {lines + "BT_04 = T110_01 and BT_15 || 'a' = 'ba'" + order, ""},
        {lines + "BT_04 = T110_01 and T110_02 like 'x%'" + order, ""},  // the other table filtered
        {lines + "BT_04 >= T110_01" + order, ""},
        {lines + "BT_05 = T110_01" + order, ""},  // a number and a text
        // A second equality only narrows what the first one reaches.
        {lines + "BT_05 = T110_05 and BT_04 = T110_01" + order, keys},
        {lines + "BT_04 = T110_01 and BT_04 in (select T110_01 from t110)" + order, ""},
        {lines + "BT_04 = T110_01 order by T110_02", ""},  // the other table's order
        {lines + "BT_04 = T110_01 order by BT_01 + 0", ""},
        {"select distinct BT_01, BT_02, BT_17, T110_02 from t011, t110 where BT_04 = T110_01" +
             order,
         ""},
        {"select BT_01, BT_02, BT_17, count(*) from t011, t110 where BT_04 = T110_01 group by "
         "BT_01, BT_02, BT_17" +
             order,
         ""},
        {"select BT_01, BT_02, T110_02 as BT_17 from t011, t110 where BT_04 = T110_01" + order, ""},
        {"select BT_01, BT_02, T110_02 BT_17 from t011, t110 where BT_04 = T110_01" + order, ""},
        {"select BT_01, BT_02, BT_17, T110_02 from t011, t110, t011 where BT_04 = T110_01" + order,
         ""},
        {"select BT_01, BT_02, BT_17, T110_02 from t011, t110" + order, ""},  // every pair
        {"select BT_01, BT_02, BT_17, T110_02 from t011, kt_other where BT_04 = T110_01" + order,
         ""},
        {"select BT_01, BT_02, BT_17 from t011" + order, ""},  // one table: itself
        {lines + "BT_04 = T110_01" + order + " limit 10", ""},
        {"select BT_01, BT_02, BT_17, T110_02 from t011 join t110 on BT_04 = T110_01" + order, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(firstTableKeys(c.sql, "`").sql, c.keySql) << c.sql;
}

// Document lines (t011) and items (t110) from the dictionary, with all their indexes. Line n
// (0-based) belongs to kind '01' or '02' and to a document of seven lines, names item
// C<(7n) mod 50> (sixty lines each), and has a group (BT_21) that is NULL for every 13th line.
// Item i is also known by the code C<i mod 25> (T110_03), which two items share.
class FirstTableTest : public CursorTest {
  protected:
    static constexpr long lines = 3000;
    void makeDocuments() {
        for (const char* table : {"t011", "t110"}) {
            dropTable(table);
            const TableDef* def = tableDef(tableNumber(table));
            ASSERT_TRUE(odbcOk(createTable(*db, *def))) << table;
            for (std::uint32_t i = 0; i < def->indexCount; ++i)
                ASSERT_TRUE(odbcOk(createIndex(*db, table, def->indexes[i])));
        }
        std::vector<std::string> sql = {"INSERT INTO t110 (T110_01, T110_02, T110_03) VALUES "};
        char text[200];
        for (int i = 0; i < 50; ++i) {
            std::snprintf(text, sizeof text, "%s('C%02d', 'Termék %d', 'C%02d')", i ? "," : "", i,
                          i, i % 25);
            sql[0] += text;
        }
        for (long n = 0; n < lines; ++n) {
            if (n % 500 == 0)
                sql.push_back(
                    "INSERT INTO t011 (BT_01, BT_02, BT_17, BT_04, BT_20, BT_21, BT_22, BT_23, "
                    "BT_05) VALUES ");
            std::string group = n % 13 == 0 ? "NULL" : std::string("'") + char('A' + n % 3) + "'";
            std::snprintf(text, sizeof text,
                          "%s('%s', '%06ld', '%07ld', 'C%02ld', 0, %s, '%06ld', '%07ld', %ld)",
                          n % 500 ? "," : "", n < 1800 ? "01" : "02", n / 7, n, n * 7 % 50,
                          group.c_str(), n % 4, n, n % 97);
            sql.back() += text;
        }
        run(sql);
    }
    void TearDown() override {
        Cursor::setKeyMarkSpacing(0, 0);
        if (db) {
            dropTable("t011");
            dropTable("t110");
        }
        CursorTest::TearDown();
    }

    // Jumps to deep rows, to both sides of runs of equal keys, in an order that walks from
    // both ends and from rows found before, and from the end, land on the row that a plain
    // LIMIT 1 OFFSET read gives; `same` names the columns that must agree.
    void expectPlainRows(Cursor* c, const std::string& sql, const std::vector<std::string>& same,
                         const std::string& what) {
        long rows = c->countRows();
        Cursor* counted = db->openCursor("select count(*) as n from (" + sql + ") counted");
        ASSERT_EQ(rows, n(counted)) << what;
        db->closeCursor(counted);
        std::vector<long> targets = {2500, 41, 1700, 3, 990, rows, 1206, 2000, 455, 2999, 1};
        for (long run = 60; run < lines; run += 240) {
            targets.push_back(run);
            targets.push_back(run + 1);
        }
        for (long k = 229; k <= 233; ++k) targets.push_back(k);  // past the NULL groups
        for (long target : targets) {
            if (target < 1 || target > rows) continue;
            Cursor* plain = db->openCursor(sql + " limit 1 offset " + std::to_string(target - 1));
            for (long move : {target, target - rows - 1}) {
                ASSERT_EQ(c->goTo(move), 0) << what << ", row " << move;
                for (const std::string& column : same)
                    ASSERT_EQ(c->field(column), plain->field(column))
                        << what << ", row " << move << ", " << column;
            }
            db->closeCursor(plain);
        }
        EXPECT_EQ(c->goTo(rows + 1), 100) << what;
    }
};
KERTO_DB_TEST_SUITE(FirstTableTest);

TEST_P(FirstTableTest, JumpsThroughTheFirstTableLandWhereAnOffsetReadDoes) {
    makeDocuments();
    // Long enough for the count to find the middle row's key as well.
    Cursor::setKeyMarkSpacing(37, 250, 1000);
    const std::string joined = "select BT_01, BT_02, BT_17, BT_04, T110_02 from t011, t110 ";
    const std::vector<std::string> unique = {"BT_17"};
    struct Case {
        std::string what, sql;
        bool standsIn;  // the first table alone gives the row numbers
        std::vector<std::string> same;
    } cases[] = {
        {"a unique order", joined + "where BT_04 = T110_01 order by BT_01, BT_02, BT_17", true,
         unique},
        {"a unique order from the top down",
         joined + "where BT_04 = T110_01 order by BT_01 desc, BT_02 desc, BT_17 desc", true,
         unique},
        {"runs of equal keys",
         "select BT_17, BT_04, T110_02 from t011, t110 where t011.BT_04 = t110.T110_01 order by "
         "t011.BT_04",
         true,
         {"BT_04"}},
        {"NULL keys",
         "select BT_21, BT_22, BT_23, BT_17, T110_02 from t011, t110 where T110_01 = BT_04 "
         "order by BT_21, BT_22, BT_23, BT_17",
         true, unique},
        {"a condition of the first table",
         joined + "where BT_04 = T110_01 and BT_01 = '01' order by BT_01, BT_02, BT_17", true,
         unique},
        {"a condition outside the first table's index",
         joined + "where (BT_05 < 40 or BT_05 > 50) and BT_04 = T110_01 order by BT_01, BT_02, "
                  "BT_17",
         true, unique},
        {"one table", "select BT_01, BT_02, BT_17 from t011 order by BT_01, BT_02, BT_17", false,
         unique},
        {"a condition of the second table",
         joined + "where BT_04 = T110_01 and T110_02 <> 'Termék 7' order by BT_01, BT_02, BT_17",
         false, unique},
        // As many rows as the first table: half its lines join two items, the others none.
        {"a join on a column outside the unique key",
         joined + "where BT_04 = T110_03 order by BT_01, BT_02, BT_17", false, unique},
        {"a key named after another table's column",
         "select T110_02 as BT_17, BT_01, BT_02 from t011, t110 where BT_04 = T110_01 order by "
         "BT_01, BT_02, BT_17",
         false,
         {"BT_01", "BT_02", "BT_17"}},
    };
    for (const Case& k : cases) {
        Cursor* c = db->openCursor(k.sql);
        expectPlainRows(c, k.sql, k.same, k.what);
        // SQLite keeps descending orders out of its seeks altogether.
        bool seeks = !(k.sql.find(" desc") != std::string::npos && !isMaria());
        EXPECT_EQ(c->walksFirstTable(), k.standsIn && seeks) << k.what;
        db->closeCursor(c);
    }
}

TEST_P(FirstTableTest, AFirstTableThatNoLongerStandsInIsLeft) {
    makeDocuments();
    Cursor::setKeyMarkSpacing(37, 250);
    const std::string sql =
        "select BT_01, BT_02, BT_17, BT_04, T110_02 from t011, t110 where BT_04 = T110_01 order "
        "by BT_01, BT_02, BT_17";
    Cursor* c = db->openCursor(sql);
    expectPlainRows(c, sql, {"BT_17"}, "all lines joined");
    EXPECT_TRUE(c->walksFirstTable());
    // An item goes: its sixty lines join nothing, and the cursor, still open, sees the change.
    ASSERT_TRUE(odbcOk(db->execute("DELETE FROM t110 WHERE T110_01 = 'C07'", 0)));
    expectPlainRows(c, sql, {"BT_17"}, "an item deleted");
    EXPECT_FALSE(c->walksFirstTable());
    db->rollback();
    // Back again after the rollback, which reads the statement anew.
    expectPlainRows(c, sql, {"BT_17"}, "rolled back");
    EXPECT_TRUE(c->walksFirstTable());
}

TEST_P(FirstTableTest, ItemsWithoutTheirUniqueIndexAreNotTrusted) {
    makeDocuments();
    Cursor::setKeyMarkSpacing(37, 250);
    // The dictionary keeps items unique, this database does not: the lines of one item join
    // it twice and those of another not at all, so that the counts agree all the same.
    std::string index = indexNameFor(db->dialect(), "T110");
    run({isMaria() ? "DROP INDEX " + index + " ON t110" : "DROP INDEX " + index,
         "INSERT INTO t110 (T110_01, T110_02) VALUES ('C03', 'Termék 3 again')",
         "DELETE FROM t110 WHERE T110_01 = 'C07'"});
    const std::string sql =
        "select BT_01, BT_02, BT_17, BT_04, T110_02 from t011, t110 where BT_04 = T110_01 order "
        "by BT_01, BT_02, BT_17";
    Cursor* c = db->openCursor(sql);
    expectPlainRows(c, sql, {"BT_17"}, "doubled items");
    EXPECT_FALSE(c->walksFirstTable());
}

TEST_P(CursorTest, FromTheEndWithoutAnOrder) {
    makeRows();
    // Without ORDER BY the rows from the end are found through the count.
    Cursor* c = db->openCursor("select n from kt_nav where n > 3");
    c->goTop();
    long first = n(c);
    c->goBottom();
    long last = n(c);
    EXPECT_NE(first, last);
    c->skip(-6);
    EXPECT_EQ(n(c), first);
    EXPECT_EQ(c->skip(-1), 100);
    EXPECT_EQ(n(c), first);
}

TEST_P(CursorTest, StatementsOfOtherShapes) {
    makeRows();
    Cursor* limited = db->openCursor("select n from kt_nav order by n desc limit 3");
    limited->goBottom();
    EXPECT_EQ(n(limited), 8);
    EXPECT_EQ(limited->countRows(), 3);
    Cursor* grouped =
        db->openCursor("select count(*) as n from kt_nav union all select 5 as n order by n");
    grouped->goBottom();
    EXPECT_EQ(n(grouped), 10);

    // A statement without a result set has no columns and fails its first fetch.
    user.clear();
    Cursor* none = db->openCursor("update kt_nav set n = n where 1 = 0");
    EXPECT_EQ(none->columnCount(), 0);
    EXPECT_EQ(none->status(), -1);
    EXPECT_EQ(none->field(1), "");
    EXPECT_TRUE(db->isConnected());

    // A failing query shows the driver's message, logs its text and leaves the fields empty.
    Cursor* bad = db->openCursor("select n from kt_no_such_table");
    EXPECT_EQ(bad->status(), -1);
    EXPECT_EQ(user.textsTitled("ODBC error").size(), 1u);
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "select n from kt_no_such_table");
    EXPECT_TRUE(db->isConnected());
}

TEST_P(CursorTest, FieldsByNameAndNumber) {
    dropTable("kt_fields");
    run({"CREATE TABLE kt_fields (BT_05 CHAR(10), WIDE VARCHAR(300), NAME VARCHAR(40))",
         "INSERT INTO kt_fields VALUES ('árvíztűrő!', 'w', 'Kovács')"});
    Cursor* c = db->openCursor("select * from kt_fields");
    // Accented texts fill a column by characters, not bytes.
    EXPECT_EQ(c->field("BT_05"), "árvíztűrő!");
    EXPECT_EQ(&c->field("`BT_05`"), &c->field("BT_05"));
    EXPECT_EQ(c->field("`BT_05"), "árvíztűrő!");
    EXPECT_EQ(c->field("bt_05"), "");
    EXPECT_EQ(c->field("NOPE"), "");
    EXPECT_EQ(c->field(0), "");
    EXPECT_EQ(c->field(4), "");
    EXPECT_EQ(c->fieldIndex("`NAME`"), 3);
    EXPECT_EQ(c->fieldIndex("NOPE"), -1);
    // Column sizes: short ones are widened to 32, long ones to 65535.
    EXPECT_EQ(c->fieldSize("BT_05"), 32);
    EXPECT_EQ(c->fieldSize("WIDE"), 65535);
    EXPECT_EQ(c->fieldSize("NAME"), 40);
    EXPECT_EQ(c->fieldSize("NOPE"), 0);

    EXPECT_EQ(c->setField("`BT_05`", "x"), 0);
    EXPECT_EQ(c->setField("NOPE", "x"), 0);
    EXPECT_EQ(c->setField("BT_05", std::string(40, 'a')), 1);
    EXPECT_EQ(c->field("BT_05"), std::string(32, 'a'));
    auto repeated = [](const char* ch, int times) {
        std::string s;
        for (int i = 0; i < times; ++i) s += ch;
        return s;
    };
    EXPECT_EQ(c->setField("NAME", repeated("ő", 45)), 1);
    EXPECT_EQ(c->field("NAME"), repeated("ő", 40));
    EXPECT_EQ(c->setNull("NAME", 1), 1);
    EXPECT_TRUE(c->column(3)->nullFlag);
    EXPECT_EQ(c->setNull("`NAME`", 1), 0);
    c->clearFields();
    EXPECT_EQ(c->field("NAME"), "");
    EXPECT_FALSE(c->column(3)->nullFlag);
}

TEST_P(CursorTest, BitColumnsReadAsZeroOrOne) {
    dropTable("kt_bits");
    if (isMaria()) {
        run({"CREATE TABLE kt_bits (k INTEGER, b BIT(1))", "INSERT INTO kt_bits VALUES (1, b'1')",
             "INSERT INTO kt_bits VALUES (2, b'0')", "INSERT INTO kt_bits VALUES (3, b'1')"});
    } else {
        run({"CREATE TABLE kt_bits (k INTEGER, b BIT)", "INSERT INTO kt_bits VALUES (1, 'T')",
             "INSERT INTO kt_bits VALUES (2, 'F')", "INSERT INTO kt_bits VALUES (3, '-1')"});
    }
    Cursor* c = db->openCursor("select k, b from kt_bits order by k");
    ASSERT_EQ(c->fieldType("b"), SQL_BIT);
    EXPECT_EQ(c->fieldSize("b"), 1);
    std::vector<std::string> seen;
    c->goTop();
    do seen.push_back(c->field("b"));
    while (c->skip(1) == 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "0", "1"}));
    EXPECT_EQ(c->setField("b", "T"), 1);
    EXPECT_EQ(c->field("b"), "1");
}

TEST_P(CursorTest, ReopenWithAnotherStatement) {
    makeRows();
    Cursor* c = db->openCursor("select n from kt_nav order by n");
    c->goTo(5);
    EXPECT_EQ(c->reopen("select n from kt_nav order by n desc"), 0);
    EXPECT_EQ(n(c), 10);
    EXPECT_EQ(c->sqlText(), "select n from kt_nav order by n desc");
}

}  // namespace
}  // namespace kerto::test
