// The relation of a detail list: its template (LI1_26) with the values of the master's current
// row put in.
#pragma once

#include <string>

namespace kerto {

class TableBrowser;

// What a relation that cannot be filled safely becomes: a condition no row meets.
inline constexpr const char* kNoRowCondition = "1 = 0";

// The template with every placeholder "<NAME>" replaced by the value of the master column whose
// expression is NAME (with or without its back-quotes); a date value loses its time. Inside a
// string literal the value passes the quoting helper; outside one it must be a number. A
// placeholder needs at least one name character between "<" and ">", so "<>", " < " and
// " >= " stay operators, and a "<" without its ">" stays as written. When a placeholder names
// no master column, or a value does not fit where it stands, the whole relation becomes
// kNoRowCondition.
std::string fillRelation(const std::string& relation, const TableBrowser& master);

}  // namespace kerto
