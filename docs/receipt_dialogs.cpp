/*
 * Dialog handlers for entering receipt lines and for changing a receipt line or an issue quantity.
 * ReceiptLineEntry shares the caller's ReceiptInput: each successful save through postReceiptLine
 * writes the receipt number back into it, so later lines join the same receipt and the list shows
 * them all. Reference mode, read once from DAVADUD, selects the dialog template and lets the user
 * type the line value instead of having it computed. ReceiptLineChange serves both change dialogs;
 * its issue flag decides which fields can be edited and which change function is called. The
 * public functions build these handlers, run the dialog and turn the handler state into a return
 * count or flag.
 */
#include "docs/receipt_dialogs.h"

#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "docs/amounts.h"
#include "docs/document_model.h"
#include "docs/issue.h"
#include "docs/line_checks.h"
#include "docs/posting.h"
#include "docs/receipt.h"
#include "docs/receipt_changes.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/named_values.h"

namespace kerto {
namespace {

void tell(const std::string& text) {
    userIo().message(kMessageTitle, text);
}

// Reference mode is on only when DAVADUD is non-blank and its value is not zero.
bool referenceForm() {
    const std::string v = trim(textValue("DAVADUD"));
    return !v.empty() && amountValue(v) != 0;
}

// The column the line list shows as the price.
std::string listedPriceColumn() {
    // Any ELSZAR value other than BT_06 falls back to BT_10. showLines splices this name into its
    // query, so only these two names can reach the query text.
    return trim(textValue("ELSZAR")) == "BT_06" ? "BT_06" : "BT_10";
}

// A stored date as the postings take it back.
std::string storedDate(const std::string& text) {
    const std::string t = trim(text);
    // Text longer than 10 characters keeps only its first 10, so a 19-character stored date and
    // time becomes its date part.
    return t.size() > 10 ? t.substr(0, 10) : t;
}

// header_ refers to the caller's object, so the number and warehouse of each posted line remain
// visible to the caller after the dialog closes.
class ReceiptLineEntry : public DialogEvents {
  public:
    ReceiptLineEntry(Connection& connection, LockFile& locks, ReceiptInput& header)
        : connection_(connection), locks_(locks), header_(header), reference_(referenceForm()) {}

    bool reference() const { return reference_; }
    int posted() const { return posted_; }

    void onInit(Dialog& d) override {
        d.setTitle(kReceiptLineCaption);
        d.setText(kLinePriceLabelId, receiptPriceLabel());
        d.setText(kLineWarehouseId, header_.warehouse);
        d.setColumns(kLineListId, {{"Raktár", 50},
                                   {"Termék", 110},
                                   {"Megnevezés", 200},
                                   {"Mennyiség", 90},
                                   {"M.e.", 50},
                                   {receiptPriceLabel(), 100}});
        showLines(d);
        // Focus starts on the warehouse only when no warehouse is preset.
        d.setFocus(trim(header_.warehouse).empty() ? kLineWarehouseId : kLineItemId);
    }

    void onFocusIn(Dialog& d, int id) override {
        d.setText(kLineMessageId, id == kLinePriceId ? kPriceF1Hint : "");
    }

    void onFocusOut(Dialog& d, int id) override {
        if (id == kLineItemId) showItem(d);
        if (id == kLineQuantityId || id == kLinePriceId) showValue(d);
    }

    bool onKey(Dialog& d, int id, int key, Modifiers) override {
        // Only F1 in the price field is handled. Other keys return false and get the default
        // handling.
        if (id != kLinePriceId || key != kKeyF1) return false;
        ItemParameters item;
        if (!readItemParameters(connection_, trim(d.text(kLineItemId)), item)) {
            tell(kMsgUnknownItem);
            return true;
        }
        // The typed price is treated as gross and replaced by its net value at the item's VAT. An
        // unparsable price leaves the field as it was.
        const std::string net = netFromGross(trim(d.text(kLinePriceId)), item.vatPercent);
        if (!net.empty()) d.setText(kLinePriceId, net);
        showValue(d);
        return true;
    }

    bool onCommand(Dialog& d, int id) override {
        if (id == kLineExitId) {
            // The exit code is 1 once at least one line was posted in this dialog, even if later
            // saves failed.
            d.end(posted_ > 0 ? 1 : 0);
            return true;
        }
        if (id != kLineSaveId) return false;
        ReceiptInput input = header_;
        input.warehouse = trim(d.text(kLineWarehouseId));
        input.item = trim(d.text(kLineItemId));
        input.quantity = trim(d.text(kLineQuantityId));
        input.price = trim(d.text(kLinePriceId));
        // The typed value is sent only in reference mode. Otherwise invoiced is left empty.
        input.invoiced = reference_ ? trim(d.text(kLineValueId)) : std::string();
        PostedLine line;
        // When posting fails, the dialog stays open with the entered values kept.
        if (!postReceiptLine(connection_, locks_, input, line)) return true;
        ++posted_;
        header_.number = line.number;
        header_.warehouse = input.warehouse;
        // The warehouse field is not cleared, so the next line defaults to the same warehouse.
        for (int field :
             {kLineItemId, kLineNameId, kLineQuantityId, kLineUnitId, kLinePriceId, kLineValueId})
            d.setText(field, "");
        showLines(d);
        d.setFocus(kLineItemId);
        return true;
    }

  private:
    void showItem(Dialog& d) {
        ItemParameters item;
        const std::string code = trim(d.text(kLineItemId));
        if (!code.empty() && readItemParameters(connection_, code, item)) {
            d.setText(kLineNameId, trim(item.name));
            d.setText(kLineUnitId, trim(item.unit));
        } else {
            d.setText(kLineNameId, "");
            d.setText(kLineUnitId, "");
        }
    }

    void showValue(Dialog& d) {
        // In reference mode the user types the value, so it is never overwritten here.
        if (reference_) return;
        long double quantity = 0, price = 0;
        if (parseAmount(trim(d.text(kLineQuantityId)), quantity) &&
            parseAmount(trim(d.text(kLinePriceId)), price))
            d.setText(kLineValueId, trim(numberText(quantity * price, 19, 2)));
        else
            d.setText(kLineValueId, "");
    }

    void showLines(Dialog& d) {
        std::vector<std::vector<std::string>> rows;
        // With no receipt number yet, the list is set to no rows.
        if (!header_.number.empty()) {
            const std::string price = listedPriceColumn();
            // t011 lines are joined with t110 on the item code so each row shows the item's name
            // and unit. The highest BT_17 position comes first.
            const std::string text = rewriteQuotes(
                "SELECT `BT_03`,`BT_04`,`T110_02`,`BT_05`,`T110_04`,`" + price +
                    "` FROM `t011`,`t110` WHERE `BT_04` = `T110_01` and `BT_01` = " +
                    quoteValue(kKindReceipt) + " and `BT_02` = " + quoteValue(header_.number) +
                    " order by `BT_17` desc",
                connection_.quoteChar());
            CursorGuard c(connection_, connection_.openScratchCursor(text));
            if (c.cursor && c->isOpen())
                for (int rc = c->goTop(); odbcOk(rc) && c->onRow(); rc = c->skip(1))
                    rows.push_back({trim(c->field("BT_03")), trim(c->field("BT_04")),
                                    trim(c->field("T110_02")), trim(c->field("BT_05")),
                                    trim(c->field("T110_04")), trim(c->field(price))});
        }
        d.setRows(kLineListId, rows);
    }

    Connection& connection_;
    LockFile& locks_;
    ReceiptInput& header_;
    bool reference_;
    int posted_ = 0;
};

class ReceiptLineChange : public DialogEvents {
  public:
    ReceiptLineChange(Connection& connection, LockFile& locks, std::string number,
                      std::string position, std::string price, std::string quantity,
                      bool issue = false)
        : issue_(issue),
          connection_(connection),
          locks_(locks),
          number_(std::move(number)),
          position_(std::move(position)),
          price_(std::move(price)),
          quantity_(std::move(quantity)) {}

    void onInit(Dialog& d) override {
        // Both uses share the same template, and only the title tells them apart.
        d.setTitle(issue_ ? kIssueUpdateCaption : kReceiptUpdateCaption);
        d.setText(kUpdateNumberId, number_);
        d.setText(kUpdatePositionId, position_);
        d.setText(kUpdatePriceId, price_);
        d.setText(kUpdateQuantityId, quantity_);
        if (issue_) {
            // Only the quantity of an issue piece is changed here.
            for (int id : {kUpdateNumberId, kUpdatePositionId, kUpdatePriceId})
                d.setReadOnly(id, true);
            d.setFocus(kUpdateQuantityId);
        } else {
            d.setFocus(number_.empty() ? kUpdateNumberId : kUpdatePriceId);
        }
    }
    bool onCommand(Dialog& d, int id) override {
        if (id == kUpdateExitId) {
            d.end(0);
            return true;
        }
        if (id != kUpdateSaveId) return false;
        // Issue mode passes the stored number and position, not the dialog text, because those
        // fields are read-only. Receipt mode reads all four fields from the dialog.
        const int done = issue_ ? changeIssueQuantity(connection_, locks_, number_, position_,
                                                      trim(d.text(kUpdateQuantityId)))
                                : changeReceiptLine(
                                      connection_, locks_, trim(d.text(kUpdateNumberId)),
                                      trim(d.text(kUpdatePositionId)), trim(d.text(kUpdatePriceId)),
                                      trim(d.text(kUpdateQuantityId)));
        // On failure the dialog stays open so the values can be corrected.
        if (done) {
            changed_ = true;
            d.end(1);
        }
        return true;
    }
    bool changed() const { return changed_; }

  private:
    // issue_ is declared first, matching the constructor's initialiser order.
    bool issue_;
    Connection& connection_;
    LockFile& locks_;
    std::string number_, position_, price_, quantity_;
    bool changed_ = false;
};

}  // namespace

// Uses the same ELSZAR test as listedPriceColumn, so the label matches the column the list shows.
std::string receiptPriceLabel() {
    return trim(textValue("ELSZAR")) == "BT_06" ? "Elszámoló ár" : "Beszerzési ár";
}

std::string netFromGross(const std::string& gross, const std::string& vatPercent) {
    long double value = 0;
    if (!parseAmount(trim(gross), value)) return {};
    // Removes VAT from the gross price: gross 127 at 27 percent gives 127 × 100 / 127 = 100. The
    // result is formatted as column BT_10, and the function returns an empty string when parsing
    // or formatting fails.
    const long double net = roundDivision(value * 100 / (100 + amountValue(trim(vatPercent))));
    std::string text;
    return columnText(kT011, "BT_10", net, text) ? text : std::string();
}

int acceptReceiptNumber(Connection& connection, std::string& number, ReceiptInput& header) {
    const std::string message =
        checkExtendNumber(connection, kKindReceipt, number, receiptNumberTexts());
    if (!message.empty()) {
        tell(message);
        return 0;
    }
    // The number is stored in the header before the empty test, so an empty number starts a new
    // receipt and returns 1 without any question.
    header.number = number;
    if (number.empty()) return 1;
    // Declining to extend the receipt returns 0, with header.number already set.
    if (!userIo().askYesNo(kExtendTitle, kExtendQuestion)) return 0;
    CursorGuard c(connection,
                  connection.openScratchCursor(rewriteQuotes(
                      "select * from `t010` where `BF_01` = " + quoteValue(kKindReceipt) +
                          " and `BF_02` = " + quoteValue(number),
                      connection.quoteChar())));
    // A failed cursor and a missing header row both give the same missing-number message.
    if (!c.cursor || !c->isOpen() || !odbcOk(c->goTop()) || !c->onRow()) {
        tell(receiptNumberTexts().missing);
        return 0;
    }
    // These header values are copied from the stored receipt so that added lines are posted with
    // them.
    header.date = storedDate(c->field("BF_04"));
    header.performanceDate = storedDate(c->field("BF_10"));
    header.dueDate = storedDate(c->field("BF_11"));
    header.partner = trim(c->field("BF_05"));
    header.payment = trim(c->field("BF_12"));
    header.remark = trim(c->field("BF_16"));
    header.reference = trim(c->field("BF_18"));
    return 1;
}

int receiptLineDialog(Connection& connection, LockFile& locks, ReceiptInput& header) {
    ReceiptLineEntry events(connection, locks, header);
    // The handler is built before the dialog runs, because its reference mode decides the
    // template.
    runDialog(events.reference() ? kReceiptLineReferenceTemplate : kReceiptLineTemplate, events);
    return events.posted();
}

int newReceiptDialog(Connection& connection, LockFile& locks) {
    ReceiptInput header;
    // A new receipt starts with the EGYRAKTAR warehouse preset and no number.
    header.warehouse = trim(textValue("EGYRAKTAR"));
    return receiptLineDialog(connection, locks, header);
}

int receiptLineChangeDialog(Connection& connection, LockFile& locks, const std::string& number,
                            const std::string& position, const std::string& price,
                            const std::string& quantity) {
    ReceiptLineChange events(connection, locks, number, position, price, quantity);
    runDialog(kReceiptUpdateTemplate, events);
    // Returns 1 only when a save succeeded. Exiting gives 0.
    return events.changed() ? 1 : 0;
}

int issueQuantityChangeDialog(Connection& connection, LockFile& locks, const std::string& number,
                              const std::string& position, const std::string& price,
                              const std::string& quantity) {
    // true puts the shared handler in issue mode, so only the quantity can be edited.
    ReceiptLineChange events(connection, locks, number, position, price, quantity, true);
    runDialog(kReceiptUpdateTemplate, events);
    return events.changed() ? 1 : 0;
}

}  // namespace kerto
