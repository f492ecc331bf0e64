/*
 * Tests the fixed table of settings, which can be read and written either by index or by exact
 * name. Writing returns the previous value, and an empty value only reads. Values are cut to 255
 * characters. ScopedSetting restores the old value when it leaves scope, and resetSettings brings
 * back every default. TearDown resets the table so that no change carries over to the next test.
 */
#include "rtl/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "rtl/utf8.h"

namespace kerto {
namespace {

class Settings : public ::testing::Test {
  protected:
    void TearDown() override { resetSettings(); }

    // Takes a snapshot of every setting in index order, so that a test can check that nothing
    // changed at all.
    static std::vector<std::string> all() {
        std::vector<std::string> values;
        for (int i = 0; i < kSettingCount; ++i) values.push_back(setting(i));
        return values;
    }
};

TEST_F(Settings, DefaultsByNumberAndByName) {
    struct Case {
        int index;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {kSetDecimal, "SET_DECIMAL", "4"},
        {kSetDateFormat, "SET_DATEFORMAT", "YYYY.MM.DD"},
        {kSetUser, "SET_USER", ""},
        {kSetNumLen, "SET_NUMLEN", "19"},
        {kSetHunLower, "SET_HUN_LOWER", "öüóőúéáűí"},
        {kSetHunUpper, "SET_HUN_UPPER", "ÖÜÓŐÚÉÁŰÍ"},
        {kSetHunCmp, "SET_HUN_CMP", "1"},
        {kSetPrinterTo, "SET_PRINTER_TO", "LPT1"},
        {kSetTizedesjel, "SET_TIZEDESJEL", "."},
        {kSetEzressep, "SET_EZRESSEP", ","},
        {kSet852To437, "SET_852TO437", "1"},
        {kSetFieldSep, "SET_FIELDSEP", "`"},
        {kSetCharDelimiter, "SET_CHAR_DELIMITER", "'"},
        {kSetKsh, "SET_KSH", ""},
        {kSetLandWidthZoom, "SET_LAND_WIDTH_ZOOM", "0.8"},
        {kSetPortHeightUnzoom, "SET_PORT_HEIGHT_UNZOOM", "1.65"},
        {kSetGetBack, "SET_GET_BACK", "16777215"},
        {kSetGetBkMode, "SET_GET_BKMODE", "TRANSPARENT"},
        {kSetSearchMode, "SET_SEARCH_MODE", "FIRST"},
        {kSetGetStType, "SET_GET_ST_TYPE", "800"},
        {kSetTxtKonvert, "SET_TXT_KONVERT", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingName(c.index), c.name) << c.index;
        EXPECT_EQ(setting(c.index), c.value) << c.name;
        EXPECT_EQ(settingByName(c.name), c.value) << c.name;
    }
    // Each name starts with "SET_" and the 53 names are all distinct. Index 53 is treated as out
    // of range in the next test.
    std::set<std::string_view> names;
    for (int i = 0; i < kSettingCount; ++i) {
        EXPECT_EQ(settingName(i).substr(0, 4), "SET_") << i;
        names.insert(settingName(i));
    }
    EXPECT_EQ(names.size(), 53u);
}

TEST_F(Settings, SettingReturnsThePreviousValue) {
    EXPECT_EQ(setting(kSetDateFormat, "YYYY-MM-DD"), "YYYY.MM.DD");
    EXPECT_EQ(setting(kSetDateFormat), "YYYY-MM-DD");
    EXPECT_EQ(settingByName("SET_DATEFORMAT", "YYYY.MM.DD"), "YYYY-MM-DD");
    EXPECT_EQ(setting(kSetDateFormat), "YYYY.MM.DD");
}

TEST_F(Settings, OutOfRangeNumbersAndUnknownNamesChangeNothing) {
    const auto before = all();
    // Indexes at or past the end, and negative ones, return "" and store nothing.
    for (const int index : {53, 54, -1, 1000}) {
        EXPECT_EQ(setting(index, "X"), "") << index;
    }
    // Names must match exactly: lower case, a trailing space or the empty name are all unknown.
    for (const char* name : {"SET_NOPE", "set_decimal", "SET_DECIMAL ", ""}) {
        EXPECT_EQ(settingByName(name, "X"), "") << name;
    }
    EXPECT_EQ(all(), before);
}

// An empty value cannot be stored through these calls; they return the current value instead. A
// non-empty value replaces it and returns the old one.
TEST_F(Settings, EmptyValueOnlyReads) {
    EXPECT_EQ(setting(kSetDeleted, ""), "0");
    EXPECT_EQ(setting(kSetDeleted), "0");
    EXPECT_EQ(settingByName("SET_DELETED", ""), "0");
    EXPECT_EQ(setting(kSetDeleted, "1"), "0");
    EXPECT_EQ(setting(kSetDeleted), "1");
}

TEST_F(Settings, LongValuesAreCutTo255Characters) {
    struct Case {
        std::size_t length;
        std::size_t kept;
    };
    // Each "ő" is two bytes, so a value of 256 characters is 512 bytes. The cut counts characters
    // and keeps 255 of them (510 bytes), never splitting a character.
    for (const Case c : {Case{254, 254}, Case{255, 255}, Case{256, 255}, Case{400, 255}}) {
        std::string value;
        for (std::size_t i = 0; i < c.length; ++i) value += "ő";
        setting(kSetCegnev, value);
        const std::string stored = setting(kSetCegnev);
        EXPECT_EQ(charCount(stored), c.kept) << c.length;
        EXPECT_EQ(stored, cutChars(value, c.kept)) << c.length;
    }
}

TEST_F(Settings, ScopedSettingPutsTheOldValueBack) {
    {
        // The constructor sets the value and the destructor at the closing brace puts back
        // "YYYY.MM.DD".
        ScopedSetting sql(kSetDateFormat, "YYYY-MM-DD");
        EXPECT_EQ(setting(kSetDateFormat), "YYYY-MM-DD");
    }
    EXPECT_EQ(setting(kSetDateFormat), "YYYY.MM.DD");
}

TEST_F(Settings, ResetBringsBackTheDefaults) {
    setting(kSetCegnev, "Kerto Kft.");
    setting(kSetDecimal, "2");
    resetSettings();
    EXPECT_EQ(setting(kSetCegnev), "");
    EXPECT_EQ(setting(kSetDecimal), "4");
}

}  // namespace
}  // namespace kerto
