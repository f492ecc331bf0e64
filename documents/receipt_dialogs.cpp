/*
 * Holds the receipt dialogs: the header form, the line entry dialog it opens, the change dialog
 * for a receipt line or an issue piece, and the payment entry dialog. In append mode, confirming
 * the header form runs ReceiptLineEntry on the form's own ReceiptInput. Each posted line writes
 * the receipt number back into that input, and a callback shows the number and the stored totals
 * in the header form. In modify mode the form saves through saveChangedHeader instead.
 * ReceiptLineChange serves both changeReceiptLine and changeIssueQuantity, chosen by its issue
 * flag, and PaymentEntry hands a line's number and position to addPaymentEntry.
 */
#include "documents/receipt_dialogs.h"

#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "documents/document_dialogs.h"
#include "documents/document_model.h"
#include "documents/issue.h"
#include "documents/line_checks.h"
#include "documents/posting.h"
#include "documents/receipt.h"
#include "documents/receipt_changes.h"
#include "forms/code_checks.h"
#include "forms/form.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// Event handler of the line entry dialog. header_ refers to the caller's ReceiptInput, so the
// number that the first post gives back is used by every later post and is seen by the caller.
class ReceiptLineEntry : public DialogEvents {
  public:
    // reference_ is read once from the parameters. It chooses the dialog template and decides
    // whether the value field is typed by the user or computed.
    ReceiptLineEntry(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                     ReceiptInput& header, std::function<void(const std::string&)> afterPost)
        : connection_(connection),
          locks_(locks),
          parameters_(parameters),
          header_(header),
          afterPost_(std::move(afterPost)),
          reference_(parameters.referenceNumbers) {}

    // receiptLineDialog uses this to pick the reference template before the dialog runs.
    bool reference() const { return reference_; }
    // Counts the lines posted while the dialog was open.
    int posted() const { return posted_; }

    void onInit(Dialog& d) override {
        d.setTitle(kReceiptLineCaption);
        d.setText(kLinePriceLabelId, receiptPriceLabel(parameters_));
        d.setText(kLineWarehouseId, header_.warehouse);
        d.setColumns(kLineListId, documentLineColumns(receiptPriceLabel(parameters_)));
        showLines(d);
        // With no warehouse on the header the user starts at the warehouse field, otherwise at the
        // item.
        d.setFocus(trim(header_.warehouse).empty() ? kLineWarehouseId : kLineItemId);
    }

    void onFocusIn(Dialog& d, int id) override {
        // The F1 hint is shown only while the price field has focus and is cleared on any other
        // field.
        d.setText(kLineMessageId, id == kLinePriceId ? kPriceF1Hint : "");
    }

    void onFocusOut(Dialog& d, int id) override {
        // Leaving the item refreshes its name and unit; leaving quantity or price recomputes the
        // value.
        if (id == kLineItemId) showItem(d);
        if (id == kLineQuantityId || id == kLinePriceId) showValue(d);
    }

    bool onKey(Dialog& d, int id, int key, Modifiers modifiers) override {
        if (key != kKeyF1) return false;
        // The warehouse and the item are looked up as in every code field.
        if (id == kLineWarehouseId)
            return lookUpColumn(d, connection_, parameters_, id, kT011, "BT_03", modifiers);
        if (id == kLineItemId) {
            // If the item lookup does not take, the key is reported unhandled and the name is not
            // refreshed.
            if (!lookUpColumn(d, connection_, parameters_, id, kT011, "BT_04", modifiers))
                return false;
            showItem(d);
            return true;
        }
        // On the price field, F1 treats the typed price as gross and replaces it with the net
        // price for the item's VAT percent.
        if (id != kLinePriceId) return false;
        ItemParameters item;
        if (!readItemParameters(connection_, trim(d.text(kLineItemId)), item)) {
            // An unknown item leaves the price as typed, and the key still counts as handled.
            tell(kMsgUnknownItem);
            return true;
        }
        const std::string net = netFromGross(trim(d.text(kLinePriceId)), item.vatPercent);
        // An empty result (unparseable price or failed formatting) leaves the field unchanged.
        if (!net.empty()) d.setText(kLinePriceId, net);
        showValue(d);
        return true;
    }

    bool onCommand(Dialog& d, int id) override {
        if (id == kLineExitId) {
            // The dialog's result is 1 when at least one line was posted, otherwise 0.
            d.end(posted_ > 0 ? 1 : 0);
            return true;
        }
        if (id != kLineSaveId) return false;
        // Starts from the header's values (number, dates, partner, payment and the rest) and
        // overlays the line's fields.
        ReceiptInput input = header_;
        input.warehouse = trim(d.text(kLineWarehouseId));
        input.item = trim(d.text(kLineItemId));
        input.quantity = trim(d.text(kLineQuantityId));
        input.price = trim(d.text(kLinePriceId));
        // The invoiced value is passed only in reference mode, where the user types it. Otherwise
        // it is empty.
        input.invoiced = reference_ ? trim(d.text(kLineValueId)) : std::string();
        PostedLine line;
        // A failed post keeps the dialog open with the fields as typed, so they can be corrected.
        if (!postReceiptLine(connection_, locks_, parameters_, input, line)) return true;
        ++posted_;
        // Keeping the number makes the next line go to the same receipt, and the warehouse stays
        // as last used.
        header_.number = line.number;
        header_.warehouse = input.warehouse;
        if (afterPost_) afterPost_(line.number);
        // The warehouse field is not cleared, so further lines default to the same warehouse.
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
        // An empty code or an unknown item blanks the name and the unit.
        if (!code.empty() && readItemParameters(connection_, code, item)) {
            d.setText(kLineNameId, trim(item.name));
            d.setText(kLineUnitId, trim(item.unit));
        } else {
            d.setText(kLineNameId, "");
            d.setText(kLineUnitId, "");
        }
    }

    void showValue(Dialog& d) {
        // In reference mode the value field holds the user's invoiced value and must not be
        // overwritten.
        if (reference_) return;
        long double quantity = 0, price = 0;
        if (parseAmount(trim(d.text(kLineQuantityId)), quantity) &&
            parseAmount(trim(d.text(kLinePriceId)), price))
            d.setText(kLineValueId, trim(numberText(quantity * price, 19, 2)));
        else
            d.setText(kLineValueId, "");
    }

    void showLines(Dialog& d) {
        // Lists the stored lines of the receipt number currently in header_, which changes after
        // the first post.
        d.setRows(kLineListId,
                  documentLineRows(connection_, parameters_, kKindReceipt, header_.number));
    }

    Connection& connection_;
    LockFile& locks_;
    const SystemParameters& parameters_;
    ReceiptInput& header_;
    std::function<void(const std::string&)> afterPost_;
    // True when the dialog works with typed invoiced values.
    bool reference_;
    // Number of successful postReceiptLine calls.
    int posted_ = 0;
};

// Event handler shared by two modes. In receipt mode number, position, price and quantity are
// editable and the values are reloaded when another line is named. In issue mode only the quantity
// of the given piece is edited.
class ReceiptLineChange : public DialogEvents {
  public:
    // The shown number and position start as the given line, so its passed price and quantity are
    // not reloaded over.
    ReceiptLineChange(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      std::string number, std::string position, std::string price,
                      std::string quantity, bool issue = false, ReceiptLineLookups lookups = {})
        : issue_(issue),
          connection_(connection),
          locks_(locks),
          parameters_(parameters),
          number_(std::move(number)),
          position_(std::move(position)),
          price_(std::move(price)),
          quantity_(std::move(quantity)),
          lookups_(std::move(lookups)),
          shownNumber_(trim(number_)),
          shownPosition_(trim(position_)) {}

    void onInit(Dialog& d) override {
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
            // In receipt mode with no number given, the user starts at the number field, otherwise
            // at the price.
            d.setFocus(number_.empty() ? kUpdateNumberId : kUpdatePriceId);
        }
    }
    void onFocusOut(Dialog& d, int id) override {
        // Reloading applies only in receipt mode, where number and position can be edited.
        if (!issue_ && (id == kUpdateNumberId || id == kUpdatePositionId)) showLine(d);
    }
    bool onKey(Dialog& d, int id, int key, Modifiers) override {
        // Issue mode has no lookups, and only F1 is handled.
        if (issue_ || key != kKeyF1) return false;
        // The receipt lookup fills only the number. An empty result leaves the field as it was.
        if (id == kUpdateNumberId && lookups_.receipt) {
            const std::string number = trim(lookups_.receipt());
            if (!number.empty()) d.setText(kUpdateNumberId, number);
        } else if (id == kUpdatePositionId && lookups_.line) {
            // The line lookup is given the number typed so far and may return another number with
            // the position. Both are filled only when a position came back.
            const auto [number, position] = lookups_.line(trim(d.text(kUpdateNumberId)));
            if (!trim(position).empty()) {
                d.setText(kUpdateNumberId, trim(number));
                d.setText(kUpdatePositionId, trim(position));
            }
        } else {
            // F1 on another field, or without a lookup callback, is left to the default handling.
            return false;
        }
        showLine(d);
        return true;
    }
    bool onCommand(Dialog& d, int id) override {
        if (id == kUpdateExitId) {
            d.end(0);
            return true;
        }
        if (id != kUpdateSaveId) return false;
        // Issue mode uses the number and position given at construction, since those fields are
        // read-only. Receipt mode takes all four from the fields.
        const int done =
            issue_
                ? changeIssueQuantity(connection_, locks_, parameters_, number_, position_,
                                      trim(d.text(kUpdateQuantityId)))
                : changeReceiptLine(connection_, locks_, parameters_, trim(d.text(kUpdateNumberId)),
                                    trim(d.text(kUpdatePositionId)), trim(d.text(kUpdatePriceId)),
                                    trim(d.text(kUpdateQuantityId)));
        // A failed change keeps the dialog open. Only a successful one ends it with 1.
        if (done) {
            changed_ = true;
            d.end(1);
        }
        return true;
    }
    bool changed() const { return changed_; }

  private:
    // Once the number and position name another stored line than before, its price and
    // quantity are what the change starts from.
    void showLine(Dialog& d) {
        const std::string number = trim(d.text(kUpdateNumberId));
        const std::string position = trim(d.text(kUpdatePositionId));
        // Nothing is loaded until both number and position are filled.
        if (number.empty() || position.empty()) return;
        // Returning to the line already shown leaves the edited values alone.
        if (number == shownNumber_ && position == shownPosition_) return;
        std::string price, quantity;
        // For a line that does not exist the fields keep their values, and the shown line is not
        // moved, so a later correction still loads.
        if (!readReceiptLineValues(connection_, number, position, price, quantity)) return;
        shownNumber_ = number;
        shownPosition_ = position;
        d.setText(kUpdatePriceId, price);
        d.setText(kUpdateQuantityId, quantity);
    }

    bool issue_;
    Connection& connection_;
    LockFile& locks_;
    const SystemParameters& parameters_;
    std::string number_, position_, price_, quantity_;
    ReceiptLineLookups lookups_;
    std::string shownNumber_, shownPosition_;  // the line whose values the fields were given
    // Set only by a successful save. The wrapper functions return it as 1 or 0.
    bool changed_ = false;
};

}  // namespace

// The price label follows the valuation column: "Elszámoló ár" when it is BT_06, "Beszerzési ár"
// for anything else.
std::string receiptPriceLabel(const SystemParameters& parameters) {
    return parameters.valuationColumn == "BT_06" ? "Elszámoló ár" : "Beszerzési ár";
}

// Returns empty when the gross text does not parse or cannot be formatted as column BT_10 of T011.
// A VAT percent that does not parse is taken by amountValue.
std::string netFromGross(const std::string& gross, const std::string& vatPercent) {
    long double value = 0;
    if (!parseAmount(trim(gross), value)) return {};
    // For example, gross 127 with VAT percent 27 gives 12700 / 127 = 100 before roundDivision.
    const long double net = roundDivision(value * 100 / (100 + amountValue(trim(vatPercent))));
    std::string text;
    return columnText(kT011, "BT_10", net, text) ? text : std::string();
}

namespace {

// The header totals as formatted text with two decimals. Gross is not stored: it is derived as net
// plus VAT.
struct HeaderTotalsShown {
    std::string net, vat, gross;
};

// The stored header into the dialog's values; 0 when it is not there.
int readReceiptHeader(Connection& connection, const std::string& number, ReceiptInput& header,
                      HeaderTotalsShown* totals = nullptr) {
    // Selects the header by document kind and number, with the quote characters rewritten for the
    // connection.
    CursorGuard c(connection,
                  connection.openScratchCursor(rewriteQuotes(
                      "select * from `t010` where `BF_01` = " + quoteValue(kKindReceipt) +
                          " and `BF_02` = " + quoteValue(number),
                      connection.quoteChar())));
    // A failed cursor, a failed move to the first row or an empty result all give 0, and header is
    // left untouched.
    if (!c.cursor || !c->isOpen() || !odbcOk(c->goTop()) || !c->onRow()) return 0;
    header.number = number;
    // The dates are turned from their stored form by storedDay.
    header.date = storedDay(c->field("BF_04"));
    header.performanceDate = storedDay(c->field("BF_10"));
    header.dueDate = storedDay(c->field("BF_11"));
    header.partner = trim(c->field("BF_05"));
    // "00000" stands for no supplier.
    if (header.partner.find_first_not_of('0') == std::string::npos) header.partner.clear();
    header.payment = trim(c->field("BF_12"));
    header.remark = trim(c->field("BF_16"));
    header.reference = trim(c->field("BF_18"));
    // The totals are read only when asked for, as the header form does and the number check does
    // not.
    if (totals) {
        const long double net = amountValue(c->field("BF_13")),
                          vat = amountValue(c->field("BF_14"));
        totals->net = trim(numberText(net, 19, 2));
        totals->vat = trim(numberText(vat, 19, 2));
        // For example, net 1000 and VAT 270 give gross "1270.00".
        totals->gross = trim(numberText(net + vat, 19, 2));
    }
    return 1;
}

// In delete mode no field is enterable. In every other mode each field is.
int enterable(Form* f) {
    return f->mode == kFormDelete ? 0 : 1;
}

// A code of the header whose master name stands beside it: an empty code passes (the receipt
// goes without one), another must exist, with the messages of the code checks.
struct NamedCode {
    // The header field name of the code.
    const char* field;
    // Name of the code used in the code check messages.
    const char* what;
    int width;
    // The master table searched, with condition holding one %s for the code.
    int table;
    const char* condition;
    // Dialog control that shows the found name.
    int nameControl;
};
// Supplier codes are five wide and looked up in T111.
constexpr NamedCode kHeaderPartner{"BF_05", "partner",          5,
                                   kT111,   "`T111_01` = '%s'", kHeaderPartnerNameId};
// Payment modes are two wide and looked up in T112.
constexpr NamedCode kHeaderPayment{"BF_12", "fizetési mód",     2,
                                   kT112,   "`T112_01` = '%s'", kHeaderPaymentNameId};

// The name of the field's code as it stands, without a message: shown when the field is
// entered and when the form opens.
void showCodeName(Form* f, const NamedCode& code) {
    // A form without a dialog has nowhere to show the name.
    if (!f->dialog) return;
    std::string value = trim(f->field(code.field)->value), name;
    // The name is looked up only when the code is non-empty, normalises to its width and the form
    // has a connection. Otherwise the name shows blank.
    if (!value.empty() && normaliseCode(value, code.width, 1, true) && f->connection) {
        Connection& connection = *f->connection;
        const std::string& q = connection.quoteChar();
        CursorGuard c(connection, connection.openScratchCursor(
                                      "select * from " + q + tableName(code.table) + q + " where " +
                                      fillCondition(code.condition, {value}, q)));
        // The name is taken from the row's third column, index 2.
        if (c.cursor && c->isOpen() && odbcOk(c->goTop()) && c->onRow()) name = trim(c->field(2));
    }
    f->dialog->setText(code.nameControl, name);
}

// Validates a named code. Whitespace alone counts as empty: it is cleared and accepted. Any other
// code goes through checkExistingCode, which also returns the name.
int checkCodeWithName(Form* f, const NamedCode& code) {
    FormField* field = f->field(code.field);
    if (trim(field->value).empty()) {
        field->value.clear();
        if (f->dialog) f->dialog->setText(code.nameControl, "");
        return 1;
    }
    std::string name;
    const int accepted =
        checkExistingCode(f, code.what, code.width, 1, code.table, code.condition, 2, &name);
    if (f->dialog) {
        // The field is written back so that the value as the check left it is what the user sees.
        f->writeField(f->fieldOfControl(field->editId));
        f->dialog->setText(code.nameControl, name);
    }
    return accepted;
}

// The receipt's totals as stored into the header's 213, 214 and 252.
void showStoredTotals(Connection& connection, Form* f, const std::string& number) {
    ReceiptInput stored;
    HeaderTotalsShown totals;
    // Without a stored header, as before the first line is posted, the total fields keep their
    // values.
    if (!readReceiptHeader(connection, number, stored, &totals)) return;
    const std::pair<const char*, std::string> shown[] = {
        {"BF_13", totals.net}, {"BF_14", totals.vat}, {"BRUTTO", totals.gross}};
    for (const auto& [name, value] : shown) {
        FormField* field = f->field(name);
        // Each total is formatted with the header's total picture before it is written to its
        // control.
        field->value = transform(value, kHeaderTotalPicture, 0);
        if (f->dialog) f->writeField(f->fieldOfControl(field->editId));
    }
}

}  // namespace

// Checks a typed receipt number, which may be extended. An error message from the check refuses
// it. An empty number is accepted as a new receipt. An existing number is taken only after the
// user agrees to extend it and its header is read into header.
int acceptReceiptNumber(Connection& connection, std::string& number, ReceiptInput& header) {
    const std::string message =
        checkExtendNumber(connection, kKindReceipt, number, receiptNumberTexts());
    if (!message.empty()) {
        tell(message);
        return 0;
    }
    header.number = number;
    // An empty number means a new receipt whose number the first posted line will give.
    if (number.empty()) return 1;
    if (!userIo().askYesNo(kExtendTitle, kExtendQuestion)) return 0;
    if (!readReceiptHeader(connection, number, header)) {
        tell(receiptNumberTexts().missing);
        return 0;
    }
    return 1;
}

// Runs the header form in append, modify or storno mode and returns 1 when something was written:
// header changes in modify mode, or at least one posted line in append mode.
int receiptHeaderDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                        int mode, const std::string& number) {
    ReceiptInput header;
    HeaderTotalsShown totals;
    // Every mode except append works on a stored header and gives 0 with a message when it is
    // missing.
    if (mode != kFormAppend) {
        if (!readReceiptHeader(connection, number, header, &totals)) {
            tell(receiptNumberTexts().missing);
            return 0;
        }
    } else {
        // A new receipt starts at the parameters' default warehouse.
        header.warehouse = parameters.defaultWarehouse;
    }
    // Any mode other than append and modify gets the storno suffix.
    const char* suffix = mode == kFormAppend   ? " - Felvitel"
                         : mode == kFormModify ? " - Módosítás"
                                               : kMsgStornoSuffix;
    int written = 0;
    Form form;
    // The header as typed; dates as the postings take them.
    auto typed = [&header](Form* f) {
        auto value = [f](const char* name) { return trim(f->field(name)->value); };
        header.reference = value("BF_18");
        header.partner = value("BF_05");
        header.payment = value("BF_12");
        header.date = storageDate(value("BF_04"));
        header.performanceDate = storageDate(value("BF_10"));
        header.dueDate = storageDate(value("BF_11"));
        header.remark = value("BF_16");
    };
    // Confirmation hook. In delete mode it writes nothing. In modify mode a failed save returns 1
    // with written left at 0.
    formCreate(
        form, std::string(kReceiptHeaderCaption) + suffix,
        [&](Form* f) {
            if (f->mode == kFormDelete) return 0;
            typed(f);
            if (f->mode == kFormModify) {
                // Only the user's fields are put in the changed header. Kind and number identify
                // the stored one.
                DocumentHeader changed;
                changed.set("BF_01", kKindReceipt);
                changed.set("BF_02", header.number);
                changed.set("BF_04", header.date);
                changed.set("BF_05", header.partner);
                changed.set("BF_10", header.performanceDate);
                changed.set("BF_11", header.dueDate);
                changed.set("BF_12", header.payment);
                changed.set("BF_16", header.remark);
                changed.set("BF_18", header.reference);
                if (!saveChangedHeader(connection, locks, changed)) return 1;
                written = 1;
                return 0;
            }
            // Each posted line shows the receipt's number and its stored totals at once.
            auto shown = [&connection, f](const std::string& number) {
                FormField* field = f->field("BF_02");
                field->value = number;
                if (f->dialog) f->writeField(f->fieldOfControl(field->editId));
                showStoredTotals(connection, f, number);
            };
            // The line dialog gets header by reference, so the number it receives stays in header.
            // Any posted line counts as written.
            if (receiptLineDialog(connection, locks, parameters, header, shown) > 0) written = 1;
            return 0;
        },
        [](Form* f) {
            // When the form opens, the partner and payment names are shown for the loaded codes.
            showCodeName(f, kHeaderPartner);
            showCodeName(f, kHeaderPayment);
            return 1;
        },
        nullptr, nullptr, nullptr, -1, 11);
    form.mode = mode;
    form.connection = &connection;
    const FieldDef* partner = nullptr;
    const FieldDef* payment = nullptr;
    // The help hooks for the supplier and payment fields come from T010's field definitions, whose
    // list ends at a type of 0. Without a definition the fields get no help.
    if (const TableDef* def = tableDef(kT010))
        for (const FieldDef* fd = def->fields; fd->type != 0; ++fd) {
            if (std::string(fd->name) == "BF_05") partner = fd;
            if (std::string(fd->name) == "BF_12") payment = fd;
        }
    // The when hook shows the code's name on entering the field and allows entry except in delete
    // mode.
    auto namedWhen = [](const NamedCode& code) {
        return [&code](Form* f) {
            showCodeName(f, code);
            return enterable(f);
        };
    };
    formAddField(
        form, "BF_02", kHeaderNumberId - 100, "Bizonylatszám", kHeaderNumberId, header.number, 'C',
        6, "", [](Form* f) { return f->mode == kFormAppend ? 1 : 0; },
        [&](Form* f) {
            FormField& field = *f->field("BF_02");
            std::string typedNumber = trim(field.value);
            // Asked once per number: the confirmation checks the fields again.
            if (f->mode != kFormAppend || typedNumber == header.number) return 1;
            ReceiptInput found;
            // A refused number keeps the form on the field.
            if (!acceptReceiptNumber(connection, typedNumber, found)) return 0;
            if (typedNumber.empty()) {
                header.number.clear();
                return 1;
            }
            // The extended receipt's stored header replaces the typed one, but the warehouse
            // chosen for this session is kept.
            found.warehouse = header.warehouse;
            header = found;
            // Every header field is refilled from the stored receipt, with the dates in display
            // form.
            const std::pair<const char*, std::string> shown[] = {
                {"BF_02", found.number},
                {"BF_18", found.reference},
                {"BF_05", found.partner},
                {"BF_12", found.payment},
                {"BF_04", displayDate(found.date)},
                {"BF_10", displayDate(found.performanceDate)},
                {"BF_11", displayDate(found.dueDate)},
                {"BF_16", found.remark}};
            for (const auto& [name, value] : shown) {
                f->field(name)->value = value;
                if (f->dialog) f->writeField(f->fieldOfControl(f->field(name)->editId));
            }
            showCodeName(f, kHeaderPartner);
            showCodeName(f, kHeaderPayment);
            // The extended receipt's stored totals are shown at once.
            showStoredTotals(connection, f, found.number);
            return 1;
        },
        nullptr, 0, "");
    formAddField(form, "BF_18", kHeaderReferenceId - 100, "Hivatkozási szám", kHeaderReferenceId,
                 header.reference, 'C', 20, "", enterable, nullptr, nullptr, 1, "");
    formAddField(
        form, "BF_05", kHeaderPartnerId - 100, "Szállító azonosító", kHeaderPartnerId,
        header.partner, 'C', 5, "", namedWhen(kHeaderPartner),
        [](Form* f) { return checkCodeWithName(f, kHeaderPartner); },
        partner ? FormHook(partner->help) : FormHook(), 2, "");
    formAddField(
        form, "BF_12", kHeaderPaymentId - 100, "Fizetési mód", kHeaderPaymentId, header.payment,
        'C', 2, "", namedWhen(kHeaderPayment),
        [](Form* f) { return checkCodeWithName(f, kHeaderPayment); },
        payment ? FormHook(payment->help) : FormHook(), 3, "");
    formAddField(form, "BF_04", kHeaderDateId - 100, "Dátum", kHeaderDateId, header.date, 'D', 10,
                 "@D", enterable, nullptr, nullptr, 4, "");
    formAddField(form, "BF_10", kHeaderPerformanceId - 100, "Teljesítés dátuma",
                 kHeaderPerformanceId, header.performanceDate, 'D', 10, "@D", enterable, nullptr,
                 nullptr, 5, "");
    formAddField(form, "BF_11", kHeaderDueId - 100, "Fizetési határidő", kHeaderDueId,
                 header.dueDate, 'D', 10, "@D", enterable, nullptr, nullptr, 6, "");
    formAddField(form, "BF_16", kHeaderRemarkId - 100, "Megjegyzés", kHeaderRemarkId, header.remark,
                 'C', 60, "", enterable, nullptr, nullptr, 7, "");
    // The three totals have no when or valid hooks. They start from the stored header and are
    // refreshed by showStoredTotals after each posted line.
    formAddField(form, "BF_13", kHeaderNetId - 100, "A bevét nettó összege", kHeaderNetId,
                 totals.net, 'N', 19, kHeaderTotalPicture, nullptr, nullptr, nullptr, 8, "");
    formAddField(form, "BF_14", kHeaderVatId - 100, "A bevét ÁFA értéke", kHeaderVatId, totals.vat,
                 'N', 19, kHeaderTotalPicture, nullptr, nullptr, nullptr, 9, "");
    formAddField(form, "BRUTTO", kHeaderGrossId - 100, "A bevét bruttó összege", kHeaderGrossId,
                 totals.gross, 'N', 19, kHeaderTotalPicture, nullptr, nullptr, nullptr, 10, "");
    formRun(form, kReceiptHeaderTemplate);
    // written is set only inside the confirmation hook, so a cancelled form gives 0.
    return written;
}

// Returns the number of lines posted. The template depends on whether the parameters use reference
// numbers.
int receiptLineDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      ReceiptInput& header,
                      std::function<void(const std::string& number)> afterPost) {
    ReceiptLineEntry events(connection, locks, parameters, header, std::move(afterPost));
    runDialog(events.reference() ? kReceiptLineReferenceTemplate : kReceiptLineTemplate, events);
    return events.posted();
}

int newReceiptDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters) {
    // A new receipt starts in append mode with no number.
    return receiptHeaderDialog(connection, locks, parameters, kFormAppend, {});
}

namespace {

// Event handler of the payment entry dialog. shown_ holds number, position, item, full quantity
// and paid quantity in that order, and each is put read-only into its field.
class PaymentEntry : public DialogEvents {
  public:
    PaymentEntry(Connection& connection, LockFile& locks, std::vector<std::string> shown)
        : connection_(connection), locks_(locks), shown_(std::move(shown)) {}

    void onInit(Dialog& d) override {
        d.setTitle(kPaymentCaption);
        const int ids[] = {kPaymentNumberId, kPaymentPositionId, kPaymentItemId, kPaymentFullId,
                           kPaymentPaidId};
        for (std::size_t i = 0; i < shown_.size(); ++i) {
            d.setText(ids[i], shown_[i]);
            d.setReadOnly(ids[i], true);
        }
        // The payment date defaults to today and can be changed.
        d.setText(kPaymentDateId, displayDate(todayIso()));
        d.setFocus(kPaymentQuantityId);
    }
    bool onCommand(Dialog& d, int id) override {
        // The dialog reuses the line dialog's save and exit button ids.
        if (id == kLineExitId) {
            d.end(0);
            return true;
        }
        if (id != kLineSaveId) return false;
        // Only number and position are passed on, with the quantity and date as typed. A failed
        // entry keeps the dialog open.
        if (addPaymentEntry(connection_, locks_, shown_[0], shown_[1],
                            trim(d.text(kPaymentQuantityId)), trim(d.text(kPaymentDateId)))) {
            written_ = 1;
            d.end(1);
        }
        return true;
    }
    int written() const { return written_; }

  private:
    Connection& connection_;
    LockFile& locks_;
    std::vector<std::string> shown_;
    int written_ = 0;
};

}  // namespace

// Returns 1 when a payment entry was added, otherwise 0.
int paymentEntryDialog(Connection& connection, LockFile& locks, const std::string& number,
                       const std::string& position, const std::string& item,
                       const std::string& quantity, const std::string& paid) {
    PaymentEntry events(connection, locks, {number, position, item, quantity, paid});
    runDialog(kPaymentTemplate, events);
    return events.written();
}

// Receipt mode: the caller's lookups serve F1 on the number and position. Returns 1 when a line
// was changed.
int receiptLineChangeDialog(Connection& connection, LockFile& locks,
                            const SystemParameters& parameters, const std::string& number,
                            const std::string& position, const std::string& price,
                            const std::string& quantity, const ReceiptLineLookups& lookups) {
    ReceiptLineChange events(connection, locks, parameters, number, position, price, quantity,
                             false, lookups);
    runDialog(kReceiptUpdateTemplate, events);
    return events.changed() ? 1 : 0;
}

// Issue mode without lookups: only the quantity of the given piece can change. Returns 1 when it
// was changed.
int issueQuantityChangeDialog(Connection& connection, LockFile& locks,
                              const SystemParameters& parameters, const std::string& number,
                              const std::string& position, const std::string& price,
                              const std::string& quantity) {
    ReceiptLineChange events(connection, locks, parameters, number, position, price, quantity,
                             true);
    runDialog(kReceiptUpdateTemplate, events);
    return events.changed() ? 1 : 0;
}

}  // namespace kerto
