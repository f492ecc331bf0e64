// Creating the program's tables and indexes from the data dictionary.
#pragma once

#include <string>
#include <vector>

#include "dict/dictionary.h"

namespace kerto {

class Connection;

// What a schema check did.
struct SchemaReport {
    std::vector<std::string> tables;   // tables created
    std::vector<std::string> indexes;  // indexes created ("table.index")
    int failures = 0;                  // statements the database refused
};

// Creates every dictionary table the database lacks and every index a table lacks. Existing
// tables are never altered. A refused statement is shown and logged; the walk goes on.
SchemaReport checkSchema(Connection& connection);
int createTable(Connection& connection, const TableDef& table);
int createIndex(Connection& connection, const std::string& table, const IndexDef& index);

// The statement texts, for a driver that reports the given product name.
std::string createTableSql(const TableDef& table, const std::string& dbmsName,
                           const std::string& quote);
std::string createIndexSql(const std::string& table, const IndexDef& index, int dialect,
                           const std::string& quote);
// The name an index gets in the database: SQLite keeps index and table names in one
// namespace, so an index named like a table gets a name of its own there.
std::string indexNameFor(int dialect, const std::string& name);

}  // namespace kerto
