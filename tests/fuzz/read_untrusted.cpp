/*
 * Feeds one fuzz input to the import readers. The bytes are written to a temporary file kept per
 * process, read twice as a workbook under two sheet names, and then parsed directly as CSV text.
 * The file is removed afterwards.
 */
#include "tests/fuzz/read_untrusted.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "documents/issue_import.h"
#include "platform/spreadsheet.h"

namespace kerto::fuzz {
namespace {

// The readers take a path: one file per process, written over for every input.
const std::string& inputPath() {
    static const std::string path = [] {
        const char* folder = getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. The process id keeps parallel fuzzing
        // processes from writing over each other's input file.
        return std::string(folder && *folder ? folder : "/tmp") + "/kerto-fuzz-" +
               std::to_string(getpid()) + ".bin";
    }();
    return path;
}

void readAsWorkbook(const std::string& path, const char* sheetName) {
    SheetRows sheet;
    std::string error;
    if (!readSheet(path, sheetName, sheet, error)) return;
    std::vector<ImportRow> rows;
    importRowsOf(sheet, rows);
}

}  // namespace

void readUntrusted(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream file(inputPath(), std::ios::binary | std::ios::trunc);
        file << bytes;
        if (!file.flush()) return;
    }
    readAsWorkbook(inputPath(), "");
    readAsWorkbook(inputPath(), "Más");
    std::vector<ImportRow> rows;
    readImportCsv(bytes, rows);
    unlink(inputPath().c_str());
}

}  // namespace kerto::fuzz
