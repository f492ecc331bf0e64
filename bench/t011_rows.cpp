#include "bench/t011_rows.h"

#include <algorithm>
#include <cstdio>

#include "db/connection.h"
#include "db/sql_text.h"

namespace kerto::bench {

std::string columnType(const FieldDef& f) {
    switch (f.type) {
        case 'N':
            return "DOUBLE";
        case 'D':
            return "DATE";
        case 'M':
            return "TEXT";
        default:
            return "VARCHAR(" + std::to_string(f.width) + ")";
    }
}

std::string createT011Sql() {
    int table = tableNumber("t011");
    const TableDef* def = tableDef(table);
    std::string sql = "CREATE TABLE t011 (";
    for (int i = 0; i < fieldCount(table); ++i)
        sql += std::string(i ? ", " : "") + def->fields[i].name + " " + columnType(def->fields[i]);
    return sql + ")";
}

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
    if (f.type == 'D') return "{d'" + v + "'}";
    return quoteValue(v);
}

}  // namespace

bool fillT011(Connection& db, long rows) {
    int table = tableNumber("t011");
    const TableDef* def = tableDef(table);
    db.execute("DROP TABLE IF EXISTS t011", 1);
    if (!odbcOk(db.execute(createT011Sql(), 1))) return false;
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
        if (first % 20000 == 0) db.commit();
    }
    db.commit();
    return odbcOk(db.execute("CREATE UNIQUE INDEX T011BIZ ON t011 (BT_01, BT_02, BT_17)", 1));
}

}  // namespace kerto::bench
