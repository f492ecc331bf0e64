/*
 * Checks and posts issue lines, and lowers the quantity of a stored issue line. checkIssueLine
 * normalises what a dialog typed: number, date, cost codes, warehouse, item and quantity, and
 * optionally judges the stock. postIssueLine runs those checks without the stock and builds a
 * LineEntry for postEntry, passing a recheck that judges the stock inside the posting's bracket.
 * changeIssueQuantity reads the kind "04" line, then under a PostingBracket reads it again and
 * lowers it. It returns the difference to the source line's BT_20, adjusts the header totals and
 * recomputes the item's stock, all before one commit and a log entry.
 */
#include "documents/issue.h"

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
#include "documents/posting_bracket.h"
#include "documents/receipt_changes.h"
#include "forms/field_checks.h"
#include "platform/log_sink.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// The stock the line takes from, as the dialog and the posting both judge it.
std::string checkStock(Connection& connection, const IssueInput& input) {
    // The refusals come in this order: an unreadable stock row, a missing row, a row under count,
    // then a quantity above the stock. Both amounts are compared at 4 decimals, so issuing 2.00004
    // from a stock of 2 is not refused.
    StockRow stock;
    if (!readStockRow(connection, input.warehouse, input.item, stock)) return kMsgEntryFailed;
    if (!stock.exists) return kMsgNoStockRow;
    if (stock.counted) return kMsgItemCounted;
    if (roundTo(amountValue(input.quantity), 4) > roundTo(stock.quantity, 4))
        return kMsgNotEnoughStock;
    return {};
}

// Empty when the query fails or finds no row, so callers test BT_01 for emptiness. Only the first
// matching row is copied, column by column by name.
DocumentLine readLine(Connection& connection, const std::string& where) {
    DocumentLine line;
    CursorGuard c(connection, connection.openScratchCursor(
                                  sql(connection, "select * from `t011` where ") + where));
    if (!c.cursor || !c->isOpen() || !odbcOk(c->goTop()) || !c->onRow()) return line;
    for (int i = 0; i < line.columnCount(); ++i)
        line.set(line.columnName(i), c->field(line.columnName(i)));
    return line;
}

}  // namespace

std::string checkIssueLine(Connection& connection, const SystemParameters& parameters,
                           IssueInput& input, bool withStock) {
    // Simplified records are refused before anything else is checked.
    if (parameters.simplifiedRecords) return kMsgSimplifiedRecords;
    std::string message =
        checkExtendNumber(connection, kKindIssue, input.number, issueNumberTexts());
    if (!message.empty()) return message;
    // An empty date becomes today. Any other date must convert to ISO through postingDate, whose
    // empty result means it could not be read.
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
    for (const Code& code :
         {Code{"BF_06", &input.centre}, Code{"BF_07", &input.type}, Code{"BF_08", &input.bearer}}) {
        // Cost codes are optional: only a given code must exist.
        if (trim(*code.value).empty()) continue;
        if (!(message = checkExistingField(connection, code.field, *code.value)).empty())
            return message;
    }
    // The warehouse is always checked, even when empty.
    if (!(message = checkExistingField(connection, "BT_03", input.warehouse)).empty())
        return message;
    // The item is trimmed first, so the checked and stored code carry no padding.
    input.item = trim(input.item);
    if (!(message = checkItem(connection, input.item)).empty()) return message;
    std::string quantity;
    // checkNumber returns the quantity in stored form, and that form replaces the typed text.
    message = checkNumber(kT011, "BT_05", trim(input.quantity), true, kMsgBadQuantity, quantity);
    if (!message.empty()) return message;
    input.quantity = quantity;
    // Without withStock the line passes here, and the posting judges the stock later under its
    // locks.
    return withStock ? checkStock(connection, input) : std::string();
}

int postIssueLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                  const IssueInput& given, PostedLine& posted) {
    // Cleared first, so a refused posting never leaves an earlier line's data in `posted`.
    posted = {};
    // A copy, because the checks rewrite the number, date, item and quantity into stored form.
    IssueInput input = given;
    // The stock is judged inside the bracket, on what is committed then.
    const std::string message = checkIssueLine(connection, parameters, input, false);
    if (!message.empty()) {
        tell(message);
        return 0;
    }
    LineEntry entry;
    entry.header.set("BF_01", kKindIssue);
    entry.header.set("BF_02", input.number);
    entry.header.set("BF_04", input.date);
    // The optional header fields are set, trimmed, only when something was typed.
    for (const auto& [field, value] :
         {std::pair{"BF_06", &input.centre}, std::pair{"BF_07", &input.type},
          std::pair{"BF_08", &input.bearer}, std::pair{"BF_16", &input.remark},
          std::pair{"BF_18", &input.reference}})
        if (!trim(*value).empty()) entry.header.set(field, trim(*value));
    entry.line.set("BT_03", input.warehouse);
    entry.line.set("BT_04", input.item);
    entry.line.set("BT_05", input.quantity);
    // The line carries the header's date in BT_16.
    entry.line.set("BT_16", input.date);
    entry.regions = lockSetIssue();
    entry.messages.tablesBusy = kMsgIssueTablesBusy;
    // The recheck captures the local copy by reference. That holds because postEntry runs, and
    // calls it, within this function.
    entry.recheck = [&input](Connection& c, const std::string&) { return checkStock(c, input); };
    return postEntry(connection, locks, parameters, entry, posted);
}

int changeIssueQuantity(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                        const std::string& number, const std::string& position,
                        const std::string& quantity) {
    // The line is identified by kind "04", the issue number and its position BT_17.
    const std::string lineWhere =
        sql(connection, "`BT_01` = '04' and `BT_02` = " + quoteValue(trim(number)) +
                            " and `BT_17` = " + quoteValue(trim(position)));
    // A first read outside the bracket lets a missing line or a bad quantity be refused before the
    // question is asked.
    DocumentLine line = readLine(connection, lineWhere);
    if (trim(line.get("BT_01")).empty()) {
        tell(kMsgLineMissing);
        return 0;
    }
    std::string newQuantity;
    std::string message =
        checkNumber(kT011, "BT_05", trim(quantity), true, kMsgBadQuantity, newQuantity);
    // The new quantity must be strictly smaller at 4 decimals. Example: from 5, the value 5 is
    // refused and 4.5 passes.
    if (message.empty() &&
        roundTo(amountValue(newQuantity), 4) >= roundTo(amountValue(line.get("BT_05")), 4))
        message = kMsgIssueNotSmaller;
    if (!message.empty()) {
        tell(message);
        return 0;
    }
    if (!userIo().askYesNo(kMsgIssueChangeTitle, kMsgIssueChangeQuestion)) return 0;

    // When the locks cannot be taken, nothing has been changed and 0 is returned.
    PostingBracket bracket(connection, locks, kLineChangeRegions, kMsgLockFailed);
    if (!bracket.held()) return 0;
    if (!bracket.orderPostings()) return bracket.fail(kMsgIssueChangeFailed);
    // Read again under the locks, because the line may have changed or vanished between the first
    // read and the lock. The smaller-quantity rule is checked again on that fresh value.
    line = readLine(connection, lineWhere);
    if (trim(line.get("BT_01")).empty()) return bracket.fail(kMsgLineMissing);
    const long double oldQuantity = amountValue(line.get("BT_05"));
    if (roundTo(amountValue(newQuantity), 4) >= roundTo(oldQuantity, 4))
        return bracket.fail(kMsgIssueNotSmaller);
    {
        // An unreadable stock row is refused with the same message as a row under count.
        StockRow stock;
        if (!readStockRow(connection, line.get("BT_03"), line.get("BT_04"), stock) || stock.counted)
            return bracket.fail(kMsgItemCounted);
    }
    if (!odbcOk(connection.execute(
            sql(connection, "update `t011` set `BT_05` = " + quoteValue(newQuantity) + " where ") +
                lineWhere,
            0)))
        return bracket.fail(kMsgIssueChangeFailed);

    // The source line is the one named in the issue line's BT_21, BT_22 and BT_23: kind, number
    // and position.
    const std::string sourceWhere =
        sql(connection, "`BT_01` = " + quoteValue(trim(line.get("BT_21"))) +
                            " and `BT_02` = " + quoteValue(trim(line.get("BT_22"))) +
                            " and `BT_17` = " + quoteValue(trim(line.get("BT_23"))));
    const DocumentLine source = readLine(connection, sourceWhere);
    if (trim(line.get("BT_23")).empty() || trim(source.get("BT_01")).empty())
        return bracket.fail(kMsgIssueSourceMissing);
    // Example: lowering 5 to 3 gives a difference of 2. A source that has consumed 7 goes down to
    // 5 in BT_20; one that has consumed only 1 is refused.
    const long double difference = oldQuantity - amountValue(newQuantity);
    const long double consumed = amountValue(source.get("BT_20"));
    if (roundTo(difference, 4) > roundTo(consumed, 4)) return bracket.fail(kMsgIssueSourceShort);
    std::string consumedText;
    if (!columnText(kT011, "BT_20", consumed - difference, consumedText) ||
        !odbcOk(connection.execute(
            sql(connection, "update `t011` set `BT_20` = " + quoteValue(consumedText) + " where ") +
                sourceWhere,
            0)))
        return bracket.fail(kMsgIssueSourceFailed);
    // The header's totals lose what the line no longer issues, valued as its posting did.
    if (!adjustHeaderTotals(connection, kKindIssue, trim(number), '-', difference,
                            amountValue(line.get(parameters.valuationColumn)),
                            amountValue(line.get("BT_07"))))
        return bracket.fail(kMsgIssueChangeFailed);
    // The item's stock in the line's warehouse is rebuilt from the documents, not adjusted by the
    // difference.
    if (!recomputeItemStock(connection, trim(line.get("BT_03")), trim(line.get("BT_04")),
                            parameters.simplifiedRecords))
        return bracket.fail(kMsgIssueChangeFailed);
    if (!bracket.commit()) return bracket.fail(kMsgIssueChangeFailed);
    // The log entry is written only after the commit, with the old quantity formatted as its
    // column is.
    std::string oldText;
    columnText(kT011, "BT_05", oldQuantity, oldText);
    logText("Kiadási mennyiség változtatása : " + trim(number) + "-" + trim(position) +
            " Régi mennyiség :" + oldText + " Javított mennyiség:" + newQuantity);
    return 1;
}

}  // namespace kerto
