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

// Bytes 128..255 of the DOS Central European page 852 (what character printers take).
constexpr std::array<char16_t, 128> kCp852High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8
};

// Characters of bytes 128..255 in ascending order with their bytes, for the way back.
struct ReverseEntry {
    char16_t cp;
    unsigned char byte;
};

constexpr std::array<ReverseEntry, 128> makeReverse(const std::array<char16_t, 128>& high) {
    std::array<ReverseEntry, 128> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = {high[i], static_cast<unsigned char>(0x80 + i)};
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (std::size_t j = i; j > 0 && entries[j].cp < entries[j - 1].cp; --j) {
            const ReverseEntry t = entries[j];
            entries[j] = entries[j - 1];
            entries[j - 1] = t;
        }
    return entries;
}

constexpr std::array<ReverseEntry, 128> kCp1250Reverse = makeReverse(kCp1250High);
constexpr std::array<ReverseEntry, 128> kCp852Reverse = makeReverse(kCp852High);

int findByte(const std::array<ReverseEntry, 128>& reverse, char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    std::size_t low = 0;
    std::size_t high = reverse.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (reverse[mid].cp < cp)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < reverse.size() && reverse[low].cp == cp) return reverse[low].byte;
    return -1;
}

}  // namespace

char32_t cp1250ToUnicode(unsigned char byte) {
    return byte < 0x80 ? char32_t{byte} : char32_t{kCp1250High[byte - 0x80]};
}

int unicodeToCp1250(char32_t cp) {
    return findByte(kCp1250Reverse, cp);
}

char32_t cp852ToUnicode(unsigned char byte) {
    return byte < 0x80 ? char32_t{byte} : char32_t{kCp852High[byte - 0x80]};
}

std::string cp1250ToCp852(std::string_view bytes, char missing) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const int byte = findByte(kCp852Reverse, cp1250ToUnicode(static_cast<unsigned char>(c)));
        out += byte < 0 ? missing : static_cast<char>(byte);
    }
    return out;
}

std::string cp1250ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) appendUtf8(out, cp1250ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1250(std::string_view text, char missing) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = 0;
        const char32_t cp = decodeUtf8(text, pos, &len);
        const int byte = unicodeToCp1250(cp);
        out += byte < 0 ? missing : static_cast<char>(byte);
        pos += len;
    }
    return out;
}

}  // namespace kerto
