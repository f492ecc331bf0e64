// The dialogs that show browsers: binding a browser to a grid of a dialog, and the generic
// browse dialog with its buttons.
#pragma once

#include <string>

#include "browse/table_browser.h"
#include "platform/dialog.h"
#include "platform/keys.h"

namespace kerto {

class TableBrowser;

// Attaches the browser to the grid control of a running dialog.
bool bindBrowser(Dialog& dialog, int controlId, TableBrowser& browser);

// The buttons of the browse dialogs and the keys they stand for, with the right each needs
// (-1: find, enabled by the list's find flag).
struct ButtonKey {
    int id;
    int key;
    int right;
};
inline constexpr ButtonKey kBrowseButtons[] = {
    {102, kKeyInsert, kRightAppend}, {103, kKeyEnter, kRightModify},
    {104, kKeyDelete, kRightDelete}, {105, kKeyF9, kRightPrint},
    {106, kKeyF3, -1},
};

// The generic browse dialog: the grid 101 and the buttons 102 Insert, 103 Enter, 104 Delete,
// 105 F9, 106 F3 and 107 exit.
class BrowseDialog : public DialogEvents {
  public:
    explicit BrowseDialog(TableBrowser& browser) : browser_(browser) {}
    void onInit(Dialog& dialog) override;
    bool onCommand(Dialog& dialog, int id) override;
    void onClose(Dialog& dialog) override;

  private:
    TableBrowser& browser_;
};

// Runs a browser in a dialog template ("TORZS" by default; its "_1024" variant is chosen by
// the dialog system). Returns the dialog's result.
int runBrowseDialog(TableBrowser& browser, const std::string& templateName = "TORZS");

// The message when a dialog template is missing.
std::string missingTemplateMessage(const std::string& templateName);

}  // namespace kerto
