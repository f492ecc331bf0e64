/*
 * Posts one document line, deletes one, and writes back a header's editable columns, each inside a
 * PostingBracket. enterDocumentLine fills the line's defaults from its item, takes a line
 * position, numbers a new document and writes the line through writeDocumentLine. It then inserts
 * the header or adjusts its totals, and commits. deleteDocumentLine reverses the line's stock
 * movement and its source link, deletes the line and lowers the header totals. Every failure
 * inside a bracket returns through bracket.fail with the message of the step that failed.
 */
#include "documents/document_entry.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/posting_bracket.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"

namespace kerto {
namespace {}  // namespace

// The sets grow with what a posting touches: stock and items, then tariffs for an issue, then
// payments as well for a receipt.
std::vector<int> lockSetWithoutStock() {
    return {kRegionHeaders, kRegionLines, kRegionKinds};
}
std::vector<int> lockSetWithStock() {
    return {kRegionHeaders, kRegionLines, kRegionStock, kRegionKinds, kRegionItems};
}
std::vector<int> lockSetIssue() {
    return {kRegionHeaders, kRegionLines, kRegionStock, kRegionKinds, kRegionTariffs, kRegionItems};
}
std::vector<int> lockSetReceipt() {
    return {kRegionPayments, kRegionHeaders, kRegionLines, kRegionStock,
            kRegionKinds,    kRegionTariffs, kRegionItems};
}

// Returns 1 after a commit, or 0 when the item cannot be read, the bracket is busy (outcome.busy)
// or any later step fails.
int enterDocumentLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      LineEntry& entry, EntryOutcome& outcome) {
    // Reset so that no number or totals from an earlier call carry over.
    outcome = {};
    // The caller's header gets its number only when the number was kept: a failed entry
    // is repeated as the new document it was.
    DocumentHeader header = entry.header;
    DocumentLine& line = entry.line;
    const EntryMessages& messages = entry.messages;
    const std::string kind = trim(header.get("BF_01"));
    line.set("BT_01", kind);

    ItemParameters item;
    if (!readItemParameters(connection, trim(line.get("BT_04")), item)) {
        tell(messages.itemParameters);
        return 0;
    }
    // Item defaults fill only the empty columns; BT_06 is defaulted only when the line lacks it,
    // to 0 when the item has no settlement price.
    if (trim(line.get("BT_07")).empty()) line.set("BT_07", item.vatPercent);
    if (trim(line.get("BT_18")).empty()) line.set("BT_18", item.vatCode);
    if (!line.has("BT_06"))
        line.set("BT_06", item.settlementPrice.empty() ? "0" : item.settlementPrice);
    // The fulfilment date falls back to the header's BF_04, and to today when that is empty too.
    if (trim(line.get("BT_16")).empty())
        line.set("BT_16", trim(header.get("BF_04")).empty() ? todayIso() : header.get("BF_04"));

    // The item is read before the bracket, so a missing item never takes the locks.
    PostingBracket bracket(connection, locks, entry.regions, messages.tablesBusy);
    if (!bracket.held()) {
        outcome.busy = true;
        return 0;
    }

    // The first line position is the posting's first write: from here on every other
    // posting of the database waits for this one, so what is read next stays true.
    const std::string position = nextDocumentNumber(connection, kCounterLinePosition);
    if (position.empty()) return bracket.fail(messages.numbering);
    line.set("BT_17", position);

    std::string number = trim(header.get("BF_02"));
    std::string direction;
    // An empty number means a new document: the direction comes from the kind and the number from
    // the kind's counter, both set on the local copy only.
    const bool newDocument = number.empty();
    if (newDocument) {
        direction = lookupDocumentKind(connection, kind);
        if (direction.empty()) return bracket.fail(messages.numbering);
        number = nextDocumentNumber(connection, kind);
        if (number.empty()) return bracket.fail(messages.numbering);
        header.set("BF_02", number);
        header.set("BF_03", direction);
    } else {
        // A printed document is refused; otherwise the direction is the stored one, or the kind's
        // when none is stored.
        if (isDocumentLocked(connection, kind, number, &direction))
            return bracket.fail(kMsgPrintedNoChange);
        if (direction.empty()) direction = lookupDocumentKind(connection, kind);
    }
    line.set("BT_02", number);
    // The recheck runs inside the bracket after numbering, so its verdict holds until the commit;
    // any non-empty text is the refusal.
    if (entry.recheck) {
        const std::string refusal = entry.recheck(connection, number);
        if (!refusal.empty()) return bracket.fail(refusal);
    }

    LineOptions options = entry.options;
    options.direction = direction;
    options.service = item.service;
    options.simplified = parameters.simplifiedRecords;
    if (options.valuation.empty()) options.valuation = parameters.valuationColumn;
    if (!writeDocumentLine(connection, line, options, outcome.line)) {
        // Short sources and numbering get their own messages; any other failure gets entryFailed.
        switch (outcome.line.failure) {
            case PostingFailure::kSourcesShort:
                return bracket.fail(messages.notEnoughStock);
            case PostingFailure::kNumber:
                return bracket.fail(messages.numbering);
            default:
                return bracket.fail(messages.entryFailed);
        }
    }

    // A new header is inserted with the line's net and VAT as its totals, formatted for BF_13 and
    // BF_14. An existing one gets them through adjustHeaderTotals, adding one unit of the line's
    // net at its VAT percent.
    if (newDocument) {
        DocumentHeader row = header;
        std::string net, vat;
        if (!columnText(kT010, "BF_13", outcome.line.net, net) ||
            !columnText(kT010, "BF_14", outcome.line.vat, vat))
            return bracket.fail(messages.entryFailed);
        row.set("BF_13", net);
        row.set("BF_14", vat);
        if (!writeDocumentHeader(connection, row, kWriteInsert))
            return bracket.fail(messages.entryFailed);
        outcome.totals.net = amountValue(net);
        outcome.totals.vat = amountValue(vat);
        outcome.totals.gross = outcome.totals.net + outcome.totals.vat;
    } else if (!adjustHeaderTotals(connection, kind, number, '+', 1, outcome.line.net,
                                   amountValue(line.get("BT_07")), &outcome.totals)) {
        return bracket.fail(messages.entryFailed);
    }
    outcome.number = number;
    // alsoWrite sees outcome.number; on its failure the number is cleared, so the caller is never
    // left with the number of a rolled-back document.
    if (entry.alsoWrite && !entry.alsoWrite(connection, outcome)) {
        outcome.number.clear();
        return bracket.fail(messages.entryFailed);
    }
    if (!bracket.commit()) {
        outcome.number.clear();
        return bracket.fail(messages.entryFailed);
    }
    // The caller's header gets the number, and for a new document the direction, only after the
    // commit.
    entry.header.set("BF_02", number);
    if (newDocument) entry.header.set("BF_03", direction);
    return 1;
}

int deleteDocumentLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                       const std::string& kind, const std::string& number,
                       const std::string& position, bool resetSourceMark) {
    if (!userIo().askYesNo(kMsgDeleteTitle, kMsgDeleteQuestion)) return 0;
    // Checked before locking, so a printed document takes no locks; checked again once postings
    // are ordered.
    if (isDocumentLocked(connection, kind, number)) {
        tell(kMsgLinePrinted);
        return 0;
    }
    PostingBracket bracket(connection, locks, kLineChangeRegions, kMsgLineBusy);
    if (!bracket.held()) return 0;
    if (!bracket.orderPostings()) return bracket.fail(kMsgDeleteFailed);
    // Decided again on what is committed now: another workstation may have printed it.
    if (isDocumentLocked(connection, kind, number)) return bracket.fail(kMsgLinePrinted);

    std::string headerDirection;
    {
        const int rc = connection.queryValue(
            sql(connection, "SELECT `BF_03` FROM `t010` WHERE `BF_01` = " + quoteValue(kind) +
                                " AND `BF_02` = " + quoteValue(number)),
            headerDirection);
        // A missing header (no data) is not a failure: the direction then comes from the kind.
        if (!odbcOk(rc) && !odbcNoData(rc)) return bracket.fail(kMsgDeleteFailed);
    }
    headerDirection = trim(headerDirection);
    if (headerDirection.empty()) headerDirection = lookupDocumentKind(connection, kind);
    // The stock movement and the source are reversed in the opposite of the header's direction.
    const std::string direction = invertedDirection(headerDirection);

    const std::string lineWhere =
        sql(connection, "`BT_01` = " + quoteValue(kind) + " AND `BT_02` = " + quoteValue(number) +
                            " AND `BT_17` = " + quoteValue(position));
    DocumentLine stored;
    {
        CursorGuard c(connection, connection.openScratchCursor(
                                      sql(connection, "SELECT * FROM `t011` WHERE ") + lineWhere));
        if (!c.cursor || !c->isOpen() || !odbcOk(c->goTop()) || !c->onRow())
            return bracket.fail(kMsgDeleteFailed);
        // Copies every column of the stored line by name, for the reversal and the totals below.
        for (int i = 0; i < stored.columnCount(); ++i)
            stored.set(stored.columnName(i), c->field(stored.columnName(i)));
    }
    const long double quantity = amountValue(stored.get("BT_05"));
    const std::string item = trim(stored.get("BT_04"));

    ItemParameters itemParameters;
    // Only an item that can be read and has the "I" flag counts as a service; a vanished item is
    // treated as one that moves stock.
    const bool service =
        readItemParameters(connection, item, itemParameters) && itemParameters.service == "I";
    if (movesStock(kind, headerDirection, service ? "I" : "N", parameters.simplifiedRecords)) {
        StockMovement m{kind,
                        stored.get("BT_03"),
                        stored.get("BT_04"),
                        quantity,
                        amountValue(stored.get("BT_06")),
                        direction,
                        amountValue(stored.get("BT_10"))};
        if (!applyStockMovement(connection, m)) return bracket.fail(kMsgDeleteFailed);
    }

    {
        CursorGuard c(connection, connection.openWriter("t011"));
        if (!c.cursor || !c->isOpen()) return bracket.fail(kMsgDeleteFailed);
        // Deletes the single line chosen by kind, number and position.
        if (!odbcOk(write(*c.cursor, "t011", kWriteDelete, &lineWhere)))
            return bracket.fail(kMsgDeleteFailed);

        const std::string sourceKind = trim(stored.get("BT_21"));
        const std::string sourcePosition = trim(stored.get("BT_23"));
        // With resetSourceMark, the source line's BT_09 goes back to "N", matched by the source
        // kind and position; otherwise the quantity is given back, e.g. 5 as +5 when the inverted
        // direction is kDirectionIn, else as -5.
        if (!sourcePosition.empty() && resetSourceMark) {
            const std::string sourceWhere =
                sql(connection, "`BT_01` = " + quoteValue(sourceKind) +
                                    " AND `BT_17` = " + quoteValue(sourcePosition));
            // Cleared so that the update writes BT_09 alone.
            c->clearFields();
            c->setField("BT_09", "N");
            if (!odbcOk(write(*c.cursor, "t011", kWriteUpdate, &sourceWhere)))
                return bracket.fail(kMsgDeleteFailed);
        } else if (!sourcePosition.empty() &&
                   // What the line took goes back to its source; what it gave is taken again.
                   !giveBackToSource(connection, sourceKind, sourcePosition,
                                     direction == kDirectionIn ? quantity : -quantity)) {
            return bracket.fail(kMsgDeleteFailed);
        }
    }

    std::string net;
    {
        const int rc = connection.queryValue(
            sql(connection, "SELECT `BF_13` FROM `t010` WHERE `BF_01` = " + quoteValue(kind) +
                                " AND `BF_02` = " + quoteValue(number)),
            net);
        if (!odbcOk(rc)) return bracket.fail(kMsgDeleteFailed);
    }
    // Totals are lowered only when the stored net rounds to non-zero at 4 decimals; a header at
    // zero net is left alone.
    if (roundTo(amountValue(net), 4) != 0 &&
        !adjustHeaderTotals(connection, kind, number, '-', quantity,
                            amountValue(stored.get(parameters.valuationColumn)),
                            amountValue(stored.get("BT_07"))))
        return bracket.fail(kMsgDeleteFailed);
    if (!bracket.commit()) return bracket.fail(kMsgDeleteFailed);
    return 1;
}

int writeBackHeader(Connection& connection, LockFile& locks, const DocumentHeader& header) {
    PostingBracket bracket(connection, locks, {kRegionHeaders}, kMsgHeaderBusy);
    if (!bracket.held()) return 0;
    if (!bracket.orderPostings()) return bracket.fail(kMsgChangeFailed);
    const std::string kind = trim(header.get("BF_01"));
    const std::string number = trim(header.get("BF_02"));
    // Checked after orderPostings, so a print committed meanwhile by another workstation is seen.
    if (isDocumentLocked(connection, kind, number)) return bracket.fail(kMsgPrintedNoChange);
    DocumentHeader row = header;
    // What the postings and the print keep is not the dialog's to change.
    for (const char* kept : {"BF_03", "BF_09", "BF_13", "BF_14"}) row.unset(kept);
    if (!writeDocumentHeader(connection, row, kWriteUpdate)) return bracket.fail(kMsgChangeFailed);
    if (!bracket.commit()) return bracket.fail(kMsgChangeFailed);
    return 1;
}

}  // namespace kerto
