/*
 * Exercises pictureFilter, which judges one keystroke against a field's picture and type and says
 * whether the control may handle it, is refused with a reason, or is applied by the filter itself
 * with new text and caret. It also exercises transform. Most tests walk a table of cases through
 * expectOutcome. typeSteps instead feeds each applied result into the next keystroke, as a control
 * would. Settings such as the date format and decimal sign are overridden per block with
 * ScopedSetting, and the last checks in FollowsTheSettings show the defaults back after each block
 * ends.
 */
#include "forms/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/format.h"
#include "rtl/settings.h"

namespace kerto {
namespace {

// The three things a keystroke can come to: the control handles it itself, it is refused, or the
// filter has already produced the field's new text and caret.
enum Outcome { kPass, kRefused, kApplied };

// Names the outcome actually produced, for failure messages. pass is tested first, so a result
// with pass set reads "pass" whatever applied holds.
const char* outcomeName(const PictureResult& result) {
    if (result.pass) return "pass";
    return result.applied ? "applied" : "refused";
}

// Only kApplied compares text and caret; for kPass and kRefused they are ignored, which is why the
// tables fill them with "" and 0. The ASSERT on applied returns from this helper alone, so a wrong
// outcome is not followed by meaningless text and caret mismatches.
void expectOutcome(const PictureResult& result, Outcome outcome, const char* text, int caret) {
    switch (outcome) {
        case kPass:
            EXPECT_TRUE(result.pass) << outcomeName(result);
            break;
        case kRefused:
            EXPECT_TRUE(result.refused()) << outcomeName(result);
            break;
        case kApplied:
            ASSERT_TRUE(result.applied) << outcomeName(result);
            EXPECT_EQ(result.text, text);
            EXPECT_EQ(result.caret, caret);
            break;
    }
}

// One keystroke per case, covering text, templates, numbers, dates, time, year-month, logical and
// memo fields.
TEST(Picture, FiltersOneCharacter) {
    // Caret, selection start and selection length are counted in characters. The text and
    // selection give the state before the key, typed is the key as a string (possibly multi-byte
    // or a control character), type is the field's type letter, and ctrl is the modifier state.
    struct Case {
        const char* text;
        int caret;
        int selectionStart;
        int selectionLength;
        const char* typed;
        const char* picture;
        char type;
        bool ctrl;
        Outcome outcome;
        const char* after;  // for kApplied
        // Caret expected after an applied result; ignored otherwise.
        int caretAfter;
    };
    // Worked examples. "123456" with 3 characters selected from 2 can take "7" under width 6,
    // since 6 − 3 + 1 = 4. In "ABCDEFGH" with "CDE" selected, "x" replaces the selection as "X",
    // giving "ABXFGH", and the caret lands at 3, the selection start plus one, not at the given
    // caret 1. In "        123.00" at caret 9, between 1 and 2, a 9 makes 1923, reformatted to "
    // 1,923.00", with the caret at 9, still just after the 9. In "      1,234.57" at caret 12, a 9
    // enters the first decimal place and pushes the 5 along while the 7 drops, giving ".95".
    const Case cases[] = {
        // Text with a digit template: letters and a character beyond the width are refused,
        // unless a selection makes room.
        {"12345", 5, 0, 0, "a", "@S6 999999", 'C', false, kRefused, "", 0},
        {"123456", 6, 0, 0, "7", "@S6 999999", 'C', false, kRefused, "", 0},
        {"12345", 5, 0, 0, "6", "@S6 999999", 'C', false, kPass, "", 0},
        {"1", 1, 0, 0, "-", "@S6 999999", 'C', false, kPass, "", 0},
        {"123456", 6, 2, 3, "7", "@S6 999999", 'C', false, kPass, "", 0},
        // Function letter "!": upper case with the Hungarian letters, widths in characters.
        {"ab", 2, 0, 0, "c", "@S8!", 'C', false, kApplied, "abC", 3},
        {"", 0, 0, 0, "ő", "@S8!", 'C', false, kApplied, "Ő", 1},
        {"ŐRÜ", 1, 0, 0, "é", "@S8!", 'C', false, kApplied, "ŐÉRÜ", 2},
        {"ABCDEFGH", 8, 0, 0, "x", "@S8!", 'C', false, kRefused, "", 0},
        {"ABCDEFGH", 1, 2, 3, "x", "@S8!", 'C', false, kApplied, "ABXFGH", 3},
        {"", 0, 0, 0, "x", "@S!", 'C', false, kApplied, "X", 1},  // no width, no limit
        {"őőő", 3, 0, 0, "a", "@S3", 'C', false, kRefused, "", 0},
        {"őő", 2, 0, 0, "a", "@S3", 'C', false, kPass, "", 0},
        // Template positions.
        {"", 0, 0, 0, "b", "@S2 !X", 'C', false, kApplied, "B", 1},
        {"ab", 0, 0, 0, "c", "@S3 !!!", 'C', false, kApplied, "Cb", 1},  // "!" overwrites
        {"B", 1, 0, 0, "x", "@S2 !X", 'C', false, kPass, "", 0},
        {"12", 2, 0, 0, "3", "@S5 99.99", 'C', false, kApplied, "12.", 3},
        {"12", 2, 0, 0, ".", "@S5 99.99", 'C', false, kApplied, "12.", 3},
        {"12", 2, 0, 0, "3", "@S5 99:99", 'C', false, kApplied, "12:", 3},
        {"ab", 2, 0, 0, "é", "@S3 AAA", 'C', false, kPass, "", 0},
        {"ab", 2, 0, 0, "1", "@S3 AAA", 'C', false, kRefused, "", 0},
        {"1", 1, 0, 0, " ", "@S3 ###", 'C', false, kPass, "", 0},
        {"1", 1, 0, 0, "a", "@S3 ###", 'C', false, kRefused, "", 0},
        {"", 0, 0, 0, "a", "@S3 NNN", 'C', false, kRefused, "", 0},  // not an input template
        {"12", 2, 0, 0, "x", "@S5 99", 'C', false, kPass, "", 0},    // past the template
        // Pictures without "@S": a bare template, and a width.
        {"12", 2, 0, 0, "a", "999", 'C', false, kRefused, "", 0},
        {"123", 3, 0, 0, "4", "999", 'C', false, kRefused, "", 0},
        {"12", 2, 0, 0, "3", "999", 'C', false, kPass, "", 0},
        {"abc", 3, 0, 0, "d", "@30", 'C', false, kPass, "", 0},
        {"123456789012345678901234567890", 30, 0, 0, "d", "@30", 'C', false, kRefused, "", 0},
        // Numbers: the text is reformatted and the caret follows the digit it was placed by.
        {"", 0, 0, 0, "x", "@N 999,999,999.99", 'N', false, kRefused, "", 0},
        {"      1,234.00", 0, 0, 14, "5", "@N 999,999,999.99", 'N', false, kApplied,
         "          5.00", 11},
        {"        123.00", 9, 0, 0, "9", "@N 999,999,999.99", 'N', false, kApplied,
         "      1,923.00", 9},
        {"      1,923.00", 8, 0, 0, "\b", "@N 999,999,999.99", 'N', false, kApplied,
         "        923.00", 8},
        {"      1,234.00", 3, 0, 0, ",", "@N 999,999,999.99", 'N', false, kApplied,
         "      1,234.00", 12},
        {"      1,234.00", 12, 0, 0, "5", "@N 999,999,999.99", 'N', false, kApplied,
         "      1,234.50", 13},
        {"      1,234.57", 12, 0, 0, "9", "@N 999,999,999.99", 'N', false, kApplied,
         "      1,234.95", 13},
        {"      1,234.50", 14, 0, 0, "6", "@N 999,999,999.99", 'N', false, kRefused, "", 0},
        {"          0.00", 11, 0, 0, "5", "@N 999,999,999.99", 'N', false, kApplied,
         "          5.00", 11},
        {"          5.00", 10, 0, 0, "0", "@N 999,999,999.99", 'N', false, kApplied,
         "          5.00", 10},  // a leading zero goes
        {"", 0, 0, 0, "-", "@N 999,999,999.99", 'N', false, kApplied, "-", 1},
        {"-", 1, 0, 0, "5", "@N 999,999,999.99", 'N', false, kApplied, "         -5.00", 11},
        {"      1,234.00", 0, 0, 0, "-", "@N 999,999,999.99", 'N', false, kApplied,
         "     -1,234.00", 6},
        {"         -5.00", 9, 0, 0, "-", "@N 999,999,999.99", 'N', false, kRefused, "", 0},
        {"      1,234.00", 11, 0, 0, "-", "@N 999,999,999.99", 'N', false, kRefused, "", 0},
        {"", 0, 0, 0, ".", "@N 999,999,999.99", 'N', false, kApplied, ".", 1},
        {".", 1, 0, 0, "5", "@N 999,999,999.99", 'N', false, kApplied, "          0.50", 13},
        {"123", 3, 0, 0, "4", "@N 999", 'N', false, kRefused, "", 0},  // would lose the 1
        {"123", 1, 0, 0, ".", "@N 999", 'N', false, kRefused, "", 0},
        {" 12", 3, 0, 0, "3", "@N 999", 'N', false, kApplied, "123", 3},
        {"", 0, 0, 0, "\x16", "@N 999", 'N', false, kPass, "", 0},  // Ctrl+V
        // Dates, default format.
        {"2024.05.01", 10, 0, 0, "\b", "@D", 'D', false, kApplied, "2024.05.0", 9},
        {"2024.05", 5, 0, 0, "\b", "@D", 'D', false, kApplied, "2020.5", 3},
        {"2024.05.01", 2, 4, 3, "\b", "@D", 'D', false, kApplied, "2024.01", 4},
        {"2024", 0, 0, 0, "\b", "@D", 'D', false, kRefused, "", 0},
        {"2024.05.01", 10, 0, 0, "3", "@D", 'D', false, kRefused, "", 0},
        {"2024.05.01", 8, 0, 0, "3", "@D", 'D', false, kApplied, "2024.05.30", 9},
        {"2024.05.01", 0, 0, 10, "1", "@D", 'D', false, kApplied, "1", 1},
        {"2024", 4, 0, 0, "x", "@D", 'D', false, kRefused, "", 0},
        {"2024", 4, 0, 0, "\r", "@D", 'D', false, kPass, "", 0},
        // Time and year-month, whatever the field's type.
        {"12:34", 5, 0, 0, "5", "@T", 'C', false, kRefused, "", 0},
        {"12:3", 4, 0, 0, "a", "@T", 'C', false, kRefused, "", 0},
        {"12:3", 1, 0, 0, "5", "@T", 'C', false, kApplied, "15:23", 3},
        {"12:34", 0, 0, 5, "0", "@T", 'C', false, kApplied, "0", 1},
        {"202", 3, 0, 0, "4", "@E", 'C', false, kApplied, "2024.", 5},
        {"2024.", 5, 0, 0, "0", "@E", 'C', false, kApplied, "2024.0", 6},
        {"2024.05", 7, 0, 0, "1", "@E", 'C', false, kRefused, "", 0},
        // Logical.
        {"", 0, 0, 0, "T", "@L", 'L', false, kPass, "", 0},
        {"", 0, 0, 0, "f", "@L", 'L', false, kPass, "", 0},
        {"", 0, 0, 0, "I", "@L", 'L', false, kRefused, "", 0},
        // Memo: Enter and line feed only with Ctrl; everything else passes.
        {"abc", 3, 0, 0, "\r", "", 'M', false, kRefused, "", 0},
        {"abc", 3, 0, 0, "\n", "", 'M', false, kRefused, "", 0},
        {"abc", 3, 0, 0, "\r", "", 'M', true, kPass, "", 0},
        {"abc", 3, 0, 0, "\n", "", 'M', true, kPass, "", 0},
        {"abc", 3, 0, 0, "x", "", 'M', false, kPass, "", 0},
        // Editing keys pass elsewhere; an empty picture lets everything pass.
        {"12", 2, 0, 0, "\b", "@S2 99", 'C', false, kPass, "", 0},
        {"12", 2, 0, 0, "\r", "@S2 99", 'C', false, kPass, "", 0},
        {"", 0, 0, 0, "x", "", 'N', false, kPass, "", 0},
    };
    // SCOPED_TRACE puts the whole case into any failure message, since the table rows themselves
    // carry no names.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "\"" << c.text << "\" caret " << c.caret << " selection "
                     << c.selectionStart << "+" << c.selectionLength << " typed \"" << c.typed
                     << "\" picture \"" << c.picture << "\" type " << c.type);
        // Only the memo cases set ctrl. It is what lets Enter and line feed through there.
        Modifiers modifiers;
        modifiers.ctrl = c.ctrl;
        expectOutcome(pictureFilter(c.text, c.caret, c.selectionStart, c.selectionLength, c.typed,
                                    c.picture, c.type, modifiers),
                      c.outcome, c.after, c.caretAfter);
    }
}

// Repeats text count times; a count of zero or less gives an empty string.
std::string times(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Widths, positions and template places count characters however many bytes each takes: two
// for "ő", four for "😀".
TEST(Picture, MultiByteTextsKeepWidthsInCharacters) {
    // 63 and 64 copies of the two-byte "ő", so 126 and 128 bytes. With "@64", adding to o63 passes
    // and adding to o64 is refused, while 32 four-byte emoji (128 bytes, 32 characters) still take
    // another letter. The width therefore counts characters, not bytes.
    const std::string o63 = times("ő", 63), o64 = times("ő", 64);
    // text is a std::string here, not a pointer, so the built strings o63, o64 and times(...) can
    // sit in the table.
    const struct {
        std::string text;
        int caret;
        int selectionStart;
        int selectionLength;
        const char* typed;
        const char* picture;
        Outcome outcome;
        const char* after;
        int caretAfter;
    } cases[] = {
        {"őű", 2, 0, 0, "é", "@S3", kPass, "", 0},
        {"őűé", 3, 0, 0, "a", "@S3", kRefused, "", 0},
        {"őűé", 2, 1, 1, "a", "@S3", kPass, "", 0},  // over a selected letter
        {"😀😀", 2, 0, 0, "😀", "@S3", kPass, "", 0},
        {"😀😀😀", 3, 0, 0, "a", "@S3", kRefused, "", 0},
        {o63, 63, 0, 0, "ő", "@64", kPass, "", 0},
        {o64, 64, 0, 0, "a", "@64", kRefused, "", 0},
        {o64, 11, 10, 1, "a", "@64", kPass, "", 0},
        {times("😀", 64), 64, 0, 0, "ő", "@64", kRefused, "", 0},
        {times("😀", 32), 32, 0, 0, "ő", "@64", kPass, "", 0},
        // Upper case goes in at the caret's character, not its byte.
        {"őű", 1, 0, 0, "é", "@S4!", kApplied, "őÉű", 2},
        {"ŐŰÉ", 3, 0, 0, "á", "@S3!", kRefused, "", 0},
        {"ŐŰÉ", 3, 1, 2, "á", "@S3!", kApplied, "ŐÁ", 2},
        {"😀ő", 1, 0, 0, "ü", "@S3!", kApplied, "😀Üő", 2},
        // Template places.
        {"ő😀", 1, 0, 0, "x", "@S5 !!!!!", kApplied, "őX", 2},
        {"őő", 2, 0, 0, "3", "@S5 AA999", kPass, "", 0},
        {"őő", 2, 0, 0, "ű", "@S5 AA999", kRefused, "", 0},
        {"ő", 1, 0, 0, "1", "@S4 !.99", kApplied, "ő.", 2},
        {"őé", 2, 0, 0, "á", "AAA", kPass, "", 0},
        {"őéá", 3, 0, 0, "ü", "AAA", kRefused, "", 0},
        {"2024.05", 7, 0, 0, "ő", "@D", kRefused, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "\"" << c.text << "\" caret " << c.caret << " selection "
                     << c.selectionStart << "+" << c.selectionLength << " typed \"" << c.typed
                     << "\" picture \"" << c.picture << "\"");
        // The field type is not in the table. It is taken from the picture: 'D' for exactly "@D",
        // 'C' for everything else.
        const char type = std::string_view(c.picture) == "@D" ? 'D' : 'C';
        expectOutcome(pictureFilter(c.text, c.caret, c.selectionStart, c.selectionLength, c.typed,
                                    c.picture, type),
                      c.outcome, c.after, c.caretAfter);
    }
}

// Backspace and Delete in a number erase the digit beside the caret and close the number up;
// the blanks and thousands separators are passed over and the decimal sign only stepped over,
// so that the value never jumps by a hundredfold. Dates erase their digits the same way.
TEST(Picture, NumbersAndDatesEraseTheirOwnDigits) {
    // Nine integer digits in groups of three and two decimals. The shown texts are 14 characters
    // wide, right-aligned with leading blanks.
    const char* const amount = "@N 999,999,999.99";
    // key is "\b" for Backspace or kDeleteCharacter for Delete. Expected results follow the same
    // rules as the first table.
    const struct {
        const char* text;
        int caret;
        int selectionStart;
        int selectionLength;
        const char* key;
        const char* picture;
        char type;
        Outcome outcome;
        const char* after;
        int caretAfter;
    } cases[] = {
        // Backspace.
        {"      1,923.00", 11, 0, 0, "\b", amount, 'N', kApplied, "        192.00", 11},
        {"      1,923.00", 12, 0, 0, "\b", amount, 'N', kApplied, "      1,923.00", 11},
        {"      1,923.45", 13, 0, 0, "\b", amount, 'N', kApplied, "      1,923.50", 12},
        {"         -5.00", 10, 0, 0, "\b", amount, 'N', kApplied, "          5.00", 10},
        {"          5.00", 11, 0, 0, "\b", amount, 'N', kApplied, "", 0},
        {"        123.00", 3, 0, 0, "\b", amount, 'N', kRefused, "", 0},
        {"123", 3, 0, 0, "\b", "@N 999", 'N', kApplied, " 12", 3},
        // Over a selection: the selection goes, the rest closes up.
        {"      1,923.45", 8, 8, 2, "\b", amount, 'N', kApplied, "         13.45", 10},
        {"      1,923.00", 14, 0, 14, "\b", amount, 'N', kApplied, "", 0},
        // Signs typed ahead of the digits are the control's to erase.
        {"-", 1, 0, 0, "\b", amount, 'N', kPass, "", 0},
        {".", 1, 0, 0, "\b", amount, 'N', kPass, "", 0},
        // Delete.
        {"      1,923.00", 7, 0, 0, kDeleteCharacter, amount, 'N', kApplied, "        123.00", 9},
        {"        123.00", 11, 0, 0, kDeleteCharacter, amount, 'N', kApplied, "        123.00", 12},
        {"        123.45", 12, 0, 0, kDeleteCharacter, amount, 'N', kApplied, "        123.50", 12},
        {"        123.00", 14, 0, 0, kDeleteCharacter, amount, 'N', kRefused, "", 0},
        {"2024.05.01", 5, 0, 0, kDeleteCharacter, "@D", 'D', kApplied, "2024.50.1", 5},
        {"2024.05.01", 10, 0, 0, kDeleteCharacter, "@D", 'D', kRefused, "", 0},
        // Text keeps the control's own editing.
        {"abc", 1, 0, 0, kDeleteCharacter, "@S3", 'C', kPass, "", 0},
        {"abc", 1, 0, 0, "\b", "@S3", 'C', kPass, "", 0},
    };
    // The trace calls the key Backspace when its first byte is '\b' and Delete otherwise; the
    // table holds only these two keys.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "\"" << c.text << "\" caret " << c.caret << " selection "
                     << c.selectionStart << "+" << c.selectionLength << " key "
                     << (c.key[0] == '\b' ? "Backspace" : "Delete") << " picture \"" << c.picture
                     << "\"");
        expectOutcome(pictureFilter(c.text, c.caret, c.selectionStart, c.selectionLength, c.key,
                                    c.picture, c.type),
                      c.outcome, c.after, c.caretAfter);
    }
}

// A refused character comes with the reason the field shows; one refused for want of
// anything to act on (an erase at the edge, a line break in a memo) needs none.
TEST(Picture, ARefusedCharacterSaysWhy) {
    // Same amount picture as before; the width, integer and decimal limits in the messages come
    // from it.
    const char* const amount = "@N 999,999,999.99";
    // reason is a std::string so named constants and spelled-out messages compare the same way.
    // The spelled-out ones carry counts taken from the picture: 9 integer digits, 2 decimals, 5
    // characters.
    const struct {
        const char* text;
        int caret;
        const char* typed;
        const char* picture;
        char type;
        std::string reason;
    } cases[] = {
        {"", 0, "x", amount, 'N', kRefusedNumberCharacter},
        {"123,456,789.00", 11, "1", amount, 'N', "A szám legfeljebb 9 egész jegyű lehet."},
        {"      1,234.50", 14, "6", amount, 'N', "A szám legfeljebb 2 tizedesjegyű lehet."},
        {"123", 1, ".", "@N 999", 'N', kRefusedNoDecimals},
        {"      1,234.00", 11, "-", amount, 'N', kRefusedSign},
        {"123,456,789.00", 0, "-", amount, 'N', kRefusedNumberWidth},
        {"őőőőő", 5, "a", "@S5", 'C', "Ebbe a mezőbe legfeljebb 5 karakter írható."},
        {"12", 2, "a", "@S6 999999", 'C', kRefusedDigitPlace},
        {"ab", 2, "1", "@S3 AAA", 'C', kRefusedLetterPlace},
        {"", 0, "a", "@S3 NNN", 'C', kRefusedPlace},
        {"2024", 4, "x", "@D", 'D', kRefusedDigitsOnly},
        {"2024.05.01", 10, "3", "@D", 'D', kRefusedFull},
        {"12:34", 5, "5", "@T", 'C', kRefusedFull},
        {"", 0, "I", "@L", 'L', kRefusedLogical},
        {"        123.00", 14, kDeleteCharacter, amount, 'N', ""},
        {"abc", 3, "\r", "", 'M', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "\"" << c.text << "\" typed \"" << c.typed
                                          << "\" picture \"" << c.picture << "\"");
        // No selection in any of these cases, so the reason depends only on the text, caret, key
        // and picture.
        const PictureResult result =
            pictureFilter(c.text, c.caret, 0, 0, c.typed, c.picture, c.type);
        EXPECT_TRUE(result.refused());
        // The last two cases, Delete at the end of a number and Enter in a memo without Ctrl, must
        // come back refused with an empty reason.
        EXPECT_EQ(result.reason, c.reason);
    }
}

// One keystroke of a typing script and the result expected from it. text and caret are checked
// only when the outcome is kApplied.
struct Step {
    const char* typed;
    Outcome outcome;
    const char* text;  // the control's text afterwards
    int caret;
};

// Types one character after another, each into the result of the one before.
void typeSteps(std::string_view picture, char type, const std::vector<Step>& steps) {
    // Every script starts from an empty field with the caret at 0.
    std::string text;
    int caret = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "picture \"" << picture << "\" typed \"" << step.typed
                                          << "\" into \"" << text << "\"");
        const PictureResult result = pictureFilter(text, caret, 0, 0, step.typed, picture, type);
        expectOutcome(result, step.outcome, step.text, step.caret);
        // Only applied results move the state on. A passed key leaves text and caret unchanged
        // here, because nothing plays the control's own insertion, so a script step after a kPass
        // sees the old text.
        if (result.applied) {
            text = result.text;
            caret = result.caret;
        }
    }
}

// In the date, the fifth digit brings the first dot: "2024" plus "0" gives "2024.0" with caret 6,
// past the dot. In the number, "." changes no text but moves the caret from 11 to 12, onto the
// first decimal. In the time, the second hour digit adds the colon: "0" plus "8" gives "08:" with
// caret 3.
TEST(Picture, TypingFieldByField) {
    // The date shows its dots as the digits arrive; the caret jumps over each.
    typeSteps("@D", 'D',
              {{"2", kApplied, "2", 1},
               {"0", kApplied, "20", 2},
               {"2", kApplied, "202", 3},
               {"4", kApplied, "2024", 4},
               {"0", kApplied, "2024.0", 6},
               {"5", kApplied, "2024.05", 7},
               {"0", kApplied, "2024.05.0", 9},
               {"1", kApplied, "2024.05.01", 10},
               {"9", kRefused, "", 0}});
    // Four digits get a thousands separator; "." puts the caret behind the decimal sign.
    typeSteps("@N 999,999,999.99", 'N',
              {{"1", kApplied, "          1.00", 11},
               {"2", kApplied, "         12.00", 11},
               {"3", kApplied, "        123.00", 11},
               {"4", kApplied, "      1,234.00", 11},
               {".", kApplied, "      1,234.00", 12},
               {"5", kApplied, "      1,234.50", 13},
               {"6", kApplied, "      1,234.56", 14},
               {"7", kRefused, "", 0}});
    // Hours and minutes, the colon put in as soon as the hours are complete.
    typeSteps("@T", 'C',
              {{"0", kApplied, "0", 1},
               {"8", kApplied, "08:", 3},
               {"3", kApplied, "08:3", 4},
               {"0", kApplied, "08:30", 5},
               {"1", kRefused, "", 0}});
}

// Each braced block holds its ScopedSetting values only until the block closes.
TEST(Picture, FollowsTheSettings) {
    {
        // The date separator follows the format setting: "-" here in place of the default ".".
        const ScopedSetting format(kSetDateFormat, "YYYY-MM-DD");
        typeSteps("@D", 'D',
                  {{"2", kApplied, "2", 1},
                   {"0", kApplied, "20", 2},
                   {"2", kApplied, "202", 3},
                   {"4", kApplied, "2024", 4},
                   {"0", kApplied, "2024-0", 6},
                   {"5", kApplied, "2024-05", 7},
                   {"0", kApplied, "2024-05-0", 9},
                   {"1", kApplied, "2024-05-01", 10}});
    }
    {
        // A decimal comma: "," and "." both lead to the decimals.
        const ScopedSetting sign(kSetTizedesjel, ",");
        // With "," as decimal sign the picture groups with "." and shows ",", so the field is 10
        // characters wide. The caret rests at 7, before the decimal sign. A typed "." still moves
        // it to 8, onto the decimals.
        typeSteps("@N 999.999,99", 'N',
                  {{"1", kApplied, "      1,00", 7},
                   {"2", kApplied, "     12,00", 7},
                   {"3", kApplied, "    123,00", 7},
                   {"4", kApplied, "  1.234,00", 7},
                   {".", kApplied, "  1.234,00", 8},
                   {"5", kApplied, "  1.234,50", 9}});
    }
    {
        // Upper case follows the letter tables, read at the time of typing.
        const ScopedSetting lower(kSetHunLower, "öüóőúéáűíñ");
        // Both tables are set together, so "ñ" and "Ñ" take the same tenth position in each.
        const ScopedSetting upper(kSetHunUpper, "ÖÜÓŐÚÉÁŰÍÑ");
        // Called without a selection or modifiers. The "!" function upper-cases "ñ" by the tables
        // in force at this call.
        const PictureResult result = pictureFilter("", 0, 0, 0, "ñ", "@S8!", 'C');
        EXPECT_EQ(result.text, "Ñ");
        // Checked in the same scope, with "ñ" present in the tables: an "A" template place accepts
        // it as a letter.
        EXPECT_EQ(pictureFilter("", 0, 0, 0, "ñ", "@S3 AAA", 'C').pass, true);
    }
    // After the blocks the defaults read back ("YYYY.MM.DD" and "."), which shows each
    // ScopedSetting undone at the end of its block.
    EXPECT_EQ(setting(kSetDateFormat), "YYYY.MM.DD");
    EXPECT_EQ(setting(kSetTizedesjel), ".");
}

// A picture is user data (a list column's mask): an absurd width is read as the cap, and no
// picture, however malformed, makes the picture functions misbehave.
TEST(Picture, AbsurdWidthsAndRandomPicturesAreHarmless) {
    // Widths far past any sane size, one also past what a 64-bit integer holds. The second carries
    // "!", so the shown start is upper case.
    const struct {
        const char* picture;
        const char* start;
    } wide[] = {{"@S666666666666", "abc"}, {"@S99999999999999999999999!", "ABC"}};
    for (const auto& c : wide) {
        // transform with two arguments, the picture applied to "abc" for display. Its length must
        // come out exactly kMaxPictureWidth, not the asked-for width.
        const std::string shown = transform("abc", c.picture);
        EXPECT_EQ(shown.size(), kMaxPictureWidth) << c.picture;
        EXPECT_EQ(shown.substr(0, 3), c.start);
    }
    // Typing goes on in a field that wide; the cap still stops it.
    EXPECT_FALSE(pictureFilter("abc", 3, 3, 0, "d", "@666666666666666666666", 'C').refused());
    const std::string full(kMaxPictureWidth, 'x');
    // A text already kMaxPictureWidth characters long is refused another one, whatever the picture
    // asks for.
    EXPECT_TRUE(pictureFilter(full, 0, 0, 0, "d", "@S666666666666", 'C').refused());
    // Characters that mean something in pictures, plus digits and the two-byte "ő". Indexing picks
    // single bytes, so half of an "ő" can land in a picture, which gives malformed UTF-8 pictures
    // as well.
    const std::string alphabet = "@SNDLTE!9X#A,.- 0123456789ő";
    // Fixed seed, so every run builds the same 1500 pictures and a failure can be reproduced.
    std::uint32_t seed = 12345;
    // Linear congruential step; each call advances seed and returns bits 16 to 30 of it, a value
    // from 0 to 32767.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int n = 0; n < 1500; ++n) {
        // About half the pictures start with "@", the rest are bare templates.
        std::string picture = next() % 2 ? "@" : "";
        // Each picture has 0 to 23 random characters.
        for (std::uint32_t k = next() % 24; k > 0; --k)
            picture += alphabet[next() % alphabet.size()];
        // Sources covering empty, a negative decimal, accented letters, and a number longer than
        // many widths.
        for (const char* source : {"", "-1234.5", "árvíz", "99999999999999999999.999"}) {
            // Results are discarded. The test asks only that transform in both directions and
            // pictureFilter for three types return for every combination.
            for (int toStorage : {0, 1}) (void)transform(source, picture, toStorage);
            for (char type : {'C', 'N', 'D'})
                (void)pictureFilter(source, 0, 0, 0, "7", picture, type);
        }
    }
}

}  // namespace
}  // namespace kerto
