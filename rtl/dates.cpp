/*
 * Converts between calendar dates and Julian day numbers with the integer formulas of the
 * proleptic Gregorian calendar, and formats day numbers as text. dayNumber validates year, month
 * and day before converting, and splitDay rejects numbers outside years 1..9999, so any invalid
 * input becomes 0, the empty date. dateText turns a failed split into an empty string.
 * dayFromCompact collects digits from any text and passes them to dayNumber.
 */
#include "rtl/dates.h"

#include <cstdio>

namespace kerto {

namespace {

constexpr long kFirstDay = 1721426;  // 0001-01-01
constexpr long kLastDay = 5373484;   // 9999-12-31

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Indexes kDays by month - 1, so month must be 1..12; dayNumber checks that before calling.
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

std::string dateText(long dayNo, const char* format) {
    int year = 0, month = 0, day = 0;
    if (!splitDay(dayNo, year, month, day)) return {};
    // A valid split gives at most ten characters plus the terminator, well inside 48.
    char text[48];
    std::snprintf(text, sizeof text, format, year, month, day);
    return text;
}

}  // namespace

long dayNumber(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    if (day < 1 || day > daysInMonth(year, month)) return 0;
    // Counting from March puts the leap day at the end of the counted year.
    const long a = (14 - month) / 12;
    // a is 1 only for January and February, which moves them to the end of the previous year; the
    // 4800-year shift keeps y positive.
    const long y = year + 4800 - a;
    const long m = month + 12 * a - 3;
    // For 2000-01-01: a=1, y=6799, m=10, so 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

long dayFromCompact(std::string_view text) {
    int digits[8];
    int count = 0;
    for (const char c : text) {
        // Separators anywhere are skipped, so "2024-05-01" and "2024.05.01" give the same digits;
        // the break at eight keeps the array in bounds.
        if (c < '0' || c > '9') continue;
        digits[count++] = c - '0';
        if (count == 8) break;
    }
    if (count < 8) return 0;
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    return dayNumber(year, month, day);
}

int splitDay(long dayNo, int& year, int& month, int& day) {
    year = month = day = 0;
    // This range check also rejects 0, the empty date.
    if (dayNo < kFirstDay || dayNo > kLastDay) return 0;
    // Inverse of dayNumber. For 2451545: a=2483589, b=67, c=36465, d=99, e=306, m=10, giving day
    // 1, month 1, year 2000.
    const long a = dayNo + 32044;
    const long b = (4 * a + 3) / 146097;
    const long c = a - 146097 * b / 4;
    const long d = (4 * c + 3) / 1461;
    const long e = c - 1461 * d / 4;
    const long m = (5 * e + 2) / 153;
    day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    month = static_cast<int>(m + 3 - 12 * (m / 10));
    year = static_cast<int>(100 * b + d - 4800 + m / 10);
    return 1;
}

std::string dateCompact(long dayNo) {
    return dateText(dayNo, "%04d%02d%02d");
}
std::string dateIso(long dayNo) {
    return dateText(dayNo, "%04d-%02d-%02d");
}
std::string dateDisplay(long dayNo) {
    return dateText(dayNo, "%04d.%02d.%02d");
}

}  // namespace kerto
