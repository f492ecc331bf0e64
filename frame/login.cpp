#include "frame/login.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "db/alias.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "frame/accounts.h"
#include "frame/users.h"
#include "platform/computer_name.h"
#include "platform/dialog.h"
#include "platform/executable.h"
#include "platform/paths.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/hun_text.h"
#include "rtl/named_values.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// The optional column of newer databases that binds a user to one computer.
constexpr int kComputerColumn = 15;

// A typed password, wiped when it goes out of scope.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool hasQuote(const std::string& text) {
    return text.find('\'') != std::string::npos;
}

std::string userCondition(const Connection& connection, const std::string& user) {
    return rewriteQuotes("`SYS03_01` = ", connection.quoteChar()) + quoteValue(user);
}

std::string userRowSql(const Connection& connection, const std::string& user) {
    return rewriteQuotes("select * from `sys03` where ", connection.quoteChar()) +
           userCondition(connection, user);
}

int columnWidth(int table, const char* column) {
    const int index = fieldIndex(table, column);
    return index < 0 ? 0 : static_cast<int>(fieldLength(tableDef(table)->fields[index]));
}

// A directory of this machine as a user row keeps it: below the home directory as "~/...", so
// that it fits the narrow directory columns more often. Empty when it still does not fit: the
// login then keeps the directory the start-up chose.
std::string storedDirectory(const std::string& path, const char* column) {
    if (path.empty()) return {};
    std::string dir = path;
    if (dir.back() != '/') dir += '/';
    const std::string home = homeDirectory() + "/";
    if (home.size() > 1 && dir.rfind(home, 0) == 0) dir = "~/" + dir.substr(home.size());
    if (static_cast<int>(charCount(dir)) > columnWidth(kSys03, column)) return {};
    return dir;
}

// Where the database lives: beside an embedded database file, else the program's data
// directory.
std::string databaseDirectory(const Connection& connection) {
    const std::string& source = connection.dataSource();
    if (isEmbeddedAlias(source)) {
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(source, ec);
        if (!ec) return file.parent_path().string() + "/";
    }
    return dataDirectory();
}

// The styles installed beside the program, when there are any.
std::string installedStyles() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::weakly_canonical(
        std::filesystem::path(executableDirectory()) / ".." / "share" / "kerto" / "styles", ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) return {};
    return dir.string() + "/";
}

// The directories of the user's row into the named values. A blank directory leaves the value
// the start-up registered.
void registerDirectories(const Cursor& row) {
    const std::pair<const char*, const char*> directories[] = {
        {"SYS03_05", "TMP_DIR"},   {"SYS03_06", "SAVE_DBF"},   {"SYS03_07", "DBF"},
        {"SYS03_12", "FELAD_DIR"}, {"SYS03_14", "STILUS_DIR"},
    };
    for (const auto& [column, name] : directories) {
        std::string dir = userDirectory(row.field(column));
        if (!dir.empty()) setText(name, dir);
    }
    setText("STILUS", trim(row.field("SYS03_13")));
}

// The identifier the login suggests: the name this person logs into the computer with, when
// it can be a user identifier.
std::string suggestedUser() {
    const char* login = std::getenv("USER");
    if (!login) return {};
    std::string name = upperHu(trim(login));
    if (name.empty() || charCount(name) > 8 || hasQuote(name)) return {};
    return name;
}

// Menu entries as the rights rows need them: own path code and command number.
struct MenuEntry {
    std::string code;
    std::string command;
};

// Inserts a rights row "IIIII" for every menu entry the user has none for; the number of rows
// inserted, or -1 after a failure (nothing committed either way).
int insertMissingRights(Connection& connection, const std::string& user) {
    const std::string& q = connection.quoteChar();
    std::vector<MenuEntry> entries;
    {
        CursorGuard menu{connection,
                         connection.openScratchCursor(rewriteQuotes("select * from `sys01`", q))};
        if (menu->status() != kOdbcSuccess && menu->status() != kOdbcNoData) return -1;
        for (int rc = menu->status(); rc == kOdbcSuccess; rc = menu->skip(1))
            entries.push_back({menuPathCode(menu->field("SYS01_01"), menu->field("SYS01_03")),
                               trim(menu->field("SYS01_05"))});
    }
    CursorGuard rights{connection, connection.openWriter("sys04")};
    if (!rights.cursor) return -1;
    int inserted = 0;
    for (const MenuEntry& entry : entries) {
        const std::string condition = rewriteQuotes("`SYS04_01` = ", q) + quoteValue(entry.code) +
                                      rewriteQuotes(" and `SYS04_02` = ", q) + quoteValue(user);
        const long existing = connection.count("sys04", condition);
        if (existing < 0) return -1;
        if (existing > 0) continue;
        rights->clearFields();
        rights->setField("SYS04_01", entry.code);
        rights->setField("SYS04_02", user);
        rights->setField("SYS04_03", kAllRights);
        rights->setField("SYS04_04", entry.command);
        if (!odbcOk(write(*rights.cursor, "sys04", kWriteInsert, nullptr))) return -1;
        ++inserted;
    }
    return inserted;
}

// The password the user's row holds verifies: a column too narrow for the hash would cut it
// and lock the user out.
bool storedPasswordVerifies(Connection& connection, const std::string& user,
                            const std::string& password) {
    CursorGuard row{connection, connection.openScratchCursor(userRowSql(connection, user))};
    return row->status() == kOdbcSuccess && verifyPassword(password, trim(row->field("SYS03_02")));
}

class LoginEvents : public DialogEvents {
  public:
    LoginEvents(Connection& connection, std::string& userBuffer)
        : connection_(connection), userBuffer_(userBuffer) {}

    void onInit(Dialog& dialog) override {
        dialog.setTitle(kLoginTitle);
        userBuffer_.clear();
        dialog.setMaxLength(kLoginUserEdit, kLoginTextLength);
        dialog.setMaxLength(kLoginPasswordEdit, kPasswordTextLength);
        const std::string suggested = suggestedUser();
        dialog.setText(kLoginUserEdit, suggested);
        dialog.setFocus(suggested.empty() ? kLoginUserEdit : kLoginPasswordEdit);
    }

    bool onCommand(Dialog& dialog, int id) override {
        if (id != kLoginOk) return false;
        const std::string user =
            trim(cutChars(dialog.text(kLoginUserEdit), static_cast<std::size_t>(kLoginTextLength)));
        Secret typed{dialog.text(kLoginPasswordEdit)};
        Secret password{trim(typed.text)};
        // A quote (or nothing) is refused without a word; the dialog stays open.
        if (user.empty() || hasQuote(user) || hasQuote(password.text)) return true;
        if (checkLogin(connection_, user, password.text, userBuffer_)) dialog.end(1);
        return true;
    }

  private:
    Connection& connection_;
    std::string& userBuffer_;
};

class AdminPasswordEvents : public DialogEvents {
  public:
    explicit AdminPasswordEvents(std::string& password) : password_(password) {}

    void onInit(Dialog& dialog) override {
        dialog.setTitle(kAdminPasswordTitle);
        dialog.setMaxLength(kAdminPasswordEdit, kPasswordTextLength);
        dialog.setMaxLength(kAdminRepeatEdit, kPasswordTextLength);
        dialog.setFocus(kAdminPasswordEdit);
    }

    bool onCommand(Dialog& dialog, int id) override {
        if (id == kAdminCancel) {
            dialog.end(0);
            return true;
        }
        if (id != kAdminOk) return false;
        Secret first{trim(dialog.text(kAdminPasswordEdit))};
        Secret second{trim(dialog.text(kAdminRepeatEdit))};
        const char* refusal = nullptr;
        if (first.text.empty())
            refusal = kPasswordEmpty;
        else if (first.text != second.text)
            refusal = kPasswordMismatch;
        else if (hasQuote(first.text))  // the login refuses such a password
            refusal = kPasswordQuote;
        if (refusal) {
            dialog.setText(kAdminPasswordEdit, "");
            dialog.setText(kAdminRepeatEdit, "");
            userIo().message(kMessageTitle, refusal);
            dialog.setFocus(kAdminPasswordEdit);
            return true;
        }
        password_ = first.text;
        dialog.end(1);
        return true;
    }

  private:
    std::string& password_;
};

}  // namespace

std::string hashPassword(std::string_view password) {
    if (!sodiumReady()) return {};
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return std::string(out);
}

int verifyPassword(std::string_view password, std::string_view stored) {
    if (!sodiumReady() || stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return 0;
    char hash[crypto_pwhash_STRBYTES] = {};
    std::memcpy(hash, stored.data(), stored.size());
    return crypto_pwhash_str_verify(hash, password.data(), password.size()) == 0 ? 1 : 0;
}

void wipeSecret(std::string& secret) {
    // The whole buffer, so that an earlier, longer content goes too.
    secret.resize(secret.capacity());
    sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

std::string userDirectory(const std::string& stored) {
    std::string dir = trim(stored);
    if (dir.empty()) return dir;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    dir = expandHome(dir);
    if (dir.back() != '/') dir += '/';
    return dir;
}

int checkLogin(Connection& connection, const std::string& user, const std::string& password,
               std::string& userBuffer) {
    userBuffer.clear();
    // A rejected attempt may have left its connection open; this attempt connects anew.
    if (connection.isConnected()) connection.disconnect();
    // The database account is the identifier in upper case, as it is registered.
    const std::string id = upperHu(trim(user));
    if (!odbcOk(connection.connect(id, password))) return 0;

    CursorGuard row{connection, connection.openScratchCursor(userRowSql(connection, id))};
    if (row->status() != kOdbcSuccess) {
        connection.closeCursor(row.cursor);
        row.cursor = nullptr;
        connection.disconnect();
        userIo().message(kMessageTitle, kUnknownUser);
        return 0;
    }

    if (row->columnCount() >= kComputerColumn) {
        const std::string bound = trim(row->field(kComputerColumn));
        if (!bound.empty() && computerNameOf(bound) != computerName()) {
            connection.closeCursor(row.cursor);
            row.cursor = nullptr;
            connection.disconnect();
            userIo().message(kMessageTitle, kWrongComputer);
            return 0;
        }
    }

    // No "SET NAMES latin2" here: the program and the server talk UTF-8 with each other.

    // A wrong password fails without a word; the connection stays until the next attempt.
    if (!verifyPassword(password, trim(row->field("SYS03_02")))) return 0;
    // The user's directories become visible only once the password is known to be right.
    registerDirectories(*row.cursor);
    userBuffer = std::string(cutChars(id, static_cast<std::size_t>(kLoginTextLength)));
    return 1;
}

int runLoginDialog(Connection& connection, std::string& userBuffer) {
    userBuffer.clear();
    LoginEvents events(connection, userBuffer);
    const int result = runDialog(kLoginTemplate, events);
    if (result != 1) userBuffer.clear();
    return result;
}

long userCount(Connection& connection) {
    const long count = connection.count("sys03", "");
    return count < 0 ? -1 : count;
}

int grantAllRights(Connection& connection, const std::string& user) {
    if (insertMissingRights(connection, user) < 0) {
        connection.rollback();
        return 0;
    }
    return odbcOk(connection.commit()) ? 1 : 0;
}

int createAdministrator(Connection& connection, const std::string& password,
                        std::string* statements) {
    Secret typed{trim(password)};
    if (typed.text.empty() || hasQuote(typed.text)) return 0;
    if (connection.count("sys03", userCondition(connection, kAdministrator)) != 0) return 0;
    const std::string hash = hashPassword(typed.text);
    if (hash.empty()) return 0;
    // The account first: a user row whose account cannot log in would lock everyone out.
    std::string needed;
    if (!ensureAccount(connection, kAdministrator, typed.text, true, needed)) {
        if (statements) *statements = needed;
        return 0;
    }

    const std::string data = databaseDirectory(connection);
    const std::string save = data + "mentes/";
    std::error_code ec;
    const std::string temp = std::filesystem::temp_directory_path(ec).string();
    const std::string styles = installedStyles();

    int ok = 0;
    {
        CursorGuard row{connection, connection.openWriter("sys03")};
        if (!row.cursor) return 0;
        row->clearFields();
        row->setField("SYS03_01", kAdministrator);
        row->setField("SYS03_02", hash);
        row->setField("SYS03_03", kAdministratorName);
        row->setField("SYS03_05", storedDirectory(temp, "SYS03_05"));
        row->setField("SYS03_06", storedDirectory(save, "SYS03_06"));
        row->setField("SYS03_07", storedDirectory(data, "SYS03_07"));
        row->setField("SYS03_08", "DC");
        row->setField("SYS03_09", "ESC/P");
        row->setField("SYS03_11", "LPT1");
        row->setField("SYS03_12", storedDirectory(data, "SYS03_12"));
        row->setField("SYS03_14", storedDirectory(styles, "SYS03_14"));
        if (!styles.empty()) {
            if (std::filesystem::is_directory(styles + "alap", ec))
                row->setField("SYS03_13", "alap");
        }
        ok = odbcOk(write(*row.cursor, "sys03", kWriteInsert, nullptr)) ? 1 : 0;
    }
    if (ok && insertMissingRights(connection, kAdministrator) < 0) ok = 0;
    if (ok && !storedPasswordVerifies(connection, kAdministrator, typed.text)) {
        userIo().message(kMessageTitle,
                         "A jelszó tárolása nem sikerült: a SYS03_02 oszlop túl "
                         "keskeny. Kérem ellenőrizze a táblákat!");
        ok = 0;
    }
    if (!ok) {
        connection.rollback();
        return 0;
    }
    return odbcOk(connection.commit()) ? 1 : 0;
}

int askAdministratorPassword(std::string& password) {
    password.clear();
    AdminPasswordEvents events(password);
    const int result = runDialog(kAdminPasswordTemplate, events);
    if (result != 1) wipeSecret(password);
    return result;
}

int setUpAdministrator(Connection& connection) {
    Secret password;
    if (askAdministratorPassword(password.text) != 1) return 0;
    return createAdministrator(connection, password.text);
}

}  // namespace kerto
