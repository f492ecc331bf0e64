/*
 * Provides an in-memory dialog and dialog system for tests. FakeDialog keeps its controls in the
 * order they were added, which is also the Tab order. Simulated user actions (click, select, key
 * presses, typing) change control state, then call the DialogEvents handlers, then deliver
 * whatever the handlers posted. ScriptedDialogSystem installs itself as the global dialog system.
 * It builds dialogs from registered templates or from generated field lists, and plays the next
 * queued script against each one: onInit, then posted messages, then the script, then end(0).
 * Every run, file or folder request, date request and print is recorded, and the choosers answer
 * from queues. Text positions are counted in characters and converted to byte offsets for UTF-8.
 */
#include "tests/support/fake_dialog.h"

#include <algorithm>

#include "platform/grid.h"
#include "rtl/utf8.h"

namespace kerto::test {
namespace {

int charCountOf(std::string_view text) {
    return static_cast<int>(charCount(text));
}

// Byte offset of character `index` (clamped to the end).
std::size_t byteOffset(std::string_view text, int index) {
    // Walks the characters one by one; an index past the end gives text.size(), and a non-positive
    // index gives 0.
    std::size_t pos = 0;
    for (int i = 0; i < index && pos < text.size(); ++i) pos += charLength(text, pos);
    return pos;
}

}  // namespace

// Adding an existing id replaces only its kind and text, keeping its place and its other state. A
// new control starts with the caret after its text.
FakeControl& FakeDialog::add(int id, ControlKind kind, std::string text) {
    if (FakeControl* existing = control(id)) {
        existing->kind = kind;
        existing->text = std::move(text);
        return *existing;
    }
    FakeControl c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    c.caret = charCountOf(c.text);
    controls_.push_back(std::move(c));
    return controls_.back();
}

void FakeDialog::add(const std::vector<FakeControlDef>& controls) {
    for (const auto& def : controls) add(def.id, def.kind, def.text);
}

// Linear search that returns the first control with the id.
FakeControl* FakeDialog::control(int id) {
    for (auto& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

const FakeControl* FakeDialog::control(int id) const {
    for (const auto& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

std::vector<int> FakeDialog::ids() const {
    std::vector<int> out;
    for (const auto& c : controls_) out.push_back(c.id);
    return out;
}

// Setters use this: when createOnUse is on, a missing id gets a control on first use. Id 0 is
// never created, since 0 also means "no focus".
FakeControl* FakeDialog::writable(int id) {
    if (FakeControl* c = control(id)) return c;
    if (!createOnUse || id == 0) return nullptr;
    return &add(id);
}

// Labels, disabled controls and hidden controls never take the focus.
bool FakeDialog::focusable(const FakeControl& c) const {
    return c.enabled && c.visible && c.kind != ControlKind::Label;
}

// The focus moves first, and its handlers may change or end the dialog, so the control is looked
// up again before the check box is toggled and onCommand is sent.
void FakeDialog::click(int id) {
    if (ended_) return;
    const FakeControl* c = control(id);
    if (!c || !c->enabled) return;
    setFocus(id);
    if (FakeControl* clicked = control(id); clicked && clicked->kind == ControlKind::Check)
        clicked->checked = !clicked->checked;
    if (!ended_ && events_) events_->onCommand(*this, id);
    deliverPosted();
}

// An index outside the items does nothing at all: the focus does not move and no event is sent.
void FakeDialog::select(int id, int index) {
    if (ended_) return;
    const FakeControl* c = control(id);
    if (!c || !c->enabled || index < 0 || index >= static_cast<int>(c->items.size())) return;
    setFocus(id);
    setCurrentItem(id, index);
    if (!ended_ && events_) events_->onCommand(*this, id);
    deliverPosted();
}

void FakeDialog::selectRows(int id, const std::vector<int>& rows) {
    if (ended_) return;
    const FakeControl* c = control(id);
    if (!c || !c->enabled || c->kind != ControlKind::Table) return;
    setFocus(id);
    setSelectedRows(id, rows);
    if (!ended_ && events_) events_->onCommand(*this, id);
    deliverPosted();
}

// When the item is already current, only onDoubleClick is sent. Otherwise select sends onCommand
// first; for example, with item 2 current, double-clicking item 2 sends no onCommand.
void FakeDialog::doubleClick(int id, int index, Modifiers modifiers) {
    if (ended_) return;
    const FakeControl* c = control(id);
    if (!c || !c->enabled || index < 0 || index >= static_cast<int>(c->items.size())) return;
    // The first click of the two chooses the item.
    if (c->currentItem != index) select(id, index);
    if (!ended_ && events_) events_->onDoubleClick(*this, id, modifiers);
    deliverPosted();
}

// Messages arrive in the order they were posted, including messages posted by these handlers.
// Delivery stops once the dialog ends, leaving the rest of the queue.
void FakeDialog::deliverPosted() {
    while (!ended_ && !posted_.empty()) {
        const int message = posted_.front();
        posted_.pop_front();
        if (events_) events_->onPosted(*this, message);
    }
}

// Returns true only when onKey consumed the key, which skips the default handling. Otherwise Tab
// moves the focus (backwards with Shift), Escape closes the dialog subject to mayClose, Enter
// clicks a focused button, and Backspace is typed as "\b".
bool FakeDialog::key(int keyCode, Modifiers modifiers) {
    if (ended_) return false;
    if (events_ && events_->onKey(*this, focused_, keyCode, modifiers)) {
        deliverPosted();
        return true;
    }
    FakeControl* c = control(focused_);
    switch (keyCode) {
        case kKeyTab:
            focusNext(modifiers.shift);
            break;
        case kKeyEscape:
            close();
            break;
        case kKeyEnter:
            if (c && c->kind == ControlKind::Button) click(c->id);
            break;
        case kKeyBackspace:
            type("\b", modifiers);
            break;
        default:
            break;
    }
    deliverPosted();
    return false;
}

// Each character first goes to onChar, which may consume it. Only an Edit or Memo that is not
// read-only takes it. Backspace with no selection selects the character before the caret, then
// deletes it: "abc" with the caret at 3 becomes "ab" with the caret at 2.
void FakeDialog::type(std::string_view text, Modifiers modifiers) {
    for (const std::string_view ch : splitChars(text)) {
        if (ended_) return;
        const std::string character(ch);
        if (events_ && events_->onChar(*this, focused_, character, modifiers)) continue;
        FakeControl* c = control(focused_);
        if (!c || (c->kind != ControlKind::Edit && c->kind != ControlKind::Memo)) continue;
        if (c->readOnly) continue;
        if (character == "\b") {
            if (c->selectionLength == 0 && c->caret > 0) {
                c->selectionStart = c->caret - 1;
                c->selectionLength = 1;
            }
            insertText(*c, {});
        } else {
            insertText(*c, character);
        }
    }
}

// Replaces the selection, which starts at the caret when nothing is selected, with the text. A
// result over maxLength refuses the whole change rather than keeping part of it; a negative
// maxLength means no limit. For example, with a limit of 3 and text "abc", typing "d" leaves
// "abc".
void FakeDialog::insertText(FakeControl& c, std::string_view text) {
    const std::size_t from = byteOffset(c.text, c.selectionStart);
    const std::size_t to = byteOffset(c.text, c.selectionStart + c.selectionLength);
    std::string next = c.text.substr(0, from);
    next += text;
    next += c.text.substr(to);
    if (c.maxLength >= 0 && charCountOf(next) > c.maxLength) return;  // the control refuses
    c.text = std::move(next);
    c.caret = c.selectionStart + charCountOf(text);
    c.selectionStart = c.caret;
    c.selectionLength = 0;
}

void FakeDialog::close() {
    if (ended_) return;
    // Without events the dialog closes; with events, mayClose can refuse.
    if (!events_ || events_->mayClose(*this)) end(0);
}

bool FakeDialog::hasControl(int id) const {
    return control(id) != nullptr;
}

std::string FakeDialog::text(int id) const {
    const FakeControl* c = control(id);
    return c ? c->text : std::string();
}

// Moves the caret to the end and clears the selection. Only an Edit is cut to its limit here; a
// Memo takes any length, and only its typing is limited.
void FakeDialog::setText(int id, const std::string& text) {
    if (FakeControl* c = writable(id)) {
        // A line edit keeps no more than its limit, as the real one does.
        const bool limited = c->kind == ControlKind::Edit && c->maxLength >= 0;
        c->text =
            limited ? std::string(cutChars(text, static_cast<std::size_t>(c->maxLength))) : text;
        c->caret = charCountOf(c->text);
        c->selectionStart = c->caret;
        c->selectionLength = 0;
    }
}

void FakeDialog::setEnabled(int id, bool enabled) {
    if (FakeControl* c = writable(id)) c->enabled = enabled;
}

bool FakeDialog::isEnabled(int id) const {
    const FakeControl* c = control(id);
    return c && c->enabled;
}

// Controls other than text fields have no read-only state, so they are disabled instead.
void FakeDialog::setReadOnly(int id, bool readOnly) {
    FakeControl* c = writable(id);
    if (!c) return;
    if (c->kind == ControlKind::Edit || c->kind == ControlKind::Memo)
        c->readOnly = readOnly;
    else
        c->enabled = !readOnly;
}

void FakeDialog::setVisible(int id, bool visible) {
    if (FakeControl* c = writable(id)) c->visible = visible;
}

// Logs "-old" and sends onFocusOut, then logs "+id" and sends onFocusIn. Focusing the control that
// already has the focus does nothing.
void FakeDialog::setFocus(int id) {
    if (ended_ || id == focused_) return;
    const FakeControl* c = control(id);
    if (!c || !focusable(*c)) return;
    const int old = focused_;
    focused_ = id;
    if (old != 0) {
        focusLog.push_back("-" + std::to_string(old));
        if (events_) events_->onFocusOut(*this, old);
    }
    // A focus-out handler that moved the focus elsewhere has already announced its own target.
    if (focused_ != id || ended_) return;
    focusLog.push_back("+" + std::to_string(id));
    if (events_) events_->onFocusIn(*this, id);
}

void FakeDialog::focusNext(bool backwards) {
    if (controls_.empty()) return;
    // The controls' order is the Tab order.
    const int n = static_cast<int>(controls_.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (controls_[i].id == focused_) at = i;
    // When nothing is focused, starting at the last control (or at the first when going backwards)
    // makes the first control checked the first one (or the last one).
    if (at < 0) at = backwards ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        // The double modulo wraps negative steps: with n=3, at=0 and going backwards, step 1 gives
        // ((-1)%3+3)%3 = 2. When no control can take the focus, the focus stays where it was.
        const int i = ((backwards ? at - step : at + step) % n + n) % n;
        if (focusable(controls_[i])) {
            setFocus(controls_[i].id);
            return;
        }
    }
}

void FakeDialog::setMaxLength(int id, int characters) {
    if (FakeControl* c = writable(id)) {
        c->maxLength = characters;
        // An Edit whose text is already over the new limit is cut through setText, which also
        // moves its caret to the end. A Memo keeps its text.
        if (c->kind == ControlKind::Edit && characters >= 0 && charCountOf(c->text) > characters)
            setText(id, c->text);
    }
}

int FakeDialog::caret(int id) const {
    const FakeControl* c = control(id);
    return c ? c->caret : 0;
}

void FakeDialog::setCaret(int id, int position) {
    if (FakeControl* c = writable(id)) {
        // The position is clamped to the text, and any selection is cleared.
        c->caret = std::clamp(position, 0, charCountOf(c->text));
        c->selectionStart = c->caret;
        c->selectionLength = 0;
    }
}

void FakeDialog::selection(int id, int& start, int& length) const {
    const FakeControl* c = control(id);
    start = c ? c->selectionStart : 0;
    length = c ? c->selectionLength : 0;
}

void FakeDialog::setSelection(int id, int start, int length) {
    if (FakeControl* c = writable(id)) {
        const int size = charCountOf(c->text);
        c->selectionStart = std::clamp(start, 0, size);
        // A negative length selects to the end, and the length is clamped so the selection fits.
        // With 5 characters, start 3 and length -1, the length becomes 2 and the caret 5.
        c->selectionLength = std::clamp(length < 0 ? size : length, 0, size - c->selectionStart);
        c->caret = c->selectionStart + c->selectionLength;
    }
}

void FakeDialog::setColors(int id, Color text, Color background, bool transparent) {
    if (FakeControl* c = writable(id)) {
        // `colored` records that colors were set at all, separately from their values.
        c->colored = true;
        c->textColor = text;
        c->background = background;
        c->transparent = transparent;
    }
}

void FakeDialog::setFont(int id, const FontSpec& font) {
    if (FakeControl* c = writable(id)) c->font = font;
}

void FakeDialog::setToolTip(int id, const std::string& text) {
    if (FakeControl* c = writable(id)) c->toolTip = text;
}

void FakeDialog::setChecked(int id, bool checked) {
    if (FakeControl* c = writable(id)) c->checked = checked;
}

bool FakeDialog::isChecked(int id) const {
    const FakeControl* c = control(id);
    return c && c->checked;
}

void FakeDialog::setItems(int id, const std::vector<std::string>& items) {
    if (FakeControl* c = writable(id)) {
        c->items = items;
        // New items leave no item current.
        c->currentItem = -1;
    }
}

void FakeDialog::setCurrentItem(int id, int index) {
    if (FakeControl* c = writable(id))
        c->currentItem = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
}

int FakeDialog::currentItem(int id) const {
    const FakeControl* c = control(id);
    return c ? c->currentItem : -1;
}

std::string FakeDialog::currentItemText(int id) const {
    const FakeControl* c = control(id);
    // Empty when the control is missing or has no current item.
    if (!c || c->currentItem < 0) return {};
    return c->items[static_cast<std::size_t>(c->currentItem)];
}

void FakeDialog::setColumns(int id, const std::vector<TableColumn>& columns) {
    if (FakeControl* c = writable(id)) c->columns = columns;
}

void FakeDialog::setRows(int id, const std::vector<std::vector<std::string>>& rows) {
    if (FakeControl* c = writable(id)) {
        c->rows = rows;
        // Old row indexes would not apply to the new rows, so the selection is cleared.
        c->selectedRows.clear();
    }
}

int FakeDialog::rowCount(int id) const {
    const FakeControl* c = control(id);
    return c ? static_cast<int>(c->rows.size()) : 0;
}

std::vector<std::string> FakeDialog::rowTexts(int id, int row) const {
    const FakeControl* c = control(id);
    if (!c || row < 0 || row >= static_cast<int>(c->rows.size())) return {};
    return c->rows[static_cast<std::size_t>(row)];
}

// This never creates a control or a row. Texts beyond the row's cells are dropped, and cells
// beyond the texts keep their values.
void FakeDialog::setRowTexts(int id, int row, const std::vector<std::string>& texts) {
    FakeControl* c = control(id);
    if (!c || row < 0 || row >= static_cast<int>(c->rows.size())) return;
    std::vector<std::string>& cells = c->rows[static_cast<std::size_t>(row)];
    // As the real control: the row keeps its columns, the texts fill them from the first.
    for (std::size_t i = 0; i < texts.size() && i < cells.size(); ++i) cells[i] = texts[i];
}

std::vector<int> FakeDialog::selectedRows(int id) const {
    const FakeControl* c = control(id);
    return c ? c->selectedRows : std::vector<int>{};
}

void FakeDialog::setSelectedRows(int id, const std::vector<int>& rows) {
    FakeControl* c = control(id);
    if (!c) return;
    c->selectedRows.clear();
    // Rows out of range are dropped, and the rest are sorted and made unique: {3,1,1,9} with 4
    // rows becomes {1,3}.
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(c->rows.size())) c->selectedRows.push_back(row);
    std::sort(c->selectedRows.begin(), c->selectedRows.end());
    c->selectedRows.erase(std::unique(c->selectedRows.begin(), c->selectedRows.end()),
                          c->selectedRows.end());
}

void FakeDialog::setPlaceholder(int id, const std::string& text) {
    if (FakeControl* c = writable(id)) c->placeholder = text;
}

void FakeDialog::end(int result) {
    // Only the first end counts: its result is kept and onClose is sent once.
    if (ended_) return;
    ended_ = true;
    result_ = result;
    if (events_) events_->onClose(*this);
}

// --- ScriptedDialogSystem ------------------------------------------------------------------

ScriptedDialogSystem::ScriptedDialogSystem() {
    setDialogSystem(this);
}

ScriptedDialogSystem::~ScriptedDialogSystem() {
    // Only clears the global if it is still this system, so a system installed later is not
    // removed.
    if (dialogSystem() == this) setDialogSystem(nullptr);
}

void ScriptedDialogSystem::addTemplate(const std::string& name,
                                       std::vector<FakeControlDef> controls) {
    templates_[name] = std::move(controls);
}

int ScriptedDialogSystem::run(const std::string& templateName, DialogEvents& events) {
    std::string name = templateName;
    // On screens wider than 800, a "_1024" variant of the template is used when one is registered.
    if (width > 800 && templates_.count(name + "_1024")) name += "_1024";
    auto found = templates_.find(name);
    // An unknown template is recorded with result -1 and no dialog. With acceptUnknownTemplates,
    // an empty dialog is used instead, and it keeps createOnUse so that controls appear as the
    // code touches them.
    if (found == templates_.end() && !acceptUnknownTemplates) {
        runs.push_back(Run{name, false, -1, nullptr});
        return -1;
    }
    auto dialog = std::make_unique<FakeDialog>(&events);
    if (found != templates_.end()) {
        dialog->add(found->second);
        // Template dialogs hold only their defined controls; setters on other ids do nothing.
        dialog->createOnUse = false;
    }
    return runDialog(Run{name, false, 0, nullptr}, std::move(dialog), events);
}

int ScriptedDialogSystem::runGenerated(const std::string& title,
                                       const std::vector<GeneratedField>& fields,
                                       DialogEvents& events) {
    auto dialog = std::make_unique<FakeDialog>(&events);
    dialog->add(generatedControls(fields));
    dialog->createOnUse = false;
    dialog->setTitle(title);
    return runDialog(Run{title, true, 0, nullptr}, std::move(dialog), events);
}

int ScriptedDialogSystem::runDialog(Run run, std::unique_ptr<FakeDialog> dialog,
                                    DialogEvents& events) {
    // Each run takes the next queued script. With an empty queue, the dialog just initialises and
    // ends with 0.
    Script script;
    if (!scripts.empty()) {
        script = std::move(scripts.front());
        scripts.pop_front();
    }
    events.onInit(*dialog);
    dialog->deliverPosted();  // the dialog shows: what it posted to itself arrives
    if (script && !dialog->ended()) script(*dialog, events);
    dialog->end(0);  // nothing happens when the script ended it
    // The events are detached because the dialog outlives this call inside `runs`, while the
    // events belong to the caller.
    dialog->setEvents(nullptr);
    run.result = dialog->result();
    run.dialog = std::move(dialog);
    runs.push_back(std::move(run));
    return runs.back().result;
}

bool ScriptedDialogSystem::bindGrid(Dialog& dialog, int controlId, GridSource* source) {
    auto* fake = dynamic_cast<FakeDialog*>(&dialog);
    FakeControl* c = fake ? fake->control(controlId) : nullptr;
    if (!c) return false;
    c->grid = source;
    // The widget sends its size when it shows.
    if (source) source->resize(gridWidth, gridHeight);
    return true;
}

bool ScriptedDialogSystem::hasTemplate(const std::string& templateName) {
    // Either name counts, whatever the screen width.
    return acceptUnknownTemplates || templates_.count(templateName) ||
           templates_.count(templateName + "_1024");
}

bool ScriptedDialogSystem::chooseDate(std::string& isoDate) {
    // The date passed in is recorded before answering. An empty queue or a queued nullopt means
    // the chooser was cancelled, and the date is left unchanged.
    dateRequests.push_back(isoDate);
    if (dates.empty()) return false;
    std::optional<std::string> answer = std::move(dates.front());
    dates.pop_front();
    if (!answer) return false;
    isoDate = *answer;
    return true;
}

namespace {

// The next answer of a chooser's queue; nullopt when it is empty.
template <class T>
std::optional<T> nextAnswer(std::deque<std::optional<T>>& answers) {
    // An empty queue and a queued nullopt give the same result, which callers treat as cancelled.
    if (answers.empty()) return std::nullopt;
    std::optional<T> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

bool ScriptedDialogSystem::chooseColor(Color& color) {
    const std::optional<Color> answer = nextAnswer(colors);
    if (answer) color = *answer;
    return answer.has_value();
}

bool ScriptedDialogSystem::chooseFontFamily(std::string& family) {
    const std::optional<std::string> answer = nextAnswer(fonts);
    if (answer) family = *answer;
    return answer.has_value();
}

std::string ScriptedDialogSystem::fileOpen(const std::string& directory, const std::string& title,
                                           const std::string& filter) {
    // Both file choosers answer from the same `files` queue, and "" means cancelled.
    openRequests.push_back({directory, title, filter});
    return nextAnswer(files).value_or(std::string());
}

std::string ScriptedDialogSystem::fileSave(const std::string& directory, const std::string& title) {
    saveRequests.push_back({directory, title});
    return nextAnswer(files).value_or(std::string());
}

std::string ScriptedDialogSystem::folder(const std::string& title) {
    folderRequests.push_back(title);
    return nextAnswer(folders).value_or(std::string());
}

int ScriptedDialogSystem::printRichText(const std::string& title, const std::string& html) {
    // Records the title and the text, then returns the configured printResult.
    printed.emplace_back(title, html);
    return printResult;
}

// Each field gives a label when labelId is non-zero and an input control when editId is non-zero.
// The control's kind comes from the type letter, with Edit as the default. Three fixed controls
// come last, so they follow every field in Tab order.
std::vector<FakeControlDef> generatedControls(const std::vector<GeneratedField>& fields) {
    std::vector<FakeControlDef> out;
    for (const auto& f : fields) {
        if (f.labelId != 0) out.push_back({f.labelId, ControlKind::Label, f.label});
        ControlKind kind = ControlKind::Edit;
        if (f.type == 'M') kind = ControlKind::Memo;
        if (f.type == 'R') kind = ControlKind::Check;
        if (f.type == 'O') kind = ControlKind::List;
        if (f.editId != 0) out.push_back({f.editId, kind, {}});
    }
    out.push_back({501, ControlKind::Button, "&Rendben"});
    out.push_back({502, ControlKind::Button, "&Mégse"});
    out.push_back({701, ControlKind::Label, {}});
    return out;
}

}  // namespace kerto::test
