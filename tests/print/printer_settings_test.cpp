/*
 * Checks how printer settings are read for a session user: the user's row in sys03 gives the mode,
 * printer, conversion flag and port, and the printer's row in sys05 gives the page-start string
 * and page length. Each test builds both tables fresh, seeds two printer rows, adds users through
 * addUser and calls readPrinterSettings. It then compares the returned settings and the global
 * settings the read writes back. The first test runs its cases in order on one settings state, so
 * a port set for one user carries into the next.
 */
#include <gtest/gtest.h>

#include "db/return_codes.h"
#include "db/schema.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "print/print_device.h"
#include "rtl/settings.h"
#include "tests/support/db_fixture.h"

namespace kerto {
namespace {

class PrinterSettingsTest : public test::DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Dropping before creating gives every test empty tables, whatever a stopped earlier run
        // left behind.
        dropTable("sys03");
        dropTable("sys05");
        ASSERT_TRUE(odbcOk(createTable(*db, *tableDef(kSys03))));
        ASSERT_TRUE(odbcOk(createTable(*db, *tableDef(kSys05))));
        db->loadTableNames();
        // Clears the global settings, so the built-in port is the one the second test expects.
        resetSettings();
        // Printer 01's page start is its start expression followed by its condensed expression,
        // each evaluated, and its page has 72 lines. Printer 02 has a quoted letter as its
        // condensed expression and 0 lines, which reads back as the default 66. The doubled quote
        // is SQL escaping for one quote.
        run(
            {"INSERT INTO sys05 (SYS05_01, SYS05_02, SYS05_05, SYS05_13, SYS05_14) VALUES "
             "('01', 'ESC/P', 'chr(15)', 'chr(27)+\"@\"', 72)",
             "INSERT INTO sys05 (SYS05_01, SYS05_02, SYS05_05, SYS05_13, SYS05_14) VALUES "
             "('02', 'Idéző''jel', '\"ő\"', '', 0)"});
    }
    void TearDown() override {
        // db can be null when the base SetUp failed; the settings are reset either way.
        if (db) {
            dropTable("sys03");
            dropTable("sys05");
        }
        resetSettings();
        DbTest::TearDown();
    }
    // quoteValue escapes the id, mode, printer and port, so names with a quote, such as O'HARA,
    // are stored as given.
    void addUser(const std::string& id, const std::string& mode, const std::string& printer,
                 int convert, const std::string& port) {
        run(
            {"INSERT INTO sys03 (SYS03_01, SYS03_03, SYS03_08, SYS03_09, SYS03_10, SYS03_11) "
             "VALUES (" +
             quoteValue(id) + ", 'Teszt', " + quoteValue(mode) + ", " + quoteValue(printer) + ", " +
             std::to_string(convert) + ", " + quoteValue(port) + ")"});
    }
};

TEST_P(PrinterSettingsTest, UserRowAndPrinterRow) {
    addUser("GRAF", "DC", "ESC/P", 1, "LPT2");
    addUser("KIS", "dc", "ESC/P", 0, "");
    addUser("O'HARA", "", "Idéző'jel", 0, "");
    addUser("NINCS", "TXT", "Nincs ilyen", 1, "");
    const struct {
        const char* user;
        bool graphic;
        const char* printer;
        bool convert;
        const char* port;
        std::string pageStart;
        int lines;
        const char* convertSetting;
    } cases[] = {
        {"GRAF", true, "ESC/P", true, "LPT2", "\x1b@\x0f", 72, "1"},
        // Only exactly "DC" is graphic; the port stays what it was.
        {"KIS", false, "ESC/P", false, "LPT2", "\x1b@\x0f", 72, "0"},
        {"O'HARA", false, "Idéző'jel", false, "LPT2", "\xf5", 66, "0"},
        {"NINCS", false, "Nincs ilyen", true, "LPT2", "", 66, "1"},
        {"SENKI", false, "", false, "LPT2", "", 66, "0"},
    };
    // The cases share the global settings in order: GRAF sets the port to LPT2, and the later
    // users, who name no port, keep it.
    for (const auto& c : cases) {
        SystemParameters session;
        session.user = c.user;
        const PrinterSettings s = readPrinterSettings(*db, session);
        EXPECT_EQ(s.graphic(), c.graphic) << c.user;
        EXPECT_EQ(s.printer, c.printer) << c.user;
        EXPECT_EQ(s.convert, c.convert) << c.user;
        EXPECT_EQ(s.port, c.port) << c.user;
        EXPECT_EQ(s.pageStart, c.pageStart) << c.user;
        EXPECT_EQ(s.lines, c.lines) << c.user;
        // Reading the settings also writes them back: the port to the printer target, and the
        // conversion flag, as "1" or "0", to both conversion settings.
        EXPECT_EQ(setting(kSetPrinterTo), c.port) << c.user;
        EXPECT_EQ(setting(kSet852To437), c.convertSetting) << c.user;
        EXPECT_EQ(setting(kSetTxtKonvert), c.convertSetting) << c.user;
    }
    // Neither a missing printer row nor a missing user row produces a message.
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(PrinterSettingsTest, WithoutAPortTheBuiltInOneStays) {
    addUser("KIS", "", "ESC/P", 0, "");
    SystemParameters session;
    session.user = "KIS";
    // After resetSettings the built-in port is LPT1, and a user without a port leaves it in place.
    EXPECT_EQ(readPrinterSettings(*db, session).port, "LPT1");
    EXPECT_EQ(setting(kSetPrinterTo), "LPT1");
}

KERTO_DB_TEST_SUITE(PrinterSettingsTest);

}  // namespace
}  // namespace kerto
