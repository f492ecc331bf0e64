// The generic record form and save: an edit form for any dictionary table with a dialog,
// built from the table's columns, and the save handler that writes its record.
#pragma once

#include <string>

#include "forms/form.h"

namespace kerto {

class Cursor;

// What the generic record form needs from the table browser that opens it.
class RecordSource {
  public:
    virtual ~RecordSource() = default;
    // Dictionary table number; -1 when the browser shows no table.
    virtual int tableNumber() const = 0;
    // The cursor the generic save writes through (a "select *" over the table).
    virtual Cursor* cursor() = 0;
    virtual bool hasCurrentRow() const = 0;
    // The stored text of a column of the current row.
    virtual std::string columnValue(const std::string& column) const = 0;
    // Title before the mode word; the table's caption by default.
    virtual std::string caption() const;
    // Before the dialog: the browser may put its own hooks on the form (onInit, onClose,
    // onCommand) and note its position. The form's owner is already the source.
    virtual void prepareForm(Form& form) { (void)form; }
    // After the dialog (its result: 1 confirmed, 0 closed): keep the browser on its row,
    // refresh it, and take form.lastKey.
    virtual void afterForm(Form& form, int result) = 0;
};

// Words appended to the title by mode (append, modify, delete).
inline constexpr const char* kModeWords[] = {" - Felvitel", " - Módosítás", " - Törlés"};

// Opens the table's edit form in mode kFormAppend, kFormModify or kFormDelete. Returns the
// dialog's result; 0 when no form was opened (no current row in modify or delete mode, or a
// table without a dialog).
int recordForm(RecordSource& source, int mode);

// The generic save handler: writes the form's record through its cursor in the form's mode
// (in modify mode only the fields the user changed), then commits. After success the values
// are emptied and the result is non-zero in append mode (the form stays open for the next
// record), 0 otherwise. A failed write or commit is rolled back and keeps the form open with
// its values and a message (non-zero).
int recordSave(Form* form);

}  // namespace kerto
