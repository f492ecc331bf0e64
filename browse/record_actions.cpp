#include "browse/record_actions.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "browse/action_table.h"
#include "browse/browser_select.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/seek.h"
#include "forms/record_form.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// A field of a saved record as the database holds it.
struct SavedValue {
    std::string name;
    std::string stored;
    bool numeric = false;
};

std::vector<SavedValue> storedValues(const Form& form) {
    std::vector<SavedValue> values;
    for (int i = 0; i < form.fieldCount(); ++i) {
        const FormField& f = form.fields[static_cast<std::size_t>(i)];
        if (f.type == 'M') continue;
        const std::string stored = f.type == 'N'   ? storageNumber(f.value)
                                   : f.type == 'D' ? storageDate(f.value)
                                                   : f.value;
        values.push_back({f.name, stored, f.type == 'N'});
    }
    return values;
}

const SavedValue* valueOf(const std::vector<SavedValue>& values, const std::string& column) {
    for (const SavedValue& v : values)
        if (asciiLower(v.name) == asciiLower(column)) return &v;
    return nullptr;
}

// True when the cursor's row holds the saved values of the key columns.
bool holdsKey(const Cursor& cursor, const std::vector<SavedValue>& key) {
    for (const SavedValue& v : key) {
        const std::string stored = trim(cursor.field(v.name));
        const bool same = v.numeric ? std::strtold(stored.c_str(), nullptr) ==
                                          std::strtold(v.stored.c_str(), nullptr)
                                    : stored.compare(0, v.stored.size(), v.stored) == 0 &&
                                          trim(stored.substr(v.stored.size())).empty();
        if (!same) return false;
    }
    return true;
}

// The number of the browser's row that holds the saved record: the rows before it in the
// browser's order are counted by the database, then the record is sought among the rows that
// share its place in that order. 0 when the browser does not show it.
long rowOfRecord(TableBrowser& b, const std::vector<SavedValue>& saved,
                 const std::vector<SavedValue>& key) {
    if (!b.cursor || !b.connection || b.distinct || !b.groupKey.empty() || key.empty()) return 0;
    const std::vector<OrderKey> order =
        parseOrderKeys(b.userSort.empty() ? b.orderKey : b.userSort);
    if (order.empty()) return 0;
    std::vector<std::string> values;
    std::vector<bool> numeric;
    for (const OrderKey& k : order) {
        const SavedValue* v = valueOf(saved, k.column);
        if (!v) return 0;
        values.push_back(v->stored);
        numeric.push_back(v->numeric);
    }
    const std::string& quote = browserQuote(b);
    BrowserSelect before = selectOf(b);
    before.conditions.push_back(seekCondition(order, values, numeric, true, false, quote));
    std::string counted;
    if (b.connection->queryValue(
            "select count(*) from (" + composeSelect(before, quote) + ") kerto_before", counted) !=
        0)
        return 0;
    // Rows with the same order values come in any order among themselves.
    constexpr long kTies = 1000;
    long row = std::atol(counted.c_str()) + 1;
    for (int rc = b.cursor->goTo(row); rc == 0 && row <= std::atol(counted.c_str()) + kTies;
         rc = b.cursor->skip(1), ++row)
        if (holdsKey(*b.cursor, key)) return row;
    return 0;
}

// The browser as the record form sees it.
class BrowserRecordSource : public RecordSource {
  public:
    explicit BrowserRecordSource(TableBrowser& browser) : browser_(browser) {}
    int tableNumber() const override { return browser_.table; }
    Cursor* cursor() override { return browser_.cursor; }
    bool hasCurrentRow() const override { return browser_.cursor && !browser_.currentRowEmpty(); }
    std::string columnValue(const std::string& column) const override {
        return browser_.value(column);
    }
    void prepareForm(Form& form) override {
        form.parameters = browser_.parameters;
        // The save commits, which reads every cursor again: the browser finds its page back.
        if (browser_.cursor)
            browser_.cursor->savePosition(browser_.visibleRows - browser_.emptyRowsAtBottom());
        // The record a save appends is noted, for the list to show it afterwards.
        form.onSave = [this, save = std::move(form.onSave)](Form* f) {
            std::vector<SavedValue> values = storedValues(*f);
            const std::string previousKey = f->lastKey;
            f->lastKey.clear();
            const int result = save ? save(f) : 0;
            if (f->mode == kFormAppend && !f->lastKey.empty())
                appended_ = std::move(values);
            else if (f->lastKey.empty())
                f->lastKey = previousKey;
            return result;
        };
    }
    void afterForm(Form& form, int) override {
        if (browser_.cursor) browser_.cursor->restorePosition();
        browser_.countRows();
        // After an append the page around the last new record, else the page as it was.
        const long row = appended_.empty() ? 0 : rowOfRecord(browser_, appended_, keyOf(form));
        if (row == 0 || !browser_.showRow(row)) {
            if (browser_.cursor) browser_.cursor->restorePosition();
            browser_.refresh();
        }
        browser_.lastFormKey = form.lastKey;
    }

  private:
    // The saved values of the table's primary key.
    std::vector<SavedValue> keyOf(const Form& form) const {
        std::vector<SavedValue> key;
        const TableDef* def = tableDef(form.table);
        if (!def) return key;
        for (const std::uint32_t* n = def->primaryKey; n && *n != kPrimaryKeyEnd; ++n)
            if (const SavedValue* v = valueOf(appended_, def->fields[*n].name)) key.push_back(*v);
        return key;
    }

    TableBrowser& browser_;
    std::vector<SavedValue> appended_;
};
int appendRecord(TableBrowser* b) {
    return browserRecordForm(b, kFormAppend);
}
int modifyRecord(TableBrowser* b) {
    return browserRecordForm(b, kFormModify);
}
int deleteRecord(TableBrowser* b) {
    return browserRecordForm(b, kFormDelete);
}

}  // namespace

int browserRecordForm(TableBrowser* browser, int mode) {
    if (!browser) return 0;
    browser->editMode = mode;
    BrowserRecordSource source(*browser);
    return recordForm(source, mode);
}

void registerRecordActions() {
    setActionHandler("ODBCTORZSAPPEND", appendRecord);
    setActionHandler("ODBCTORZSMODIFY", modifyRecord);
    setActionHandler("ODBCTORZSDELETE", deleteRecord);
}

}  // namespace kerto
