// A sheet of an Excel workbook as rows of cell texts, for the imports. Both the old
// binary workbooks (.xls) and the zipped XML ones (.xlsx) are read; which one a file is comes
// from its first bytes, not from its name.
#pragma once

#include <string>
#include <vector>

namespace kerto {

// Rows in sheet order, each with its cells from column A on; a row or cell the sheet leaves
// out is an empty one. Texts are UTF-8; numbers are written with "." and at most 15
// significant digits, as the sheet shows them; cells the binary workbook marks as dates read
// "YYYY-MM-DD" (with " HH:MM:SS" when they carry a time), while the XML workbook gives a
// date as its serial day number.
using SheetRows = std::vector<std::vector<std::string>>;

// What a workbook is refused with when it harms its reader: the binary one's reader crashed,
// ran out of its time or memory, or the XML one declares a document type (whose entities could
// expand a small file into gigabytes).
inline constexpr const char* kMsgDamagedWorkbook = "Hibás vagy sérült munkafüzet.";

// 1 with the rows of the workbook's sheet named `sheetName` (in any letter case; a "$" after
// the name, as queries write it, is left out), or of its first sheet when it has none of that
// name; 0 with the Hungarian reason in `error`. A sheet is read within a budget: at most
// 2,000,000 cells (a row counts as wide as its last filled cell) and 256 MB of text; past it the
// workbook is refused as too big. The binary workbook is read in a child process with a time
// and a memory limit, so that its library cannot take the program down.
int readSheet(const std::string& path, const std::string& sheetName, SheetRows& rows,
              std::string& error);

}  // namespace kerto
