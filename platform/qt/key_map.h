// Qt key events in the program's terms: Windows virtual-key numbers, Modifiers and typed
// characters.
#pragma once

#include <QKeyEvent>
#include <string>

#include "platform/keys.h"

namespace kerto {

// The virtual-key number of a key event; 0 for keys that have none here (accented letters,
// bare modifier keys).
int virtualKey(const QKeyEvent& event);

Modifiers modifiersOf(Qt::KeyboardModifiers modifiers);

// The character a key event types, as UTF-8: printable text, "\b" for Backspace, and, in a
// multi-line editor only, "\r" for Enter and "\n" for Ctrl+Enter. Empty when the key types
// nothing or is a Ctrl or Alt combination.
std::string typedCharacter(const QKeyEvent& event, bool multiLine);

}  // namespace kerto
