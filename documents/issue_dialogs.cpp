/*
 * Holds the dialogs and forms that enter and change issue documents. In the normal mode, a header
 * form collects the header fields in append, modify or delete mode. In append mode it opens the
 * line dialog, which posts one line at a time through postIssueLine and reports each number back,
 * so the form shows the issue's totals. In the reference-number mode, one dialog takes the
 * reference, date, bearer, remark and lines, and the first posted line creates the header. A
 * separate form changes such a header. ItemField checks the typed item once per code for both line
 * dialogs. newIssueDialog and changeIssueDialog pick the mode from the system parameters.
 */
#include "documents/issue_dialogs.h"

#include <utility>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "documents/document_dialogs.h"
#include "documents/document_entry.h"
#include "documents/document_model.h"
#include "documents/issue.h"
#include "documents/line_checks.h"
#include "documents/posting.h"
#include "documents/receipt_changes.h"
#include "documents/receipt_dialogs.h"
#include "forms/field_checks.h"
#include "forms/form.h"
#include "platform/dialog.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// Formatted with width 19 and two decimals, then trimmed for display.
std::string shownAmount(long double value) {
    return trim(numberText(value, 19, 2));
}

// Gross is net plus VAT. Example: net 100 and VAT 27 show 100, 27 and 127 with two decimals.
IssueTotals totalsOf(long double net, long double vat) {
    return {shownAmount(net), shownAmount(vat), shownAmount(net + vat)};
}

// Walks the field table of t010 up to the entry with type 0. Null when the table or the column is
// missing.
const FieldDef* headerColumn(const char* name) {
    if (const TableDef* def = tableDef(kT010))
        for (const FieldDef* fd = def->fields; fd->type != 0; ++fd)
            if (std::string(fd->name) == name) return fd;
    return nullptr;
}

// The name of a cost centre, type or bearer (the header column that holds its code); empty
// when there is none.
std::string costCodeName(Connection& connection, const std::string& column,
                         const std::string& code) {
    struct Master {
        const char *column, *table, *key, *name;
    };
    // Each header cost column is paired with its master table, key column and name column. Any
    // other column queries nothing and yields an empty name.
    static constexpr Master kMasters[] = {{"BF_06", "t102", "T102_01", "T102_02"},
                                          {"BF_07", "t101", "T101_01", "T101_02"},
                                          {"BF_08", "t104", "T104_01", "T104_02"}};
    std::string name;
    if (trim(code).empty()) return name;
    for (const Master& m : kMasters)
        if (column == m.column)
            connection.queryValue(sql(connection, std::string("select `") + m.name + "` from `" +
                                                      m.table + "` where `" + m.key + "` = ") +
                                      quoteValue(trim(code)),
                                  name);
    return trim(name);
}

// The stored header of an open or printed issue; 0 when there is none.
int readIssueHeader(Connection& connection, const std::string& number, IssueInput& header,
                    IssueTotals* stored = nullptr) {
    // The header is found by issue kind and trimmed number. The warehouse is not stored in the
    // header, so header.warehouse is left as the caller set it.
    CursorGuard c(connection, connection.openScratchCursor(
                                  sql(connection, "select * from `t010` where `BF_01` = ") +
                                  quoteValue(kKindIssue) + sql(connection, " and `BF_02` = ") +
                                  quoteValue(trim(number))));
    if (!c.cursor || !c->isOpen() || !odbcOk(c->goTop()) || !c->onRow()) return 0;
    header.number = trim(number);
    header.date = storedDay(c->field("BF_04"));
    header.centre = trim(c->field("BF_06"));
    header.type = trim(c->field("BF_07"));
    header.bearer = trim(c->field("BF_08"));
    header.remark = trim(c->field("BF_16"));
    header.reference = trim(c->field("BF_18"));
    // The stored totals are read from BF_13 and BF_14 only when the caller asks for them.
    if (stored) *stored = totalsOf(amountValue(c->field("BF_13")), amountValue(c->field("BF_14")));
    return 1;
}

// What the line dialogs show of an item when its field is left.
struct ShownItem {
    std::string name, unit, price;
};

// The item checks made when its field is left: it must exist, and its stock row in the
// warehouse must not be under inventory. Empty when it passes, with the item's name, unit and
// the price the line field shows.
std::string lookUpIssueItem(Connection& connection, const SystemParameters& parameters,
                            const std::string& warehouse, const std::string& item,
                            ShownItem& shown) {
    // An item missing from t110 is refused first. The counted check applies only when a warehouse
    // is typed and exists; an unknown warehouse is left to the posting to refuse.
    shown = {};
    CursorGuard c(connection, connection.openScratchCursor(sql(connection,
                                                               "select * from `t110` where "
                                                               "`T110_01` = ") +
                                                           quoteValue(trim(item))));
    if (!c.cursor || !c->isOpen() || !odbcOk(c->goTop()) || !c->onRow()) return kMsgUnknownItem;
    std::string code = trim(warehouse);
    StockRow stock;
    if (!code.empty() && checkExistingField(connection, "BT_03", code).empty() &&
        readStockRow(connection, code, item, stock) && stock.counted)
        return kMsgItemCounted;
    shown.name = trim(c->field("T110_02"));
    shown.unit = trim(c->field("T110_04"));
    std::string price;
    // The price is T110_06 when valuation uses BT_06, else T110_11, formatted as column BT_10 is.
    columnText(kT011, "BT_10",
               amountValue(c->field(parameters.valuationColumn == "BT_06" ? "T110_06" : "T110_11")),
               price);
    shown.price = trim(price);
    return {};
}

// The item field of the line dialogs: checked when it is left, the refusal told and the focus
// put back.
class ItemField {
  public:
    ItemField(Connection& connection, const SystemParameters& parameters, int warehouseId,
              int priceId, int unitId)
        : connection_(connection),
          parameters_(parameters),
          warehouseId_(warehouseId),
          priceId_(priceId),
          unitId_(unitId) {}

    // Told once per typed code: leaving the field again or saving refuses it quietly.
    void leave(Dialog& d) {
        // Looks up only a code that differs from the last one checked. So a refusal is told once,
        // and leaving the field again with the same code stays quiet.
        if (trim(d.text(kLineItemId)) != checked_) look(d);
    }
    // Before a save: false when the typed item was refused (the focus goes back to it). An
    // empty item goes to the posting, which names it.
    bool usable(Dialog& d) {
        leave(d);
        // An empty code passes here; otherwise the last lookup must have accepted it.
        if (checked_.empty() || accepted_) return true;
        d.setFocus(kLineItemId);
        return false;
    }
    // Called after each post, so the next code is looked up again even when it repeats the last
    // one.
    void clear() {
        checked_.clear();
        accepted_ = false;
    }

  private:
    void look(Dialog& d) {
        const std::string code = trim(d.text(kLineItemId));
        // Recorded before the lookup, so the same code is not looked up and told twice.
        checked_ = code;
        ShownItem shown;
        accepted_ = false;
        if (!code.empty()) {
            const std::string message =
                lookUpIssueItem(connection_, parameters_, d.text(warehouseId_), code, shown);
            accepted_ = message.empty();
            if (!accepted_) {
                tell(message);
                d.setFocus(kLineItemId);
            }
        }
        // On an empty or refused code, the shown defaults clear the name, price and unit. A
        // unitId_ of 0 means the dialog has no unit field.
        d.setText(kLineNameId, shown.name);
        d.setText(priceId_, shown.price);
        if (unitId_) d.setText(unitId_, shown.unit);
    }
    Connection& connection_;
    const SystemParameters& parameters_;
    int warehouseId_, priceId_, unitId_;
    std::string checked_;
    bool accepted_ = false;
};

// The line dialog of the header form. header_ refers to the caller's header and takes each posted
// issue number, so the following lines extend the same issue. notify_ is held by reference and
// must outlive the dialog, as it does in issueLineDialog.
class IssueLineEntry : public DialogEvents {
  public:
    IssueLineEntry(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                   IssueInput& header, const std::function<void(const std::string&)>& posted)
        : connection_(connection),
          locks_(locks),
          parameters_(parameters),
          header_(header),
          notify_(posted),
          item_(connection, parameters, kLineWarehouseId, kLinePriceId, kLineUnitId) {}

    int posted() const { return posted_; }

    void onInit(Dialog& d) override {
        d.setTitle(kIssueLineCaption);
        d.setText(kLinePriceLabelId, issuePriceLabel(parameters_));
        // The price comes from the incoming lines the issue consumes; it is only shown.
        d.setReadOnly(kLinePriceId, true);
        d.setReadOnly(kLineValueId, true);
        d.setText(kLineWarehouseId, header_.warehouse);
        d.setColumns(kLineListId, documentLineColumns(issuePriceLabel(parameters_)));
        showLines(d);
        // Without a warehouse in the header, the focus starts on the warehouse field.
        d.setFocus(trim(header_.warehouse).empty() ? kLineWarehouseId : kLineItemId);
    }

    void onFocusOut(Dialog& d, int id) override {
        if (id == kLineItemId) item_.leave(d);
        // The value follows the item, whose price changes, and the quantity.
        if (id == kLineItemId || id == kLineQuantityId) showValue(d);
    }

    // The warehouse and the item are looked up as in every code field.
    bool onKey(Dialog& d, int id, int key, Modifiers modifiers) override {
        if (key != kKeyF1) return false;
        if (id == kLineWarehouseId)
            return lookUpColumn(d, connection_, parameters_, id, kT011, "BT_03", modifiers);
        // An item chosen through the lookup is checked at once, as if its field had been left.
        if (id != kLineItemId ||
            !lookUpColumn(d, connection_, parameters_, id, kT011, "BT_04", modifiers))
            return false;
        item_.leave(d);
        showValue(d);
        return true;
    }

    bool onCommand(Dialog& d, int id) override {
        if (id == kLineExitId) {
            // Returns 1 to the caller when at least one line was posted.
            d.end(posted_ > 0 ? 1 : 0);
            return true;
        }
        if (id != kLineSaveId) return false;
        if (!item_.usable(d)) return true;
        // Each line starts from the header, so its number, date, cost codes and remark go with
        // every post.
        IssueInput input = header_;
        input.warehouse = trim(d.text(kLineWarehouseId));
        input.item = trim(d.text(kLineItemId));
        input.quantity = trim(d.text(kLineQuantityId));
        PostedLine line;
        if (!postIssueLine(connection_, locks_, parameters_, input, line)) return true;
        ++posted_;
        header_.number = line.number;
        header_.warehouse = input.warehouse;
        // The warehouse is kept for the next line; the item fields are cleared.
        for (int field :
             {kLineItemId, kLineNameId, kLineQuantityId, kLineUnitId, kLinePriceId, kLineValueId})
            d.setText(field, "");
        item_.clear();
        showLines(d);
        if (notify_) notify_(header_.number);
        d.setFocus(kLineItemId);
        return true;
    }

  private:
    // Example: quantity 2 and price 150 show 300 with two decimals. It stays blank when either
    // field does not parse.
    void showValue(Dialog& d) {
        long double quantity = 0, price = 0;
        if (parseAmount(trim(d.text(kLineQuantityId)), quantity) &&
            parseAmount(trim(d.text(kLinePriceId)), price))
            d.setText(kLineValueId, shownAmount(quantity * price));
        else
            d.setText(kLineValueId, "");
    }
    // Before the first post the number is empty, and the list shows whatever documentLineRows
    // gives for it.
    void showLines(Dialog& d) {
        d.setRows(kLineListId,
                  documentLineRows(connection_, parameters_, kKindIssue, header_.number));
    }

    Connection& connection_;
    LockFile& locks_;
    const SystemParameters& parameters_;
    IssueInput& header_;
    const std::function<void(const std::string&)>& notify_;
    ItemField item_;
    int posted_ = 0;
};

// A code of the header (cost centre, type or bearer): empty is allowed; else it must exist,
// is written back padded as stored, and its name is shown beside it.
FormHook costCodeCheck(Connection& connection, const char* column, int nameId) {
    // A form without this column accepts the value. Otherwise a known code replaces the field's
    // value in trimmed form and its name is shown. An unknown code puts the message on the form
    // and returns 0, with the name cleared.
    return [&connection, column, nameId](Form* f) {
        FormField* field = f->field(column);
        if (!field) return 1;
        std::string code = trim(field->value);
        std::string name;
        int accepted = 1;
        if (!code.empty()) {
            const std::string message = checkExistingField(connection, column, code);
            if (message.empty()) {
                field->value = code;
                name = costCodeName(connection, column, code);
            } else {
                f->message = message;
                accepted = 0;
            }
        }
        if (f->dialog) f->dialog->setText(nameId, name);
        return accepted;
    };
}

// The lookup of the header column, or an empty hook when the dictionary lacks it.
FormHook lookupOf(const char* column) {
    const FieldDef* fd = headerColumn(column);
    return fd ? FormHook(fd->help) : FormHook();
}

// In delete mode no header field can be entered.
int enterable(Form* f) {
    return f->mode == kFormDelete ? 0 : 1;
}

// Every mode other than append and modify gets the storno suffix.
const char* modeSuffix(int mode) {
    return mode == kFormAppend   ? " - Felvitel"
           : mode == kFormModify ? " - Módosítás"
                                 : kMsgStornoSuffix;
}

// The modify mode's save: the header fields the form shows, through the shared header save
// that also moves the lines' date.
int saveIssueHeader(Connection& connection, LockFile& locks, const IssueInput& header,
                    bool withCosts) {
    // Without withCosts, BF_06 and BF_07 are not put into the changed header at all. The bearer,
    // remark and reference are always set, even when empty.
    DocumentHeader changed;
    changed.set("BF_01", kKindIssue);
    changed.set("BF_02", header.number);
    changed.set("BF_04", header.date);
    if (withCosts) {
        changed.set("BF_06", header.centre);
        changed.set("BF_07", header.type);
    }
    changed.set("BF_08", header.bearer);
    changed.set("BF_16", header.remark);
    changed.set("BF_18", header.reference);
    return saveChangedHeader(connection, locks, changed);
}

// The confirm button keeps its own caption in every mode: it goes on (or only closes).
void keepNextCaption(Form* f) {
    // Applied only when the dialog is open and has the confirm button.
    if (f->dialog && f->dialog->hasControl(kConfirmButton))
        f->dialog->setText(kConfirmButton, "&Tovább");
}

}  // namespace

std::string issuePriceLabel(const SystemParameters& parameters) {
    // The label follows the price column the valuation uses.
    return parameters.valuationColumn == "BT_06" ? "Elszámoló ár" : "Ut.besz.ár";
}

IssueTotals issueLineTotals(Connection& connection, const SystemParameters& parameters,
                            const std::string& number) {
    // Valued as the header's totals are, so that both agree whichever price "ELSZAR" names.
    const std::string& price = parameters.valuationColumn;
    // Sums quantity times the valuation price, and VAT from each line's own BT_07 rate. Example: 2
    // × 100 at 27 gives net 200 and VAT 54. An issue without lines yields zeros.
    CursorGuard c(
        connection,
        connection.openScratchCursor(
            sql(connection, "select `BT_02`, sum(`BT_05`*`" + price +
                                "`) as `NETTO`, sum(`BT_05`*`" + price +
                                "`*`BT_07`/100) as `AFA` from `t011` where `BT_01` = " +
                                quoteValue(kKindIssue) + " and `BT_02` = ") +
            quoteValue(trim(number)) + sql(connection, " group by `BT_02` order by `BT_02`")));
    if (!c.cursor || !c->isOpen() || !odbcOk(c->goTop()) || !c->onRow()) return totalsOf(0, 0);
    return totalsOf(roundTo(amountValue(c->field("NETTO")), 2),
                    roundTo(amountValue(c->field("AFA")), 2));
}

int acceptIssueNumber(Connection& connection, std::string& number, IssueInput& header) {
    // The number is checked first. An empty number means a new issue and is accepted without
    // asking.
    const std::string message =
        checkExtendNumber(connection, kKindIssue, number, issueNumberTexts());
    if (!message.empty()) {
        tell(message);
        return 0;
    }
    header.number = number;
    if (number.empty()) return 1;
    // Extending an existing issue needs a Yes, and the header is then filled from the stored one.
    if (!userIo().askYesNo(kIssueExtendTitle, kIssueExtendQuestion)) return 0;
    if (!readIssueHeader(connection, number, header)) {
        tell(issueNumberTexts().missing);
        return 0;
    }
    return 1;
}

int issueLineDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                    IssueInput& header,
                    const std::function<void(const std::string& number)>& posted) {
    // The issue line dialog is shown on the receipt line template.
    IssueLineEntry events(connection, locks, parameters, header, posted);
    runDialog(kReceiptLineTemplate, events);
    return events.posted();
}

int issueHeaderDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      int mode, const std::string& number) {
    IssueInput header;
    IssueTotals totals;
    // Modify and delete read the stored header and its totals. Append starts from the default
    // warehouse and today.
    if (mode != kFormAppend) {
        if (!readIssueHeader(connection, number, header, &totals)) {
            tell(issueNumberTexts().missing);
            return 0;
        }
    } else {
        header.warehouse = parameters.defaultWarehouse;
        header.date = todayIso();
    }
    const bool reference = parameters.referenceNumbers;
    int written = 0;
    Form form;
    // Copies the form's values into the header in display form. The reference is read only in the
    // reference-number mode, where its field exists.
    auto typed = [&header, reference](Form* f) {
        auto value = [f](const char* name) { return trim(f->field(name)->value); };
        // Passed on as shown: the posting and the header save read the date format.
        header.date = value("BF_04");
        header.centre = value("BF_06");
        header.type = value("BF_07");
        header.bearer = value("BF_08");
        header.remark = value("BF_16");
        if (reference) header.reference = value("BF_18");
    };
    // The totals and the number of the issue as its lines are posted.
    auto showTotals = [&connection, &parameters](Form* f, const std::string& issue) {
        const IssueTotals sums = issueLineTotals(connection, parameters, issue);
        const std::pair<const char*, std::string> shown[] = {
            {"BF_02", issue}, {"BF_13", sums.net}, {"BF_14", sums.vat}, {"BRUTTO", sums.gross}};
        for (const auto& [name, value] : shown) {
            f->field(name)->value = value;
            if (f->dialog) f->writeField(f->fieldOfControl(f->field(name)->editId));
        }
    };
    formCreate(
        form, std::string(kIssueCaption) + modeSuffix(mode),
        [&](Form* f) {
            // Delete mode closes without writing anything.
            if (f->mode == kFormDelete) return 0;
            typed(f);
            if (f->mode == kFormModify) {
                // A failed header save returns 1, which keeps the form open.
                if (!saveIssueHeader(connection, locks, header, true)) return 1;
                written = 1;
                return 0;
            }
            // In append mode the form closes after the line dialog, and counts as written only
            // when a line was posted.
            const int lines =
                issueLineDialog(connection, locks, parameters, header,
                                [&](const std::string& issue) { showTotals(f, issue); });
            if (lines > 0) written = 1;
            return 0;
        },
        [&](Form* f) {
            keepNextCaption(f);
            if (!f->dialog) return 1;
            // Outside the reference-number mode, the reference field and its label (id minus 100)
            // are hidden.
            if (!reference) {
                f->dialog->setVisible(kIssueReferenceId, false);
                f->dialog->setVisible(kIssueReferenceId - 100, false);
            }
            f->dialog->setText(kIssueCentreNameId,
                               costCodeName(connection, "BF_06", header.centre));
            f->dialog->setText(kIssueTypeNameId, costCodeName(connection, "BF_07", header.type));
            f->dialog->setText(kIssueBearerNameId,
                               costCodeName(connection, "BF_08", header.bearer));
            return 1;
        },
        nullptr, nullptr, nullptr, -1, 12);
    form.mode = mode;
    form.connection = &connection;
    formAddField(
        form, "BF_02", kIssueNumberId - 100, "Bizonylatszám", kIssueNumberId, header.number, 'C', 6,
        "", [](Form* f) { return f->mode == kFormAppend ? 1 : 0; },
        [&](Form* f) {
            std::string typedNumber = trim(f->field("BF_02")->value);
            // Asked once per number: the confirmation checks the fields again.
            if (f->mode != kFormAppend || typedNumber == header.number) return 1;
            IssueInput found;
            if (!acceptIssueNumber(connection, typedNumber, found)) return 0;
            // Clearing the number returns the form to a new issue.
            if (typedNumber.empty()) {
                header.number.clear();
                return 1;
            }
            // readIssueHeader does not read a warehouse, so the form's warehouse is carried over.
            found.warehouse = header.warehouse;
            header = found;
            // The found issue's fields and totals are written both into the form and into the
            // dialog.
            const IssueTotals sums = issueLineTotals(connection, parameters, found.number);
            const std::pair<const char*, std::string> shown[] = {
                {"BF_02", found.number}, {"BF_04", displayDate(found.date)},
                {"BF_06", found.centre}, {"BF_07", found.type},
                {"BF_08", found.bearer}, {"BF_16", found.remark},
                {"BF_13", sums.net},     {"BF_14", sums.vat},
                {"BRUTTO", sums.gross}};
            for (const auto& [name, value] : shown) {
                f->field(name)->value = value;
                if (f->dialog) f->writeField(f->fieldOfControl(f->field(name)->editId));
            }
            if (reference) {
                f->field("BF_18")->value = found.reference;
                if (f->dialog) f->writeField(f->fieldOfControl(kIssueReferenceId));
            }
            if (f->dialog) {
                f->dialog->setText(kIssueCentreNameId,
                                   costCodeName(connection, "BF_06", found.centre));
                f->dialog->setText(kIssueTypeNameId, costCodeName(connection, "BF_07", found.type));
                f->dialog->setText(kIssueBearerNameId,
                                   costCodeName(connection, "BF_08", found.bearer));
            }
            return 1;
        },
        nullptr, 0, "");
    formAddField(form, "BF_04", kIssueDateId - 100, "Kiadás dátuma", kIssueDateId, header.date, 'D',
                 10, "@D", enterable, checkDate, nullptr, 1, "");
    formAddField(form, "BF_06", kIssueCentreId - 100, "Költséghely", kIssueCentreId, header.centre,
                 'C', 8, "", enterable, costCodeCheck(connection, "BF_06", kIssueCentreNameId),
                 lookupOf("BF_06"), 2, "");
    formAddField(form, "BF_07", kIssueTypeId - 100, "Költségnem", kIssueTypeId, header.type, 'C', 8,
                 "", enterable, costCodeCheck(connection, "BF_07", kIssueTypeNameId),
                 lookupOf("BF_07"), 3, "");
    formAddField(form, "BF_08", kIssueBearerId - 100, "Költségviselő", kIssueBearerId,
                 header.bearer, 'C', 8, "", enterable,
                 costCodeCheck(connection, "BF_08", kIssueBearerNameId), lookupOf("BF_08"), 4, "");
    formAddField(form, "BF_16", kIssueRemarkId - 100, "Megjegyzés", kIssueRemarkId, header.remark,
                 'C', 60, "", enterable, nullptr, nullptr, 5, "");
    formAddField(form, "BF_13", kIssueNetId - 100, "Nettó érték", kIssueNetId, totals.net, 'C', 19,
                 "", nullptr, nullptr, nullptr, 6, "");
    formAddField(form, "BF_14", kIssueVatId - 100, "ÁFA érték", kIssueVatId, totals.vat, 'C', 19,
                 "", nullptr, nullptr, nullptr, 7, "");
    formAddField(form, "BRUTTO", kIssueGrossId - 100, "Bruttó érték", kIssueGrossId, totals.gross,
                 'C', 19, "", nullptr, nullptr, nullptr, 8, "");
    // The reference field is there in the reference-number mode only.
    int count = 9;
    if (reference)
        formAddField(form, "BF_18", kIssueReferenceId - 100, "Hivatkozási szám csak DAVADUD",
                     kIssueReferenceId, header.reference, 'C', 10, "", enterable, nullptr, nullptr,
                     count++, "");
    formAddField(form, "", 0, "", 0, "", 'C', 0, "", nullptr, nullptr, nullptr, count, "");
    // formRun's result is not used; written tells whether anything was stored.
    formRun(form, kIssueHeaderTemplate);
    return written;
}

namespace {

// The reference-number mode's entry. number_ stays empty until the first post writes the header.
// After that, the reference, date, bearer and remark are locked, and every later line extends that
// issue.
class IssueReferenceEntry : public DialogEvents {
  public:
    IssueReferenceEntry(Connection& connection, LockFile& locks, const SystemParameters& parameters)
        : connection_(connection),
          locks_(locks),
          parameters_(parameters),
          item_(connection, parameters, kLineWarehouseId, kLinePriceId, 0) {}

    int posted() const { return posted_; }

    // There is no unit field here (unitId 0). The date starts at today and the warehouse at the
    // default.
    void onInit(Dialog& d) override {
        d.setTitle(kIssueLineCaption);
        d.setText(kLinePriceLabelId, issuePriceLabel(parameters_));
        d.setReadOnly(kLinePriceId, true);
        d.setText(kReferenceDateId, displayDate(todayIso()));
        d.setText(kLineWarehouseId, parameters_.defaultWarehouse);
        d.setFocus(kIssueReferenceId);
    }

    void onFocusOut(Dialog& d, int id) override {
        // The reference is checked on leaving only until the first post locks it.
        if (id == kIssueReferenceId && number_.empty() && !referenceAccepted(d, true))
            d.setFocus(kIssueReferenceId);
        if (id == kReferenceBearerId) {
            std::string code = trim(d.text(kReferenceBearerId));
            // A known bearer is written back trimmed and its name shown. An unknown one only
            // clears the name; checkIssueLine refuses it when the line is posted.
            const bool known =
                !code.empty() && checkExistingField(connection_, "BF_08", code).empty();
            if (known) d.setText(kReferenceBearerId, code);
            d.setText(kIssueBearerNameId, known ? costCodeName(connection_, "BF_08", code) : "");
        }
        if (id == kLineItemId) item_.leave(d);
    }

    bool onCommand(Dialog& d, int id) override {
        if (id == kLineExitId) {
            d.end(posted_ > 0 ? 1 : 0);
            return true;
        }
        if (id != kLineSaveId) return false;
        // On saving, a reference already declined is refused without asking again.
        if (number_.empty() && !referenceAccepted(d, false)) {
            d.setFocus(kIssueReferenceId);
            return true;
        }
        if (!item_.usable(d)) return true;
        IssueInput input;
        input.number = number_;
        input.reference = trim(d.text(kIssueReferenceId));
        input.date = trim(d.text(kReferenceDateId));
        input.bearer = trim(d.text(kReferenceBearerId));
        input.remark = trim(d.text(kReferenceRemarkId));
        input.warehouse = trim(d.text(kLineWarehouseId));
        input.item = trim(d.text(kLineItemId));
        input.quantity = trim(d.text(kLineQuantityId));
        PostedLine line;
        if (!postIssueLine(connection_, locks_, parameters_, input, line)) return true;
        ++posted_;
        // The header is written with the first line; the next lines extend the same issue.
        number_ = line.number;
        for (int field :
             {kIssueReferenceId, kReferenceDateId, kReferenceBearerId, kReferenceRemarkId})
            d.setReadOnly(field, true);
        for (int field : {kLineItemId, kLineNameId, kLineQuantityId, kLinePriceId})
            d.setText(field, "");
        item_.clear();
        d.setFocus(kLineItemId);
        return true;
    }

  private:
    // The typed reference may go on: empty, new, or already used and the user agrees. A Yes
    // holds for the reference; after a No leaving the field asks again, a save does not.
    bool referenceAccepted(Dialog& d, bool askAgain) {
        const std::string reference = trim(d.text(kIssueReferenceId));
        // Example: a used reference typed and declined on leaving is stored in declined_. A save
        // with it is refused quietly, and leaving the field again asks again.
        if (reference.empty() || reference == accepted_) return true;
        if (!askAgain && reference == declined_) return false;
        userIo().status(kMsgReferenceChecking);
        std::string count;
        const int rc = connection_.queryValue(
            sql(connection_, "select COUNT(*) from `t010` where `BF_18` = ") +
                quoteValue(reference),
            count);
        userIo().status("");
        // A failed count query is treated like an unused reference and accepted.
        if (odbcOk(rc) && amountValue(count) > 0 &&
            !userIo().askYesNo(kMessageTitle, kMsgReferenceExists)) {
            declined_ = reference;
            return false;
        }
        accepted_ = reference;
        return true;
    }

    Connection& connection_;
    LockFile& locks_;
    const SystemParameters& parameters_;
    ItemField item_;
    std::string number_;
    std::string accepted_, declined_;
    int posted_ = 0;
};

}  // namespace

int issueReferenceDialog(Connection& connection, LockFile& locks,
                         const SystemParameters& parameters) {
    IssueReferenceEntry events(connection, locks, parameters);
    runDialog(kIssueReferenceTemplate, events);
    return events.posted();
}

// Changes the header of an issue entered in the reference-number mode. It saves without the cost
// centre and type, which this mode does not enter.
int issueReferenceModifyDialog(Connection& connection, LockFile& locks, const std::string& number) {
    IssueInput header;
    if (!readIssueHeader(connection, number, header)) {
        tell(issueNumberTexts().missing);
        return 0;
    }
    int written = 0;
    Form form;
    formCreate(
        form, std::string(kIssueCaption) + modeSuffix(kFormModify),
        [&](Form* f) {
            auto value = [f](const char* name) { return trim(f->field(name)->value); };
            header.reference = value("BF_18");
            header.date = value("BF_04");
            header.bearer = value("BF_08");
            header.remark = value("BF_16");
            if (!saveIssueHeader(connection, locks, header, false)) return 1;
            written = 1;
            return 0;
        },
        [&](Form* f) {
            keepNextCaption(f);
            if (f->dialog)
                f->dialog->setText(kIssueBearerNameId,
                                   costCodeName(connection, "BF_08", header.bearer));
            return 1;
        },
        nullptr, nullptr, nullptr, -1, 5);
    form.mode = kFormModify;
    form.connection = &connection;
    formAddField(form, "BF_02", kReferenceNumberId - 100, "Bizonylatszám", kReferenceNumberId,
                 header.number, 'C', 6, "", nullptr, nullptr, nullptr, 0, "");
    formAddField(form, "BF_18", kIssueReferenceId - 100, "Hivatkozási szám", kIssueReferenceId,
                 header.reference, 'C', 10, "", enterable, nullptr, nullptr, 1, "");
    formAddField(form, "BF_04", kReferenceDateId - 100, "Bizonylat dátum", kReferenceDateId,
                 header.date, 'D', 10, "@D", enterable, checkDate, nullptr, 2, "");
    formAddField(form, "BF_08", kReferenceBearerId - 100, "Költségviselő", kReferenceBearerId,
                 header.bearer, 'C', 8, "", enterable,
                 costCodeCheck(connection, "BF_08", kIssueBearerNameId), lookupOf("BF_08"), 3, "");
    formAddField(form, "BF_16", kReferenceRemarkId - 100, "Megjegyzés", kReferenceRemarkId,
                 header.remark, 'C', 60, "", enterable, nullptr, nullptr, 4, "");
    formRun(form, kIssueReferenceModifyTemplate);
    return written;
}

int newIssueDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters) {
    // Simplified records have no issues; the refusal is told here.
    if (parameters.simplifiedRecords) {
        tell(kMsgSimplifiedRecords);
        return 0;
    }
    if (parameters.referenceNumbers)
        return issueReferenceDialog(connection, locks, parameters) > 0 ? 1 : 0;
    return issueHeaderDialog(connection, locks, parameters, kFormAppend, {});
}

int changeIssueDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      const std::string& number) {
    // The mode for changing an issue follows the same parameter as entering one.
    if (parameters.referenceNumbers) return issueReferenceModifyDialog(connection, locks, number);
    return issueHeaderDialog(connection, locks, parameters, kFormModify, number);
}

}  // namespace kerto
