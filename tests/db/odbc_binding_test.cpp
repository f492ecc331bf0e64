#include <gtest/gtest.h>

#include "db/odbc_api.h"

namespace kerto {
namespace {

std::string fake(const char* name) {
    return std::string(FAKE_DIR) + "/" + name;
}

TEST(OdbcBinding, BindsTheSystemLibraries) {
    ASSERT_EQ(bindOdbc(), 1);
    EXPECT_TRUE(odbcBound());
    EXPECT_NE(odbc.SQLCloseCursor, nullptr);
    EXPECT_NE(odbc.SQLDriverConnect, nullptr);
    unbindOdbc();
    EXPECT_FALSE(odbcBound());
    EXPECT_EQ(odbc.SQLExecDirect, nullptr);
}

TEST(OdbcBinding, RefusesIncompleteLibraries) {
    struct Case {
        std::string installer, manager, why;
    } cases[] = {
        {fake("libfake_inst_noconfig.so"), kDriverManagerLibrary,
         "an installer without SQLConfigDataSource"},
        {fake("libfake_inst_nodrivers.so"), kDriverManagerLibrary,
         "an installer whose driver list fails"},
        {kInstallerLibrary, fake("libfake_manager.so"), "a manager without SQLCloseCursor"},
        {"libno-such-installer.so", kDriverManagerLibrary, "a missing installer"},
        {kInstallerLibrary, "libno-such-manager.so", "a missing manager"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bindOdbc(c.installer.c_str(), c.manager.c_str()), 0) << c.why;
        EXPECT_FALSE(odbcBound()) << c.why;
        // Unbinding after every refused case as well, so that each case starts from an unbound
        // table.
        unbindOdbc();
    }
}

}  // namespace
}  // namespace kerto
