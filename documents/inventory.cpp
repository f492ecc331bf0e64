/*
 * Runs a warehouse stock count and its postings on the stock table t021, where each row carries a
 * count mark (T021_06), a counted quantity and a counted price. Items are found by code prefix or
 * as the next uncounted one, their counts are saved or removed under the stock lock, and the
 * counted rows can be listed. closeInventory turns each counted difference into lines of one
 * surplus and one shortage document, then clears the marks. yearEndClosing copies the stock into
 * the opening stock and deletes every header and line. Each write runs inside a PostingBracket
 * that must report held() first and that ends in commit, rollback or fail.
 */
#include "documents/inventory.h"

#include <vector>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "documents/document_entry.h"
#include "documents/document_model.h"
#include "documents/posting.h"
#include "documents/posting_bracket.h"
#include "forms/form.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// One stock row is identified by warehouse (T021_01) and item (T021_02); callers pass the text
// through sql() so the quoting suits the connection.
std::string rowWhere(const std::string& warehouse, const std::string& item) {
    return "`T021_01` = " + quoteValue(warehouse) + " AND `T021_02` = " + quoteValue(item);
}

// Reads the first `columns` fields of every row, trimmed. ok reports whether the cursor opened and
// the scan ended in success or no-data; after a failure, the rows read so far are still returned.
std::vector<std::vector<std::string>> rowsOf(Connection& connection, const std::string& text,
                                             int columns, bool* ok = nullptr) {
    std::vector<std::vector<std::string>> rows;
    CursorGuard c(connection, connection.openScratchCursor(sql(connection, text)));
    bool good = c.cursor && c->isOpen();
    if (good) {
        int rc = c->goTop();
        for (; odbcOk(rc) && c->onRow(); rc = c->skip(1)) {
            std::vector<std::string> row;
            for (int i = 1; i <= columns; ++i) row.push_back(trim(c->field(i)));
            rows.push_back(std::move(row));
        }
        // Running off the end of the result gives no-data, which counts as a normal finish.
        good = odbcOk(rc) || odbcNoData(rc);
    }
    if (ok) *ok = good;
    return rows;
}

// With an empty account there is no filter; otherwise the item's T110_22 must equal the trimmed
// account.
std::string accountCondition(const std::string& account) {
    return trim(account).empty() ? std::string() : " AND `T110_22` = " + quoteValue(trim(account));
}

// The session's valuation decides the price: BT_06 takes the settlement price (T110_06), anything
// else takes the purchase price (T110_11). The result is formatted to two decimals and trimmed.
std::string priceText(const SystemParameters& parameters, const std::string& settlement,
                      const std::string& purchase) {
    const std::string& chosen = parameters.valuationColumn == "BT_06" ? settlement : purchase;
    return trim(numberText(amountValue(chosen), 14, 2));
}

}  // namespace

// The item is cleared first, so the caller finds it empty after any 0. An empty prefix returns 0
// without a message. The prefix is matched on the leading characters of the code, so "AB" compares
// LEFT(T110_01, 2). Candidates are tried in code order, with one count query each.
int findCountItem(Connection& connection, const SystemParameters& parameters,
                  const std::string& warehouse, const std::string& account,
                  const std::string& prefixText, CountItem& item) {
    item = {};
    const std::string prefix = trim(prefixText);
    if (prefix.empty()) return 0;
    const auto found =
        rowsOf(connection,
               "SELECT `T110_01`, `T110_02`, `T110_04`, `T110_06`, `T110_11` FROM `t110` WHERE "
               "LEFT(`T110_01`, " +
                   std::to_string(prefix.size()) + ") = " + quoteValue(prefix) +
                   accountCondition(account) + " ORDER BY `T110_01`",
               5);
    for (const auto& row : found) {
        // The first item of the prefix that the warehouse has ever received is the one.
        if (connection.count("t021", sql(connection, rowWhere(warehouse, row[0]))) <= 0) continue;
        // Holds the code, T110_02, T110_04 and the price chosen by the valuation.
        item = {row[0], row[1], row[2], priceText(parameters, row[3], row[4])};
        return 1;
    }
    tell(kMsgCountNoStockRow);
    return 0;
}

// Returns the first item after `after`, in code order, whose stock row in the warehouse is not
// marked counted ('N'). The result is 1 whenever the query ran, even if no item is left, so
// callers must test whether the item is empty.
int nextUncountedItem(Connection& connection, const SystemParameters& parameters,
                      const std::string& warehouse, const std::string& account,
                      const std::string& after, CountItem& item) {
    item = {};
    bool ok = false;
    const auto found =
        rowsOf(connection,
               "SELECT `T110_01`, `T110_02`, `T110_04`, `T110_06`, `T110_11` FROM `t021`, `t110` "
               "WHERE `T021_02` = `T110_01` AND `T021_01` = " +
                   quoteValue(warehouse) + " AND `T021_02` > " + quoteValue(after) +
                   " AND `T021_06` = 'N'" + accountCondition(account) + " ORDER BY `T021_02`",
               5, &ok);
    if (!found.empty())
        item = {found[0][0], found[0][1], found[0][2],
                priceText(parameters, found[0][3], found[0][4])};
    return ok ? 1 : 0;
}

// Lists the rows marked 'I', highest code first, as item, T110_02, counted quantity, T110_04 and
// counted price, with both amounts reformatted to two decimals. A failed read gives a shorter or
// empty list with no message.
std::vector<std::vector<std::string>> countedItems(Connection& connection,
                                                   const std::string& warehouse,
                                                   const std::string& account) {
    auto rows =
        rowsOf(connection,
               "SELECT `T021_02`, `T110_02`, `T021_07`, `T110_04`, `T021_08` FROM "
               "`t021`, `t110` WHERE `T021_02` = `T110_01` AND `T021_06` = 'I' AND "
               "`T021_01` = " +
                   quoteValue(warehouse) + accountCondition(account) + " ORDER BY `T021_02` DESC",
               5);
    for (auto& row : rows) {
        row[2] = trim(numberText(amountValue(row[2]), 14, 2));
        row[4] = trim(numberText(amountValue(row[4]), 14, 2));
    }
    return rows;
}

int saveCount(Connection& connection, LockFile& locks, const std::string& warehouse,
              const std::string& item, const std::string& quantityText,
              const std::string& priceText) {
    // Both inputs are converted to storage form before parsing; text that does not parse shows the
    // same message as a negative count.
    const std::string quantity = storageNumber(quantityText);
    const std::string price = storageNumber(priceText);
    long double counted = 0, unitPrice = 0;
    if (!parseAmount(quantity, counted) || !parseAmount(price, unitPrice)) {
        tell(kMsgCountNegative);
        return 0;
    }
    // The check runs after rounding to two places, so -0.004 rounds to zero and is accepted.
    if (roundTo(counted, 2) < 0) {
        tell(kMsgCountNegative);
        return 0;
    }
    // Only the stock region is locked; if it is refused, 0 is returned here without a further
    // message.
    PostingBracket bracket(connection, locks, {kRegionStock}, kMsgCountBusy);
    if (!bracket.held()) return 0;
    const std::string where = sql(connection, rowWhere(warehouse, item));
    // Existence is checked after the lock is held, so the update targets a row that was present
    // under the lock.
    if (connection.count("t021", where) <= 0) {
        bracket.rollback();
        tell(kMsgCountNoStockRow);
        return 0;
    }
    std::string q, p;
    // columnText renders the values as literals of the columns; a value it rejects rolls back with
    // the negative-count message.
    if (!columnText(kT021, "T021_07", counted, q) || !columnText(kT021, "T021_08", unitPrice, p)) {
        bracket.rollback();
        tell(kMsgCountNegative);
        return 0;
    }
    long changed = -1;
    if (!odbcOk(connection.execute(sql(connection,
                                       "UPDATE `t021` SET `T021_06` = 'I', "
                                       "`T021_07` = " +
                                           q + ", `T021_08` = " + p + " WHERE ") +
                                       where,
                                   0, false, &changed)) ||
        !bracket.commit())
        return 0;
    return 1;
}

int removeFromCount(Connection& connection, LockFile& locks, const std::string& warehouse,
                    const std::string& item) {
    // Nothing is locked until the user confirms.
    if (!userIo().askYesNo(kMsgCountRemoveTitle, kMsgCountRemoveQuestion)) return 0;
    PostingBracket bracket(connection, locks, {kRegionStock}, kMsgCountRemoveBusy);
    if (!bracket.held()) return 0;
    // Resets the mark, the quantity and the price to zero. A missing row matches nothing, and the
    // update still succeeds.
    if (!odbcOk(connection.execute(
            sql(connection,
                "UPDATE `t021` SET `T021_06` = 'N', `T021_07` = 0, `T021_08` = 0 WHERE " +
                    rowWhere(warehouse, item)),
            0)))
        return bracket.fail(kMsgCountRemoveFailed);
    if (!bracket.commit()) return bracket.fail(kMsgCountRemoveFailed);
    return 1;
}

int closeInventory(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                   const std::string& warehouse, const std::string& account,
                   const std::string& dateText, ClosingOutcome* outcome) {
    // An empty result from postingDate means the date could not be used, and nothing is locked.
    const std::string date = postingDate(dateText);
    if (date.empty()) {
        tell(kMsgClosingFailed);
        return 0;
    }
    // Headers, lines, stock, kinds and items are locked because the closing numbers documents,
    // writes lines that move stock and reads items.
    PostingBracket bracket(connection, locks,
                           {kRegionHeaders, kRegionLines, kRegionStock, kRegionKinds, kRegionItems},
                           kMsgClosingBusy);
    if (!bracket.held()) return 0;
    // If orderPostings fails, the closing stops before anything is read or written.
    if (!bracket.orderPostings()) return bracket.fail(kMsgClosingFailed);

    // Holds the book stock (T021_03), the counted quantity (T021_07), the counted price (T021_08)
    // and the master's purchase price (T110_11).
    struct Frozen {
        std::string item;
        long double stock = 0, counted = 0;
        std::string price, purchase;
    };
    std::vector<Frozen> rows;
    {
        // Read inside the regions: what was counted is what is posted. An item that is gone
        // from the master stays in the list, to fail by its name below.
        std::string text =
            "SELECT `T021_02`, `T021_03`, `T021_07`, `T021_08`, `T110_11` FROM "
            "`t021` LEFT JOIN `t110` ON `T110_01` = `T021_02` WHERE `T021_01` = " +
            quoteValue(warehouse) + " AND `T021_06` = 'I'";
        if (!trim(account).empty()) text += " AND `T110_22` = " + quoteValue(trim(account));
        CursorGuard c(connection,
                      connection.openScratchCursor(sql(connection, text + " ORDER BY `T021_02`")));
        if (!c.cursor || !c->isOpen()) return bracket.fail(kMsgClosingFailed);
        int rc = c->goTop();
        for (; odbcOk(rc) && c->onRow(); rc = c->skip(1))
            rows.push_back({c->field(1), amountValue(c->field(2)), amountValue(c->field(3)),
                            trim(c->field(4)), trim(c->field(5))});
        if (!odbcOk(rc) && !odbcNoData(rc)) return bracket.fail(kMsgClosingFailed);
    }

    const std::string& valuation = parameters.valuationColumn;
    struct Document {
        const char* kind;
        std::string direction, number;
        long double net = 0, vat = 0;
    };
    // Surplus is kind 07 and shortage is kind 08, with directions taken from the kind table. An
    // empty direction fails only when that document is actually needed.
    Document surplus{
        kKindInventorySurplus, lookupDocumentKind(connection, kKindInventorySurplus), {}};
    Document shortage{
        kKindInventoryShortage, lookupDocumentKind(connection, kKindInventoryShortage), {}};
    for (const Frozen& row : rows) {
        ItemParameters itemParameters;
        if (!readItemParameters(connection, trim(row.item), itemParameters))
            return bracket.fail(std::string(kMsgItemParameters) + "\r\n" + trim(row.item));
        // Counted minus book, rounded: counted 10 against stock 12.5 gives -2.5, a shortage line
        // of quantity 2.5. A zero difference writes no line, but the row's mark is still cleared
        // below.
        const long double difference = roundTo(row.counted - row.stock, 2);
        if (difference != 0) {
            Document& d = difference > 0 ? surplus : shortage;
            if (d.direction.empty()) return bracket.fail(kMsgClosingFailed);
            // The document is numbered and written with its first line only.
            if (d.number.empty()) {
                // A document is numbered and its header written only when its first differing item
                // appears, so a closing with no surplus creates no surplus document.
                d.number = nextDocumentNumber(connection, d.kind);
                if (d.number.empty()) return bracket.fail(kMsgClosingFailed);
                DocumentHeader header;
                header.set("BF_01", d.kind);
                header.set("BF_02", d.number);
                header.set("BF_03", d.direction);
                header.set("BF_04", date);
                header.set("BF_05", "00000");
                if (!writeDocumentHeader(connection, header, 0))
                    return bracket.fail(kMsgClosingFailed);
            }
            DocumentLine line;
            line.set("BT_01", d.kind);
            line.set("BT_02", d.number);
            line.set("BT_03", warehouse);
            line.set("BT_04", row.item);
            std::string quantity;
            if (!columnText(kT011, "BT_05", difference > 0 ? difference : -difference, quantity))
                return bracket.fail(kMsgClosingFailed);
            line.set("BT_05", quantity);
            // The counted price goes into BT_06 and the master's purchase price into BT_10; an
            // empty price is written as 0.
            line.set("BT_06", row.price.empty() ? "0" : row.price);
            line.set("BT_10", row.purchase.empty() ? "0" : row.purchase);
            line.set("BT_07", itemParameters.vatPercent);
            line.set("BT_18", itemParameters.vatCode);
            line.set("BT_16", date);
            LineOptions options;
            options.direction = d.direction;
            options.service = itemParameters.service;
            options.valuation = valuation;
            options.simplified = parameters.simplifiedRecords;
            LineResult result;
            // writeDocumentLine moves the stock by the document's direction and reports the line's
            // net and VAT, which are summed for the header.
            if (!writeDocumentLine(connection, line, options, result))
                return bracket.fail(kMsgClosingFailed);
            d.net += result.net;
            d.vat += result.vat;
        }
        // Every counted row is cleared, whether or not it differed; the counted price T021_08 is
        // left in place.
        if (!odbcOk(connection.execute(
                sql(connection, "UPDATE `t021` SET `T021_06` = 'N', `T021_07` = 0 WHERE " +
                                    rowWhere(warehouse, row.item)),
                0)))
            return bracket.fail(kMsgClosingFailed);
    }
    // The headers were written without totals, so the summed net and VAT are written onto each
    // document that was created.
    for (const Document* d : {&surplus, &shortage}) {
        if (d->number.empty()) continue;
        std::string net, vat;
        if (!columnText(kT010, "BF_13", d->net, net) || !columnText(kT010, "BF_14", d->vat, vat) ||
            !odbcOk(connection.execute(
                sql(connection, "UPDATE `t010` SET `BF_13` = " + net + ", `BF_14` = " + vat +
                                    " WHERE `BF_01` = " + quoteValue(d->kind) +
                                    " AND `BF_02` = " + quoteValue(d->number)),
                0)))
            return bracket.fail(kMsgClosingFailed);
    }
    if (!bracket.commit()) return bracket.fail(kMsgClosingFailed);
    // An empty number in the outcome means that document was not needed.
    if (outcome) *outcome = {surplus.number, shortage.number};
    tell(kMsgClosingDone);
    return 1;
}

int yearEndClosing(Connection& connection, LockFile& locks, const SystemParameters& parameters) {
    // The year-end closing runs only under simplified records; otherwise it is refused before
    // asking the user.
    if (!parameters.simplifiedRecords) {
        tell(kMsgYearEndSimplifiedOnly);
        return 0;
    }
    if (!userIo().askYesNo(kMsgYearEndTitle, kMsgYearEndQuestion)) return 0;
    PostingBracket bracket(connection, locks, {kRegionStock, kRegionLines, kRegionHeaders},
                           kMsgYearEndBusy);
    if (!bracket.held()) return 0;
    // Rolls back, clears the status line and then shows the message, so no progress text is left
    // after a failure.
    auto fail = [&](const std::string& text) {
        bracket.rollback();
        userIo().status("");
        tell(text);
        return 0;
    };
    if (!bracket.orderPostings()) return fail(kMsgYearEndHeaders);
    // The stock becomes the opening stock, valued at the item's average.
    if (!odbcOk(connection.execute(
            sql(connection,
                "UPDATE `t021` SET `T021_04` = `T021_03`, `T021_05` = (SELECT `T110_07` FROM "
                "`t110` WHERE `T110_01` = `T021_02`) WHERE EXISTS (SELECT 1 FROM `t110` WHERE "
                "`T110_01` = `T021_02`)"),
            0)))
        return fail(kMsgYearEndHeaders);
    userIo().status("Bizonylat fejléc törlés");
    // Every header and then every line is deleted, with no filter; once committed, no document
    // remains.
    if (!odbcOk(connection.execute(sql(connection, "DELETE FROM `t010`"), 0)))
        return fail(kMsgYearEndHeaders);
    userIo().status("Bizonylat tétel törlés");
    if (!odbcOk(connection.execute(sql(connection, "DELETE FROM `t011`"), 0)))
        return fail(kMsgYearEndLines);
    userIo().status("");
    // A failed commit goes through the bracket's own fail with the lines message, since the status
    // line is already cleared.
    if (!bracket.commit()) return bracket.fail(kMsgYearEndLines);
    tell(kMsgYearEndDone);
    return 1;
}

}  // namespace kerto
