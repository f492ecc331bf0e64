/*
 * Changes stored receipt lines and document headers: deleting a receipt line, changing its
 * quantity and price, and saving an edited header. It also checks dates against the accounting
 * period. Each change first checks outside any lock and usually asks the user. It then opens a
 * PostingBracket, calls orderPostings, re-reads the line or header on committed data and repeats
 * the deciding checks before writing. Any failed step leaves through bracket.fail, which rolls
 * back every write made in that bracket. The helpers at the top read a whole receipt line, the
 * header date, the stock row's counted flag and the item's service flag.
 */
#include "documents/receipt_changes.h"

#include <cstdio>
#include <vector>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "documents/amounts.h"
#include "documents/document_entry.h"
#include "documents/document_model.h"
#include "documents/line_checks.h"
#include "documents/posting.h"
#include "documents/posting_bracket.h"
#include "documents/receipt.h"
#include "forms/field_checks.h"
#include "forms/form.h"
#include "platform/log_sink.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// A receipt line as stored; empty kind when there is none.
DocumentLine readLine(Connection& connection, const std::string& number,
                      const std::string& position) {
    DocumentLine line;
    CursorGuard c(connection,
                  connection.openScratchCursor(
                      sql(connection, "select * from `t011` where `BT_01` = '01' and `BT_02` = " +
                                          quoteValue(trim(number)) +
                                          " and `BT_17` = " + quoteValue(trim(position)))));
    // When no row matched, the line stays empty, and found() reports false because BT_01 is blank.
    if (!c.cursor || !c->isOpen() || !odbcOk(c->goTop()) || !c->onRow()) return line;
    // Each column of the model is copied by name from the cursor.
    for (int i = 0; i < line.columnCount(); ++i)
        line.set(line.columnName(i), c->field(line.columnName(i)));
    return line;
}

bool found(const DocumentLine& line) {
    return !trim(line.get("BT_01")).empty();
}

std::string headerDate(Connection& connection, const std::string& number) {
    std::string date;
    connection.queryValue(sql(connection,
                              "select `BF_04` from `t010` where `BF_01` = '01' and "
                              "`BF_02` = " +
                                  quoteValue(trim(number))),
                          date);
    return trim(date);
}

bool counted(Connection& connection, const DocumentLine& line) {
    StockRow stock;
    // A stock row that cannot be read counts as counted, so the change is refused instead of
    // running on unknown stock.
    return !readStockRow(connection, line.get("BT_03"), line.get("BT_04"), stock) || stock.counted;
}

bool isService(Connection& connection, const std::string& item) {
    ItemParameters itemParameters;
    // Only items whose parameters can be read and whose service flag is "I" count as services.
    return readItemParameters(connection, trim(item), itemParameters) &&
           itemParameters.service == "I";
}

// Runs an UPDATE or DELETE with its values quoted; false when the database refused it.
bool exec(Connection& connection, const std::string& text) {
    return odbcOk(connection.execute(sql(connection, text), 0));
}

}  // namespace

bool inAccountingPeriod(const SystemParameters& parameters, const std::string& date) {
    // All three dates are turned into ISO text, which compares in calendar order. Both bounds are
    // inclusive, and any unreadable value gives false.
    const std::string day = isoDate(trim(date));
    const std::string start = isoDate(parameters.periodStart);
    const std::string end = isoDate(parameters.periodEnd);
    if (day.empty() || start.empty() || end.empty()) return false;
    return start <= day && day <= end;
}

std::string outsidePeriodMessage(const SystemParameters& parameters) {
    return "Könyvelési időszakon kívüli dátum : " + displayDate(parameters.periodStart) + "-" +
           displayDate(parameters.periodEnd);
}

int deleteReceiptLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      const std::string& number, const std::string& position) {
    // The period is judged by the receipt header's date, which is read before any lock is taken.
    if (!inAccountingPeriod(parameters, headerDate(connection, number))) {
        tell(kMsgOutsidePeriod);
        return 0;
    }
    if (!userIo().askYesNo(kMsgReceiptDeleteTitle, kMsgDeleteQuestion)) return 0;
    {
        const DocumentLine line = readLine(connection, number, position);
        // A line is not deletable once anything has been issued from it (nonzero BT_20) or the
        // document is locked.
        if (!found(line) || isDocumentLocked(connection, kKindReceipt, number) ||
            amountValue(line.get("BT_20")) != 0) {
            tell(kMsgLineNotDeletable);
            return 0;
        }
    }
    PostingBracket bracket(connection, locks, kLineChangeRegions, kMsgLockFailed);
    if (!bracket.held()) return 0;
    if (!bracket.orderPostings()) return bracket.fail(kMsgReceiptDeleteFailed);
    // Decided again on what is committed now: an issue may have taken from the line since.
    const DocumentLine line = readLine(connection, number, position);
    if (!found(line) || isDocumentLocked(connection, kKindReceipt, number) ||
        amountValue(line.get("BT_20")) != 0)
        return bracket.fail(kMsgLineNotDeletable);
    if (counted(connection, line)) return bracket.fail(kMsgItemCounted);

    // The quantity and the line values below come from the line re-read inside the bracket, so the
    // reversal matches what is stored.
    const long double quantity = amountValue(line.get("BT_05"));
    const std::string sourcePosition = trim(line.get("BT_23"));
    // An order line the receipt took over gets its quantity back and is open again.
    if (!sourcePosition.empty() &&
        !giveBackToSource(connection, line.get("BT_21"), sourcePosition, quantity, true))
        return bracket.fail(kMsgReceiptDeleteFailed);
    // Service items move no stock; for other items the receipt is reversed with an outgoing
    // movement of the same quantity and prices.
    if (!isService(connection, line.get("BT_04"))) {
        StockMovement m{kKindReceipt,
                        line.get("BT_03"),
                        line.get("BT_04"),
                        quantity,
                        amountValue(line.get("BT_06")),
                        kDirectionOut,
                        amountValue(line.get("BT_10"))};
        if (!applyStockMovement(connection, m)) return bracket.fail(kMsgReceiptDeleteFailed);
    }
    if (!exec(connection,
              "delete from `t011` where `BT_01` = '01' AND `BT_02` = " + quoteValue(trim(number)) +
                  " AND `BT_17` = " + quoteValue(trim(position))))
        return bracket.fail(kMsgReceiptDeleteFailed);
    // The header totals are reduced by the deleted line's quantity, price and VAT. The values come
    // from the line read before the delete.
    if (!adjustHeaderTotals(connection, kKindReceipt, trim(number), '-', quantity,
                            amountValue(line.get("BT_10")), amountValue(line.get("BT_07"))))
        return bracket.fail(kMsgReceiptDeleteFailed);
    // The line's payment entries go with it, so no t012 row is left pointing at a missing
    // position.
    if (!exec(connection, "delete from `t012` where `BB_01` = " + quoteValue(trim(number)) +
                              " and `BB_02` = " + quoteValue(trim(position))))
        return bracket.fail(kMsgReceiptDeleteFailed);
    if (!bracket.commit()) return bracket.fail(kMsgReceiptDeleteFailed);
    return 1;
}

bool readReceiptLineValues(Connection& connection, const std::string& number,
                           const std::string& position, std::string& price, std::string& quantity) {
    const DocumentLine line = readLine(connection, number, position);
    if (!found(line)) return false;
    price = trim(line.get("BT_10"));
    quantity = trim(line.get("BT_05"));
    return true;
}

int changeReceiptLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      const std::string& number, const std::string& position,
                      const std::string& price, const std::string& quantity) {
    // The number must be nonblank, all digits, and a receipt ('01') that exists in t010; each
    // failure shows its own text from receiptNumberTexts.
    std::string documentNumber = trim(number);
    {
        NumberTexts texts = receiptNumberTexts();
        if (documentNumber.empty()) {
            tell(texts.missing);
            return 0;
        }
        std::string count;
        const std::string digits = documentNumber;
        for (char c : digits)
            if (c < '0' || c > '9') {
                tell(texts.digitsOnly);
                return 0;
            }
        connection.queryValue(sql(connection,
                                  "select COUNT(*) from `t010` where `BF_01` = '01' "
                                  "and `BF_02` = " +
                                      quoteValue(documentNumber)),
                              count);
        if (amountValue(count) <= 0) {
            tell(texts.missing);
            return 0;
        }
    }
    DocumentLine line = readLine(connection, documentNumber, position);
    if (!found(line)) {
        tell(kMsgLineMissing);
        return 0;
    }
    // The period is judged by the line's BT_16 date, not by the header.
    if (!inAccountingPeriod(parameters, line.get("BT_16"))) {
        tell(outsidePeriodMessage(parameters));
        return 0;
    }
    std::string newQuantity, newPrice;
    std::string message =
        checkNumber(kT011, "BT_05", trim(quantity), true, kMsgBadQuantity, newQuantity);
    if (message.empty())
        message = checkNumber(kT011, "BT_10", trim(price), false, kMsgBadPrice, newPrice);
    if (message.empty() && amountValue(newPrice) < 0) message = kMsgBadPrice;
    // At 4 decimals, the new quantity may not drop below what was already issued: with BT_20 at
    // 3.5, a new quantity of 3 is refused.
    if (message.empty() &&
        roundTo(amountValue(newQuantity), 4) < roundTo(amountValue(line.get("BT_20")), 4))
        message = kMsgBelowConsumed;
    if (!message.empty()) {
        tell(message);
        return 0;
    }
    if (!userIo().askYesNo(kMsgReceiptChangeTitle, kMsgReceiptChangeQuestion)) return 0;

    PostingBracket bracket(connection, locks, kLineChangeRegions, kMsgLockFailed);
    if (!bracket.held()) return 0;
    if (!bracket.orderPostings()) return bracket.fail(kMsgReceiptChangeFailed);
    // The line is re-read inside the bracket, and the consumed check is repeated because an issue
    // may have taken from it since.
    line = readLine(connection, documentNumber, position);
    if (!found(line)) return bracket.fail(kMsgLineMissing);
    if (roundTo(amountValue(newQuantity), 4) < roundTo(amountValue(line.get("BT_20")), 4))
        return bracket.fail(kMsgBelowConsumed);
    if (counted(connection, line)) return bracket.fail(kMsgItemCounted);

    const std::string lineWhere =
        " where `BT_01` = '01' and `BT_02` = " + quoteValue(documentNumber) +
        " and `BT_17` = " + quoteValue(trim(position));
    if (!exec(connection, "update `t011` set `BT_05` = " + quoteValue(newQuantity) +
                              ", `BT_10` = " + quoteValue(newPrice) + lineWhere))
        return bracket.fail(kMsgReceiptChangeFailed);

    // The issue pieces taken from the line, and the returns of those pieces.
    std::vector<std::pair<std::string, std::string>> issues;
    {
        CursorGuard c(connection, connection.openScratchCursor(sql(
                                      connection,
                                      "select `BT_02`, `BT_17` from `t011` where `BT_01` = '04' "
                                      "and `BT_21` = '01' and `BT_22` = " +
                                          quoteValue(documentNumber) +
                                          " and `BT_23` = " + quoteValue(trim(position)))));
        if (!c.cursor || !c->isOpen()) return bracket.fail(kMsgReceiptChangeFailed);
        for (int rc = c->goTop(); odbcOk(rc) && c->onRow(); rc = c->skip(1))
            issues.emplace_back(trim(c->field("BT_02")), trim(c->field("BT_17")));
    }
    // Issue pieces that took from this line get the new price, and so do the returns of those
    // pieces. Lines taken from elsewhere keep theirs.
    if (!issues.empty() &&
        !exec(connection, "update `t011` set `BT_10` = " + quoteValue(newPrice) +
                              " where `BT_01` = '04' and `BT_21` = '01' and `BT_22` = " +
                              quoteValue(documentNumber) +
                              " and `BT_23` = " + quoteValue(trim(position))))
        return bracket.fail(kMsgReceiptChangeFailed);
    for (const auto& [issueNumber, issuePosition] : issues)
        if (!exec(connection, "update `t011` set `BT_10` = " + quoteValue(newPrice) +
                                  " where `BT_01` = '06' and `BT_21` = '04' and `BT_22` = " +
                                  quoteValue(issueNumber) +
                                  " and `BT_23` = " + quoteValue(issuePosition)))
            return bracket.fail(kMsgReceiptChangeFailed);

    // The receipt's own totals follow its line.
    const long double vat = amountValue(line.get("BT_07"));
    // Totals are moved by taking off the old quantity and price and adding the new ones, with the
    // line's VAT unchanged. For example, old 10 × 100 and new 12 × 90 first subtract 1000, then
    // add 1080.
    if (!adjustHeaderTotals(connection, kKindReceipt, documentNumber, '-',
                            amountValue(line.get("BT_05")), amountValue(line.get("BT_10")), vat) ||
        !adjustHeaderTotals(connection, kKindReceipt, documentNumber, '+', amountValue(newQuantity),
                            amountValue(newPrice), vat))
        return bracket.fail(kMsgReceiptChangeFailed);
    // The item's stock is recomputed from its lines rather than moved by the difference.
    if (!recomputeItemStock(connection, trim(line.get("BT_03")), trim(line.get("BT_04")),
                            parameters.simplifiedRecords))
        return bracket.fail(kMsgReceiptChangeFailed);
    if (!bracket.commit()) return bracket.fail(kMsgReceiptChangeFailed);
    // The log entry is written only after a successful commit.
    char logged[256];
    std::snprintf(logged, sizeof logged,
                  "Bevét paraméterek változtatása : %s-%s Ár:%12.2Lf Mennyiség:%12.2Lf",
                  documentNumber.c_str(), trim(position).c_str(), amountValue(newPrice),
                  amountValue(newQuantity));
    logText(logged);
    return 1;
}

int saveChangedHeader(Connection& connection, LockFile& locks, const DocumentHeader& header) {
    const std::string kind = trim(header.get("BF_01"));
    const std::string number = trim(header.get("BF_02"));
    // The header date is normalised to ISO text before any lock; unreadable text stops here with
    // kBadDateMessage.
    const std::string date = postingDate(header.get("BF_04"));
    if (date.empty()) {
        tell(kBadDateMessage);
        return 0;
    }
    PostingBracket bracket(connection, locks, {kRegionHeaders, kRegionLines}, kMsgHeaderBusy);
    if (!bracket.held()) return 0;
    if (!bracket.orderPostings()) return bracket.fail(kMsgChangeFailed);
    if (isDocumentLocked(connection, kind, number)) return bracket.fail(kMsgPrintedNoChange);
    // The payment before the change is read inside the bracket, so settleAfterPaymentChange
    // compares it with the value being written.
    std::string previousPayment;
    if (!odbcOk(connection.queryValue(
            sql(connection, "select `BF_12` from `t010` where `BF_01` = " + quoteValue(kind) +
                                " AND `BF_02` = " + quoteValue(number)),
            previousPayment)))
        return bracket.fail(kMsgChangeFailed);
    DocumentHeader row = header;
    // These columns are removed from the copy before it is written, and the stored date replaces
    // the typed one.
    for (const char* kept : {"BF_03", "BF_09", "BF_13", "BF_14", "BF_15"}) row.unset(kept);
    row.set("BF_04", date);
    // The payment is settled again only when the edited header carries BF_12.
    if (!writeDocumentHeader(connection, row, kWriteUpdate) ||
        (header.has("BF_12") &&
         !settleAfterPaymentChange(connection, kind, number, previousPayment)))
        return bracket.fail(kMsgChangeFailed);
    // Every line of the document takes the header's new date as its BT_16.
    if (!exec(connection, "update `t011` set `BT_16` = " + quoteValue(date) + " where `BT_01` = " +
                              quoteValue(kind) + " AND `BT_02` = " + quoteValue(number)))
        return bracket.fail(kMsgChangeFailed);
    if (!bracket.commit()) return bracket.fail(kMsgChangeFailed);
    return 1;
}

}  // namespace kerto
