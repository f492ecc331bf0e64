// The list definitions every database starts with: the list generator's own pair (lists and
// their columns) and read-only master and detail lists over the master data and documents.
#pragma once

#include <vector>

#include "lists/definition_store.h"

namespace kerto {

class Connection;

// The receipts and the receipt lines, which the line change also offers on F1.
inline constexpr const char* kReceiptList = "200";
inline constexpr const char* kReceiptLineList = "201";

struct StarterList {
    ListHeader header;
    std::vector<ListColumnRow> columns;
};

const std::vector<StarterList>& starterLists();

// Inserts every starter list whose code the database lacks, each whole or not at all; the
// number of rows inserted (headers and columns), -1 when lista_f cannot be read. Lists the
// database refused are counted in failures.
int seedStarterLists(Connection& connection, int* failures = nullptr);

}  // namespace kerto
