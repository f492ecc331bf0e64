#include "forms/picture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "rtl/format.h"
#include "rtl/hun_text.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {

namespace {

// Texts as one string per character, so that positions count characters.
using Chars = std::vector<std::string>;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

Chars toChars(std::string_view text) {
    Chars out;
    for (const std::string_view ch : splitChars(text)) out.emplace_back(ch);
    return out;
}

std::string join(const Chars& chars) {
    std::string out;
    for (const std::string& ch : chars) out += ch;
    return out;
}

std::size_t find(const Chars& chars, std::string_view ch, std::size_t from = 0) {
    for (std::size_t i = from; i < chars.size(); ++i) {
        if (chars[i] == ch) return i;
    }
    return kNone;
}

bool isDigit(std::string_view ch) {
    return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
}

bool isControl(std::string_view ch) {
    return ch.size() == 1 && (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F);
}

std::string decimalSign() {
    return std::string(cutChars(setting(kSetTizedesjel), 1));
}

PictureResult passes() {
    return {};
}

PictureResult refuses() {
    PictureResult result;
    result.pass = false;
    return result;
}

// A character refused because its position takes digits only.
PictureResult refusesNonDigit() {
    PictureResult result = refuses();
    result.digitsOnly = true;
    return result;
}

PictureResult applies(const Chars& text, std::size_t caret) {
    PictureResult result;
    result.pass = false;
    result.applied = true;
    result.text = join(text);
    result.caret = static_cast<int>(std::min(caret, text.size()));
    return result;
}

// The control's text with the selection taken out: a typed character replaces the selection.
struct Working {
    Chars text;
    std::size_t caret = 0;
    bool hadSelection = false;
};

Working workingCopy(const std::string& text, int caret, int selectionStart, int selectionLength) {
    Working work;
    work.text = toChars(text);
    const long size = static_cast<long>(work.text.size());
    const auto clamp = [size](long at) {
        return static_cast<std::size_t>(std::clamp(at, 0L, size));
    };
    if (selectionLength > 0) {
        const std::size_t start = clamp(selectionStart);
        const std::size_t end = clamp(static_cast<long>(selectionStart) + selectionLength);
        work.text.erase(work.text.begin() + start, work.text.begin() + end);
        work.caret = start;
        work.hadSelection = end > start;
    } else {
        work.caret = clamp(caret);
    }
    return work;
}

std::size_t countDigits(const Chars& text, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t i = from; i < to && i < text.size(); ++i) count += isDigit(text[i]);
    return count;
}

std::string digitsOf(const Chars& text) {
    std::string digits;
    for (const std::string& ch : text) {
        if (isDigit(ch)) digits += ch;
    }
    return digits;
}

// The position just after the n-th digit; 0 for n = 0, the end when there are fewer digits.
std::size_t afterDigit(const Chars& text, std::size_t n) {
    if (n == 0) return 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isDigit(text[i]) && --n == 0) return i + 1;
    }
    return text.size();
}

// --- Text -----------------------------------------------------------------------------------

struct TextPicture {
    std::size_t width = 0;  // 0: no limit
    bool upper = false;     // function letter "!"
    Chars templ;
};

// "@S<width><functions>[ <template>]"; "@<width>" stands for "@S<width>" and a picture without
// "@" is a bare template. Returns false for the pictures of other kinds ("@D" on a text field).
bool readTextPicture(std::string_view picture, TextPicture& out) {
    std::string_view rest;
    if (picture[0] != '@') {
        out.width = charCount(picture);
        out.templ = toChars(picture);
        return true;
    }
    if (picture.substr(0, 2) == "@S") {
        rest = picture.substr(2);
    } else if (picture.size() > 1 && picture[1] >= '0' && picture[1] <= '9') {
        rest = picture.substr(1);
    } else {
        return false;
    }
    std::size_t i = 0;
    out.width = pictureWidth(rest, i);
    const std::size_t blank = rest.find(' ', i);
    const std::string_view functions =
        rest.substr(i, blank == std::string_view::npos ? blank : blank - i);
    out.upper = functions.find('!') != std::string_view::npos;
    if (blank != std::string_view::npos) out.templ = toChars(rest.substr(blank + 1));
    return true;
}

PictureResult textFilter(Working work, const std::string& ch, std::string_view picture) {
    TextPicture pic;
    if (!readTextPicture(picture, pic)) return passes();
    if (pic.width > 0 && work.text.size() >= pic.width) return refuses();
    if (pic.upper) {
        work.text.insert(work.text.begin() + work.caret, upperHu(ch));
        return applies(work.text, work.caret + 1);
    }
    // Past the template the display picture copies characters as they come, so input does too.
    if (work.caret >= pic.templ.size()) return passes();

    // A template position holds one character: it is overwritten, unless the typed character
    // replaces a selection or extends the text.
    const auto put = [&work](const std::string& value) {
        if (work.hadSelection || work.caret == work.text.size()) {
            work.text.insert(work.text.begin() + work.caret, value);
        } else {
            work.text[work.caret] = value;
        }
        return applies(work.text, work.caret + 1);
    };
    const std::string& t = pic.templ[work.caret];
    const bool digit = isDigit(ch);
    if (t == "9") return digit || ch == "-" || ch == "+" ? passes() : refusesNonDigit();
    if (t == "#")
        return digit || ch == "-" || ch == "+" || ch == " " ? passes() : refusesNonDigit();
    if (t == "A") return isHunLetter(ch) ? passes() : refuses();
    if (t == "X") return passes();
    if (t == "!") return put(upperHu(ch));
    // The separator takes the position; the typed character is used up by it.
    if (t == "." || t == "," || t == ":") return put(t);
    return refuses();
}

// --- Number ---------------------------------------------------------------------------------

struct NumberText {
    bool negative = false;
    bool hasSign = false;  // decimal sign
    std::string whole;
    std::string fraction;
};

NumberText readNumber(const Chars& text, const std::string& sign) {
    NumberText number;
    for (const std::string& ch : text) {
        if (isDigit(ch)) {
            (number.hasSign ? number.fraction : number.whole) += ch;
        } else if (ch == "-") {
            number.negative = true;
        } else if (ch == sign && !number.hasSign) {
            number.hasSign = true;
        }
    }
    return number;
}

// Where the caret goes in the reformatted text, found by the digits around it rather than by
// positions: the text is right-aligned, so its blanks and thousands separators shift with
// every digit.
enum class Anchor { kWhole, kFraction, kDecimalSign, kMinus };

std::size_t placeCaret(const Chars& shown, const std::string& sign, Anchor anchor,
                       std::size_t count) {
    const std::size_t signAt = find(shown, sign);
    switch (anchor) {
        case Anchor::kDecimalSign:
            return signAt == kNone ? shown.size() : signAt + 1;
        case Anchor::kFraction:
            // count digits of the fraction lie left of the caret
            if (signAt == kNone) return shown.size();
            for (std::size_t i = signAt + 1; i < shown.size(); ++i) {
                if (isDigit(shown[i]) && --count == 0) return i + 1;
            }
            return shown.size();
        case Anchor::kMinus: {
            const std::size_t minus = find(shown, "-");
            if (minus != kNone) return minus + 1;
            count = kNone;  // the sign found no place: before the first digit
            break;
        }
        case Anchor::kWhole:
            break;
    }
    // count whole digits lie right of the caret: after the (count + 1)-th from the right.
    std::size_t end = signAt;
    if (end == kNone) {
        end = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (isDigit(shown[i])) end = i + 1;
        }
    }
    std::size_t leftmost = end;
    std::size_t seen = 0;
    for (std::size_t i = end; i-- > 0;) {
        if (!isDigit(shown[i])) continue;
        if (seen++ == count) return i + 1;
        leftmost = i;
    }
    return leftmost;
}

PictureResult numberFilter(Working work, const std::string& ch, std::string_view picture) {
    const std::string sign = decimalSign();
    // Both "." and "," mean the decimals, whichever the decimal sign is: the thousands
    // separators are never typed, the reformatting puts them in.
    const bool decimal = ch == "." || ch == "," || ch == sign;
    if (!isDigit(ch) && ch != "-" && !decimal) return refuses();
    if (picture.substr(0, 3) != "@N ") return passes();

    std::size_t wholePlaces = 0;
    std::size_t places = 0;
    bool inFraction = false;
    for (const std::string& t : toChars(picture.substr(3))) {
        if (t == sign && !inFraction) {
            inFraction = true;
        } else if (isDigit(t)) {
            ++(inFraction ? places : wholePlaces);
        }
    }

    Chars& text = work.text;
    Anchor anchor = Anchor::kWhole;
    std::size_t count = 0;
    if (decimal) {
        if (places == 0) return refuses();
        if (find(text, sign) == kNone) text.push_back(sign);
        anchor = Anchor::kDecimalSign;
    } else if (ch == "-") {
        // Only in front of the number, once.
        if (find(text, "-") != kNone || countDigits(text, 0, work.caret) > 0) return refuses();
        text.insert(text.begin() + work.caret, ch);
        anchor = Anchor::kMinus;
    } else {
        text.insert(text.begin() + work.caret, ch);
        const std::size_t signAt = find(text, sign);
        if (signAt != kNone && work.caret > signAt) {
            anchor = Anchor::kFraction;
            count = countDigits(text, signAt + 1, work.caret + 1);
        } else {
            count = countDigits(text, work.caret + 1, signAt == kNone ? text.size() : signAt);
        }
    }

    NumberText number = readNumber(text, sign);
    if (number.whole.empty() && number.fraction.empty()) {
        // Nothing to format yet: keep the sign, or the decimal sign, typed ahead of the digits.
        Chars kept;
        if (number.negative) kept.push_back("-");
        if (number.hasSign) kept.push_back(sign);
        return applies(kept, kept.size());
    }
    number.whole.erase(0, number.whole.find_first_not_of('0'));
    if (number.whole.empty()) number.whole = "0";
    // The formatting would drop the highest digits; refuse the one that does not fit.
    if (number.whole.size() > wholePlaces) return refuses();
    if (number.fraction.size() > places) {
        // A digit typed among full decimals pushes the last one out; at the end it has no room.
        if (anchor == Anchor::kFraction && count > places) return refuses();
        number.fraction.resize(places);
    }
    std::string value = (number.negative ? "-" : "") + number.whole;
    if (number.hasSign) value += sign + number.fraction;
    const Chars shown = toChars(transform(value, picture, 0));
    return applies(shown, placeCaret(shown, sign, anchor, count));
}

// --- Date, time, year-month -------------------------------------------------------------------

constexpr std::size_t kDateDigits = 8;

PictureResult dateFilter(const Working& work, const std::string& ch) {
    if (!isDigit(ch)) return refuses();
    const std::size_t before = countDigits(work.text, 0, work.caret);
    // A full date takes a digit inside it, pushing the last one out; at its end there is no
    // room for one.
    if (before >= kDateDigits) return refuses();
    std::string digits = digitsOf(work.text);
    digits.insert(before, ch);
    if (digits.size() > kDateDigits) digits.resize(kDateDigits);
    const Chars shown = toChars(transform(digits, "@D", 0));
    // Just after the new digit, which leaves the caret behind a separator it reaches.
    return applies(shown, afterDigit(shown, before + 1));
}

PictureResult dateBackspace(const Working& work) {
    std::size_t before = countDigits(work.text, 0, work.caret);
    std::string digits = digitsOf(work.text);
    if (!work.hadSelection) {
        if (before == 0) return refuses();
        digits.erase(--before, 1);
    }
    const Chars shown = toChars(transform(digits, "@D", 0));
    return applies(shown, afterDigit(shown, before));
}

// "HH:MM" (separator ":" after 2 digits of 4) and "YYYY.MM" ("." after 4 of 6).
PictureResult splitFilter(const Working& work, const std::string& ch, std::size_t maxDigits,
                          std::size_t separatorAt, const char* separator) {
    if (!isDigit(ch)) return refuses();
    std::string digits = digitsOf(work.text);
    if (digits.size() >= maxDigits) return refuses();
    const std::size_t before = countDigits(work.text, 0, work.caret);
    digits.insert(before, ch);
    Chars shown;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i == separatorAt) shown.emplace_back(separator);
        shown.emplace_back(1, digits[i]);
    }
    if (digits.size() == separatorAt) shown.emplace_back(separator);
    std::size_t caret = afterDigit(shown, before + 1);
    if (caret < shown.size() && shown[caret] == separator) ++caret;
    return applies(shown, caret);
}

}  // namespace

PictureResult pictureFilter(const std::string& text, int caret, int selectionStart,
                            int selectionLength, const std::string& character,
                            std::string_view picture, char type, Modifiers modifiers) {
    const bool lineBreak = character == "\r" || character == "\n";
    // In a memo Enter moves to the next field; Ctrl+Enter starts a new line.
    if (type == 'M' && lineBreak) return modifiers.ctrl ? passes() : refuses();
    if (picture.empty()) return passes();
    if (picture.size() > 1 && picture[0] == '@' && (picture[1] == 'T' || picture[1] == 'E')) {
        type = picture[1];
    }
    const Working work = workingCopy(text, caret, selectionStart, selectionLength);
    // A date keeps its separators in place, so it deletes digits itself.
    if (character == "\b") return type == 'D' ? dateBackspace(work) : passes();
    if (lineBreak || character.empty() || isControl(character)) return passes();

    switch (type) {
        case 'C':
            return textFilter(work, character, picture);
        case 'N':
            return numberFilter(work, character, picture);
        case 'D':
            return dateFilter(work, character);
        case 'T':
            return splitFilter(work, character, 4, 2, ":");
        case 'E':
            return splitFilter(work, character, 6, 4, ".");
        case 'L':
            return character == "T" || character == "F" || character == "t" || character == "f"
                       ? passes()
                       : refuses();
        default:
            return passes();  // memo, and the check boxes and choice lists
    }
}

}  // namespace kerto
