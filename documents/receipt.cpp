/*
 * Checks and posts receipt lines, and adds or removes the payment entries (t012 rows) that move a
 * receipt line's BT_12. postReceiptLine checks the input outside any lock without the stock row.
 * It then hands enterDocumentLine a LineEntry whose recheck judges the stock inside the bracket,
 * and whose alsoWrite writes the payment entry in the same transaction. addPaymentEntry and
 * deletePaymentEntry each open their own PostingBracket, call orderPostings before reading, and
 * leave through bracket.fail on any error. writePaymentEntry is shared by the receipt posting and
 * addPaymentEntry.
 */
#include "documents/receipt.h"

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
#include "documents/line_checks.h"
#include "documents/posting_bracket.h"
#include "forms/field_checks.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// An optional date: empty stays empty, anything else must be a date.
std::string checkDate(std::string& text, bool required) {
    // A blank required date becomes today. A blank optional date is cleared to empty.
    if (trim(text).empty()) {
        text = required ? todayIso() : std::string();
        return {};
    }
    // postingDate gives empty for unreadable text; otherwise the ISO form is written back into the
    // caller's field.
    const std::string iso = postingDate(text);
    if (iso.empty()) return kBadDateMessage;
    text = iso;
    return {};
}

// found stays false when no row matched; quantity and paid are then 0.
struct LineRow {
    bool found = false;
    long double quantity = 0;  // BT_05
    long double paid = 0;      // BT_12
};

LineRow readReceiptLine(Connection& connection, const std::string& number,
                        const std::string& position) {
    LineRow row;
    CursorGuard c(connection, connection.openScratchCursor(sql(
                                  connection,
                                  "select `BT_05`, `BT_12` from `t011` where `BT_01` = '01' and "
                                  "`BT_02` = " +
                                      quoteValue(trim(number)) +
                                      " and `BT_17` = " + quoteValue(trim(position)))));
    // Only the first matching row is read. A closed cursor or a failed goTop leaves found false.
    if (c.cursor && c->isOpen() && odbcOk(c->goTop()) && c->onRow()) {
        row.found = true;
        row.quantity = amountValue(c->field("BT_05"));
        row.paid = amountValue(c->field("BT_12"));
    }
    return row;
}

// BT_12 of the receipt line set to the value given.
bool writePaid(Connection& connection, const std::string& number, const std::string& position,
               long double paid) {
    std::string text;
    // The value is first formatted for the BT_12 column; if that fails, no writer is opened.
    if (!columnText(kT011, "BT_12", paid, text)) return false;
    CursorGuard c(connection, connection.openWriter("t011"));
    if (!c.cursor || !c->isOpen()) return false;
    c->setField("BT_12", text);
    const std::string where =
        sql(connection, "`BT_01` = '01' and `BT_02` = " + quoteValue(trim(number)) +
                            " and `BT_17` = " + quoteValue(trim(position)));
    return odbcOk(write(*c.cursor, "t011", kWriteUpdate, &where));
}

}  // namespace

// The checks run in a fixed order and the first failure's message is returned. Fields that passed
// before it have already been rewritten in input.
std::string checkReceiptLine(Connection& connection, const SystemParameters& parameters,
                             ReceiptInput& input, bool withStock) {
    std::string message =
        checkExtendNumber(connection, kKindReceipt, input.number, receiptNumberTexts());
    if (!message.empty()) return message;
    // The receipt date is required, so a blank one becomes today.
    if (!(message = checkDate(input.date, true)).empty()) return message;
    if (!(message = checkDate(input.performanceDate, false)).empty()) return message;
    if (!(message = checkDate(input.dueDate, false)).empty()) return message;
    // Partner and payment are checked only when filled; the warehouse is always checked.
    if (!trim(input.partner).empty() &&
        !(message = checkExistingField(connection, "BF_05", input.partner)).empty())
        return message;
    if (!trim(input.payment).empty() &&
        !(message = checkExistingField(connection, "BF_12", input.payment)).empty())
        return message;
    if (!(message = checkExistingField(connection, "BT_03", input.warehouse)).empty())
        return message;
    input.item = trim(input.item);
    if (!(message = checkItem(connection, input.item)).empty()) return message;
    std::string quantity;
    // The quantity is required, and its normalised text replaces the typed one.
    message = checkNumber(kT011, "BT_05", trim(input.quantity), true, kMsgBadQuantity, quantity);
    if (!message.empty()) return message;
    input.quantity = quantity;

    const bool reference = parameters.referenceNumbers;
    // With reference numbers on, a price must be typed; otherwise a blank price means 0.
    if (trim(input.price).empty()) {
        if (reference) return kMsgPriceRequired;
        input.price = "0";
    }
    std::string price;
    message = checkNumber(kT011, "BT_10", trim(input.price), false, kMsgBadPrice, price);
    if (!message.empty()) return message;
    // checkNumber accepts a negative price, so the sign is checked here.
    if (amountValue(price) < 0) return kMsgBadPrice;
    input.price = price;

    if (!trim(input.invoiced).empty()) {
        std::string invoiced;
        message =
            checkNumber(kT011, "BT_12", trim(input.invoiced), false, kMsgBadQuantity, invoiced);
        if (!message.empty()) return message;
        if (amountValue(invoiced) < 0) return kMsgBadQuantity;
        // The invoiced quantity may not exceed the received one: with quantity 10, invoiced 12 is
        // refused and 10 passes.
        if (amountValue(invoiced) > amountValue(quantity)) return kMsgInvoicedTooMuch;
        // A zero invoiced quantity is cleared to empty, so alsoWrite writes no payment entry.
        input.invoiced = amountValue(invoiced) == 0 ? std::string() : invoiced;
    }

    // postReceiptLine passes false here because its recheck reads the stock row inside the
    // bracket, on committed data.
    if (!withStock) return {};
    StockRow stock;
    if (!readStockRow(connection, input.warehouse, input.item, stock)) return kMsgEntryFailed;
    if (stock.counted) return kMsgItemCounted;
    return {};
}

int postEntry(Connection& connection, LockFile& locks, const SystemParameters& parameters,
              LineEntry& entry, PostedLine& posted, const std::vector<std::string>* morePositions) {
    // busy is copied before the result is tested, so a caller can tell a lock refusal even when
    // nothing was posted.
    const int done = enterDocumentLine(connection, locks, parameters, entry, posted.outcome);
    posted.busy = posted.outcome.busy;
    if (!done) return 0;
    posted.number = posted.outcome.number;
    // Positions come first from the pieces of the entry's own line, then from morePositions, in
    // that order.
    for (const DocumentLine& piece : posted.outcome.line.pieces)
        posted.positions.push_back(trim(piece.get("BT_17")));
    if (morePositions)
        posted.positions.insert(posted.positions.end(), morePositions->begin(),
                                morePositions->end());
    return 1;
}

int postReceiptLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                    const ReceiptInput& given, PostedLine& posted) {
    // posted is reset, so a refusal leaves it empty.
    posted = {};
    // The input is copied because the checks rewrite its fields with stored forms.
    ReceiptInput input = given;
    // The stock row is judged inside the bracket, on what is committed then.
    const std::string message = checkReceiptLine(connection, parameters, input, false);
    if (!message.empty()) {
        tell(message);
        return 0;
    }

    LineEntry entry;
    entry.header.set("BF_01", kKindReceipt);
    entry.header.set("BF_02", input.number);
    entry.header.set("BF_04", input.date);
    entry.header.set("BF_05", trim(input.partner));
    if (!input.performanceDate.empty()) entry.header.set("BF_10", input.performanceDate);
    if (!input.dueDate.empty()) entry.header.set("BF_11", input.dueDate);
    if (!trim(input.payment).empty()) entry.header.set("BF_12", trim(input.payment));
    if (!trim(input.remark).empty()) entry.header.set("BF_16", input.remark);
    if (!trim(input.reference).empty()) entry.header.set("BF_18", trim(input.reference));
    entry.line.set("BT_03", input.warehouse);
    entry.line.set("BT_04", input.item);
    entry.line.set("BT_05", input.quantity);
    entry.line.set("BT_10", input.price);
    entry.line.set("BT_16", input.date);
    entry.regions = lockSetReceipt();
    entry.messages.tablesBusy = kMsgLockFailed;
    // The receipt's totals are what was paid for the goods, whatever values the stock.
    entry.options.valuation = "BT_10";
    // The lambdas capture the local input by reference. This holds because they run inside
    // postEntry, before this function returns.
    entry.recheck = [&input](Connection& c, const std::string&) -> std::string {
        StockRow stock;
        if (!readStockRow(c, input.warehouse, input.item, stock)) return kMsgEntryFailed;
        if (stock.counted) return kMsgItemCounted;
        return {};
    };
    entry.alsoWrite = [&input](Connection& c, const EntryOutcome& outcome) -> int {
        if (!input.invoiced.empty()) {
            // An invoiced quantity with no stored piece cannot be paid, so the entry returns 0. A
            // refusal's message is dropped and only 0 is returned.
            if (outcome.line.pieces.empty()) return 0;
            const std::string refusal =
                writePaymentEntry(c, outcome.number, outcome.line.pieces.front().get("BT_17"),
                                  input.invoiced, input.date);
            if (!refusal.empty()) return 0;
        }
        return 1;
    };
    return postEntry(connection, locks, parameters, entry, posted);
}

// BT_12 is written before the t012 row. A failure after that point leaves the update in the
// caller's transaction, and the caller must roll it back.
std::string writePaymentEntry(Connection& connection, const std::string& number,
                              const std::string& position, const std::string& quantity,
                              const std::string& date) {
    const LineRow line = readReceiptLine(connection, number, position);
    if (!line.found) return kMsgPaymentLineMissing;
    const long double amount = amountValue(quantity);
    if (amount <= 0) return kMsgQuantityPositive;
    const long double paid = line.paid + amount;
    // Both sides are rounded to 2 decimals. With quantity 10 and 7.5 already paid, an amount of
    // 2.5 is accepted (10) and an amount of 3 is refused (10.5).
    if (roundTo(paid, 2) > roundTo(line.quantity, 2)) return kMsgPaymentOver;
    if (!writePaid(connection, number, position, paid)) return kMsgPaymentEntryFailed;

    // The entry number comes from the same counter row that orderPostings locks.
    const std::string entryNumber = nextDocumentNumber(connection, kCounterLinePosition);
    if (entryNumber.empty()) return kMsgPaymentEntryFailed;
    std::string amountText;
    if (!columnText(kT012, "BB_03", amount, amountText)) return kMsgPaymentEntryFailed;
    // A blank date means today; unreadable text returns kBadDateMessage even though BT_12 is
    // already written.
    const std::string day = trim(date).empty() ? todayIso() : postingDate(date);
    if (day.empty()) return kBadDateMessage;
    CursorGuard c(connection, connection.openWriter("t012"));
    if (!c.cursor || !c->isOpen()) return kMsgPaymentEntryFailed;
    c->setField("BB_01", trim(number));
    c->setField("BB_02", trim(position));
    c->setField("BB_03", amountText);
    c->setField("BB_04", day);
    c->setField("BB_05", entryNumber);
    if (!odbcOk(write(*c.cursor, "t012", kWriteInsert, nullptr))) return kMsgPaymentEntryFailed;
    return {};
}

// The line is checked first without locks so the user gets a quick message. writePaymentEntry
// repeats the same checks inside the bracket on committed data.
int addPaymentEntry(Connection& connection, LockFile& locks, const std::string& number,
                    const std::string& position, const std::string& quantity,
                    const std::string& date) {
    std::string amount;
    std::string message =
        checkNumber(kT012, "BB_03", trim(quantity), true, kMsgBadQuantity, amount);
    if (message.empty()) {
        const LineRow line = readReceiptLine(connection, number, position);
        if (!line.found)
            message = kMsgPaymentLineMissing;
        else if (roundTo(line.paid + amountValue(amount), 2) > roundTo(line.quantity, 2))
            message = kMsgPaymentOver;
    }
    if (!message.empty()) {
        tell(message);
        return 0;
    }
    // The regions are given in the same order as in deletePaymentEntry.
    PostingBracket bracket(connection, locks, {kRegionPayments, kRegionLines, kRegionKinds},
                           kMsgPaymentBusy);
    if (!bracket.held()) return 0;
    // The counter row is locked before anything is read, so the reads that decide the writes are
    // current.
    if (!bracket.orderPostings()) return bracket.fail(kMsgPaymentEntryFailed);
    message = writePaymentEntry(connection, number, position, amount, date);
    if (!message.empty()) return bracket.fail(message);
    if (!bracket.commit()) return bracket.fail(kMsgPaymentEntryFailed);
    return 1;
}

// The entry's amount is taken off BT_12 and the t012 row is deleted, both in one bracket.
int deletePaymentEntry(Connection& connection, LockFile& locks, const std::string& number,
                       const std::string& position, const std::string& entryNumber) {
    PostingBracket bracket(connection, locks, {kRegionPayments, kRegionLines, kRegionKinds},
                           kMsgPaymentBusy);
    if (!bracket.held()) return 0;
    if (!bracket.orderPostings()) return bracket.fail(kMsgPaymentDeleteFailed);
    const std::string where =
        sql(connection, "`BB_01` = " + quoteValue(trim(number)) +
                            " and `BB_02` = " + quoteValue(trim(position)) +
                            " and `BB_05` = " + quoteValue(trim(entryNumber)));
    std::string amount;
    const int rc =
        connection.queryValue(sql(connection, "select `BB_03` from `t012` where ") + where, amount);
    // A missing row and a blank amount are both reported as a missing line.
    if (!odbcOk(rc) || trim(amount).empty()) return bracket.fail(kMsgPaymentLineMissing);
    const LineRow line = readReceiptLine(connection, number, position);
    if (!line.found) return bracket.fail(kMsgPaymentLineMissing);
    long double paid = line.paid - amountValue(amount);
    // A result below zero after rounding is held at 0: with 5 paid and an entry of 6, BT_12
    // becomes 0.
    if (roundTo(paid, 2) < 0) paid = 0;
    if (!writePaid(connection, number, position, paid))
        return bracket.fail(kMsgPaymentDeleteFailed);
    {
        CursorGuard c(connection, connection.openWriter("t012"));
        if (!c.cursor || !c->isOpen()) return bracket.fail(kMsgPaymentDeleteFailed);
        if (!odbcOk(write(*c.cursor, "t012", kWriteDelete, &where)))
            return bracket.fail(kMsgPaymentDeleteFailed);
    }
    if (!bracket.commit()) return bracket.fail(kMsgPaymentDeleteFailed);
    return 1;
}

}  // namespace kerto
