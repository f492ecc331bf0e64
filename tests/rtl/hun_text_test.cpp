/*
 * Tests the Hungarian text helpers. foldAccents maps accented letters to base letters, and
 * compareFolded and compareTexts order texts with accents folded. The kSetHunCmp setting switches
 * compareTexts to plain byte order. upperHu, lowerHu and isHunLetter take their accented letters
 * from the kSetHunLower and kSetHunUpper settings, read at each call. The fixture resets the
 * settings after each test because several cases change them.
 */
#include "rtl/hun_text.h"

#include <gtest/gtest.h>

#include "rtl/settings.h"

namespace kerto {
namespace {

class HunText : public ::testing::Test {
  protected:
    void TearDown() override { resetSettings(); }
};

TEST_F(HunText, FoldsTheCodePageRangesToBaseLetters) {
    struct Case {
        const char* text;
        const char* folded;
    };
    // The numbered cases sit on and just past the edges of the folded ranges, so a changed range
    // bound shows up here: "Đ" at 208 folds to O, while "×" at 215 and "Ř" at 216 stay.
    const Case cases[] = {
        {"Á", "A"},
        {"ő", "o"},
        {"Ű", "U"},
        {"árvíztűrő tükörfúrógép", "arvizturo tukorfurogep"},
        {"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP", "ARVIZTURO TUKORFUROGEP"},
        {"Ŕ", "A"},            // 192, first of the range
        {"Ĺ", "A"},            // 197, last of the range
        {"Ć", "Ć"},            // 198, outside every range
        {"Đ", "O"},            // 208
        {"×", "×"},            // 215
        {"Ř", "Ř"},            // 216
        {"ß", "ß"},            // 223
        {"ü", "u"},            // 252
        {"ý", "ý"},            // 253
        {"À", "À"},            // not in the code page at all
        {"Š", "Š"},            // in the code page, outside the table
        {"a\xC5z", "a\xC5z"},  // a broken byte stays
    };
    for (const auto& c : cases) EXPECT_EQ(foldAccents(c.text), c.folded) << c.text;
}

TEST_F(HunText, FoldedComparisonIgnoresAccentsButNotCase) {
    struct Case {
        const char* a;
        const char* b;
        int folded;
        int bytes;
    };
    // folded is the expected sign with accents folded, and bytes the sign of a plain byte
    // comparison. Folding keeps case, so "á" sorts after "A", and an accented word ties with its
    // base form, so "Kovács" equals "Kovacs".
    const Case cases[] = {
        {"Á", "A", 0, 1},        {"á", "A", 1, 1},   {"Öt", "Ot", 0, 1},
        {"Ábel", "Adam", -1, 1}, {"őz", "oz", 0, 1}, {"Kovács", "Kovacs", 0, 1},
        {"abc", "abd", -1, -1},  {"", "a", -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareFolded(c.a, c.b), c.folded) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign, which also requires the results to be exactly
        // -1, 0 or 1.
        EXPECT_EQ(compareFolded(c.b, c.a), -c.folded) << c.b << " / " << c.a;
        EXPECT_EQ(compareTexts(c.a, c.b), c.folded) << c.a << " / " << c.b;
    }
    // With kSetHunCmp at "0", compareTexts falls back to byte order, so "Ábel" now sorts after
    // "Adam".
    setting(kSetHunCmp, "0");
    for (const auto& c : cases) {
        EXPECT_EQ(compareTexts(c.a, c.b), c.bytes) << c.a << " / " << c.b;
    }
    setting(kSetHunCmp, "2");  // any value but "0" folds
    EXPECT_EQ(compareTexts("Ábel", "Adam"), -1);
}

TEST_F(HunText, CaseConversionCoversTheNineAccentedLetters) {
    struct Case {
        const char* lower;
        const char* upper;
    };
    // upperHu and lowerHu must undo each other on these texts, and digits and punctuation pass
    // through.
    const Case cases[] = {
        {"őrült", "ŐRÜLT"},
        {"árvíztűrő tükörfúrógép", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"},
        {"öüóőúéáűí", "ÖÜÓŐÚÉÁŰÍ"},
        {"cikk-12/b", "CIKK-12/B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upperHu(c.lower), c.upper) << c.lower;
        EXPECT_EQ(lowerHu(c.upper), c.lower) << c.upper;
    }
    // Letters outside the settings are left alone.
    EXPECT_EQ(upperHu("äčx"), "äčX");
    EXPECT_EQ(lowerHu("ÄČX"), "ÄČx");
}

TEST_F(HunText, CaseConversionReadsTheSettingsAtCallTime) {
    // The settings are read at call time: once they are replaced, ű is no longer converted or
    // counted as a Hungarian letter, while ä is.
    setting(kSetHunLower, "äő");
    setting(kSetHunUpper, "ÄŐ");
    EXPECT_EQ(upperHu("äőű"), "ÄŐű");
    EXPECT_EQ(lowerHu("ÄŐŰ"), "äőŰ");
    EXPECT_TRUE(isHunLetter("ä"));
    EXPECT_FALSE(isHunLetter("ű"));
}

TEST_F(HunText, HungarianLetters) {
    // ASCII letters and the accented letters of the current settings count as Hungarian letters.
    // Digits, punctuation, space, other accented letters and the empty text do not.
    for (const char* ch : {"a", "Z", "ő", "Ű", "é"}) EXPECT_TRUE(isHunLetter(ch)) << ch;
    for (const char* ch : {"1", "-", " ", "ä", ""}) EXPECT_FALSE(isHunLetter(ch)) << ch;
}

}  // namespace
}  // namespace kerto
