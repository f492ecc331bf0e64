// The stock as the documents make it: every item's and stock row's opening replayed through the
// lines that move stock, in the order of entry. The recalculation writes what it finds; the
// books' check compares it with what is stored.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "documents/stock_rules.h"

namespace kerto {

class Connection;

struct ReplayedRow {
    std::string warehouse, item;  // as stored
    std::string stored;           // T021_03 as its column's text; empty for a row not stored
    long double stock = 0;        // as the lines make it
    bool exists = false;          // the row is in t021
};

struct ReplayedItem {
    std::string key;  // T110_01 as stored
    std::string service;
    ItemStock stored;
    ItemStock replayed;
    long double openingWeight = 0, openingValue = 0;
};

struct StockReplay {
    std::unordered_map<std::string, ReplayedItem> items;  // by trimmed key
    std::vector<std::string> order;                       // item keys in the database's order
    std::vector<ReplayedRow> rows;
    long lines = 0;                    // lines read
    std::vector<std::string> skipped;  // "kind-number-position" of the refused movements
};

// Reads items, stock rows and lines and replays them (the status line shows progress). False
// when a read failed: then the replay is not whole and must not be used.
bool replayStock(Connection& connection, bool simplified, StockReplay& replay);

// A header's totals as its lines make them.
struct ReplayedTotals {
    std::string kind, number;  // as stored
    long double net = 0, vat = 0;
    long lines = 0;
};
// Every header's totals from its lines, valued as postings value them: each line's quantity at
// the valuation column ("BT_06" or "BT_10"), each line's VAT rounded on its own. Headers in
// kind and number order; false when a read failed.
bool replayHeaderTotals(Connection& connection, const std::string& valuationColumn,
                        std::vector<ReplayedTotals>& totals);

// A number as its column keeps it (unchanged when it does not fit).
long double storedValue(int table, const char* column, long double value);
// A number as its column stores it ("" when it does not fit).
std::string storedText(int table, const char* column, long double value);

}  // namespace kerto
