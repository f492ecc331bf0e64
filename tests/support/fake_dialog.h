// Dialogs in memory for tests: a FakeDialog holds its controls as plain data and delivers focus
// changes, keys, typed characters, list choices and posted messages to the DialogEvents the way
// a window system would; a
// ScriptedDialogSystem runs every dialog the code under test opens through a script that the
// test supplies, so a test can drive a whole dialog as a user would.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"

namespace kerto {
class GridSource;
}

namespace kerto::test {

enum class ControlKind { Edit, Memo, Label, Button, Check, List, Table };

struct FakeControl {
    int id = 0;
    ControlKind kind = ControlKind::Edit;
    std::string text;
    bool enabled = true;
    bool readOnly = false;  // an editor that refuses typing
    bool visible = true;
    int maxLength = -1;  // characters; -1 for no limit; an edit control set longer is cut
    // Caret and selection in characters; the caret stands at the end of the selection.
    int caret = 0;
    int selectionStart = 0;
    int selectionLength = 0;
    bool colored = false;  // setColors was called
    Color textColor = 0;
    Color background = 0;
    bool transparent = false;
    std::optional<FontSpec> font;
    std::string toolTip;
    bool checked = false;
    std::vector<std::string> items;
    int currentItem = -1;
    GridSource* grid = nullptr;  // bound by the dialog system
    // Table controls.
    std::vector<TableColumn> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> selectedRows;  // ascending
    std::string placeholder;
};

// A control declared up front: id, kind and initial text.
struct FakeControlDef {
    int id = 0;
    ControlKind kind = ControlKind::Edit;
    std::string text;
};

class FakeDialog : public Dialog {
  public:
    explicit FakeDialog(DialogEvents* events = nullptr) : events_(events) {}

    // Where focus changes, keys and characters go; null for none.
    void setEvents(DialogEvents* events) { events_ = events; }
    DialogEvents* events() const { return events_; }

    // Declares a control; the tab order is the order of declaration.
    FakeControl& add(int id, ControlKind kind = ControlKind::Edit, std::string text = {});
    void add(const std::vector<FakeControlDef>& controls);
    // When set, a setter on an unknown id creates an edit control first (readers never do).
    bool createOnUse = true;

    FakeControl* control(int id);
    const FakeControl* control(int id) const;
    // Every declared id, in tab order.
    std::vector<int> ids() const;

    // What a user does. Each does nothing once the dialog has ended.
    // Clicks a button or check box: the focus moves to it (firing the focus events), a check
    // box toggles, then the command.
    void click(int id);
    // A key pressed in the focused control; true when the events handled it. Unhandled, Tab
    // moves the focus, Esc closes, Enter on a button clicks it and Backspace edits the text.
    bool key(int keyCode, Modifiers modifiers = {});
    // Types UTF-8 text into the focused control character by character; what the events leave
    // alone is inserted as an edit control would, over the selection, within the length limit.
    void type(std::string_view text, Modifiers modifiers = {});
    // Esc or the close box: ends with 0 when the events allow it.
    void close();
    // Chooses an item of a list or combo box as a user does (the command of the control), and
    // double-clicks one with the modifier keys held.
    void select(int id, int index);
    void doubleClick(int id, int index, Modifiers modifiers = {});
    // Chooses rows of a table control as a user does (the command of the table).
    void selectRows(int id, const std::vector<int>& rows);
    // Delivers the messages the dialog posted to itself, as its message loop would once it
    // runs again; every user action above ends with it.
    void deliverPosted();
    // Messages posted and not delivered yet.
    const std::deque<int>& posted() const { return posted_; }

    bool ended() const { return ended_; }
    int result() const { return result_; }
    // The dialog asked to stand at the right edge of the screen.
    bool placedRight = false;
    // Focus changes in order: "+101" focus in, "-101" focus out.
    std::vector<std::string> focusLog;

    // Dialog
    bool hasControl(int id) const override;
    std::string text(int id) const override;
    void setText(int id, const std::string& text) override;
    void setEnabled(int id, bool enabled) override;
    bool isEnabled(int id) const override;
    void setReadOnly(int id, bool readOnly) override;
    void setVisible(int id, bool visible) override;
    void setFocus(int id) override;
    int focusedControl() const override { return focused_; }
    void focusNext(bool backwards) override;
    void setMaxLength(int id, int characters) override;
    int caret(int id) const override;
    void setCaret(int id, int position) override;
    void selection(int id, int& start, int& length) const override;
    void setSelection(int id, int start, int length) override;
    void setColors(int id, Color text, Color background, bool transparent) override;
    void setFont(int id, const FontSpec& font) override;
    void setToolTip(int id, const std::string& text) override;
    void setChecked(int id, bool checked) override;
    bool isChecked(int id) const override;
    void setItems(int id, const std::vector<std::string>& items) override;
    void setCurrentItem(int id, int index) override;
    int currentItem(int id) const override;
    std::string currentItemText(int id) const override;
    void setColumns(int id, const std::vector<TableColumn>& columns) override;
    void setRows(int id, const std::vector<std::vector<std::string>>& rows) override;
    int rowCount(int id) const override;
    std::vector<std::string> rowTexts(int id, int row) const override;
    void setRowTexts(int id, int row, const std::vector<std::string>& texts) override;
    std::vector<int> selectedRows(int id) const override;
    void setSelectedRows(int id, const std::vector<int>& rows) override;
    void setPlaceholder(int id, const std::string& text) override;
    void setTitle(const std::string& title) override { title_ = title; }
    std::string title() const override { return title_; }
    void end(int result) override;
    void post(int message) override { posted_.push_back(message); }
    void placeAtRightEdge() override { placedRight = true; }

  private:
    FakeControl* writable(int id);
    bool focusable(const FakeControl& c) const;
    void insertText(FakeControl& c, std::string_view text);

    DialogEvents* events_;
    std::vector<FakeControl> controls_;
    int focused_ = 0;
    std::string title_;
    bool ended_ = false;
    int result_ = 0;
    std::deque<int> posted_;
};

// Installs itself as the dialog system for its lifetime.
class ScriptedDialogSystem : public DialogSystem {
  public:
    // What the user does in one dialog, after onInit.
    using Script = std::function<void(FakeDialog&, DialogEvents&)>;

    struct Run {
        std::string name;  // template name, or the title of a generated dialog
        bool generated = false;
        int result = 0;                      // what run/runGenerated returned
        std::unique_ptr<FakeDialog> dialog;  // as it was when it ended; null when it never opened
    };

    ScriptedDialogSystem();
    ~ScriptedDialogSystem() override;
    ScriptedDialogSystem(const ScriptedDialogSystem&) = delete;
    ScriptedDialogSystem& operator=(const ScriptedDialogSystem&) = delete;

    // The controls of a template; run() of a name without one answers -1, as for a missing
    // template, unless acceptUnknownTemplates is set.
    void addTemplate(const std::string& name, std::vector<FakeControlDef> controls);
    bool acceptUnknownTemplates = false;

    // One script per dialog, taken in the order the dialogs open (nested ones included); a
    // dialog without a script is closed at once. A dialog a script leaves open is closed
    // after it with 0.
    std::deque<Script> scripts;
    // Answers of the date chooser in order: a day as "YYYY-MM-DD", or nullopt for a closed
    // chooser. When empty the chooser is closed.
    std::deque<std::optional<std::string>> dates;
    // The initial day of every date chooser opened.
    std::vector<std::string> dateRequests;
    // Answers of the colour, font, file and folder choosers in order; nullopt (or none left)
    // for a chooser that was closed.
    std::deque<std::optional<Color>> colors;
    std::deque<std::optional<std::string>> fonts;
    std::deque<std::optional<std::string>> files;
    std::deque<std::optional<std::string>> folders;
    // Rich texts handed to the printer (title and text), and what printing answers.
    std::vector<std::pair<std::string, std::string>> printed;
    int printResult = 1;
    // The starting folder and title of every save chooser opened (its answers come from files).
    std::vector<std::pair<std::string, std::string>> saveRequests;
    // The starting folder, title and filter of every open chooser opened.
    struct OpenRequest {
        std::string directory, title, filter;
    };
    std::vector<OpenRequest> openRequests;
    // The title of every folder chooser opened.
    std::vector<std::string> folderRequests;
    int width = 1024;
    // The client size a bound grid is given, as the widget sends it when shown: a header and
    // ten rows.
    int gridWidth = 400;
    int gridHeight = 220;

    // Every dialog run, in the order they ended (a nested dialog before the one it opened from).
    std::vector<Run> runs;
    Run& lastRun() { return runs.back(); }

    int run(const std::string& templateName, DialogEvents& events) override;
    int runGenerated(const std::string& title, const std::vector<GeneratedField>& fields,
                     DialogEvents& events) override;
    bool bindGrid(Dialog& dialog, int controlId, GridSource* source) override;
    bool hasTemplate(const std::string& templateName) override;
    bool chooseDate(std::string& isoDate) override;
    int screenWidth() override { return width; }
    bool chooseColor(Color& color) override;
    bool chooseFontFamily(std::string& family) override;
    std::string fileOpen(const std::string& directory, const std::string& title,
                         const std::string& filter) override;
    std::string fileSave(const std::string& directory, const std::string& title) override;
    std::string folder(const std::string& title) override;
    int printRichText(const std::string& title, const std::string& html) override;

  private:
    int runDialog(Run run, std::unique_ptr<FakeDialog> dialog, DialogEvents& events);

    std::map<std::string, std::vector<FakeControlDef>> templates_;
};

// The ids and kinds a generated dialog has for these fields: label and editor per field, the
// buttons 501 and 502, the message line 701.
std::vector<FakeControlDef> generatedControls(const std::vector<GeneratedField>& fields);

}  // namespace kerto::test
