// Stock documents for the benchmarks: kinds, a VAT rate, a tariff, items and receipt and issue
// lines that never take more than the stock, written through prepared statements.
#pragma once

#include <string>

namespace kerto {
class Connection;
}

namespace kerto::bench {

struct StockData {
    long items = 10000;
    long warehouses = 3;
    long lines = 1000000;
    // Ledger accounts given to the items in turn ("2610", "2611", ...); 0 leaves them without.
    int accounts = 0;
    // Months of 2024 the lines spread over in order of entry; 1 puts them all on 2024-05-02.
    int months = 1;
};

std::string benchItemCode(long n);

// The program's tables made by its schema check, then the data. Receipts of 10 and issues of 5
// in turns of one line per item and warehouse; ten lines to a document.
bool seedStock(Connection& db, const StockData& data);

}  // namespace kerto::bench
