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

PictureResult refuses(std::string reason = {}) {
    PictureResult result;
    result.pass = false;
    result.reason = std::move(reason);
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
    if (pic.width > 0 && work.text.size() >= pic.width)
        return refuses(refusalText(kRefusedTextWidth, pic.width));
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
    if (t == "9") return digit || ch == "-" || ch == "+" ? passes() : refuses(kRefusedDigitPlace);
    if (t == "#")
        return digit || ch == "-" || ch == "+" || ch == " " ? passes()
                                                            : refuses(kRefusedDigitPlace);
    if (t == "A") return isHunLetter(ch) ? passes() : refuses(kRefusedLetterPlace);
    if (t == "X") return passes();
    if (t == "!") return put(upperHu(ch));
    // The separator takes the position; the typed character is used up by it.
    if (t == "." || t == "," || t == ":") return put(t);
    return refuses(kRefusedPlace);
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

// The digit places of an "@N " picture before and after its decimal sign.
struct NumberPlaces {
    std::size_t whole = 0;
    std::size_t fraction = 0;
};

NumberPlaces numberPlaces(std::string_view picture, const std::string& sign) {
    NumberPlaces places;
    bool inFraction = false;
    for (const std::string& t : toChars(picture.substr(3))) {
        if (t == sign && !inFraction) {
            inFraction = true;
        } else if (isDigit(t)) {
            ++(inFraction ? places.fraction : places.whole);
        }
    }
    return places;
}

struct CaretAnchor {
    Anchor anchor = Anchor::kWhole;
    std::size_t count = 0;
};

// Where position `at` of a working text stands among its digits, for placeCaret.
CaretAnchor anchorAt(const Chars& text, const std::string& sign, std::size_t at) {
    const std::size_t signAt = find(text, sign);
    if (signAt != kNone && at > signAt) {
        const std::size_t count = countDigits(text, signAt + 1, at);
        return {count == 0 ? Anchor::kDecimalSign : Anchor::kFraction, count};
    }
    return {Anchor::kWhole, countDigits(text, at, signAt == kNone ? text.size() : signAt)};
}

// The number shown through the picture, the caret by its anchor; refused when the picture has
// no room for it (the formatting would drop the highest digits, or show it as "#").
PictureResult showNumber(NumberText number, std::string_view picture, const std::string& sign,
                         const NumberPlaces& places, const CaretAnchor& at) {
    number.whole.erase(0, number.whole.find_first_not_of('0'));
    if (number.whole.empty()) number.whole = "0";
    if (number.whole.size() > places.whole)
        return refuses(refusalText(kRefusedWholeDigits, places.whole));
    if (number.fraction.size() > places.fraction) number.fraction.resize(places.fraction);
    std::string value = (number.negative ? "-" : "") + number.whole;
    if (number.hasSign) value += sign + number.fraction;
    const Chars shown = toChars(transform(value, picture, 0));
    if (find(shown, "#") != kNone) return refuses(kRefusedNumberWidth);
    return applies(shown, placeCaret(shown, sign, at.anchor, at.count));
}

// What is left while there are no digits yet: the sign, or the decimal sign, typed ahead.
PictureResult signsOnly(const NumberText& number, const std::string& sign) {
    Chars kept;
    if (number.negative) kept.push_back("-");
    if (number.hasSign) kept.push_back(sign);
    return applies(kept, kept.size());
}

PictureResult numberFilter(Working work, const std::string& ch, std::string_view picture) {
    const std::string sign = decimalSign();
    // Both "." and "," mean the decimals, whichever the decimal sign is: the thousands
    // separators are never typed, the reformatting puts them in.
    const bool decimal = ch == "." || ch == "," || ch == sign;
    if (!isDigit(ch) && ch != "-" && !decimal) return refuses(kRefusedNumberCharacter);
    if (picture.substr(0, 3) != "@N ") return passes();
    const NumberPlaces places = numberPlaces(picture, sign);

    Chars& text = work.text;
    CaretAnchor at;
    if (decimal) {
        if (places.fraction == 0) return refuses(kRefusedNoDecimals);
        if (find(text, sign) == kNone) text.push_back(sign);
        at.anchor = Anchor::kDecimalSign;
    } else if (ch == "-") {
        // Only in front of the number, once.
        if (find(text, "-") != kNone || countDigits(text, 0, work.caret) > 0)
            return refuses(kRefusedSign);
        text.insert(text.begin() + work.caret, ch);
        at.anchor = Anchor::kMinus;
    } else {
        text.insert(text.begin() + work.caret, ch);
        at = anchorAt(text, sign, work.caret + 1);
        // A digit typed among full decimals pushes the last one out; at the end it has no room.
        if (at.anchor == Anchor::kFraction && at.count > places.fraction)
            return refuses(refusalText(kRefusedDecimals, places.fraction));
    }

    const NumberText number = readNumber(text, sign);
    if (number.whole.empty() && number.fraction.empty()) return signsOnly(number, sign);
    return showNumber(number, picture, sign, places, at);
}

// Backspace (backwards) or Delete: the digit or minus next to the caret goes, past the blanks
// and thousands separators; the decimal sign is only stepped over, as the picture keeps it.
PictureResult numberErase(Working work, bool backwards, std::string_view picture) {
    if (picture.substr(0, 3) != "@N ") return passes();
    const std::string sign = decimalSign();
    Chars& text = work.text;
    std::size_t at = work.caret;
    if (!work.hadSelection) {
        // Signs typed ahead of any digit are erased as typed.
        if (digitsOf(text).empty()) return passes();
        const auto erasable = [&](std::size_t i) {
            return isDigit(text[i]) || text[i] == "-" || text[i] == sign;
        };
        if (backwards) {
            while (at > 0 && !erasable(at - 1)) --at;
            if (at == 0) return refuses();
            if (text[at - 1] == sign) return applies(text, at - 1);
            text.erase(text.begin() + static_cast<long>(--at));
        } else {
            while (at < text.size() && !erasable(at)) ++at;
            if (at == text.size()) return refuses();
            if (text[at] == sign) return applies(text, at + 1);
            text.erase(text.begin() + static_cast<long>(at));
        }
    }
    const NumberText number = readNumber(text, sign);
    // No value left: the field empties (but for a minus typed ahead), as a zero shows.
    if ((number.whole + number.fraction).find_first_not_of('0') == std::string::npos) {
        Chars kept;
        if (number.negative) kept.push_back("-");
        return applies(kept, kept.size());
    }
    return showNumber(number, picture, sign, numberPlaces(picture, sign), anchorAt(text, sign, at));
}

// --- Date, time, year-month -------------------------------------------------------------------

constexpr std::size_t kDateDigits = 8;

PictureResult dateFilter(const Working& work, const std::string& ch) {
    if (!isDigit(ch)) return refuses(kRefusedDigitsOnly);
    const std::size_t before = countDigits(work.text, 0, work.caret);
    // A full date takes a digit inside it, pushing the last one out; at its end there is no
    // room for one.
    if (before >= kDateDigits) return refuses(kRefusedFull);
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

PictureResult dateDelete(const Working& work) {
    const std::size_t before = countDigits(work.text, 0, work.caret);
    std::string digits = digitsOf(work.text);
    if (!work.hadSelection) {
        if (before >= digits.size()) return refuses();
        digits.erase(before, 1);
    }
    const Chars shown = toChars(transform(digits, "@D", 0));
    return applies(shown, std::max(afterDigit(shown, before), std::min(work.caret, shown.size())));
}

// "HH:MM" (separator ":" after 2 digits of 4) and "YYYY.MM" ("." after 4 of 6).
PictureResult splitFilter(const Working& work, const std::string& ch, std::size_t maxDigits,
                          std::size_t separatorAt, const char* separator) {
    if (!isDigit(ch)) return refuses(kRefusedDigitsOnly);
    std::string digits = digitsOf(work.text);
    if (digits.size() >= maxDigits) return refuses(kRefusedFull);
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

std::string refusalText(const char* format, std::size_t number) {
    std::string text = format;
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text;
}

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
    // Dates and numbers keep their separators in place, so they delete digits themselves.
    if (character == "\b" || character == kDeleteCharacter) {
        const bool backwards = character == "\b";
        if (type == 'D') return backwards ? dateBackspace(work) : dateDelete(work);
        if (type == 'N') return numberErase(work, backwards, picture);
        return passes();
    }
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
                       : refuses(kRefusedLogical);
        default:
            return passes();  // memo, and the check boxes and choice lists
    }
}

}  // namespace kerto
