// Whole amounts in Hungarian words, the way cheques and vouchers write them: capitals, groups
// of thousands joined and ended by hyphens ("EGYEZER-KETTŐSZÁZHARMINCNÉGY-").
#pragma once

#include <string>
#include <string_view>

namespace kerto {

// The words of a whole number of at most 12 digits, with blanks around it and one leading "-"
// allowed ("MÍNUSZ-HÉT-"). Zero, and any text that is not such a number (decimals, letters,
// 13 digits), give the empty text.
std::string amountInWords(std::string_view text);

}  // namespace kerto
