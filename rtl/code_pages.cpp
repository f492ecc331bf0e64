/*
 * Converts between Windows-1250 bytes and Unicode, and between Windows-1250 text and UTF-8. Bytes
 * below 0x80 pass through unchanged. Going forward, the upper half is read from a 128-entry table.
 * Going back, a copy of that table sorted by character at compile time is binary-searched. The
 * UTF-8 conversions go one character at a time through appendUtf8 and decodeUtf8, with `missing`
 * standing in for characters that have no byte.
 */
#include "rtl/code_pages.h"

#include <array>

#include "rtl/utf8.h"

namespace kerto {
namespace {

// Bytes 128..255 of Windows-1250.
constexpr std::array<char16_t, 128> kCp1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// Characters of bytes 128..255 in ascending order with their bytes, for the way back.
struct ReverseEntry {
    char16_t cp;
    unsigned char byte;
};

// Pairs each table entry with its byte (0x80 plus its index), then insertion-sorts by character.
// The strict comparison keeps equal characters in table order, so the search would find the lower
// byte of any duplicate.
constexpr std::array<ReverseEntry, 128> makeReverse() {
    std::array<ReverseEntry, 128> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = {kCp1250High[i], static_cast<unsigned char>(0x80 + i)};
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (std::size_t j = i; j > 0 && entries[j].cp < entries[j - 1].cp; --j) {
            const ReverseEntry t = entries[j];
            entries[j] = entries[j - 1];
            entries[j - 1] = t;
        }
    return entries;
}

// A constexpr initializer, so the sort runs at compile time and nothing is done at startup.
constexpr std::array<ReverseEntry, 128> kCp1250Reverse = makeReverse();

}  // namespace

char32_t cp1250ToUnicode(unsigned char byte) {
    // Byte 0x41 returns 0x41 directly; byte 0x80 reads entry 0 of the table, byte 0xFF entry 127.
    return byte < 0x80 ? char32_t{byte} : char32_t{kCp1250High[byte - 0x80]};
}

int unicodeToCp1250(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    // Lower-bound search: it ends at the first entry whose character is not below cp, or at 128
    // when every entry is below.
    std::size_t low = 0;
    std::size_t high = kCp1250Reverse.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (kCp1250Reverse[mid].cp < cp)
            low = mid + 1;
        else
            high = mid;
    }
    // The bound only says where cp would go; the equality test tells a real entry from a gap
    // between entries.
    if (low < kCp1250Reverse.size() && kCp1250Reverse[low].cp == cp)
        return kCp1250Reverse[low].byte;
    return -1;
}

std::string cp1250ToUtf8(std::string_view bytes) {
    std::string out;
    // Every byte yields at least one UTF-8 byte, so the reserve is a lower bound on the output
    // size.
    out.reserve(bytes.size());
    for (const char c : bytes) appendUtf8(out, cp1250ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1250(std::string_view text, char missing) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = 0;
        // decodeUtf8 reports through len how many bytes the character took; the loop advances by
        // that count.
        const char32_t cp = decodeUtf8(text, pos, &len);
        const int byte = unicodeToCp1250(cp);
        // Each decoded character produces exactly one output byte: its code-page byte or
        // `missing`.
        out += byte < 0 ? missing : static_cast<char>(byte);
        pos += len;
    }
    return out;
}

}  // namespace kerto
