// Small helpers for composing SQL texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kerto {

// A value as a string literal: between the string delimiter of the settings, with every
// delimiter inside doubled. This is the one way a value enters SQL text.
std::string quoteValue(std::string_view value);

// Turns the back-quotes around identifiers into the driver's quote character; quotes inside
// string literals are left alone.
std::string rewriteQuotes(std::string_view sql, std::string_view quoteChar);

// The statement in the form the driver of the dialect understands. For SQLite the MySQL
// functions LEFT() and RIGHT(), whose names are keywords there, are called by their quoted
// names (the program's SQLite extension defines them). Other dialects get the text as it is.
std::string adaptSql(std::string_view sql, int dialect);

// A top-level view of a SELECT text, used to read it in slices.
struct SelectShape {
    bool isSelect = false;               // begins with SELECT or WITH
    bool hasLimit = false;               // has LIMIT, FOR UPDATE, INTO or similar at the top level
    size_t orderBy = std::string::npos;  // where the top-level ORDER BY begins
    std::string orderList;               // the text after ORDER BY
};
SelectShape selectShape(std::string_view sql);

// The tables of a top-level FROM that is a plain comma list of names ("t011, t110"), without
// their quotes; empty for anything else (joins, subqueries, aliases).
std::vector<std::string> fromTableList(std::string_view sql);
// The statement with STRAIGHT_JOIN after its SELECT (and DISTINCT), so that MariaDB joins the
// tables in the order written.
std::string withStraightJoin(std::string_view sql);

// The ORDER BY list with each key's direction turned round; empty when it cannot be done
// safely (NULLS FIRST/LAST, for instance).
std::string reverseOrderList(std::string_view orderList);

// Splits at top-level commas (outside parentheses and literals).
std::vector<std::string> splitTopLevel(std::string_view text, char separator = ',');

}  // namespace kerto
