// Reading an ordered result from a known row on ("seek"), instead of counting rows from the
// start with OFFSET: the server then walks its index from that row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kerto {

struct OrderKey {
    std::string column;  // bare column name
    bool descending = false;
};

// The keys of an ORDER BY list when every key is a plain column (optionally qualified or
// quoted) with an optional direction; empty otherwise.
std::vector<OrderKey> parseOrderKeys(std::string_view orderList);

// "k1 DESC, k2 ..." with the quote character, turned round when reverse is set.
std::string orderByColumns(const std::vector<OrderKey>& keys, bool reverse, std::string_view quote);

// The condition that holds for every row after the given key values in the order (turned
// round when reverse is set), and for the rows with those values too when inclusive is set.
// Values are not NULL; numeric ones are written as numbers, the others as quoted literals.
std::string seekCondition(const std::vector<OrderKey>& keys, const std::vector<std::string>& values,
                          const std::vector<bool>& numeric, bool reverse, bool inclusive,
                          std::string_view quote);
// The same for keys that all ascend, read forward, as one row-value comparison
// ("(k1, k2) >= (v1, v2)"): SQLite walks its index from there only when given this form. Rows
// with a NULL key come first in that order and fail the comparison, as they should.
std::string seekRowCondition(const std::vector<OrderKey>& keys,
                             const std::vector<std::string>& values,
                             const std::vector<bool>& numeric, bool inclusive,
                             std::string_view quote);
// The condition that holds for the rows with exactly the given key values.
std::string keyEquals(const std::vector<OrderKey>& keys, const std::vector<std::string>& values,
                      const std::vector<bool>& numeric, std::string_view quote);

// True when the text is a plain decimal number, safe to write into SQL as it stands.
bool isPlainNumber(std::string_view text);

// Where the ordering keys of a join can be read from its first table alone. That holds when
// every row of the first table that meets its own conditions gives exactly one row of the
// join. The text can show "at most one": the other tables are reached only through equalities
// with the first table's columns, and the caller checks that the database keeps each of them
// unique in the columns reached. "Exactly one" holds when the join then counts as many rows as
// the first table alone.
struct FirstTableKeys {
    std::string sql;  // "SELECT <keys> FROM <first table> [WHERE <its own conditions>]"; empty: no
    std::string table;  // the first table's name
    std::string where;  // the first table's own conditions; empty when none
    struct Reached {
        std::string table;
        std::vector<std::string> columns;  // upper case
        std::string on;                    // the equalities that reach it
    };
    std::vector<Reached> reached;
};
// For a SELECT over a comma list of tables from the data dictionary, ordered by plain columns
// of its first table that the result gives under their own names; sql stays empty for any other
// statement and for conditions it cannot place.
FirstTableKeys firstTableKeys(std::string_view sql, std::string_view quote);

}  // namespace kerto
