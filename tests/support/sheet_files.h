// Small Excel workbooks written by the tests themselves, for the readers of the imports: a
// zipped XML workbook (.xlsx) and a binary one (.xls, BIFF8 in a compound file), each with the
// given rows on its first sheet and a second sheet that must not be read.
#pragma once

#include <string>
#include <vector>

namespace kerto::test {

struct SheetCell {
    // 's' a shared string, 'i' an inline string (XML workbook; the binary one keeps both in
    // its string table), 'n' a number, 'd' a date: a serial day number in a date format; 0 no
    // cell at all.
    char kind = 0;
    std::string text;
};
using SheetCells = std::vector<std::vector<SheetCell>>;

// Every cell of a row of texts as the kind given (numbers where the text is one, when the
// kind is 'n').
std::vector<SheetCell> cellsOf(const std::vector<std::string>& texts, char kind = 's');

// False when the file could not be written.
bool writeXlsx(const std::string& path, const SheetCells& rows);
bool writeXls(const std::string& path, const SheetCells& rows);

}  // namespace kerto::test
