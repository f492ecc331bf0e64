// Databases for the tests: a fresh SQLite file in a temporary directory, and the MariaDB
// data source named by KERTO_TEST_MYSQL when it is set.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/parameters.h"
#include "tests/support/scripted_user_io.h"

namespace kerto::test {

struct Backend {
    std::string name;   // "sqlite" or "mariadb"
    std::string alias;  // empty for SQLite: the fixture makes a file
};

// Test names show the backend's name, not its bytes.
inline void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

// SQLite always, MariaDB when its data source is configured.
std::vector<Backend> availableBackends();
std::string backendName(const testing::TestParamInfo<Backend>& info);

// A temporary directory removed at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }  // with a trailing '/'
  private:
    std::string path_;
};

// Binds ODBC once for the test program.
void ensureOdbcBound();

using ParameterValues = std::vector<std::pair<std::string, std::string>>;
// The session's parameters as a login loads them, after the program's parameter function has
// stored each changed value (the built-in rows are made first where the table has none).
SystemParameters sessionParameters(Connection& db, const ParameterValues& changed = {},
                                   const std::string& user = "ADMIN");

class DbTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Opens another connection to the same database.
    std::unique_ptr<Connection> connectAgain(int manualCommit = 1);
    // Drops the table when it exists, ignoring errors.
    void dropTable(const std::string& table);
    // Drops every table of the data dictionary, so that the database is new.
    void dropDictionaryTables();
    // Runs statements and commits; fails the test on an error.
    void run(const std::vector<std::string>& statements);
    bool isMaria() const { return GetParam().name == "mariadb"; }

    std::unique_ptr<TempDir> dir;
    std::string alias;
    ScriptedUserIo user;
    std::unique_ptr<Connection> db;
    std::vector<std::string> logged;  // lines sent to the activity log
};

// A MariaDB database of its own for a test, reached through a data source of its own: an
// odbc.ini in a temporary folder that holds the test server's sections and one more, named
// `dsn`, for `database` with the given account (the test server's account when empty). The
// database is made here and dropped at the end; ODBCINI points at the file while it lives.
class PrivateMariaDb {
  public:
    PrivateMariaDb(Connection& server, const std::string& database, const std::string& user = {},
                   const std::string& password = {});
    ~PrivateMariaDb();
    PrivateMariaDb(const PrivateMariaDb&) = delete;
    PrivateMariaDb& operator=(const PrivateMariaDb&) = delete;

    std::string dsn;
    std::string ini;
    std::string database;

  private:
    Connection& server_;
    TempDir folder_;
    std::string previousIni_;
};

// Another workstation: a child process with its own connection to the alias that takes lock
// region n on the server and keeps it until it is killed. Its process id once it holds the
// region, or -1.
int holdServerRegionInChild(const std::string& alias, int n);

#define KERTO_DB_TEST_SUITE(Suite)                                                           \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, testing::ValuesIn(kerto::test::availableBackends()), \
                             kerto::test::backendName)

}  // namespace kerto::test
