// Date values as day numbers, and their three text forms.
//
// A day number is the Julian day number of the proleptic Gregorian calendar (2000-01-01 is
// 2451545). It keeps date arithmetic to plain subtraction, and 0, the empty date, lies far
// before any year the program can hold (1 to 9999).
#pragma once

#include <string>
#include <string_view>

namespace kerto {

// The day number of a date; 0 when the date does not exist or the year is outside 1..9999.
long dayNumber(int year, int month, int day);
// The day number of the first eight digits of a text ("20240501"; the display and ISO forms
// give the same digits); 0 when they are fewer than eight or do not make a date.
long dayFromCompact(std::string_view text);
// Year, month and day of a day number; 0 (and zeros) for the empty date or a number outside
// the years 1..9999, 1 otherwise.
int splitDay(long dayNo, int& year, int& month, int& day);

// "YYYYMMDD", "YYYY-MM-DD" and "YYYY.MM.DD"; the empty date gives an empty text.
std::string dateCompact(long dayNo);
std::string dateIso(long dayNo);
std::string dateDisplay(long dayNo);

}  // namespace kerto
