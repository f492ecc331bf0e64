/*
 * Creates and updates database login accounts for program users on MySQL-type servers, and
 * produces a script for running the same steps by hand when that fails. Each statement is built
 * twice: once with the quoted password, which is executed, and once with a placeholder in its
 * place, which is the text passed to executeSecret for display. ensureAccount first tries to log
 * in as the user. Only if that fails does it create the account and grant rights, and then it
 * tries the login again. On other dialects every public function returns 1 without doing anything.
 */
#include "frame/accounts.h"

#include <vector>

#include "db/connection.h"
#include "db/return_codes.h"
#include "db/sql_text.h"

namespace kerto {
namespace {

// Takes the place of the password literal in any statement text meant to be shown.
constexpr const char* kPasswordPlaceholder = "'<jelszó>'";
constexpr const char* kRights =
    "SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, INDEX, DROP, LOCK TABLES";

std::string accountName(const std::string& user) {
    // The host part '%' matches any client host.
    return quoteValue(user) + "@'%'";
}

std::string databaseName(Connection& connection) {
    std::string name;
    connection.queryValue("SELECT DATABASE()", name);
    // As an identifier between backquotes, a backquote in it doubled.
    std::string out = "`";
    // For example, a database named a`b becomes `a``b`.
    for (char c : name) out += c == '`' ? std::string("``") : std::string(1, c);
    return out + "`";
}

// The statements with the password's place given: the real literal, or the placeholder.
std::vector<std::string> statementsFor(Connection& connection, const std::string& user,
                                       bool administrator, const std::string& passwordLiteral) {
    const std::string account = accountName(user);
    std::vector<std::string> out = {
        "CREATE USER IF NOT EXISTS " + account + " IDENTIFIED BY " + passwordLiteral,
        std::string("GRANT ") + kRights + " ON " + databaseName(connection) + ".* TO " + account +
            (administrator ? " WITH GRANT OPTION" : ""),
    };
    // CREATE USER is a server-wide privilege, so it is granted on *.* rather than on the database.
    if (administrator) out.push_back("GRANT CREATE USER ON *.* TO " + account);
    return out;
}

// The account opens the database and reads the program's user table there.
bool accountWorks(Connection& connection, const std::string& user, const std::string& password) {
    // A separate connection, so the caller's own session stays as it was.
    Connection trial(connection.dataSource(), user, password, 1);
    if (!odbcOk(trial.connect({}, {}, true))) return false;
    std::string ignored;
    // The counted value is thrown away. Only whether the query succeeds matters, and that needs
    // the account's rights on the database.
    const int rc = trial.queryValue("SELECT count(*) FROM sys03", ignored);
    return odbcOk(rc);
}

}  // namespace

bool hasAccounts(const Connection& connection) {
    return connection.dialect() == kDialectMysql;
}

std::string accountStatements(Connection& connection, const std::string& user, bool administrator) {
    std::string text;
    for (const std::string& sql :
         statementsFor(connection, user, administrator, kPasswordPlaceholder))
        text += sql + ";\n";
    text += "-- ha a fiók már létezik más jelszóval:\nALTER USER " + accountName(user) +
            " IDENTIFIED BY " + kPasswordPlaceholder + ";\n";
    return text;
}

int ensureAccount(Connection& connection, const std::string& user, const std::string& password,
                  bool administrator, std::string& statements) {
    statements.clear();
    if (!hasAccounts(connection)) return 1;
    // An account made before (by a database administrator, say) is taken as it is.
    if (accountWorks(connection, user, password)) return 1;
    bool done = true;
    for (const std::string& sql :
         statementsFor(connection, user, administrator, quoteValue(password))) {
        // In statementsFor's order only element 0, the CREATE USER, holds the password, so only
        // its shown text is rebuilt with the placeholder.
        const std::string shown =
            sql.rfind("CREATE USER", 0) == 0
                ? statementsFor(connection, user, administrator, kPasswordPlaceholder)[0]
                : sql;
        // The loop stops at the first statement that fails.
        if (!odbcOk(connection.executeSecret(sql, shown, true))) {
            done = false;
            break;
        }
    }
    // The second trial login confirms that the created account really opens the database before
    // success is reported.
    if (done && accountWorks(connection, user, password)) return 1;
    // The returned script also carries the ALTER USER line for an account that already exists with
    // another password.
    statements = accountStatements(connection, user, administrator);
    return 0;
}

int setAccountPassword(Connection& connection, const std::string& user, const std::string& password,
                       bool quiet) {
    if (!hasAccounts(connection)) return 1;
    const std::string statement = "ALTER USER " + accountName(user) + " IDENTIFIED BY ";
    return odbcOk(connection.executeSecret(statement + quoteValue(password),
                                           statement + kPasswordPlaceholder, quiet))
               ? 1
               : 0;
}

int setOwnAccountPassword(Connection& connection, const std::string& password, bool quiet) {
    if (!hasAccounts(connection)) return 1;
    // The own password needs no privilege this way; MariaDB takes it through PASSWORD(), MySQL
    // as the text itself.
    const bool maria = connection.dbmsName().find("MariaDB") != std::string::npos;
    const std::string open = maria ? "SET PASSWORD = PASSWORD(" : "SET PASSWORD = ";
    const std::string close = maria ? ")" : "";
    return odbcOk(connection.executeSecret(open + quoteValue(password) + close,
                                           open + kPasswordPlaceholder + close, quiet))
               ? 1
               : 0;
}

}  // namespace kerto
