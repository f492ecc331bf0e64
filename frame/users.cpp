#include "frame/users.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "forms/form.h"
#include "frame/accounts.h"
#include "frame/dispatcher.h"
#include "frame/login.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/hun_text.h"
#include "rtl/named_values.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

constexpr const char* kPasswordTemplate = "PASSWORD";
constexpr std::size_t kPathCodeLength = 10;

std::string userCondition(const Connection& connection, const std::string& user) {
    return rewriteQuotes("`SYS03_01` = ", connection.quoteChar()) + quoteValue(user);
}

void wipeField(FormField& field) {
    wipeSecret(field.value);
    wipeSecret(field.oldValue);
}

}  // namespace

std::vector<std::string> styleChoices(const std::string& directory, const std::string& current) {
    std::vector<std::string> styles;
    const std::string dir = userDirectory(directory);
    std::error_code ec;
    if (!dir.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.is_directory(ec)) styles.push_back(entry.path().filename().string());
    }
    std::sort(styles.begin(), styles.end());
    if (!current.empty() && std::find(styles.begin(), styles.end(), current) == styles.end())
        styles.insert(styles.begin(), current);
    return styles;
}

std::string menuPathCode(const std::string& parentCode, const std::string& position) {
    const std::string parent = trim(parentCode);
    std::size_t significant = 0;
    for (std::size_t at = 0; at + 2 <= parent.size(); at += 2)
        if (parent.compare(at, 2, "00") != 0) significant = at + 2;
    std::string code = parent.substr(0, significant) + trim(position);
    if (code.size() < kPathCodeLength) code.append(kPathCodeLength - code.size(), '0');
    return code.substr(0, kPathCodeLength);
}

std::string commandRights(Connection& connection, const std::string& user, int commandNumber) {
    const std::string& q = connection.quoteChar();
    const std::string sql = rewriteQuotes("select * from `sys04` where `SYS04_02` = ", q) +
                            quoteValue(user) + rewriteQuotes(" and `SYS04_04` = ", q) +
                            std::to_string(commandNumber);
    CursorGuard row{connection, connection.openScratchCursor(sql)};
    if (row->status() != kOdbcSuccess || row->columnCount() < 3) return kNoRights;
    return fitChars(row->field(3), 5);
}

bool maintenanceAppendAllowed(Connection& connection, const std::string& user, int table) {
    const TableDef* def = tableDef(table);
    if (!def) return false;
    std::vector<int> commands;
    {
        CursorGuard menu{connection, connection.openScratchCursor(rewriteQuotes(
                                         "select * from `sys01`", connection.quoteChar()))};
        for (int rc = menu->status(); rc == kOdbcSuccess; rc = menu->skip(1)) {
            const FunctionCall call = parseFunctionCall(trim(menu->field("SYS01_04")));
            // The maintenance function finds its table by the alias exactly as written.
            if (call.name == "TORZS" && call.arg1 == def->alias)
                commands.push_back(std::atoi(trim(menu->field("SYS01_05")).c_str()));
        }
    }
    for (int command : commands)
        if (commandRights(connection, user, command)[0] == 'I') return true;
    return false;
}

namespace {

std::string refused(const std::string& why) {
    return std::string(kPasswordChangeFailed) + "\n" + why;
}

// Which check the typed passwords fail, in the order the user typed them; empty when none.
std::string passwordRefusal(const std::string& stored, const std::string& oldText,
                            const std::string& newText, const std::string& repeated) {
    if (!verifyPassword(oldText, stored)) return refused(kOldPasswordWrong);
    if (newText != repeated) return refused(kPasswordMismatch);
    // An empty password would open the embedded database to anyone; one with a quote could
    // not be typed at the login.
    if (newText.empty()) return refused(kPasswordEmpty);
    if (charCount(newText) > static_cast<std::size_t>(kPasswordTextLength))
        return refused(kPasswordTooLong);
    if (newText.find('\'') != std::string::npos) return refused(kPasswordQuote);
    return {};
}

// The database's own words after a refusal, when it gave any.
std::string databaseWords(const Connection& connection) {
    const std::string text = trim(connection.lastError().text);
    return text.empty() ? std::string() : "\n" + text;
}

// The change itself while region 1 is held: what to tell the user once it is free, empty when
// the password was changed.
std::string changeHeldPassword(Connection& connection, const std::string& id,
                               const std::string& oldText, const std::string& newText,
                               const std::string& repeated, const std::string& style) {
    const std::string condition = userCondition(connection, id);
    const std::string rowSql =
        rewriteQuotes("select * from `sys03` where ", connection.quoteChar()) + condition;
    {
        CursorGuard row{connection, connection.openScratchCursor(rowSql)};
        if (row->status() != kOdbcSuccess) return kUnknownUser;
        const std::string refusal =
            passwordRefusal(trim(row->field("SYS03_02")), oldText, newText, repeated);
        if (!refusal.empty()) return refusal;
    }
    const std::string hash = hashPassword(newText);
    if (hash.empty()) return kPasswordChangeFailed;

    // The database account first, the user row only once the server took the new password:
    // the two must open together, or the user is locked out.
    const bool account = hasAccounts(connection);
    if (account && !setOwnAccountPassword(connection, newText, true))
        return refused(kAccountRefused) + databaseWords(connection);
    bool ok = false;
    std::string words;  // what the database said of a write or commit it refused
    {
        CursorGuard row{connection, connection.openScratchCursor(rowSql)};
        row->clearFields();
        row->setField("SYS03_02", hash);
        row->setField("SYS03_13", trim(style));
        ok =
            row->columnCount() > 0 && odbcOk(write(*row.cursor, "sys03", kWriteUpdate, &condition));
        if (!ok) words = databaseWords(connection);
    }
    if (ok) {
        // A column too narrow for the hash would cut it and lock the user out.
        CursorGuard check{connection, connection.openScratchCursor(rowSql)};
        ok = check->status() == kOdbcSuccess &&
             verifyPassword(newText, trim(check->field("SYS03_02")));
    }
    if (ok) {
        // A failed commit rolls back by itself.
        ok = odbcOk(connection.commit());
        if (!ok) words = databaseWords(connection);
    } else {
        connection.rollback();
    }
    if (ok) return {};
    // The account goes back to the password the user row still holds.
    if (account && !setOwnAccountPassword(connection, oldText, true))
        return "A felhasználó sora nem módosult, és az adatbázis-fiók jelszavát "
               "sem sikerült visszaállítani: a fiók az új jelszót várja. Kérem "
               "értesítse a rendszergazdát!";
    return refused(kRowRefused) + words;
}

}  // namespace

int changePassword(Connection& connection, LockFile& locks, const std::string& user,
                   const std::string& oldPassword, const std::string& newPassword,
                   const std::string& repeated, const std::string& style) {
    // The user table is held while its row is read and rewritten; the outcome is told once it
    // is free again.
    if (!takeRegion(locks, kSys03, kUserTableBusy)) return 0;
    std::string refusal;
    {
        RegionGuard region{locks, kSys03};
        connection.refreshSnapshot();
        Secret oldText{trim(oldPassword)};
        Secret newText{trim(newPassword)};
        Secret repeatText{trim(repeated)};
        refusal = changeHeldPassword(connection, upperHu(trim(user)), oldText.text, newText.text,
                                     repeatText.text, style);
    }
    userIo().message(kMessageTitle, refusal.empty() ? std::string(kPasswordChanged) : refusal);
    return refusal.empty() ? 1 : 0;
}

int passwordForm(Connection& connection, LockFile& locks, const std::string& user) {
    const std::string id = upperHu(trim(user));
    std::string style;
    std::string styleDirectory;
    {
        CursorGuard row{connection,
                        connection.openScratchCursor(
                            rewriteQuotes("select * from `sys03` where ", connection.quoteChar()) +
                            userCondition(connection, id))};
        if (row->status() == kOdbcSuccess) {
            style = trim(row->field("SYS03_13"));
            styleDirectory = row->field("SYS03_14");
        }
    }

    int changed = 0;
    Form form;
    formCreate(
        form, kPasswordFormTitle,
        [&](Form* f) {
            if (changePassword(connection, locks, id, f->fields[1].value, f->fields[2].value,
                               f->fields[3].value, f->fields[4].value)) {
                changed = 1;
                return 0;
            }
            // The passwords are typed again.
            for (std::size_t i = 1; i <= 3; ++i) wipeField(f->fields[i]);
            return 1;
        },
        nullptr, nullptr, nullptr, nullptr, -1, 5);
    formAddField(form, "SYS03_01", 101, "Felhasználó azonosító", 201, id, 'C', 8, "@S8!", nullptr,
                 nullptr, nullptr, 0, "");
    form.fields[0].editable = 0;  // the logged-in user changes only the own password
    formAddField(form, "REGI", 102, "Régi jelszó", 202, "", 'C', kPasswordTextLength, "",
                 hookAlwaysTrue, nullptr, nullptr, 1, "");
    formAddField(form, "UJ", 103, "Új jelszó", 203, "", 'C', kPasswordTextLength, "",
                 hookAlwaysTrue, nullptr, nullptr, 2, "");
    formAddField(form, "UJ2", 104, "Új jelszó", 204, "", 'C', kPasswordTextLength, "",
                 hookAlwaysTrue, nullptr, nullptr, 3, "");
    formAddField(form, "STILUS", 125, style, 126, choiceList(styleChoices(styleDirectory, style)),
                 'O', 0, "", hookAlwaysTrue, nullptr, nullptr, 4, "");

    const int result = formRun(form, kPasswordTemplate);
    for (std::size_t i = 1; i <= 3; ++i) wipeField(form.fields[i]);
    if (result < 0) return -1;
    return changed;
}

int passwordFunction(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                     const std::string& user, const std::string& /*rights*/,
                     const std::string& /*arg1*/, const std::string& /*arg2*/,
                     int /*commandNumber*/) {
    const std::string who = trim(user).empty() ? parameters.user : user;
    return passwordForm(connection, locks, who) == 1 ? 1 : 0;
}

int deleteUser(Connection& connection, const std::string& user, const std::string& loggedIn) {
    const std::string id = trim(user);
    // Without the administrator nobody could manage the users again; without the logged-in
    // user the session would go on under a name that no longer exists.
    if (upperHu(id) == kAdministrator) {
        userIo().message(kMessageTitle, kDeleteAdministratorRefused);
        return 0;
    }
    if (upperHu(id) == upperHu(trim(loggedIn))) {
        userIo().message(kMessageTitle, kDeleteLoggedInRefused);
        return 0;
    }
    if (!userIo().askYesNo(kDeleteUserTitle, kDeleteUserQuestion)) return 0;
    const std::string& q = connection.quoteChar();
    // The user and the user's rights go together or not at all.
    bool ok = odbcOk(connection.execute(
        rewriteQuotes("delete from `sys03` where ", q) + userCondition(connection, id), 0));
    if (ok)
        ok = odbcOk(connection.execute(
            rewriteQuotes("delete from `sys04` where `SYS04_02` = ", q) + quoteValue(id), 0));
    if (!ok) {
        connection.rollback();
        return 0;
    }
    if (!odbcOk(connection.commit())) return 0;
    userIo().message(kMessageTitle, std::string(kDeleteUserDone) + " : " + id);
    return 1;
}

}  // namespace kerto
