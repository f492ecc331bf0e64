// Small Excel workbooks written by the tests themselves, for the readers of the imports: a
// zipped XML workbook (.xlsx) and a binary one (.xls, BIFF8 in a compound file), each with the
// given rows on its first sheet and a second sheet that must not be read.
#pragma once

#include <map>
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

// The parts of the XML workbook that writeXlsx writes, by name, for a test to change one, and
// the zip of such parts (to a file, or as bytes; empty when it could not be made).
std::map<std::string, std::string> xlsxParts(const SheetCells& rows);
bool writeZip(const std::string& path, const std::map<std::string, std::string>& parts);
std::string zipBytes(const std::map<std::string, std::string>& parts);

// What a binary workbook may claim beyond what writeXls writes.
struct XlsShape {
    unsigned sheets = 2;           // names past the second name the second sheet again
    bool sheetEnd = true;          // false: the sheets lack their end record
    long workbookNameBytes = -1;   // the length the stream's directory entry gives its name
    long long workbookStart = -1;  // the first sector it gives the stream
};
std::string xlsBytes(const SheetCells& rows, const XlsShape& shape = {});

// Workbooks written to harm their reader, by file name: each must be read or refused within
// seconds and bounded memory. `message` is the start of the reason it is refused with (empty:
// its first sheet is read); `plainMessage`, when given, the one a build without
// AddressSanitizer gives, where the library's over-read goes unnoticed and ends in its own
// error.
struct HostileWorkbook {
    std::string bytes;
    std::string message;
    std::string plainMessage;
};
std::map<std::string, HostileWorkbook> hostileWorkbooks();

}  // namespace kerto::test
