// What the list generator offers to choose from: the tables of the database, their columns as
// field items ("`t110`.`T110_01`"), and what the data dictionary says of a column.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;

// The tables of the connection's catalog, read again (the embedded database's own "sqlite_"
// tables are not among them).
std::vector<std::string> catalogTables(Connection& connection);

// The field items of a table: one per column of a statement that returns no row, the table
// between identifier quotes. A name with a quote or back-quote in it is refused with a
// message before any statement; a statement that fails shows the ODBC error. Empty then.
std::vector<std::string> tableFieldItems(Connection& connection, const std::string& table);

// "`table`.`column`", the form in which definitions keep identifiers on every database.
std::string fieldItem(const std::string& table, const std::string& column);
// The table and column of an item; false for a text that is not one.
bool splitFieldItem(const std::string& item, std::string& table, std::string& column);
// What a column of a new list definition reads: the back-quoted column name alone.
std::string columnExpression(const std::string& item);

// A column as the data dictionary describes it; `known` is false, with an empty caption, mask
// and type and length 0, for a column it does not describe.
struct FieldInfo {
    std::string name;
    std::string caption;
    std::string mask;
    std::string type;
    int length = 0;
    int decimals = 0;
    bool known = false;
};
FieldInfo describeField(const std::string& table, const std::string& column);
// The field information line: "[Név : T110_01] - [Típus : C] - [Hossz : 20] - [Tizedesek : 0]".
std::string fieldInfoLine(const FieldInfo& info);

}  // namespace kerto
