/*
 * Three maintenance postings rebuild data derived from the document lines. recalculateStock
 * replays every stock-moving line from the opening stock, rebuilding each t021 row's quantity and
 * each t110 item's stock, average, base and purchase price. recalculateHeaderTotals rewrites each
 * header's net and VAT from its lines, and repairStock calls recomputeItemStock for each stock
 * row. All three ask yes/no first, take a PostingBracket on their lock regions and call
 * orderPostings before reading. Any failure before the commit goes through a local fail lambda
 * that rolls back, clears the status and tells the failure. Each function reads everything through
 * Reader before it writes anything.
 */
#include "docs/stock_recalc.h"

#include <cstdio>
#include <unordered_map>

#include "db/connection.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/statement.h"
#include "dict/dictionary.h"
#include "docs/amounts.h"
#include "docs/document_model.h"
#include "docs/posting.h"
#include "docs/posting_bracket.h"
#include "docs/stock_rules.h"
#include "platform/log_sink.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// Reads a forward-only result column by column; NULL reads as empty.
class Reader {
  public:
    explicit Reader(Connection& connection) : statement_(connection) {}
    // A failed statement's text goes to the log here, so callers only have to return.
    bool execute(const std::string& text) {
        if (statement_.execute(text)) return true;
        logText(text);
        return false;
    }
    // The next row; false at the end and on a read error, which failed() tells apart.
    bool next() { return statement_.fetch(); }
    // A fetch or a column read failed: the rows read are not the whole result.
    bool failed() const { return statement_.failed(); }
    // Each column is read once, in order; `null` tells a NULL from an empty text.
    std::string column(int number, bool* null = nullptr) {
        // text() returns the length read, negative for NULL; a length that reaches the buffer size
        // is cut to 255 characters, so a 300-byte value comes back as its first 255.
        const long n = statement_.text(number, buffer_, sizeof buffer_);
        if (null) *null = n < 0;
        if (n <= 0) return {};
        return std::string(buffer_, static_cast<std::size_t>(n) < sizeof buffer_
                                        ? static_cast<std::size_t>(n)
                                        : sizeof buffer_ - 1);
    }
    // Reads the column only for its NULL flag; the text is discarded.
    bool isNull(int number) { return statement_.text(number, buffer_, sizeof buffer_) < 0; }

  private:
    Statement statement_;
    char buffer_[256];
};

// One t021 row being rebuilt: stock starts at the opening quantity (T021_04) and the replayed
// movements change it; exists tells rows read from the table from rows first met in a line, which
// are inserted rather than updated.
struct StockRowState {
    std::string warehouse, item;  // as stored, for the write
    std::string original;         // T021_03 as a column text
    long double stock = 0;
    bool exists = false;
};

// One t110 item: original keeps the stored values for the change test at the end, now the values
// the replay builds; openingWeight and openingValue sum the priced opening quantities and quantity
// times price, which give the starting average.
struct ItemState {
    std::string key;  // T110_01 as stored
    std::string service;
    ItemStock original;
    ItemStock now;
    long double openingWeight = 0, openingValue = 0;
};

// Rows and lines are matched on trimmed warehouse and item joined by a unit separator, so "A" with
// "BC" and "AB" with "C" stay two keys.
std::string stockKey(const std::string& warehouse, const std::string& item) {
    return trim(warehouse) + '\x1f' + trim(item);
}

// ok is only ever set to false, so one flag collects the outcome of several calls and is checked
// once after them.
std::string columnOf(int table, const char* column, long double value, bool& ok) {
    std::string text;
    if (!columnText(table, column, value, text)) ok = false;
    return text;
}

}  // namespace

int recalculateStock(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                     RecalcOutcome* outcome) {
    if (!userIo().askYesNo(kMsgRecalcTitle, kMsgRecalcQuestion)) return 0;
    // The bracket covers lines, stock and items; when it is not held the function returns 0
    // without rollback or the failure message.
    PostingBracket bracket(connection, locks, {kRegionLines, kRegionStock, kRegionItems},
                           kMsgRecalcBusy);
    if (!bracket.held()) return 0;
    userIo().waitCursor(true);
    // Every failure before the commit returns through this lambda: it rolls back all writes in the
    // bracket, then resets the cursor and status before telling the failure.
    auto fail = [&]() {
        bracket.rollback();
        userIo().waitCursor(false);
        userIo().status("");
        tell(kMsgRecalcFailed);
        return 0;
    };
    // Holds off every other posting until the end, even one outside these regions.
    if (!bracket.orderPostings()) return fail();

    // Keyed by the trimmed T110_01, while ItemState::key keeps the stored text for the update's
    // WHERE.
    std::unordered_map<std::string, ItemState> items;
    std::vector<std::string> order;  // the item keys in the database's own order
    {
        Reader r(connection);
        if (!r.execute(
                sql(connection,
                    "SELECT `T110_01`, `T110_05`, `T110_07`, `T110_08`, `T110_11`, "
                    "`T109_04` FROM `t110` LEFT JOIN `t109` ON `T109_01` = `T110_03` ORDER BY "
                    "`T110_01`")))
            return fail();
        while (r.next()) {
            ItemState s;
            s.key = r.column(1);
            // The stored values, kept only to decide at the end whether the item has to be
            // rewritten.
            s.original = {amountValue(r.column(2)), amountValue(r.column(3)),
                          amountValue(r.column(4)), amountValue(r.column(5))};
            // T109_04 comes through a LEFT JOIN: an item with no t109 row reads NULL, which is an
            // empty service flag.
            s.service = trim(r.column(6));
            order.push_back(s.key);
            items[trim(s.key)] = std::move(s);
        }
        // A fetch error ends the loop just as the end of the result does; failed() stops a partial
        // item list from being taken as the whole.
        if (r.failed()) return fail();
    }
    std::vector<StockRowState> rows;
    std::unordered_map<std::string, std::size_t> rowIndex;
    userIo().status(kMsgRecalcOpening);
    {
        Reader r(connection);
        if (!r.execute(sql(connection,
                           "SELECT `T021_01`, `T021_02`, `T021_03`, `T021_04`, `T021_05` FROM "
                           "`t021`")))
            return fail();
        while (r.next()) {
            StockRowState s;
            s.warehouse = r.column(1);
            s.item = r.column(2);
            bool ok = true;
            // The stored stock is formatted with the column's own decimals, so the write-back
            // compares like texts and rewrites a row only when its rounded stock changed.
            s.original = columnOf(kT021, "T021_03", amountValue(r.column(3)), ok);
            const long double opening = amountValue(r.column(4));
            // Every row restarts from its opening quantity; the replayed movements then work on
            // it.
            s.stock = opening;
            s.exists = true;
            bool unpriced = false;
            // A NULL T021_05 means no price: such a row adds to the item's stock, but not to the
            // weighted opening average. A zero quantity adds to neither.
            const long double price = amountValue(r.column(5, &unpriced));
            const bool priced = !unpriced;
            // A row whose item is not in t110 is still kept and written back, only without item
            // totals.
            if (auto it = items.find(trim(s.item)); it != items.end()) {
                it->second.now.stock += opening;
                if (priced && opening != 0) {
                    it->second.openingWeight += opening;
                    it->second.openingValue += opening * price;
                }
            }
            rowIndex[stockKey(s.warehouse, s.item)] = rows.size();
            rows.push_back(std::move(s));
        }
        if (r.failed()) return fail();
    }
    // The replay starts from the opening stock valued at the closing's average; an item
    // without one keeps the average it had.
    for (auto& [key, s] : items) {
        // Example: opening rows of 10 at price 2 and 30 at price 4 give weight 40 and value 140,
        // so the replay starts at an average of 3.5.
        s.now.average =
            s.openingWeight != 0 ? s.openingValue / s.openingWeight : s.original.average;
        // The base is rebuilt from zero, while the purchase price starts from the stored one.
        s.now.base = 0;
        s.now.purchasePrice = s.original.purchasePrice;
    }

    RecalcOutcome result;
    // Each item's lines in the order of entry. An item's stock rows and totals depend on its
    // own lines only, so the lines are read in slices of items over the (BT_04, BT_17) index:
    // a driver that keeps a whole result in memory then never holds more than one slice. The
    // bounds come from the database's own order of the keys; lines of items missing from the
    // master fall into the slices around them.
    const std::string lines = sql(
        connection,
        "SELECT `BF_03`, `BT_01`, `BT_02`, `BT_17`, `BT_03`, `BT_04`, `BT_05`, `BT_06`, `BT_10` "
        "FROM `t011` INNER JOIN `t010` ON `BT_01` = `BF_01` AND `BT_02` = `BF_02` WHERE ");
    constexpr std::size_t kSliceItems = 500;
    // first == 0 makes the loop run once even with no items. With 1200 items the slices start at
    // 0, 500 and 1000: the first reads BT_04 < order[500], the second >= order[500] AND <
    // order[1000], the last >= order[1000]. A single slice gets the bound-free "1 = 1".
    for (std::size_t first = 0; first == 0 || first < order.size(); first += kSliceItems) {
        std::string range;
        if (first > 0) range = "`BT_04` >= " + quoteValue(order[first]);
        if (first + kSliceItems < order.size())
            range += std::string(range.empty() ? "" : " AND ") + "`BT_04` < " +
                     quoteValue(order[first + kSliceItems]);
        if (range.empty()) range = "1 = 1";
        Reader r(connection);
        if (!r.execute(lines + sql(connection, range + " ORDER BY `BT_04`, `BT_17`")))
            return fail();
        while (r.next()) {
            const std::string direction = trim(r.column(1));
            const std::string kind = trim(r.column(2));
            const std::string number = trim(r.column(3));
            // The status shows the kind and number of every thousandth line read.
            if (++result.lines % 1000 == 0) userIo().status(kind + "-" + number);
            // Decided on the kind first: a line whose item is gone is named only when it
            // would have moved stock.
            if (!movesStock(kind, direction, "N", parameters.simplifiedRecords)) continue;
            const std::string warehouse = r.column(5);
            const std::string item = r.column(6);
            const std::string name = kind + "-" + number + "-" + trim(r.column(4));
            auto it = items.find(trim(item));
            if (it == items.end()) {
                result.skipped.push_back(name);
                continue;
            }
            // Asked again with the item's own T109_04 flag, which can drop a line that the first
            // check let through.
            if (!movesStock(kind, direction, it->second.service, parameters.simplifiedRecords))
                continue;
            const std::string key = stockKey(warehouse, item);
            auto found = rowIndex.find(key);
            std::size_t index = 0;
            // A warehouse/item pair with no t021 row gets a new row at zero stock, marked not
            // existing, so the write-back inserts it.
            if (found == rowIndex.end()) {
                StockRowState s;
                s.warehouse = warehouse;
                s.item = item;
                index = rows.size();
                rowIndex.emplace(key, index);
                rows.push_back(std::move(s));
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
            // applyMovement works on the row's stock and the item's running values in place; a
            // false return lists the line as skipped and the replay goes on.
            if (!applyMovement(m, rows[index].stock, it->second.now))
                result.skipped.push_back(name);
        }
        if (r.failed()) return fail();
    }

    // Every changed row written once, through statements prepared once.
    const std::string updateStockText =
        sql(connection, "UPDATE `t021` SET `T021_03` = ? WHERE `T021_01` = ? AND `T021_02` = ?");
    const std::string insertStockText =
        sql(connection,
            "INSERT INTO `t021` (`T021_03`, `T021_01`, `T021_02`, `T021_04`, `T021_05`, `T021_06`, "
            "`T021_07`, `T021_08`) VALUES (?, ?, ?, 0, 0, 'N', 0, 0)");
    const std::string updateItemText =
        sql(connection,
            "UPDATE `t110` SET `T110_05` = ?, `T110_07` = ?, `T110_08` = ?, `T110_11` = ? WHERE "
            "`T110_01` = ?");
    Statement updateStock(connection), insertStock(connection), updateItem(connection);
    // Parameters are bound once (numeric text of 32, character texts of 64 and 256), so each row
    // only sets its texts and runs.
    if (!updateStock.prepare(updateStockText) || !updateStock.bindText(1, 'N', 32) ||
        !updateStock.bindText(2, 'C', 64) || !updateStock.bindText(3, 'C', 256) ||
        !insertStock.prepare(insertStockText) || !insertStock.bindText(1, 'N', 32) ||
        !insertStock.bindText(2, 'C', 64) || !insertStock.bindText(3, 'C', 256) ||
        !updateItem.prepare(updateItemText))
        return fail();
    for (int i = 1; i <= 4; ++i)
        if (!updateItem.bindText(i, 'N', 32)) return fail();
    if (!updateItem.bindText(5, 'C', 256)) return fail();
    for (const StockRowState& s : rows) {
        bool ok = true;
        const std::string stock = columnOf(kT021, "T021_03", s.stock, ok);
        if (!ok) return fail();
        // An existing row whose formatted stock equals the stored text is skipped; a new row is
        // always inserted, taking its other columns from the literals in insertStockText.
        if (s.exists && stock == s.original) continue;
        Statement& write = s.exists ? updateStock : insertStock;
        write.setText(1, stock);
        write.setText(2, s.warehouse);
        write.setText(3, s.item);
        if (!write.run()) {
            logText((s.exists ? updateStockText : insertStockText) + " : " + s.warehouse + ", " +
                    s.item);
            return fail();
        }
    }
    for (const auto& [key, s] : items) {
        bool ok = true;
        const std::string now[4] = {columnOf(kT110, "T110_05", s.now.stock, ok),
                                    columnOf(kT110, "T110_07", s.now.average, ok),
                                    columnOf(kT110, "T110_08", s.now.base, ok),
                                    columnOf(kT110, "T110_11", s.now.purchasePrice, ok)};
        const std::string was[4] = {columnOf(kT110, "T110_05", s.original.stock, ok),
                                    columnOf(kT110, "T110_07", s.original.average, ok),
                                    columnOf(kT110, "T110_08", s.original.base, ok),
                                    columnOf(kT110, "T110_11", s.original.purchasePrice, ok)};
        if (!ok) return fail();
        // Comparing formatted texts ignores differences below a column's decimals; only a visible
        // change in one of the four values rewrites the item.
        if (now[0] == was[0] && now[1] == was[1] && now[2] == was[2] && now[3] == was[3]) continue;
        for (int i = 0; i < 4; ++i) updateItem.setText(i + 1, now[i]);
        updateItem.setText(5, s.key);
        if (!updateItem.run()) {
            logText(updateItemText + " : " + s.key);
            return fail();
        }
    }
    // A failed commit tells the same failure, without the rollback that fail() does.
    if (!bracket.commit()) {
        userIo().waitCursor(false);
        userIo().status("");
        tell(kMsgRecalcFailed);
        return 0;
    }
    userIo().waitCursor(false);
    userIo().status("");
    std::string text = kMsgRecalcDone;
    if (!result.skipped.empty()) {
        char count[64];
        // kMsgRecalcSkipped is a printf format that takes the number of skipped lines.
        std::snprintf(count, sizeof count, kMsgRecalcSkipped,
                      static_cast<int>(result.skipped.size()));
        text += count;
        // Each skipped line, as kind-number-position, goes both into the message and into the log.
        for (const std::string& name : result.skipped) {
            text += "\r\n" + name;
            logText("Kihagyott tétel : " + name);
        }
    }
    tell(text);
    // outcome is filled only after a successful commit.
    if (outcome) *outcome = std::move(result);
    return 1;
}

int recalculateHeaderTotals(Connection& connection, LockFile& locks) {
    if (!userIo().askYesNo(kMsgHeadersTitle, kMsgHeadersQuestion)) return 0;
    PostingBracket bracket(connection, locks, {kRegionKinds}, kMsgHeadersBusy);
    if (!bracket.held()) return 0;
    auto fail = [&]() {
        bracket.rollback();
        userIo().status("");
        tell(kMsgHeadersFailed);
        return 0;
    };
    if (!bracket.orderPostings()) return fail();
    // A negative count is a read failure; no headers ends with a message and 0.
    const long headers = connection.count("t010", "");
    if (headers < 0) return fail();
    if (headers == 0) {
        tell(kMsgHeadersNone);
        return 0;
    }
    userIo().status(kMsgHeadersReading);
    struct Totals {
        std::string kind, number, net, vat;
    };
    std::vector<Totals> totals;
    {
        Reader r(connection);
        // The INNER JOIN with GROUP BY yields only headers that have lines, so a header without
        // lines keeps its totals.
        if (!r.execute(sql(connection,
                           "SELECT `BT_01`, `BT_02`, SUM(`BT_05` * `BT_10`) AS `NETTO`, "
                           "SUM(`BT_05` * `BT_10` * `BT_07` / 100) AS `AFA` FROM `t011` INNER "
                           "JOIN `t010` ON `BF_01` = `BT_01` AND `BF_02` = `BT_02` GROUP BY "
                           "`BT_01`, `BT_02` ORDER BY `BT_01`, `BT_02`")))
            return fail();
        while (r.next()) {
            bool ok = true;
            // Formatted with the decimals of BF_13 and BF_14 so the texts can go straight into the
            // UPDATE; a value too wide for its column fails the whole run.
            Totals t{r.column(1), r.column(2),
                     columnOf(kT010, "BF_13", amountValue(r.column(3)), ok),
                     columnOf(kT010, "BF_14", amountValue(r.column(4)), ok)};
            if (!ok) return fail();
            totals.push_back(std::move(t));
        }
        if (r.failed()) return fail();
    }
    for (const Totals& t : totals) {
        userIo().status(trim(t.kind) + "-" + trim(t.number));
        // The totals go in as formatted numbers, and the kind and number as quoted values.
        const std::string text = "UPDATE `t010` SET `BF_13` = " + t.net + ", `BF_14` = " + t.vat +
                                 " WHERE `BF_01` = " + quoteValue(t.kind) +
                                 " AND `BF_02` = " + quoteValue(t.number);
        if (!odbcOk(connection.execute(sql(connection, text), 0))) return fail();
    }
    userIo().status("");
    if (!bracket.commit()) {
        tell(kMsgHeadersFailed);
        return 0;
    }
    tell(kMsgHeadersDone);
    return 1;
}

// Collects every warehouse/item pair of t021 and closes the reader before the first
// recomputeItemStock call; one failed pair rolls back all of them.
int repairStock(Connection& connection, LockFile& locks, const SystemParameters& parameters) {
    if (!userIo().askYesNo(kMsgRepairTitle, kMsgRepairQuestion)) return 0;
    PostingBracket bracket(connection, locks, {kRegionLines, kRegionStock, kRegionItems},
                           kMsgRecalcBusy);
    if (!bracket.held()) return 0;
    auto fail = [&]() {
        bracket.rollback();
        userIo().status("");
        tell(kMsgRepairFailed);
        return 0;
    };
    if (!bracket.orderPostings()) return fail();
    std::vector<std::pair<std::string, std::string>> rows;
    {
        Reader r(connection);
        if (!r.execute(sql(connection,
                           "SELECT `T021_01`, `T021_02` FROM `t021` ORDER BY `T021_01`, "
                           "`T021_02`")))
            return fail();
        while (r.next()) rows.emplace_back(r.column(1), r.column(2));
        if (r.failed()) return fail();
    }
    for (const auto& [warehouse, item] : rows) {
        char text[256];
        // kMsgRepairStatus is a printf format that takes the warehouse and the item.
        std::snprintf(text, sizeof text, kMsgRepairStatus, warehouse.c_str(), item.c_str());
        userIo().status(text);
        if (!recomputeItemStock(connection, warehouse, item, parameters.simplifiedRecords))
            return fail();
    }
    userIo().status("");
    if (!bracket.commit()) {
        tell(kMsgRepairFailed);
        return 0;
    }
    tell(kMsgRepairDone);
    return 1;
}

}  // namespace kerto
