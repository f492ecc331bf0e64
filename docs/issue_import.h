// Issues from a spreadsheet export: the rows with a negative quantity become the lines of one
// issue, posted in one transaction, and nothing at all when any item is short.
#pragma once

#include <string>
#include <vector>

#include "docs/receipt.h"

namespace kerto {

class Connection;
class LockFile;

inline constexpr const char* kMsgImportEmpty = "Üres paraméter tábla!";
inline constexpr const char* kImportFilter = "Excel fájlok (*.xls *.xlsx *.csv)";

struct ImportRow {
    std::string item;         // "Item Number"
    std::string description;  // "Description"
    std::string date;         // "Posting Date"
    std::string quantity;     // "Qty" as written (negative for an issue)
};

// The rows of a CSV text (UTF-8, ";" or "," between fields, the first line naming the
// columns) whose "Qty" is below 0. False when one of the four columns is missing.
bool readImportCsv(const std::string& text, std::vector<ImportRow>& rows);

// Posts the rows as one issue of the warehouse with the reference (BF_18) and cost bearer
// (BF_08). Before anything is written each item's stock is compared with what its rows take;
// every shortage is reported as "Nincs elegendő készlet : item - description - date - qty"
// and nothing is posted. No rows: "Üres paraméter tábla!". 1 with the issue's number.
int importIssues(Connection& connection, LockFile& locks, const std::vector<ImportRow>& rows,
                 const std::string& reference, const std::string& warehouse,
                 const std::string& bearer, PostedLine& posted);

}  // namespace kerto
