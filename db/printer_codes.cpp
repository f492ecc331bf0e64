/*
 * Turns a printer control sequence written as a sum, such as chr(27)+"E", into the bytes it stands
 * for, and reads such sequences from the sys05 row of a printer. decodePrinterCodes walks the text
 * once, adding each chr(n) byte and each quoted text converted to Windows-1250, and skipping
 * separators and anything else.
 */
#include "db/printer_codes.h"

#include <cctype>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/sql_text.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// Matches "chr(" case-insensitively at the position; the length check comes first so the index
// reads stay inside the text.
bool startsWithChr(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return false;
    for (std::size_t k = 0; k < 3; ++k)
        if (std::tolower(static_cast<unsigned char>(text[at + k])) != "chr"[k]) return false;
    return text[at + 3] == '(';
}

}  // namespace

std::string decodePrinterCodes(std::string_view written) {
    std::string bytes;
    std::size_t i = 0;
    while (i < written.size()) {
        const char c = written[i];
        if (c == ' ' || c == '+' || c == '\t') {
            ++i;
        } else if (c == '"' || c == '\'') {
            // An unclosed quote takes the rest of the text.
            const std::size_t end = written.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? written.size() : end;
            bytes += utf8ToCp1250(written.substr(i + 1, stop - i - 1));
            i = stop == written.size() ? stop : stop + 1;
        } else if (startsWithChr(written, i)) {
            const std::size_t close = written.find(')', i + 4);
            const std::size_t stop = close == std::string_view::npos ? written.size() : close;
            const std::string_view digits = written.substr(i + 4, stop - i - 4);
            // "chr(27)" adds the byte 27, while "chr(300)", "chr()" or "chr(2x)" add nothing,
            // though the scan still moves past the closing parenthesis.
            bool valid = !digits.empty() && digits.size() <= 4;
            int value = 0;
            for (char d : digits) {
                if (!std::isdigit(static_cast<unsigned char>(d))) valid = false;
                value = value * 10 + (d - '0');
            }
            if (valid && value <= 255) bytes += static_cast<char>(value);
            i = stop == written.size() ? stop : stop + 1;
        } else {
            ++i;  // not a part of a sum: nothing a printer should receive
        }
    }
    return bytes;
}

std::string printerCodes(Connection& connection, const std::string& printer, int firstColumn,
                         int secondColumn) {
    const std::string sql =
        rewriteQuotes("select * from `sys05` where `SYS05_02` = ", connection.quoteChar()) +
        quoteValue(printer);
    CursorGuard row{connection, connection.openScratchCursor(sql)};
    if (row->status() != 0 || row->columnCount() == 0) return {};
    // The raw form returns the first column only right-trimmed and not decoded.
    if (secondColumn == kRawPrinterCode) return trimRight(row->field(firstColumn));
    std::string written = firstColumn > 0 ? trimRight(row->field(firstColumn)) : std::string();
    // The two columns are joined with a blank, which the decoder treats as a separator.
    if (secondColumn > 0) written += " " + trimRight(row->field(secondColumn));
    return decodePrinterCodes(written);
}

}  // namespace kerto
