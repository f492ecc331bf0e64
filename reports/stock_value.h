// The two stock value reports: the value of each warehouse's stock month by month per ledger
// account of the items, from the lines that move stock; and the items' stock at a unit price.
#pragma once

#include <string>

namespace kerto {

class Connection;
struct SystemParameters;

inline constexpr const char* kMsgNoAccounts =
    "A terméktörzsben nincsenek főkönyvi szám hozzárendelések.";
inline constexpr const char* kStockLedgerCaption = "Készletérték nyilvántartás";
inline constexpr const char* kStockAverageCaption = "Készletérték átlagáron";

// The report's width for a number of ledger accounts, and its font size in points.
int stockLedgerColumns(int accounts);
double stockLedgerPoints(int columns);

// Warehouses from..to, the period as "YYYY-MM-DD" and as entered (for the heading). 1 when the
// job was presented; 0 after a message or a failed query.
int printStockLedger(Connection& connection, const SystemParameters& parameters,
                     const std::string& warehouseFrom, const std::string& warehouseTo,
                     const std::string& periodStart, const std::string& periodEnd,
                     const std::string& shownStart, const std::string& shownEnd);

// Items from..to with their stock, unit price and value. 1 when presented.
int printStockAtAverage(Connection& connection, const SystemParameters& parameters,
                        const std::string& itemFrom, const std::string& itemTo);

}  // namespace kerto
