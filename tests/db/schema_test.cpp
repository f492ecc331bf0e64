/*
 * Tests schema creation on each database the suite runs against, and the SQL text for tables and
 * indexes. checkSchema runs on a database stripped of its dictionary tables. It must create every
 * defined table and index once, log each statement, and find nothing to create on later runs. A
 * refused statement must be counted without stopping the rest of the walk. The SchemaSql tests
 * build statements from a product name and a quote character, with no connection.
 */
#include "db/schema.h"

#include <gtest/gtest.h>

#include "db/connection.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

class SchemaTest : public DbTest {};
KERTO_DB_TEST_SUITE(SchemaTest);

TEST_P(SchemaTest, NewDatabaseGetsEveryTableAndIndexOnce) {
    dropDictionaryTables();
    // The log is emptied after the drop, so its size below counts only the statements checkSchema
    // issues.
    logged.clear();
    SchemaReport first = checkSchema(*db);
    EXPECT_EQ(first.failures, 0);
    EXPECT_EQ(first.tables.size(), static_cast<size_t>(kTableCount));
    // Counts every index of every definition: the number checkSchema must report and, together
    // with the tables, log.
    size_t indexes = 0;
    for (int n = 0; n < kTableCount; ++n) {
        const TableDef* t = tableDef(n);
        EXPECT_TRUE(db->tableExists(t->name)) << t->name;
        for (std::uint32_t i = 0; i < t->indexCount; ++i, ++indexes)
            EXPECT_TRUE(db->indexExists(t->name, indexNameFor(db->dialect(), t->indexes[i].name)))
                << t->indexes[i].name;
    }
    EXPECT_EQ(first.indexes.size(), indexes);
    // Every statement went to the log before it ran.
    EXPECT_EQ(logged.size(), kTableCount + indexes);
    EXPECT_TRUE(user.messages.empty());

    // Again in this run, and in a later one: nothing to create.
    SchemaReport second = checkSchema(*db);
    EXPECT_TRUE(second.tables.empty() && second.indexes.empty() && second.failures == 0);
    // A second connection must also find nothing to create, not only the one that made the
    // objects.
    auto later = connectAgain();
    SchemaReport third = checkSchema(*later);
    EXPECT_TRUE(third.tables.empty() && third.indexes.empty() && third.failures == 0);
}

TEST_P(SchemaTest, ARefusedStatementDoesNotStopTheWalk) {
    dropDictionaryTables();
    // A table where the index of t004 belongs makes that one index fail.
    std::string blocker = indexNameFor(db->dialect(), "T004");
    // Elsewhere a table takes the name the T004 index needs, so only that index fails. On MariaDB,
    // t004 and an index named T004 are made in advance, so that table is not created at all.
    if (!isMaria())
        run({"CREATE TABLE " + blocker + " (x INTEGER)"});
    else
        run({"CREATE TABLE t004 (T004_01 VARCHAR(8), T004_01x VARCHAR(1))",
             "CREATE INDEX T004 ON t004 (T004_01x)"});
    // Reloads the connection's table names after the statements run directly above.
    db->loadTableNames();
    SchemaReport report = checkSchema(*db);
    if (!isMaria()) {
        EXPECT_EQ(report.failures, 1);
        EXPECT_EQ(user.textsTitled("ODBC error").size(), 1u);
    }
    // For example, on MariaDB one table fewer is created because t004 already exists. Elsewhere
    // every table is created and only the index fails.
    EXPECT_EQ(report.tables.size(), static_cast<size_t>(isMaria() ? kTableCount - 1 : kTableCount));
    // Tables and indexes other than the blocked one must still exist after the failure.
    EXPECT_TRUE(db->tableExists("t901"));
    EXPECT_TRUE(db->indexExists("t122", indexNameFor(db->dialect(), "T122")));
    dropTable(blocker);
}

// Each case gives a product string, a quote character and a piece the createTableSql text must
// contain. The same field becomes Money, Text, Long VarChar, Memo or LongText depending on the
// product. Every statement must end in ')' and must not end its list with ', )'.
TEST(SchemaSql, ColumnTypesByDatabaseProduct) {
    const TableDef* users = tableDef(tableNumber("sys03"));
    const TableDef* headers = tableDef(tableNumber("t010"));
    struct Case {
        const TableDef* table;
        std::string dbms, quote, expectedPart;
    } cases[] = {
        {users, "MariaDB", "`", "`SYS03_01` VarChar(8) NOT NULL, "},
        {users, "MariaDB", "`", "`SYS03_10` Bit, "},
        {users, "DBASE", "", "SYS03_01 VarChar(8) , "},
        {users, "SQLite", "\"", "create table sys03 (\"SYS03_01\" VarChar(8) NOT NULL, "},
        {headers, "Microsoft SQL Server", "\"", "\"BF_13\" Money, "},
        {headers, "Microsoft SQL Server", "\"", "\"BF_10\" DateTime , "},
        {headers, "Microsoft SQL Server", "\"", "\"BF_16\" Text, "},
        {headers, "SQL Anywhere", "\"", "\"BF_16\" Long VarChar, "},
        {headers, "SQL Anywhere", "\"", "\"BF_13\" Double, "},
        {headers, "ACCESS", "`", "`BF_16` Memo, "},
        {headers, "ACCESS", "`", "`BF_10` Date , "},
        {headers, "MariaDB", "`", "`BF_16` LongText, "},
        {headers, "SQLite", "\"", "\"BF_16\" Text, "},
    };
    for (const Case& c : cases) {
        std::string sql = createTableSql(*c.table, c.dbms, c.quote);
        EXPECT_NE(sql.find(c.expectedPart), std::string::npos) << c.dbms << ": " << sql;
        EXPECT_EQ(sql.back(), ')');
        EXPECT_EQ(sql.find(", )"), std::string::npos);
    }
    // dBase takes no NOT NULL at all.
    EXPECT_EQ(createTableSql(*users, "DBASE", "").find("NOT NULL"), std::string::npos);
}

// Index statements quote each column with the given quote and keep desc. Under SQLite,
// indexNameFor adds IDX_ to sys01 and T121 but keeps T110b. MySQL keeps the name as given.
TEST(SchemaSql, IndexStatementsAndSqliteNames) {
    const TableDef* lines = tableDef(tableNumber("t011"));
    EXPECT_EQ(createIndexSql("t011", lines->indexes[0], kDialectMysql, "`"),
              "create unique index T011BIZ on t011 (`BT_01`,`BT_02`,`BT_17`)");
    EXPECT_EQ(createIndexSql("t011", lines->indexes[2], kDialectSqlite, "\""),
              "create index T011HIV on t011 (\"BT_21\",\"BT_22\",\"BT_23\",\"BT_17\")");
    const TableDef* months = tableDef(tableNumber("t121"));
    EXPECT_EQ(createIndexSql("t121", months->indexes[0], kDialectSqlite, "\""),
              "create unique index IDX_T121 on t121 (\"T121_01\" desc)");
    EXPECT_EQ(indexNameFor(kDialectSqlite, "sys01"), "IDX_sys01");
    EXPECT_EQ(indexNameFor(kDialectSqlite, "T110b"), "T110b");
    EXPECT_EQ(indexNameFor(kDialectMysql, "T110"), "T110");
}

}  // namespace
}  // namespace kerto::test
