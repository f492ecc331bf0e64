/*
 * Each parameterised test runs on a database rebuilt by `setUpDatabase` after the dictionary
 * tables are dropped, so it starts from the stored defaults. Rows are counted with SQL conditions,
 * and other sessions' view is checked through `connectAgain`. The tests cover the `sys07` defaults
 * and a repeated setup, reading and writing single parameters, the typed session load, and `~`
 * expansion. They also cover decoding the printer control sums and reading them from `sys05`, and
 * how a later setup adds menu entries to an existing administrator. `ParameterPaths` and
 * `PrinterCodes` need no database and use plain `TEST`.
 */
#include "db/parameters.h"

#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/printer_codes.h"
#include "frame/database_setup.h"
#include "frame/login.h"
#include "lists/starter_lists.h"
#include "platform/paths.h"
#include "rtl/clock.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

class ParametersTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Dropping first makes the next setup create everything, so the kept report holds a new
        // database's counts.
        dropDictionaryTables();
        report = setUpDatabase(*db);
        // Setup messages are cleared so later checks for an empty message list see only the test's
        // own.
        user.clear();
    }
    void TearDown() override {
        removeValue("", 'C');
        DbTest::TearDown();
    }
    SetupReport report;
};
KERTO_DB_TEST_SUITE(ParametersTest);

TEST_P(ParametersTest, NewDatabaseHoldsTheDefaultsOnce) {
    EXPECT_TRUE(report.ok());
    // The number 70 appears three times: in the report, the defaults table and the `sys07` rows. A
    // new default must change all three.
    EXPECT_EQ(report.parameters, 70);
    EXPECT_EQ(parameterDefaults().size(), 70u);
    EXPECT_EQ(db->count("sys07", ""), 70);
    int listRows = 0;
    // A starter list adds one row for itself and one per column, so a list with three columns adds
    // 4.
    for (const StarterList& list : starterLists())
        listRows += 1 + static_cast<int>(list.columns.size());
    // The master tables' starter rows (a warehouse, two payment methods) count among them.
    EXPECT_EQ(report.starterRows,
              static_cast<int>(starterKinds().size() + starterMasterRows().size() +
                               starterMenu().size() + starterQuotes().size() +
                               starterPrinters().size() + starterHelpTexts().size()) +
                  listRows);
    // The exact count and these two rows tie the test to the starter content, so changing a
    // starter row breaks it.
    EXPECT_EQ(db->count("t107", ""), 15);
    EXPECT_EQ(db->count("t107", "T107_01 = '04' and T107_03 = '2'"), 1);
    EXPECT_EQ(db->count("t107", "T107_01 = '91' and T107_04 = 0"), 1);

    // A second run over a filled database must create nothing, add no `sys07` row and show no
    // message.
    SetupReport again = setUpDatabase(*db);
    EXPECT_TRUE(again.createdNothing());
    EXPECT_EQ(db->count("sys07", ""), 70);
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(ParametersTest, ValuesAreReadTrimmedAndDescriptionsFitTheirColumn) {
    EXPECT_EQ(parameterValue(*db, "EGYRAKTAR"), "0001");
    EXPECT_EQ(parameterValue(*db, "SET_CEGNEV"), "");
    // An unknown key gives the same empty string as a key whose value is empty.
    EXPECT_EQ(parameterValue(*db, "NINCS_ILYEN"), "");
    // The stored value keeps its `~`; only the typed load expands it.
    EXPECT_EQ(parameterValue(*db, "UNIX_IMP"), "~/Kerto/import/*.dbf");
    // The condition compares the whole description, so it matches only if the text was stored
    // untruncated.
    EXPECT_EQ(db->count("sys07",
                        "SYS07_01 = 'KTG_EXPORT' and SYS07_04 = 'Költségvetés lista export dir-'"),
              1);
}

TEST_P(ParametersTest, NewValueIsWrittenAndReachesTheLiveBuffer) {
    // The live buffer starts at "1". After the write, the buffer, this connection and a second
    // connection all read "0".
    auto buffer = setText("HUMOR", "1");
    EXPECT_EQ(parameter(*db, "HUMOR", "", "0", ""), "1");  // the value before the change
    EXPECT_EQ(*buffer, "0");
    EXPECT_EQ(parameterValue(*db, "HUMOR"), "0");
    auto other = connectAgain();
    EXPECT_EQ(parameterValue(*other, "HUMOR"), "0");  // committed

    // A new description alone is not written; a key without a row stays without one.
    parameter(*db, "HUMOR", "", "", "más leírás");
    // An empty value leaves the row alone, even when a description is given.
    EXPECT_EQ(db->count("sys07", "SYS07_04 = 'más leírás'"), 0);
    // An unknown key returns empty and inserts nothing, even with a type, value and description.
    EXPECT_EQ(parameter(*db, "NINCS_ILYEN", "Char", "1", "x"), "");
    EXPECT_EQ(db->count("sys07", "SYS07_01 = 'NINCS_ILYEN'"), 0);
    EXPECT_TRUE(user.messages.empty());
    // A value with a quote is stored as it is.
    parameter(*db, "SET_CEGNEV", "", "O'Hara Kft.", "");
    EXPECT_EQ(parameterValue(*db, "SET_CEGNEV"), "O'Hara Kft.");
}

// The session's typed parameters: what a new database holds, its accounting period the year it
// was made in, and a stored change as the next load sees it.
TEST_P(ParametersTest, TheSessionLoadsEveryParameterTyped) {
    const SystemParameters fresh = loadSystemParameters(*db);
    // The first four characters of the ISO date are the year, so the default period spans that
    // whole calendar year.
    const std::string year = todayIso().substr(0, 4);
    EXPECT_EQ(fresh.periodStart, year + "0101");
    EXPECT_EQ(fresh.periodEnd, year + "1231");
    EXPECT_EQ(fresh.defaultWarehouse, "0001");
    EXPECT_FALSE(fresh.simplifiedRecords);
    EXPECT_EQ(fresh.valuationColumn, "BT_10");
    EXPECT_FALSE(fresh.referenceNumbers);
    EXPECT_FALSE(fresh.ordersOnReceipts);
    EXPECT_TRUE(fresh.appendFromLookups);
    EXPECT_EQ(fresh.issueImportSheet, "Munkalap7");
    // The typed field has the home directory expanded, unlike the raw value.
    EXPECT_EQ(fresh.issueImportFolder, homeDirectory() + "/Kerto/import/");
    // `value` reaches keys that have no typed field.
    EXPECT_EQ(fresh.value("PRG_VER"), "1.62");

    // Flags are stored as "1" or "0". Setting ONLINEAPP to "0" turns off `appendFromLookups`,
    // which is true by default.
    const std::pair<const char*, const char*> changed[] = {
        {"KID_START", "20240601"}, {"KID_END", "20241130"}, {"EGYSZERU", "1"},
        {"ELSZAR", "BT_06"},       {"DAVADUD", "1"},        {"MEGREND", "1"},
        {"ONLINEAPP", "0"},        {"EGYRAKTAR", "0002"}};
    for (const auto& [key, value] : changed) parameter(*db, key, "", value);
    // Loading through a new connection shows only what was committed.
    const SystemParameters loaded = loadSystemParameters(*connectAgain());
    EXPECT_EQ(loaded.periodStart, "20240601");
    EXPECT_EQ(loaded.periodEnd, "20241130");
    EXPECT_TRUE(loaded.simplifiedRecords);
    EXPECT_EQ(loaded.valuationColumn, "BT_06");
    EXPECT_TRUE(loaded.referenceNumbers);
    EXPECT_TRUE(loaded.ordersOnReceipts);
    EXPECT_FALSE(loaded.appendFromLookups);
    EXPECT_EQ(loaded.defaultWarehouse, "0002");
}

TEST(ParameterPaths, HomeIsExpanded) {
    // Only a leading `~`, alone or followed by a slash, is expanded; a tilde anywhere else is
    // kept.
    EXPECT_EQ(expandHome("~/Kerto/import/"), homeDirectory() + "/Kerto/import/");
    EXPECT_EQ(expandHome("~"), homeDirectory());
    EXPECT_EQ(expandHome("Termék.xls"), "Termék.xls");
    EXPECT_EQ(expandHome("/srv/~x"), "/srv/~x");
}

// Control sequences as written in sys05 and the bytes they stand for.
TEST(PrinterCodes, WrittenSumsBecomeBytes) {
    // Spaces around the terms are ignored and either quote mark works. A `chr` term that is
    // malformed or outside a byte is dropped and the rest is kept. `CHR` in capitals is accepted,
    // and an unclosed quote keeps its text. The zero byte is built with a length, since a literal
    // would end at it.
    const struct {
        const char* written;
        std::string bytes;
    } cases[] = {
        {"chr(27)+\"ABCD\"",
         "\x1b"
         "ABCD"},
        {"  chr(27)   +  \"E\"  ",
         "\x1b"
         "E"},
        {"chr(27)+'-'+chr(1)", std::string("\x1b-\x01", 3)},
        {"'ő'", "\xf5"},  // the printer's code page
        {"chr(0)", std::string(1, '\0')},
        {"chr(256)+\"A\"", "A"},  // no such byte
        {"chr()+chr(12345)+chr(x)+\"B\"", "B"},
        {"CHR(15)", "\x0f"},
        {"\"nyitott", "nyitott"},
        {"", ""},
    };
    // On failure the written text is printed, to name the case.
    for (const auto& c : cases) EXPECT_EQ(decodePrinterCodes(c.written), c.bytes) << c.written;
}

TEST_P(ParametersTest, PrintersOfANewDatabaseAndTheirCodes) {
    // A new database has two printers.
    EXPECT_EQ(db->count("sys05", ""), 2);
    // Reset and condensed, as a text print starts.
    EXPECT_EQ(printerCodes(*db, "ESC/P", 13, 5), "\x1b@\x0f");
    // A code index of -1 selects nothing, so only the other code is returned.
    EXPECT_EQ(printerCodes(*db, "ESC/P", 7, -1),
              "\x1b"
              "E");
    EXPECT_EQ(printerCodes(*db, "ESC/P", -1, 8),
              "\x1b"
              "F");
    // `kRawPrinterCode` returns the stored text without decoding it.
    EXPECT_EQ(printerCodes(*db, "ESC/P", 7, kRawPrinterCode), "chr(27)+\"E\"");
    EXPECT_EQ(printerCodes(*db, "Kódok nélkül", 13, 5), "");
    // The quoted name is taken literally, matches no row and gives an empty result.
    EXPECT_EQ(printerCodes(*db, "nincs' or '1'='1", 13, 5), "");
    EXPECT_EQ(db->count("sys05", "SYS05_02 = 'ESC/P' and SYS05_14 = 66"), 1);
}

// A database made by an earlier version: the menu entries that came since are added, and the
// administrator who exists already may use them.
TEST_P(ParametersTest, NewMenuEntriesReachAnExistingAdministrator) {
    // The administrator must exist before the menu rows are removed.
    ASSERT_EQ(createAdministrator(*db, "admin-jelszo"), 1);
    // Removing command 52 from the menu and the rights makes the database look as if it had no
    // such entry.
    run({"DELETE FROM sys01 WHERE SYS01_05 = 52", "DELETE FROM sys04 WHERE SYS04_04 = 52"});
    // The setup adds the entry back and gives the existing ADMIN all five rights on it.
    SetupReport again = setUpDatabase(*db);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(db->count("sys01", "SYS01_05 = 52 and SYS01_04 = 'USERDEF()'"), 1);
    EXPECT_EQ(db->count("sys04", "SYS04_04 = 52 and SYS04_02 = 'ADMIN' and SYS04_03 = 'IIIII'"), 1);
}

}  // namespace
}  // namespace kerto::test
