/*
 * Support for database tests, which run once per available backend: SQLite always, and MariaDB
 * when KERTO_TEST_MYSQL names a data source. DbTest binds ODBC, collects log lines into `logged`
 * and opens a connection to either a fresh SQLite file or that data source; its helpers drop
 * tables and run statements. PrivateMariaDb writes a copy of the current odbc.ini with one more
 * section and points ODBCINI at it while it lives. holdServerRegionInChild forks a process that
 * takes a lock region and keeps it, acting as another workstation.
 */
#include "tests/support/db_fixture.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/lock_file.h"
#include "db/odbc_binding.h"
#include "db/return_codes.h"
#include "dict/dictionary.h"
#include "platform/log_sink.h"

namespace kerto::test {

std::vector<Backend> availableBackends() {
    std::vector<Backend> backends{{"sqlite", ""}};
    // An empty value counts as not set.
    if (const char* dsn = std::getenv("KERTO_TEST_MYSQL"); dsn && *dsn)
        backends.push_back({"mariadb", dsn});
    return backends;
}

std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param.name;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kerto-test-XXXXXX").string();
    // mkdtemp writes the unique folder name into the pattern buffer itself, which is why it gets
    // the string's data.
    char* made = mkdtemp(pattern.data());
    path_ = std::string(made ? made : "/tmp") + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void ensureOdbcBound() {
    if (!odbcBound()) {
        // The ASSERT only leaves this helper, so callers continue after a failed bind; the failure
        // is still recorded for the test.
        ASSERT_EQ(bindOdbc(), 1) << "the ODBC driver manager could not be bound";
    }
}

SystemParameters sessionParameters(Connection& db, const ParameterValues& changed,
                                   const std::string& user) {
    // A count of zero, or a negative count from an error, seeds the built-in parameter rows first.
    if (db.count("sys07", "") <= 0) {
        EXPECT_GE(seedParameters(db), 0);
    }
    // Each value is stored through the program's parameter function, then the parameters are
    // reloaded as a login would load them, and each value is checked to have made the round trip.
    for (const auto& [key, value] : changed) parameter(db, key, "", value);
    SystemParameters parameters = loadSystemParameters(db);
    for (const auto& [key, value] : changed)
        EXPECT_EQ(parameters.value(key), value) << key << " was not stored";
    // The user is set only on the returned object and is not stored in the database.
    parameters.user = user;
    return parameters;
}

void DbTest::SetUp() {
    ensureOdbcBound();
    // The sink captures `this`, so TearDown removes it before the fixture goes away.
    setLogSink([this](const std::string& text) { logged.push_back(text); });
    // For SQLite, each test gets a new folder and file, which lives until the fixture is
    // destroyed.
    if (GetParam().name == "sqlite") {
        dir = std::make_unique<TempDir>();
        alias = dir->path() + "test.db";
    } else {
        alias = GetParam().alias;
    }
    db = std::make_unique<Connection>(alias, "", "", 1);
    ASSERT_TRUE(odbcOk(db->connect())) << "cannot connect to " << alias;
    user.clear();
}

void DbTest::TearDown() {
    // The connection is destroyed while the sink still points at `logged`, so lines logged during
    // its teardown are still caught.
    db.reset();
    setLogSink(nullptr);
}

std::unique_ptr<Connection> DbTest::connectAgain(int manualCommit) {
    auto c = std::make_unique<Connection>(alias, "", "", manualCommit);
    EXPECT_TRUE(odbcOk(c->connect()));
    return c;
}

void DbTest::dropTable(const std::string& table) {
    {
        // The drop runs while a separate ScriptedUserIo is in scope. Afterwards the fixture's own
        // `user` is installed again, because later code expects it.
        ScriptedUserIo quiet;
        db->execute("DROP TABLE IF EXISTS " + table, 1);
    }
    setUserIo(&user);
}

void DbTest::dropDictionaryTables() {
    for (int n = 0; n < kTableCount; ++n) dropTable(tableName(n));
    // The connection reloads its table names so that it no longer lists the dropped tables.
    db->loadTableNames();
}

void DbTest::run(const std::vector<std::string>& statements) {
    // The first failing statement stops the helper, and in that case nothing is committed.
    for (const auto& s : statements) ASSERT_TRUE(odbcOk(db->execute(s, 0))) << s;
    db->commit();
}

// Builds the new section from the lines of the section named by KERTO_TEST_MYSQL, replacing
// DATABASE, and USER and PASSWORD too when a user is given. If ODBCINI is unset, nothing is read
// and the new section stays empty.
PrivateMariaDb::PrivateMariaDb(Connection& server, const std::string& name, const std::string& user,
                               const std::string& password)
    : database(name), server_(server) {
    const char* current = std::getenv("ODBCINI");
    const char* source = std::getenv("KERTO_TEST_MYSQL");
    previousIni_ = current ? current : "";
    dsn = database + "_dsn";
    ini = folder_.path() + "odbc.ini";
    std::ifstream in(previousIni_);
    std::stringstream original;
    original << in.rdbuf();
    // The new section: the test server's, with the database (and account) changed.
    std::string section, line;
    bool inSource = false;
    std::istringstream lines(original.str());
    while (std::getline(lines, line)) {
        // A header line only switches whether the following lines are copied; the header itself is
        // not copied.
        if (!line.empty() && line[0] == '[') {
            inSource = source && line == std::string("[") + source + "]";
            continue;
        }
        if (!inSource || line.empty()) continue;
        // The key is the text before '=', or the whole line when there is none. Keys are compared
        // exactly, so "DATABASE = x" would be copied unchanged.
        const std::string key = line.substr(0, line.find('='));
        if (key == "DATABASE") line = "DATABASE=" + database;
        if (key == "USER" && !user.empty()) line = "USER=" + user;
        if (key == "PASSWORD" && !user.empty()) line = "PASSWORD=" + password;
        section += line + "\n";
    }
    std::ofstream out(ini);
    // The original sections are kept, so the server's own data source still resolves through the
    // new file.
    out << original.str() << "\n[" << dsn << "]\n" << section;
    out.close();
    // Only the owner may read the file, since it can hold a password.
    std::filesystem::permissions(
        ini, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A database left over from an earlier run is dropped first, so that the CREATE succeeds.
    server_.execute("DROP DATABASE IF EXISTS `" + database + "`", 1);
    EXPECT_TRUE(
        odbcOk(server_.execute("CREATE DATABASE `" + database + "` CHARACTER SET utf8mb4", 1)));
    // ODBCINI is switched only after the database exists; the server connection was opened through
    // the old file.
    setenv("ODBCINI", ini.c_str(), 1);
}

PrivateMariaDb::~PrivateMariaDb() {
    server_.execute("DROP DATABASE IF EXISTS `" + database + "`", 1);
    // An unset ODBCINI and an empty one are both restored as unset.
    if (previousIni_.empty())
        unsetenv("ODBCINI");
    else
        setenv("ODBCINI", previousIni_.c_str(), 1);
}

// One byte sent through a pipe tells the parent whether the child holds the region. The caller
// must kill and reap the returned process.
int holdServerRegionInChild(const std::string& alias, int n) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        Connection own(alias, "", "", 1);
        char answer = 'n';
        std::unique_ptr<LockFile> locks;
        // The child uses its own connection, so the lock belongs to a separate session.
        if (odbcOk(own.connect({}, {}, true))) {
            locks = std::make_unique<LockFile>(own);
            if (locks->lockRegion(n) == 1) answer = 'y';
        }
        if (write(ready[1], &answer, 1) != 1) _exit(2);
        // The child never returns into the test code. It waits here, keeping its connection and
        // lock, until it is killed.
        for (;;) pause();
    }
    // The parent closes its write end so that a child dying without an answer makes read return 0
    // instead of blocking.
    close(ready[1]);
    char answer = 0;
    const bool held = pid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
    if (held) return pid;
    // A failed fork gives a negative pid; only a real child is killed and reaped.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return -1;
}

}  // namespace kerto::test
