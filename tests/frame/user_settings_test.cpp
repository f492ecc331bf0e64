// The user settings dialog "USERDEF" over a real database, driven through the fake dialog system:
// who edits which row, the rights grid, the password rules, one transaction for the user row and
// every rights row, and the database accounts on a server.
#include "frame/user_settings.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/lock_file.h"
#include "db/sql_text.h"
#include "frame/accounts.h"
#include "frame/database_setup.h"
#include "frame/dispatcher.h"
#include "frame/login.h"
#include "frame/menu.h"
#include "frame/user_settings_dialog.h"
#include "frame/users.h"
#include "platform/computer_name.h"
#include "platform/printer_queues.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

using Strings = std::vector<std::string>;

std::vector<FakeControlDef> userdefTemplate() {
    using K = ControlKind;
    return {
        {kUdIdentifier, K::Edit, {}},
        {kUdName, K::Edit, {}},
        {kUdPassword, K::Edit, {}},
        {kUdConfirmation, K::Edit, {}},
        {kUdWorkDirectory, K::Edit, {}},
        {kUdChooseWork, K::Button, "..."},
        {kUdSaveDirectory, K::Edit, {}},
        {kUdChooseSave, K::Button, "..."},
        {kUdDatabaseDirectory, K::Edit, {}},
        {kUdChooseDatabase, K::Button, "..."},
        {kUdPostingDirectory, K::Edit, {}},
        {kUdChoosePosting, K::Button, "..."},
        {kUdStyleDirectory, K::Edit, {}},
        {kUdChooseStyle, K::Button, "..."},
        {kUdStyle, K::List, {}},
        {kUdComputerLabel, K::Label, "Számítógép"},
        {kUdComputer, K::Edit, {}},
        {kUdLanguageLabel, K::Label, "Nyelv"},
        {kUdLanguage, K::List, {}},
        {kUdPrintDc, K::Check, "Nyomtatás D&C-re"},
        {kUdPrintText, K::Check, {}},
        {kUdPrinter, K::List, {}},
        {kUdPort, K::List, {}},
        {kUdConversion, K::Check, {}},
        {kUdRights, K::Table, {}},
        {kUdAppend, K::Check, "&Felvitel"},
        {kUdModify, K::Check, {}},
        {kUdDelete, K::Check, {}},
        {kUdQuery, K::Check, {}},
        {kUdList, K::Check, {}},
        {kUdSetRights, K::Button, {}},
        {kUdClearRights, K::Button, {}},
        {kUdSave, K::Button, "&Ment"},
        {kUdClose, K::Button, "&Kilépés"},
    };
}

// A password made for this run only.
std::string randomPassword() {
    EXPECT_GE(sodium_init(), 0);
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return std::string("Kt-") + hex;
}

// A rights grid row's cells by the command in it.
int rowOfCommand(const FakeDialog& d, int command) {
    const FakeControl* grid = d.control(kUdRights);
    for (std::size_t i = 0; grid && i < grid->rows.size(); ++i)
        if (grid->rows[i][kRightsCommandColumn] == std::to_string(command))
            return static_cast<int>(i);
    return -1;
}

std::string rightsIn(const FakeDialog& d, int row) {
    std::string out;
    for (int c = kRightsFirstColumn; c < kRightsFirstColumn + 5; ++c)
        out += d.rowTexts(kUdRights, row)[static_cast<std::size_t>(c)];
    return out;
}

// A new database with two users: "KADMIN" with every right and "KTESZT", who may only query and
// list, and modify on the user settings (command 52). The lock file lives in a folder of the
// test. On a server "KTESZT" has a database account made the program's way.
class UserSettingsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        dropDictionaryTables();
        dropTable("t130");
        ASSERT_TRUE(setUpDatabase(*db).ok());
        files = std::make_unique<TempDir>();
        locks = std::make_unique<LockFile>(files->path() + kLockFileName);
        dialogs.addTemplate(kUserSettingsTemplate, userdefTemplate());
        setPrinterQueueSource([] { return Strings{"irodai-lezer", "LPT1"}; });
        addUser("KADMIN", "admin-jelszo");
        ASSERT_EQ(grantAllRights(*db, "KADMIN"), 1);
        addUser("KTESZT", "regi-jelszo");
        ASSERT_EQ(grantAllRights(*db, "KTESZT"), 1);
        run({"UPDATE sys04 SET SYS04_03 = 'NNNII' WHERE SYS04_02 = 'KTESZT'",
             "UPDATE sys04 SET SYS04_03 = 'NINII' WHERE SYS04_02 = 'KTESZT' AND SYS04_04 = 52"});
        if (isMaria()) makeAccount("KTESZT", "regi-jelszo");
        menuRows = db->count("sys01", "");
        ASSERT_GE(menuRows, 8);
        user.clear();
    }

    void TearDown() override {
        if (db && isMaria()) {
            for (const std::string& account : accounts_)
                for (const char* host : {"localhost", "127.0.0.1", "%"})
                    db->execute(
                        "DROP USER IF EXISTS " + quoteValue(account) + "@" + quoteValue(host), 0);
        }
        if (db) dropTable("t130");
        setPrinterQueueSource(nullptr);
        removeValue("USERID", 'C');
        DbTest::TearDown();
    }

    void addUser(const std::string& id, const std::string& password) {
        run(
            {"INSERT INTO sys03 (SYS03_01, SYS03_02, SYS03_03, SYS03_05, SYS03_06, SYS03_07, "
             "SYS03_08, SYS03_09, SYS03_10, SYS03_11, SYS03_12, SYS03_13, SYS03_14) VALUES (" +
             quoteValue(id) + ", " + quoteValue(hashPassword(password)) +
             ", 'Teszt Elek', '/tmp/', '/srv/mentes/', '/srv/kerto/', 'DC', 'ESC/P', 0, 'LPT2', "
             "'/srv/feladas/', 'alap', '')"});
    }

    // A database account as the program makes it ('<id>'@'%'), dropped at the end.
    void makeAccount(const std::string& id, const std::string& password) {
        forget(id);
        std::string statements;
        ASSERT_EQ(ensureAccount(*db, id, password, false, statements), 1) << statements;
    }
    void forget(const std::string& id) { accounts_.push_back(id); }

    // Whether the database account opens with the password (always on SQLite).
    bool accountOpens(const std::string& id, const std::string& password) {
        if (!isMaria()) return true;
        Connection trial(alias, id, password, 1);
        return odbcOk(trial.connect({}, {}, true));
    }

    // The user's own session, as after the login.
    std::unique_ptr<Connection> sessionOf(const std::string& id, const std::string& password) {
        auto session =
            isMaria() ? std::make_unique<Connection>(alias, id, password, 1) : connectAgain();
        EXPECT_TRUE(session->isConnected() || odbcOk(session->connect()));
        return session;
    }

    // What other workstations see: the user row's columns and the rights rows, committed.
    std::string stored(const std::string& column, const std::string& id) {
        auto reader = connectAgain();
        std::string value = "<nincs>";
        Cursor* row = reader->openScratchCursor("select " + column +
                                                " from sys03 where SYS03_01 = " + quoteValue(id));
        if (row->status() == 0) value = trim(row->field(1));
        reader->closeCursor(row);
        return value;
    }
    std::map<std::string, std::string> rightsRows(const std::string& id) {
        auto reader = connectAgain();
        std::map<std::string, std::string> out;
        Cursor* rows =
            reader->openScratchCursor("select * from sys04 where SYS04_02 = " + quoteValue(id));
        for (int rc = rows->status(); rc == 0; rc = rows->skip(1))
            out[trim(rows->field("SYS04_01"))] =
                trim(rows->field("SYS04_03")) + "/" +
                std::to_string(std::atoi(rows->field("SYS04_04").c_str()));
        reader->closeCursor(rows);
        return out;
    }
    long count(const std::string& table, const std::string& condition = {}) {
        return connectAgain()->count(table, condition);
    }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : user.messages) out.push_back(m.text);
        return out;
    }

    // A chooser that must not be asked.
    static UserChooser noChooser() {
        return [] {
            ADD_FAILURE() << "only an \"IIIII\" caller chooses the user";
            return std::string("KADMIN");
        };
    }
    static UserChooser choose(const std::string& id) {
        return [id] { return id; };
    }

    std::unique_ptr<TempDir> files;
    std::unique_ptr<LockFile> locks;
    ScriptedDialogSystem dialogs;
    long menuRows = 0;

  private:
    std::vector<std::string> accounts_;
};
KERTO_DB_TEST_SUITE(UserSettingsTest);

TEST(UserSettings, DirectoriesEndInASlash) {
    const std::pair<std::string, std::string> cases[] = {
        {"/srv/kerto", "/srv/kerto/"},
        {" /srv/kerto/ ", "/srv/kerto/"},
        {"C:\\Kerto\\", "C:\\Kerto\\"},
        {"~/kerto", "~/kerto/"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [typed, kept] : cases) EXPECT_EQ(directoryWithSlash(typed), kept) << typed;
}

// An "IIIII" caller chooses the user, sees the user's row and rights, changes settings and
// rights through the grid; saving again changes nothing and adds no row.
TEST_P(UserSettingsTest, AnAdministratorChoosesAUserAndSavesItsSettingsAndRightsOnce) {
    int chosen = 0;
    const UserChooser chooser = [&] {
        ++chosen;
        return std::string(" kteszt ");
    };
    const auto before = rightsRows("KTESZT");
    const std::string hash = stored("SYS03_02", "KTESZT");
    std::vector<std::string> codes;
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kUserSettingsTitle);
        EXPECT_EQ(d.text(kUdIdentifier), "KTESZT");
        EXPECT_EQ(d.text(kUdName), "Teszt Elek");
        EXPECT_EQ(d.text(kUdPassword), "");
        EXPECT_EQ(d.text(kUdConfirmation), "");
        EXPECT_EQ(d.control(kUdIdentifier)->maxLength, 8);
        EXPECT_EQ(d.control(kUdPassword)->maxLength, kPasswordTextLength);
        EXPECT_EQ(d.control(kUdConfirmation)->maxLength, kPasswordTextLength);
        EXPECT_EQ(d.control(kUdIdentifier)->toolTip,
                  "Nagybetűs, maximum 8-karakter. Az adatbázis szerveren ugyanígy kell felvinni!");
        EXPECT_EQ(d.control(kUdPostingDirectory)->toolTip, "Főkönyvi feladások könyvtára.");
        EXPECT_EQ(d.control(kUdPrintDc)->toolTip, "Windows-os nyomtató használata.");

        // The grid: eight columns, one row per menu entry with the user's rights.
        const FakeControl* grid = d.control(kUdRights);
        const std::pair<std::string, int> columns[] = {
            {"Program", 150},   {"Felvitel", 40}, {"Módosítás", 40}, {"Törlés", 40},
            {"Lekérdezés", 40}, {"Listázás", 40}, {"Azonosító", 80}, {"DOS-os azonosító", 80}};
        ASSERT_EQ(grid->columns.size(), std::size(columns));
        for (std::size_t i = 0; i < std::size(columns); ++i) {
            EXPECT_EQ(grid->columns[i].caption, columns[i].first);
            EXPECT_EQ(grid->columns[i].width, columns[i].second);
        }
        ASSERT_EQ(d.rowCount(kUdRights), menuRows);
        const int own = rowOfCommand(d, 52);
        ASSERT_GE(own, 0);
        EXPECT_EQ(d.rowTexts(kUdRights, own),
                  (Strings{"Felhasználók és jogok", "N", "I", "N", "I", "I", "52", "0105020000"}));
        EXPECT_EQ(rightsIn(d, rowOfCommand(d, 41)), "NNNII");
        for (int row = 0; row < d.rowCount(kUdRights); ++row)
            codes.push_back(d.rowTexts(kUdRights, row)[kRightsCodeColumn]);

        // Printing: DC leaves the text-mode lists closed; the lists hold sys05 and the ports.
        EXPECT_TRUE(d.isChecked(kUdPrintDc));
        EXPECT_FALSE(d.isChecked(kUdPrintText));
        for (int id : {kUdPrinter, kUdPort, kUdConversion}) EXPECT_FALSE(d.isEnabled(id)) << id;
        EXPECT_EQ(d.control(kUdPrinter)->items, (Strings{"ESC/P", "Kódok nélkül"}));
        EXPECT_EQ(d.currentItemText(kUdPrinter), "ESC/P");
        EXPECT_EQ(d.control(kUdPort)->items, (Strings{"LPT1", "LPT2", "LPT3", "irodai-lezer"}));
        EXPECT_EQ(d.currentItemText(kUdPort), "LPT2");
        EXPECT_FALSE(d.control(kUdComputer)->visible);
        EXPECT_FALSE(d.control(kUdLanguage)->visible);

        d.setText(kUdName, "Teszt Elemér");
        d.setText(kUdWorkDirectory, " /srv/munka ");
        d.setText(kUdPostingDirectory, "");
        d.click(kUdPrintText);
        EXPECT_FALSE(d.isChecked(kUdPrintDc));
        for (int id : {kUdPrinter, kUdPort, kUdConversion}) EXPECT_TRUE(d.isEnabled(id)) << id;
        d.setCurrentItem(kUdPrinter, 1);
        d.setCurrentItem(kUdPort, 3);
        d.click(kUdConversion);

        // Two rows get append and query, one loses everything.
        d.setSelectedRows(kUdRights, {0, 2});
        d.click(kUdAppend);
        d.click(kUdQuery);
        d.click(kUdSetRights);
        EXPECT_EQ(rightsIn(d, 0), "INNIN");
        EXPECT_EQ(rightsIn(d, 2), "INNIN");
        d.setSelectedRows(kUdRights, {1});
        d.click(kUdClearRights);
        EXPECT_EQ(rightsIn(d, 1), "NNNNN");
        EXPECT_EQ(rightsIn(d, 0), "INNIN");

        d.click(kUdSave);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(userSettingsDialog(*db, *locks, "KADMIN", "IIIII", chooser), 1);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(user.messages.empty()) << ::testing::PrintToString(messageTexts());
    EXPECT_EQ(user.statusLine, "");

    EXPECT_EQ(stored("SYS03_03", "KTESZT"), "Teszt Elemér");
    EXPECT_EQ(stored("SYS03_05", "KTESZT"), "/srv/munka/");
    EXPECT_EQ(stored("SYS03_12", "KTESZT"), "");
    EXPECT_EQ(stored("SYS03_06", "KTESZT"), "/srv/mentes/");
    EXPECT_EQ(stored("SYS03_08", "KTESZT"), "TEXT");
    EXPECT_EQ(stored("SYS03_09", "KTESZT"), "Kódok nélkül");
    EXPECT_EQ(stored("SYS03_10", "KTESZT"), "1");
    EXPECT_EQ(stored("SYS03_11", "KTESZT"), "irodai-lezer");
    EXPECT_EQ(stored("SYS03_02", "KTESZT"), hash);  // no password typed: the hash stays
    EXPECT_EQ(stored("SYS03_03", "KADMIN"), "Teszt Elek");

    auto expected = before;
    ASSERT_GE(codes.size(), 3u);
    for (const auto& [index, rights] :
         std::vector<std::pair<int, std::string>>{{0, "INNIN"}, {1, "NNNNN"}, {2, "INNIN"}}) {
        std::string& row = expected[codes[static_cast<std::size_t>(index)]];
        row = rights + row.substr(5);
    }
    const auto after = rightsRows("KTESZT");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(static_cast<long>(after.size()), menuRows);

    // Saved again unchanged: the same rows, none added.
    const long users = count("sys03");
    const long rights = count("sys04");
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_TRUE(d.isChecked(kUdPrintText));
        EXPECT_TRUE(d.isChecked(kUdConversion));
        EXPECT_EQ(d.currentItemText(kUdPort), "irodai-lezer");
        EXPECT_EQ(rightsIn(d, 1), "NNNNN");
        d.click(kUdSave);
    });
    EXPECT_EQ(userSettingsDialog(*db, *locks, "KADMIN", "IIIII", chooser), 1);
    EXPECT_EQ(count("sys03"), users);
    EXPECT_EQ(count("sys04"), rights);
    EXPECT_EQ(rightsRows("KTESZT"), expected);
    EXPECT_EQ(stored("SYS03_03", "KTESZT"), "Teszt Elemér");

    // Nothing chosen: nothing opens.
    EXPECT_EQ(userSettingsDialog(*db, *locks, "KADMIN", "IIIII", choose("")), 0);
    EXPECT_EQ(dialogs.runs.size(), 2u);
}

// What the caller's rights for the command open: only "IIIII" reaches the identifier, the grid
// and the computer; without the modify right only closing is left.
TEST_P(UserSettingsTest, TheCallersRightsDecideWhatCanBeChanged) {
    const int edits[] = {kUdName,          kUdPassword,         kUdConfirmation,
                         kUdWorkDirectory, kUdPostingDirectory, kUdStyleDirectory,
                         kUdStyle,         kUdPrintDc,          kUdPrintText,
                         kUdChoosePosting, kUdChooseStyle,      kUdSave};
    const int grid[] = {kUdRights, kUdSetRights, kUdAppend, kUdModify,
                        kUdDelete, kUdQuery,     kUdList};
    const struct {
        std::string rights;
        bool identifier, grid, clear, edits;
    } cases[] = {
        {"IIIII", true, true, true, true},     {"NINII", false, false, false, true},
        {"IIIIN", false, false, false, true},  {"IINII", false, false, false, true},
        {"NNNII", false, false, false, false}, {"INIII", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            EXPECT_EQ(d.text(kUdIdentifier), "KTESZT");
            EXPECT_EQ(d.isEnabled(kUdIdentifier), c.identifier);
            for (int id : grid) EXPECT_EQ(d.isEnabled(id), c.grid) << id;
            EXPECT_EQ(d.isEnabled(kUdClearRights), c.clear);
            EXPECT_EQ(d.isEnabled(kUdComputer), c.identifier);
            for (int id : edits) EXPECT_EQ(d.isEnabled(id), c.edits) << id;
            EXPECT_TRUE(d.isEnabled(kUdClose));
            // Text printing opens its lists only where the fields may be changed at all.
            d.click(kUdPrintText);
            for (int id : {kUdPrinter, kUdPort, kUdConversion})
                EXPECT_EQ(d.isEnabled(id), c.edits) << id;
            d.click(kUdClose);
        });
        const UserChooser chooser = c.rights == kAllRights ? choose("KTESZT") : noChooser();
        EXPECT_EQ(userSettingsDialog(*db, *locks, "KTESZT", c.rights, chooser), 0);
    }
}

// A caller with the modify right only saves the own row, whatever is put into the identifier
// field, and no rights; the save itself holds to that, not just the dialog.
TEST_P(UserSettingsTest, OthersSaveOnlyTheirOwnRowAndNoRights) {
    const auto adminRights = rightsRows("KADMIN");
    const auto ownRights = rightsRows("KTESZT");
    const std::string adminHash = stored("SYS03_02", "KADMIN");
    const long users = count("sys03");
    auto session = sessionOf("KTESZT", "regi-jelszo");
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_FALSE(d.isEnabled(kUdIdentifier));
        // Even when the disabled fields are reached somehow.
        d.setText(kUdIdentifier, "KADMIN");
        d.control(kUdRights)->selectedRows = {0, 1};
        d.control(kUdSetRights)->enabled = true;
        d.click(kUdSetRights);
        d.setText(kUdName, "Saját Név");
        d.click(kUdSave);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(userSettingsDialog(*session, *locks, "KTESZT", "NINII", noChooser()), 1);
    EXPECT_EQ(stored("SYS03_03", "KTESZT"), "Saját Név");
    EXPECT_EQ(stored("SYS03_03", "KADMIN"), "Teszt Elek");
    EXPECT_EQ(stored("SYS03_02", "KADMIN"), adminHash);
    EXPECT_EQ(count("sys03"), users);
    EXPECT_EQ(rightsRows("KTESZT"), ownRights);
    EXPECT_EQ(rightsRows("KADMIN"), adminRights);

    // The save called directly with another identifier and every right.
    UserSave save;
    save.caller = "kteszt";
    save.record.id = "KADMIN";
    save.record.name = "Átírva";
    save.rights = {{"x", "IIIII", 52, "0105020000"}};
    std::string notice;
    EXPECT_EQ(saveUserSettings(*session, *locks, save, notice), 1);
    EXPECT_EQ(stored("SYS03_03", "KTESZT"), "Átírva");
    EXPECT_EQ(stored("SYS03_03", "KADMIN"), "Teszt Elek");
    EXPECT_EQ(rightsRows("KTESZT"), ownRights);

    // The menu command runs the dialog on the caller's own row.
    const std::vector<MenuItem> items = loadMenuItems(*session, "KTESZT", "");
    ASSERT_NE(findProgramFunction("USERDEF"), nullptr);
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kUdIdentifier), "KTESZT");
        EXPECT_FALSE(d.isEnabled(kUdIdentifier));
        d.click(kUdClose);
    });
    const std::size_t runs = dialogs.runs.size();
    const SystemParameters parameters = sessionParameters(*session, {}, "KTESZT");
    EXPECT_EQ(runMenuCommand(*session, parameters, "KTESZT", items, 52), 0);
    ASSERT_EQ(dialogs.runs.size(), runs + 1);
    EXPECT_EQ(dialogs.lastRun().name, kUserSettingsTemplate);
}

// The password fields start empty and an empty one keeps the hash; a new user must get one; the
// two must be equal; refusals save nothing and keep the dialog open with what was typed.
TEST_P(UserSettingsTest, PasswordRules) {
    const struct {
        const char* what;
        std::string id, password, confirmation;
        std::string message;   // empty: saved
        std::string verifies;  // the password KTESZT's row holds afterwards
    } cases[] = {
        {"differ", "KTESZT", "uj-jelszo", "uj-jelszó", kPasswordMismatch, "regi-jelszo"},
        {"differ for a new user", "KUJ", "uj-jelszo", "", kPasswordMismatch, "regi-jelszo"},
        {"new user without one", "KUJ", "", "", kPasswordRequired, "regi-jelszo"},
        {"quote", "KTESZT", "it's", "it's", kPasswordQuote, "regi-jelszo"},
        {"quote in the identifier", "K'UJ", "uj-jelszo", "uj-jelszo", kIdentifierQuote,
         "regi-jelszo"},
        {"no identifier", " ", "uj-jelszo", "uj-jelszo", kIdentifierRequired, "regi-jelszo"},
        {"empty keeps the stored one", "KTESZT", "", "", "", "regi-jelszo"},
        {"new one", "KTESZT", " uj-jelszo", "uj-jelszo ", "", "uj-jelszo"},
        {"new user", "kuj", "uj-jelszo", "uj-jelszo", "", "regi-jelszo"},
    };
    forget("KUJ");
    const long users = count("sys03");
    const long rights = count("sys04");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run({"UPDATE sys03 SET SYS03_02 = " + quoteValue(hashPassword("regi-jelszo")) +
                 ", SYS03_03 = 'Teszt Elek' WHERE SYS03_01 = 'KTESZT'",
             "DELETE FROM sys03 WHERE SYS03_01 = 'KUJ'",
             "DELETE FROM sys04 WHERE SYS04_02 = 'KUJ'"});
        if (isMaria()) {
            ASSERT_EQ(setAccountPassword(*db, "KTESZT", "regi-jelszo"), 1);
            db->execute("DROP USER IF EXISTS 'KUJ'@'%'", 1);
        }
        user.clear();
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            d.setText(kUdIdentifier, c.id);
            d.setText(kUdName, "Új Név");
            d.setText(kUdPassword, c.password);
            d.setText(kUdConfirmation, c.confirmation);
            d.click(kUdSave);
            EXPECT_EQ(d.ended(), c.message.empty());
            if (!d.ended()) {
                EXPECT_EQ(d.text(kUdIdentifier), c.id);
                EXPECT_EQ(d.text(kUdName), "Új Név");
                EXPECT_EQ(d.text(kUdPassword), c.password);
                d.click(kUdClose);
            }
            // The passwords are not left in the closed dialog.
            EXPECT_EQ(d.text(kUdPassword), "");
        });
        EXPECT_EQ(userSettingsDialog(*db, *locks, "KADMIN", "IIIII", choose("KTESZT")),
                  c.message.empty() ? 1 : 0);
        EXPECT_EQ(messageTexts(), c.message.empty() ? Strings{} : Strings{c.message});
        EXPECT_EQ(verifyPassword(c.verifies, stored("SYS03_02", "KTESZT")), 1);
        EXPECT_TRUE(accountOpens("KTESZT", c.verifies));
        const bool newUser = c.what == std::string("new user");
        EXPECT_EQ(stored("SYS03_03", "KTESZT"),
                  c.message.empty() && !newUser ? "Új Név" : "Teszt Elek");
        EXPECT_EQ(count("sys03"), users + (newUser ? 1 : 0));
        EXPECT_EQ(count("sys04"), rights + (newUser ? menuRows : 0));
        if (newUser) {
            // A copy of the edited user's settings and rights under the new identifier, with
            // its own password (and on a server its account); it logs in.
            EXPECT_EQ(verifyPassword("uj-jelszo", stored("SYS03_02", "KUJ")), 1);
            EXPECT_EQ(stored("SYS03_03", "KUJ"), "Új Név");
            auto own = rightsRows("KTESZT");
            EXPECT_EQ(rightsRows("KUJ"), own);
            Connection login(alias, "", "", 1);
            std::string buffer;
            EXPECT_EQ(checkLogin(login, "kuj", "uj-jelszo", buffer), 1)
                << ::testing::PrintToString(messageTexts());
            EXPECT_EQ(buffer, "KUJ");
        }
    }
}

// A write the database refuses (here a trigger) rolls the user row and every rights row back;
// the dialog stays open with what was typed, and saves once the database takes it.
TEST_P(UserSettingsTest, AFailedWriteRollsEverythingBackAndKeepsTheDialogOpen) {
    const struct {
        const char* table;
        const char* sqlite;
        const char* mariadb;
    } cases[] = {
        {"sys04",
         "CREATE TRIGGER kerto_hiba BEFORE UPDATE ON sys04 WHEN NEW.SYS04_04 = 52 "
         "BEGIN SELECT RAISE(ABORT, 'tilos'); END",
         "CREATE TRIGGER kerto_hiba BEFORE UPDATE ON sys04 FOR EACH ROW "
         "BEGIN IF NEW.SYS04_04 = 52 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tilos'; "
         "END IF; END"},
        {"sys03",
         "CREATE TRIGGER kerto_hiba BEFORE UPDATE ON sys03 BEGIN SELECT RAISE(ABORT, 'tilos'); "
         "END",
         "CREATE TRIGGER kerto_hiba BEFORE UPDATE ON sys03 FOR EACH ROW "
         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tilos'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        run({"UPDATE sys03 SET SYS03_03 = 'Teszt Elek' WHERE SYS03_01 = 'KTESZT'",
             "UPDATE sys04 SET SYS04_03 = 'NNNII' WHERE SYS04_02 = 'KTESZT'"});
        run({isMaria() ? c.mariadb : c.sqlite});
        const auto rights = rightsRows("KTESZT");
        user.clear();
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            d.setText(kUdName, "Új Név");
            d.setSelectedRows(kUdRights, {0, 1, 2, 3, 4, 5, 6, 7});
            for (int id : {kUdAppend, kUdModify, kUdDelete, kUdQuery, kUdList}) d.click(id);
            d.click(kUdSetRights);
            d.click(kUdSave);
            EXPECT_FALSE(d.ended());
            EXPECT_EQ(user.textsTitled("ODBC error").size(), 1u);
            EXPECT_EQ(user.textsTitled(kMessageTitle), Strings{kUserSaveFailed});
            EXPECT_EQ(d.text(kUdName), "Új Név");
            EXPECT_EQ(rightsIn(d, 0), "IIIII");
            EXPECT_EQ(stored("SYS03_03", "KTESZT"), "Teszt Elek");
            EXPECT_EQ(rightsRows("KTESZT"), rights);

            // The database takes it now: the same dialog saves what it holds.
            run({"DROP TRIGGER kerto_hiba"});
            user.clear();
            d.click(kUdSave);
            EXPECT_TRUE(d.ended());
            EXPECT_TRUE(user.messages.empty());
        });
        EXPECT_EQ(userSettingsDialog(*db, *locks, "KADMIN", "IIIII", choose("KTESZT")), 1);
        EXPECT_EQ(stored("SYS03_03", "KTESZT"), "Új Név");
        const auto saved = rightsRows("KTESZT");
        int all = 0;
        for (const auto& [code, row] : saved) all += row.rfind("IIIII/", 0) == 0 ? 1 : 0;
        EXPECT_EQ(all, 8);
    }
}

// The computer field shows this computer's name as a hint only and is saved only when typed;
// the language list needs both the table t130 and the 16th column.
TEST_P(UserSettingsTest, ComputerNameIsAHintAndTheLanguageListNeedsItsTable) {
    run({"ALTER TABLE sys03 ADD COLUMN SYS03_15 VARCHAR(15)"});
    const auto open = [&](const std::string& caller, const std::string& rights,
                          const std::function<void(FakeDialog&)>& script) {
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) { script(d); });
        return userSettingsDialog(*db, *locks, caller, rights,
                                  rights == kAllRights ? choose("KTESZT") : noChooser());
    };
    EXPECT_EQ(open("KADMIN", "IIIII",
                   [&](FakeDialog& d) {
                       EXPECT_TRUE(d.control(kUdComputer)->visible);
                       EXPECT_TRUE(d.control(kUdComputerLabel)->visible);
                       EXPECT_EQ(d.text(kUdComputer), "");
                       EXPECT_EQ(d.control(kUdComputer)->placeholder, computerName());
                       EXPECT_EQ(d.control(kUdComputer)->toolTip,
                                 "Ha kitöltötten mented el, akkor csak azon a gépen enged "
                                 "bejelentkezni amely gép neve rögzítve lett!");
                       EXPECT_FALSE(d.control(kUdLanguage)->visible);
                       d.click(kUdSave);
                   }),
              1);
    EXPECT_EQ(stored("SYS03_15", "KTESZT"), "");
    EXPECT_EQ(open("KADMIN", "IIIII",
                   [&](FakeDialog& d) {
                       d.setText(kUdComputer, " MASIKGEP ");
                       d.click(kUdSave);
                   }),
              1);
    EXPECT_EQ(stored("SYS03_15", "KTESZT"), "MASIKGEP");
    // The user cannot lift the binding an administrator made.
    auto session = sessionOf("KTESZT", "regi-jelszo");
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_FALSE(d.isEnabled(kUdComputer));
        d.setText(kUdComputer, "");
        d.click(kUdSave);
    });
    EXPECT_EQ(userSettingsDialog(*session, *locks, "KTESZT", "NINII", noChooser()), 1);
    EXPECT_EQ(stored("SYS03_15", "KTESZT"), "MASIKGEP");

    run({"ALTER TABLE sys03 ADD COLUMN SYS03_16 VARCHAR(2)",
         "CREATE TABLE t130 (T130_01 VARCHAR(2), T130_02 VARCHAR(20))",
         "INSERT INTO t130 (T130_01, T130_02) VALUES ('HU', 'magyar')",
         "INSERT INTO t130 (T130_01, T130_02) VALUES ('EN', 'angol')",
         "INSERT INTO t130 (T130_01, T130_02) VALUES ('DE', 'német')"});
    EXPECT_EQ(open("KADMIN", "IIIII",
                   [&](FakeDialog& d) {
                       EXPECT_TRUE(d.control(kUdLanguage)->visible);
                       EXPECT_TRUE(d.control(kUdLanguageLabel)->visible);
                       EXPECT_EQ(d.control(kUdLanguage)->items, (Strings{"DE", "EN", "HU"}));
                       EXPECT_EQ(d.currentItemText(kUdLanguage), kDefaultLanguage);
                       EXPECT_EQ(d.text(kUdComputer), "MASIKGEP");
                       d.setCurrentItem(kUdLanguage, 1);
                       d.click(kUdSave);
                   }),
              1);
    EXPECT_EQ(stored("SYS03_16", "KTESZT"), "EN");
}

// The "..." buttons fill their directory from the folder chooser; the style list follows the
// style directory, also when it is typed and left.
TEST_P(UserSettingsTest, FolderButtonsAndTheStyleList) {
    TempDir styles;
    TempDir others;
    for (const char* name : {"sotet", "alap"})
        std::filesystem::create_directories(styles.path() + name);
    std::filesystem::create_directories(others.path() + "zold");
    std::string chosen = styles.path();
    chosen.pop_back();  // the chooser gives it without the slash
    dialogs.folders = {chosen, "", others.path() + "feladas"};
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.control(kUdStyle)->items, Strings{"alap"});
        d.click(kUdChooseStyle);
        EXPECT_EQ(d.text(kUdStyleDirectory), styles.path());
        EXPECT_EQ(d.control(kUdStyle)->items, (Strings{"alap", "sotet"}));
        EXPECT_EQ(d.currentItemText(kUdStyle), "alap");
        d.click(kUdChooseWork);  // cancelled
        EXPECT_EQ(d.text(kUdWorkDirectory), "/tmp/");
        d.click(kUdChoosePosting);
        EXPECT_EQ(d.text(kUdPostingDirectory), others.path() + "feladas/");

        d.setFocus(kUdStyleDirectory);
        d.setText(kUdStyleDirectory, others.path());
        d.setFocus(kUdName);
        EXPECT_EQ(d.control(kUdStyle)->items, (Strings{"alap", "zold"}));
        d.setCurrentItem(kUdStyle, 1);
        d.click(kUdSave);
    });
    EXPECT_EQ(userSettingsDialog(*db, *locks, "KADMIN", "IIIII", choose("KTESZT")), 1);
    EXPECT_EQ(dialogs.folderRequests, Strings(3, kFolderChooserTitle));
    EXPECT_EQ(stored("SYS03_14", "KTESZT"), others.path());
    EXPECT_EQ(stored("SYS03_13", "KTESZT"), "zold");
    EXPECT_EQ(stored("SYS03_12", "KTESZT"), others.path() + "feladas/");
    EXPECT_EQ(stored("SYS03_05", "KTESZT"), "/tmp/");
}

// On a server a new user's account is made with the user, and a password set in the dialog is
// the account's too: for another user by an administrator, for oneself in one's own session.
TEST_P(UserSettingsTest, AccountsFollowNewUsersAndPasswords) {
    if (!isMaria()) GTEST_SKIP() << "the embedded database has no accounts";
    forget("KUJ");
    const std::string first = randomPassword();
    const std::string second = randomPassword();
    const std::string third = randomPassword();
    const auto save = [&](Connection& connection, const std::string& caller,
                          const std::string& rights, const std::string& chosen,
                          const std::string& id, const std::string& password) {
        dialogs.scripts.push_back([&, id, password](FakeDialog& d, DialogEvents&) {
            if (!id.empty()) d.setText(kUdIdentifier, id);
            d.setText(kUdPassword, password);
            d.setText(kUdConfirmation, password);
            d.click(kUdSave);
        });
        user.clear();
        return userSettingsDialog(connection, *locks, caller, rights,
                                  rights == kAllRights ? choose(chosen) : noChooser());
    };
    // A new user: the account logs in with the password.
    EXPECT_EQ(save(*db, "KADMIN", "IIIII", "KTESZT", "KUJ", first), 1);
    EXPECT_TRUE(user.messages.empty()) << ::testing::PrintToString(messageTexts());
    EXPECT_TRUE(accountOpens("KUJ", first));
    {
        Connection login(alias, "", "", 1);
        std::string buffer;
        EXPECT_EQ(checkLogin(login, "kuj", first, buffer), 1);
    }
    // Another user's password, set by the administrator.
    EXPECT_EQ(save(*db, "KADMIN", "IIIII", "KUJ", "", second), 1);
    EXPECT_TRUE(accountOpens("KUJ", second));
    EXPECT_FALSE(accountOpens("KUJ", first));
    EXPECT_EQ(verifyPassword(second, stored("SYS03_02", "KUJ")), 1);
    // One's own password, in one's own session.
    {
        auto session = sessionOf("KUJ", second);
        EXPECT_EQ(save(*session, "KUJ", "NINII", "", "", third), 1);
    }
    EXPECT_TRUE(accountOpens("KUJ", third));
    EXPECT_FALSE(accountOpens("KUJ", second));
    EXPECT_EQ(verifyPassword(third, stored("SYS03_02", "KUJ")), 1);

    // A caller whose account may not make accounts: the user is saved and the statements a
    // database administrator must run are shown, without the password.
    forget("KMASIK");
    {
        auto session = sessionOf("KTESZT", "regi-jelszo");
        EXPECT_EQ(save(*session, "KTESZT", "IIIII", "KMASIK", "", first), 1);
    }
    ASSERT_EQ(user.messages.size(), 1u);
    const std::string& notice = user.messages[0].text;
    EXPECT_NE(notice.find("KMASIK"), std::string::npos) << notice;
    EXPECT_NE(notice.find("CREATE USER IF NOT EXISTS 'KMASIK'@'%' IDENTIFIED BY '<jelszó>'"),
              std::string::npos)
        << notice;
    EXPECT_EQ(notice.find(first), std::string::npos);
    EXPECT_FALSE(accountOpens("KMASIK", first));
    EXPECT_EQ(verifyPassword(first, stored("SYS03_02", "KMASIK")), 1);

    // The account takes the new password but the row is refused: the user is told, the dialog
    // keeps the password, and saving again makes the two agree.
    const std::string fourth = randomPassword();
    run(
        {"CREATE TRIGGER kerto_hiba BEFORE UPDATE ON sys03 FOR EACH ROW "
         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tilos'"});
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.setText(kUdPassword, fourth);
        d.setText(kUdConfirmation, fourth);
        d.click(kUdSave);
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(user.textsTitled(kMessageTitle), Strings{kAccountAheadOfRow});
        EXPECT_EQ(d.text(kUdPassword), fourth);
        run({"DROP TRIGGER kerto_hiba"});
        user.clear();
        d.click(kUdSave);
        EXPECT_TRUE(d.ended());
    });
    user.clear();
    EXPECT_EQ(userSettingsDialog(*db, *locks, "KADMIN", "IIIII", choose("KUJ")), 1);
    EXPECT_TRUE(user.messages.empty()) << ::testing::PrintToString(messageTexts());
    EXPECT_TRUE(accountOpens("KUJ", fourth));
    EXPECT_EQ(verifyPassword(fourth, stored("SYS03_02", "KUJ")), 1);

    // A password the server refuses for another user's account changes nothing.
    EXPECT_EQ(save(*db, "KADMIN", "IIIII", "KMASIK", "", second), 0);
    EXPECT_EQ(user.textsTitled(kMessageTitle), Strings{kAccountPasswordRefused});
    EXPECT_EQ(verifyPassword(first, stored("SYS03_02", "KMASIK")), 1);
}

}  // namespace
}  // namespace kerto::test
