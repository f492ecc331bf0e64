/*
 * Tests the formatting layer: numberText and numberTextDefault for fixed-width numbers, transform
 * for @D, @L, @S and @N pictures in both directions, and the blank trimmers. A trailing flag of 1
 * turns a displayed value back into its stored form. The four-argument transform writes into a
 * destination string and returns 1 when it wrote, or 0 when it left the destination as it was.
 * Several tests change process-wide settings, so the fixture resets them after each test.
 */
#include "rtl/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "rtl/settings.h"

namespace kerto {
namespace {

class Format : public ::testing::Test {
  protected:
    // Runs even when an expectation fails, so a changed setting cannot leak into the next test.
    void TearDown() override { resetSettings(); }
};

TEST_F(Format, NumberText) {
    struct Case {
        long double value;
        int width;
        int decimals;
        const char* text;
    };
    // Width counts the whole text, sign and point included. A negative width pads on the right,
    // width 0 takes just the needed width, and decimals -1 rounds like 0. A number with decimals
    // that does not fit becomes "0.00": 1234.50 needs 7 places, so width 6 gives "0.00" and width
    // 7 the full figure.
    const Case cases[] = {
        {1234.5L, 12, 2, "     1234.50"},
        {1234.5L, 6, 2, "0.00"},  // overflow reads as zero
        {1234.4L, 12, 0, "        1234"},
        {1234.5L, 7, 2, "1234.50"},
        {-1234.567L, 10, 2, "  -1234.57"},
        {1234.6L, 8, -1, "    1235"},
        {1234.6L, 2, 0, "1235"},  // whole numbers are never replaced
        {1e15L, 14, 2, "0.00"},
        {1e4000L, 20, 2, "0.00"},
        {0.004L, 6, 2, "  0.00"},
        {5.0L, -6, 2, "5.00  "},
        {12.3456L, 14, 4, "       12.3456"},
        {1234567.891L, 0, 2, "1234567.89"},  // width 0: as wide as needed
        {-0.5L, 0, 2, "-0.50"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value, c.width, c.decimals), c.text)
            << static_cast<double>(c.value) << " " << c.width << " " << c.decimals;
    }
    // The integer overload never shortens either, so 123456 in width 3 keeps all six digits.
    EXPECT_EQ(numberText(1234L, 8), "    1234");
    EXPECT_EQ(numberText(-5L, 3), " -5");
    EXPECT_EQ(numberText(123456L, 3), "123456");
}

TEST_F(Format, NumberTextDefaultFollowsTheSettings) {
    // Fresh settings give four decimals in a wide field; after kSetNumLen 10 and kSetDecimal 2 the
    // same value takes ten characters with two decimals.
    EXPECT_EQ(numberTextDefault(1234.5L), "          1234.5000");
    setting(kSetNumLen, "10");
    setting(kSetDecimal, "2");
    EXPECT_EQ(numberTextDefault(1234.5L), "   1234.50");
}

TEST_F(Format, NumberTextIgnoresTheLocale) {
    // The numeric locale is restored before any skip, so a switched locale never reaches later
    // tests; the test skips only when none of the three comma locales is installed.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : {"hu_HU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    const std::string text = numberText(1234.5L, 8, 2);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(text, " 1234.50");
}

TEST_F(Format, DateToDisplayWalksTheDateFormat) {
    struct Case {
        const char* pattern;
        const char* source;
        const char* shown;
    };
    // The pattern from kSetDateFormat places the source digits, and its separators come from the
    // pattern. Output stops when the source runs out, so "20240" shows as "2024.0". Digits past
    // the eighth are dropped, and dashed database dates, with or without a time, are read by their
    // digits.
    const Case cases[] = {
        {"YYYY-MM-DD", "20240501", "2024-05-01"},
        {"YYYY.MM.DD", "20240501", "2024.05.01"},
        {"YYYY.MM.DD", "202405", "2024.05"},
        {"YYYY.MM.DD", "", ""},
        {"YYYY.MM.DD", "2024", "2024"},
        {"YYYY.MM.DD", "20240", "2024.0"},
        {"YYYY.MM.DD", "2024050", "2024.05.0"},
        {"YYYY.MM.DD", "2024050199", "2024.05.01"},
        {"DD/MM/YYYY", "20240501", "01/05/2024"},
        // A date as the database gives it, with or without its time.
        {"YYYY.MM.DD", "2026-12-13", "2026.12.13"},
        {"DD/MM/YYYY", "2026-12-13 00:00:00", "13/12/2026"},
    };
    for (const auto& c : cases) {
        setting(kSetDateFormat, c.pattern);
        EXPECT_EQ(transform(c.source, "@D"), c.shown) << c.pattern << " " << c.source;
    }
}

TEST_F(Format, DateToStorageKeepsEightDigits) {
    struct Case {
        const char* shown;
        const char* stored;
    };
    const Case cases[] = {{"2024.05.01", "20240501"},
                          {"2024-05-01", "20240501"},
                          {"2024-05-01 12:30:00", "20240501"},
                          {"2024.05", "202405"},
                          {"", ""}};
    // Going to storage keeps at most eight digits, so a time of day after the date is dropped.
    for (const auto& c : cases) EXPECT_EQ(transform(c.shown, "@D", 1), c.stored) << c.shown;
    // A date read from the database reaches the screen through both directions.
    EXPECT_EQ(transform(transform("2024-05-01", "@D", 1), "@D"), "2024.05.01");
}

TEST_F(Format, Logical) {
    // @L shows T as I, while F and an empty text both show as N.
    EXPECT_EQ(transform("T", "@L"), "I");
    EXPECT_EQ(transform("F", "@L"), "N");
    EXPECT_EQ(transform("", "@L"), "N");
}

TEST_F(Format, TextPictures) {
    struct Case {
        const char* picture;
        const char* source;
        const char* shown;
    };
    // The digit 9 keeps digits and a minus and turns anything else into a blank. A keeps letters,
    // N letters and digits, and # digits, minus and blanks; each of these marks a refused
    // character with a dot. X keeps anything, and ! uppercases accented letters too.
    const Case cases[] = {
        {"@S8!", "abc", "ABC     "},
        {"@S6 999999", "12a4", "12 4  "},
        {"@S8!", "őrült", "ŐRÜLT   "},  // widths count characters
        {"@S4", "abcdef", "abcd"},
        {"@S5", "áb", "áb   "},
        {"@S10 9999-99-99", "20240501", "2024-05-01"},
        {"@S10 9999-99-99", "2024", "2024      "},  // separators stop with the source
        {"@S6 99", "1234", "1234  "},               // the rest follows the template
        {"@S3 AAA", "a1b", "a.b"},
        {"@S4 ####", "1-x ", "1-. "},
        {"@S6 999999", "-1+2", "-1 2  "},
        {"@S3 NNN", "ő-1", "ő.1"},
        {"@S2 LL", "TF", "IN"},
        {"@S4 !!XX", "őbcd", "ŐBcd"},
        {"@S3 Z9", "ab", "a  "},  // an unknown template character keeps the source
        {"@S", "abc", "abc"},     // no width: the text keeps its length
    };
    for (const auto& c : cases) {
        EXPECT_EQ(transform(c.source, c.picture), c.shown) << c.picture << " " << c.source;
    }
    // Going back to storage, a @S picture returns the displayed text unchanged, blanks included.
    EXPECT_EQ(transform(" 12 4 ", "@S6 999999", 1), " 12 4 ");
}

TEST_F(Format, NumberPicturesToDisplay) {
    struct Case {
        const char* picture;
        const char* source;
        const char* shown;
    };
    // The picture fixes the width, the thousands grouping and the decimals, and a value is rounded
    // to those decimals. Commas in the source are skipped. A value that needs more places than the
    // picture, counting its minus sign, fills the whole field with '#'. For example, -999999999
    // leaves no room for the sign, while -99999999 puts the minus in the top digit place.
    const Case cases[] = {
        {"@N 999,999,999.99", "1234.5", "      1,234.50"},
        {"@N 999,999,999.99", "1234.50", "      1,234.50"},
        {"@N 999,999,999.99", "-1234.5", "     -1,234.50"},
        {"@N 999,999,999.99", "-123456.78", "   -123,456.78"},   // sign takes the separator
        {"@N 999,999,999.99", "1234567.891", "  1,234,567.89"},  // rounded
        {"@N 999,999,999.99", "-1234.567", "     -1,234.57"},
        {"@N 999,999,999.99", "0.006", "          0.01"},
        {"@N 999,999,999.99", "0.004", "          0.00"},
        {"@N 999,999,999.99", "0.05", "          0.05"},
        {"@N 999,999,999.99", "0", "          0.00"},
        {"@N 999,999,999.99", "    12.5", "         12.50"},
        {"@N 999,999,999.99", "1,234.50", "      1,234.50"},  // a displayed value again
        {"@N 999,999,999.99", "", "              "},
        // A value that does not fit shows as "#", never as other digits.
        {"@N 999,999,999.99", "1234567890", "##############"},
        {"@N 999,999,999.99", "-999999999", "##############"},  // no place for the sign
        {"@N 999,999,999.99", "-99999999", "-99,999,999.00"},
        {"@N 999,999,999,999.99", "123456789012.345", "123,456,789,012.35"},
        {"@N 999,999,999.99", "0000000001234.5", "      1,234.50"},  // leading zeros are no loss
        {"@N .99", "0.5", ".50"},
        {"@N 99,999,999,999", "-1234", "        -1,234"},
        {"@N 99,999,999,999", "1234.99", "         1,234"},  // decimals dropped, not rounded
        {"@N 9,999,999.9999", "12.3456", "       12.3456"},
        {"@N 999", "12", " 12"},
        {"@N 999", "-123", "###"},
        {"@N 999", "-12", "-12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(transform(c.source, c.picture), c.shown) << c.picture << " " << c.source;
    }
}

TEST_F(Format, NumberPicturesToStorage) {
    struct Case {
        const char* shown;
        const char* stored;
    };
    const Case cases[] = {{" 1,234.50", "1234.50"},
                          {"-1,234", "-1234"},
                          {"   -123,456.78", "-123456.78"},
                          {"12-3", "123"},
                          {"", ""}};
    // The storage form drops blanks, grouping commas and any minus that is not in front, so "12-3"
    // becomes "123". The decimals shown are kept, so the round trip of -1234.5 gives -1234.50.
    for (const auto& c : cases) {
        EXPECT_EQ(transform(c.shown, "@N 999,999,999.99", 1), c.stored) << c.shown;
    }
    EXPECT_EQ(transform(transform("-1234.5", "@N 999,999,999.99"), "@N 999,999,999.99", 1),
              "-1234.50");
}

TEST_F(Format, NumberPicturesUseTheDecimalSignSetting) {
    // With kSetTizedesjel set to a comma the picture's roles swap: the comma marks decimals, the
    // dot groups thousands, and the stored form keeps the comma.
    setting(kSetTizedesjel, ",");
    EXPECT_EQ(transform("1234,5", "@N 999.999,99"), "  1.234,50");
    EXPECT_EQ(transform("  1.234,50", "@N 999.999,99", 1), "1234,50");
}

TEST_F(Format, OtherPictures) {
    // An empty picture or an unknown @ code passes the text through. With flag 1, a @L or empty
    // picture returns 0 and leaves the destination untouched.
    EXPECT_EQ(transform("abc", ""), "abc");
    EXPECT_EQ(transform("abc", "@X"), "abc");
    std::string destination = "keep";
    EXPECT_EQ(transform(destination, "T", "@L", 1), 0);
    EXPECT_EQ(destination, "keep");
    EXPECT_EQ(transform(destination, "x", "", 1), 0);
    EXPECT_EQ(destination, "keep");
}

TEST_F(Format, SourceMayBeTheDestination) {
    std::string text = "abc";
    // The same string can be both source and destination, and the result is still built from the
    // original text.
    EXPECT_EQ(transform(text, text, "@S8!", 0), 1);
    EXPECT_EQ(text, "ABC     ");
}

TEST_F(Format, StringArgumentsReachThePictureTransform) {
    std::string destination;
    const std::string source = "abc";
    const std::string picture = "@S4!";
    const std::string_view pictureView = picture;
    // A std::string picture, a string_view and a literal all reach the same picture transform, as
    // the identical results show.
    EXPECT_EQ(transform(destination, source, picture, 0), 1);
    EXPECT_EQ(destination, "ABC ");
    EXPECT_EQ(transform(destination, source, pictureView, 0), 1);
    EXPECT_EQ(destination, "ABC ");
    EXPECT_EQ(transform(destination, source, "@S2", 0), 1);
    EXPECT_EQ(destination, "ab");
}

TEST_F(Format, TrimOnlyBlanks) {
    struct Case {
        const char* text;
        const char* left;
        const char* right;
        const char* both;
    };
    // Only the space counts as blank, so tabs stay on both sides, and a text of blanks alone trims
    // to empty.
    const Case cases[] = {{"  a b  ", "a b  ", "  a b", "a b"},
                          {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
                          {"   ", "", "", ""},
                          {"", "", "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(trimLeft(c.text), c.left);
        EXPECT_EQ(trimRight(c.text), c.right);
        EXPECT_EQ(trim(c.text), c.both);
    }
}

}  // namespace
}  // namespace kerto
