// Amounts in words: the rules of the word tables, and what is not an amount.
#include "rtl/amount_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kerto {
namespace {

TEST(AmountWords, WordsOfAmounts) {
    struct Case {
        std::string text;
        std::string words;
    };
    const std::vector<Case> cases = {
        {"1234", "EGYEZER-KETTŐSZÁZHARMINCNÉGY-"},
        {"100", "EGYSZÁZ-"},
        {"2000", "KETTŐEZER-"},
        {"1000000", "EGYMILLIÓ-"},
        {"15", "TIZENÖT-"},
        {"20", "HÚSZ-"},
        {"-7", "MÍNUSZ-HÉT-"},
        {"         -7", "MÍNUSZ-HÉT-"},
        {"10", "TÍZ-"},
        {"11", "TIZENEGY-"},
        {"21", "HUSZONEGY-"},
        {"110", "EGYSZÁZTÍZ-"},
        {"220", "KETTŐSZÁZHÚSZ-"},
        {"90", "KILENCVEN-"},
        {"2002002", "KETTŐMILLIÓ-KETTŐEZER-KETTŐ-"},
        {"1000001", "EGYMILLIÓ-EGY-"},
        {"2000000000", "KETTŐMILLIÁRD-"},
        {"999999999999",
         "KILENCSZÁZKILENCVENKILENCMILLIÁRD-KILENCSZÁZKILENCVENKILENCMILLIÓ-"
         "KILENCSZÁZKILENCVENKILENCEZER-KILENCSZÁZKILENCVENKILENC-"},
        {"  000000001234  ", "EGYEZER-KETTŐSZÁZHARMINCNÉGY-"},
        // Zero in any length, and nothing at all.
        {"0", ""},
        {"000000000000", ""},
        {"-0", ""},
        {"", ""},
        {"    ", ""},
        // Not whole amounts of at most 12 digits.
        {"1000000000000", ""},
        {"12.5", ""},
        {"1a", ""},
        {"--7", ""},
        {"7-", ""},
        {"1 000", ""},
        {"+7", ""},
        {"-", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(amountInWords(c.text), c.words) << "'" << c.text << "'";
}

TEST(AmountWords, TheArgumentIsLeftAlone) {
    const std::string text = "-1234";
    EXPECT_EQ(amountInWords(text), "MÍNUSZ-EGYEZER-KETTŐSZÁZHARMINCNÉGY-");
    EXPECT_EQ(text, "-1234");
}

}  // namespace
}  // namespace kerto
