/*
 * Implements the form engine. formCreate and formAddField fill a Form's field array, and formRun
 * or formRunGenerated hand the form's Procedure to a dialog. The dialog's events then drive
 * initDialog, enterField, leaveField, fieldKey, fieldChar and confirm. Fields are found through
 * fieldCount, which stops at the first field without a name. Hooks receive the Form, find their
 * field through `current` (set just before each call) and report through `message`, which
 * showMessage copies to the message control. closing, inKeyHook_, restarting_ and refused_ keep
 * focus events from running field steps while the form closes, while a key hook's window holds the
 * focus, or after a save.
 */
#include "forms/form.h"

#include <algorithm>
#include <cstdlib>

#include "db/cursor.h"
#include "forms/picture.h"
#include "platform/user_io.h"
#include "rtl/dates.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// Widths are counted in characters, not bytes.
int chars(std::string_view text) {
    return static_cast<int>(charCount(text));
}

// A number is the weight itself; "BOLD" is bold; anything else normal.
int fontWeight(const std::string& text) {
    if (text == "BOLD") return 700;
    // atoi gives 0 for text that is not a number, such as "NORMAL", so that text and any
    // non-positive number give 400.
    const int number = std::atoi(text.c_str());
    return number > 0 ? number : 400;
}

// A typed character that adds to the text, not an editing key or a line break.
bool insertsText(const std::string& character) {
    // Bytes below 0x20 (Tab, Enter, Backspace) and kDeleteCharacter edit rather than insert. Only
    // inserting characters are held to the field's width in fieldChar.
    return !character.empty() && static_cast<unsigned char>(character[0]) >= 0x20 &&
           character != kDeleteCharacter;
}

Color colorSetting(int index) {
    // Colour settings are decimal numbers; a setting that is not a number reads as colour 0.
    return static_cast<Color>(std::strtoul(setting(index).c_str(), nullptr, 10));
}

}  // namespace

// --- stored forms ---------------------------------------------------------------------------

std::string storageNumber(std::string_view shown) {
    // After transform with "@N", each decimal sign other than "." is replaced by "." so strtold
    // can read it. With the sign ",", "12,5" becomes "12.5".
    std::string plain = transform(shown, "@N", 1);
    const std::string sign = setting(kSetTizedesjel);
    if (!sign.empty() && sign != ".")
        for (std::size_t at = plain.find(sign); at != std::string::npos; at = plain.find(sign))
            plain.replace(at, sign.size(), ".");
    return plain;
}

std::string displayDate(std::string_view stored) {
    std::string compact;
    // Separators are dropped and at most 8 digits are kept before the "@D" transform. A stored
    // value with no digits shows as empty.
    for (const char c : stored)
        if (c >= '0' && c <= '9' && compact.size() < 8) compact += c;
    if (compact.empty()) return {};
    return transform(compact, "@D", 0);
}

std::string storageDate(std::string_view shown) {
    // The digits are read at the positions the date format gives each part.
    const std::string format = setting(kSetDateFormat);
    const auto pattern = splitChars(format);
    const auto text = splitChars(shown);
    std::string year, month, day;
    for (std::size_t i = 0; i < pattern.size() && i < text.size(); ++i) {
        const std::string_view ch = text[i];
        if (ch.size() != 1 || ch[0] < '0' || ch[0] > '9') continue;
        if (pattern[i] == "Y") year += ch;
        if (pattern[i] == "M") month += ch;
        if (pattern[i] == "D") day += ch;
    }
    // A two-digit year below 50 goes to the 2000s, the rest to the 1900s: "49" becomes "2049",
    // "50" becomes "1950".
    if (year.size() == 2) year = (std::atoi(year.c_str()) < 50 ? "20" : "19") + year;
    // Empty when the year is not four digits or the month or day got no digits; checkDate rejects
    // on this empty result.
    if (year.size() != 4 || month.empty() || day.empty()) return {};
    return dateIso(
        dayNumber(std::atoi(year.c_str()), std::atoi(month.c_str()), std::atoi(day.c_str())));
}

// --- building ----------------------------------------------------------------------------

std::string choiceList(const std::vector<std::string>& choices) {
    std::string out;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Choices are joined with NUL bytes, the separator formAddField splits 'O' values on. A
        // choice that itself holds a NUL would come back as two.
        if (i > 0) out += '\0';
        out += choices[i];
    }
    return out;
}

int formCreate(Form& form, const std::string& title, FormHook onSave, FormHook onInit,
               FormHook onClose, FormCommandHook onCommand, Cursor* cursor, int table,
               int fieldCount) {
    form.title = title;
    form.mode = kFormAppend;
    form.onSave = std::move(onSave);
    form.onInit = std::move(onInit);
    form.onClose = std::move(onClose);
    form.onCommand = std::move(onCommand);
    // One slot more than announced: the trailing empty slot ends fieldCount's scan. A negative
    // count leaves only that slot.
    form.fields.assign(static_cast<std::size_t>(fieldCount < 0 ? 0 : fieldCount) + 1, FormField{});
    form.cursor = cursor;
    // Hooks that count rows use this connection; without a cursor there is none.
    form.connection = cursor ? &cursor->connection() : nullptr;
    form.table = table;
    form.current = 0;
    form.message.clear();
    form.messageControl = 0;
    form.lastKey.clear();
    form.owner = nullptr;
    form.closing = 0;
    form.focusFirst = 1;
    form.escCloses = 1;
    form.useFonts = 1;
    form.highlighted = -1;
    // The TOOLTIP value is read as a number; initDialog sets hints as tool tips only when it is
    // above 1.
    form.tooltips = std::atoi(textValue("TOOLTIP").c_str());
    form.keyModifiers = {};
    form.dialog = nullptr;
    return 1;
}

int formAddField(Form& form, const std::string& name, int labelId, const std::string& label,
                 int editId, std::string_view value, char type, int width,
                 const std::string& picture, FormHook when, FormHook valid, FormHook help,
                 int index, const std::string& hint) {
    // A negative index adds nothing and returns 0.
    if (index < 0) return 0;
    const auto at = static_cast<std::size_t>(index);
    // An empty name writes an empty slot at index and cuts the array after it, so no field from
    // index on counts any more.
    if (name.empty()) {
        form.fields.resize(at + 1);
        form.fields[at] = FormField{};
        return 1;
    }
    // Forms built in code may add more fields than they announced.
    if (at + 1 >= form.fields.size()) form.fields.resize(at + 2);

    FormField f;
    f.name = name;
    f.labelId = labelId;
    f.label = label;
    f.editId = editId;
    f.type = type;
    f.width = width;
    f.picture = picture;
    f.when = std::move(when);
    f.valid = std::move(valid);
    f.keyHooks[kHookF1] = std::move(help);
    f.hint = hint;

    switch (type) {
        case 'N':
            // A picture "@N " followed by a mask takes the mask's length as the width: "@N 999.99"
            // gives 9 - 3 = 6.
            if (picture.rfind("@N ", 0) == 0) f.width = chars(picture) - 3;
            // "00" keeps a visible zero. Any other value that reads as 0, including an empty one,
            // leaves the field empty, and only non-zero values are formatted through the picture.
            if (value == "00") {
                f.value = "0";
            } else if (std::strtold(storageNumber(value).c_str(), nullptr) == 0) {
                f.value.clear();
            } else {
                f.value = picture.empty() ? std::string(value) : transform(value, picture, 0);
            }
            break;
        case 'D':
            f.width = chars(setting(kSetDateFormat));
            f.value = displayDate(value);
            break;
        case 'M':
            f.width = kMemoWidth;
            break;
        case 'O': {
            std::size_t from = 0;
            // The value is a NUL-separated list as choiceList builds it; an empty value gives no
            // choices. The field's value becomes its label only when the label is one of the
            // choices; otherwise it stays empty.
            while (from <= value.size() && !value.empty()) {
                const std::size_t end = value.find('\0', from);
                f.choices.emplace_back(value.substr(from, end - from));
                if (end == std::string_view::npos) break;
                from = end + 1;
            }
            for (const auto& choice : f.choices)
                if (choice == label) f.value = label;
            break;
        }
        default:
            f.value = std::string(value);
            break;
    }
    // oldValue and initial start as the value shown, while stored keeps the text exactly as passed
    // in, before any formatting.
    f.oldValue = f.value;
    f.initial = f.value;
    f.stored = std::string(value);
    form.fields[at] = std::move(f);
    return 1;
}

// --- the dialog procedure ------------------------------------------------------------------

// Forwards the dialog's events to the form's steps. Every callback takes the dialog it comes
// from, so the form always talks to the dialog that is running.
class Form::Procedure : public DialogEvents {
  public:
    explicit Procedure(Form& form) : form_(form) {}

    void onInit(Dialog& dialog) override { form_.initDialog(dialog); }

    bool onCommand(Dialog& dialog, int id) override {
        // The dialog is recorded first so the hooks and confirm use it. The form's own onCommand
        // is asked first, and a true return skips the default buttons.
        form_.dialog = &dialog;
        if (form_.onCommand && form_.onCommand(&form_, id)) return true;
        if (id == kConfirmButton) {
            form_.confirm();
            return true;
        }
        if (id == kCancelButton) {
            dialog.end(0);
            return true;
        }
        return false;
    }

    void onFocusIn(Dialog& dialog, int id) override {
        // No field is entered while the form closes or while a key hook's window takes the focus.
        if (form_.closing || form_.inKeyHook_) return;
        form_.dialog = &dialog;
        const int index = form_.fieldOfControl(id);
        if (index >= 0) form_.enterField(index);
    }

    void onFocusOut(Dialog& dialog, int id) override {
        // restarting_ also blocks the leave, and its valid hook, that confirm causes by moving the
        // focus back to the first field.
        if (form_.closing || form_.inKeyHook_ || form_.restarting_) return;
        form_.dialog = &dialog;
        const int index = form_.fieldOfControl(id);
        if (index < 0) return;
        // A field its when hook refused was never entered, so it is not left either.
        if (index == form_.refused_) {
            form_.refused_ = -1;
            return;
        }
        form_.leaveField(index);
    }

    bool onKey(Dialog& dialog, int id, int key, Modifiers modifiers) override {
        if (form_.closing) return false;
        form_.dialog = &dialog;
        const int index = form_.fieldOfControl(id);
        // A key on a control that belongs to no field is left to the dialog.
        return index >= 0 && form_.fieldKey(index, key, modifiers) != 0;
    }

    bool onChar(Dialog& dialog, int id, const std::string& character,
                Modifiers modifiers) override {
        if (form_.closing) return false;
        form_.dialog = &dialog;
        const int index = form_.fieldOfControl(id);
        return index >= 0 && form_.fieldChar(index, character, modifiers) != 0;
    }

    void onClose(Dialog&) override {
        if (form_.closing) return;
        // closing is set before onClose, so a second close event does nothing; the focus, key and
        // character handlers then ignore events until initDialog clears it again.
        form_.closing = 1;
        if (form_.onClose) form_.onClose(&form_);
        userIo().status("");
        form_.highlighted = -1;
        form_.dialog = nullptr;
    }

    // The dialog may close only while escCloses is set.
    bool mayClose(Dialog&) override { return form_.escCloses != 0; }

  private:
    Form& form_;
};

// Procedure holds a reference to this Form, so the Form must outlive any dialog running its
// events.
Form::Form() : procedure_(std::make_unique<Procedure>(*this)) {}

Form::~Form() = default;

DialogEvents& Form::events() {
    return *procedure_;
}

int Form::fieldCount() const {
    int n = 0;
    // Counts up to the first field with an empty name; that slot ends the form.
    while (n < static_cast<int>(fields.size()) && !fields[static_cast<std::size_t>(n)].name.empty())
        ++n;
    return n;
}

FormField* Form::field(std::string_view name) {
    for (int i = 0; i < fieldCount(); ++i)
        if (fields[static_cast<std::size_t>(i)].name == name)
            return &fields[static_cast<std::size_t>(i)];
    return nullptr;
}

int Form::fieldOfControl(int id) const {
    // Control id 0 never names a field, even when a field's editId is 0.
    if (id == 0) return -1;
    for (int i = 0; i < fieldCount(); ++i)
        if (fields[static_cast<std::size_t>(i)].editId == id) return i;
    return -1;
}

void Form::initDialog(Dialog& d) {
    // Runs at each start of a dialog. It resets the per-run state, renames the confirm button by
    // mode and runs onInit. It then fills each field's control and finally disables what may not
    // be edited.
    dialog = &d;
    closing = 0;
    nameLabels_.clear();
    current = 0;
    highlighted = -1;
    refused_ = -1;
    message.clear();
    // The message line is used only when the template has a kMessageLine control; otherwise
    // showMessage shows nothing.
    messageControl = d.hasControl(kMessageLine) ? kMessageLine : 0;
    if (!title.empty()) d.setTitle(title);

    // Fonts are read from the settings at each start, at a fixed size of 12.
    fieldFont = FontSpec{setting(kSetGetFont), fontWeight(setting(kSetGetFontType)), 12, false};
    messageFont = FontSpec{setting(kSetGetStFont), fontWeight(setting(kSetGetStType)), 12, false};

    if (d.hasControl(kConfirmButton)) {
        // Not Alt+M: the cancel button "&Mégse" of every template has it.
        if (mode == kFormModify && d.text(kConfirmButton).rfind("»", 0) != 0)
            d.setText(kConfirmButton, "Mó&dosít");
        else if (mode == kFormDelete)
            d.setText(kConfirmButton, "&Töröl");
        else if (mode == kFormQuery)
            d.setText(kConfirmButton, "&Bezár");
    }

    // onInit runs after the title and button texts and before the controls are filled, so values
    // it sets are the ones the dialog shows.
    if (onInit) onInit(this);
    if (messageControl) {
        if (useFonts) d.setFont(messageControl, messageFont);
        d.setColors(messageControl, colorSetting(kSetGetStColor), 0, true);
    }

    const int count = fieldCount();
    for (int i = 0; i < count; ++i) {
        FormField& f = fields[static_cast<std::size_t>(i)];
        // A field without a control in the template is skipped here but keeps its value in the
        // form.
        if (!d.hasControl(f.editId)) continue;
        if (tooltips > 1 && !trim(f.hint).empty()) d.setToolTip(f.editId, f.hint);
        if (useFonts) d.setFont(f.editId, fieldFont);
        if (f.type == 'O') {
            d.setItems(f.editId, f.choices);
            for (std::size_t k = 0; k < f.choices.size(); ++k)
                if (f.choices[k] == f.label) d.setCurrentItem(f.editId, static_cast<int>(k));
            if (f.width != 0) d.setEnabled(f.editId, false);
        } else {
            if (f.labelId != 0) d.setText(f.labelId, f.label);
            if (f.type == 'R') {
                d.setChecked(f.editId, f.value == "1");
            } else {
                d.setText(f.editId, f.type == 'M' ? f.memo : f.value);
                if (f.width > 0) d.setMaxLength(f.editId, f.width);
            }
        }
        paintField(i);
    }

    for (int i = 0; i < count; ++i) {
        const FormField& f = fields[static_cast<std::size_t>(i)];
        // Delete and query modes disable every field's control; otherwise only fields whose
        // editable is 0 are disabled.
        const bool disable = mode == kFormDelete || mode == kFormQuery || f.editable == 0;
        if (disable) d.setEnabled(f.editId, false);
    }

    if (focusFirst) focusFirstField();
}

void Form::showName(int control, const std::string& name) {
    // Each control that showed a name beside a code is remembered once, so confirm can blank them
    // all when a save empties the form.
    if (!dialog) return;
    dialog->setText(control, name);
    if (std::find(nameLabels_.begin(), nameLabels_.end(), control) == nameLabels_.end())
        nameLabels_.push_back(control);
}

void Form::focusFirstField() {
    if (!dialog) return;
    for (int i = 0; i < fieldCount(); ++i) {
        const int id = fields[static_cast<std::size_t>(i)].editId;
        // The first field whose control exists and is enabled gets the focus; with none, the
        // confirm button does.
        if (dialog->hasControl(id) && dialog->isEnabled(id)) {
            dialog->setFocus(id);
            return;
        }
    }
    dialog->setFocus(kConfirmButton);
}

int Form::readField(int index) {
    if (!dialog || index < 0 || index >= fieldCount()) return 0;
    FormField& f = fields[static_cast<std::size_t>(index)];
    // A field without a control keeps the value the caller gave it.
    if (!dialog->hasControl(f.editId)) return 0;
    switch (f.type) {
        case 'R':
            f.value = dialog->isChecked(f.editId) ? "1" : "0";
            break;
        case 'O':
            // A list's value is the text of its selected item.
            f.value = dialog->currentItemText(f.editId);
            break;
        case 'M':
            f.memo = dialog->text(f.editId);
            break;
        default: {
            // A field wider than the usual limit lets the user type more; all of it is read.
            const int limit = std::max(f.width, kFieldReadLimit);
            f.value =
                std::string(cutChars(dialog->text(f.editId), static_cast<std::size_t>(limit)));
            break;
        }
    }
    return 1;
}

int Form::writeField(int index) {
    if (!dialog || index < 0 || index >= fieldCount()) return 0;
    const FormField& f = fields[static_cast<std::size_t>(index)];
    if (!dialog->hasControl(f.editId)) return 0;
    switch (f.type) {
        case 'R':
            dialog->setChecked(f.editId, f.value == "1");
            break;
        case 'O': {
            // Selects the last choice equal to the value, or none (-1) when no choice matches.
            int selected = -1;
            for (std::size_t k = 0; k < f.choices.size(); ++k)
                if (f.choices[k] == f.value) selected = static_cast<int>(k);
            dialog->setCurrentItem(f.editId, selected);
            break;
        }
        case 'M':
            dialog->setText(f.editId, f.memo);
            break;
        default:
            dialog->setText(f.editId, f.value);
            break;
    }
    return 1;
}

void Form::showMessage() {
    if (dialog && messageControl) dialog->setText(messageControl, message);
}

void Form::paintField(int index) {
    if (!dialog || index < 0 || index >= fieldCount()) return;
    // Colouring is off unless the setting is exactly "TRUE".
    if (setting(kSetGetColor) != "TRUE") return;
    const FormField& f = fields[static_cast<std::size_t>(index)];
    // Memos and check boxes keep the system colours; lists never look current.
    if (f.type == 'M' || f.type == 'R' || !dialog->hasControl(f.editId)) return;
    const bool isCurrent = index == highlighted && f.type != 'O';
    dialog->setColors(f.editId, colorSetting(isCurrent ? kSetGetCurrentWrite : kSetGetWrite),
                      colorSetting(isCurrent ? kSetGetCurrentBack : kSetGetBack),
                      setting(kSetGetBkMode) == "TRANSPARENT");
}

int Form::enterField(int index) {
    if (closing || !dialog || index < 0 || index >= fieldCount()) return 0;
    FormField& f = fields[static_cast<std::size_t>(index)];
    refused_ = -1;
    // oldValue holds the value from before this visit, taken before the control is read.
    f.oldValue = f.value;
    userIo().status(f.hint);
    readField(index);
    // Hooks find their field through `current`.
    current = index;
    // A field without a when hook is refused as well, not only one whose hook returns 0. refused_
    // tells the focus-out that follows that this field was never entered.
    if (!f.when || f.when(this) == 0) {
        refused_ = index;
        // The focus moves on before the control is disabled, so that a toolkit that moves the
        // focus away from a disabled control by itself does not skip a field.
        dialog->focusNext(false);
        if (dialog) dialog->setEnabled(f.editId, false);
        return 0;
    }
    showMessage();
    writeField(index);
    const int previous = highlighted;
    highlighted = index;
    paintField(previous);
    paintField(index);
    const int length = chars(dialog->text(f.editId));
    // In mode -1, a one-character text gets the caret after it; otherwise the whole text is
    // selected, so typing replaces it.
    if (mode == -1 && length == 1)
        dialog->setSelection(f.editId, 1, 0);
    else
        dialog->setSelection(f.editId, 0, length);
    return 1;
}

int Form::leaveField(int index) {
    if (closing || !dialog || index < 0 || index >= fieldCount()) return 0;
    FormField& f = fields[static_cast<std::size_t>(index)];
    userIo().status("");
    readField(index);
    // The message is cleared before the valid hook, so only this field's result is shown. A field
    // without a valid hook is accepted.
    message.clear();
    const int previous = highlighted;
    highlighted = -1;
    paintField(previous);
    paintField(index);
    int accepted = 1;
    if (f.valid) {
        current = index;
        accepted = f.valid(this);
        // The result does not hold the focus: the user sees the message and may come back.
        showMessage();
        // Shows any value the hook rewrote, such as a code the code checks padded with zeros.
        writeField(index);
    }
    // oldValue becomes the value as left, after any rewrite by the hook.
    f.oldValue = f.value;
    return accepted;
}

int Form::confirm() {
    if (!dialog) return 0;
    const int count = fieldCount();
    int rejected = -1;
    // Every field is read and the valid hooks of enabled controls run in field order. The first
    // rejection stops the pass, so later fields are neither read nor checked.
    for (int i = 0; i < count; ++i) {
        FormField& f = fields[static_cast<std::size_t>(i)];
        readField(i);
        if (f.valid && dialog->isEnabled(f.editId)) {
            current = i;
            if (f.valid(this) == 0) {
                rejected = i;
                break;
            }
        }
    }
    if (rejected >= 0) {
        const std::string text = message;
        showMessage();
        if (dialog) dialog->setFocus(fields[static_cast<std::size_t>(rejected)].editId);
        // Leaving the field that had the focus clears the message; the rejection stays shown.
        if (dialog) {
            message = text;
            showMessage();
        }
        return 0;
    }
    // No onSave, or an onSave returning 0, ends the dialog with 1; a non-zero return keeps it
    // open.
    if (!onSave || onSave(this) == 0) {
        // The save may have waited on a question while the window was closed under it.
        if (dialog) dialog->end(1);
        return 1;
    }
    // The save may have closed the dialog; confirm still returns 1.
    if (!dialog) return 1;
    // The dialog stays open: for the next record (the save has emptied the values), or with
    // what the user typed after a save that failed (its message on the message line).
    for (int i = 0; i < count; ++i) writeField(i);
    // The names shown beside codes belonged to the saved record; the next one has none yet.
    bool emptied = true;
    // Names are blanked only when every field's value is empty; memo texts are not looked at.
    // After a failed save that kept values, the names stay.
    for (int i = 0; i < count; ++i)
        if (!fields[static_cast<std::size_t>(i)].value.empty()) emptied = false;
    if (emptied) {
        for (const int control : nameLabels_) dialog->setText(control, "");
        nameLabels_.clear();
    }
    showMessage();
    // Going back to the first field leaves a field the save may have emptied: that is no leave
    // to check, and its complaint about the empty value would only mislead.
    restarting_ = true;
    if (dialog && focusFirst) focusFirstField();
    restarting_ = false;
    return 1;
}

int Form::runKeyHook(int index, int slot, Modifiers modifiers) {
    const FormHook hook =
        fields[static_cast<std::size_t>(index)].keyHooks[static_cast<std::size_t>(slot)];
    // A slot without a hook still counts as handled, so the key does nothing else.
    if (!hook) return 1;
    readField(index);
    current = index;
    // The hook sees the key's modifiers only during its call.
    keyModifiers = modifiers;
    const std::string before = fields[static_cast<std::size_t>(index)].value;
    // A window the hook opens takes the focus for a while; the user has not left the field.
    inKeyHook_ = true;
    hook(this);
    inKeyHook_ = false;
    keyModifiers = {};
    writeField(index);
    // What the field holds now is checked as it would be on leaving it; an empty field that
    // stayed empty was not typed into, and is not complained of.
    FormField& f = fields[static_cast<std::size_t>(index)];
    // The check's result does not move the focus or refuse the key; it only rewrites the field and
    // shows the message.
    if (f.valid && dialog && (f.value != before || !trim(f.value).empty())) {
        current = index;
        message.clear();
        f.valid(this);
        writeField(index);
        showMessage();
    }
    return 1;
}

int Form::fieldKey(int index, int key, Modifiers modifiers) {
    if (closing || !dialog || index < 0 || index >= fieldCount()) return 0;
    FormField& f = fields[static_cast<std::size_t>(index)];
    switch (key) {
        case kKeyTab:
            dialog->focusNext(modifiers.shift);
            return 1;
        case kKeyEnter:
            // In a memo, plain Enter is swallowed and Ctrl+Enter inserts a line break; in other
            // fields Enter reads the value and moves on.
            if (f.type == 'M') {
                if (modifiers.ctrl) {
                    // A new line in place of the selection.
                    std::string text = dialog->text(f.editId);
                    int start = 0, length = 0;
                    dialog->selection(f.editId, start, length);
                    if (length == 0) start = dialog->caret(f.editId);
                    // Caret and selection count characters; cutChars turns them into byte offsets.
                    // In "ñab" with start 1, from is 2, the bytes of "ñ".
                    const std::size_t from = cutChars(text, static_cast<std::size_t>(start)).size();
                    const std::size_t to =
                        cutChars(text, static_cast<std::size_t>(start + length)).size();
                    text.replace(from, to - from, "\n");
                    dialog->setText(f.editId, text);
                    dialog->setCaret(f.editId, start + 1);
                }
                return 1;
            }
            readField(index);
            dialog->focusNext(false);
            return 1;
        case kKeyUp:
        case kKeyDown:
            // Lists and memos keep Up and Down for the control itself.
            if (f.type == 'O' || f.type == 'M') return 0;
            dialog->focusNext(key == kKeyUp);
            return 1;
        case kKeyEscape:
            // Escape is swallowed even when escCloses is 0.
            if (escCloses) dialog->end(0);
            return 1;
        case kKeyF1:
            // In a date field, F1 opens the date chooser on the current text instead of the
            // field's own F1 hook. inKeyHook_ keeps the chooser's focus changes from entering or
            // leaving fields, and the chosen date is not passed to the valid hook here.
            if (f.type == 'D') {
                std::string day = storageDate(dialog->text(f.editId));
                inKeyHook_ = true;
                const bool chosen = chooseDate(day);
                inKeyHook_ = false;
                if (chosen && dialog) {
                    f.value = displayDate(day);
                    dialog->setText(f.editId, f.value);
                }
                return 1;
            }
            return runKeyHook(index, kHookF1, modifiers);
        case kKeyF2:
            return runKeyHook(index, kHookF2, modifiers);
        case kKeyF3:
            return runKeyHook(index, kHookF3, modifiers);
        case kKeyF4:
            return runKeyHook(index, kHookF4, modifiers);
        case kKeyF5:
            return runKeyHook(index, kHookF5, modifiers);
        case kKeyF6:
            // F6 is swallowed and runs no hook.
            return 1;
        case kKeyDelete:
            // Numbers and dates erase their digits themselves, as Backspace does.
            if (f.type != 'N' && f.type != 'D') return 0;
            return fieldChar(index, kDeleteCharacter, modifiers);
        case kKeyF7:
            return runKeyHook(index, kHookF7, modifiers);
        case kKeyF8:
            return runKeyHook(index, kHookF8, modifiers);
        default:
            return 0;
    }
}

int Form::fieldChar(int index, const std::string& character, Modifiers modifiers) {
    if (closing || !dialog || index < 0 || index >= fieldCount()) return 0;
    const FormField& f = fields[static_cast<std::size_t>(index)];
    // Lists and check boxes take characters as their controls do. For the others, a return of 0
    // lets the control take the character, and 1 means the form handled it.
    if (f.type == 'O' || f.type == 'R') return 0;
    const std::string text = dialog->text(f.editId);
    int start = 0, length = 0;
    dialog->selection(f.editId, start, length);
    // When r.applied is set, r.text and r.caret replace the control's text and caret.
    PictureResult r = pictureFilter(text, dialog->caret(f.editId), start, length, character,
                                    f.picture, f.type, modifiers);
    // What the control would take itself still has to fit the field.
    if (r.pass && insertsText(character) && f.width > 0 && chars(text) - length >= f.width) {
        r.pass = false;
        r.reason = refusalText(kRefusedTextWidth, static_cast<std::size_t>(f.width));
    }
    showRefusal(r.refused() ? r.reason : std::string());
    if (r.pass) return 0;
    if (r.applied) {
        dialog->setText(f.editId, r.text);
        dialog->setCaret(f.editId, r.caret);
    }
    return 1;
}

void Form::showRefusal(const std::string& reason) {
    // The reason for a refused key stays until a key is taken again.
    if (reason.empty()) {
        // Only a message that is still the refusal text is cleared, so a message a hook showed
        // since then stays.
        if (!refusal_.empty() && message == refusal_) {
            message.clear();
            showMessage();
        }
        refusal_.clear();
        return;
    }
    refusal_ = reason;
    message = reason;
    // Without a message line the reason goes to the status bar.
    if (messageControl)
        showMessage();
    else
        userIo().status(reason);
}

// --- running ----------------------------------------------------------------------------

int formRun(Form& form, const std::string& templateName) {
    return runDialog(templateName, form.events());
}

int formRunGenerated(Form& form) {
    std::vector<GeneratedField> layout;
    for (int i = 0; i < form.fieldCount(); ++i) {
        const FormField& f = form.fields[static_cast<std::size_t>(i)];
        GeneratedField g;
        g.labelId = f.labelId;
        g.label = f.label;
        g.editId = f.editId;
        // Room on the screen, not the length limit the engine sets.
        g.width = f.width <= 0 ? 10 : (f.width > 60 ? 60 : f.width);
        g.type = f.type;
        layout.push_back(std::move(g));
    }
    return runGeneratedDialog(form.title, layout, form.events());
}

}  // namespace kerto
