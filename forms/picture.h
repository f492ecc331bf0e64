// Picture input: what one typed character does to a form field, decided from the field's
// picture and type before the edit control sees the character. Pure: the form engine hands in
// the control's state and writes back what comes out.
#pragma once

#include <string>
#include <string_view>

#include "platform/keys.h"

namespace kerto {

struct PictureResult {
    bool pass = true;      // the control processes the character itself, as usual
    std::string text;      // when applied: the text the control must show
    int caret = 0;         // when applied: where the caret goes, in characters
    bool applied = false;  // the filter has edited the text itself and swallowed the character
    // When refused: why, in words the user reads beside the field; empty where a refusal
    // needs none (nothing left to erase, a line break in a memo).
    std::string reason;

    bool refused() const { return !pass && !applied; }
};

// Why a typed character was refused.
inline constexpr const char* kRefusedNumberCharacter =
    "Ebbe a mezőbe csak számjegy, előjel és tizedesjel írható.";
inline constexpr const char* kRefusedWholeDigits = "A szám legfeljebb %d egész jegyű lehet.";
inline constexpr const char* kRefusedDecimals = "A szám legfeljebb %d tizedesjegyű lehet.";
inline constexpr const char* kRefusedNoDecimals = "Ebbe a mezőbe csak egész szám írható.";
inline constexpr const char* kRefusedSign = "Az előjel csak a szám elé írható.";
inline constexpr const char* kRefusedNumberWidth = "A szám nem fér el a mezőben.";
inline constexpr const char* kRefusedTextWidth = "Ebbe a mezőbe legfeljebb %d karakter írható.";
inline constexpr const char* kRefusedDigitPlace = "Ezen a helyen csak számjegy állhat.";
inline constexpr const char* kRefusedLetterPlace = "Ezen a helyen csak betű állhat.";
inline constexpr const char* kRefusedPlace = "Ezen a helyen ez a karakter nem állhat.";
inline constexpr const char* kRefusedDigitsOnly = "Ebbe a mezőbe csak számjegy írható.";
inline constexpr const char* kRefusedFull = "A mező megtelt; előbb töröljön belőle.";
inline constexpr const char* kRefusedLogical = "Ebbe a mezőbe csak T vagy F írható.";

// The Delete key as the filter takes it.
inline constexpr const char* kDeleteCharacter = "\x7f";

// A refusal text with its number in place of "%d".
std::string refusalText(const char* format, std::size_t number);

// Filters `character` (one UTF-8 character, or "\b", "\r", "\n") typed into a field that shows
// `text` with the caret at `caret` and `selectionLength` characters selected from
// `selectionStart` (its left end). Positions count characters, not bytes. `type` is the
// field's type ('C', 'N', 'D', 'M', 'L', ...); a picture beginning "@T" or "@E" makes the field
// a time or a year-month field whatever its type.
//
// Beyond "@S<width>[functions][ <template>]", a text field reads "@<width>" as "@S<width>" and a
// picture that does not start with "@" as a bare template as wide as itself ("999"). A width of
// 0 ("@S!") sets no limit. Other control characters than the three above pass untouched: they
// are the control's commands (copy, paste, undo), not text; but kDeleteCharacter stands for
// the Delete key. Numbers and dates erase their own digits with Backspace and Delete: the
// separators and the decimal sign stay where the picture puts them, and the rest closes up.
PictureResult pictureFilter(const std::string& text, int caret, int selectionStart,
                            int selectionLength, const std::string& character,
                            std::string_view picture, char type, Modifiers modifiers = {});

}  // namespace kerto
