/*
 * Builds in memory the stock that the documents produce. readItems loads each item's stored
 * totals, group flag and key order; readOpenings turns every t021 row into a replayed row starting
 * at its opening quantity and adds that opening to the item's stock and weighted opening value.
 * replayStock then sets each item's starting average and pushes the moving lines, slice by slice
 * of items, through applyMovement. A map from warehouse/item key to row index, filled by
 * readOpenings first, makes lines land on existing rows and create only missing ones.
 * replayHeaderTotals separately sums lines per header.
 */
#include "documents/stock_replay.h"

#include "db/connection.h"
#include "db/row_reader.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/stock_recalc.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// Trimmed parts joined by 0x1f, so "A"+"BC" and "AB"+"C" stay apart and trailing blanks do not
// split one row into two.
std::string stockKey(const std::string& warehouse, const std::string& item) {
    return trim(warehouse) + '\x1f' + trim(item);
}

bool readItems(Connection& connection, StockReplay& replay) {
    RowReader r(connection);
    if (!r.execute(sql(connection,
                       "SELECT `T110_01`, `T110_05`, `T110_07`, `T110_08`, `T110_11`, `T109_04` "
                       "FROM `t110` LEFT JOIN `t109` ON `T109_01` = `T110_03` ORDER BY "
                       "`T110_01`")))
        return false;
    while (r.next()) {
        ReplayedItem s;
        s.key = r.column(1);
        s.stored = {amountValue(r.column(2)), amountValue(r.column(3)), amountValue(r.column(4)),
                    amountValue(r.column(5))};
        s.service = trim(r.column(6));
        replay.order.push_back(s.key);
        // The map is keyed by the trimmed key, while order keeps keys as stored for use as slice
        // bounds in the database's own order.
        replay.items[trim(s.key)] = std::move(s);
    }
    return !r.failed();
}

bool readOpenings(Connection& connection, StockReplay& replay,
                  std::unordered_map<std::string, std::size_t>& rowIndex) {
    RowReader r(connection);
    if (!r.execute(sql(connection,
                       "SELECT `T021_01`, `T021_02`, `T021_03`, `T021_04`, `T021_05` FROM `t021`")))
        return false;
    while (r.next()) {
        ReplayedRow s;
        s.warehouse = r.column(1);
        s.item = r.column(2);
        s.stored = storedText(kT021, "T021_03", amountValue(r.column(3)));
        const long double opening = amountValue(r.column(4));
        // Replay starts from the opening quantity T021_04; T021_03 is kept only as text for the
        // later comparison.
        s.stock = opening;
        s.exists = true;
        bool unpriced = false;
        const long double price = amountValue(r.column(5, &unpriced));
        // A row whose item is missing from the master is still kept but adds to no item.
        if (auto it = replay.items.find(trim(s.item)); it != replay.items.end()) {
            it->second.replayed.stock += opening;
            // Rows without a price or with zero opening add to the stock but not to the weighted
            // value.
            if (!unpriced && opening != 0) {
                it->second.openingWeight += opening;
                it->second.openingValue += opening * price;
            }
        }
        rowIndex[stockKey(s.warehouse, s.item)] = replay.rows.size();
        replay.rows.push_back(std::move(s));
    }
    return !r.failed();
}

}  // namespace

// Returns the number as reading back its column text gives it, so each step goes on from the
// stored precision.
long double storedValue(int table, const char* column, long double value) {
    std::string text;
    return columnText(table, column, value, text) ? amountValue(text) : value;
}

std::string storedText(int table, const char* column, long double value) {
    std::string text;
    if (!columnText(table, column, value, text)) return {};
    return text;
}

bool replayHeaderTotals(Connection& connection, const std::string& valuationColumn,
                        std::vector<ReplayedTotals>& totals) {
    // Any column other than "BT_06" values lines at BT_10.
    const std::string price = valuationColumn == "BT_06" ? "`BT_06`" : "`BT_10`";
    RowReader r(connection);
    if (!r.execute(sql(connection, "SELECT `BT_01`, `BT_02`, `BT_05`, " + price +
                                       ", `BT_07` FROM `t011` INNER JOIN `t010` ON `BF_01` = "
                                       "`BT_01` AND `BF_02` = `BT_02` ORDER BY `BT_01`, `BT_02`")))
        return false;
    while (r.next()) {
        const std::string kind = r.column(1), number = r.column(2);
        // Relies on the ORDER BY: each header's lines are adjacent, so a change of kind or number
        // opens a new entry.
        if (totals.empty() || totals.back().kind != kind || totals.back().number != number)
            totals.push_back({kind, number});
        const long double value = amountValue(r.column(3)) * amountValue(r.column(4));
        totals.back().net += value;
        // Each line's VAT is rounded by roundDivision before summing, so the header VAT is the sum
        // of rounded line VATs.
        totals.back().vat += roundDivision(value * amountValue(r.column(5)) / 100);
        ++totals.back().lines;
    }
    return !r.failed();
}

bool replayStock(Connection& connection, bool simplified, StockReplay& replay) {
    std::unordered_map<std::string, std::size_t> rowIndex;
    if (!readItems(connection, replay)) return false;
    userIo().status(kMsgRecalcOpening);
    if (!readOpenings(connection, replay, rowIndex)) return false;
    // The replay starts from the opening stock valued at the closing's average; an item
    // without one keeps the average it had.
    for (auto& [key, s] : replay.items) {
        // Openings of 10 at 2.00 and 30 at 4.00 give 140 / 40 = 3.50; base restarts at 0 and the
        // purchase price keeps its stored value.
        s.replayed.average =
            s.openingWeight != 0 ? s.openingValue / s.openingWeight : s.stored.average;
        s.replayed.base = 0;
        s.replayed.purchasePrice = s.stored.purchasePrice;
    }

    // Each item's lines in the order of entry. An item's stock rows and totals depend on its
    // own lines only, so the lines are read in slices of items over the (BT_04, BT_17) index:
    // a driver that keeps a whole result in memory then never holds more than one slice. The
    // bounds come from the database's own order of the keys; lines of items missing from the
    // master fall into the slices around them.
    const std::vector<std::string>& order = replay.order;
    const std::string lines = sql(
        connection,
        "SELECT `BF_03`, `BT_01`, `BT_02`, `BT_17`, `BT_03`, `BT_04`, `BT_05`, `BT_06`, `BT_10` "
        "FROM `t011` INNER JOIN `t010` ON `BT_01` = `BF_01` AND `BT_02` = `BF_02` WHERE ");
    constexpr std::size_t kSliceItems = 500;
    // With 1200 items the slices are BT_04 < order[500], then order[500] up to order[1000], then
    // from order[1000] on; the first == 0 test runs one unbounded slice ("1 = 1") even when no
    // item exists.
    for (std::size_t first = 0; first == 0 || first < order.size(); first += kSliceItems) {
        std::string range;
        if (first > 0) range = "`BT_04` >= " + quoteValue(order[first]);
        if (first + kSliceItems < order.size())
            range += std::string(range.empty() ? "" : " AND ") + "`BT_04` < " +
                     quoteValue(order[first + kSliceItems]);
        if (range.empty()) range = "1 = 1";
        RowReader r(connection);
        if (!r.execute(lines + sql(connection, range + " ORDER BY `BT_04`, `BT_17`"))) return false;
        while (r.next()) {
            const std::string direction = trim(r.column(1));
            const std::string kind = trim(r.column(2));
            const std::string number = trim(r.column(3));
            if (++replay.lines % 1000 == 0) userIo().status(kind + "-" + number);
            // Decided on the kind first: a line whose item is gone is named only when it
            // would have moved stock.
            if (!movesStock(kind, direction, "N", simplified)) continue;
            const std::string warehouse = r.column(5);
            const std::string item = r.column(6);
            const std::string name = kind + "-" + number + "-" + trim(r.column(4));
            auto it = replay.items.find(trim(item));
            if (it == replay.items.end()) {
                replay.skipped.push_back(name);
                continue;
            }
            // Service items are dropped silently here, not named as skipped.
            if (!movesStock(kind, direction, it->second.service, simplified)) continue;
            const std::string key = stockKey(warehouse, item);
            auto found = rowIndex.find(key);
            std::size_t index = 0;
            // A line for a warehouse/item pair with no t021 row creates one with exists false,
            // empty stored text and stock 0.
            if (found == rowIndex.end()) {
                ReplayedRow s;
                s.warehouse = warehouse;
                s.item = item;
                index = replay.rows.size();
                rowIndex.emplace(key, index);
                replay.rows.push_back(std::move(s));
            } else {
                index = found->second;
            }
            StockMovement m{kind,
                            warehouse,
                            item,
                            amountValue(r.column(7)),
                            amountValue(r.column(8)),
                            direction,
                            amountValue(r.column(9))};
            // A refused movement changes nothing and is named; later lines go on from the
            // unchanged stock.
            if (!applyMovement(m, replay.rows[index].stock, it->second.replayed)) {
                replay.skipped.push_back(name);
                continue;
            }
            // Each posting stores the item's prices with their columns' decimals, and the next
            // one goes on from what was stored.
            ItemStock& now = it->second.replayed;
            now.average = storedValue(kT110, "T110_07", now.average);
            now.base = storedValue(kT110, "T110_08", now.base);
            now.purchasePrice = storedValue(kT110, "T110_11", now.purchasePrice);
        }
        if (r.failed()) return false;
    }
    return true;
}

}  // namespace kerto
