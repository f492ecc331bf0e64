#include "bench/t011_rows.h"

#include <cstdio>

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

}  // namespace kerto::bench
