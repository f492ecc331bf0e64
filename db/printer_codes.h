// Control sequences of text-mode printers, kept in sys05 as readable sums of parts:
// chr(27)+"E" is the escape byte followed by "E".
#pragma once

#include <string>
#include <string_view>

namespace kerto {

class Connection;

// The column of the raw text when the second column is this (no decoding).
inline constexpr int kRawPrinterCode = -99;

// The bytes a written control sequence stands for: chr(n) is the byte n (at most four digits;
// above 255 or without digits it is dropped), a text between double or single quotes its
// characters in the printer's code page (Windows-1250); blanks and "+" separate the parts.
std::string decodePrinterCodes(std::string_view written);

// The control sequence of the printer (sys05 row whose SYS05_02 is the name) from two columns
// (1-based; -1 for none), joined and decoded; with secondColumn kRawPrinterCode the written
// text of firstColumn as it stands. Empty when the printer has no row.
std::string printerCodes(Connection& connection, const std::string& printer, int firstColumn,
                         int secondColumn);

}  // namespace kerto
