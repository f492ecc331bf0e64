// Which lines move stock, and the arithmetic of one movement. Posting, the line deletion, the
// recalculation, the storno, the stock repair and the stock value report all decide and count
// with these, so that a rebuild reproduces what the postings did.
#pragma once

#include <string>
#include <string_view>

namespace kerto {

class Connection;

// True when a line of the kind, under a header of the direction (BF_03), of an item with the
// service flag (T109_04) moves stock: receipts, issues, returns and inventory differences
// always; invoices, delivery notes, budgets and "53" only in simplified records (otherwise
// the issue they were taken over from has moved it); orders and services never. `simplified`
// is the session's "EGYSZERU" switch.
bool movesStock(std::string_view kind, std::string_view direction, std::string_view service,
                bool simplified);

// The same rule as an SQL condition over t011 joined with t010 (BT_01, BF_03 and the item's
// tariff), for the queries that sum or list moving lines.
std::string movingLinesCondition(Connection& connection, bool simplified);

struct StockMovement {
    std::string kind;
    std::string warehouse;
    std::string item;
    long double quantity = 0;  // negative on storno lines
    long double settlementPrice = 0;
    std::string direction;  // "1" in, "2" out
    long double purchasePrice = 0;
};

// The totals of one item that movements change.
struct ItemStock {
    long double stock = 0;          // T110_05
    long double average = 0;        // T110_07
    long double base = 0;           // T110_08
    long double purchasePrice = 0;  // T110_11
};

// Applies one movement to a warehouse stock and its item's totals. False, with neither
// changed, when the warehouse stock would go below zero. A receipt moves the moving average
// (the value over the item's stock after the movement) and its quantity base; a receipt in
// with a positive price sets the last purchase price.
bool applyMovement(const StockMovement& movement, long double& warehouseStock, ItemStock& item);

}  // namespace kerto
