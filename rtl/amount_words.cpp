/*
 * Writes a whole number in Hungarian words. It parses the text as blanks, an optional sign and one
 * to 12 digits, then left-pads the digits with zeros to 12. It reads four groups of three from the
 * billions down, and appendGroup adds each nonzero group's words, its group name and a hyphen. For
 * example, "1234" becomes "000000001234", which gives "EGYEZER-KETTŐSZÁZHARMINCNÉGY-".
 */
#include "rtl/amount_words.h"

namespace kerto {
namespace {

constexpr const char* kUnits[10] = {"",   "EGY", "KETTŐ", "HÁROM", "NÉGY",
                                    "ÖT", "HAT", "HÉT",   "NYOLC", "KILENC"};
constexpr const char* kTensBeforeUnit[10] = {"",      "TIZEN",  "HUSZON", "HARMINC",  "NEGYVEN",
                                             "ÖTVEN", "HATVAN", "HETVEN", "NYOLCVAN", "KILENCVEN"};
// From the units group up.
constexpr const char* kGroupNames[4] = {"", "EZER", "MILLIÓ", "MILLIÁRD"};

// Appends the words of three digits and the group's name; nothing for "000".
void appendGroup(std::string& out, const char* digits, int group) {
    const int h = digits[0] - '0', t = digits[1] - '0', u = digits[2] - '0';
    if (h == 0 && t == 0 && u == 0) return;
    if (h != 0) {
        out += kUnits[h];
        out += "SZÁZ";
    }
    // Exactly 10 and 20 take their stand-alone forms; otherwise the tens' prefix form is joined to
    // the unit, so "021" gives "HUSZONEGY" and "010" gives "TÍZ".
    if (u == 0 && t == 1)
        out += "TÍZ";
    else if (u == 0 && t == 2)
        out += "HÚSZ";
    else {
        out += kTensBeforeUnit[t];
        out += kUnits[u];
    }
    // The units group's name is empty, so that group ends with the hyphen alone.
    out += kGroupNames[group];
    out += '-';
}

}  // namespace

std::string amountInWords(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool minus = false;
    if (i < n && text[i] == '-') {
        minus = true;
        ++i;
        while (i < n && text[i] == ' ') ++i;
    }
    const size_t first = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    const size_t digitCount = i - first;
    while (i < n && text[i] == ' ') ++i;
    // The whole text must be used up; anything after the trailing blanks, such as a decimal point,
    // gives the empty result.
    if (i != n || digitCount == 0 || digitCount > 12) return {};

    char padded[12];
    for (size_t k = 0; k < 12 - digitCount; ++k) padded[k] = '0';
    for (size_t k = 0; k < digitCount; ++k) padded[12 - digitCount + k] = text[first + k];

    std::string out;
    out.reserve(96);
    // Group 3 (billions) reads digits 0–2 and group 0 reads digits 9–11.
    for (int group = 3; group >= 0; --group) appendGroup(out, padded + (3 - group) * 3, group);
    // A negative zero is no negative number: nothing to say.
    if (out.empty()) return out;
    if (minus) out.insert(0, "MÍNUSZ-");
    return out;
}

}  // namespace kerto
