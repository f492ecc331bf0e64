/*
 * Maps the three issue action names to the issue dialogs, passing the browser's connection, locks
 * and system parameters, and, for modify and delete, the issue number read from the current row.
 */
#include "browse/issue_dialog_hook.h"

#include "browse/table_browser.h"
#include "documents/issue_dialogs.h"
#include "forms/form.h"
#include "rtl/format.h"

namespace kerto {

int openIssueDialog(const std::string& action, TableBrowser* b) {
    const bool append = action == "T010KI_APPEND";
    const bool modify = action == "T010KI_MODIFY";
    if (!append && !modify && action != "T010KI_DELETE") return -1;
    if (!b || !b->connection || !b->locks || !b->parameters) return 0;
    const SystemParameters& parameters = *b->parameters;
    if (append) return newIssueDialog(*b->connection, *b->locks, parameters);
    // Append needs no row, but modify and delete need a current row to read the number from.
    if (b->currentRowEmpty()) return 0;
    // The line browser of the reference-number form modifies from a line row.
    const std::string number =
        trim(b->value("BF_02")).empty() ? trim(b->value("BT_02")) : trim(b->value("BF_02"));
    if (modify) return changeIssueDialog(*b->connection, *b->locks, parameters, number);
    return issueHeaderDialog(*b->connection, *b->locks, parameters, kFormDelete, number);
}

}  // namespace kerto
