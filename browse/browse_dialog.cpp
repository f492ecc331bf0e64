/*
 * Connects a TableBrowser to the grid control of a dialog and routes the dialog's button commands
 * to the browser's actions by their key. onInit binds the grid, disables the buttons whose right
 * is not 'I', sets the title and focus, and then runs the browser's init hook. onClose clears the
 * browser's pointer to the dialog.
 */
#include "browse/browse_dialog.h"

#include "browse/table_browser.h"
#include "platform/grid.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// The grid's control id in the generic template.
constexpr int kGrid = 101;


}  // namespace

bool bindBrowser(Dialog& dialog, int controlId, TableBrowser& browser) {
    browser.dialog = &dialog;
    browser.gridId = controlId;
    return bindGrid(dialog, controlId, &browser);
}

void BrowseDialog::onInit(Dialog& dialog) {
    bindBrowser(dialog, kGrid, browser_);
    // The find button has right -1, so this loop never disables it.
    for (const ButtonKey& b : kBrowseButtons)
        if (b.right >= 0 && browser_.rights[static_cast<size_t>(b.right)] != 'I')
            dialog.setEnabled(b.id, false);
    // The caption is cut to 63 characters for the title.
    dialog.setTitle(std::string(cutChars(browser_.caption, 63)));
    dialog.setFocus(kGrid);
    if (browser_.initHook) browser_.initHook(&browser_);
}

bool BrowseDialog::onCommand(Dialog& dialog, int id) {
    for (const ButtonKey& b : kBrowseButtons) {
        if (b.id != id) continue;
        browser_.runAction(b.key);
        dialog.setFocus(kGrid);
        return true;
    }
    // 107 is the exit button, which ends the dialog with result 0.
    if (id == 107) {
        dialog.end(0);
        return true;
    }
    return false;
}

// The browser must not keep pointing at a dialog that has closed.
void BrowseDialog::onClose(Dialog&) {
    browser_.dialog = nullptr;
}

int runBrowseDialog(TableBrowser& browser, const std::string& templateName) {
    BrowseDialog events(browser);
    return runDialog(templateName, events);
}

std::string missingTemplateMessage(const std::string& templateName) {
    return "A párbeszédablak nem található: " + templateName;
}

}  // namespace kerto
