/*
 * Implements Hungarian-aware collation and case conversion over UTF-8 text. Folding decodes each
 * character, looks up its Windows-1250 byte and replaces accented vowels in the fold ranges with
 * an ASCII base letter. Comparisons run bytewise, on folded copies when the SET_HUN_CMP setting,
 * read at each call, is not "0". Case conversion changes ASCII arithmetically and maps multi-byte
 * characters by position between two settings strings.
 */
#include "rtl/hun_text.h"

#include <vector>

#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {

namespace {

// Characters the code page lacks arrive as -1, which falls in no range and returns 0, meaning the
// character stays as it is.
char foldByte(int byte) {
    if (byte >= 192 && byte <= 197) return 'A';
    if (byte >= 200 && byte <= 203) return 'E';
    if (byte >= 204 && byte <= 207) return 'I';
    if (byte >= 208 && byte <= 214) return 'O';
    if (byte >= 217 && byte <= 220) return 'U';
    if (byte >= 224 && byte <= 229) return 'a';
    if (byte >= 232 && byte <= 235) return 'e';
    if (byte >= 236 && byte <= 239) return 'i';
    if (byte >= 242 && byte <= 246) return 'o';
    if (byte >= 249 && byte <= 252) return 'u';
    return 0;
}

int compareBytes(std::string_view a, std::string_view b) {
    // compare only promises the sign of its result, so the sign is reduced to -1, 0 or 1.
    const int result = a.compare(b);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

// Maps every character found in `from` to the character at the same position in `to`;
// ASCII letters are handled by the caller's function.
std::string convertCase(std::string_view text, char (*ascii)(char), int fromSetting,
                        int toSetting) {
    std::string out;
    out.reserve(text.size());
    std::string from, to;  // read only when an accented character turns up
    std::vector<std::string_view> fromChars, toChars;
    bool loaded = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = charLength(text, pos);
        const std::string_view ch = text.substr(pos, len);
        pos += len;
        // Single-byte characters go to the ASCII function and never touch the settings.
        if (len == 1) {
            out += ascii(ch[0]);
            continue;
        }
        // The settings are read at most once per call, and only when a multi-byte character
        // appears, so pure-ASCII text reads none.
        if (!loaded) {
            from = setting(fromSetting);
            to = setting(toSetting);
            fromChars = splitChars(from);
            toChars = splitChars(to);
            loaded = true;
        }
        std::string_view mapped = ch;
        // Positions past the shorter list are ignored; a character in neither list is copied
        // unchanged.
        for (std::size_t i = 0; i < fromChars.size() && i < toChars.size(); ++i) {
            if (fromChars[i] == ch) {
                mapped = toChars[i];
                break;
            }
        }
        out += mapped;
    }
    return out;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string foldAccents(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = 0;
        const char32_t cp = decodeUtf8(text, pos, &len);
        // ASCII is never folded; for other characters, a missing code-page byte gives -1, which
        // foldByte turns into 0.
        const char folded = cp >= 0x80 ? foldByte(unicodeToCp1250(cp)) : 0;
        if (folded) {
            out += folded;
        } else {
            // Copies the original bytes rather than re-encoding, so unfolded characters keep their
            // exact UTF-8.
            out.append(text.substr(pos, len));
        }
        pos += len;
    }
    return out;
}

int compareFolded(std::string_view a, std::string_view b) {
    return compareBytes(foldAccents(a), foldAccents(b));
}

int compareTexts(std::string_view a, std::string_view b) {
    // Any value but "0" selects the folded comparison.
    if (setting(kSetHunCmp) == "0") return compareBytes(a, b);
    return compareFolded(a, b);
}

std::string upperHu(std::string_view text) {
    // Maps characters of the lower-case list to the upper-case list; lowerHu passes the same two
    // settings in the opposite order.
    return convertCase(text, asciiUpper, kSetHunLower, kSetHunUpper);
}

std::string lowerHu(std::string_view text) {
    return convertCase(text, asciiLower, kSetHunUpper, kSetHunLower);
}

bool isHunLetter(std::string_view character) {
    if (character.size() == 1) {
        const char c = character[0];
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    if (character.empty()) return false;
    // Both settings are searched, so an accented letter counts in either case; each multi-byte
    // call reads the settings again.
    for (const int index : {kSetHunLower, kSetHunUpper}) {
        const std::string letters = setting(index);
        for (const std::string_view letter : splitChars(letters)) {
            if (letter == character) return true;
        }
    }
    return false;
}

}  // namespace kerto
