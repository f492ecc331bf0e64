#include "rtl/format.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {

namespace {

// Pads like a printf field width: blanks on the left, or on the right for a negative width.
std::string padToWidth(std::string text, int width) {
    const bool left = width < 0;
    const std::size_t size = left ? static_cast<std::size_t>(-static_cast<long>(width))
                                  : static_cast<std::size_t>(width);
    if (text.size() >= size) return text;
    if (left) return text.append(size - text.size(), ' ');
    return std::string(size - text.size(), ' ') + text;
}

// Fixed notation without the locale: the program's number texts always use ".".
std::string fixedText(long double value, int decimals) {
    std::string buffer(64 + decimals, '\0');
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, decimals);
    if (result.ec != std::errc{}) {
        // Only huge magnitudes get here: the largest long double has 4933 whole digits.
        buffer.assign(4960 + decimals, '\0');
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::fixed, decimals);
        if (result.ec != std::errc{}) return "0";
    }
    buffer.resize(result.ptr - buffer.data());
    return buffer;
}

// atoi: leading blanks, a sign, digits; 0 when there are none.
int toInt(std::string_view text) {
    return std::atoi(std::string(text).c_str());
}

bool isDigit(std::string_view ch) {
    return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
}

std::string decimalSign() {
    return std::string(cutChars(setting(kSetTizedesjel), 1));
}

// --- "@D" ---------------------------------------------------------------------------------

// The compact digits of a date as the database gives it ("2026-12-13", with or without a time
// after it); any other text as it is.
std::string_view compactStored(std::string_view source, std::string& buffer) {
    const bool iso = source.size() >= 10 && source[4] == '-' && source[7] == '-';
    if (!iso) return source;
    buffer.clear();
    for (const char c : source.substr(0, 10))
        if (c >= '0' && c <= '9') buffer += c;
    return buffer.size() == 8 ? std::string_view(buffer) : source;
}

std::string dateToDisplay(std::string_view stored) {
    if (stored.empty()) return {};
    std::string buffer;
    const std::string_view source = compactStored(stored, buffer);
    const auto digits = splitChars(source);
    const std::size_t length = digits.size();
    // 8 digits fill "YYYY.MM.DD" to its end, 6 reach "YYYY.MM", 4 just "YYYY".
    std::size_t used = length + (length == 5 || length == 6 ? 1 : 0) + (length > 6 ? 2 : 0);
    const std::string pattern = setting(kSetDateFormat);
    std::size_t year = 0, month = 4, day = 6;  // next source position of each part
    std::string out;
    for (const std::string_view ch : splitChars(pattern)) {
        if (used == 0) break;
        --used;
        // A part whose digits the source does not have leaves its position out.
        if (ch == "Y") {
            if (year < 4 && year < length) out += digits[year];
            ++year;
        } else if (ch == "M") {
            if (month < 6 && month < length) out += digits[month];
            ++month;
        } else if (ch == "D") {
            if (day < 8 && day < length) out += digits[day];
            ++day;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string dateToStorage(std::string_view source) {
    std::string out;
    for (const char c : source) {
        if (c >= '0' && c <= '9' && out.size() < 8) out += c;
    }
    return out;
}

// --- "@N" ---------------------------------------------------------------------------------

struct NumberParts {
    bool negative = false;
    std::string whole;     // digits left of the decimal sign
    std::string fraction;  // digits right of it
};

NumberParts splitNumber(std::string_view text, std::string_view sign) {
    const std::size_t at = sign.empty() ? std::string_view::npos : text.find(sign);
    const std::string_view wholePart = text.substr(0, at);
    const std::string_view fractionPart =
        at == std::string_view::npos ? std::string_view() : text.substr(at + sign.size());
    NumberParts parts;
    for (const char c : wholePart) {
        if (c >= '0' && c <= '9') parts.whole += c;
        if (c == '-') parts.negative = true;
    }
    for (const char c : fractionPart) {
        if (c >= '0' && c <= '9') parts.fraction += c;
    }
    return parts;
}

// Rounds the decimals to `places`, half away from zero, on the digits themselves: exact for any
// number of digits.
void roundDigits(NumberParts& value, std::size_t places) {
    const bool up = value.fraction[places] >= '5';
    value.fraction.resize(places);
    if (!up) return;
    std::string digits = value.whole + value.fraction;
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[i - 1];
    value.whole = digits.substr(0, digits.size() - places);
    value.fraction = digits.substr(digits.size() - places);
}

constexpr std::size_t kPrefix = 3;  // "@N "

std::string numberToDisplay(std::string_view source, std::string_view picture) {
    const auto pic = splitChars(picture);
    const std::size_t size = pic.size();
    if (size <= kPrefix) return {};
    std::vector<std::string> out(size, " ");
    auto result = [&] {
        std::string text;
        for (std::size_t i = kPrefix; i < size; ++i) text += out[i];
        return text;
    };

    const std::string sign = decimalSign();
    std::size_t separator = kPrefix;
    while (separator < size && pic[separator] != sign) ++separator;
    std::size_t places = 0;
    for (std::size_t i = separator + 1; i < size; ++i) places += isDigit(pic[i]);

    NumberParts value = splitNumber(source, sign);
    if (value.whole.empty() && value.fraction.empty()) return result();  // nothing to show
    if (places > 0 && value.fraction.size() > places) roundDigits(value, places);
    // Leading zeros are no digits to show; one stays for a value below one.
    const std::size_t firstDigit = value.whole.find_first_not_of('0');
    value.whole.erase(0, firstDigit == std::string::npos
                             ? (value.whole.empty() ? 0 : value.whole.size() - 1)
                             : firstDigit);
    // A value that does not fit is shown as a row of "#" the template's width, as spreadsheets
    // do: never as other digits.
    const auto overflow = [&] { return std::string(size - kPrefix, '#'); };

    // Whole digits right to left from the decimal sign, copying the thousands separators met on
    // the way; the digits that find no position are dropped.
    std::size_t first = size;  // leftmost whole digit
    std::size_t pos = separator;
    for (auto digit = value.whole.rbegin(); digit != value.whole.rend(); ++digit) {
        while (pos > kPrefix && !isDigit(pic[pos - 1])) {
            --pos;
            out[pos] = pic[pos];
        }
        if (pos == kPrefix) {
            // Leading zeros that find no position are no loss.
            if (std::all_of(digit, value.whole.rend(), [](char c) { return c == '0'; })) break;
            return overflow();
        }
        --pos;
        out[pos] = *digit;
        first = pos;
    }
    // A value with fewer decimals than the template is shown with zeros in the remaining
    // places, so that the decimal signs of a column line up.
    if (places > 0) {
        out[separator] = pic[separator];
        std::size_t next = 0;
        for (std::size_t i = separator + 1; i < size; ++i) {
            if (!isDigit(pic[i])) {
                out[i] = pic[i];
            } else {
                out[i] = next < value.fraction.size() ? std::string(1, value.fraction[next++])
                                                      : std::string("0");
            }
        }
    }
    if (first == size) {
        if (places == 0) return result();
        first = separator;  // no whole digits: the sign goes before the decimal sign
    }
    for (std::size_t i = kPrefix; i < first; ++i) out[i] = " ";
    // The sign takes the place directly left of the first digit, a thousands separator's too.
    if (value.negative) {
        if (first == kPrefix) return overflow();
        out[first - 1] = "-";
    }
    return result();
}

std::string numberToStorage(std::string_view source) {
    const std::string sign = decimalSign();
    std::string out;
    for (const std::string_view ch : splitChars(source)) {
        if (isDigit(ch) || ch == sign || (ch == "-" && out.empty())) out += ch;
    }
    return out;
}

// --- "@S" ---------------------------------------------------------------------------------

std::string textToDisplay(std::string_view source, std::string_view picture) {
    std::size_t i = 2;
    const std::size_t width = pictureWidth(picture, i);
    const std::string_view rest = picture.substr(i);
    const std::size_t blank = rest.find(' ');
    const std::string_view functions = rest.substr(0, blank);
    const std::string_view templ =
        blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);

    const std::string text =
        functions.find('!') != std::string_view::npos ? upperHu(source) : std::string(source);
    const auto chars = splitChars(text);
    std::string out;
    std::size_t next = 0;  // next source character
    for (const std::string_view t : splitChars(templ)) {
        // The template ends with the source: no separators after its last character.
        if (next >= chars.size()) break;
        if (t == "," || t == "-" || t == ".") {
            out += t;
            continue;
        }
        const std::string_view ch = chars[next++];
        const bool digit = isDigit(ch);
        if (t == "A") {
            out += digit ? std::string_view(".") : ch;
        } else if (t == "!") {
            out += upperHu(ch);
        } else if (t == "#") {
            out += digit || ch == "-" || ch == " " ? ch : std::string_view(".");
        } else if (t == "9") {
            out += digit || ch == "-" ? ch : std::string_view(" ");
        } else if (t == "L") {
            out += ch == "T" ? "I" : "N";
        } else if (t == "N") {
            out += digit || isHunLetter(ch) ? ch : std::string_view(".");
        } else {
            out += ch;  // "X" and anything the template does not know
        }
    }
    for (; next < chars.size(); ++next) out += chars[next];
    // A picture without a width keeps the text's own length.
    return width > 0 ? fitChars(out, width) : out;
}

}  // namespace

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string numberText(long double value, int width, int decimals) {
    if (decimals <= 0) return padToWidth(fixedText(value, 0), width);
    std::string text = padToWidth(fixedText(value, decimals), width);
    const std::size_t limit =
        static_cast<std::size_t>(width < 0 ? -static_cast<long>(width) : static_cast<long>(width));
    // A width of 0 means as wide as the number needs.
    if (limit > 0 && text.size() > limit) text = "0." + std::string(decimals, '0');
    return text;
}

std::string numberText(long value, int width) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return padToWidth(std::string(digits, result.ptr), width);
}

std::string numberTextDefault(long double value) {
    const int decimals = toInt(setting(kSetDecimal));
    return padToWidth(fixedText(value, decimals < 0 ? 0 : decimals), toInt(setting(kSetNumLen)));
}

std::size_t pictureWidth(std::string_view picture, std::size_t& i) {
    std::size_t width = 0;
    for (; i < picture.size() && picture[i] >= '0' && picture[i] <= '9'; ++i)
        width = std::min(width * 10 + static_cast<std::size_t>(picture[i] - '0'), kMaxPictureWidth);
    return width;
}

int transform(std::string& destination, std::string_view source, std::string_view picture,
              int toStorage) {
    const std::string_view kind = picture.substr(0, 2);
    std::string result;  // the source may be a view of the destination
    if (toStorage) {
        if (kind == "@N") {
            result = numberToStorage(source);
        } else if (kind == "@D") {
            result = dateToStorage(source);
        } else if (kind == "@S") {
            result = source;
        } else {
            return 0;
        }
    } else if (kind == "@D") {
        result = dateToDisplay(source);
    } else if (kind == "@N") {
        result = numberToDisplay(source, picture);
    } else if (kind == "@L") {
        result = !source.empty() && source[0] == 'T' ? "I" : "N";
    } else if (kind == "@S") {
        result = textToDisplay(source, picture);
    } else {
        result = source;
    }
    destination = std::move(result);
    return 1;
}

std::string transform(std::string_view source, std::string_view picture, int toStorage) {
    std::string destination(source);
    transform(destination, source, picture, toStorage);
    return destination;
}

std::string trimLeft(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string trimRight(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string trim(std::string_view text) {
    return trimLeft(trimRight(text));
}

}  // namespace kerto
