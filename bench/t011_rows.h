// Document lines of the t011 shape for the benchmarks.
#pragma once

#include <string>

#include "dict/dictionary.h"

namespace kerto {
class Connection;
}

namespace kerto::bench {

// The text value of field f in row n; BT_01, BT_02 and BT_17 together are unique.
std::string fieldValue(const FieldDef& f, long n);
// A fresh, empty t011 with all its indexes, made by the program's schema creation.
bool createT011(Connection& db);
// A fresh t011, made by the program's schema creation with all its indexes, holding rows
// 0..rows-1.
bool fillT011(Connection& db, long rows);
// A fresh item master of `items` rows "CIKK000000"..., named "Termék <n>" and the tail.
bool fillItems(Connection& db, long items, const std::string& nameTail = {});
// Milliseconds for a plain "<sql> LIMIT 30 OFFSET offset" read to its last row: the page a
// browser shows, fetched without the cursor.
double plainPageMs(Connection& db, const std::string& sql, long offset);

}  // namespace kerto::bench
