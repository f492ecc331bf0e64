// The receipt, issue and inventory browsers' named actions: they read the current row and call the
// postings of documents/, then show the rows again.
#pragma once

#include <functional>
#include <string>

namespace kerto {

class TableBrowser;

// The document print (kind, number, mode 0: print) where the print is built; unset, the
// list actions do nothing.
using DocumentPrintHook = std::function<int(TableBrowser* browser, const std::string& kind,
                                            const std::string& number, int mode)>;
void setDocumentPrintHook(DocumentPrintHook hook);

// The header dialogs of the kinds where they are built (action name, browser); unset, the
// actions that open them stop after their checks.
using DocumentDialogHook = std::function<int(const std::string& action, TableBrowser* browser)>;
void setDocumentDialogHook(DocumentDialogHook hook);

// Counts and shows the rows of the browser and of those linked to it again, after a posting.
void showRowsAgain(TableBrowser* browser);

// Binds the receipt, issue and inventory count actions to their names in the action table.
void registerDocumentActions();

}  // namespace kerto
