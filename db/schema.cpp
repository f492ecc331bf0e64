/*
 * Turns dictionary table and index definitions into CREATE statements and runs them, logging each
 * text. columnSql picks a column type for each field's type letter by the driver's product name,
 * createTableSql joins the columns, and createIndexSql passes index names through indexNameFor.
 * checkSchema walks the dictionary tables in order and creates a missing table before its missing
 * indexes. It counts refusals, and reloads the connection's table names when it created any.
 */
#include "db/schema.h"

#include "db/connection.h"
#include "db/sql_text.h"
#include "platform/log_sink.h"

namespace kerto {
namespace {

bool contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// The column definition for a field, by the product name as the driver writes it.
std::string columnSql(const FieldDef& field, const std::string& dbms, const std::string& quote) {
    bool sqlServer = contains(dbms, "SQL Server");
    bool sqlAny = contains(dbms, "SQL Any");
    bool mysql = contains(asciiLower(dbms), "mysql") || contains(asciiLower(dbms), "mariadb");
    bool sqlite = contains(dbms, "SQLite");
    std::string name = quote + field.name + quote;
    // NOT NULL is written only when the flag is exactly 1, and never for a product reported as
    // "DBASE"; only C and D columns use it.
    std::string notNull = field.notNull == 1 && dbms != "DBASE" ? "NOT NULL" : "";
    switch (field.type) {
        case 'C':
            return name + " VarChar(" + std::to_string(field.width) + ") " + notNull + ", ";
        case 'N':
            return name + (sqlServer ? " Money, " : " Double, ");
        case 'D':
            return name + (sqlServer ? " DateTime " : " Date ") + notNull + ", ";
        case 'M':
            if (sqlServer) return name + " Text, ";
            if (sqlAny) return name + " Long VarChar, ";
            // MySQL and MariaDB know no "Memo"; SQLite would give such a column numeric
            // affinity and turn texts like "0012" into numbers.
            if (mysql) return name + " LongText, ";
            if (sqlite) return name + " Text, ";
            return name + " Memo, ";
        case 'L':
            return name + " Bit, ";
        // An unknown type letter adds no column, so that field is left out of the table.
        default:
            return {};
    }
}

bool isTableName(const std::string& name) {
    for (int n = 0; n < kTableCount; ++n)
        if (asciiUpper(tableName(n)) == asciiUpper(name)) return true;
    return false;
}

}  // namespace

std::string indexNameFor(int dialect, const std::string& name) {
    if (dialect == kDialectSqlite && isTableName(name)) return "IDX_" + name;
    return name;
}

std::string createTableSql(const TableDef& table, const std::string& dbmsName,
                           const std::string& quote) {
    std::string sql = std::string("create table ") + table.name + " (";
    // Fields end at the first entry whose type is 0; a null field list gives empty parentheses.
    for (const FieldDef* f = table.fields; f && f->type != 0; ++f)
        sql += columnSql(*f, dbmsName, quote);
    // Every column text ends in ", ", so the last is cut: "create table T (`A` Bit, " becomes
    // "create table T (`A` Bit)".
    if (sql.size() >= 2 && sql.compare(sql.size() - 2, 2, ", ") == 0) sql.resize(sql.size() - 2);
    return sql + ")";
}

std::string createIndexSql(const std::string& table, const IndexDef& index, int dialect,
                           const std::string& quote) {
    // The key goes through rewriteQuotes, so names in backticks take the connection's quote
    // character.
    return std::string("create ") + (index.unique ? "unique " : "") + "index " +
           indexNameFor(dialect, index.name) + " on " + table + " (" +
           rewriteQuotes(index.key, quote) + ")";
}

int createTable(Connection& connection, const TableDef& table) {
    std::string sql = createTableSql(table, connection.dbmsName(), connection.quoteChar());
    logText(sql);
    return connection.execute(sql, 1);
}

int createIndex(Connection& connection, const std::string& table, const IndexDef& index) {
    std::string sql = createIndexSql(table, index, connection.dialect(), connection.quoteChar());
    logText(sql);
    return connection.execute(sql, 1);
}

SchemaReport checkSchema(Connection& connection) {
    SchemaReport report;
    for (int n = 0; n < kTableCount; ++n) {
        const TableDef* table = tableDef(n);
        // The walk stops at the first number with no table or an empty field list; later numbers
        // are not looked at.
        if (!table || !table->fields || table->fields[0].type == 0) break;
        if (!connection.tableExists(table->name)) {
            if (!odbcOk(createTable(connection, *table))) {
                ++report.failures;
                continue;  // no table, no indexes
            }
            report.tables.push_back(table->name);
        }
        for (std::uint32_t i = 0; i < table->indexCount; ++i) {
            const IndexDef& index = table->indexes[i];
            // Existence is checked under the name the index gets in the database, so an index
            // renamed for SQLite is found.
            std::string physical = indexNameFor(connection.dialect(), index.name);
            if (connection.indexExists(table->name, physical)) continue;
            if (odbcOk(createIndex(connection, table->name, index)))
                report.indexes.push_back(std::string(table->name) + "." + index.name);
            else
                ++report.failures;
        }
    }
    // A second check in the same run must find what this one created.
    if (!report.tables.empty()) connection.loadTableNames();
    return report;
}

}  // namespace kerto
