// kertoctl: the program's functions without a screen.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "db/alias.h"
#include "db/connection.h"
#include "db/odbc_api.h"
#include "platform/user_io.h"

namespace {

using namespace kerto;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void usage() {
    std::fprintf(stderr,
                 "Használat: kertoctl <parancs> [adatbázis]\n"
                 "  info [adatbázis]   a kapcsolat és a táblák adatai\n"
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

// Binds ODBC and connects to the alias; null (after a message) when that fails.
std::unique_ptr<Connection> openDatabase(const std::string& alias) {
    std::string reason;
    if (!checkAlias(alias, reason)) {
        userIo().message(kMessageTitle, reason);
        return nullptr;
    }
    if (!bindOdbc()) {
        userIo().message(kMessageTitle, "A kapcsolodás sikertelen.");
        return nullptr;
    }
    auto connection = std::make_unique<Connection>(resolveAlias(alias), "", "", 1);
    if (!odbcOk(connection->connect())) {
        userIo().message(kMessageTitle, "A kapcsolodás sikertelen.");
        return nullptr;
    }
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
    connection.reset();
    unbindOdbc();
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
        usage();
        return argc < 2 ? kExitUsage : kExitOk;
    }
    std::string command = argv[1];
    std::string alias = argc > 2 ? argv[2] : "";
    if (command == "info") return info(alias);
    std::fprintf(stderr, "Ismeretlen parancs: %s\n", command.c_str());
    usage();
    return kExitUsage;
}
