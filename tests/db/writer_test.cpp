/*
 * Exercises write against a live table through the DbTest fixture. Each test fills a cursor's
 * fields, calls write with an insert, update or delete mode and an optional condition, commits,
 * and reads the table back through scratch cursors or row counts. SetUp rebuilds kt_write and
 * empties the user and logged recorders, so every test starts with an empty table and nothing
 * recorded. Failures are judged through those recorders: user holds titled messages and logged
 * holds statement text that was sent. The last test checks isNumberText and isoDate directly, with
 * no database.
 */
#include "db/writer.h"

#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/cursor.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

class WriterTest : public DbTest {
  protected:
    // The base SetUp runs first so that db exists before the drop and create. The recorders are
    // cleared after the rebuild, so anything recorded by setting up does not count toward a test's
    // checks.
    void SetUp() override {
        DbTest::SetUp();
        dropTable("kt_write");
        // NOTE's default is what the insert test reads back for a field left empty. The NOT NULL
        // on K is what makes the keyless insert in the failure test get refused.
        run(
            {"CREATE TABLE kt_write (K VARCHAR(8) NOT NULL, NAME VARCHAR(20), "
             "QTY DOUBLE, DAY DATE, NOTE VARCHAR(20) DEFAULT 'alap')"});
        user.clear();
        logged.clear();
    }
    Cursor* table() { return db->openCursor("select * from kt_write order by K"); }
    std::string cell(const std::string& column, const std::string& key) {
        Cursor* c =
            db->openScratchCursor("select " + column + " from kt_write where K = '" + key + "'");
        std::string v = c->status() == 0 ? c->field(1) : "<none>";
        db->closeCursor(c);
        return v;
    }
    // True only when exactly one row with this key has the column null.
    bool isNull(const std::string& column, const std::string& key) {
        return db->count("kt_write", "K = '" + key + "' and " + column + " is null") == 1;
    }
};
KERTO_DB_TEST_SUITE(WriterTest);

TEST_P(WriterTest, InsertLeavesEmptyFieldsOut) {
    Cursor* c = table();
    c->clearFields();
    c->setField("K", "A1");
    c->setField("NAME", "Kovács Béla");
    c->setField("QTY", "   1234.50");  // numbers may come right-aligned
    c->setField("DAY", "20240501");    // the compact form of the forms
    // The insert sends only the fields that were set, so K, NAME, QTY and DAY are named and NOTE
    // is left out.
    ASSERT_EQ(write(*c, "kt_write", kWriteInsert, nullptr), 0);
    db->commit();
    EXPECT_EQ(cell("NAME", "A1"), "Kovács Béla");
    // The value is compared as a number, so the test does not depend on how the driver renders a
    // double; the leading spaces of the input must not stop the write.
    EXPECT_DOUBLE_EQ(std::stod(cell("QTY", "A1")), 1234.5);
    EXPECT_EQ(cell("DAY", "A1"), "2024-05-01");
    // The empty field was not named, so the column's default applies.
    EXPECT_EQ(cell("NOTE", "A1"), "alap");
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(WriterTest, UpdateWritesNullOnlyThroughNullFlags) {
    // B1 starts with QTY 5 and NOTE 'x', so the checks can tell a nulled column from an untouched
    // one.
    run({"INSERT INTO kt_write (K, NAME, QTY, NOTE) VALUES ('B1', 'régi', 5, 'x')"});
    Cursor* c = table();
    c->clearFields();
    c->setField("NAME", "új");
    c->setNull("NOTE", 1);
    // The condition is passed through as text, so backtick quoting is the caller's choice.
    std::string condition = "`K` = 'B1'";
    ASSERT_EQ(write(*c, "kt_write", kWriteUpdate, &condition), 0);
    db->commit();
    EXPECT_EQ(cell("NAME", "B1"), "új");
    EXPECT_TRUE(isNull("NOTE", "B1"));
    EXPECT_FALSE(isNull("QTY", "B1"));  // empty field, no flag: unchanged

    // Without a condition the cursor's where text is used.
    c->clearFields();
    c->setField("NAME", "harmadik");
    c->setWhere("K = 'B1'");
    ASSERT_EQ(write(*c, "kt_write", kWriteUpdate, nullptr), 0);
    db->commit();
    EXPECT_EQ(cell("NAME", "B1"), "harmadik");
    // Writing the same values again still finds the row.
    ASSERT_EQ(write(*c, "kt_write", kWriteUpdate, nullptr), 0);
}

TEST_P(WriterTest, DeleteByConditionOrWhereText) {
    run({"INSERT INTO kt_write (K) VALUES ('C1')", "INSERT INTO kt_write (K) VALUES ('C2')"});
    Cursor* c = table();
    std::string condition = "K = 'C1'";
    ASSERT_EQ(write(*c, "kt_write", kWriteDelete, &condition), 0);
    c->setWhere("K = 'C2'");
    ASSERT_EQ(write(*c, "kt_write", kWriteDelete, nullptr), 0);
    db->commit();
    EXPECT_EQ(db->count("kt_write", ""), 0);
    // Mode 7 matches none of the three modes; only the return value is checked here.
    EXPECT_EQ(write(*c, "kt_write", 7, nullptr), 0);  // an unknown mode writes nothing
}

TEST_P(WriterTest, BadValuesAreRefusedBeforeAnythingIsSent) {
    Cursor* c = table();
    struct Case {
        const char* column;
        const char* value;
    } cases[] = {{"QTY", "12a"}, {"QTY", "1,5"}, {"DAY", "2024-02-30"}, {"DAY", "május"}};
    for (const Case& k : cases) {
        user.clear();
        c->clearFields();
        c->setField("K", "D1");
        c->setField(k.column, k.value);
        // Every case must return SQL_ERROR and leave one message naming the column. The empty
        // table at the end shows that no row was inserted.
        EXPECT_EQ(write(*c, "kt_write", kWriteInsert, nullptr), SQL_ERROR) << k.value;
        ASSERT_EQ(user.messages.size(), 1u) << k.value;
        EXPECT_EQ(user.messages[0].title, "Üzenet");
        EXPECT_NE(user.messages[0].text.find(k.column), std::string::npos);
    }
    db->commit();
    EXPECT_EQ(db->count("kt_write", ""), 0);
}

TEST_P(WriterTest, FailuresAreLoggedWithTheStatementText) {
    Cursor* c = table();
    // An update whose condition is empty ends in " where " and is refused.
    c->clearFields();
    c->setField("NAME", "x");
    std::string empty;
    EXPECT_NE(write(*c, "kt_write", kWriteUpdate, &empty), 0);
    ASSERT_FALSE(logged.empty());
    // The expected text is built with the database's own quote character, so it matches whichever
    // quote the connection reports.
    std::string q = db->quoteChar();
    EXPECT_EQ(logged.back(),
              "update " + q + "kt_write" + q + " set " + q + "NAME" + q + "=? where ");
    EXPECT_EQ(user.textsTitled("ODBC error").size(), 1u);

    // An update that finds no row is a failure too.
    user.clear();
    std::string none = "K = 'nincs'";
    EXPECT_NE(write(*c, "kt_write", kWriteUpdate, &none), 0);
    EXPECT_EQ(user.messages.size(), 1u);

    // A missing NOT NULL key is refused by the database.
    user.clear();
    c->clearFields();
    c->setField("NAME", "kulcs nélkül");
    EXPECT_NE(write(*c, "kt_write", kWriteInsert, nullptr), 0);
    EXPECT_EQ(user.textsTitled("ODBC error").size(), 1u);
    // Using rfind at position 0 is a starts-with test. The table name is unquoted in an insert,
    // while the column name is quoted.
    EXPECT_EQ(logged.back().rfind("insert into kt_write (" + q + "NAME" + q + ") values (?)", 0),
              0u);
}

TEST_P(WriterTest, OverlongStatementIsRefusedWhole) {
    Cursor* c = table();
    c->clearFields();
    // The condition alone is over 8200 characters. The write must fail with a message and record
    // no statement, so it is refused before sending.
    std::string condition = "K = '" + std::string(8200, 'x') + "'";
    c->setField("NAME", "x");
    EXPECT_EQ(write(*c, "kt_write", kWriteUpdate, &condition), SQL_ERROR);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_NE(user.messages[0].text.find("túl hosszú"), std::string::npos);
    EXPECT_TRUE(logged.empty());  // nothing reached the database
}

TEST(WriterValues, NumbersAndDates) {
    // Leading and trailing spaces, a sign and a trailing point are accepted. Blank text, a comma,
    // a second point, a doubled sign, letters and an exponent are not.
    for (const char* ok : {"0", " 12.50", "-3", "+4.", "  1234.5000  "})
        EXPECT_TRUE(isNumberText(ok)) << ok;
    for (const char* bad : {"", " ", "1,5", "1.2.3", "--1", "12a", "1e3"})
        EXPECT_FALSE(isNumberText(bad)) << bad;
    struct Case {
        const char* in;
        const char* out;
    } dates[] = {{"20240501", "2024-05-01"},
                 {"2024.05.01", "2024-05-01"},
                 {"2024-05-01", "2024-05-01"},
                 {"2024-02-29", "2024-02-29"},
                 {"2023-02-29", ""},
                 {"2024-13-01", ""},
                 {"240501", ""},
                 {"", ""}};
    for (const Case& d : dates) EXPECT_EQ(isoDate(d.in), d.out) << d.in;
}

}  // namespace
}  // namespace kerto::test
