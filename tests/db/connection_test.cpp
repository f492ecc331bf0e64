#include "db/connection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "db/alias.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/writer.h"
#include "db/odbc_error.h"
#include "db/statement.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

class ConnectionTest : public DbTest {};
KERTO_DB_TEST_SUITE(ConnectionTest);

TEST_P(ConnectionTest, KnowsItsDriver) {
    if (isMaria()) {
        EXPECT_EQ(db->dbmsName(), "MariaDB");
        EXPECT_EQ(db->quoteChar(), "`");
        EXPECT_EQ(db->dialect(), kDialectMysql);
        EXPECT_EQ(db->firstFetchOffset(), 0);
    } else {
        EXPECT_EQ(db->dbmsName(), "SQLite");
        EXPECT_EQ(db->quoteChar(), "\"");
        EXPECT_EQ(db->dialect(), kDialectSqlite);
        EXPECT_EQ(db->firstFetchOffset(), 1);
    }
}

TEST_P(ConnectionTest, TablesCountsAndIndexes) {
    dropTable("kt_count");
    run({"CREATE TABLE kt_count (k CHAR(4), n INTEGER)", "CREATE INDEX KT_COUNT_N ON kt_count (n)",
         "INSERT INTO kt_count VALUES ('a', 1)", "INSERT INTO kt_count VALUES ('b', 2)",
         "INSERT INTO kt_count VALUES ('c', 2)", "INSERT INTO kt_count VALUES ('d', 2)"});
    db->loadTableNames();
    EXPECT_TRUE(db->tableExists("KT_COUNT"));
    EXPECT_FALSE(db->tableExists("kt_nothing"));
    EXPECT_TRUE(db->indexExists("kt_count", "kt_count_n"));
    EXPECT_FALSE(db->indexExists("kt_count", "no_such_index"));
    EXPECT_EQ(db->count("kt_count", "n = 2"), 3);
    EXPECT_EQ(db->count("kt_count", ""), 4);
    EXPECT_TRUE(user.messages.empty());

    long missing = db->count("kt_no_such_table", "n = 2");
    EXPECT_LT(missing, 0);
    ASSERT_EQ(user.textsTitled(kOdbcErrorTitle).size(), 1u);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("kt_no_such_table"), std::string::npos);
}

TEST_P(ConnectionTest, FailedStatementIsLoggedAndShown) {
    std::string bad = "UPDATE kt_missing_table SET x = 1";
    int rc = db->execute(bad, 0);
    EXPECT_FALSE(odbcOk(rc));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], bad);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, "ODBC error");
    EXPECT_FALSE(user.messages[0].text.empty());
}

TEST_P(ConnectionTest, CommitAndRollback) {
    dropTable("kt_tx");
    run({"CREATE TABLE kt_tx (n INTEGER)"});
    ASSERT_TRUE(odbcOk(db->execute("INSERT INTO kt_tx VALUES (1)", 0)));
    EXPECT_EQ(db->rollback(), 0);
    EXPECT_EQ(db->count("kt_tx", ""), 0);
    ASSERT_TRUE(odbcOk(db->execute("INSERT INTO kt_tx VALUES (2)", 1)));
    auto other = connectAgain();
    EXPECT_EQ(other->count("kt_tx", ""), 1);
}

TEST_P(ConnectionTest, CommitReopensCursorsOnTheirFirstRow) {
    dropTable("kt_reopen");
    run({"CREATE TABLE kt_reopen (n INTEGER)", "INSERT INTO kt_reopen VALUES (1)",
         "INSERT INTO kt_reopen VALUES (2)", "INSERT INTO kt_reopen VALUES (3)"});
    for (int manual : {1, 0}) {
        auto c = connectAgain(manual);
        Cursor* cursor = c->openCursor("select n from kt_reopen order by n");
        cursor->goTo(3);
        ASSERT_EQ(cursor->field(1), "3");
        // Without manual commit nothing is sent, yet the cursors are read again.
        EXPECT_EQ(c->commit(), 0);
        EXPECT_EQ(cursor->field(1), "1") << "manual commit " << manual;
    }
}

TEST_P(ConnectionTest, CursorsAreNamedAndOwned) {
    Cursor* a = db->openCursor("select 1");
    Cursor* b = db->openScratchCursor("select 2");
    Cursor* c = db->openCursor("select 3", "Mine");
    EXPECT_EQ(a->name().rfind("temp", 0), 0u);
    EXPECT_EQ(b->name().rfind("tem2", 0), 0u);
    EXPECT_EQ(c->name(), "Mine");
    EXPECT_EQ(db->findCursor("Mine"), c);
    EXPECT_EQ(db->closeCursor("Mine"), 1);
    EXPECT_EQ(db->closeCursor("Mine"), 0);
    EXPECT_EQ(db->closeCursor(a), 1);
    EXPECT_EQ(db->cursors().size(), 1u);
}

TEST_P(ConnectionTest, BackslashesAndAccentsAreOrdinaryText) {
    Cursor* c = db->openCursor("select 'a\\b' as t, 'árvíztűrő' as u");
    EXPECT_EQ(c->field("t"), "a\\b");
    EXPECT_EQ(c->field("u"), "árvíztűrő");
}

TEST_P(ConnectionTest, SameFunctionsOnBothDatabases) {
    Cursor* c = db->openCursor(
        "select year({d'2024-05-01'}) as y, month({d'2024-05-01'}) as m, "
        "left('árvíztűrő', 3) as l, right('árvíztűrő', 4) as r, concat('a', 'b', 'c') as cc, "
        "if(1 > 2, 'I', 'N') as i");
    ASSERT_EQ(c->status(), 0);
    EXPECT_EQ(c->field("y"), "2024");
    EXPECT_EQ(c->field("m"), "5");
    EXPECT_EQ(c->field("l"), "árv");
    EXPECT_EQ(c->field("r"), "tűrő");
    EXPECT_EQ(c->field("cc"), "abc");
    EXPECT_EQ(c->field("i"), "N");
}

TEST(ConnectionBadInput, UnknownDataSourceAndUnwritableDirectory) {
    ensureOdbcBound();
    ScriptedUserIo user;
    Connection c("kerto_no_such_source", "", "", 1);
    EXPECT_FALSE(odbcOk(c.connect()));
    EXPECT_FALSE(c.isConnected());
    ASSERT_EQ(user.textsTitled(kOdbcErrorTitle).size(), 1u);

    std::string reason;
    EXPECT_FALSE(checkAlias("/etc/passwd/sub/Kerto.db", reason));
    EXPECT_NE(reason.find("nem írható"), std::string::npos);
    EXPECT_FALSE(checkAlias(std::string(64, 'a') + ".db", reason));
    EXPECT_NE(reason.find("túl hosszú"), std::string::npos);
    EXPECT_TRUE(checkAlias(std::string(60, 'a') + ".db", reason));
}

TEST(ConnectionBadInput, WrongPasswordIsRefused) {
    const char* dsn = std::getenv("KERTO_TEST_MYSQL");
    if (!dsn || !*dsn) GTEST_SKIP() << "no MariaDB data source";
    ensureOdbcBound();
    ScriptedUserIo user;
    Connection c(dsn, "kerto", "surely-not-the-password", 1);
    EXPECT_FALSE(odbcOk(c.connect()));
    EXPECT_EQ(user.textsTitled(kOdbcErrorTitle).size(), 1u);
}

TEST(ConnectionStrings, ByAlias) {
    struct Case {
        std::string alias, expectedStart;
    } cases[] = {
        {"Kerto.mdb", "Driver={Microsoft Access Driver (*.mdb)};DBQ=Kerto.mdb"},
        {"c:\\adat\\*.dbf", "Driver={Microsoft dBASE Driver (*.dbf)};DBQ=c:\\adat\\;DriverID=277"},
        {"rendeles.xls",
         "Driver={Microsoft Excel Driver (*.xls)};READONLY=FALSE;DBQ=rendeles.xls;DriverID=790"},
        {"/tmp/Kerto.db", "Driver=SQLite3;Database=/tmp/Kerto.db;JournalMode=WAL;SyncPragma=FULL"},
        {"kerto_dsn", ""},
    };
    for (const Case& c : cases) {
        std::string s = Connection::connectionStringFor(c.alias);
        EXPECT_EQ(s.substr(0, c.expectedStart.size()), c.expectedStart) << c.alias;
        if (c.expectedStart.empty()) {
            EXPECT_EQ(s, "") << c.alias;
        }
    }
}

}  // namespace
}  // namespace kerto::test

namespace kerto::test {
namespace {

// Two workstations on one database: a reader that has read before the other's commit can still
// write afterwards.
TEST_P(ConnectionTest, WriteAfterAnotherWorkstationCommitted) {
    dropTable("kt_two");
    run({"CREATE TABLE kt_two (n INTEGER)", "INSERT INTO kt_two VALUES (1)"});
    auto other = connectAgain();
    Cursor* reading = db->openCursor("select n from kt_two");
    ASSERT_EQ(reading->field(1), "1");
    ASSERT_TRUE(odbcOk(other->execute("INSERT INTO kt_two VALUES (2)", 1)));
    // After a refresh the reads see the other's row; the open cursor reads on.
    db->refreshSnapshot();
    Cursor* fresh = db->openCursor("select count(*) from kt_two");
    EXPECT_EQ(fresh->field(1), "2");
    EXPECT_EQ(reading->goTop(), 0);
    EXPECT_EQ(reading->field(1), "1");
    EXPECT_TRUE(odbcOk(db->execute("INSERT INTO kt_two VALUES (3)", 0)));
    EXPECT_EQ(db->commit(), 0);
    EXPECT_EQ(other->count("kt_two", ""), 3);
    EXPECT_TRUE(user.messages.empty()) << user.messages[0].text;
}

}  // namespace
}  // namespace kerto::test

namespace kerto::test {
namespace {

// A query that fails inside a unit of work leaves the unit to the caller: what was written
// before it is neither rolled back behind the caller's back nor lost.
TEST_P(ConnectionTest, FailedQueryKeepsTheWritesBeforeIt) {
    dropTable("kt_unit");
    run({"CREATE TABLE kt_unit (n INTEGER)"});
    ASSERT_TRUE(odbcOk(db->execute("INSERT INTO kt_unit VALUES (1)", 0)));
    Cursor* bad = db->openCursor("select * from kt_unit_missing");
    EXPECT_FALSE(odbcOk(bad->status()));
    EXPECT_EQ(user.textsTitled(kOdbcErrorTitle).size(), 1u);
    EXPECT_TRUE(db->writesPending());
    EXPECT_EQ(db->count("kt_unit", ""), 1);
    // The caller who goes on commits the whole unit; one who rolls back keeps nothing.
    ASSERT_EQ(db->commit(), 0);
    EXPECT_EQ(connectAgain()->count("kt_unit", ""), 1);
    ASSERT_TRUE(odbcOk(db->execute("INSERT INTO kt_unit VALUES (2)", 0)));
    db->openCursor("select nonsense from kt_unit");
    ASSERT_EQ(db->rollback(), 0);
    EXPECT_EQ(connectAgain()->count("kt_unit", ""), 1);
}

// A connection lost with writes pending: the user is told, and what is written after the
// reconnection is not committed as if it were the whole unit.
TEST_P(ConnectionTest, LostConnectionNeverCommitsHalfAUnit) {
    if (!isMaria()) GTEST_SKIP() << "a server connection is needed to lose one";
    dropTable("kt_lost");
    run({"CREATE TABLE kt_lost (n INTEGER)"});
    std::string id;
    ASSERT_EQ(db->queryValue("SELECT CONNECTION_ID()", id), 0);
    ASSERT_TRUE(odbcOk(db->execute("INSERT INTO kt_lost VALUES (1)", 0)));
    auto other = connectAgain();
    ASSERT_TRUE(odbcOk(other->execute("KILL " + id, 0)));

    Cursor* c = db->openCursor("select n from kt_lost");
    EXPECT_FALSE(odbcOk(c->status()));
    EXPECT_TRUE(db->isConnected());
    ASSERT_EQ(user.textsTitled(kMessageTitle).size(), 1u);
    EXPECT_NE(user.textsTitled(kMessageTitle)[0].find("elvesztek"), std::string::npos);

    ASSERT_TRUE(odbcOk(db->execute("INSERT INTO kt_lost VALUES (2)", 0)));
    EXPECT_FALSE(odbcOk(db->commit()));
    EXPECT_EQ(user.textsTitled(kMessageTitle).size(), 2u);
    EXPECT_EQ(other->count("kt_lost", ""), 0);
    // The refusal ended the unit: the next one commits as usual.
    ASSERT_TRUE(odbcOk(db->execute("INSERT INTO kt_lost VALUES (3)", 1)));
    EXPECT_EQ(other->count("kt_lost", ""), 1);
}

// A commit that fails is an error: shown once, logged, and nothing of the unit is left pending
// to be committed by a later caller. (A killed session is the one commit failure a test can
// bring about; SQLite gives no such handle.)
TEST_P(ConnectionTest, FailedCommitIsReportedAndRolledBack) {
    if (!isMaria()) GTEST_SKIP() << "a server connection is needed to fail a commit";
    dropTable("kt_fail");
    run({"CREATE TABLE kt_fail (n INTEGER)"});
    std::string id;
    ASSERT_EQ(db->queryValue("SELECT CONNECTION_ID()", id), 0);
    ASSERT_TRUE(odbcOk(db->execute("INSERT INTO kt_fail VALUES (1)", 0)));
    auto other = connectAgain();
    ASSERT_TRUE(odbcOk(other->execute("KILL " + id, 0)));
    logged.clear();
    EXPECT_FALSE(odbcOk(db->commit()));
    EXPECT_EQ(user.textsTitled(kOdbcErrorTitle).size(), 1u);
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged[0], "COMMIT");
    EXPECT_FALSE(db->writesPending());
    EXPECT_EQ(other->count("kt_fail", ""), 0);
    // The connection is made again, so the next unit works.
    ASSERT_TRUE(odbcOk(db->execute("INSERT INTO kt_fail VALUES (2)", 1)));
    EXPECT_EQ(other->count("kt_fail", ""), 1);
}

// Short reads keep their statement prepared and send the compared literals as parameters:
// each answer must be what the literal text gives, whatever ran before with other values.
TEST_P(ConnectionTest, KeptQueriesAnswerAsTheirText) {
    dropTable("kt_kept");
    run({"CREATE TABLE kt_kept (code VARCHAR(10), day DATE, n DOUBLE)",
         "INSERT INTO kt_kept VALUES ('O''Brien', '2024-05-01', 2.5)",
         "INSERT INTO kt_kept VALUES ('a?b', '2024-06-30', 10)",
         "INSERT INTO kt_kept VALUES ('Kovács', NULL, 0)"});
    struct Case {
        std::string where, codes;
    } cases[] = {
        {"code = 'O''Brien'", "O'Brien"},
        {"code = 'a?b'", "a?b"},
        {"code = 'Kovács'", "Kovács"},
        {"code = 'nobody'", ""},
        {"day >= '2024-06-01'", "a?b"},
        {"day < '2024-06-01' or day is null", "Kovács,O'Brien"},
        {"n > '2'", "O'Brien,a?b"},
        {"code <> 'a?b' and n <= '2.5'", "Kovács,O'Brien"},
        {"code like 'K%'", "Kovács"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            std::vector<std::vector<std::string>> rows;
            const int rc = db->queryRows("select code from kt_kept where " + c.where, rows);
            std::sort(rows.begin(), rows.end());  // byte order, whatever the collation
            std::string codes;
            for (const auto& row : rows) codes += (codes.empty() ? "" : ",") + row[0];
            EXPECT_EQ(codes, c.codes) << c.where;
            EXPECT_EQ(rc, c.codes.empty() ? SQL_NO_DATA : SQL_SUCCESS) << c.where;
        }
    }
    std::vector<std::vector<std::string>> rows;
    ASSERT_EQ(db->queryRows("select 'x' as a, day from kt_kept where code = 'Kovács'", rows), 0);
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"x", ""}}));
    ASSERT_EQ(db->queryRows("select code from kt_kept order by code", rows, 2), 0);
    EXPECT_EQ(rows.size(), 2u);
    logged.clear();
    EXPECT_FALSE(odbcOk(db->queryRows("select code from kt_missing where code = 'a'", rows)));
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(logged.empty());
    EXPECT_EQ(db->count("kt_kept", "code = 'O''Brien'"), 1);
}

// Between units of work the SQLite connection reads without a transaction; whatever writes,
// the connection's own writer or a plain statement, opens the unit, and a rollback keeps none
// of it.
TEST_P(ConnectionTest, EveryKindOfWriteBelongsToTheUnit) {
    dropTable("kt_unit2");
    run({"CREATE TABLE kt_unit2 (n INTEGER)"});
    EXPECT_EQ(db->count("kt_unit2", ""), 0);
    {
        Statement insert(*db);
        ASSERT_TRUE(insert.prepare("INSERT INTO kt_unit2 (n) VALUES (?)"));
        ASSERT_TRUE(insert.bindText(1, 'N', 16));
        insert.setText(1, "1");
        ASSERT_TRUE(insert.run());
    }
    EXPECT_TRUE(db->writesPending());
    Statement direct(*db);
    ASSERT_TRUE(direct.execute("INSERT INTO kt_unit2 (n) VALUES (2)"));
    EXPECT_EQ(connectAgain()->count("kt_unit2", ""), 0);
    ASSERT_EQ(db->rollback(), 0);
    EXPECT_EQ(db->count("kt_unit2", ""), 0);
    EXPECT_EQ(connectAgain()->count("kt_unit2", ""), 0);
    // Another workstation's commit is seen by the next read and does not stop the next unit.
    ASSERT_TRUE(odbcOk(connectAgain()->execute("INSERT INTO kt_unit2 (n) VALUES (3)", 1)));
    EXPECT_EQ(db->count("kt_unit2", ""), 1);
    ASSERT_TRUE(odbcOk(db->execute("INSERT INTO kt_unit2 (n) VALUES (4)", 1)));
    EXPECT_EQ(connectAgain()->count("kt_unit2", ""), 2);
}

// A table's columns are read once for its writers, and again after the table changed.
TEST_P(ConnectionTest, WritersSeeAColumnAddedLater) {
    dropTable("kt_shape");
    run({"CREATE TABLE kt_shape (a VARCHAR(5))"});
    {
        CursorGuard w(*db, db->openWriter("kt_shape"));
        ASSERT_NE(w.cursor, nullptr);
        EXPECT_EQ(w->columnCount(), 1);
    }
    run({"ALTER TABLE kt_shape ADD b VARCHAR(5)"});
    CursorGuard w(*db, db->openWriter("kt_shape"));
    ASSERT_NE(w.cursor, nullptr);
    ASSERT_EQ(w->columnCount(), 2);
    w->setField("a", "1");
    w->setField("b", "2");
    ASSERT_EQ(write(*w.cursor, "kt_shape", kWriteInsert, nullptr), 0);
    EXPECT_EQ(db->count("kt_shape", "b = '2'"), 1);
    EXPECT_EQ(db->openWriter("kt_missing"), nullptr);
}

}  // namespace
}  // namespace kerto::test
