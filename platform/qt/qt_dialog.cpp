#include "platform/qt/qt_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBitmap>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "platform/font_faces.h"
#include "platform/qt/key_map.h"
#include "platform/qt/named_bitmap.h"
#include "platform/qt/odbc_grid.h"
#include "platform/qt/qt_text.h"

namespace kerto {
namespace {

// What QLineEdit allows at most, and has when nobody set a limit.
constexpr int kLineEditLimit = 32767;

// "c101" -> 101; 0 for any other name.
int idOfName(const QString& name) {
    if (name.size() < 2 || name.at(0) != QLatin1Char('c')) return 0;
    bool ok = false;
    const int id = name.mid(1).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

QLineEdit* lineEditOf(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return nullptr;
}

bool isMultiLine(QWidget* w) {
    return qobject_cast<QPlainTextEdit*>(w) != nullptr || qobject_cast<QTextEdit*>(w) != nullptr;
}

bool isEditor(QWidget* w) {
    return lineEditOf(w) != nullptr || isMultiLine(w);
}

QString plainText(QWidget* w) {
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText();
    return {};
}

QTextCursor textCursorOf(QWidget* w) {
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->textCursor();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return e->textCursor();
    return {};
}

void setTextCursorOf(QWidget* w, const QTextCursor& cursor) {
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setTextCursor(cursor);
    if (auto* e = qobject_cast<QTextEdit*>(w)) e->setTextCursor(cursor);
}

int characterCount(const QString& text) {
    return static_cast<int>(text.toUcs4().size());
}

QString leftCharacters(const QString& text, int characters) {
    return text.left(utf16Index(text, characters));
}

// Qt limits a line edit in UTF-16 units; a character takes two of them at most, so this many
// never refuses a text within the limit in characters, which the dialog keeps itself.
int unitsFor(int characters) {
    return static_cast<int>(std::min(2LL * characters, static_cast<long long>(kLineEditLimit)));
}

bool isEnter(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Alt (without Ctrl, which makes AltGr on Windows) held with a key that has a text.
bool isAltLetter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) &&
           !event.text().isEmpty() && event.text().at(0).isPrint();
}

// Buttons that Enter presses; check boxes and radio buttons leave it to the dialog.
QAbstractButton* pushButtonOf(QWidget* w) {
    if (auto* button = qobject_cast<QPushButton*>(w)) return button;
    if (auto* button = qobject_cast<QToolButton*>(w)) return button;
    return nullptr;
}

// Enter on a push button presses it once; a held key does not press it again and again (an
// append form would save a record each time).
void pressWithEnter(QAbstractButton* button, const QKeyEvent& event) {
    if (!event.isAutoRepeat() && button->isEnabled()) button->click();
}

void insertText(QWidget* w, const QString& text) {
    if (QLineEdit* edit = lineEditOf(w)) {
        edit->insert(text);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->insertPlainText(text);
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        e->insertPlainText(text);
    }
}

}  // namespace

DialogWindow::DialogWindow(QtDialog& owner, QWidget* parent) : QDialog(parent), owner_(owner) {}

void DialogWindow::done(int result) {
    // Every way out (a template's own accept/reject connection too) goes through end(), so the
    // business code hears onClose exactly once.
    if (!owner_.ended_) {
        owner_.end(result);
        return;
    }
    QDialog::done(result);
}

void DialogWindow::reject() {
    owner_.closeRequested();
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    return owner_.filterEvent(watched, event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    // A template's button without an id: QDialog would press the default button instead.
    if (isEnter(*event)) {
        if (QAbstractButton* button = pushButtonOf(focusWidget())) {
            pressWithEnter(button, *event);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void DialogWindow::showEvent(QShowEvent* event) {
    // The dialog has its place (centred) by now; the right edge is measured from there.
    QDialog::showEvent(event);
    if (owner_.placeRight_) owner_.moveToRightEdge();
}

QtDialog::QtDialog(DialogEvents& events, QWidget* parent)
    : events_(events), window_(std::make_unique<DialogWindow>(*this, parent)) {}

QtDialog::~QtDialog() {
    // The widgets go away after this; nothing may reach the events any more.
    ended_ = true;
    for (auto& [id, widget] : controls_) {
        if (widget) widget->removeEventFilter(window_.get());
    }
}

void QtDialog::bindControls() {
    const QList<QWidget*> widgets = window_->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const int id = idOfName(w->objectName());
        if (id == 0 || controls_.count(id)) continue;
        controls_[id] = w;
        ids_.insert(w, id);
        w->installEventFilter(window_.get());
        // Tab in a memo moves on, as in every other control of a dialog.
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setTabChangesFocus(true);
        if (auto* e = qobject_cast<QTextEdit*>(w)) {
            e->setTabChangesFocus(true);
            e->setAcceptRichText(false);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QObject::connect(button, &QAbstractButton::clicked, window_.get(), [this, id] {
                if (!ended_) events_.onCommand(*this, id);
            });
        }
        if (QLineEdit* edit = lineEditOf(w)) {
            QObject::connect(edit, &QLineEdit::textEdited, window_.get(),
                             [this, id] { keepWithinLimit(id); });
            // A template's length is one in characters too.
            if (edit->maxLength() != kLineEditLimit) setMaxLength(id, edit->maxLength());
        }
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
            QObject::connect(e, &QPlainTextEdit::textChanged, window_.get(),
                             [this, id] { keepWithinLimit(id); });
        }
        if (auto* e = qobject_cast<QTextEdit*>(w)) {
            QObject::connect(e, &QTextEdit::textChanged, window_.get(),
                             [this, id] { keepWithinLimit(id); });
        }
        // A choice made in a combo box is a command of the combo, as a selection change is
        // on the classic dialogs.
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QObject::connect(combo, &QComboBox::activated, window_.get(), [this, id](int) {
                if (!ended_) events_.onCommand(*this, id);
            });
        }
        // So is another item chosen in a list box, by the mouse or the keys. Its double clicks
        // arrive at the viewport, which stands for the list.
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            QObject::connect(list, &QListWidget::currentRowChanged, window_.get(), [this, id](int) {
                if (!ended_ && !settingItems_) events_.onCommand(*this, id);
            });
            ids_.insert(list->viewport(), id);
            list->viewport()->installEventFilter(window_.get());
        }
        // Rows chosen in a table control by the user are a command of the table too.
        if (auto* table = qobject_cast<QTreeWidget*>(w)) {
            QObject::connect(table, &QTreeWidget::itemSelectionChanged, window_.get(), [this, id] {
                if (!ended_ && !settingItems_) events_.onCommand(*this, id);
            });
        }
    }
}

int QtDialog::execute() {
    events_.onInit(*this);
    if (ended_) return result_;
    window_->exec();
    return result_;
}

void QtDialog::start() {
    events_.onInit(*this);
    if (!ended_) window_->show();
}

QWidget* QtDialog::control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second.data();
}

int QtDialog::controlId(const QObject* object) const {
    return ids_.value(object, 0);
}

bool QtDialog::filterEvent(QObject* watched, QEvent* event) {
    if (ended_) return false;
    const int id = controlId(watched);
    QWidget* w = control(id);
    if (!w) return false;
    // A list's viewport is watched for double clicks only.
    if (watched != w && event->type() != QEvent::MouseButtonDblClick) return false;
    switch (event->type()) {
        case QEvent::FocusIn:
            // A pop-up menu or a combo list does not take the field away from the user.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                events_.onFocusIn(*this, id);
            }
            return false;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                events_.onFocusOut(*this, id);
            }
            return false;
        case QEvent::KeyPress:
            // The grid hands its keys to its own model.
            if (dynamic_cast<OdbcGrid*>(w)) return false;
            return handleKey(id, w, static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod:
            return handleInputMethod(id, w, static_cast<QInputMethodEvent*>(event));
        case QEvent::MouseButtonDblClick:
            return handleDoubleClick(id, w, watched, static_cast<QMouseEvent*>(event));
        default:
            return false;
    }
}

bool QtDialog::handleDoubleClick(int id, QWidget* w, QObject* watched, QMouseEvent* event) {
    auto* list = qobject_cast<QListWidget*>(w);
    if (!list || watched != list->viewport() || event->button() != Qt::LeftButton) return false;
    QListWidgetItem* item = list->itemAt(event->position().toPoint());
    // A double click below the last item chooses nothing.
    if (!item) return true;
    list->setCurrentItem(item);
    if (!ended_) events_.onDoubleClick(*this, id, modifiersOf(event->modifiers()));
    return true;
}

bool QtDialog::handleKey(int id, QWidget* w, QKeyEvent* event) {
    const Modifiers modifiers = modifiersOf(event->modifiers());
    const int key = virtualKey(*event);
    if (key != 0 && events_.onKey(*this, id, key, modifiers)) return true;
    if (ended_) return true;
    // Enter presses the push button that has the focus, whether or not the template made it
    // a default button; in an editor it keeps its meaning.
    if (isEnter(*event)) {
        if (QAbstractButton* button = pushButtonOf(w)) {
            pressWithEnter(button, *event);
            return true;
        }
    }
    if (!isEditor(w)) return false;
    // Alt with a letter is a mnemonic; one that no control has types nothing either.
    if (isAltLetter(*event)) return true;
    const bool multiLine = isMultiLine(w);
    const std::string character = typedCharacter(*event, multiLine);
    if (character.empty()) return false;
    if (const QString text = toQString(character); characterCount(text) > 1) {
        // A key that types several characters (a compose sequence): each is checked alone.
        typeCharacters(id, w, text, modifiers);
        return true;
    }
    // The events may rewrite the whole text (a number padded to its picture's width), so the
    // limit holds only for what they leave to the control.
    if (events_.onChar(*this, id, character, modifiers)) return true;
    if (ended_) return true;
    const bool inserts = character != "\b";
    if (inserts && atMaxLength(id, w)) return true;
    // Ctrl+Enter starts a new line in a memo; the editor would not do it by itself.
    if (multiLine && character == "\n") {
        insertText(w, QStringLiteral("\n"));
        return true;
    }
    return false;
}

bool QtDialog::handleInputMethod(int id, QWidget* w, QInputMethodEvent* event) {
    if (!isEditor(w) || event->commitString().isEmpty() || !event->preeditString().isEmpty() ||
        event->replacementLength() != 0) {
        return false;
    }
    // Composed characters pass the same check as typed ones, one by one.
    typeCharacters(id, w, event->commitString(), Modifiers{});
    return true;
}

void QtDialog::typeCharacters(int id, QWidget* w, const QString& text, Modifiers modifiers) {
    for (char32_t c : text.toUcs4()) {
        if (ended_) break;
        const QString one = QString::fromUcs4(&c, 1);
        if (events_.onChar(*this, id, toStdString(one), modifiers)) continue;
        if (ended_ || atMaxLength(id, w)) break;
        insertText(w, one);
    }
}

bool QtDialog::atMaxLength(int id, QWidget* w) const {
    auto it = maxLengths_.find(id);
    if (it == maxLengths_.end()) return false;
    int length = 0, selected = 0;
    if (QLineEdit* edit = lineEditOf(w)) {
        length = characterCount(edit->text());
        selected = characterCount(edit->selectedText());
    } else if (isMultiLine(w)) {
        length = characterCount(plainText(w));
        selected = characterCount(textCursorOf(w).selectedText());
    } else {
        return false;
    }
    return length - selected >= it->second;
}

void QtDialog::keepWithinLimit(int id) {
    auto it = maxLengths_.find(id);
    QWidget* w = control(id);
    if (ended_ || settingText_ || it == maxLengths_.end() || !w) return;
    QLineEdit* edit = lineEditOf(w);
    const QString text = edit ? edit->text() : plainText(w);
    const int excess = characterCount(text) - std::max(it->second, 0);
    if (excess <= 0) return;
    // The edit left the caret behind what it inserted: that is where the surplus goes from.
    // Removing it as an edit keeps the undo history.
    const int from = std::max(caret(id) - excess, 0);
    const int start = utf16Index(text, from);
    const int end = utf16Index(text, from + excess);
    if (edit) {
        edit->setSelection(start, end - start);
        edit->del();
    } else {
        QTextCursor cursor = textCursorOf(w);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

void QtDialog::closeRequested() {
    if (ended_) return;
    if (events_.mayClose(*this)) end(0);
}

bool QtDialog::hasControl(int id) const {
    return control(id) != nullptr;
}

std::string QtDialog::text(int id) const {
    QWidget* w = control(id);
    if (!w) return {};
    if (auto* e = qobject_cast<QLineEdit*>(w)) return toStdString(e->text());
    if (isMultiLine(w)) return toStdString(plainText(w));
    if (auto* e = qobject_cast<QLabel*>(w)) return toStdString(e->text());
    if (auto* e = qobject_cast<QAbstractButton*>(w)) return toStdString(e->text());
    if (auto* e = qobject_cast<QComboBox*>(w)) return toStdString(e->currentText());
    if (auto* e = qobject_cast<QListWidget*>(w)) {
        return e->currentItem() ? toStdString(e->currentItem()->text()) : std::string();
    }
    if (auto* e = qobject_cast<QGroupBox*>(w)) return toStdString(e->title());
    if (auto* e = qobject_cast<QProgressBar*>(w)) return std::to_string(e->value());
    return {};
}

void QtDialog::setText(int id, const std::string& text) {
    QWidget* w = control(id);
    if (!w) return;
    const QString value = toDisplayText(text);
    // What the program writes is no edit of the user's; a memo keeps all of it.
    settingText_ = true;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A line edit shows no more than its limit, as the control would take.
        const auto limit = maxLengths_.find(id);
        e->setText(limit == maxLengths_.end() ? value : leftCharacters(value, limit->second));
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(value);
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        e->setPlainText(value);
    } else if (auto* e = qobject_cast<QLabel*>(w)) {
        e->setText(value);
    } else if (auto* e = qobject_cast<QAbstractButton*>(w)) {
        e->setText(value);
    } else if (auto* e = qobject_cast<QComboBox*>(w)) {
        if (e->isEditable()) {
            e->setEditText(value);
        } else if (const int index = e->findText(value); index >= 0) {
            e->setCurrentIndex(index);
        }
    } else if (auto* e = qobject_cast<QListWidget*>(w)) {
        const QList<QListWidgetItem*> found = e->findItems(value, Qt::MatchExactly);
        settingItems_ = true;
        if (!found.isEmpty()) e->setCurrentItem(found.first());
        settingItems_ = false;
    } else if (auto* e = qobject_cast<QGroupBox*>(w)) {
        e->setTitle(value);
    } else if (auto* e = qobject_cast<QProgressBar*>(w)) {
        // The value as a number; the work that moves it runs on this thread, so it paints now.
        e->setValue(value.toInt());
        e->repaint();
    }
    settingText_ = false;
}

void QtDialog::setEnabled(int id, bool enabled) {
    if (QWidget* w = control(id)) w->setEnabled(enabled);
}

bool QtDialog::isEnabled(int id) const {
    QWidget* w = control(id);
    return w && w->isEnabled();
}

void QtDialog::setReadOnly(int id, bool readOnly) {
    QWidget* w = control(id);
    if (!w) return;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setReadOnly(readOnly);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setReadOnly(readOnly);
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        e->setReadOnly(readOnly);
    } else {
        w->setEnabled(!readOnly);
    }
}

void QtDialog::setVisible(int id, bool visible) {
    if (QWidget* w = control(id)) w->setVisible(visible);
}

void QtDialog::setFocus(int id) {
    if (QWidget* w = control(id)) w->setFocus(Qt::OtherFocusReason);
}

int QtDialog::focusedControl() const {
    for (QWidget* w = window_->focusWidget(); w && w != window_.get(); w = w->parentWidget()) {
        if (const int id = controlId(w)) return id;
    }
    return 0;
}

void QtDialog::focusNext(bool backwards) {
    window_->moveFocus(!backwards);
}

void QtDialog::setMaxLength(int id, int characters) {
    QWidget* w = control(id);
    if (!w) return;
    if (QLineEdit* edit = lineEditOf(w)) {
        const int limit = std::max(characters, 0);
        maxLengths_[id] = limit;
        const QString text = edit->text();
        edit->setMaxLength(unitsFor(limit));
        if (characterCount(text) > limit) edit->setText(leftCharacters(text, limit));
    } else if (isMultiLine(w)) {
        maxLengths_[id] = characters;
    }
}

int QtDialog::caret(int id) const {
    QWidget* w = control(id);
    if (!w) return 0;
    if (QLineEdit* edit = lineEditOf(w))
        return characterIndex(edit->text(), edit->cursorPosition());
    if (isMultiLine(w)) return characterIndex(plainText(w), textCursorOf(w).position());
    return 0;
}

void QtDialog::setCaret(int id, int position) {
    QWidget* w = control(id);
    if (!w) return;
    if (QLineEdit* edit = lineEditOf(w)) {
        edit->setCursorPosition(utf16Index(edit->text(), position));
    } else if (isMultiLine(w)) {
        QTextCursor cursor = textCursorOf(w);
        cursor.setPosition(utf16Index(plainText(w), position));
        setTextCursorOf(w, cursor);
    }
}

void QtDialog::selection(int id, int& start, int& length) const {
    start = caret(id);
    length = 0;
    QWidget* w = control(id);
    if (!w) return;
    if (QLineEdit* edit = lineEditOf(w)) {
        if (edit->hasSelectedText()) {
            start = characterIndex(edit->text(), edit->selectionStart());
            length = static_cast<int>(edit->selectedText().toUcs4().size());
        }
    } else if (isMultiLine(w)) {
        const QTextCursor cursor = textCursorOf(w);
        const QString text = plainText(w);
        start = characterIndex(text, cursor.selectionStart());
        length = characterIndex(text, cursor.selectionEnd()) - start;
    }
}

void QtDialog::setSelection(int id, int start, int length) {
    QWidget* w = control(id);
    if (!w) return;
    if (QLineEdit* edit = lineEditOf(w)) {
        const QString text = edit->text();
        const int from = utf16Index(text, start);
        edit->setSelection(from, utf16Index(text, start + length) - from);
    } else if (isMultiLine(w)) {
        const QString text = plainText(w);
        QTextCursor cursor = textCursorOf(w);
        cursor.setPosition(utf16Index(text, start));
        cursor.setPosition(utf16Index(text, start + length), QTextCursor::KeepAnchor);
        setTextCursorOf(w, cursor);
    }
}

void QtDialog::setColors(int id, Color text, Color background, bool transparent) {
    QWidget* w = control(id);
    if (!w) return;
    QPalette palette = w->palette();
    const QColor textColor = toQColor(text);
    // Disabled controls keep the style's greyed colours.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, textColor);
        palette.setColor(group, QPalette::WindowText, textColor);
        palette.setColor(group, QPalette::ButtonText, textColor);
        const QColor base =
            transparent ? window_->palette().color(group, QPalette::Window) : toQColor(background);
        palette.setColor(group, QPalette::Base, base);
        if (!transparent) palette.setColor(group, QPalette::Window, base);
    }
    w->setPalette(palette);
    if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
        w->setAutoFillBackground(!transparent);
    }
}

void QtDialog::setFont(int id, const FontSpec& spec) {
    QWidget* w = control(id);
    if (!w) return;
    QFont font = w->font();
    if (!spec.family.empty()) font.setFamily(toQString(substituteFontFace(spec.family)));
    font.setPixelSize(std::max(spec.pixelHeight, 1));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight, 100, 900)));
    font.setItalic(spec.italic);
    w->setFont(font);
}

void QtDialog::setToolTip(int id, const std::string& text) {
    if (QWidget* w = control(id)) w->setToolTip(toDisplayText(text));
}

void QtDialog::setChecked(int id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(control(id))) button->setChecked(checked);
}

bool QtDialog::isChecked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(control(id));
    return button && button->isChecked();
}

void QtDialog::setItems(int id, const std::vector<std::string>& items) {
    QStringList texts;
    for (const std::string& item : items) texts << toQString(item);
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->clear();
        combo->addItems(texts);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        settingItems_ = true;
        list->clear();
        list->addItems(texts);
        list->setCurrentRow(-1);
        settingItems_ = false;
    }
}

void QtDialog::setCurrentItem(int id, int index) {
    QWidget* w = control(id);
    settingItems_ = true;
    if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentIndex(index);
    if (auto* list = qobject_cast<QListWidget*>(w)) list->setCurrentRow(index);
    settingItems_ = false;
}

int QtDialog::currentItem(int id) const {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(w)) return list->currentRow();
    return -1;
}

std::string QtDialog::currentItemText(int id) const {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return combo->currentIndex() < 0 ? std::string()
                                         : toStdString(combo->itemText(combo->currentIndex()));
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        return list->currentItem() ? toStdString(list->currentItem()->text()) : std::string();
    }
    return {};
}

// Table controls are tree widgets without branches: one top-level item per row.
void QtDialog::setColumns(int id, const std::vector<TableColumn>& columns) {
    auto* table = qobject_cast<QTreeWidget*>(control(id));
    if (!table) return;
    QStringList captions;
    for (const TableColumn& column : columns) captions << toQString(column.caption);
    table->setColumnCount(static_cast<int>(columns.size()));
    table->setHeaderLabels(captions);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        table->setColumnWidth(i, std::max(columns[static_cast<std::size_t>(i)].width, 0));
    table->setRootIsDecorated(false);
    table->setItemsExpandable(false);
    table->setUniformRowHeights(true);
    table->setAllColumnsShowFocus(true);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void QtDialog::setRows(int id, const std::vector<std::vector<std::string>>& rows) {
    auto* table = qobject_cast<QTreeWidget*>(control(id));
    if (!table) return;
    settingItems_ = true;
    table->clear();
    QList<QTreeWidgetItem*> items;
    for (const std::vector<std::string>& row : rows) {
        QStringList texts;
        for (const std::string& text : row) texts << toQString(text);
        items << new QTreeWidgetItem(texts);
    }
    table->addTopLevelItems(items);
    settingItems_ = false;
}

int QtDialog::rowCount(int id) const {
    auto* table = qobject_cast<QTreeWidget*>(control(id));
    return table ? table->topLevelItemCount() : 0;
}

std::vector<std::string> QtDialog::rowTexts(int id, int row) const {
    auto* table = qobject_cast<QTreeWidget*>(control(id));
    QTreeWidgetItem* item = table ? table->topLevelItem(row) : nullptr;
    std::vector<std::string> texts;
    if (!item) return texts;
    for (int column = 0; column < item->columnCount(); ++column)
        texts.push_back(toStdString(item->text(column)));
    return texts;
}

void QtDialog::setRowTexts(int id, int row, const std::vector<std::string>& texts) {
    auto* table = qobject_cast<QTreeWidget*>(control(id));
    QTreeWidgetItem* item = table ? table->topLevelItem(row) : nullptr;
    if (!item) return;
    for (int column = 0; column < static_cast<int>(texts.size()); ++column)
        item->setText(column, toQString(texts[static_cast<std::size_t>(column)]));
}

std::vector<int> QtDialog::selectedRows(int id) const {
    auto* table = qobject_cast<QTreeWidget*>(control(id));
    std::vector<int> rows;
    if (!table) return rows;
    for (QTreeWidgetItem* item : table->selectedItems())
        if (const int row = table->indexOfTopLevelItem(item); row >= 0) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QtDialog::setSelectedRows(int id, const std::vector<int>& rows) {
    auto* table = qobject_cast<QTreeWidget*>(control(id));
    if (!table) return;
    settingItems_ = true;
    table->clearSelection();
    for (int row : rows)
        if (QTreeWidgetItem* item = table->topLevelItem(row)) {
            item->setSelected(true);
            table->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
    settingItems_ = false;
}

void QtDialog::setPlaceholder(int id, const std::string& text) {
    if (QLineEdit* edit = lineEditOf(control(id))) edit->setPlaceholderText(toDisplayText(text));
}

void QtDialog::setTitle(const std::string& title) {
    window_->setWindowTitle(toQString(title));
}

std::string QtDialog::title() const {
    return toStdString(window_->windowTitle());
}

void QtDialog::end(int result) {
    if (ended_) return;
    ended_ = true;
    result_ = result;
    events_.onClose(*this);
    window_->QDialog::done(result);
    opener_.restore();
}

void QtDialog::post(int message) {
    // Queued on the window: it goes with the window, and runs once the modal loop has shown it.
    QMetaObject::invokeMethod(
        window_.get(),
        [this, message] {
            if (!ended_) events_.onPosted(*this, message);
        },
        Qt::QueuedConnection);
}

void QtDialog::setRichText(int id, const std::string& html) {
    auto* viewer = qobject_cast<QTextEdit*>(control(id));
    if (!viewer) {
        setText(id, html);
        return;
    }
    settingText_ = true;
    viewer->setHtml(toQString(html));
    settingText_ = false;
}

void QtDialog::setToolbar(const std::vector<DialogToolButton>& buttons, int size,
                          const std::string& styleDirectory) {
    delete toolbar_;
    toolbar_ = new QToolBar(window_.get());
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setIconSize(QSize(size, size));
    toolbar_->setMovable(false);
    for (const DialogToolButton& button : buttons) {
        QPixmap bitmap = styleBitmap(styleDirectory, button.bitmap);
        // Style bitmaps have no alpha: the colour of their top left pixel is the see-through one.
        if (!bitmap.isNull() && !bitmap.hasAlphaChannel()) {
            const QImage image = bitmap.toImage();
            bitmap.setMask(
                QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 0), Qt::MaskInColor)));
        }
        QAction* action = toolbar_->addAction(
            QIcon(bitmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)),
            toQString(button.tooltip));
        action->setObjectName(QStringLiteral("c%1").arg(button.command));
        action->setToolTip(toQString(button.tooltip));
        const int id = button.command;
        QObject::connect(action, &QAction::triggered, window_.get(), [this, id] {
            if (!ended_) events_.onCommand(*this, id);
        });
    }
    // Above the template's controls: first in a box layout, else across the top.
    if (auto* box = qobject_cast<QBoxLayout*>(window_->layout()))
        box->insertWidget(0, toolbar_);
    else
        toolbar_->setGeometry(0, 0, window_->width(), toolbar_->sizeHint().height());
}

void QtDialog::placeAtRightEdge() {
    placeRight_ = true;
    if (window_->isVisible()) moveToRightEdge();
}

void QtDialog::moveToRightEdge() {
    const QScreen* screen = window_->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The available area leaves out panels and docks; the frame counts as part of the dialog.
    const QRect area = screen->availableGeometry();
    const QRect frame = window_->frameGeometry();
    window_->move(area.right() - frame.width() + 1, frame.top());
}

}  // namespace kerto
