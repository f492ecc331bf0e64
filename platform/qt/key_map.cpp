/*
 * Translates Qt key events into the program's key terms. virtualKey first handles number-pad keys,
 * then derives letters, digits and function keys by offset, then looks the rest up in fixed
 * tables. typedCharacter separately decides which text, if any, an event types.
 */
#include "platform/qt/key_map.h"

#include "platform/qt/qt_text.h"

namespace kerto {
namespace {

// One row of a table: a Qt key code and the number it maps to.
struct KeyPair {
    int qt;
    int virtualKey;
};

// Keys whose virtual-key number cannot be derived from the Qt code by arithmetic.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, kKeyBackspace},
    {Qt::Key_Tab, kKeyTab},
    {Qt::Key_Backtab, kKeyTab},
    {Qt::Key_Return, kKeyEnter},
    {Qt::Key_Enter, kKeyEnter},
    {Qt::Key_Escape, kKeyEscape},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, kKeyPageUp},
    {Qt::Key_PageDown, kKeyPageDown},
    {Qt::Key_End, kKeyEnd},
    {Qt::Key_Home, kKeyHome},
    {Qt::Key_Left, kKeyLeft},
    {Qt::Key_Up, kKeyUp},
    {Qt::Key_Right, kKeyRight},
    {Qt::Key_Down, kKeyDown},
    {Qt::Key_Insert, kKeyInsert},
    {Qt::Key_Delete, kKeyDelete},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
};

// The number pad has keys of its own.
constexpr KeyPair kPadKeys[] = {
    {Qt::Key_Asterisk, 0x6A},   {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},     {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
    {Qt::Key_Enter, kKeyEnter},
};

}  // namespace

int virtualKey(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        // Pad digits get their own range, for example pad 7 gives 0x60 + 7 = 0x67, while the
        // top-row 7 gives '7'.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + (key - Qt::Key_0);
        // Checked before kKeys, so Plus, Minus, Period and Enter from the pad take their pad
        // numbers.
        for (const KeyPair& pair : kPadKeys) {
            if (pair.qt == key) return pair.virtualKey;
        }
    }
    // Qt letter codes are in alphabetical order, so Key_C gives 'C' whatever the Shift state.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    // For example, F5 gives kKeyF1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kKeyF1 + (key - Qt::Key_F1);
    // A linear scan where the first row that matches wins.
    for (const KeyPair& pair : kKeys) {
        if (pair.qt == key) return pair.virtualKey;
    }
    return 0;
}

Modifiers modifiersOf(Qt::KeyboardModifiers modifiers) {
    Modifiers result;
    result.shift = modifiers.testFlag(Qt::ShiftModifier);
    result.ctrl = modifiers.testFlag(Qt::ControlModifier);
    result.alt = modifiers.testFlag(Qt::AltModifier);
    return result;
}

std::string typedCharacter(const QKeyEvent& event, bool multiLine) {
    const int key = event.key();
    const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    const bool alt = event.modifiers().testFlag(Qt::AltModifier);
    // Backspace is returned whatever modifiers are held.
    if (key == Qt::Key_Backspace) return "\b";
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // In a single-line editor, Enter types nothing.
        if (!multiLine) return {};
        return ctrl ? "\n" : "\r";
    }
    // Ctrl or Alt alone make a command, not a character; both together are AltGr on Windows.
    if (ctrl != alt) return {};
    const QString text = event.text();
    if (text.isEmpty()) return {};
    for (char32_t c : text.toUcs4()) {
        // Any C0 or C1 control character, such as a tab (0x09), makes the whole result empty.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return {};
    }
    return toStdString(text);
}

}  // namespace kerto
