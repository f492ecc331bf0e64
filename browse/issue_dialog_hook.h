// The issue browser's dialogs as the document dialog hook opens them: the new issue, the
// modify form of the row's issue and its storno mode.
#pragma once

#include <string>

namespace kerto {

class TableBrowser;

// Opens the dialog of an issue action ("T010KI_APPEND", "T010KI_MODIFY", "T010KI_DELETE")
// for the browser's current row (a header row, or a line row in the line browser); 1 when
// something was written, 0 otherwise, -1 when the action is not one of these.
int openIssueDialog(const std::string& action, TableBrowser* browser);

}  // namespace kerto
