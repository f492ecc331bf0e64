// A running dialog on Qt: the controls are the child widgets named "c<id>"; focus changes, keys,
// typed characters and button clicks are reported to the DialogEvents of the business code.
//
// A list box reports the user's choice of another item as a command of the list (not the
// program's own setItems or setCurrentItem), and a double click on an item with the modifier
// keys of the click.
//
// Event order for a key pressed in a control: onKey with the virtual-key number (not for keys
// that have none, such as accented letters, nor for bare modifier keys); when that returns
// false and the control is an editor, onChar with the typed character (see typedCharacter);
// when both return false the control and then the dialog handle the key as usual (Tab moves
// the focus, Enter presses the focused push button or else the default button, Esc asks
// mayClose).
//
// Alt with a key that types a letter is a mnemonic: an editor never takes it as text.
//
// Length limits of edit controls count characters, whatever Qt counts (UTF-16 units): a key or
// a composed character that onChar leaves to the control is refused past the limit, and an
// edit that brings more (a paste, a drop) keeps only as much of what it brought as fits.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <map>
#include <memory>

#include "platform/dialog.h"
#include "platform/qt/focus_return.h"

class QKeyEvent;
class QInputMethodEvent;
class QMouseEvent;
class QShowEvent;
class QToolBar;

namespace kerto {

class QtDialog;

// The window of a QtDialog. Kept apart from the Dialog interface so that the two sets of
// method names (setFocus, setEnabled, ...) do not meet.
class DialogWindow : public QDialog {
  public:
    DialogWindow(QtDialog& owner, QWidget* parent);
    QtDialog& owner() const { return owner_; }
    void moveFocus(bool next) { focusNextPrevChild(next); }
    void done(int result) override;
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QtDialog& owner_;
};

class QtDialog : public Dialog {
  public:
    explicit QtDialog(DialogEvents& events, QWidget* parent = nullptr);
    ~QtDialog() override;
    QtDialog(const QtDialog&) = delete;
    QtDialog& operator=(const QtDialog&) = delete;

    DialogWindow* window() const { return window_.get(); }
    // Collects the widgets named "c<id>" and hooks them up; once the children exist.
    void bindControls();
    // onInit, then the modal loop; the result passed to end().
    int execute();
    // onInit, then a modeless show: for driving a dialog step by step.
    void start();
    bool ended() const { return ended_; }
    int result() const { return result_; }
    QWidget* control(int id) const;
    int controlId(const QObject* object) const;

    // Dialog
    bool hasControl(int id) const override;
    std::string text(int id) const override;
    void setText(int id, const std::string& text) override;
    void setEnabled(int id, bool enabled) override;
    bool isEnabled(int id) const override;
    void setReadOnly(int id, bool readOnly) override;
    void setVisible(int id, bool visible) override;
    void setFocus(int id) override;
    int focusedControl() const override;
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
    void setTitle(const std::string& title) override;
    std::string title() const override;
    void end(int result) override;
    void post(int message) override;
    void setRichText(int id, const std::string& html) override;
    void placeAtRightEdge() override;
    void setToolbar(const std::vector<DialogToolButton>& buttons, int size,
                    const std::string& styleDirectory) override;
    // The toolbar set by setToolbar, null before.
    QToolBar* toolbar() const { return toolbar_; }

  private:
    friend class DialogWindow;
    bool filterEvent(QObject* watched, QEvent* event);
    bool handleKey(int id, QWidget* control, QKeyEvent* event);
    bool handleInputMethod(int id, QWidget* control, QInputMethodEvent* event);
    bool handleDoubleClick(int id, QWidget* control, QObject* watched, QMouseEvent* event);
    // Hands the characters to onChar one by one and inserts those it leaves alone.
    void typeCharacters(int id, QWidget* control, const QString& text, Modifiers modifiers);
    bool atMaxLength(int id, QWidget* control) const;
    // After an edit by the user: takes back what went past the control's limit.
    void keepWithinLimit(int id);
    void closeRequested();
    void moveToRightEdge();

    DialogEvents& events_;
    std::unique_ptr<DialogWindow> window_;
    std::map<int, QPointer<QWidget>> controls_;
    QHash<const QObject*, int> ids_;
    std::map<int, int> maxLengths_;  // in characters, for the editors that have one
    bool settingText_ = false;       // setText is filling a control: no user edit
    bool settingItems_ = false;      // the program chooses a list item: no choice of the user's
    bool ended_ = false;
    int result_ = 0;
    bool placeRight_ = false;  // placed at the screen's right edge whenever it shows
    QToolBar* toolbar_ = nullptr;
    // The window that opened this one gets the focus back when it ends.
    FocusReturn opener_;
};

}  // namespace kerto
