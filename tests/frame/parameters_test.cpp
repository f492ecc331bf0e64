#include "db/parameters.h"

#include <gtest/gtest.h>

#include "db/connection.h"
#include "frame/database_setup.h"
#include "platform/paths.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

class ParametersTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        dropDictionaryTables();
        report = setUpDatabase(*db);
        user.clear();
    }
    void TearDown() override {
        removeValue("", 'C');
        DbTest::TearDown();
    }
    SetupReport report;
};
KERTO_DB_TEST_SUITE(ParametersTest);

TEST_P(ParametersTest, NewDatabaseHoldsTheDefaultsOnce) {
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.parameters, 70);
    EXPECT_EQ(parameterDefaults().size(), 70u);
    EXPECT_EQ(db->count("sys07", ""), 70);
    EXPECT_EQ(report.starterRows,
              static_cast<int>(starterKinds().size() + starterMenu().size() +
                               starterQuotes().size() + starterHelpTexts().size()));
    EXPECT_EQ(db->count("t107", ""), 15);
    EXPECT_EQ(db->count("t107", "T107_01 = '04' and T107_03 = '2'"), 1);
    EXPECT_EQ(db->count("t107", "T107_01 = '91' and T107_04 = 0"), 1);

    SetupReport again = setUpDatabase(*db);
    EXPECT_TRUE(again.createdNothing());
    EXPECT_EQ(db->count("sys07", ""), 70);
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(ParametersTest, ValuesAreReadTrimmedAndDescriptionsFitTheirColumn) {
    EXPECT_EQ(parameterValue(*db, "EGYRAKTAR"), "0001");
    EXPECT_EQ(parameterValue(*db, "SET_CEGNEV"), "");
    EXPECT_EQ(parameterValue(*db, "NINCS_ILYEN"), "");
    EXPECT_EQ(parameterValue(*db, "UNIX_IMP"), "~/Kerto/import/*.dbf");
    EXPECT_EQ(db->count("sys07",
                        "SYS07_01 = 'KTG_EXPORT' and SYS07_04 = 'Költségvetés lista export dir-'"),
              1);
}

TEST_P(ParametersTest, NewValueIsWrittenAndReachesTheLiveBuffer) {
    auto buffer = setText("HUMOR", "1");
    EXPECT_EQ(parameter(*db, "HUMOR", "", "0", ""), "1");  // the value before the change
    EXPECT_EQ(*buffer, "0");
    EXPECT_EQ(parameterValue(*db, "HUMOR"), "0");
    auto other = connectAgain();
    EXPECT_EQ(parameterValue(*other, "HUMOR"), "0");  // committed

    // A new description alone is not written; a key without a row stays without one.
    parameter(*db, "HUMOR", "", "", "más leírás");
    EXPECT_EQ(db->count("sys07", "SYS07_04 = 'más leírás'"), 0);
    EXPECT_EQ(parameter(*db, "NINCS_ILYEN", "Char", "1", "x"), "");
    EXPECT_EQ(db->count("sys07", "SYS07_01 = 'NINCS_ILYEN'"), 0);
    EXPECT_TRUE(user.messages.empty());
    // A value with a quote is stored as it is.
    parameter(*db, "SET_CEGNEV", "", "O'Hara Kft.", "");
    EXPECT_EQ(parameterValue(*db, "SET_CEGNEV"), "O'Hara Kft.");
}

TEST(ParameterPaths, HomeIsExpanded) {
    EXPECT_EQ(expandHome("~/Kerto/import/"), homeDirectory() + "/Kerto/import/");
    EXPECT_EQ(expandHome("~"), homeDirectory());
    EXPECT_EQ(expandHome("Termék.xls"), "Termék.xls");
    EXPECT_EQ(expandHome("/srv/~x"), "/srv/~x");
}

}  // namespace
}  // namespace kerto::test
