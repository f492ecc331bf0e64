/*
 * Decodes and encodes UTF-8 and measures text in characters. decodeUtf8 is the only code here that
 * judges a byte sequence. charLength, charCount, cutChars, fitChars and splitChars all step
 * through text by the lengths it reports, so an invalid byte counts as exactly one character in
 * each of them.
 */
#include "rtl/utf8.h"

namespace kerto {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

char32_t decodeUtf8(std::string_view text, std::size_t pos, std::size_t* length) {
    std::size_t dummy = 0;
    // Binding to a local when no pointer is given lets the body write the length without checking
    // each time.
    std::size_t& len = length ? *length : dummy;
    len = 0;
    if (pos >= text.size()) return 0;
    // Set to 1 before any validation, so every failure below reports one byte and callers step
    // past only the lead byte.
    len = 1;
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return lead;

    std::size_t need = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        // Two-byte example, C3 A9: cp starts as 0x03, then (0x03 << 6) | 0x29 = 0xE9, which passes
        // the 0x80 minimum.
        need = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacementChar;
    }
    // A sequence cut short by the end of the text is treated as one invalid byte, never read past
    // the end.
    if (text.size() - pos <= need) return kReplacementChar;
    for (std::size_t i = 1; i <= need; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(c)) return kReplacementChar;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementChar;
    len = need + 1;
    return cp;
}

std::size_t charLength(std::string_view text, std::size_t pos) {
    std::size_t len = 0;
    decodeUtf8(text, pos, &len);
    return len;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Values that cannot be encoded become U+FFFD, written as three bytes, so the output is always
    // well-formed UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encodeUtf8(char32_t cp) {
    std::string out;
    appendUtf8(out, cp);
    return out;
}

std::size_t charCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += charLength(text, pos)) ++count;
    return count;
}

std::string_view cutChars(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    // Stops at the end of the text, so a count larger than the text returns all of it; a count of
    // 0 returns an empty view.
    for (; pos < text.size() && count > 0; --count) pos += charLength(text, pos);
    return text.substr(0, pos);
}

std::string fitChars(std::string_view text, std::size_t width) {
    std::string out(cutChars(text, width));
    const std::size_t have = charCount(out);
    // Pads by characters, not bytes: "ab" at width 4 gets two blanks.
    if (have < width) out.append(width - have, ' ');
    return out;
}

std::vector<std::string_view> splitChars(std::string_view text) {
    std::vector<std::string_view> chars;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = charLength(text, pos);
        chars.push_back(text.substr(pos, len));
        pos += len;
    }
    return chars;
}

}  // namespace kerto
