/*
 * Turns open order lines into a receipt, either a new one or an existing unprinted receipt of the
 * same partner. takeOverOrderLines first validates the partner, the target receipt, the date and
 * each order line. It then builds a LineEntry from the first open line and hands it to postEntry.
 * The alsoWrite callback writes the remaining lines with the number postEntry assigns, and
 * markSourceLineTaken adds each line's quantity to its order line. The recheck callback re-reads
 * the order and stock rows and refuses when anything has changed since validation.
 */
#include "documents/order_takeover.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/line_checks.h"
#include "documents/posting.h"
#include "forms/code_checks.h"
#include "forms/field_checks.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// An order line joined with its header. open is the ordered BT_05 minus the consumed BT_20,
// rounded to four decimals, and partner is the header's BF_05.
struct OrderLine {
    std::string number, position, warehouse, item, price, partner;
    long double open = 0;
};

// The order line at the position: 1 read, 0 when there is none, -1 when the read failed.
int readOrderLine(Connection& connection, const std::string& position, OrderLine& out) {
    std::vector<std::vector<std::string>> rows;
    const int rc = connection.queryRows(
        sql(connection,
            "select `BT_02`, `BT_03`, `BT_04`, `BT_05`, `BT_10`, `BT_20`, `BF_05` from "
            "`t011`, `t010` where `BT_01` = '12' and `BT_17` = " +
                quoteValue(trim(position)) + " and `BF_01` = `BT_01` and `BF_02` = `BT_02`"),
        rows, 1);
    // No data is tested first so that it reads as a missing line rather than a failed read.
    if (odbcNoData(rc)) return 0;
    if (!odbcOk(rc)) return -1;
    const std::vector<std::string>& row = rows[0];
    out.number = trim(row[0]);
    out.position = trim(position);
    out.warehouse = trim(row[1]);
    out.item = trim(row[2]);
    out.price = trim(row[4]);
    out.partner = trim(row[6]);
    // For example, BT_05 10 and BT_20 3.5 give an open quantity of 6.5. A line consumed beyond its
    // quantity gives a negative value, which the callers treat as nothing left.
    out.open = roundTo(amountValue(row[3]) - amountValue(row[5]), 4);
    return 1;
}

// The receipt line takes the order's warehouse, item, open quantity and price, with an empty price
// becoming 0. BT_21, BT_22 and BT_23 point back to the source order line, and BT_02 is left for
// the caller.
DocumentLine receiptLineOf(const OrderLine& order, const std::string& date) {
    DocumentLine line;
    std::string quantity;
    columnText(kT011, "BT_05", order.open, quantity);
    line.set("BT_01", kKindReceipt);
    line.set("BT_03", order.warehouse);
    line.set("BT_04", order.item);
    line.set("BT_05", quantity);
    line.set("BT_10", order.price.empty() ? "0" : order.price);
    line.set("BT_16", date);
    line.set("BT_21", kKindOrder);
    line.set("BT_22", order.number);
    line.set("BT_23", order.position);
    return line;
}

}  // namespace

// An order line adds quantity to BT_20 and stamps BT_08 with the date and BT_09 with 'I'.
// markField BT_25 adds quantity to BT_24 and sets BT_25. Any other markField is only set to 'I'.
int markSourceLineTaken(Connection& connection, const std::string& kind,
                        const std::string& position, long double quantity,
                        const std::string& isoDate, const std::string& markField) {
    const std::string where = " where `BT_01` = " + quoteValue(trim(kind)) +
                              " and `BT_17` = " + quoteValue(trim(position));
    std::string set;
    if (trim(kind) == kKindOrder) {
        std::string consumed;
        if (!odbcOk(connection.queryValue(sql(connection, "select `BT_20` from `t011`" + where),
                                          consumed)))
            return 0;
        std::string text;
        // For example, 3.5 consumed plus 6.5 gives 10. A sum the column cannot store returns 0
        // before anything is updated.
        if (!columnText(kT011, "BT_20", amountValue(consumed) + quantity, text)) return 0;
        set = "`BT_20` = " + quoteValue(text) + ", `BT_08` = " + quoteValue(isoDate) +
              ", `BT_09` = 'I'";
    } else if (markField == "BT_25") {
        std::string taken;
        if (!odbcOk(connection.queryValue(sql(connection, "select `BT_24` from `t011`" + where),
                                          taken)))
            return 0;
        std::string text;
        if (!columnText(kT011, "BT_24", amountValue(taken) + quantity, text)) return 0;
        set = "`BT_25` = 'I', `BT_24` = " + quoteValue(text);
    } else {
        // The field name is pasted into the SQL text, so only a five-character name starting with
        // BT_ is accepted.
        if (markField.size() != 5 || markField.rfind("BT_", 0) != 0) return 0;
        set = "`" + markField + "` = 'I'";
    }
    long rows = 0;
    // At least one updated row is required, so a position that no longer exists fails.
    return odbcOk(connection.execute(sql(connection, "update `t011` set " + set + where), 0, false,
                                     &rows)) &&
           rows > 0;
}

// A missing or unreadable line gives 0, and so does a negative open quantity.
long double openOrderQuantity(Connection& connection, const std::string& position) {
    OrderLine line;
    if (readOrderLine(connection, position, line) != 1) return 0;
    return line.open > 0 ? line.open : 0;
}

int takeOverOrderLines(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                       const ReceiptInput& given, const std::vector<std::string>& orderPositions,
                       PostedLine& posted) {
    // Clearing posted first means a refusal leaves no stale number behind.
    posted = {};
    ReceiptInput target = given;
    std::string partner = trim(target.partner);
    // On success checkExistingField writes the partner back padded, and that padded form is used
    // in every later comparison.
    if (partner.empty() || !checkExistingField(connection, "BF_05", partner).empty()) {
        tell(kMsgTakeoverUnknownPartner);
        return 0;
    }
    target.number = trim(target.number);
    // A given number must be an existing receipt ('01') that isDocumentLocked does not report and
    // that belongs to the same partner.
    if (!target.number.empty()) {
        std::string stored;
        const int rc = connection.queryValue(sql(connection,
                                                 "select `BF_05` from `t010` where `BF_01` = '01' "
                                                 "and `BF_02` = " +
                                                     quoteValue(target.number)),
                                             stored);
        if (!odbcOk(rc) && !odbcNoData(rc)) {
            tell(kMsgEntryFailed);
            return 0;
        }
        if (odbcNoData(rc)) {
            tell(kMsgTakeoverNoTarget);
            return 0;
        }
        if (isDocumentLocked(connection, kKindReceipt, target.number)) {
            tell(kMsgTakeoverPrinted);
            return 0;
        }
        if (trim(stored) != partner) {
            tell(kMsgTakeoverTargetPartner);
            return 0;
        }
    }
    // An empty date means today. Otherwise postingDate converts it, and an empty result means the
    // date could not be read.
    const std::string date = trim(target.date).empty() ? todayIso() : postingDate(target.date);
    if (date.empty()) {
        tell(kBadDateMessage);
        return 0;
    }

    std::vector<OrderLine> lines;
    for (const std::string& position : orderPositions) {
        OrderLine line;
        const int read = readOrderLine(connection, position, line);
        if (read < 0) {
            tell(kMsgEntryFailed);
            return 0;
        }
        if (read == 0) {
            tell(std::string(kMsgTakeoverLineGone) + trim(position));
            return 0;
        }
        // A single line of another partner refuses the whole takeover.
        if (line.partner != partner) {
            tell(kMsgTakeoverFieldPartner);
            return 0;
        }
        if (line.open <= 0) continue;  // taken in full already
        ItemParameters itemParameters;
        // The item parameters are read here only to refuse early; alsoWrite reads them again for
        // each line it writes.
        if (!readItemParameters(connection, line.item, itemParameters)) {
            tell(kMsgTakeoverItem);
            return 0;
        }
        lines.push_back(line);
    }
    if (lines.empty()) {
        tell(kMsgTakeoverNothingOpen);
        return 0;
    }

    LineEntry entry;
    entry.header.set("BF_01", kKindReceipt);
    entry.header.set("BF_02", target.number);
    entry.header.set("BF_04", date);
    entry.header.set("BF_05", partner);
    if (!trim(target.payment).empty()) entry.header.set("BF_12", trim(target.payment));
    if (!trim(target.remark).empty()) entry.header.set("BF_16", target.remark);
    // Only the first open line goes through postEntry's own line writing; the others follow in
    // alsoWrite.
    entry.line = receiptLineOf(lines.front(), date);
    entry.regions = lockSetReceipt();
    entry.messages.tablesBusy = kMsgLockFailed;
    entry.messages.itemParameters = kMsgTakeoverItem;
    entry.options.valuation = "BT_10";
    // Another workstation may have taken from the same order lines since they were read.
    entry.recheck = [&lines](Connection& c, const std::string&) -> std::string {
        for (const OrderLine& line : lines) {
            OrderLine now;
            // An exact comparison of open catches any quantity taken since the first read, and a
            // counted stock row blocks the receipt.
            if (readOrderLine(c, line.position, now) != 1 || now.open != line.open)
                return kMsgEntryFailed;
            StockRow stock;
            if (!readStockRow(c, line.warehouse, line.item, stock)) return kMsgEntryFailed;
            if (stock.counted) return kMsgItemCounted;
        }
        return {};
    };
    std::vector<std::string> positions;
    // Marks the first order line, then for each further line writes it with its VAT and settlement
    // price, raises the header totals and marks its order line. Any failure returns 0.
    entry.alsoWrite = [&](Connection& c, const EntryOutcome& outcome) -> int {
        if (!markSourceLineTaken(c, kKindOrder, lines.front().position, lines.front().open, date))
            return 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            ItemParameters itemParameters;
            if (!readItemParameters(c, lines[i].item, itemParameters)) return 0;
            DocumentLine line = receiptLineOf(lines[i], date);
            line.set("BT_02", outcome.number);
            line.set("BT_07", itemParameters.vatPercent);
            line.set("BT_18", itemParameters.vatCode);
            line.set("BT_06",
                     itemParameters.settlementPrice.empty() ? "0" : itemParameters.settlementPrice);
            LineOptions options;
            options.direction = kDirectionIn;
            options.service = itemParameters.service;
            options.valuation = "BT_10";
            options.simplified = parameters.simplifiedRecords;
            LineResult result;
            if (!writeDocumentLine(c, line, options, result)) return 0;
            if (!adjustHeaderTotals(c, kKindReceipt, outcome.number, '+', 1, result.net,
                                    amountValue(itemParameters.vatPercent)))
                return 0;
            if (!markSourceLineTaken(c, kKindOrder, lines[i].position, lines[i].open, date))
                return 0;
            // The BT_17 positions of the pieces written here are passed to postEntry through the
            // positions pointer.
            for (const DocumentLine& piece : result.pieces)
                positions.push_back(trim(piece.get("BT_17")));
        }
        return 1;
    };
    return postEntry(connection, locks, parameters, entry, posted, &positions);
}

}  // namespace kerto
