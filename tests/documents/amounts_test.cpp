// Values as the postings store them: column widths and decimals, the loop control, dates.
#include "documents/amounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict/dictionary.h"
#include "rtl/settings.h"

namespace kerto {
namespace {

// Presetting "!" shows whether columnText wrote anything. A value too wide for its column, a text
// column and an unknown column all leave it as it was. A negative value loses one integer digit:
// -99999999.99 fits BT_05 but -999999999.99 does not. The value -0.001 prints as 0.00 with no
// sign, and four-decimal columns round, so 1.23395 becomes 1.2340.
TEST(Amounts, ValuesFitTheirColumnsOrAreRefused) {
    struct Case {
        int table;
        std::string column;
        long double value;
        std::string text;  // "!" when refused
    };
    const std::vector<Case> cases = {
        {kT011, "BT_05", 10, "10.00"},
        {kT011, "BT_05", 999999999.99L, "999999999.99"},
        {kT011, "BT_05", 1000000000, "!"},
        {kT011, "BT_05", -99999999.99L, "-99999999.99"},
        {kT011, "BT_05", -999999999.99L, "!"},
        {kT011, "BT_05", -0.001L, "0.00"},
        {kT010, "BF_13", 1.23395L, "1.2340"},
        {kT010, "BF_14", 0.33318L, "0.3332"},
        {kT110, "T110_07", 0.555566L, "0.5556"},
        {kT107, "T107_04", 9999999, "9999999"},
        {kT107, "T107_04", 10000000, "!"},
        {kT011, "BT_04", 1, "!"},  // not a number column
        {kT011, "NOPE", 1, "!"},
    };
    for (const Case& c : cases) {
        std::string out = "!";
        columnText(c.table, c.column, c.value, out);
        EXPECT_EQ(out, c.text) << c.column << " " << static_cast<double>(c.value);
    }
}

// parseAmount trims spaces, takes an exponent, and reads "" as 0. It refuses a decimal comma, nan,
// inf, hex and an inner space. amountValue turns unreadable text into 0.
TEST(Amounts, ReadingNumbersRoundingAndDates) {
    long double v = -1;
    EXPECT_TRUE(parseAmount(" 12.5 ", v));
    EXPECT_EQ(v, 12.5L);
    EXPECT_TRUE(parseAmount("1e+06", v));
    EXPECT_EQ(v, 1000000.0L);
    EXPECT_TRUE(parseAmount("", v));
    EXPECT_EQ(v, 0.0L);
    for (const char* bad : {"abc", "1,5", "nan", "inf", "0x10", "1 2"})
        EXPECT_FALSE(parseAmount(bad, v)) << bad;
    EXPECT_EQ(amountValue("abc"), 0.0L);

    // The loop text always has four decimals, so 0.00004 rounds down to 0.0000.
    EXPECT_EQ(loopText(0.00004L), "0.0000");
    EXPECT_EQ(loopText(6), "6.0000");
    resetSettings();
    // roundDivision rounds to four places after a reset, and to the kSetDecimal setting once that
    // is "2". The settings are reset again so later tests start from the defaults.
    EXPECT_EQ(roundDivision(1.0L / 3), roundTo(0.3333L, 4));
    setting(kSetDecimal, "2");
    EXPECT_EQ(roundDivision(1.0L / 3), roundTo(0.33L, 2));
    resetSettings();

    // Both ISO and dotted dates become ISO. A day that does not exist (February 30) and empty text
    // give "". Under DD/MM/YYYY, 02/05/2024 is read as 2 May, and ISO input is still accepted.
    EXPECT_EQ(postingDate("2024-05-02"), "2024-05-02");
    EXPECT_EQ(postingDate("2024.05.02"), "2024-05-02");
    EXPECT_EQ(postingDate("2024.02.30"), "");
    EXPECT_EQ(postingDate(""), "");
    ScopedSetting format(kSetDateFormat, "DD/MM/YYYY");
    EXPECT_EQ(postingDate("02/05/2024"), "2024-05-02");
    EXPECT_EQ(postingDate("2024-05-02"), "2024-05-02");
}

}  // namespace
}  // namespace kerto
