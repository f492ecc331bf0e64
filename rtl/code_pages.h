// The single-byte code pages of files and printers. Texts are UTF-8 in the program; a file
// format or a printer that needs a code page gets its bytes here, at that boundary only.
#pragma once

#include <string>
#include <string_view>

namespace kerto {

// Windows-1250 (Central European). Bytes the code page leaves undefined map to the C1 control
// of the same value, so that every byte survives a round trip.
char32_t cp1250ToUnicode(unsigned char byte);
// The byte of a character, or -1 when the code page has none.
int unicodeToCp1250(char32_t cp);
std::string cp1250ToUtf8(std::string_view bytes);
// Characters the code page lacks become `missing`.
std::string utf8ToCp1250(std::string_view text, char missing = '?');

}  // namespace kerto
