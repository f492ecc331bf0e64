// The generic record form opened from a browser: append, modify and delete of the row the
// browser stands on, bound to the master-data action names.
#pragma once

namespace kerto {

class TableBrowser;

// Opens the table's edit form for the browser in a mode (0 append, 1 modify, 2 delete); the
// browser keeps its rows and shows the change afterwards.
int browserRecordForm(TableBrowser* browser, int mode);

// Binds "ODBCTORZSAPPEND", "ODBCTORZSMODIFY" and "ODBCTORZSDELETE" to the generic forms.
void registerRecordActions();

}  // namespace kerto
