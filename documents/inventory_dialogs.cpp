/*
 * Runs the inventory count and the inventory closing. The count opens in a choice dialog that
 * takes a warehouse and an optional ledger account. Each "next" click there runs a record dialog
 * for that pair: it proposes the uncounted items one after another, saves each counted quantity
 * through saveCount and refreshes the list of counted items. Each record dialog reports its number
 * of saves, and the choice dialog adds them up for inventoryCountDialog to return. The closing
 * form converts the typed date, calls closeInventory and stays open when the closing is refused.
 */
#include "documents/inventory_dialogs.h"

#include <string>

#include "db/parameters.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "documents/document_dialogs.h"
#include "documents/inventory.h"
#include "forms/form.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"
#include "rtl/named_values.h"

namespace kerto {
namespace {

// Null when the table has no column of that name, so callers test it before taking the column's
// help hook.
const FieldDef* columnDef(int table, const char* name) {
    const int index = fieldIndex(table, name);
    return index < 0 ? nullptr : &tableDef(table)->fields[index];
}

// One run of the record dialog for a single warehouse and account. current_ is the item every save
// and every value uses. The item field's text can differ from it until that field is left or a
// save looks the code up.
class CountRecord : public DialogEvents {
  public:
    CountRecord(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                std::string warehouse, std::string account)
        : connection_(connection),
          locks_(locks),
          parameters_(parameters),
          warehouse_(std::move(warehouse)),
          account_(std::move(account)) {}

    // The name, unit and value fields are filled by show, not typed, so they are read-only. The
    // first proposal searches from the start, with an empty `after`. When nothing is left
    // uncounted, the focus goes to the item field for a typed code.
    void onInit(Dialog& d) override {
        d.setTitle(kCountRecordCaption);
        for (int id : {kCountNameId, kCountUnitId, kCountValueId}) d.setReadOnly(id, true);
        d.setColumns(kCountListId, {{"Termék", 90},
                                    {"Megnevezés", 160},
                                    {"Leltár mennyiség", 90},
                                    {"Me.", 40},
                                    {"Elszámoló ár", 90}});
        refreshList(d);
        CountItem first;
        nextUncountedItem(connection_, parameters_, warehouse_, account_, "", first);
        show(d, first);
        d.setFocus(first.code.empty() ? kCountItemId : kCountQuantityId);
    }
    // A blank code, or the code already shown, is ignored, so leaving the field unchanged keeps
    // the typed quantity. A new code replaces the shown item, with an empty item when nothing
    // matches. It also sets looked_, so the next save only moves the focus to the quantity.
    void onFocusOut(Dialog& d, int id) override {
        if (id == kCountItemId) {
            const std::string typed = trim(d.text(kCountItemId));
            if (typed.empty() || typed == current_.code) return;
            CountItem item;
            findCountItem(connection_, parameters_, warehouse_, account_, typed, item);
            show(d, item);
            looked_ = true;
            if (item.code.empty()) d.setFocus(kCountItemId);
        } else if (id == kCountQuantityId || id == kCountPriceId) {
            showValue(d);
        }
    }
    // Entering the quantity or the price means the looked-up item is being counted, so a save
    // after this writes the count.
    void onFocusIn(Dialog&, int id) override {
        if (id == kCountQuantityId || id == kCountPriceId) looked_ = false;
    }
    // F1 in the item field opens the lookup of column T021_02. Every other key, and F1 elsewhere,
    // is left to the dialog.
    bool onKey(Dialog& d, int id, int key, Modifiers modifiers) override {
        if (key != kKeyF1 || id != kCountItemId) return false;
        return lookUpColumn(d, connection_, parameters_, id, kT021, "T021_02", modifiers);
    }
    bool onCommand(Dialog& d, int id) override {
        if (id == kCountRecordExitId) {
            d.end(0);
            return true;
        }
        // Only the save button is handled from here on.
        if (id != kCountSaveId) return false;
        // An item typed and looked up only now (by this click taking the focus, or here) is
        // shown first, for its quantity to be entered.
        if (trim(d.text(kCountItemId)) != current_.code) onFocusOut(d, kCountItemId);
        // A freshly looked-up item, or none at all, is not saved: the click only moves the focus,
        // to the quantity for the count to be typed, or back to the item field.
        if (looked_ || current_.code.empty()) {
            looked_ = false;
            d.setFocus(current_.code.empty() ? kCountItemId : kCountQuantityId);
            return true;
        }
        // A refused save keeps the item shown and puts the focus back on the quantity for
        // correction.
        if (!saveCount(connection_, locks_, warehouse_, current_.code,
                       trim(d.text(kCountQuantityId)), trim(d.text(kCountPriceId)))) {
            d.setFocus(kCountQuantityId);
            return true;
        }
        // After a save, the next proposal is the first uncounted item after the saved code, so the
        // count walks through the warehouse in code order.
        ++saved_;
        refreshList(d);
        CountItem next;
        nextUncountedItem(connection_, parameters_, warehouse_, account_, current_.code, next);
        show(d, next);
        d.setFocus(next.code.empty() ? kCountItemId : kCountQuantityId);
        return true;
    }
    int saved() const { return saved_; }

  private:
    // A found item starts with quantity "0" and an empty one with a blank quantity. Either way the
    // value is recomputed at once.
    void show(Dialog& d, const CountItem& item) {
        current_ = item;
        d.setText(kCountItemId, item.code);
        d.setText(kCountNameId, item.name);
        d.setText(kCountUnitId, item.unit);
        d.setText(kCountPriceId, item.price);
        d.setText(kCountQuantityId, item.code.empty() ? "" : "0");
        showValue(d);
    }
    // The value stays blank without an item, or when either field does not parse once converted
    // from display form by storageNumber. Example: quantity 3 and price 12.5 give 37.5, shown with
    // two decimals.
    void showValue(Dialog& d) {
        long double quantity = 0, price = 0;
        if (current_.code.empty() ||
            !parseAmount(storageNumber(trim(d.text(kCountQuantityId))), quantity) ||
            !parseAmount(storageNumber(trim(d.text(kCountPriceId))), price)) {
            d.setText(kCountValueId, "");
            return;
        }
        d.setText(kCountValueId, trim(numberText(roundTo(quantity * price, 2), 16, 2)));
    }
    void refreshList(Dialog& d) {
        d.setRows(kCountListId, countedItems(connection_, warehouse_, account_));
    }

    Connection& connection_;
    LockFile& locks_;
    const SystemParameters& parameters_;
    std::string warehouse_, account_;
    CountItem current_;
    bool looked_ = false;  // an item was looked up and its quantity not entered since
    // Counts saved in this run, read by the choice dialog after the record dialog ends.
    int saved_ = 0;
};

// The choice dialog. It stays open after each record dialog, so further warehouses or accounts can
// be counted in turn while saved_ keeps the running total.
class CountChoice : public DialogEvents {
  public:
    CountChoice(Connection& connection, LockFile& locks, const SystemParameters& parameters)
        : connection_(connection), locks_(locks), parameters_(parameters) {}

    void onInit(Dialog& d) override {
        d.setTitle(kCountCaption);
        d.setFocus(kCountWarehouseId);
    }
    // F1 looks up the warehouse through column T021_01 and the account through T110_22.
    bool onKey(Dialog& d, int id, int key, Modifiers modifiers) override {
        if (key != kKeyF1) return false;
        if (id == kCountWarehouseId)
            return lookUpColumn(d, connection_, parameters_, id, kT021, "T021_01", modifiers);
        if (id == kCountAccountId)
            return lookUpColumn(d, connection_, parameters_, id, kT110, "T110_22", modifiers);
        return false;
    }
    bool onCommand(Dialog& d, int id) override {
        if (id == kCountExitId) {
            d.end(0);
            return true;
        }
        if (id != kCountNextId) return false;
        const std::string warehouse = trim(d.text(kCountWarehouseId));
        // A warehouse is required. The account may stay empty, in which case the count is not
        // limited to one ledger account.
        if (warehouse.empty()) {
            d.setFocus(kCountWarehouseId);
            return true;
        }
        // The record dialog runs modally here, and its saves are added only after it ends.
        CountRecord record(connection_, locks_, parameters_, warehouse,
                           trim(d.text(kCountAccountId)));
        runDialog(kCountRecordTemplate, record);
        saved_ += record.saved();
        return true;
    }
    int saved() const { return saved_; }

  private:
    Connection& connection_;
    LockFile& locks_;
    const SystemParameters& parameters_;
    int saved_ = 0;
};

}  // namespace

int inventoryClosingDialog(Connection& connection, LockFile& locks,
                           const SystemParameters& parameters) {
    // Set only after closeInventory succeeded, and returned as the dialog's result.
    int closed = 0;
    Form form;
    formCreate(
        form, kClosingCaption,
        [&](Form* f) {
            // Fields 0, 1 and 2 are the warehouse, account and date, in the order numbers given to
            // formAddField below. storageDate returns empty for a date it cannot read.
            const std::string date = storageDate(trim(f->fields[2].value));
            if (date.empty()) {
                userIo().message(kMessageTitle, kMsgBadDate);
                // Returning 1 keeps the form open after a bad date or a refused closing; 0 ends it
                // after a commit.
                return 1;
            }
            if (!closeInventory(connection, locks, parameters, trim(f->fields[0].value),
                                trim(f->fields[1].value), date))
                return 1;
            closed = 1;
            return 0;
        },
        nullptr, nullptr, nullptr, nullptr, -1, 3);
    form.connection = &connection;
    form.messageControl = kMessageLine;
    // The lookups of the stock row's warehouse and of the item's ledger account, bound into the
    // dictionary at start-up.
    const FieldDef* warehouse = columnDef(kT021, "T021_01");
    const FieldDef* account = columnDef(kT110, "T110_22");
    const std::string help = textValue("TEXTHELP");
    // Without a dictionary column the field gets an empty lookup hook instead of the column's
    // help.
    formAddField(form, "RAKTAR", 101, "Raktár", kClosingWarehouseId, "", 'C', 4, "@S4 9999",
                 hookAlwaysTrue, nullptr, warehouse ? FormHook(warehouse->help) : FormHook(), 0,
                 help);
    formAddField(form, "FOKSZ", 102, "Főkönyvi szám", kClosingAccountId, "", 'C', 8, "@S8 99999999",
                 hookAlwaysTrue, nullptr, account ? FormHook(account->help) : FormHook(), 1, help);
    // The date field starts at today's date in ISO form.
    formAddField(form, "DATUM", 103, "Bizonylat dátum", kClosingDateId, todayIso(), 'D', 10, "",
                 hookAlwaysTrue, nullptr, nullptr, 2, "");
    // When the template cannot be run (a negative result), the form is shown through
    // formRunGenerated instead.
    if (formRun(form, kClosingTemplate) < 0) formRunGenerated(form);
    return closed;
}

// Returns the saves of every record dialog opened from the one choice dialog.
int inventoryCountDialog(Connection& connection, LockFile& locks,
                         const SystemParameters& parameters) {
    CountChoice events(connection, locks, parameters);
    runDialog(kCountTemplate, events);
    return events.saved();
}

}  // namespace kerto
