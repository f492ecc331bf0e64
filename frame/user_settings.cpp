/*
 * Reads and saves a user's sys03 row and, for administrators, the user's sys04 menu rights, and
 * supplies the choice lists of the settings dialog. readUserRecord fills a UserRecord and reports
 * which optional columns exist. readRightsRows lists one row per sys01 entry, with the rights
 * joined in by command. saveUserSettings checks the input and takes the sys03 lock region. Where
 * the connection has accounts, it creates the database account or changes its password. It then
 * writes the user row, verifies the stored hash and writes the rights rows, and finally commits or
 * rolls back as one unit.
 */
#include "frame/user_settings.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/lock_file.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "frame/accounts.h"
#include "frame/login.h"
#include "frame/users.h"
#include "platform/printer_queues.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/hun_text.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// Optional columns of newer databases, by position: their names differ between databases.
constexpr int kComputerColumn = 15;
constexpr int kLanguageColumn = 16;
// Counted in characters by charCount, not in bytes.
constexpr std::size_t kIdentifierLength = 8;

std::string userCondition(const Connection& connection, const std::string& user) {
    // Backquotes become the connection's quote character, and the user value goes through
    // quoteValue.
    return rewriteQuotes("`SYS03_01` = ", connection.quoteChar()) + quoteValue(user);
}

std::string rightsCondition(const Connection& connection, const std::string& code,
                            const std::string& user) {
    const std::string& q = connection.quoteChar();
    return rewriteQuotes("`SYS04_01` = ", q) + quoteValue(code) +
           rewriteQuotes(" and `SYS04_02` = ", q) + quoteValue(user);
}

// Each of the five characters as the grid shows it: "I" allows, anything else forbids.
std::string normalRights(const std::string& rights) {
    std::string out = fitChars(rights, 5);
    for (char& c : out) c = c == 'I' ? 'I' : 'N';
    return out;
}

// A menu caption without its accelerator marks ("&&" stays one "&").
std::string plainCaption(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Works byte by byte: an & with a character after it is dropped and that character kept,
        // so && gives &, Fi&le gives File, and a trailing & stays.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

bool isOn(const std::string& flag) {
    const std::string f = trim(flag);
    // Only T or 1, after trimming, counts as on.
    return f == "T" || f == "1";
}

void addMissing(std::vector<std::string>& list, const std::string& value) {
    // The linear search keeps the first-seen order.
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// The hourglass while the save runs, on every way out.
struct WaitCursor {
    WaitCursor() { userIo().waitCursor(true); }
    // The status line is also cleared, because writeRightsRows uses it for progress.
    ~WaitCursor() {
        userIo().status("");
        userIo().waitCursor(false);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Puts a value into the row to be written; a blank one is written as NULL, so that emptying a
// field in the dialog empties the column instead of keeping the old value.
void put(Cursor& row, int column, const std::string& value) {
    if (value.empty())
        row.setNull(column, 1);
    else
        row.setField(column, value);
}

void put(Cursor& row, const char* column, const std::string& value) {
    put(row, row.fieldIndex(column), value);
}

// Writes the user row (inserted when `exists` is false). False when the database refused it.
bool writeUserRow(Connection& connection, const UserSave& save, const std::string& id, bool exists,
                  const std::string& hash) {
    const std::string condition = userCondition(connection, id);
    CursorGuard row{
        connection,
        connection.openScratchCursor(
            rewriteQuotes("select * from `sys03` where ", connection.quoteChar()) + condition)};
    // A cursor without columns means the select itself failed.
    if (row->columnCount() == 0) return false;
    const UserRecord& r = save.record;
    row->clearFields();
    row->setField("SYS03_01", id);
    // The hash column is set only when a password was given.
    if (!hash.empty()) row->setField("SYS03_02", hash);
    put(*row.cursor, "SYS03_03", trim(r.name));
    put(*row.cursor, "SYS03_05", directoryWithSlash(r.workDirectory));
    put(*row.cursor, "SYS03_06", directoryWithSlash(r.saveDirectory));
    put(*row.cursor, "SYS03_07", directoryWithSlash(r.databaseDirectory));
    // Any print mode other than the text one is stored as the Dc mode; the conversion flag is
    // stored as 1 or 0.
    row->setField("SYS03_08", r.printMode == kPrintModeText ? kPrintModeText : kPrintModeDc);
    put(*row.cursor, "SYS03_09", trim(r.printer));
    row->setField("SYS03_10", r.conversion ? "1" : "0");
    put(*row.cursor, "SYS03_11", trim(r.port));
    put(*row.cursor, "SYS03_12", directoryWithSlash(r.postingDirectory));
    put(*row.cursor, "SYS03_13", trim(r.style));
    put(*row.cursor, "SYS03_14", directoryWithSlash(r.styleDirectory));
    // Binding a user to a computer restricts the login: an administrator's decision.
    if (save.administrator && row->columnCount() >= kComputerColumn)
        put(*row.cursor, kComputerColumn, trim(r.computer));
    if (r.hasLanguage && row->columnCount() >= kLanguageColumn)
        put(*row.cursor, kLanguageColumn, trim(r.language));
    // An update is limited by the user condition; an insert takes none.
    return odbcOk(write(*row.cursor, "sys03", exists ? kWriteUpdate : kWriteInsert,
                        exists ? &condition : nullptr));
}

// One sys04 row per rights row: updated where the user has a row for the entry's code, else
// inserted. False at the first row the database refused.
bool writeRightsRows(Connection& connection, const std::vector<RightsRow>& rows,
                     const std::string& id) {
    const std::string& q = connection.quoteChar();
    std::set<std::string> existing;
    {
        CursorGuard have{
            connection,
            connection.openScratchCursor(
                rewriteQuotes("select * from `sys04` where `SYS04_02` = ", q) + quoteValue(id))};
        // Any status but success or no data is an error, and nothing is written.
        if (have->status() != kOdbcSuccess && have->status() != kOdbcNoData) return false;
        for (int rc = have->status(); rc == kOdbcSuccess; rc = have->skip(1))
            existing.insert(trim(have->field("SYS04_01")));
    }
    CursorGuard out{connection, connection.openWriter("sys04")};
    // Without a writer cursor, nothing is written.
    if (!out.cursor) return false;
    for (const RightsRow& r : rows) {
        userIo().status(std::to_string(r.command));
        out->clearFields();
        out->setField("SYS04_01", r.code);
        out->setField("SYS04_02", id);
        out->setField("SYS04_03", normalRights(r.rights));
        out->setField("SYS04_04", std::to_string(r.command));
        // Whether to update is judged by the user's existing codes, not by command.
        const bool update = existing.count(r.code) > 0;
        const std::string condition = rightsCondition(connection, r.code, id);
        if (!odbcOk(write(*out.cursor, "sys04", update ? kWriteUpdate : kWriteInsert,
                          update ? &condition : nullptr)))
            return false;
        // A later row of the same code in the list then updates the row just inserted instead of
        // adding a second one.
        existing.insert(r.code);
    }
    return true;
}

// The password the user row now holds verifies: a column too narrow for the hash would cut it
// and lock the user out.
bool storedHashVerifies(Connection& connection, const std::string& id,
                        const std::string& password) {
    CursorGuard row{connection,
                    connection.openScratchCursor(
                        rewriteQuotes("select * from `sys03` where ", connection.quoteChar()) +
                        userCondition(connection, id))};
    // False both when the row cannot be read back and when the hash does not verify.
    return row->status() == kOdbcSuccess && verifyPassword(password, trim(row->field("SYS03_02")));
}

bool refuse(const char* message) {
    userIo().message(kMessageTitle, message);
    return false;
}

int fail(const char* message) {
    userIo().message(kMessageTitle, message);
    return 0;
}

// The checks that need no database; false after the message.
bool acceptable(const std::string& id, const std::string& password,
                const std::string& confirmation) {
    // An empty password passes here; saveUserSettings requires one only for a new user.
    if (password != confirmation) return refuse(kPasswordMismatch);
    if (id.empty()) return refuse(kIdentifierRequired);
    // The login refuses a quote in either field without a word: such a user could never log in.
    if (id.find('\'') != std::string::npos) return refuse(kIdentifierQuote);
    if (password.find('\'') != std::string::npos) return refuse(kPasswordQuote);
    return true;
}

}  // namespace

std::string directoryWithSlash(const std::string& directory) {
    std::string dir = trim(directory);
    // A trailing backslash is kept as it is, and an empty directory stays empty and is written as
    // NULL: /home/x gives /home/x/.
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir;
}

int readUserRecord(Connection& connection, const std::string& user, UserRecord& out) {
    // Returns -1 when the select fails, 0 when the user has no row (id and column flags are still
    // filled), and 1 when the record is read.
    out = UserRecord{};
    out.id = upperHu(trim(user));
    CursorGuard row{connection,
                    connection.openScratchCursor(
                        rewriteQuotes("select * from `sys03` where ", connection.quoteChar()) +
                        userCondition(connection, out.id))};
    if (row->columnCount() == 0) return -1;
    const int columns = row->columnCount();
    out.hasComputer = columns >= kComputerColumn;
    connection.loadTableNames();
    out.hasLanguage = columns >= kLanguageColumn && connection.tableExists("t130");
    if (row->status() != kOdbcSuccess) return 0;
    out.exists = true;
    out.name = trim(row->field("SYS03_03"));
    out.workDirectory = trim(row->field("SYS03_05"));
    out.saveDirectory = trim(row->field("SYS03_06"));
    out.databaseDirectory = trim(row->field("SYS03_07"));
    // Only a stored Dc value reads as Dc; anything else, blank included, reads as text.
    out.printMode = trim(row->field("SYS03_08")) == kPrintModeDc ? kPrintModeDc : kPrintModeText;
    out.printer = trim(row->field("SYS03_09"));
    out.conversion = isOn(row->field("SYS03_10"));
    out.port = trim(row->field("SYS03_11"));
    out.postingDirectory = trim(row->field("SYS03_12"));
    out.style = trim(row->field("SYS03_13"));
    out.styleDirectory = trim(row->field("SYS03_14"));
    if (out.hasComputer) out.computer = trim(row->field(kComputerColumn));
    if (out.hasLanguage) {
        out.language = trim(row->field(kLanguageColumn));
        // A blank language column reads as the default language.
        if (out.language.empty()) out.language = kDefaultLanguage;
    }
    return 1;
}

bool readRightsRows(Connection& connection, const std::string& user, std::vector<RightsRow>& out) {
    out.clear();
    const std::string& q = connection.quoteChar();
    // The user's rows by command, as the menu reads them; the row under the entry's own code
    // wins where an old row of another code carries the same command.
    std::map<int, std::map<std::string, std::string>> held;
    {
        CursorGuard rights{connection,
                           connection.openScratchCursor(rewriteQuotes("select * from `sys04` where "
                                                                      "`SYS04_02` = ",
                                                                      q) +
                                                        quoteValue(upperHu(trim(user))))};
        if (rights->status() != kOdbcSuccess && rights->status() != kOdbcNoData) return false;
        for (int rc = rights->status(); rc == kOdbcSuccess; rc = rights->skip(1))
            held[std::atoi(rights->field("SYS04_04").c_str())][trim(rights->field("SYS04_01"))] =
                rights->field("SYS04_03");
    }
    CursorGuard menu{connection, connection.openScratchCursor(rewriteQuotes(
                                     "select * from `sys01` order by `SYS01_01`, `SYS01_03`", q))};
    if (menu->status() != kOdbcSuccess && menu->status() != kOdbcNoData) return false;
    for (int rc = menu->status(); rc == kOdbcSuccess; rc = menu->skip(1)) {
        RightsRow row;
        row.caption = plainCaption(trim(menu->field("SYS01_02")));
        row.command = std::atoi(menu->field("SYS01_05").c_str());
        row.code = menuPathCode(menu->field("SYS01_01"), menu->field("SYS01_03"));
        // An entry with no row for its command gets kNoRights.
        std::string rights = kNoRights;
        if (auto found = held.find(row.command); found != held.end()) {
            auto own = found->second.find(row.code);
            // Without a row under the entry's own code, the lowest code held for the command wins:
            // for codes 0102000000 and 0105000000 it is the first.
            rights = own != found->second.end() ? own->second : found->second.begin()->second;
        }
        row.rights = normalRights(rights);
        out.push_back(std::move(row));
    }
    return true;
}

std::vector<std::string> printerNames(Connection& connection) {
    std::vector<std::string> names;
    CursorGuard printers{connection,
                         connection.openScratchCursor(rewriteQuotes(
                             "select * from `sys05` order by `SYS05_01`", connection.quoteChar()))};
    for (int rc = printers->status(); rc == kOdbcSuccess; rc = printers->skip(1))
        if (printers->columnCount() >= 2) names.push_back(trim(printers->field(2)));
    return names;
}

std::vector<std::string> languageCodes(Connection& connection) {
    std::vector<std::string> codes;
    connection.loadTableNames();
    // A database without t130 offers no language codes.
    if (!connection.tableExists("t130")) return codes;
    CursorGuard languages{connection, connection.openScratchCursor("select * from t130")};
    for (int rc = languages->status(); rc == kOdbcSuccess; rc = languages->skip(1))
        if (const std::string code = trim(languages->field(1)); !code.empty())
            addMissing(codes, code);
    // Blank codes are skipped, duplicates dropped, and the list sorted.
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::vector<std::string> printPorts() {
    // The three fixed ports come first, then each printer queue not already listed.
    std::vector<std::string> ports = {"LPT1", "LPT2", "LPT3"};
    for (const std::string& queue : printerQueues()) addMissing(ports, queue);
    return ports;
}

int saveUserSettings(Connection& connection, LockFile& locks, const UserSave& save,
                     std::string& notice) {
    notice.clear();
    const std::string caller = upperHu(trim(save.caller));
    // Anyone but an administrator saves the own row, whatever the identifier field says.
    const std::string id = save.administrator ? upperHu(trim(save.record.id)) : caller;
    Secret password{trim(save.password)};
    Secret confirmation{trim(save.confirmation)};
    // All input checks run before the lock is taken, so a refused input never holds the region.
    if (!acceptable(id, password.text, confirmation.text)) return 0;
    if (charCount(id) > kIdentifierLength) return fail(kIdentifierTooLong);

    // Two workstations never rewrite the user table at once.
    if (!takeRegion(locks, kSys03, kUserTableBusy)) return 0;
    // The region is released on every return from here on.
    RegionGuard region{locks, kSys03};
    // The snapshot is refreshed only once the region is held, so the count below is taken under
    // the lock.
    connection.refreshSnapshot();
    WaitCursor waiting;

    // A negative count is a failure; zero means a new user.
    const long found = connection.count("sys03", userCondition(connection, id));
    if (found < 0) return fail(kUserSaveFailed);
    const bool exists = found > 0;
    // A new user needs a password. An existing user may be saved without one, and then no hash is
    // computed.
    if (!exists && password.text.empty()) return fail(kPasswordRequired);
    std::string hash;
    if (!password.text.empty()) {
        hash = hashPassword(password.text);
        // An empty hash is treated as a failed save.
        if (hash.empty()) return fail(kUserSaveFailed);
    }

    // The database account before the rows: its statements end any transaction on a server,
    // and a user row whose account does not open the database is of no use.
    bool accountChanged = false;
    if (hasAccounts(connection)) {
        if (!exists) {
            std::string statements;
            // A failed account creation does not stop the save: notice carries the statements an
            // administrator must run.
            if (!ensureAccount(connection, id, password.text, false, statements))
                notice = "A(z) " + id +
                         " adatbázis-fiókot ezzel a kapcsolattal nem lehet létrehozni. Egy "
                         "adatbázis-adminisztrátor futtassa le az alábbiakat (a <jelszó> "
                         "helyére a felhasználó jelszavával):\n" +
                         statements;
        } else if (!password.text.empty()) {
            // The caller's own account goes through the own-password call, and anyone else's
            // through the administrative one.
            const int changed = id == caller ? setOwnAccountPassword(connection, password.text)
                                             : setAccountPassword(connection, id, password.text);
            // A refused password change stops before any row is written.
            if (!changed) return fail(kAccountPasswordRefused);
            accountChanged = true;
        }
    }

    bool ok = writeUserRow(connection, save, id, exists, hash);
    // The row is read back only when a new hash was written.
    if (ok && !hash.empty() && !storedHashVerifies(connection, id, password.text)) {
        userIo().message(kMessageTitle,
                         "A jelszó tárolása nem sikerült: a SYS03_02 oszlop túl keskeny. Kérem "
                         "ellenőrizze a táblákat!");
        ok = false;
    }
    // Rights rows are written for administrators only.
    if (ok && save.administrator) ok = writeRightsRows(connection, save.rights, id);
    if (ok) {
        userIo().status("");
        ok = odbcOk(connection.commit());
    } else {
        // When any step before the commit failed, the whole save is rolled back.
        connection.rollback();
    }
    if (!ok) {
        notice.clear();
        // When the account password has already changed, the message says the account is ahead of
        // the row; notice is cleared either way.
        return fail(accountChanged ? kAccountAheadOfRow : kUserSaveFailed);
    }
    return 1;
}

}  // namespace kerto
