/*
 * Three maintenance passes share one shape: ask the user, take a PostingBracket over the regions
 * they write, order postings, then commit all their writes as one transaction or report failure
 * through bracket.fail. recalculateStock takes the in-memory replay from replayStock and writes
 * only the stock rows and items whose column text differs from what is stored.
 * recalculateHeaderTotals writes BF_13 and BF_14 from replayHeaderTotals. repairStock reads every
 * t021 key and hands each to recomputeItemStock. Any failed read, conversion or write stops a pass
 * before its commit.
 */
#include "documents/stock_recalc.h"

#include <cstdio>
#include <unordered_map>

#include "db/connection.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/row_reader.h"
#include "db/statement.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/posting.h"
#include "documents/posting_bracket.h"
#include "documents/stock_replay.h"
#include "documents/stock_rules.h"
#include "platform/log_sink.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

using Reader = RowReader;

// Returns the column's text for the value through columnText; on failure it clears ok but still
// returns, so callers run a batch of conversions and check ok once. ok is never set back to true
// here.
std::string columnOf(int table, const char* column, long double value, bool& ok) {
    std::string text;
    if (!columnText(table, column, value, text)) ok = false;
    return text;
}

}  // namespace

int recalculateStock(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                     RecalcOutcome* outcome) {
    if (!userIo().askYesNo(kMsgRecalcTitle, kMsgRecalcQuestion)) return 0;
    PostingBracket bracket(connection, locks, {kRegionLines, kRegionStock, kRegionItems},
                           kMsgRecalcBusy);
    // Without the locks nothing has been written, so the function returns 0 directly instead of
    // going through fail.
    if (!bracket.held()) return 0;
    userIo().waitCursor(true);
    // Resets the wait cursor and status line, then lets bracket.fail report kMsgRecalcFailed; its
    // return value becomes the function's result.
    auto fail = [&]() {
        userIo().waitCursor(false);
        userIo().status("");
        return bracket.fail(kMsgRecalcFailed);
    };
    // Holds off every other posting until the end, even one outside these regions.
    if (!bracket.orderPostings()) return fail();

    StockReplay replay;
    // The whole replay is read before the first write, so a failed read leaves every table as it
    // was.
    if (!replayStock(connection, parameters.simplifiedRecords, replay)) return fail();
    RecalcOutcome result;
    result.lines = replay.lines;
    result.skipped = std::move(replay.skipped);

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
    // In both stock statements the placeholders run stock, T021_01, T021_02, so one set of
    // bindings and the same three setText calls serve the update and the insert alike.
    if (!updateStock.prepare(updateStockText) || !updateStock.bindText(1, 'N', 32) ||
        !updateStock.bindText(2, 'C', 64) || !updateStock.bindText(3, 'C', 256) ||
        !insertStock.prepare(insertStockText) || !insertStock.bindText(1, 'N', 32) ||
        !insertStock.bindText(2, 'C', 64) || !insertStock.bindText(3, 'C', 256) ||
        !updateItem.prepare(updateItemText))
        return fail();
    // updateItem takes the four numeric item columns at positions 1 to 4 and the key at 5,
    // matching its SET and WHERE order.
    for (int i = 1; i <= 4; ++i)
        if (!updateItem.bindText(i, 'N', 32)) return fail();
    if (!updateItem.bindText(5, 'C', 256)) return fail();
    for (const ReplayedRow& s : replay.rows) {
        bool ok = true;
        const std::string stock = columnOf(kT021, "T021_03", s.stock, ok);
        if (!ok) return fail();
        // Stock is compared as column text: for a column kept at two decimals, a replayed
        // 12.5000001 formats as the stored "12.50" and nothing is written. Rows the replay created
        // have exists false and are inserted with the other columns at 0 and T021_06 'N'.
        if (s.exists && stock == s.stored) continue;
        Statement& write = s.exists ? updateStock : insertStock;
        write.setText(1, stock);
        write.setText(2, s.warehouse);
        write.setText(3, s.item);
        if (!write.run()) {
            // The failing statement and its key are logged before the transaction is abandoned.
            logText((s.exists ? updateStockText : insertStockText) + " : " + s.warehouse + ", " +
                    s.item);
            return fail();
        }
    }
    for (const auto& [key, s] : replay.items) {
        bool ok = true;
        const std::string now[4] = {columnOf(kT110, "T110_05", s.replayed.stock, ok),
                                    columnOf(kT110, "T110_07", s.replayed.average, ok),
                                    columnOf(kT110, "T110_08", s.replayed.base, ok),
                                    columnOf(kT110, "T110_11", s.replayed.purchasePrice, ok)};
        // Stored and replayed values go through the same columns, so the texts compare at the
        // precision the table keeps; all eight conversions share ok.
        const std::string was[4] = {columnOf(kT110, "T110_05", s.stored.stock, ok),
                                    columnOf(kT110, "T110_07", s.stored.average, ok),
                                    columnOf(kT110, "T110_08", s.stored.base, ok),
                                    columnOf(kT110, "T110_11", s.stored.purchasePrice, ok)};
        if (!ok) return fail();
        if (now[0] == was[0] && now[1] == was[1] && now[2] == was[2] && now[3] == was[3]) continue;
        for (int i = 0; i < 4; ++i) updateItem.setText(i + 1, now[i]);
        updateItem.setText(5, s.key);
        if (!updateItem.run()) {
            logText(updateItemText + " : " + s.key);
            return fail();
        }
    }
    if (!bracket.commit()) {
        userIo().waitCursor(false);
        userIo().status("");
        return bracket.fail(kMsgRecalcFailed);
    }
    userIo().waitCursor(false);
    userIo().status("");
    // With two skipped lines the message is the done text, then "Kihagyott tételek: 2", then each
    // name on its own line; every name is also logged.
    std::string text = kMsgRecalcDone;
    if (!result.skipped.empty()) {
        char count[64];
        std::snprintf(count, sizeof count, kMsgRecalcSkipped,
                      static_cast<int>(result.skipped.size()));
        text += count;
        for (const std::string& name : result.skipped) {
            text += "\r\n" + name;
            logText("Kihagyott tétel : " + name);
        }
    }
    tell(text);
    // The outcome is filled only after a successful commit.
    if (outcome) *outcome = std::move(result);
    return 1;
}

int recalculateHeaderTotals(Connection& connection, LockFile& locks,
                            const SystemParameters& parameters) {
    if (!userIo().askYesNo(kMsgHeadersTitle, kMsgHeadersQuestion)) return 0;
    PostingBracket bracket(connection, locks, {kRegionKinds}, kMsgHeadersBusy);
    if (!bracket.held()) return 0;
    auto fail = [&]() {
        userIo().status("");
        return bracket.fail(kMsgHeadersFailed);
    };
    if (!bracket.orderPostings()) return fail();
    // A negative count means the count query failed.
    const long headers = connection.count("t010", "");
    if (headers < 0) return fail();
    // With no headers the bracket is rolled back and the user told, returning 0 though nothing
    // failed.
    if (headers == 0) {
        bracket.rollback();
        tell(kMsgHeadersNone);
        return 0;
    }
    userIo().status(kMsgHeadersReading);
    std::vector<ReplayedTotals> totals;
    if (!replayHeaderTotals(connection, parameters.valuationColumn, totals)) return fail();
    // Only headers that have lines appear in totals, so headers without lines keep their BF_13 and
    // BF_14.
    for (const ReplayedTotals& t : totals) {
        userIo().status(trim(t.kind) + "-" + trim(t.number));
        bool ok = true;
        const std::string net = columnOf(kT010, "BF_13", t.net, ok);
        const std::string vat = columnOf(kT010, "BF_14", t.vat, ok);
        if (!ok) return fail();
        // The values are inserted as column text and the keys through quoteValue.
        const std::string text = "UPDATE `t010` SET `BF_13` = " + net + ", `BF_14` = " + vat +
                                 " WHERE `BF_01` = " + quoteValue(t.kind) +
                                 " AND `BF_02` = " + quoteValue(t.number);
        if (!odbcOk(connection.execute(sql(connection, text), 0))) return fail();
    }
    userIo().status("");
    if (!bracket.commit()) return bracket.fail(kMsgHeadersFailed);
    tell(kMsgHeadersDone);
    return 1;
}

int repairStock(Connection& connection, LockFile& locks, const SystemParameters& parameters) {
    if (!userIo().askYesNo(kMsgRepairTitle, kMsgRepairQuestion)) return 0;
    PostingBracket bracket(connection, locks, {kRegionLines, kRegionStock, kRegionItems},
                           kMsgRecalcBusy);
    if (!bracket.held()) return 0;
    auto fail = [&]() {
        userIo().status("");
        return bracket.fail(kMsgRepairFailed);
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
        // Distinguishes a read error from the plain end of the rows.
        if (r.failed()) return fail();
    }
    for (const auto& [warehouse, item] : rows) {
        char text[256];
        std::snprintf(text, sizeof text, kMsgRepairStatus, warehouse.c_str(), item.c_str());
        userIo().status(text);
        if (!recomputeItemStock(connection, warehouse, item, parameters.simplifiedRecords))
            return fail();
    }
    userIo().status("");
    if (!bracket.commit()) return bracket.fail(kMsgRepairFailed);
    tell(kMsgRepairDone);
    return 1;
}

}  // namespace kerto
