/*
 * Checks and posts a single stock issue line. checkIssueLine validates the entered values in a
 * fixed order and normalises the date, item and quantity in place; it returns the first refusal
 * text, or an empty string when the line passes. postIssueLine runs that check on a copy of the
 * caller's input and turns the result into a LineEntry for enterDocumentLine. checkStock is also
 * handed over as the entry's recheck, so the stock test runs again inside the posting.
 */
#include "docs/issue.h"

#include "db/connection.h"
#include "db/lock_file.h"
#include "docs/amounts.h"
#include "docs/document_model.h"
#include "docs/line_checks.h"
#include "forms/field_checks.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// Turns the wait cursor off before the message box so it is not shown while the user reads the
// refusal.
void tell(const std::string& text) {
    userIo().waitCursor(false);
    userIo().message(kMessageTitle, text);
}

// The stock the line takes from, as the dialog and the posting both judge it.
std::string checkStock(Connection& connection, const IssueInput& input) {
    StockRow stock;
    // A failed read gives kMsgEntryFailed, which is a different outcome from a missing stock row.
    // A counted item is refused whatever its quantity.
    if (!readStockRow(connection, input.warehouse, input.item, stock)) return kMsgEntryFailed;
    if (!stock.exists) return kMsgNoStockRow;
    if (stock.counted) return kMsgItemCounted;
    // Both sides are rounded to 4 places, so a request of 2.00004 against a stock of 2 rounds to
    // 2.0000 on each side and passes.
    if (roundTo(amountValue(input.quantity), 4) > roundTo(stock.quantity, 4))
        return kMsgNotEnoughStock;
    return {};
}

}  // namespace

std::string checkIssueLine(Connection& connection, IssueInput& input) {
    // This refusal comes before any database check, so nothing else is tried while it applies.
    if (simplifiedRecords()) return kMsgSimplifiedRecords;
    std::string message =
        checkExtendNumber(connection, kKindIssue, input.number, issueNumberTexts());
    if (!message.empty()) return message;
    // A blank date becomes today. Any other date must convert to ISO form, and the converted text
    // replaces what was typed.
    if (trim(input.date).empty()) {
        input.date = todayIso();
    } else {
        const std::string iso = postingDate(input.date);
        if (iso.empty()) return kBadDateMessage;
        input.date = iso;
    }
    struct Code {
        const char* field;
        std::string* value;
    };
    // The three codes are optional: each one is checked only when it is non-blank. The warehouse
    // below is always checked.
    for (const Code& code :
         {Code{"BF_06", &input.centre}, Code{"BF_07", &input.type}, Code{"BF_08", &input.bearer}}) {
        if (trim(*code.value).empty()) continue;
        if (!(message = checkExistingField(connection, code.field, *code.value)).empty())
            return message;
    }
    if (!(message = checkExistingField(connection, "BT_03", input.warehouse)).empty())
        return message;
    input.item = trim(input.item);
    if (!(message = checkItem(connection, input.item)).empty()) return message;
    std::string quantity;
    // checkNumber writes the normalised quantity into the local, which replaces the typed text
    // only when there is no refusal.
    message = checkNumber(kT011, "BT_05", trim(input.quantity), true, kMsgBadQuantity, quantity);
    if (!message.empty()) return message;
    input.quantity = quantity;
    return checkStock(connection, input);
}

int postIssueLine(Connection& connection, LockFile& locks, const IssueInput& given,
                  PostedLine& posted) {
    posted = {};
    // The copy keeps the caller's input as it was typed, because checkIssueLine rewrites date,
    // item and quantity.
    IssueInput input = given;
    const std::string message = checkIssueLine(connection, input);
    if (!message.empty()) {
        tell(message);
        return 0;
    }
    LineEntry entry;
    entry.header.set("BF_01", kKindIssue);
    entry.header.set("BF_02", input.number);
    entry.header.set("BF_04", input.date);
    // Optional header fields are stored trimmed, and only when they are non-blank.
    for (const auto& [field, value] :
         {std::pair{"BF_06", &input.centre}, std::pair{"BF_07", &input.type},
          std::pair{"BF_08", &input.bearer}, std::pair{"BF_16", &input.remark},
          std::pair{"BF_18", &input.reference}})
        if (!trim(*value).empty()) entry.header.set(field, trim(*value));
    entry.line.set("BT_03", input.warehouse);
    entry.line.set("BT_04", input.item);
    entry.line.set("BT_05", input.quantity);
    entry.line.set("BT_16", input.date);
    entry.regions = lockSetIssue();
    entry.messages.tablesBusy = kMsgIssueTablesBusy;
    // The lambda captures the local input by reference. Both it and entry are locals of this call.
    entry.recheck = [&input](Connection& c, const std::string&) { return checkStock(c, input); };
    const int done = enterDocumentLine(connection, locks, entry, posted.outcome);
    // busy is copied before the success test, so a caller can tell a refusal caused by busy tables
    // from other failures.
    posted.busy = posted.outcome.busy;
    if (!done) return 0;
    posted.number = posted.outcome.number;
    // Each stored piece of the line contributes its BT_17 position, in the order the outcome lists
    // the pieces.
    for (const DocumentLine& piece : posted.outcome.line.pieces)
        posted.positions.push_back(trim(piece.get("BT_17")));
    return 1;
}

}  // namespace kerto
