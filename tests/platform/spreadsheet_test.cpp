// The sheets of both kinds of Excel workbook read into the same rows of texts, and files that
// are no readable workbook refused with their reason.
#include "platform/spreadsheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/db_fixture.h"
#include "tests/support/sheet_files.h"

namespace kerto::test {
namespace {

using Writer = bool (*)(const std::string&, const SheetCells&);

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// One sheet of every kind of cell: strings of both kinds with markup characters and accents, a
// date cell, numbers with fractions and signs, a row left out and a cell left out.
const SheetCells& mixedSheet() {
    static const SheetCells sheet = {
        cellsOf({"Posting Date", "Item Number", "Description", "Qty"}),
        {{'d', "45416"}, {'s', "CSAVAR"}, {'i', "Csavar & anya <M6>"}, {'n', "-2.5"}},
        {},
        {{'s', "2024.05.04"}, {'i', "ÁRVÍZTŰRŐ tükörfúrógép"}, {}, {'n', "3"}},
        {{'d', "61"}, {'n', "-0.1"}, {'n', "1234567.125"}, {'n', "-1e-3"}},
    };
    return sheet;
}

TEST(Spreadsheet, BothKindsReadTheSameRows) {
    const SheetRows expected = {
        {"Posting Date", "Item Number", "Description", "Qty"},
        {"2024-05-04", "CSAVAR", "Csavar & anya <M6>", "-2.5"},
        {},
        {"2024.05.04", "ÁRVÍZTŰRŐ tükörfúrógép", "", "3"},
        {"1900-03-01", "-0.1", "1234567.125", "-0.001"},
    };
    TempDir dir;
    const struct {
        const char* file;
        Writer write;
    } kinds[] = {{"kiadas.xlsx", writeXlsx}, {"kiadas.xls", writeXls}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.file);
        const std::string path = dir.path() + kind.file;
        ASSERT_TRUE(kind.write(path, mixedSheet()));
        SheetRows rows;
        std::string error;
        ASSERT_EQ(readSheet(path, "", rows, error), 1) << error;
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(error, "");

        // The sheet of the parameter's name when there is one, whatever its letter case and
        // with the "$" of a query; else the first.
        ASSERT_EQ(readSheet(path, "MÁS$", rows, error), 1) << error;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1][0], "IDEGEN");
        ASSERT_EQ(readSheet(path, "Munkalap7", rows, error), 1) << error;
        EXPECT_EQ(rows, expected);

        // The content decides, not the name.
        const std::string renamed =
            dir.path() + "csere" + (std::string(kind.file).ends_with(".xlsx") ? ".xls" : ".xlsx");
        std::rename(path.c_str(), renamed.c_str());
        ASSERT_EQ(readSheet(renamed, "", rows, error), 1) << error;
        EXPECT_EQ(rows, expected);
    }
}

TEST(Spreadsheet, DatesWithTimeAndTheEmptySheet) {
    TempDir dir;
    const std::string path = dir.path() + "idok.xlsx";
    ASSERT_TRUE(writeXlsx(path, {{{'d', "45416.75"}, {'d', "45416.999999999"}, {'d', "1"}}}));
    SheetRows rows;
    std::string error;
    ASSERT_EQ(readSheet(path, "", rows, error), 1) << error;
    EXPECT_EQ(rows, (SheetRows{{"2024-05-04 18:00:00", "2024-05-05", "1900-01-01"}}));

    for (Writer write : {writeXlsx, writeXls}) {
        const std::string empty = dir.path() + (write == writeXls ? "ures.xls" : "ures.xlsx");
        ASSERT_TRUE(write(empty, {}));
        ASSERT_EQ(readSheet(empty, "", rows, error), 1) << error;
        EXPECT_TRUE(rows.empty());
    }
}

TEST(Spreadsheet, FilesThatAreNoReadableWorkbook) {
    TempDir dir;
    const std::string d = dir.path();
    // A workbook cut short, and one with its parts intact but a sheet that breaks off.
    ASSERT_TRUE(writeXlsx(d + "ep.xlsx", mixedSheet()));
    ASSERT_TRUE(writeXls(d + "ep.xls", mixedSheet()));
    std::string whole;
    {
        std::ifstream in(d + "ep.xlsx", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    writeBytes(d + "csonka.xlsx", whole.substr(0, whole.size() / 2));
    std::string binary;
    {
        std::ifstream in(d + "ep.xls", std::ios::binary);
        binary.assign(std::istreambuf_iterator<char>(in), {});
    }
    writeBytes(d + "csonka.xls", binary.substr(0, 1536));
    writeBytes(d + "szemet.xls",
               std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(3000, '\x5A'));
    writeBytes(d + "szoveg.xls", "Item Number;Description;Posting Date;Qty\n");
    writeBytes(d + "ures.xlsx", "");
    writeBytes(d + "zip.xlsx", std::string("PK\x03\x04", 4) + std::string(200, '\0'));

    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {"nincs.xlsx", "A fájl nem nyitható meg: "},
        {"szoveg.xls", "A fájl nem Excel munkafüzet: "},
        {"ures.xlsx", "A fájl nem Excel munkafüzet: "},
        {"csonka.xlsx", "Az Excel munkafüzet nem olvasható: "},
        {"zip.xlsx", "Az Excel munkafüzet nem olvasható: "},
        {"csonka.xls", "Az Excel munkafüzet nem olvasható: "},
        {"szemet.xls", "Az Excel munkafüzet nem olvasható: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SheetRows rows = {{"régi"}};
        std::string error;
        EXPECT_EQ(readSheet(d + c.file, "", rows, error), 0);
        EXPECT_EQ(error, c.message + d + c.file);
        EXPECT_TRUE(rows.empty());
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Files made to harm the readers are refused with their reason, or read, within seconds; the
// first sheet of those read is the one written.
TEST(Spreadsheet, HostileWorkbooks) {
    TempDir dir;
    for (const auto& [file, hostile] : hostileWorkbooks()) {
        SCOPED_TRACE(file);
        const std::string path = dir.path() + file;
        writeBytes(path, hostile.bytes);
        SheetRows rows = {{"régi"}};
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        const int done = readSheet(path, "", rows, error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        const std::string& message = kAddressSanitizer || hostile.plainMessage.empty()
                                         ? hostile.message
                                         : hostile.plainMessage;
        if (message.empty()) {
            EXPECT_EQ(done, 1) << error;
            EXPECT_LE(rows.size(), 2u);
        } else {
            EXPECT_EQ(done, 0);
            EXPECT_TRUE(rows.empty());
            EXPECT_EQ(error.substr(0, message.size()), message) << error;
        }
    }
}

// A workbook of more sheets than 16 bits count: the first one when no name is asked or none
// has the name, or the sheet of the name lies past those a name is looked for among.
TEST(Spreadsheet, ManySheets) {
    TempDir dir;
    const std::string path = dir.path() + "lapok.xls";
    writeBytes(path, hostileWorkbooks().at("sok_lap.xls").bytes);
    for (const char* name : {"", "L65540", "Nincs ilyen"}) {
        SCOPED_TRACE(name);
        SheetRows rows;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(readSheet(path, name, rows, error), 1) << error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"Item Number", "Qty"}));
    }
}

}  // namespace
}  // namespace kerto::test
