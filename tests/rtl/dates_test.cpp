/*
 * Tests the day-number calendar. dayNumber turns a year, month and day into a Julian day number,
 * or 0 for an impossible date, and splitDay turns it back. The compact, ISO and display formatters
 * and dayFromCompact are checked against the same cases. The valid range runs from year 1 to year
 * 9999, and every text form of day 0 is empty.
 */
#include "rtl/dates.h"

#include <gtest/gtest.h>

namespace kerto {
namespace {

// The two spans around the end of February differ by one because 2024 is a leap year and 2023 is
// not.
TEST(Dates, DayNumbersAreJulianDays) {
    EXPECT_EQ(dayNumber(2000, 1, 1), 2451545);
    EXPECT_EQ(dayNumber(1858, 11, 17), 2400001);
    EXPECT_EQ(dayNumber(2024, 3, 1) - dayNumber(2024, 2, 28), 2);
    EXPECT_EQ(dayNumber(2023, 3, 1) - dayNumber(2023, 2, 28), 1);
}

TEST(Dates, TextFormsOfValidAndInvalidDates) {
    struct Case {
        int year, month, day;
        const char* compact;  // empty: no such date
        const char* iso;
        const char* display;
    };
    const Case cases[] = {
        {2024, 5, 1, "20240501", "2024-05-01", "2024.05.01"},
        {2024, 2, 29, "20240229", "2024-02-29", "2024.02.29"},
        {2000, 2, 29, "20000229", "2000-02-29", "2000.02.29"},
        {1, 1, 1, "00010101", "0001-01-01", "0001.01.01"},
        {9999, 12, 31, "99991231", "9999-12-31", "9999.12.31"},
        {2023, 2, 29, "", "", ""},
        {1900, 2, 29, "", "", ""},
        {2024, 4, 31, "", "", ""},
        {2024, 13, 1, "", "", ""},
        {2024, 0, 1, "", "", ""},
        {0, 12, 31, "", "", ""},
        {10000, 1, 1, "", "", ""},
    };
    for (const auto& c : cases) {
        const long day = dayNumber(c.year, c.month, c.day);
        // An empty compact text marks the cases where dayNumber must return 0, and every formatter
        // must then give an empty string.
        EXPECT_EQ(day == 0, *c.compact == '\0') << c.compact;
        EXPECT_EQ(dateCompact(day), c.compact);
        EXPECT_EQ(dateIso(day), c.iso);
        EXPECT_EQ(dateDisplay(day), c.display);
        // Only valid dates are read back, so the round trip through compact text never feeds
        // dayFromCompact an empty text.
        if (day) {
            EXPECT_EQ(dayFromCompact(c.compact), day);
        }
    }
}

TEST(Dates, ReadingDigitTexts) {
    const long may1 = dayNumber(2024, 5, 1);
    struct Case {
        const char* text;
        long day;
    };
    const Case cases[] = {
        {"20240501", may1}, {"2024-05-01", may1}, {"2024.05.01", may1}, {"202405", 0}, {"", 0},
        {"20241301", 0},    {"2024050199", may1}};
    for (const auto& c : cases) EXPECT_EQ(dayFromCompact(c.text), c.day) << c.text;
}

TEST(Dates, SplittingInvertsEveryDayOfTheRange) {
    int year = 0, month = 0, day = 0;
    // Day 0 and the numbers just outside the range are refused with 0, and for day 0 all three
    // outputs end at zero.
    EXPECT_EQ(splitDay(0, year, month, day), 0);
    EXPECT_EQ(year + month + day, 0);

    const long first = dayNumber(1, 1, 1);
    const long last = dayNumber(9999, 12, 31);
    EXPECT_EQ(splitDay(first - 1, year, month, day), 0);
    EXPECT_EQ(splitDay(last + 1, year, month, day), 0);
    int previousDay = 0;
    // Walks about 3.65 million days. ASSERT stops at the first failure instead of flooding the
    // log, and the day-of-month check proves no day is skipped or repeated.
    for (long n = first; n <= last; ++n) {
        ASSERT_EQ(splitDay(n, year, month, day), 1) << n;
        ASSERT_EQ(dayNumber(year, month, day), n) << year << "-" << month << "-" << day;
        ASSERT_TRUE(day == previousDay + 1 || day == 1) << n;
        previousDay = day;
    }
}

}  // namespace
}  // namespace kerto
