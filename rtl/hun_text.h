// Hungarian text rules: upper and lower case with the accented letters of the settings, and the
// accent-folded collation of sorted lists.
#pragma once

#include <string>
#include <string_view>

namespace kerto {

// Folds accented letters to their base letter through the table that the program defines on
// Windows-1250 bytes: a character at bytes 192-197 becomes "A", 200-203 "E", 204-207 "I",
// 208-214 "O", 217-220 "U", 224-229 "a", 232-235 "e", 236-239 "i", 242-246 "o", 249-252 "u".
// Everything else, and every character the code page lacks, stays as it is.
std::string foldAccents(std::string_view text);
// Compares the folded texts bytewise: -1, 0 or 1. "Á" equals "A", but "a" still differs from "A".
int compareFolded(std::string_view a, std::string_view b);
// The collation of sorted lists: bytewise when SET_HUN_CMP is "0", folded otherwise.
int compareTexts(std::string_view a, std::string_view b);

// ASCII letters and the nine accented letters of SET_HUN_LOWER / SET_HUN_UPPER, read at call
// time and paired by position.
std::string upperHu(std::string_view text);
std::string lowerHu(std::string_view text);
// One character: an ASCII letter or one of the accented letters of the two settings.
bool isHunLetter(std::string_view character);

}  // namespace kerto
