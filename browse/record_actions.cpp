#include "browse/record_actions.h"

#include "browse/action_table.h"
#include "browse/table_browser.h"
#include "db/cursor.h"
#include "forms/record_form.h"

namespace kerto {
namespace {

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
    }
    void afterForm(Form& form, int) override {
        if (browser_.cursor) browser_.cursor->restorePosition();
        browser_.countRows();
        browser_.refresh();
        browser_.lastFormKey = form.lastKey;
    }

  private:
    TableBrowser& browser_;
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
