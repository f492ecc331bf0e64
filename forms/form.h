// The form engine: every data-entry dialog is a Form with its fields, driven field by field
// through the `when` and `valid` hooks, function-key hooks and the picture of each field.
//
// A caller fills a Form with formCreate and formAddField and runs a dialog template with the
// form's events (formRun). The engine talks to the dialog only through the Dialog interface,
// so the window program and the tests drive the same code.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "platform/keys.h"

namespace kerto {

class Connection;
class Cursor;
struct SystemParameters;
struct Form;

// Hooks and handlers take the form; non-zero accepts (or allows editing, or keeps a dialog
// open after a save). The dictionary's plain function pointers convert to these.
using FormHook = std::function<int(Form*)>;
// Called first for every command of the dialog; non-zero means handled.
using FormCommandHook = std::function<int(Form*, int id)>;

inline constexpr int kFormAppend = 0;
inline constexpr int kFormModify = 1;
inline constexpr int kFormDelete = 2;
inline constexpr int kFormQuery = 3;

inline constexpr int kConfirmButton = 501;
inline constexpr int kCancelButton = 502;
inline constexpr int kMessageLine = 701;

// An ordinary control is read into its value up to its width in characters, and never fewer
// than this many.
inline constexpr int kFieldReadLimit = 128;
inline constexpr int kMemoWidth = 60000;

// Slots of FormField::keyHooks: F1 (the dictionary's help hook), F2, F3, F4, F5, F7, F8.
enum FormKeyHook : int {
    kHookF1 = 0,
    kHookF2,
    kHookF3,
    kHookF4,
    kHookF5,
    kHookF7,
    kHookF8,
    kKeyHookCount
};

struct FormField {
    std::string name;      // column name ("BT_05") or a name of the caller's choosing
    std::string value;     // display text; for 'O' the selected choice
    std::string oldValue;  // the value when the field was last entered or left
    std::string hint;      // status bar text while the field has the focus, and its tooltip
    int editId = 0;        // edit control, check box or list
    int labelId = 0;
    // 'C' text, 'N' number, 'D' date, 'M' memo, 'L' logical, 'R' check box, 'O' choice list
    char type = 'C';
    int width = 0;  // characters the control takes
    std::string picture;
    std::string label;                 // label text; for 'O' the choice selected at the start
    std::string memo;                  // the text of an 'M' field
    std::vector<std::string> choices;  // the entries of an 'O' field
    FormHook when;                     // may the field be entered? none: it can't
    FormHook valid;                    // is the value accepted? none: always
    std::array<FormHook, kKeyHookCount> keyHooks;
    int editable = 1;  // 0: disabled in append and modify mode
    // What the field was filled with: its value (a memo's text), and the stored text it was
    // made from. A save leaves an unchanged field as the database has it.
    std::string initial;
    std::string stored;

    bool changed() const { return (type == 'M' ? memo : value) != initial; }
};

struct Form {
    Form();
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    std::string title;
    int mode = kFormAppend;  // kFormAppend .. kFormQuery; -1 for special forms built in code
    FormHook onSave;         // on confirmation: 0 closes the dialog, non-zero keeps it open
    FormHook onClose;        // when the dialog closes
    FormHook onInit;         // at the end of initialisation, before the fields are filled
    FormCommandHook onCommand;
    // count + 1 entries; the entry after the last field has an empty name.
    std::vector<FormField> fields;
    Cursor* cursor = nullptr;  // what the generic save writes through
    // Where the field checks look codes up: the cursor's connection, unless the caller of a
    // form built in code sets another.
    Connection* connection = nullptr;
    // The session's parameters, when the opener has them: the lookups' append and the
    // description's print ask them for the user.
    const SystemParameters* parameters = nullptr;
    int table = -1;          // dictionary table number; -1 for forms built in code
    int current = 0;         // field that has (or last had) the focus; hooks work on it
    std::string message;     // left by a rejecting valid hook, shown on the message line
    int messageControl = 0;  // kMessageLine when the dialog has one
    std::string lastKey;     // key of the last record the generic save appended
    FontSpec fieldFont;
    FontSpec messageFont;
    void* owner = nullptr;  // the caller's context (the browser, a result buffer)
    int closing = 0;        // set once the dialog closes; focus changes are ignored then
    int focusFirst = 1;     // focus the first enabled field at start and after a save
    int escCloses = 1;      // Esc and the close box end the dialog
    int useFonts = 1;       // give the controls the two fonts
    int highlighted = -1;   // field drawn in the current-field colours
    int tooltips = 0;       // the named value "TOOLTIP"; tooltips when greater than 1
    // Modifier keys of the function key whose hook is running (a lookup acts differently with
    // Shift or Ctrl); empty otherwise.
    Modifiers keyModifiers;
    Dialog* dialog = nullptr;  // the running dialog; null outside it

    // Fields before the terminating entry.
    int fieldCount() const;
    // The field by name, or null.
    FormField* field(std::string_view name);
    // The field whose edit control has the id; -1 for none.
    int fieldOfControl(int id) const;

    // The dialog procedure: the events to run a template with.
    DialogEvents& events();

    // The steps of the dialog procedure, also callable on their own while a dialog is set.
    void initDialog(Dialog& dialog);
    // Focus arrived at the field's control; 1 when it may be edited.
    int enterField(int index);
    // Focus left the field's control; the valid hook's result (1 without a hook).
    int leaveField(int index);
    // Button 501; 1 when the values were accepted and saved.
    int confirm();
    // Copies the control into the value (memo: into the memo) and back.
    int readField(int index);
    int writeField(int index);
    // A key or a typed character in the field's control; 1 when handled.
    int fieldKey(int index, int key, Modifiers modifiers);
    int fieldChar(int index, const std::string& character, Modifiers modifiers);
    // Paints the field in its colours (current or other).
    void paintField(int index);
    // Focus to the first enabled field, or to the confirm button when there is none.
    void focusFirstField();
    // Shows the name a code was looked up to beside its field; the form empties these labels
    // with the values when it starts the next record.
    void showName(int control, const std::string& name);

  private:
    class Procedure;
    int runKeyHook(int index, int slot, Modifiers modifiers);
    void showMessage();
    // Shows why a key was refused; an empty reason takes a shown one back.
    void showRefusal(const std::string& reason);

    std::unique_ptr<Procedure> procedure_;
    int refused_ = -1;             // field whose when hook refused it; its focus-out is no leave
    bool inKeyHook_ = false;       // focus changes while a key hook runs are no leave
    bool restarting_ = false;      // the focus going back to the first field after a save
    std::string refusal_;          // the reason for a refused key, while it is shown
    std::vector<int> nameLabels_;  // controls showName wrote into
};

// Resets the form and sizes it for fieldCount fields; the connection is the cursor's (null
// without a cursor). Reads the named value "TOOLTIP".
int formCreate(Form& form, const std::string& title, FormHook onSave, FormHook onInit,
               FormHook onClose, FormCommandHook onCommand, Cursor* cursor, int table,
               int fieldCount);

// Fills field `index`, converting the initial value by type: 'N' through the picture, with a
// zero becoming empty and "00" becoming "0"; 'D' from the stored form to the display form;
// 'M' empty (the caller fills the memo); 'O' a list of choices separated by NUL characters
// (see choiceList), of which the one named by the label is selected. The width is the
// column width, except for 'N' with an "@N " picture (the template's length), 'D' (the length
// of the date format) and 'M'. An empty name ends the list. 0 for a negative index.
int formAddField(Form& form, const std::string& name, int labelId, const std::string& label,
                 int editId, std::string_view value, char type, int width,
                 const std::string& picture, FormHook when, FormHook valid, FormHook help,
                 int index, const std::string& hint);

// The choices of an 'O' field as formAddField takes them.
std::string choiceList(const std::vector<std::string>& choices);

// Runs a dialog template with the form; the result of runDialog (1 confirmed, 0 closed, -1
// no such template).
int formRun(Form& form, const std::string& templateName);
// Runs a dialog laid out from the form's fields (label and edit control per field).
int formRunGenerated(Form& form);

// A number shown in a field as the database takes it: the sign, the digits and "." as the
// decimal sign; empty when there are no digits.
std::string storageNumber(std::string_view shown);
// A stored date ("YYYY-MM-DD" or "YYYYMMDD") in the date format of the settings; empty for an
// empty date.
std::string displayDate(std::string_view stored);
// A date shown in the date format of the settings as "YYYY-MM-DD"; empty when it is empty or
// not a valid date.
std::string storageDate(std::string_view shown);

}  // namespace kerto
