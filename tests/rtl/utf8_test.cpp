/*
 * Tests the UTF-8 helpers. decodeUtf8 returns one code point and its byte length, or
 * kReplacementChar for a broken sequence, which consumes exactly one byte so that decoding
 * continues at the next byte. encodeUtf8 is the inverse for valid code points. Counting, cutting,
 * padding and splitting all work in characters, and Windows-1250 bytes map to and from Unicode.
 */
#include "rtl/utf8.h"

#include <gtest/gtest.h>

namespace kerto {
namespace {

TEST(Utf8, DecodesCharactersAndRejectsBrokenSequencesOneByteAtATime) {
    struct Case {
        std::string text;
        char32_t cp;
        std::size_t length;
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"ő", 0x151, 2},
        {"€", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC5", kReplacementChar, 1},  // cut short
        {"\xC5"
         "A",
         kReplacementChar, 1},                      // continuation missing
        {"\xC0\x80", kReplacementChar, 1},          // overlong
        {"\xED\xA0\x80", kReplacementChar, 1},      // surrogate
        {"\x80", kReplacementChar, 1},              // stray continuation
        {"\xF4\x90\x80\x80", kReplacementChar, 1},  // beyond Unicode
    };
    for (const auto& c : cases) {
        std::size_t length = 0;
        // The length is returned through the pointer and tells the caller how far to advance.
        EXPECT_EQ(decodeUtf8(c.text, 0, &length), c.cp) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
        // Only valid decodes are encoded back; the replacement character would not rebuild a
        // broken input.
        if (c.cp != kReplacementChar) {
            EXPECT_EQ(encodeUtf8(c.cp), c.text);
        }
    }
}

TEST(Utf8, CountsCutsAndFitsByCharacters) {
    EXPECT_EQ(charCount("ÖÜÓŐÚÉÁŰÍ"), 9u);
    // A lone lead byte counts as one character, so "a", that byte and "b" make 3.
    EXPECT_EQ(charCount("a\xC5"
                        "b"),
              3u);  // a broken byte is one character
    EXPECT_EQ(cutChars("őrült", 3), "őrü");
    EXPECT_EQ(cutChars("ab", 5), "ab");
    // fitChars cuts a longer text and pads a shorter one with spaces to exactly n characters: "áb"
    // becomes "áb" plus two spaces.
    EXPECT_EQ(fitChars("árvíz", 3), "árv");
    EXPECT_EQ(fitChars("áb", 4), "áb  ");
    const auto chars = splitChars("aőb");
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[1], "ő");
}

TEST(Utf8, Windows1250TableRoundTripsEveryByte) {
    // Every byte maps to a code point that maps back to that same byte, so no two bytes share a
    // code point.
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t cp = cp1250ToUnicode(static_cast<unsigned char>(byte));
        EXPECT_EQ(unicodeToCp1250(cp), byte) << byte;
    }
    struct Case {
        int byte;
        const char* text;
    };
    const Case cases[] = {{0x80, "€"}, {0xC1, "Á"}, {0xD5, "Ő"}, {0xDB, "Ű"},
                          {0xF5, "ő"}, {0xFB, "ű"}, {0x8A, "Š"}, {0xFF, "˙"}};
    for (const auto& c : cases) {
        EXPECT_EQ(encodeUtf8(cp1250ToUnicode(static_cast<unsigned char>(c.byte))), c.text);
    }
    // A code point outside the code page gives -1.
    EXPECT_EQ(unicodeToCp1250(U'\u00C0'), -1);  // "À" is not in the code page
}

TEST(Utf8, ConvertsWholeTextsAtTheCodePageBoundary) {
    // A character with no byte in the code page becomes '?', while "€" and "Á" map to their bytes.
    EXPECT_EQ(utf8ToCp1250("Ár: 5€, À"), "\xC1r: 5\x80, ?");
    EXPECT_EQ(cp1250ToUtf8("\xC1r\xFB"), "Árű");
}

}  // namespace
}  // namespace kerto
