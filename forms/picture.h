// Picture input: what one typed character does to a form field, decided from the field's
// picture and type before the edit control sees the character. Pure: the form engine hands in
// the control's state and writes back what comes out.
#pragma once

#include <string>
#include <string_view>

#include "platform/keys.h"

namespace kerto {

struct PictureResult {
    bool pass = true;         // the control processes the character itself, as usual
    std::string text;         // when applied: the text the control must show
    int caret = 0;            // when applied: where the caret goes, in characters
    bool applied = false;     // the filter has edited the text itself and swallowed the character
    bool digitsOnly = false;  // refused: the position takes digits only

    bool refused() const { return !pass && !applied; }
};

// Filters `character` (one UTF-8 character, or "\b", "\r", "\n") typed into a field that shows
// `text` with the caret at `caret` and `selectionLength` characters selected from
// `selectionStart` (its left end). Positions count characters, not bytes. `type` is the
// field's type ('C', 'N', 'D', 'M', 'L', ...); a picture beginning "@T" or "@E" makes the field
// a time or a year-month field whatever its type.
//
// Beyond "@S<width>[functions][ <template>]", a text field reads "@<width>" as "@S<width>" and a
// picture that does not start with "@" as a bare template as wide as itself ("999"). A width of
// 0 ("@S!") sets no limit. Other control characters than the three above pass untouched: they
// are the control's commands (copy, paste, undo), not text.
PictureResult pictureFilter(const std::string& text, int caret, int selectionStart,
                            int selectionLength, const std::string& character,
                            std::string_view picture, char type, Modifiers modifiers = {});

}  // namespace kerto
