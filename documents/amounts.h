// Amounts, quantities and prices as the postings compute and store them: extended precision,
// divisions rounded to the decimals setting, each value written with its column's decimals.
#pragma once

#include <string>
#include <string_view>

namespace kerto {

// A stored or typed decimal text as a number: false for a text that is not one. Empty (a NULL)
// is 0.
bool parseAmount(std::string_view text, long double& value);
// The same, with anything unreadable as 0.
long double amountValue(std::string_view text);
// Rounded half away from zero to the given decimals.
long double roundTo(long double value, int decimals);
// A division's result rounded to the decimals setting (SET_DECIMAL).
long double roundDivision(long double value);
// The value as the column (of the dictionary table) stores it: its decimals, trimmed. False
// when the value does not fit the column's width, or the column is not numeric; `out` is then
// left as it was.
bool columnText(int table, std::string_view column, long double value, std::string& out);
// The allocation's loop control: the remaining quantity as "%15.4Lf", trimmed.
std::string loopText(long double value);
// A date as the database takes it: a text in "YYYY-MM-DD" stays, any other is read in the
// date format of the settings. Empty for an empty or invalid date.
std::string postingDate(std::string_view text);

}  // namespace kerto
