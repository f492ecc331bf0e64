/*
 * Tests login and user administration: password hashing, the directory and menu-code helpers,
 * checkLogin and the login dialog, creating the administrator, password changes under lock region
 * kSys03, the password form and menu command, and deleting a user. The LoginTest fixture rebuilds
 * the database with its starter rows and clears the directory named values before and after each
 * test. On MariaDB, account() creates real database accounts with a password made for the run, and
 * TearDown drops every account it recorded; on SQLite, account() only returns the password.
 * Scripted dialogs and the recorded user messages take the place of the screen, while
 * connectAgain() and storedValue() read results back to check what was committed.
 */
#include "frame/login.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "forms/form.h"
#include "frame/database_setup.h"
#include "frame/dispatcher.h"
#include "frame/users.h"
#include "platform/computer_name.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/scripted_user_io.h"

namespace kerto::test {
namespace {

// The named values a login fills from the user row; SetUp and TearDown both remove them, so no
// test sees another's.
const char* const kDirectoryValues[] = {"TMP_DIR",   "SAVE_DBF",   "DBF",
                                        "FELAD_DIR", "STILUS_DIR", "STILUS"};

// A password made for this run only.
std::string randomPassword() {
    // A negative result fails the test, but a password is still returned.
    EXPECT_GE(sodium_init(), 0);
    // 12 random bytes become 24 hex digits plus the terminator, so the result is Kt- followed by
    // 24 hex digits, 27 characters.
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return std::string("Kt-") + hex;
}

// Controls of the fake login dialog, keyed by the ids the login code addresses.
std::vector<FakeControlDef> loginTemplate() {
    return {{kLoginPicture, ControlKind::Label, {}},
            {kLoginUserLabel, ControlKind::Label, "Azonosító"},
            {kLoginUserEdit, ControlKind::Edit, {}},
            {kLoginPasswordLabel, ControlKind::Label, "Jelszó"},
            {kLoginPasswordEdit, ControlKind::Edit, {}},
            {kLoginOk, ControlKind::Button, "&Ok"}};
}

// The numeric ids stand as they are: the tests below use 201 for the user, 202 to 204 for the old,
// new and repeated password, and 126 for the style list.
std::vector<FakeControlDef> passwordTemplate() {
    return {{101, ControlKind::Label, {}},
            {201, ControlKind::Edit, {}},
            {102, ControlKind::Label, {}},
            {202, ControlKind::Edit, {}},
            {103, ControlKind::Label, {}},
            {203, ControlKind::Edit, {}},
            {104, ControlKind::Label, {}},
            {204, ControlKind::Edit, {}},
            {125, ControlKind::Label, {}},
            {126, ControlKind::List, {}},
            {kConfirmButton, ControlKind::Button, "&Rendben"},
            {kCancelButton, ControlKind::Button, "&Mégse"},
            {kMessageLine, ControlKind::Label, {}}};
}

std::vector<FakeControlDef> adminTemplate() {
    return {{101, ControlKind::Label, "Jelszó"},
            {kAdminPasswordEdit, ControlKind::Edit, {}},
            {102, ControlKind::Label, "Jelszó még egyszer"},
            {kAdminRepeatEdit, ControlKind::Edit, {}},
            {kAdminMessage, ControlKind::Label, {}},
            {kAdminOk, ControlKind::Button, "&Ok"},
            {kAdminCancel, ControlKind::Button, "&Mégse"}};
}

// A new database (its starter rows included) and, on MariaDB, real database accounts made for
// the test with a password of this run, dropped at the end.
class LoginTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Stops before touching db when the base set-up already failed.
        if (HasFatalFailure()) return;
        // The dictionary tables are dropped and setUpDatabase recreates them with their starter
        // rows, so every test starts from the same new database.
        dropDictionaryTables();
        ASSERT_TRUE(setUpDatabase(*db).ok());
        for (const char* name : kDirectoryValues) removeValue(name, 'C');
        user.clear();
    }

    void TearDown() override {
        // Each recorded account is dropped on all three hosts, including %, whether or not it was
        // created there; IF EXISTS keeps a missing one from being an error.
        if (db && isMaria()) {
            for (const std::string& account : accounts_)
                for (const char* host : {"localhost", "127.0.0.1", "%"})
                    db->execute(
                        "DROP USER IF EXISTS " + quoteValue(account) + "@" + quoteValue(host), 0);
        }
        for (const char* name : kDirectoryValues) removeValue(name, 'C');
        // LOCKFILE is registered with the address of a local LockFile in the password-command
        // test, so it must not outlive that test.
        removeValue("USERID", 'C');
        removeValue("LOCKFILE", 'P');
        DbTest::TearDown();
    }

    // The password a login as `account` types: on MariaDB that of a database account created
    // here with every right on the test database; on SQLite, where the connection takes no
    // account, just a password of this run.
    std::string account(const std::string& account, std::string password = {}) {
        // An empty argument means a fresh random password; callers that need a known one pass it
        // in.
        if (password.empty()) password = randomPassword();
        if (!isMaria()) return password;
        // The current database name, so the GRANT covers only the test database.
        Cursor* current = db->openScratchCursor("select database()");
        const std::string database = trim(current->field(1));
        db->closeCursor(current);
        EXPECT_FALSE(database.empty());
        // Recorded before creation so TearDown drops the account even if CREATE USER fails.
        accounts_.push_back(account);
        for (const char* host : {"localhost", "127.0.0.1"}) {
            const std::string who = quoteValue(account) + "@" + quoteValue(host);
            // Dropped first, so an account left behind by an interrupted run does not make CREATE
            // USER fail.
            db->execute("DROP USER IF EXISTS " + who, 0);
            // The statements carry the password; a failure is reported without them.
            EXPECT_TRUE(odbcOk(
                db->execute("CREATE USER " + who + " IDENTIFIED BY " + quoteValue(password), 0)))
                << "the test account " << account << " could not be created";
            EXPECT_TRUE(odbcOk(db->execute("GRANT ALL ON `" + database + "`.* TO " + who, 0)));
        }
        // Committed so that new connections can log in with the account at once.
        db->commit();
        return password;
    }

    // A sys03 row with the password's hash and the given directories.
    void addUser(const std::string& id, const std::string& password,
                 const std::string& directory = "/srv/kerto/") {
        // Only the hash is stored; the ASSERT leaves this helper, not the test, when hashing
        // failed.
        const std::string hash = hashPassword(password);
        ASSERT_FALSE(hash.empty());
        run(
            {"INSERT INTO sys03 (SYS03_01, SYS03_02, SYS03_03, SYS03_05, SYS03_06, SYS03_07, "
             "SYS03_12, SYS03_13, SYS03_14) VALUES (" +
             quoteValue(id) + ", " + quoteValue(hash) + ", 'Teszt Elek', '/tmp', " +
             quoteValue(directory + "mentes") + ", " + quoteValue(directory) + ", " +
             quoteValue(directory + "feladas\\") + ", 'alap', '')"});
    }

    void setPassword(const std::string& id, const std::string& password) {
        run({"UPDATE sys03 SET SYS03_02 = " + quoteValue(hashPassword(password)) +
             " WHERE SYS03_01 = " + quoteValue(id)});
    }

    std::string storedValue(const std::string& column, const std::string& id) {
        // Without the refresh a value committed by another session after this connection's
        // snapshot would not be seen.
        db->refreshSnapshot();  // what other sessions committed meanwhile
        Cursor* row = db->openScratchCursor("select " + column +
                                            " from sys03 where SYS03_01 = " + quoteValue(id));
        // <nincs> marks a missing row, so it cannot be mistaken for an empty column.
        std::string value = row->status() == 0 ? trim(row->field(1)) : "<nincs>";
        db->closeCursor(row);
        return value;
    }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : user.messages) out.push_back(m.text);
        return out;
    }

    // The user's own session, as after the login: on MariaDB through the user's account
    // (made here with the password), on SQLite just another connection.
    std::unique_ptr<Connection> sessionOf(const std::string& id, const std::string& password) {
        // On MariaDB this also recreates the database account with the given password and records
        // it for TearDown.
        auto session = isMaria() ? std::make_unique<Connection>(alias, id, account(id, password), 1)
                                 : connectAgain();
        // connectAgain may return a session that is already connected; otherwise connect is called
        // here.
        EXPECT_TRUE(session->isConnected() || odbcOk(session->connect()));
        return session;
    }
    // Whether the database account opens with the password (always on SQLite).
    bool accountOpens(const std::string& id, const std::string& password) {
        if (!isMaria()) return true;
        // A separate trial connection, so the test's own connections stay untouched.
        Connection trial(alias, id, password, 1);
        return odbcOk(trial.connect({}, {}, true));
    }
    // Only records the id, so TearDown drops that account on MariaDB.
    void forgetAccount(const std::string& id) { accounts_.push_back(id); }

  private:
    std::vector<std::string> accounts_;
};
KERTO_DB_TEST_SUITE(LoginTest);

TEST(PasswordHash, IsSaltedSlowAndFitsItsColumn) {
    const std::string a = hashPassword("titok");
    const std::string b = hashPassword("titok");
    EXPECT_EQ(a.rfind("$argon2id$", 0), 0u) << a;
    // Each hash carries its own salt, so two hashes of one password differ, yet both verify below.
    EXPECT_NE(a, b);  // salted
    EXPECT_EQ(a.find("titok"), std::string::npos);
    EXPECT_EQ(verifyPassword("titok", a), 1);
    EXPECT_EQ(verifyPassword("titok", b), 1);
    // A change of case, a trailing blank or an empty password fails, and stored values that are
    // not hash strings (empty, plain text, 300 dollar signs) never verify.
    EXPECT_EQ(verifyPassword("Titok", a), 0);
    EXPECT_EQ(verifyPassword("titok ", a), 0);
    EXPECT_EQ(verifyPassword("", a), 0);
    // A scrambled password of an old database or nothing at all never verifies.
    EXPECT_EQ(verifyPassword("titok", ""), 0);
    EXPECT_EQ(verifyPassword("titok", "titok"), 0);
    EXPECT_EQ(verifyPassword("titok", std::string(300, '$')), 0);

    const int column = fieldIndex(kSys03, "SYS03_02");
    ASSERT_GE(column, 0);
    // The SYS03_02 column is crypto_pwhash_STRBYTES wide and the hash is shorter, since that size
    // counts the terminating NUL.
    EXPECT_EQ(fieldLength(tableDef(kSys03)->fields[column]),
              static_cast<std::uint32_t>(crypto_pwhash_STRBYTES));
    EXPECT_LT(a.size(), crypto_pwhash_STRBYTES);

    std::string secret = "nagyon titkos";
    // wipeSecret leaves the string empty.
    wipeSecret(secret);
    EXPECT_TRUE(secret.empty());
}

TEST(UserDirectory, BecomesALinuxPathWithATrailingSlash) {
    // The path is trimmed, backslashes become slashes, and a slash is appended when missing; empty
    // or blank input stays empty rather than becoming a lone slash.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/srv/kerto", "/srv/kerto/"},
        {" /srv/kerto/  ", "/srv/kerto/"},
        {"\\\\szerver\\kerto\\", "//szerver/kerto/"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(userDirectory(stored), expected) << stored;
    // A leading ~ is expanded; the home directory differs between machines, so only the two ends
    // are checked.
    EXPECT_EQ(userDirectory("~/kerto").back(), '/');
    EXPECT_NE(userDirectory("~/kerto").front(), '~');
}

TEST(MenuPathCode, SignificantGroupsThenPositionPaddedToTen) {
    // The parent is five two-digit groups; the position fills the first 00 group after the used
    // ones, so 0102030000 with 04 gives 0102030400. A full parent such as 0102030405 comes back
    // unchanged, and an all-zero parent takes the position as its first group.
    const struct {
        std::string parent, position, code;
    } cases[] = {
        {"0100000000", "01", "0101000000"}, {"0100000000", "10", "0110000000"},
        {"0105000000", "01", "0105010000"}, {"0102030000", "04", "0102030400"},
        {"0102030405", "06", "0102030405"}, {"0000000000", "07", "0700000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuPathCode(c.parent, c.position), c.code) << c.parent << " " << c.position;
}

TEST_P(LoginTest, LowerCaseIdentifierIsTheUpperCaseUserAndItsDirectoriesAreRegistered) {
    // The account is created in upper case; the login types it in lower case, padded with blanks.
    const std::string password = account("KTESZT");  // the account as registered, typed lower
    addUser("KTESZT", password);
    // An earlier DBF value the login must replace.
    setText("DBF", "/elozo/");
    Connection login(alias, "", "", 1);
    // Starts non-empty so the test shows the login replacing it with the upper-case identifier.
    std::string buffer = "régi";
    ASSERT_EQ(checkLogin(login, "  kteszt ", password, buffer), 1)
        << ::testing::PrintToString(messageTexts());
    EXPECT_EQ(buffer, "KTESZT");
    EXPECT_TRUE(login.isConnected());
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(textValue("TMP_DIR"), "/tmp/");
    EXPECT_EQ(textValue("SAVE_DBF"), "/srv/kerto/mentes/");
    EXPECT_EQ(textValue("DBF"), "/srv/kerto/");
    EXPECT_EQ(textValue("FELAD_DIR"), "/srv/kerto/feladas/");
    EXPECT_EQ(textValue("STILUS"), "alap");
    // A blank directory leaves what the start-up registered.
    EXPECT_EQ(textValue("STILUS_DIR"), "");

    // A wrong password registers nothing and leaves the buffer empty.
    for (const char* name : kDirectoryValues) removeValue(name, 'C');
    Connection again(alias, "", "", 1);
    // On MariaDB the server itself refuses the wrong password with an ODBC error message, so these
    // silent-refusal checks hold only on SQLite.
    if (!isMaria()) {
        EXPECT_EQ(checkLogin(again, "kteszt", password + "x", buffer), 0);
        EXPECT_EQ(buffer, "");
        EXPECT_EQ(textValue("DBF"), "");
        EXPECT_TRUE(user.messages.empty());
    }
}

TEST_P(LoginTest, ComputerRestrictionIsCheckedAfterTheConnection) {
    const std::string password = account("KTESZT");
    addUser("KTESZT", password);
    // The restriction column is added here; NULL, empty, blank and this computer's name all allow
    // the login, and any other name refuses it after connecting, with the connection closed again.
    run({"ALTER TABLE sys03 ADD COLUMN SYS03_15 VARCHAR(15)"});
    const std::string here = computerName();
    const struct {
        std::string bound;  // "NULL" for a NULL column
        int result;
    } cases[] = {
        {"NULL", 1}, {"", 1}, {"   ", 1}, {here, 1}, {"MASIKGEP", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bound to '" + c.bound + "'");
        run({"UPDATE sys03 SET SYS03_15 = " + (c.bound == "NULL" ? "NULL" : quoteValue(c.bound))});
        user.clear();
        Connection login(alias, "", "", 1);
        std::string buffer;
        EXPECT_EQ(checkLogin(login, "KTESZT", password, buffer), c.result);
        if (c.result == 1) {
            EXPECT_EQ(buffer, "KTESZT");
            EXPECT_TRUE(login.isConnected());
            EXPECT_TRUE(user.messages.empty());
        } else {
            EXPECT_EQ(buffer, "");
            EXPECT_FALSE(login.isConnected());
            EXPECT_EQ(messageTexts(), (std::vector<std::string>{kWrongComputer}));
            // The refusal is also shown under kMessageTitle.
            EXPECT_EQ(user.textsTitled(kMessageTitle), (std::vector<std::string>{kWrongComputer}));
        }
    }
    // The computer's own name in lower case is the same computer.
    if (!here.empty()) {
        std::string lower = here;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        run({"UPDATE sys03 SET SYS03_15 = " + quoteValue(lower)});
        Connection login(alias, "", "", 1);
        std::string buffer;
        EXPECT_EQ(checkLogin(login, "KTESZT", password, buffer), 1);
    }
}

TEST_P(LoginTest, UnknownUserIsRefusedAndDisconnected) {
    // The database account NINCS exists, so the connection succeeds and only the missing sys03 row
    // refuses the login.
    const std::string password = account("NINCS");
    addUser("KTESZT", password);
    Connection login(alias, "", "", 1);
    std::string buffer = "x";
    EXPECT_EQ(checkLogin(login, "NINCS", password, buffer), 0);
    EXPECT_EQ(buffer, "");
    EXPECT_FALSE(login.isConnected());
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{kUnknownUser}));
}

TEST_P(LoginTest, WrongProgramPasswordKeepsTheDialogOpenWithoutAMessage) {
    const std::string password = account("KTESZT");  // typed in lower case below
    // The database account is right, the program's own password is another.
    addUser("KTESZT", "egeszen-mas");
    Connection login(alias, "", "", 1);
    std::string buffer;
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate(kLoginTemplate, loginTemplate());
    // The script runs while runLoginDialog's dialog is open, so after each Ok the dialog's state
    // and the buffer can be checked before the next step.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kLoginTitle);
        EXPECT_EQ(d.control(kLoginUserEdit)->maxLength, kLoginTextLength);
        d.setText(kLoginUserEdit, "kteszt");
        d.setText(kLoginPasswordEdit, password);
        d.click(kLoginOk);
        // The wrong program password leaves the dialog open, shows no message and leaves the
        // buffer empty.
        EXPECT_FALSE(d.ended());
        EXPECT_TRUE(user.messages.empty());
        EXPECT_EQ(buffer, "");

        // A quote in either field fails silently, without connecting at all.
        login.disconnect();
        for (const auto& [name, typed] : std::vector<std::pair<std::string, std::string>>{
                 {"kt'eszt", password}, {"kteszt", "a'b"}, {"", password}}) {
            d.setText(kLoginUserEdit, name);
            d.setText(kLoginPasswordEdit, typed);
            d.click(kLoginOk);
            EXPECT_FALSE(d.ended());
            EXPECT_FALSE(login.isConnected());
        }
        EXPECT_TRUE(user.messages.empty());

        // The program's password put right: the next attempt connects again and succeeds.
        setPassword("KTESZT", password);
        // Blanks around both name and password are trimmed before the check.
        d.setText(kLoginUserEdit, " kteszt ");
        d.setText(kLoginPasswordEdit, " " + password + " ");
        d.click(kLoginOk);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(runLoginDialog(login, buffer), 1);
    EXPECT_EQ(buffer, "KTESZT");
    EXPECT_TRUE(user.messages.empty());

    // Closed without a login: result 0 and an empty buffer.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) { d.close(); });
    // A second run on the same connection; closing the dialog returns 0 and empties the buffer
    // again.
    EXPECT_EQ(runLoginDialog(login, buffer), 0);
    EXPECT_EQ(buffer, "");
}

TEST_P(LoginTest, QuoteInTheUserNameChangesNoSqlAndJustFails) {
    const std::string password = account("KTESZT");
    addUser("KTESZT", password);
    const long users = db->count("sys03", "");
    // Each name carries a quote that would widen an unbound WHERE clause; the login must fail, and
    // the sys03 row count must stay as it was.
    for (const std::string name : {"x' OR '1'='1", "KTESZT' --", "' OR 1=1 #", "KTESZT'"}) {
        SCOPED_TRACE(name);
        user.clear();
        // Cleared so the SQLite check below sees only this attempt's log entries.
        logged.clear();
        Connection login(alias, "", "", 1);
        std::string buffer;
        EXPECT_EQ(checkLogin(login, name, password, buffer), 0);
        EXPECT_EQ(buffer, "");
        EXPECT_FALSE(login.isConnected());
        ASSERT_EQ(user.messages.size(), 1u);
        if (isMaria()) {
            // No such database account.
            EXPECT_EQ(user.messages[0].title, "ODBC error");
        } else {
            // The query ran as written, with the name as a value: no row, no SQL error.
            EXPECT_EQ(user.messages[0].text, kUnknownUser);
            EXPECT_TRUE(logged.empty());
        }
    }
    EXPECT_EQ(db->count("sys03", ""), users);

    if (!isMaria()) {
        // The quote is part of the value: a user whose identifier holds one is found exactly.
        addUser("O'BRIEN", "jelszo");
        Connection login(alias, "", "", 1);
        std::string buffer;
        EXPECT_EQ(checkLogin(login, "o'brien", "jelszo", buffer), 1);
        EXPECT_EQ(buffer, "O'BRIEN");
        // commandRights binds the user name as a value too, so the same string gets no rights.
        EXPECT_EQ(commandRights(*db, "x' OR '1'='1", 51), kNoRights);
    }
}

TEST_P(LoginTest, AdministratorHasAHashedPasswordWorkingDirectoriesAndEveryRightOnce) {
    const std::string password = account(kAdministrator);
    // One sys04 row per sys01 row is expected for the administrator, each with IIIII.
    const long menuRows = db->count("sys01", "");
    ASSERT_GE(menuRows, 0);
    // userCount goes from 0 to 1 with the administrator.
    EXPECT_EQ(userCount(*db), 0);
    ASSERT_EQ(createAdministrator(*db, password), 1) << ::testing::PrintToString(messageTexts());
    EXPECT_EQ(userCount(*db), 1);

    const std::string stored = storedValue("SYS03_02", kAdministrator);
    EXPECT_NE(stored, password);
    EXPECT_EQ(stored.find(password), std::string::npos);
    EXPECT_EQ(verifyPassword(password, stored), 1);
    EXPECT_EQ(verifyPassword(password + "!", stored), 0);
    EXPECT_EQ(storedValue("SYS03_03", kAdministrator), kAdministratorName);
    // Every directory column that is set ends in a slash.
    for (const char* column : {"SYS03_05", "SYS03_06", "SYS03_07", "SYS03_12"}) {
        const std::string path = storedValue(column, kAdministrator);
        if (!path.empty()) {
            EXPECT_EQ(path.back(), '/') << column;
        }
    }
    if (!isMaria()) {
        // On SQLite the administrator's directories are the test's database directory dir and its
        // mentes subdirectory.
        EXPECT_EQ(storedValue("SYS03_07", kAdministrator), dir->path());
        EXPECT_EQ(storedValue("SYS03_06", kAdministrator), dir->path() + "mentes/");
    }
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'ADMIN'"), menuRows);
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'ADMIN' and SYS04_03 = 'IIIII'"), menuRows);

    // The administrator logs in with it.
    Connection login(alias, "", "", 1);
    std::string buffer;
    // Typed in lower case: the account is the upper-case identifier.
    EXPECT_EQ(checkLogin(login, "admin", password, buffer), 1);
    EXPECT_EQ(buffer, kAdministrator);

    // A second administrator is refused; so is an empty password.
    EXPECT_EQ(createAdministrator(*db, "masik"), 0);
    // The refused second call left the first password in place.
    EXPECT_EQ(verifyPassword(password, storedValue("SYS03_02", kAdministrator)), 1);
    EXPECT_EQ(createAdministrator(*db, "   "), 0);

    // Menu rows added later get their rights on the next run, and no row comes twice.
    run(
        {"INSERT INTO sys01 (SYS01_01, SYS01_02, SYS01_03, SYS01_04, SYS01_05) VALUES "
         "('0105000000', 'Próba', '07', 'PROBA()', 57)",
         "INSERT INTO sys01 (SYS01_01, SYS01_02, SYS01_03, SYS01_04, SYS01_05) VALUES "
         "('0105070000', 'Mélyebb', '01', 'MELY()', 571)"});
    // Run twice: the second run adds nothing, so the two new rows arrive exactly once.
    EXPECT_EQ(grantAllRights(*db, kAdministrator), 1);
    EXPECT_EQ(grantAllRights(*db, kAdministrator), 1);
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'ADMIN'"), menuRows + 2);
    Cursor* menu = db->openScratchCursor("select * from sys01");
    // Every sys01 row, turned into its path code, must have exactly one ADMIN row in sys04.
    for (int rc = menu->status(); rc == 0; rc = menu->skip(1)) {
        const std::string code = menuPathCode(menu->field("SYS01_01"), menu->field("SYS01_03"));
        EXPECT_EQ(db->count("sys04", "SYS04_01 = " + quoteValue(code) + " and SYS04_02 = 'ADMIN'"),
                  1)
            << code;
    }
    db->closeCursor(menu);
    EXPECT_EQ(db->count("sys04", "SYS04_01 = '0105070000' and SYS04_04 = 57"), 1);
    EXPECT_EQ(db->count("sys04", "SYS04_01 = '0105070100' and SYS04_04 = 571"), 1);
    // The new command gets IIIII; an unknown command and another user get kNoRights.
    EXPECT_EQ(commandRights(*db, kAdministrator, 571), "IIIII");
    EXPECT_EQ(commandRights(*db, kAdministrator, 999), kNoRights);
    EXPECT_EQ(commandRights(*db, "MASIK", 571), kNoRights);
}

TEST_P(LoginTest, AdministratorPasswordIsAskedTwice) {
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate(kAdminPasswordTemplate, adminTemplate());
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kAdminPasswordTitle);
        const struct {
            std::string first, second, message;
        } refused[] = {
            {"", "", kPasswordEmpty},
            {"   ", "   ", kPasswordEmpty},
            {"elso-jelszo", "masodik", kPasswordMismatch},
            {"it's", "it's", kPasswordQuote},
        };
        // Each refused pair shows its single message, keeps the dialog open and empties both
        // fields; blank-only passwords count as empty, and a quote is refused.
        for (const auto& r : refused) {
            user.clear();
            d.setText(kAdminPasswordEdit, r.first);
            d.setText(kAdminRepeatEdit, r.second);
            d.click(kAdminOk);
            EXPECT_FALSE(d.ended());
            EXPECT_EQ(messageTexts(), (std::vector<std::string>{r.message})) << r.first;
            EXPECT_EQ(d.text(kAdminPasswordEdit), "");
            EXPECT_EQ(d.text(kAdminRepeatEdit), "");
        }
        user.clear();
        d.setText(kAdminPasswordEdit, "Jo-Jelszo-1");
        d.setText(kAdminRepeatEdit, "Jo-Jelszo-1");
        d.click(kAdminOk);
        EXPECT_TRUE(d.ended());
    });
    std::string password;
    // 1 with the typed password returned through the argument.
    EXPECT_EQ(askAdministratorPassword(password), 1);
    EXPECT_EQ(password, "Jo-Jelszo-1");
    EXPECT_TRUE(user.messages.empty());

    // The whole first start: the dialog, then the administrator.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.setText(kAdminPasswordEdit, "Masik-Jelszo");
        d.setText(kAdminRepeatEdit, "Masik-Jelszo");
        d.click(kAdminOk);
    });
    // setUpAdministrator runs the next scripted dialog, then creates the administrator with the
    // password typed there.
    EXPECT_EQ(setUpAdministrator(*db), 1);
    EXPECT_EQ(verifyPassword("Masik-Jelszo", storedValue("SYS03_02", kAdministrator)), 1);

    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) { d.click(kAdminCancel); });
    password = "x";
    // Cancel gives 0 and clears the output, which held x before.
    EXPECT_EQ(askAdministratorPassword(password), 0);
    EXPECT_EQ(password, "");
}

TEST_P(LoginTest, PasswordChangeUnderLockRegionOne) {
    // Only the user row is added here; sessionOf creates the database account with regi-jelszo in
    // each round.
    addUser("KTESZT", "regi-jelszo");
    TempDir files;
    LockFile locks(files.path() + kLockFileName);
    ASSERT_TRUE(locks.usable());
    LockFile unusable(files.path() + "nincs/" + kLockFileName);
    // usable() is false when the lock file cannot be opened, as for a file in a missing directory.
    ASSERT_FALSE(unusable.usable());
    // Each case names the identifier and the old, new and repeated passwords, whether another
    // LockFile holds region kSys03, which lock file changePassword gets, the expected result and
    // the single message. Passwords are trimmed, the identifier matches in any case, and the new
    // password must repeat exactly, not be empty, be at most 64 characters and contain no quote.
    const struct {
        const char* what;
        std::string id, oldPassword, first, second;
        bool otherHoldsRegion;
        bool withLockFile;
        int result;
        std::string message;
    } cases[] = {
        {"right", "kteszt", "regi-jelszo", "uj-jelszo", "uj-jelszo", false, true, 1,
         kPasswordChanged},
        {"blanks around", "KTESZT", " regi-jelszo ", "uj-jelszo ", " uj-jelszo", false, true, 1,
         kPasswordChanged},
        // Each refusal says which check failed, on the line after the failure.
        {"wrong old", "KTESZT", "rossz", "uj-jelszo", "uj-jelszo", false, true, 0,
         "A jelszó megváltoztatása sikertelen.\nA régi jelszó nem helyes."},
        {"new ones differ", "KTESZT", "regi-jelszo", "uj-jelszo", "uj-jelszó", false, true, 0,
         "A jelszó megváltoztatása sikertelen.\nA jelszó és az azt ellenőrző mező nem "
         "egyezik.\r\nKérem ellenőrizze!"},
        {"empty new", "KTESZT", "regi-jelszo", "", "  ", false, true, 0,
         "A jelszó megváltoztatása sikertelen.\nA jelszó nem lehet üres."},
        {"too long", "KTESZT", "regi-jelszo", std::string(65, 'x'), std::string(65, 'x'), false,
         true, 0, "A jelszó megváltoztatása sikertelen.\nA jelszó legfeljebb 64 karakter lehet."},
        {"quote in new", "KTESZT", "regi-jelszo", "uj'jelszo", "uj'jelszo", false, true, 0,
         "A jelszó megváltoztatása sikertelen.\nA jelszó nem tartalmazhat aposztrófot (')."},
        {"unknown user", "NINCS", "regi-jelszo", "uj-jelszo", "uj-jelszo", false, true, 0,
         kUnknownUser},
        {"region busy", "KTESZT", "regi-jelszo", "uj-jelszo", "uj-jelszo", true, true, 0,
         kUserTableBusy},
        // Not "busy": nobody holds anything, the file itself is the trouble.
        {"no lock file", "KTESZT", "regi-jelszo", "uj-jelszo", "uj-jelszo", false, false, 0,
         "A zároló fájl nem nyitható meg: " + files.path() + "nincs/" + kLockFileName},
    };
    // Hashed once so failed cases can compare the stored value byte for byte.
    const std::string before = hashPassword("regi-jelszo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round restores the old hash and style, so every case starts from the same row.
        run({"UPDATE sys03 SET SYS03_02 = " + quoteValue(before) + ", SYS03_13 = 'alap'"});
        auto session = sessionOf("KTESZT", "regi-jelszo");
        user.clear();
        // A second LockFile on the same file acts as another workstation.
        auto other = std::make_unique<LockFile>(files.path() + kLockFileName);
        if (c.otherHoldsRegion) {
            ASSERT_EQ(other->lockRegion(kSys03), 1);
        }
        // Success cases pass the style sotet and failures x, so the stored style shows whether
        // anything was written.
        EXPECT_EQ(changePassword(*session, c.withLockFile ? locks : unusable, c.id, c.oldPassword,
                                 c.first, c.second, c.result ? "sotet" : "x"),
                  c.result);
        EXPECT_EQ(messageTexts(), (std::vector<std::string>{c.message}));
        // The other holder and the session are released before reading, so the row is read as
        // committed and the region is free.
        other.reset();
        session.reset();
        // Seen from another connection: committed, or nothing changed at all; the database
        // account opens with the password the user row holds.
        auto reader = connectAgain();
        Cursor* row = reader->openScratchCursor("select * from sys03 where SYS03_01 = 'KTESZT'");
        const std::string stored = trim(row->field("SYS03_02"));
        const std::string style = trim(row->field("SYS03_13"));
        reader->closeCursor(row);
        if (c.result == 1) {
            EXPECT_EQ(verifyPassword("uj-jelszo", stored), 1);
            EXPECT_EQ(verifyPassword("regi-jelszo", stored), 0);
            EXPECT_EQ(style, "sotet");
            EXPECT_TRUE(accountOpens("KTESZT", "uj-jelszo"));
            // accountOpens is always true on SQLite, so only MariaDB can show that the old
            // password stopped working.
            EXPECT_FALSE(isMaria() && accountOpens("KTESZT", "regi-jelszo"));
        } else {
            EXPECT_EQ(stored, before);
            EXPECT_EQ(style, "alap");
            EXPECT_TRUE(accountOpens("KTESZT", "regi-jelszo"));
        }
        // The region is free again afterwards.
        LockFile after(files.path() + kLockFileName);
        // A fresh LockFile gets the region, showing changePassword released it on every path.
        EXPECT_EQ(after.lockRegion(kSys03), 1);
    }
}

// The server refuses the account's new password (here: the account was dropped under the
// running session): the user row keeps the old password, and the user is told.
TEST_P(LoginTest, ARefusedAccountChangeLeavesTheUserRowAlone) {
    if (!isMaria()) GTEST_SKIP() << "the embedded database has no accounts";
    addUser("KTESZT", "regi-jelszo");
    TempDir files;
    LockFile locks(files.path() + kLockFileName);
    auto session = sessionOf("KTESZT", "regi-jelszo");
    for (const char* host : {"localhost", "127.0.0.1"})
        ASSERT_TRUE(odbcOk(db->execute("DROP USER 'KTESZT'@" + quoteValue(host), 1)));
    user.clear();
    EXPECT_EQ(
        changePassword(*session, locks, "KTESZT", "regi-jelszo", "uj-jelszo", "uj-jelszo", "alap"),
        0);
    // One message, once the user table is free, with the database's own words.
    ASSERT_EQ(user.messages.size(), 1u);
    const std::string said = user.messages.back().text;
    // The message starts with kPasswordChangeFailed and kAccountRefused, each on its own line,
    // followed by the server's text; the new password must not appear in it.
    EXPECT_EQ(said.rfind(std::string(kPasswordChangeFailed) + "\n" + kAccountRefused + "\n", 0), 0u)
        << said;
    EXPECT_EQ(said.find("uj-jelszo"), std::string::npos);
    // The row still verifies with the old password.
    EXPECT_EQ(verifyPassword("regi-jelszo", storedValue("SYS03_02", "KTESZT")), 1);
}

TEST_P(LoginTest, PasswordFormChangesTheOwnPasswordAndStyle) {
    TempDir styles;
    // Three style subdirectories; the form lists them in name order with the user's current style,
    // alap, selected.
    std::filesystem::create_directories(styles.path() + "sotet");
    std::filesystem::create_directories(styles.path() + "alap");
    std::filesystem::create_directories(styles.path() + "zold");
    addUser("KTESZT", "regi-jelszo");
    // SYS03_14 points at the style directory.
    run({"UPDATE sys03 SET SYS03_14 = " + quoteValue(styles.path())});
    LockFile locks(styles.path() + kLockFileName);
    auto session = sessionOf("KTESZT", "regi-jelszo");
    const SystemParameters parameters = sessionParameters(*session, {}, "KTESZT");

    ScriptedDialogSystem dialogs;
    dialogs.addTemplate("PASSWORD", passwordTemplate());
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kPasswordFormTitle);
        // 201 shows the session's user and is disabled, so only that user's password can be
        // changed.
        EXPECT_EQ(d.text(201), "KTESZT");
        EXPECT_FALSE(d.isEnabled(201));
        EXPECT_EQ(d.control(126)->items, (std::vector<std::string>{"alap", "sotet", "zold"}));
        EXPECT_EQ(d.currentItemText(126), "alap");

        // A wrong old password: the message, the dialog stays and the passwords are emptied.
        d.setText(202, "rossz");
        d.setText(203, "uj-jelszo");
        d.setText(204, "uj-jelszo");
        d.click(kConfirmButton);
        EXPECT_FALSE(d.ended());
        // One message with the failed check on the line after kPasswordChangeFailed, and both
        // password fields emptied.
        EXPECT_EQ(messageTexts(), (std::vector<std::string>{std::string(kPasswordChangeFailed) +
                                                            "\n" + kOldPasswordWrong}));
        EXPECT_EQ(d.text(202), "");
        EXPECT_EQ(d.text(203), "");

        user.clear();
        d.setText(202, "regi-jelszo");
        d.setText(203, "uj-jelszo");
        d.setText(204, "uj-jelszo");
        // Item 2 of the sorted list is zold, which becomes the stored style.
        d.setCurrentItem(126, 2);
        d.click(kConfirmButton);
        EXPECT_TRUE(d.ended());
        EXPECT_EQ(messageTexts(), (std::vector<std::string>{kPasswordChanged}));
    });
    // With an empty user argument the form still shows and changes KTESZT, the user of the
    // parameters.
    EXPECT_EQ(passwordFunction(*session, locks, parameters, "", "IIIII", "", "", 51), 1);
    EXPECT_EQ(verifyPassword("uj-jelszo", storedValue("SYS03_02", "KTESZT")), 1);
    EXPECT_EQ(storedValue("SYS03_13", "KTESZT"), "zold");

    // Closed without a change.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) { d.click(kCancelButton); });
    // Cancel returns 0, and the password stays the one just set.
    EXPECT_EQ(passwordFunction(*session, locks, parameters, "KTESZT", "IIIII", "", "", 51), 0);
    EXPECT_EQ(verifyPassword("uj-jelszo", storedValue("SYS03_02", "KTESZT")), 1);
}

// The password fields are 64 characters wide, however many bytes the letters take: a password
// of two-byte letters as long as the field is taken whole, a longer one is cut at the width.
TEST_P(LoginTest, PasswordFormTakesPasswordsOfMultiByteLetters) {
    const auto times = [](const std::string& text, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += text;
        return out;
    };
    // 33 two-byte letters are taken whole; 65 letters are cut to 64 letters, not 64 bytes; 64
    // four-byte emoji, 256 bytes, are taken whole.
    const struct {
        std::string typed;
        std::string stored;
    } cases[] = {
        {times("ő", 33), times("ő", 33)},
        {times("ű", kPasswordTextLength + 1), times("ű", kPasswordTextLength)},
        {times("😀", kPasswordTextLength), times("😀", kPasswordTextLength)},
    };
    addUser("KTESZT", "regi-jelszo");
    TempDir files;
    LockFile locks(files.path() + kLockFileName);
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate("PASSWORD", passwordTemplate());
    // Carries each round's stored password into the next, since every case changes it again.
    std::string old = "regi-jelszo";
    // The user's own session: on the server the account's password changes with the row.
    auto session = sessionOf("KTESZT", old);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        user.clear();
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            // Focus starts on the old password; Tab moves to 203 and then 204, and type() enters
            // text into the focused control so the field width applies.
            EXPECT_EQ(d.focusedControl(), 202);
            d.type(old);
            for (int id : {203, 204}) {
                d.key(kKeyTab);
                EXPECT_EQ(d.focusedControl(), id);
                d.type(c.typed);
            }
            d.click(kConfirmButton);
        });
        EXPECT_EQ(passwordForm(*session, locks, "KTESZT"), 1);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{kPasswordChanged});
        EXPECT_EQ(verifyPassword(c.stored, storedValue("SYS03_02", "KTESZT")), 1);
        // On MariaDB the account's password changed together with the row.
        EXPECT_TRUE(accountOpens("KTESZT", c.stored));
        old = c.stored;
    }
}

TEST_P(LoginTest, ThePasswordCommandWorksUnderTheRegisteredLockFile) {
    addUser("KTESZT", "regi-jelszo");
    run(
        {"INSERT INTO sys04 (SYS04_01, SYS04_02, SYS04_03, SYS04_04) VALUES ('0105000000', "
         "'KTESZT', 'IIIII', 51)"});
    // The sys04 row gives KTESZT command 51 under 0105000000, so the loaded menu holds the
    // password command.
    const std::vector<MenuItem> items = loadMenuItems(*db, "KTESZT", "");
    TempDir files;
    LockFile locks(files.path() + kLockFileName);
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate("PASSWORD", passwordTemplate());
    const struct {
        const char* what;
        bool registered;
        bool otherHoldsRegion;
        int result;
        std::vector<std::string> messages;
    } cases[] = {
        {"registered and free", true, false, 1, {kPasswordChanged}},
        {"registered, another workstation holds the user table", true, true, 0, {kUserTableBusy}},
        {"none registered", false, false, 0, {kNoLockFile}},
    };
    const std::string before = hashPassword("regi-jelszo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run({"UPDATE sys03 SET SYS03_02 = " + quoteValue(before)});
        auto session = sessionOf("KTESZT", "regi-jelszo");
        const SystemParameters parameters = sessionParameters(*session, {}, "KTESZT");
        user.clear();
        // The command uses the lock file registered as LOCKFILE; without one it fails with
        // kNoLockFile.
        if (c.registered)
            setValue("LOCKFILE", NamedValue::ofObject(&locks));
        else
            removeValue("LOCKFILE", 'P');
        LockFile other(files.path() + kLockFileName);
        if (c.otherHoldsRegion) {
            ASSERT_EQ(other.lockRegion(kSys03), 1);
        }
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            d.setText(202, "regi-jelszo");
            d.setText(203, "uj-jelszo");
            d.setText(204, "uj-jelszo");
            d.click(kConfirmButton);
            // A refused change leaves the dialog open, so Cancel closes it and lets the command
            // return.
            if (!d.ended()) d.click(kCancelButton);
        });
        EXPECT_EQ(runMenuCommand(*session, parameters, "KTESZT", items, 51), c.result);
        EXPECT_EQ(messageTexts(), c.messages);
        // The stored password is the new one only when the command succeeded.
        EXPECT_EQ(verifyPassword(c.result ? "uj-jelszo" : "regi-jelszo",
                                 storedValue("SYS03_02", "KTESZT")),
                  1);
    }
}

TEST_P(LoginTest, DeletingAUserRemovesItsRightsInOneTransaction) {
    run(
        {"INSERT INTO sys01 (SYS01_01, SYS01_02, SYS01_03, SYS01_04, SYS01_05) VALUES "
         "('0105000000', 'Próba', '07', 'PROBA()', 57)",
         "INSERT INTO sys01 (SYS01_01, SYS01_02, SYS01_03, SYS01_04, SYS01_05) VALUES "
         "('0105000000', 'Másik', '08', 'MASIK()', 58)"});
    addUser("KTESZT", "jelszo");
    addUser("MARAD", "jelszo");
    ASSERT_EQ(grantAllRights(*db, "KTESZT"), 1);
    ASSERT_EQ(grantAllRights(*db, "MARAD"), 1);
    const long menuRows = db->count("sys01", "");
    ASSERT_GE(menuRows, 2);
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'KTESZT'"), menuRows);

    // The administrator and the user who deletes are refused before the question.
    struct Refused {
        const char* user;
        const char* loggedIn;
        const char* message;
    };
    // ADMIN in either case and the logged-in user are refused with one message, before any
    // question.
    for (const Refused& c : {Refused{"ADMIN", "KTESZT", kDeleteAdministratorRefused},
                             Refused{"admin", "KTESZT", kDeleteAdministratorRefused},
                             Refused{"MARAD", "MARAD", kDeleteLoggedInRefused}}) {
        SCOPED_TRACE(c.user);
        user.clear();
        EXPECT_EQ(deleteUser(*db, c.user, c.loggedIn), 0);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(db->count("sys03", "SYS03_01 = 'MARAD'"), 1);

    // Not confirmed: nothing happens.
    user.clear();
    // answers feeds the confirmation question; false answers no.
    user.answers = {false};
    EXPECT_EQ(deleteUser(*db, "KTESZT", "ADMIN"), 0);
    EXPECT_EQ(db->count("sys03", "SYS03_01 = 'KTESZT'"), 1);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, kDeleteUserTitle);
    EXPECT_EQ(user.messages[0].text, kDeleteUserQuestion);

    user.clear();
    user.answers = {true};
    EXPECT_EQ(deleteUser(*db, "KTESZT", "ADMIN"), 1);
    // On success the question and the done message naming the deleted identifier.
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{
                                  kDeleteUserQuestion, "A felhasználó törlése lefutott : KTESZT"}));
    // Read through a new connection so only committed rows count; MARAD's rows stay untouched.
    auto reader = connectAgain();
    EXPECT_EQ(reader->count("sys03", "SYS03_01 = 'KTESZT'"), 0);
    EXPECT_EQ(reader->count("sys04", "SYS04_02 = 'KTESZT'"), 0);
    EXPECT_EQ(reader->count("sys03", "SYS03_01 = 'MARAD'"), 1);
    EXPECT_EQ(reader->count("sys04", "SYS04_02 = 'MARAD'"), menuRows);
    reader.reset();

    // When the rights cannot be deleted the user stays too.
    dropTable("sys04");
    user.clear();
    user.answers = {true};
    EXPECT_EQ(deleteUser(*db, "MARAD", "ADMIN"), 0);
    EXPECT_EQ(user.textsTitled("ODBC error").size(), 1u);
    EXPECT_EQ(connectAgain()->count("sys03", "SYS03_01 = 'MARAD'"), 1);
}

TEST_P(LoginTest, RealDatabaseAccountLogsInAndAWrongDatabasePasswordIsRefused) {
    if (!isMaria()) GTEST_SKIP() << "the embedded database has no accounts";
    const std::string password = account("KTESZT");
    addUser("KTESZT", password);
    {
        Connection login(alias, "", "", 1);
        std::string buffer;
        ASSERT_EQ(checkLogin(login, "KTESZT", password, buffer), 1)
            << ::testing::PrintToString(messageTexts());
        EXPECT_EQ(buffer, "KTESZT");
        // The session runs as the typed account.
        Cursor* who = login.openScratchCursor("select current_user()");
        // current_user() shows the session runs as the typed account.
        EXPECT_EQ(trim(who->field(1)).rfind("KTESZT@", 0), 0u) << who->field(1);
        login.closeCursor(who);
    }
    // A wrong database password fails at the server and is reported as an ODBC error mentioning
    // Access denied.
    for (const std::string& wrong : {password + "x", std::string("rossz")}) {
        user.clear();
        Connection login(alias, "", "", 1);
        std::string buffer = "x";
        EXPECT_EQ(checkLogin(login, "KTESZT", wrong, buffer), 0);
        EXPECT_EQ(buffer, "");
        EXPECT_FALSE(login.isConnected());
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].title, "ODBC error");
        EXPECT_NE(user.messages[0].text.find("Access denied"), std::string::npos)
            << user.messages[0].text;
        // The typed password is never shown.
        EXPECT_EQ(user.messages[0].text.find(wrong), std::string::npos);
    }
}

// Two workstations change a password at once on the server: the one that holds the user table
// goes on, the other is told the table is busy and changes nothing; once the holder is gone (even
// killed) the table is free.
TEST_P(LoginTest, PasswordChangesOfTwoWorkstationsExcludeEachOther) {
    if (!isMaria()) GTEST_SKIP() << "the embedded database's regions are tested with the file";
    addUser("KTESZT", "regi-jelszo");
    auto session = sessionOf("KTESZT", "regi-jelszo");
    // A LockFile built on the session keeps its regions on the server instead of in a file.
    LockFile locks(*session);
    // A child process holds region kSys03 through its own connection; its process id is returned.
    const int other = holdServerRegionInChild(alias, kSys03);
    ASSERT_GT(other, 0);
    user.clear();
    EXPECT_EQ(
        changePassword(*session, locks, "KTESZT", "regi-jelszo", "uj-jelszo", "uj-jelszo", "alap"),
        0);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{kUserTableBusy}));
    EXPECT_EQ(verifyPassword("regi-jelszo", storedValue("SYS03_02", "KTESZT")), 1);

    // The child is killed without a clean exit; waitpid reaps it so no zombie is left.
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    user.clear();
    int changed = 0;
    // The server can take a while to notice the dead connection and free the region, so the change
    // is retried up to 100 times, 20 ms apart, about two seconds in all.
    for (int attempt = 0; attempt < 100 && !changed; ++attempt) {
        changed = changePassword(*session, locks, "KTESZT", "regi-jelszo", "uj-jelszo", "uj-jelszo",
                                 "alap");
        if (!changed) usleep(20000);
    }
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(verifyPassword("uj-jelszo", storedValue("SYS03_02", "KTESZT")), 1);
}

}  // namespace
}  // namespace kerto::test
