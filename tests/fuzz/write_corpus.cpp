// Writes the fuzzer's seed corpus and the inputs of the readers' known faults with the tests'
// workbook writer: `fuzz_corpus_writer tests/fuzz` from the source folder, then commit.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/sheet_files.h"

using namespace kerto::test;

namespace {

// Creates or truncates the file and reports success only once the flush succeeds. A failure prints
// the path to stderr and returns false, so main carries on with the remaining files.
bool write(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    if (file.flush()) return true;
    std::fprintf(stderr, "Nem írható: %s\n", path.c_str());
    return false;
}

// Seeds keyed by file name: one issue sheet written in both workbook formats, holding a header
// row, an empty row and mixed cells; both formats again with no cells; and two CSV texts. One CSV
// is semicolon-separated with a quoted field holding doubled quotes and a newline, and mixes line
// endings. The other is comma-separated.
std::map<std::string, std::string> seeds() {
    const SheetCells issue = {
        cellsOf({"Posting Date", "Item Number", "Description", "Qty"}),
        {{'d', "45416"}, {'s', "CSAVAR"}, {'i', "Csavar & anya <M6>"}, {'n', "-2.5"}},
        {},
        {{'s', "2024.05.04"}, {'i', "ÁRVÍZTŰRŐ tükörfúrógép"}, {}, {'n', "3"}},
    };
    std::map<std::string, std::string> out;
    out["kiadas.xlsx"] = zipBytes(xlsxParts(issue));
    out["kiadas.xls"] = xlsBytes(issue);
    out["ures.xlsx"] = zipBytes(xlsxParts({}));
    out["ures.xls"] = xlsBytes({});
    out["kiadas.csv"] =
        "\xEF\xBB\xBFItem Number;Description;Posting Date;Qty\n"
        "CSAVAR;\"Csavar; \"\"M6\"\"\nanya\";2024.05.04;-2,5\r\n"
        "ANYA;Anya;45416;3\n";
    out["kiadas_1250.csv"] =
        "Item Number,Description,Posting Date,Qty\n"
        "F\xDAR\xD3,\xC1rv\xEDzt\xFBr\xF5 f\xFAr\xF3,2024-05-04,-1\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Használat: fuzz_corpus_writer MAPPA (tests/fuzz)\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    // Putting `ok` after `&&` keeps every write running after a failure. The exit code is 1 if any
    // file failed, and 2 for a wrong argument count.
    for (const auto& [name, bytes] : seeds()) ok = write(folder + "/corpus/" + name, bytes) && ok;
    for (const auto& [name, hostile] : hostileWorkbooks())
        ok = write(folder + "/crashes/" + name, hostile.bytes) && ok;
    return ok ? 0 : 1;
}
