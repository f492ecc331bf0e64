// kertoctl: the program's functions without a screen.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/alias.h"
#include "db/connection.h"
#include "db/odbc_api.h"
#include "frame/activity_log.h"
#include "frame/database_setup.h"
#include "frame/login.h"
#include "platform/log_sink.h"
#include "platform/paths.h"
#include "platform/terminal.h"
#include "platform/user_io.h"
#include "rtl/named_values.h"

namespace {

using namespace kerto;

void wipeSecretBuffer(char* buffer, size_t size) {
    volatile char* p = buffer;
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void usage() {
    std::fprintf(
        stderr,
        "Használat: kertoctl <parancs> [adatbázis] ...\n"
        "  info  [adatbázis]              a kapcsolat és a táblák adatai\n"
        "  init  [adatbázis] [--password-file FÁJL]\n"
        "                                 új adatbázis: táblák, paraméterek, alapadatok és\n"
        "                                 a rendszergazda (ADMIN); a jelszava a fájl első\n"
        "                                 sora, vagy a terminálon kétszer beírva\n"
        "  check [adatbázis]              táblák és rendszerparaméterek ellenőrzése\n"
        "  sql   [adatbázis] \"utasítás\"   egy SQL utasítás futtatása (véglegesítéssel)\n"
        "Az adatbázis egy ODBC adatforrás neve, vagy egy .db fájl\n"
        "(alapértelmezés: %s a program adatkönyvtárában).\n",
        kDefaultAlias);
}

const char* dialectName(int dialect) {
    switch (dialect) {
        case kDialectExcel:
            return "Excel";
        case kDialectAccess:
            return "Access";
        case kDialectDbase:
            return "dBase";
        case kDialectMysql:
            return "MySQL";
        case kDialectSqlServer:
            return "SQL Server";
        case kDialectInterbase:
            return "InterBase";
        case kDialectSap:
            return "SAP";
        case kDialectText:
            return "text";
        case kDialectSqlite:
            return "SQLite";
        default:
            return "ismeretlen";
    }
}

// The directory of the log and the lock file: beside an embedded database, else the
// program's data directory (until a user's own directory is known).
std::string databaseDirectory(const std::string& path) {
    if (isEmbeddedAlias(path)) return path.substr(0, path.rfind('/') + 1);
    return dataDirectory();
}

// Binds ODBC and connects to the alias; null (after a message) when that fails.
std::unique_ptr<Connection> openDatabase(const std::string& alias) {
    std::string reason;
    if (!checkAlias(alias, reason)) {
        userIo().message(kMessageTitle, reason);
        return nullptr;
    }
    std::string path = resolveAlias(alias);
    setText("ALIAS", alias.empty() ? kDefaultAlias : alias);
    setText("DBF", databaseDirectory(path));
    makeDirectories(databaseDirectory(path));
    installActivityLog();
    if (!bindOdbc()) {
        userIo().message(kMessageTitle, "A kapcsolodás sikertelen.");
        return nullptr;
    }
    bool newFile = isEmbeddedAlias(path) && !std::filesystem::exists(path);
    auto connection = std::make_unique<Connection>(path, "", "", 1);
    if (!odbcOk(connection->connect())) {
        userIo().message(kMessageTitle, "A kapcsolodás sikertelen.");
        return nullptr;
    }
    if (newFile) logLine("Database file create : " + path);
    return connection;
}

int info(const std::string& alias) {
    auto connection = openDatabase(alias);
    if (!connection) return kExitFailed;
    std::printf("Adatbázis: %s\n", connection->dataSource().c_str());
    std::printf("DBMS: %s\n", connection->dbmsName().c_str());
    std::printf("Azonosító idézőjel: %s\n", connection->quoteChar().c_str());
    std::printf("Dialektus: %d (%s)\n", connection->dialect(), dialectName(connection->dialect()));
    std::printf("Táblák (%zu):\n", connection->tableNames().size());
    for (const auto& name : connection->tableNames()) std::printf("  %s\n", name.c_str());
    return kExitOk;
}

void printList(const char* title, const std::vector<std::string>& items) {
    if (items.empty()) return;
    std::printf("%s (%zu):", title, items.size());
    for (const auto& item : items) std::printf(" %s", item.c_str());
    std::printf("\n");
}

// The administrator's password from the file's first line, or typed twice at the terminal.
bool administratorPassword(const std::string& passwordFile, std::string& password) {
    if (!passwordFile.empty()) {
        std::FILE* f = std::fopen(passwordFile.c_str(), "r");
        if (!f) {
            std::fprintf(stderr, "A jelszófájl nem olvasható: %s\n", passwordFile.c_str());
            return false;
        }
        char line[256] = {0};
        bool read = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        password = read ? line : "";
        while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
            password.pop_back();
        wipeSecretBuffer(line, sizeof line);
    } else {
        std::string again;
        if (!readSecret("Az ADMIN felhasználó jelszava: ", password) ||
            !readSecret("A jelszó még egyszer: ", again))
            return false;
        bool same = password == again;
        wipeSecret(again);
        if (!same) {
            std::fprintf(stderr, "A két jelszó nem egyezik.\n");
            wipeSecret(password);
            return false;
        }
    }
    if (password.empty() || password.find('\'') != std::string::npos) {
        std::fprintf(stderr, "A jelszó nem lehet üres, és nem tartalmazhat aposztrófot.\n");
        return false;
    }
    return true;
}

int setUp(const std::string& alias, bool check, const std::string& passwordFile = {}) {
    auto connection = openDatabase(alias);
    if (!connection) return kExitFailed;
    SetupReport report = setUpDatabase(*connection);
    if (!check && report.ok() && userCount(*connection) == 0) {
        std::string password;
        if (!administratorPassword(passwordFile, password)) return kExitFailed;
        int created = createAdministrator(*connection, password);
        wipeSecret(password);
        if (!created) return kExitFailed;
        std::printf("A rendszergazda (ADMIN) felhasználó létrejött.\n");
    }
    std::printf("Adatbázis: %s\n", connection->dataSource().c_str());
    printList("Létrehozott táblák", report.schema.tables);
    printList("Létrehozott indexek", report.schema.indexes);
    if (report.parameters) std::printf("Felvett rendszerparaméterek: %d\n", report.parameters);
    if (report.starterRows)
        std::printf("Felvett alapadatok (bizonylatfajták, számlálók, menü, idézetek): %d\n",
                    report.starterRows);
    if (report.createdNothing() && report.ok())
        std::printf("Az adatbázis teljes, nem kellett semmit létrehozni.\n");
    if (!report.ok()) std::printf("Hiba történt, részletek a naplóban (Kerto.log).\n");
    if (check) std::printf("%s\n", kCheckDoneMessage);
    return report.ok() ? kExitOk : kExitFailed;
}

// Prints a result set as tab-separated lines, a header line first.
void printResult(SQLHSTMT stmt, SQLSMALLINT columns) {
    std::vector<char> buffer(65536);
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT length = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        odbc.SQLDescribeCol(stmt, static_cast<SQLUSMALLINT>(c), name, sizeof name, &length, &type,
                            &size, &decimals, &nullable);
        std::printf("%s%s", c > 1 ? "\t" : "", reinterpret_cast<char*>(name));
    }
    std::printf("\n");
    while (odbcOk(odbc.SQLFetch(stmt))) {
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
            std::string value;
            for (;;) {
                SQLLEN indicator = 0;
                SQLRETURN rc =
                    odbc.SQLGetData(stmt, static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, buffer.data(),
                                    static_cast<SQLLEN>(buffer.size()), &indicator);
                if (!odbcOk(rc) || indicator == SQL_NULL_DATA) break;
                value += buffer.data();
                if (rc == SQL_SUCCESS) break;
            }
            std::printf("%s%s", c > 1 ? "\t" : "", value.c_str());
        }
        std::printf("\n");
    }
}

int runSql(const std::string& alias, const std::string& sql) {
    auto connection = openDatabase(alias);
    if (!connection) return kExitFailed;
    SQLHSTMT stmt = connection->allocStatement();
    if (!stmt) return kExitFailed;
    SQLRETURN rc = odbc.SQLExecDirect(
        stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    if (!odbcOk(rc) && rc != SQL_NO_DATA) {
        logText(sql);
        connection->reportError(stmt);
        Connection::freeStatement(stmt);
        connection->rollback();
        return kExitFailed;
    }
    SQLSMALLINT columns = 0;
    odbc.SQLNumResultCols(stmt, &columns);
    if (columns > 0) {
        printResult(stmt, columns);
    } else {
        SQLLEN rows = -1;
        odbc.SQLRowCount(stmt, &rows);
        if (rows >= 0) std::printf("Érintett sorok: %ld\n", static_cast<long>(rows));
    }
    Connection::freeStatement(stmt);
    return odbcOk(connection->commit()) ? kExitOk : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
        usage();
        return argc < 2 ? kExitUsage : kExitOk;
    }
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    int rc = kExitUsage;
    if (command == "info" && args.size() <= 1) {
        rc = info(args.empty() ? "" : args[0]);
    } else if (command == "init" || command == "check") {
        std::string passwordFile;
        std::vector<std::string> rest;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--password-file" && i + 1 < args.size() && command == "init")
                passwordFile = args[++i];
            else
                rest.push_back(args[i]);
        }
        if (rest.size() > 1) {
            usage();
            return kExitUsage;
        }
        rc = setUp(rest.empty() ? "" : rest[0], command == "check", passwordFile);
    } else if (command == "sql" && (args.size() == 1 || args.size() == 2)) {
        rc = args.size() == 2 ? runSql(args[0], args[1]) : runSql("", args[0]);
    } else {
        std::fprintf(stderr, "Ismeretlen parancs vagy hibás paraméterek: %s\n", command.c_str());
        usage();
        return kExitUsage;
    }
    removeValue("", 'C');
    unbindOdbc();
    return rc;
}
