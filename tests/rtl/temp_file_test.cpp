/*
 * Tests tempFileName, which returns the prefix followed by "TEMPn.TMP" for the lowest n that has
 * no file yet. It does not create the file, so asking twice gives the same name. Each test works
 * in its own folder under the system temp directory, named with a random number and the test's
 * name, and removed in TearDown.
 */
#include "rtl/temp_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace kerto {
namespace {

namespace fs = std::filesystem;

class TempFileName : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number and the test name keep parallel or leftover runs out of each other's
        // folders.
        dir_ = fs::temp_directory_path() /
               ("kerto_rtl_" + std::to_string(std::random_device{}()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // Errors are ignored so that a cleanup failure does not fail the test.
        fs::remove_all(dir_, ignored);
    }

    std::string prefix() const { return dir_.string() + "/"; }
    void touch(const char* name) const { std::ofstream(dir_ / name) << "x"; }

    fs::path dir_;
};

TEST_F(TempFileName, TakesTheFirstFreeNumber) {
    struct Case {
        std::vector<const char*> present;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "TEMP0.TMP"},
        {{"TEMP0.TMP", "TEMP1.TMP"}, "TEMP2.TMP"},
        {{"TEMP0.TMP", "TEMP2.TMP"}, "TEMP1.TMP"},
        {{"TEMP1.TMP", "temp0.tmp"}, "TEMP0.TMP"},  // names are exact
    };
    for (const auto& c : cases) {
        // The folder is emptied before each case, so only that case's files are present.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        for (const char* name : c.present) touch(name);
        const std::string name = tempFileName(prefix());
        EXPECT_EQ(name, prefix() + c.expected);
        EXPECT_FALSE(fs::exists(name)) << "the file is not created";
        // Because nothing was created, the same number is still free.
        EXPECT_EQ(tempFileName(prefix()), name);
    }
}

}  // namespace
}  // namespace kerto
