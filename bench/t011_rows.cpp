/*
 * Builds t011 and item rows for the benchmarks. fieldValue derives each column's value from the
 * row number, and literal turns it into SQL text for the fill statements. createT011 and fillT011
 * make the table from the program's own definition and indexes. fillItems writes items in
 * multi-row inserts, and plainPageMs times reading one 30-row page of a query.
 */
#include "bench/t011_rows.h"

#include <algorithm>
#include <cstdio>

#include "bench/bench_util.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sql_text.h"
#include "db/statement.h"

namespace kerto::bench {

// Key columns follow the row: BT_02 changes every 1,000 rows, BT_17 numbers every row, and BT_04
// cycles over 5,000 items. For n = 12345 this gives BT_02 "000012" and BT_04 "CIKK002345". A
// numeric column gets 12345 % 997 and 12345 % 100, so "381.45", and a text column gets "T2345".
std::string fieldValue(const FieldDef& f, long n) {
    std::string name = f.name;
    char buffer[64];
    if (name == "BT_01") return "01";
    if (name == "BT_02") {
        std::snprintf(buffer, sizeof buffer, "%06ld", n / 1000);
        return buffer;
    }
    if (name == "BT_17") {
        std::snprintf(buffer, sizeof buffer, "%07ld", n);
        return buffer;
    }
    if (name == "BT_04") {
        std::snprintf(buffer, sizeof buffer, "CIKK%06ld", n % 5000);
        return buffer;
    }
    switch (f.type) {
        case 'N':
            std::snprintf(buffer, sizeof buffer, "%ld.%02ld", n % 997, n % 100);
            return buffer;
        case 'D':
            return "2024-05-01";
        default: {
            std::string text = "T" + std::to_string(n % 10000);
            // Text longer than the field is cut to its width.
            if (text.size() > f.width) text.resize(f.width);
            return text;
        }
    }
}

namespace {

// A value of the fill statements: numbers as they are, dates as escapes, texts quoted.
std::string literal(const FieldDef& f, long n) {
    std::string v = fieldValue(f, n);
    if (f.type == 'N') return v;
    // Dates use the ODBC escape {d'…'}.
    if (f.type == 'D') return "{d'" + v + "'}";
    return quoteValue(v);
}

}  // namespace

namespace {

bool createIndexes(Connection& db, const TableDef& def) {
    for (std::uint32_t i = 0; i < def.indexCount; ++i)
        if (!odbcOk(createIndex(db, def.name, def.indexes[i]))) return false;
    return true;
}

}  // namespace

bool createT011(Connection& db) {
    const TableDef* def = tableDef(tableNumber("t011"));
    db.execute("DROP TABLE IF EXISTS t011", 1);
    return odbcOk(createTable(db, *def)) && createIndexes(db, *def);
}

bool fillItems(Connection& db, long items, const std::string& nameTail) {
    db.execute("DELETE FROM t110", 0);
    const long perStatement = 500;
    // Rows go 500 to a statement: 1,200 items make statements of 500, 500 and 200.
    for (long first = 0; first < items; first += perStatement) {
        std::string sql = "INSERT INTO t110 (T110_01, T110_02) VALUES ";
        for (long n = first; n < std::min(items, first + perStatement); ++n) {
            char code[32];
            std::snprintf(code, sizeof code, "CIKK%06ld", n);
            sql += std::string(n == first ? "" : ",") + "('" + code + "', " +
                   quoteValue("Termék " + std::to_string(n) + nameTail) + ")";
        }
        if (!odbcOk(db.execute(sql, 0))) return false;
    }
    return odbcOk(db.commit());
}

bool fillT011(Connection& db, long rows) {
    int table = tableNumber("t011");
    const TableDef* def = tableDef(table);
    db.execute("DROP TABLE IF EXISTS t011", 1);
    // The program's own table and indexes, so that the server plans as it does for a user; the
    // indexes come after the rows, which fills several times faster.
    if (!odbcOk(createTable(db, *def))) return false;
    const long perStatement = 500;
    for (long first = 0; first < rows; first += perStatement) {
        std::string sql = "INSERT INTO t011 VALUES ";
        for (long n = first; n < std::min(rows, first + perStatement); ++n) {
            sql += n == first ? "(" : ",(";
            for (int i = 0; i < fieldCount(table); ++i)
                sql += (i ? "," : "") + literal(def->fields[i], n);
            sql += ")";
        }
        if (!odbcOk(db.execute(sql, 0))) return false;
        // A commit follows every 40th statement, that is, every 20,000 rows.
        if (first % 20000 == 0) db.commit();
    }
    db.commit();
    bool indexed = createIndexes(db, *def);
    // Table names are reloaded after the table is made again.
    db.loadTableNames();
    return indexed;
}

double plainPageMs(Connection& db, const std::string& sql, long offset) {
    double start = seconds();
    Statement stmt(db);
    // LIMIT and OFFSET are appended to the query, so it must not carry its own. Returns
    // milliseconds, or -1 if the query fails.
    if (!stmt.execute(sql + " LIMIT 30 OFFSET " + std::to_string(offset))) return -1;
    int columns = stmt.columnCount();
    char buffer[256];
    while (stmt.fetch())
        for (int c = 1; c <= columns; ++c) stmt.text(c, buffer, sizeof buffer);
    return (seconds() - start) * 1000;
}

}  // namespace kerto::bench
