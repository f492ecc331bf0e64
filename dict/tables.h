// The dictionary's entries, split by the kind of table. Only dictionary.cpp reads them.
#pragma once

#include "dict/dictionary.h"

namespace kerto::detail {

inline constexpr int kSystemTableCount = 12;

// Numbers 0 to 11: system and list tables.
extern TableDef systemTables[kSystemTableCount];
// Numbers 12 to 36: business tables.
extern TableDef businessTables[kTableCount - kSystemTableCount];

}  // namespace kerto::detail
