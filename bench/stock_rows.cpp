/*
 * Writes the synthetic stock data: fixed document kinds, a VAT rate and a tariff, then warehouses,
 * items, and document headers with their lines. Items, headers and lines go through prepared
 * statements that are bound once and run again for each row. Lines refer to items by
 * benchItemCode, and lineDate spreads them over the months. It commits every 100,000 rows and
 * returns false at the first failure.
 */
#include "bench/stock_rows.h"

#include <cstdio>

#include "db/connection.h"
#include "db/return_codes.h"
#include "db/schema.h"
#include "db/statement.h"

namespace kerto::bench {
namespace {

// Pads n with zeros to width; digits(7, 4) gives "0007". n must not have more digits than width.
std::string digits(long n, int width) {
    std::string text = std::to_string(n);
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

std::string lineDate(const StockData& data, long n) {
    // Lines fill the months in order of entry. With 12 months and 1,000,000 lines, n = 500,000
    // gives 1 + 6,000,000 / 1,000,000 = 7; because n stays below lines, the month stays within 1
    // to months.
    const long month = data.months <= 1 ? 5 : 1 + n * data.months / data.lines;
    return "2024-" + digits(month, 2) + "-02";
}

}  // namespace

std::string benchItemCode(long n) {
    char buffer[32];
    // benchItemCode(42) gives "CIKK00000042".
    std::snprintf(buffer, sizeof buffer, "CIKK%08ld", n);
    return buffer;
}

bool seedStock(Connection& db, const StockData& data) {
    // The schema check runs first so the program's tables exist before any insert.
    checkSchema(db);
    for (const char* s :
         {"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('01', 'Bevét', '1', 0)",
          "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadás', '2', 0)",
          "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('91', 'Pozíció', '0', 0)",
          "INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('5', 'Általános', 27)",
          "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('T1', 'Áru', '5', 'N')"})
        if (!odbcOk(db.execute(s, 0))) return false;
    for (long w = 1; w <= data.warehouses; ++w)
        if (!odbcOk(db.execute("INSERT INTO t108 (T108_01, T108_02) VALUES ('" + digits(w, 4) +
                                   "', 'Raktár " + std::to_string(w) + "')",
                               0)))
            return false;
    Statement item(db);
    if (!item.prepare("INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, "
                      "T110_07, T110_08, T110_11, T110_22) VALUES (?, 'Termék', 'T1', 'db', ?, 1, "
                      "0, 0, 2.5, ?)") ||
        !item.bindText(1, 'C', 20) || !item.bindText(2, 'N', 16) || !item.bindText(3, 'C', 8))
        return false;
    for (long n = 0; n < data.items; ++n) {
        item.setText(1, benchItemCode(n));
        item.setText(2, std::to_string(n % 1000));
        // Accounts go to the items in turn: with 8 accounts, item 10 gets "261" + "2" = "2612".
        item.setText(3, data.accounts > 0 ? "261" + std::to_string(n % data.accounts) : "");
        if (!item.run()) return false;
        // Commits after every 100,000 items.
        if (n % 100000 == 99999 && !odbcOk(db.commit())) return false;
    }
    Statement header(db), line(db);
    if (!header.prepare("INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES (?, "
                        "?, ?, ?, '00000', 'N')") ||
        !header.bindText(1, 'C', 2) || !header.bindText(2, 'C', 6) || !header.bindText(3, 'C', 1) ||
        !header.bindText(4, 'D', 10))
        return false;
    if (!line.prepare("INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_06, BT_07, BT_10, "
                      "BT_16, BT_17, BT_20) VALUES (?, ?, ?, ?, ?, 0, 27, ?, ?, ?, 0)") ||
        !line.bindText(1, 'C', 2) || !line.bindText(2, 'C', 6) || !line.bindText(3, 'C', 4) ||
        !line.bindText(4, 'C', 20) || !line.bindText(5, 'N', 16) || !line.bindText(6, 'N', 16) ||
        !line.bindText(7, 'D', 10) || !line.bindText(8, 'C', 7))
        return false;
    const long pairs = data.items * data.warehouses;
    for (long n = 0; n < data.lines; ++n) {
        const bool receipt = (n / pairs) % 2 == 0;
        const std::string kind = receipt ? "01" : "04";
        const std::string number = digits(n / 10 + 1, 6);
        const std::string date = lineDate(data, n);
        if (n % 10 == 0) {
            header.setText(1, kind);
            header.setText(2, number);
            header.setText(3, receipt ? "1" : "2");
            header.setText(4, date);
            if (!header.run()) return false;
        }
        line.setText(1, kind);
        line.setText(2, number);
        // Warehouse from the block of items: with 10,000 items, n = 15,000 gives 1 % 3 + 1 = 2,
        // which is "0002".
        line.setText(3, digits((n / data.items) % data.warehouses + 1, 4));
        line.setText(4, benchItemCode(n % data.items));
        line.setText(5, receipt ? "10" : "5");
        line.setText(6, std::to_string(2 + n % 7));
        line.setText(7, date);
        // A running line number of seven digits, n + 1.
        line.setText(8, digits(n + 1, 7));
        if (!line.run()) return false;
        if (n % 100000 == 99999 && !odbcOk(db.commit())) return false;
    }
    return odbcOk(db.commit());
}

}  // namespace kerto::bench
