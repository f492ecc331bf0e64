// UTF-8 helpers. Texts are UTF-8 throughout the program; widths and limits count characters,
// and the few places that think in Windows-1250 bytes go through rtl/code_pages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/code_pages.h"

namespace kerto {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The character that starts at text[pos]. *length receives its byte count; a byte that does
// not start a valid sequence counts as one character of its own and decodes as U+FFFD.
char32_t decodeUtf8(std::string_view text, std::size_t pos, std::size_t* length = nullptr);
// Byte count of the character that starts at text[pos] (0 at the end of the text).
std::size_t charLength(std::string_view text, std::size_t pos);
void appendUtf8(std::string& out, char32_t cp);
std::string encodeUtf8(char32_t cp);

std::size_t charCount(std::string_view text);
// The first `count` characters.
std::string_view cutChars(std::string_view text, std::size_t count);
// Cut to `width` characters or padded with blanks on the right up to it.
std::string fitChars(std::string_view text, std::size_t width);
// One view per character, invalid bytes one each.
std::vector<std::string_view> splitChars(std::string_view text);

}  // namespace kerto
