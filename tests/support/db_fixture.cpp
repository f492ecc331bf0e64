#include "tests/support/db_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "db/odbc_binding.h"
#include "db/return_codes.h"
#include "dict/dictionary.h"
#include "platform/log_sink.h"

namespace kerto::test {

std::vector<Backend> availableBackends() {
    std::vector<Backend> backends{{"sqlite", ""}};
    if (const char* dsn = std::getenv("KERTO_TEST_MYSQL"); dsn && *dsn)
        backends.push_back({"mariadb", dsn});
    return backends;
}

std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param.name;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kerto-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = std::string(made ? made : "/tmp") + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void ensureOdbcBound() {
    if (!odbcBound()) {
        ASSERT_EQ(bindOdbc(), 1) << "the ODBC driver manager could not be bound";
    }
}

void DbTest::SetUp() {
    ensureOdbcBound();
    setLogSink([this](const std::string& text) { logged.push_back(text); });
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
        ScriptedUserIo quiet;
        db->execute("DROP TABLE IF EXISTS " + table, 1);
    }
    setUserIo(&user);
}

void DbTest::dropDictionaryTables() {
    for (int n = 0; n < kTableCount; ++n) dropTable(tableName(n));
    db->loadTableNames();
}

void DbTest::run(const std::vector<std::string>& statements) {
    for (const auto& s : statements) ASSERT_TRUE(odbcOk(db->execute(s, 0))) << s;
    db->commit();
}

}  // namespace kerto::test
