// Two to four lists in one dialog ("LISTA_BR2", "LISTA_BR3", "LISTA_BR4" and their "_1024"
// variants), each after the first the detail of the one before it.
#pragma once

#include <string>
#include <vector>

#include "browse/browse_dialog.h"
#include "platform/dialog.h"

namespace kerto {

class Connection;
class TableBrowser;
class LockFile;
struct SystemParameters;

// Grids of the lists in order, and the group boxes that carry their captions.
inline constexpr int kLinkedGrids[] = {115, 116, 183, 202};
inline constexpr int kLinkedBoxes[] = {113, 112, 193, 201};
// Buttons 102 to 106 run the first list's Insert, Enter, Delete, F9 and F3; 107 ends.
inline constexpr int kLinkedExit = 107;
// Posted by the dialog to itself once it is shown: the first row change.
inline constexpr int kLinkedFirstRowChange = 0x0401;

class LinkedListsDialog : public DialogEvents {
  public:
    explicit LinkedListsDialog(std::vector<TableBrowser*> browsers)
        : browsers_(std::move(browsers)) {}
    void onInit(Dialog& dialog) override;
    void onPosted(Dialog& dialog, int message) override;
    bool onCommand(Dialog& dialog, int id) override;
    void onClose(Dialog& dialog) override;

  private:
    std::vector<TableBrowser*> browsers_;
};

// Opens the lists of the codes in the template: the first with the caller's rights and its
// rows, every further one as an empty detail with a fresh copy of the caller's rights, chained
// in order. When the template is missing, or any list cannot be built (no query right, no
// definition), a message says so and nothing opens; what was built is freed. 1 when the dialog
// ran, 0 when nothing opened.
int openLinkedLists(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                    const std::string& rights, const std::vector<std::string>& codes,
                    const std::string& templateName);

// The message when a list may not be queried by the user.
std::string noQueryRightMessage(const std::string& code);

}  // namespace kerto
