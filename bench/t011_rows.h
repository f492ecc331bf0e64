// Document lines of the t011 shape for the benchmarks.
#pragma once

#include <string>

#include "dict/dictionary.h"

namespace kerto {
class Connection;
}

namespace kerto::bench {

// The column type for a dictionary field, as the benchmarks create their tables.
std::string columnType(const FieldDef& f);
// "CREATE TABLE t011 (...)" from the dictionary.
std::string createT011Sql();
// The text value of field f in row n; BT_01, BT_02 and BT_17 together are unique.
std::string fieldValue(const FieldDef& f, long n);
// A fresh t011 with rows 0..rows-1 and its unique index on BT_01, BT_02, BT_17.
bool fillT011(Connection& db, long rows);

}  // namespace kerto::bench
