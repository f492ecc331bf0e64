// Modal dialogs from templates, with their controls addressed by numeric id, as business code
// sees them. The implementation is on Qt; nothing here exposes a Qt type, so the form engine
// and the browsers can be driven by tests through a fake Dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/keys.h"

namespace kerto {

class Dialog;

// What business code hears from a running dialog.
class DialogEvents {
  public:
    virtual ~DialogEvents() = default;
    // The controls exist and the dialog is about to show.
    virtual void onInit(Dialog&) {}
    // A button (or a menu item of the dialog) was pressed, or the user chose another item of a
    // combo or list box or other rows of a table; true when handled.
    virtual bool onCommand(Dialog&, int /*id*/) { return false; }
    // An item of a list box was double-clicked (it is the current item by then); the modifier
    // keys held come with the click. True when handled.
    virtual bool onDoubleClick(Dialog&, int /*id*/, Modifiers) { return false; }
    // A message the dialog posted to itself (Dialog::post), delivered once the dialog shows.
    virtual void onPosted(Dialog&, int /*message*/) {}
    // A control got or lost the keyboard focus.
    virtual void onFocusIn(Dialog&, int /*id*/) {}
    virtual void onFocusOut(Dialog&, int /*id*/) {}
    // A key pressed in a control; true when handled (the control does not see it then).
    virtual bool onKey(Dialog&, int /*id*/, int /*key*/, Modifiers) { return false; }
    // A typed character (UTF-8) in an edit control; true when handled or refused (the control
    // does not insert it).
    virtual bool onChar(Dialog&, int /*id*/, const std::string& /*character*/, Modifiers) {
        return false;
    }
    // The dialog is being closed (by end(), Esc or the close box).
    virtual void onClose(Dialog&) {}
    // Esc or the close box: true lets the dialog end with result 0.
    virtual bool mayClose(Dialog&) { return true; }
};

// A column of a table control: its caption and width in pixels.
struct TableColumn {
    std::string caption;
    int width = 80;
};

// A button of a dialog's toolbar: its click is the command of that id. The bitmap is a name
// ("FIRST"), looked up in the style directory in any letter case, else among the built-in ones.
struct DialogToolButton {
    int command = 0;
    std::string bitmap;
    std::string tooltip;
};

struct FontSpec {
    std::string family;
    int weight = 400;  // 400 normal, 700 bold
    int pixelHeight = 12;
    bool italic = false;
};

// A running dialog. Every control is found by its numeric id (object name "c<id>" in the
// templates). Calls on an id the dialog lacks do nothing and read as empty.
class Dialog {
  public:
    virtual ~Dialog() = default;

    virtual bool hasControl(int id) const = 0;
    // A progress bar's text is its value as a number.
    virtual std::string text(int id) const = 0;
    virtual void setText(int id, const std::string& text) = 0;
    virtual void setEnabled(int id, bool enabled) = 0;
    virtual bool isEnabled(int id) const = 0;
    // An edit control that shows its text and lets it be selected but not changed; other
    // controls are disabled instead.
    virtual void setReadOnly(int id, bool readOnly) { setEnabled(id, !readOnly); }
    virtual void setVisible(int id, bool visible) = 0;
    virtual void setFocus(int id) = 0;
    // The id of the control that has the focus, 0 when none.
    virtual int focusedControl() const = 0;
    // Focus to the next (or previous) control in tab order.
    virtual void focusNext(bool backwards) = 0;
    // The most characters an edit control takes, however many bytes they are; a line edit
    // shows no more of a text set into it.
    virtual void setMaxLength(int id, int characters) = 0;
    // Caret and selection in characters.
    virtual int caret(int id) const = 0;
    virtual void setCaret(int id, int position) = 0;
    virtual void selection(int id, int& start, int& length) const = 0;
    virtual void setSelection(int id, int start, int length) = 0;
    // Text and background colours of an edit control; transparent leaves the background.
    virtual void setColors(int id, Color text, Color background, bool transparent) = 0;
    virtual void setFont(int id, const FontSpec& font) = 0;
    virtual void setToolTip(int id, const std::string& text) = 0;
    // Check boxes and radio buttons.
    virtual void setChecked(int id, bool checked) = 0;
    virtual bool isChecked(int id) const = 0;
    // List and combo boxes.
    virtual void setItems(int id, const std::vector<std::string>& items) = 0;
    virtual void setCurrentItem(int id, int index) = 0;
    virtual int currentItem(int id) const = 0;
    virtual std::string currentItemText(int id) const = 0;
    // Table controls: rows of texts under captioned columns, several rows selectable at once.
    // Rows count from 0; a dialog without table controls ignores these and reads no rows.
    virtual void setColumns(int /*id*/, const std::vector<TableColumn>& /*columns*/) {}
    virtual void setRows(int /*id*/, const std::vector<std::vector<std::string>>& /*rows*/) {}
    virtual int rowCount(int /*id*/) const { return 0; }
    virtual std::vector<std::string> rowTexts(int /*id*/, int /*row*/) const { return {}; }
    virtual void setRowTexts(int /*id*/, int /*row*/, const std::vector<std::string>& /*texts*/) {}
    // The selected rows in ascending order.
    virtual std::vector<int> selectedRows(int /*id*/) const { return {}; }
    virtual void setSelectedRows(int /*id*/, const std::vector<int>& /*rows*/) {}
    // A grey hint shown in an empty edit control; never its text.
    virtual void setPlaceholder(int /*id*/, const std::string& /*text*/) {}

    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;
    // Ends the modal loop with the result.
    virtual void end(int result) = 0;
    // Queues a message to the dialog's own events (onPosted): it arrives after what is being
    // handled now, once the dialog is shown, unless the dialog has ended by then.
    virtual void post(int message) = 0;

    // A formatted (HTML) text in a text viewer control; other controls take it as plain text.
    virtual void setRichText(int id, const std::string& html) { setText(id, html); }
    // Moves the dialog, once it shows, so that its right edge meets the right edge of the
    // screen's available area; its top stays where it would be.
    virtual void placeAtRightEdge() {}
    // A toolbar of square buttons of the size (pixels) across the top of the dialog.
    virtual void setToolbar(const std::vector<DialogToolButton>& /*buttons*/, int /*size*/,
                            const std::string& /*styleDirectory*/) {}
};

// Runs the dialog template of the name (its "_1024" variant when the screen is wider than
// 800 pixels and the variant exists). Returns the result passed to end(), 0 when closed, -1
// when there is no such template or no dialog system.
int runDialog(const std::string& templateName, DialogEvents& events);

// True when the template (or its "_1024" variant) exists, so that a caller can say so before
// it builds what the dialog would show.
bool dialogTemplateExists(const std::string& templateName);

// A dialog laid out from a list of fields instead of a template: a label and an edit control
// per field (ids as given), then the buttons 501 (confirm) and 502 (cancel), and the message
// line 701. For dictionary tables whose edit dialogs follow the id rule.
struct GeneratedField {
    int labelId = 0;
    std::string label;
    int editId = 0;
    int width = 10;   // characters
    char type = 'C';  // 'M' gets a multi-line editor, 'R' a check box
};
int runGeneratedDialog(const std::string& title, const std::vector<GeneratedField>& fields,
                       DialogEvents& events);

// The month calendar ("MONTHCAL", "Dátum kiválasztás"): true with the chosen day as
// "YYYY-MM-DD" when "&Kiválaszt" was pressed; the initial day may be empty.
bool chooseDate(std::string& isoDate);

// The file save and open choosers ("All files" / "Összes fájl" by default) and the folder
// chooser; each gives the chosen path, or an empty text when cancelled. The directory may end
// in a file name, which the chooser then offers.
std::string fileSaveDialog(const std::string& directory, const std::string& title = {});
std::string fileOpenDialog(const std::string& directory, const std::string& title = {},
                           const std::string& filter = {});
std::string folderDialog(const std::string& title);

// The colour chooser: true with the chosen colour when the user took one.
bool chooseColor(Color& color);
// The font chooser: true with the chosen face name when the user took one.
bool chooseFontFamily(std::string& family);
// Prints a formatted (HTML) text on the default printer, the title naming the job. 1 when it
// was handed to the printer; 0 when there is none or it refused.
int printRichText(const std::string& title, const std::string& html);

class GridSource;
class AreaSource;

// The dialogs of the program run on a dialog system: the Qt one in the window program, a
// scripted one in tests. Without one, every dialog returns -1 at once.
class DialogSystem {
  public:
    virtual ~DialogSystem() = default;
    virtual int run(const std::string& templateName, DialogEvents& events) = 0;
    virtual int runGenerated(const std::string& title, const std::vector<GeneratedField>& fields,
                             DialogEvents& events) = 0;
    virtual bool bindGrid(Dialog& dialog, int controlId, GridSource* source) = 0;
    // Puts a model behind a page area control (platform/page_area.h).
    virtual bool bindArea(Dialog& dialog, int controlId, AreaSource* source) {
        (void)dialog, (void)controlId, (void)source;
        return false;
    }
    // True when run() finds a template of the name (or its "_1024" variant).
    virtual bool hasTemplate(const std::string& templateName) = 0;
    virtual bool chooseDate(std::string& isoDate) = 0;
    virtual int screenWidth() = 0;
    virtual int screenHeight() { return 0; }
    // The file and folder choosers; an empty text when cancelled.
    virtual std::string fileSave(const std::string& directory, const std::string& title) {
        (void)directory, (void)title;
        return {};
    }
    virtual std::string fileOpen(const std::string& directory, const std::string& title,
                                 const std::string& filter) {
        (void)directory, (void)title, (void)filter;
        return {};
    }
    virtual std::string folder(const std::string& title) {
        (void)title;
        return {};
    }
    virtual bool chooseColor(Color& color) {
        (void)color;
        return false;
    }
    virtual bool chooseFontFamily(std::string& family) {
        (void)family;
        return false;
    }
    virtual int printRichText(const std::string& title, const std::string& html) {
        (void)title, (void)html;
        return 0;
    }
};
void setDialogSystem(DialogSystem* system);  // not owned; null removes it
DialogSystem* dialogSystem();

}  // namespace kerto
