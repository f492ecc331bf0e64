// Export and print of a list browser over document lines joined to their items: CSV and HTML of
// the whole list, and the grid print of 10,000 of its rows into page files, a PDF and a text job.
//   export [alias] [rows]   (alias: a data source name or a .db file; default a new SQLite
//                           file in /tmp; rows 100,000). KERTO_BENCH_REUSE=1 keeps t011.
#include "browse/export.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/t011_rows.h"
#include "browse/print_grid.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/odbc_api.h"
#include "db/schema.h"
#include "db/sql_text.h"
#include "lists/list_browser.h"
#include "platform/qt/gui.h"
#include "print/pdf_output.h"
#include "print/print_device.h"

using namespace kerto;
using kerto::bench::peakMegabytes;
using kerto::bench::seconds;

namespace {

// A list of the lines with their item names; `filter` limits the rows.
bool defineList(Connection& db, const std::string& code, const std::string& filter) {
    // Both DELETEs come before the inserts, so defining a code a second time replaces its earlier
    // header and columns. The whole join condition is quoted as one value: with the filter " AND
    // BT_17 < '0010000'" it becomes "BT_04 = T110_01 AND BT_17 < '0010000'".
    std::vector<std::string> sql = {
        "DELETE FROM lista_f WHERE LI1_01 = '" + code + "'",
        "DELETE FROM lista_a WHERE LI2_01 = '" + code + "'",
        "INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_06) VALUES ('" + code +
            "', 'Tételek', 'biz_t', 'BT_01, BT_02, BT_17', 't011, t110', " +
            quoteValue("BT_04 = T110_01" + filter) + ")",
    };
    // Widths in characters: the print's columns come to 118, the 132-column layout.
    const char* columns[][6] = {
        {"01", "BT_01", "C", "", "0"},
        {"02", "BT_02", "C", "", "1"},
        {"03", "BT_17", "C", "", "1"},
        {"04", "BT_04", "C", "", "1"},
        {"05", "T110_02", "C", "", "1"},
        {"06", "BT_05", "N", "@N 999,999,999.99", "1"},
        {"07", "BT_06", "N", "@N 999,999,999.9999", "1"},
        {"08", "BT_08", "D", "@D", "1"},
        {"09", "BT_15", "C", "", "1"},
    };
    // Each column row becomes one lista_a insert: c[1] fills both LI2_03 and LI2_07, c[3] goes to
    // LI2_04, c[2] to LI2_05, c[4] to LI2_11 and c[0] to LI2_14. LI2_06 is 10 for every column,
    // and LI2_08 is 1 only for BT_05.
    for (auto& c : columns)
        sql.push_back(
            std::string("INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, "
                        "LI2_08, LI2_11, LI2_14) VALUES ('") +
            code + "', '" + c[1] + "', '" + c[3] + "', '" + c[2] + "', 10, '" + c[1] + "', " +
            (std::string(c[1]) == "BT_05" ? "1" : "0") + ", " + c[4] + ", '" + c[0] + "')");
    // The statements run in order, and the first failure returns false before the commit.
    for (const auto& s : sql)
        if (!odbcOk(db.execute(s, 0))) return false;
    // The commit happens only when every DELETE and INSERT has succeeded.
    return odbcOk(db.commit());
}

void exportFigures(TableBrowser& b, ExportMode mode, const char* what, const std::string& path) {
    // Only exportBrowser is timed; reading the row count and the file size comes after the clock
    // stops.
    const double start = seconds();
    const int ok = exportBrowser(b, mode, path);
    const double elapsed = seconds() - start;
    // The rate is the cursor's row count divided by the export time, e.g. 100,000 rows in 2 s
    // gives 50,000 rows/s.
    const long rows = b.cursor->rowCount();
    std::error_code ec;
    // The error_code overload does not throw, so a file that was never written prints as 0.0 MB.
    const auto bytes = std::filesystem::file_size(path, ec);
    std::printf("  %-5s %s: %ld rows in %.2f s = %.0f rows/s, %.1f MB (goal >= 50,000 rows/s)\n",
                what, ok ? "ok" : "FAILED", rows, elapsed, rows / elapsed,
                ec ? 0.0 : static_cast<double>(bytes) / 1e6);
    // The exported file is deleted after it is measured, so each run starts without the previous
    // output.
    std::filesystem::remove(path, ec);
}

// One grid print of the browser with the presenter given; pages per second of the whole print.
void printFigures(TableBrowser& b, const char* what, bool graphic, const PrintPresenter& presenter,
                  const std::string& directory) {
    PrinterSettings settings;
    // "DC" is the graphic mode of the page-file and PDF prints; an empty mode gives the text job.
    settings.mode = graphic ? "DC" : "";
    settings.workDirectory = directory;
    long pages = 0, columns = 0;
    double presented = 0;
    // The hook records the device's page and column counts before presenting. It times the
    // presenter alone, and reports success when there is no presenter, so that print only records
    // its pages.
    setPrintPresenter([&](PrintDevice& device) {
        pages = device.pageCount();
        columns = device.columns();
        const double start = seconds();
        const int ok = presenter ? presenter(device) : 1;
        presented = seconds() - start;
        return ok;
    });
    // The whole print is timed, and that time includes the presenter's share measured inside the
    // hook.
    const double start = seconds();
    const int ok = printGrid(b, settings);
    const double elapsed = seconds() - start;
    // The hook is cleared because its lambda holds references to this function's locals, which end
    // when the function returns.
    setPrintPresenter(nullptr);
    std::printf("  %-12s %s: %ld pages of %ld columns in %.2f s = %.1f pages/s", what,
                ok ? "ok" : "FAILED", pages, columns, elapsed, pages / elapsed);
    if (presenter) std::printf(" (the file alone %.2f s)", presented);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_export_bench.db";
    long rows = argc > 2 ? std::atol(argv[2]) : 100000;
    if (!bindOdbc()) return 1;
    Connection db(alias, "", "", 1);
    if (!odbcOk(db.connect())) return 1;
    std::printf("database: %s (%s), rows: %ld\n", alias.c_str(), db.dbmsName().c_str(), rows);
    // The table is reused only when the variable is set to any value, t011 exists, and it holds
    // exactly the requested row count; otherwise it is filled again.
    bool reuse =
        std::getenv("KERTO_BENCH_REUSE") && db.tableExists("t011") && db.count("t011", "") == rows;
    if (!reuse && !bench::fillT011(db, rows)) return 1;
    checkSchema(db);
    // The 5,000 item names get a suffix with angle brackets, an ampersand, a semicolon and double
    // quotes, all characters that CSV and HTML output have to handle.
    if (!bench::fillItems(db, 5000, " <b>&amp;</b>; \"idézve\"") || !defineList(db, "BEX", ""))
        return 1;

    std::string rights = "IIIII";
    auto browser = openListBrowser(db, rights, "BEX", false, nullptr, true);
    if (!browser) return 1;
    browser->resize(800, 31 * 20);
    const std::string out = "/tmp/kerto_export_bench";
    std::printf("export of the whole list:\n");
    // Both exports run over the same browser, one after the other.
    exportFigures(*browser, ExportMode::Csv, "CSV", out + ".csv");
    exportFigures(*browser, ExportMode::Html, "HTML", out + ".html");

    // The print: 10,000 rows in the 132-column layout.
    if (!defineList(db, "BPR", " AND BT_17 < '0010000'")) return 1;
    // A second list, BPR, adds the BT_17 bound as a string comparison, so only the lines below
    // '0010000' are printed.
    auto printed = openListBrowser(db, rights, "BPR", false, nullptr, true);
    if (!printed) return 1;
    printed->resize(800, 31 * 20);
    // Headless printing must be running before any printGrid call, and it is stopped only after
    // the last one.
    if (!startHeadlessPrinting()) return 1;
    // All three prints share this work directory, which ends with a slash and is removed with
    // everything in it at the end.
    const std::string directory = out + "_tmp/";
    std::filesystem::create_directories(directory);
    std::printf("grid print of %ld rows (goals: >= 50 pages/s recorded, >= 20 pages/s PDF):\n",
                printed->cursor->rowCount());
    printFigures(*printed, "page files", true, nullptr, directory);
    const std::string pdf = out + ".pdf";
    // Here the presenter writes the PDF, so the reported time splits into the whole print and
    // writePdf alone.
    printFigures(
        *printed, "PDF", true, [&](PrintDevice& device) { return writePdf(device, pdf); },
        directory);
    std::error_code ec;
    std::printf("  PDF size %.1f MB\n",
                static_cast<double>(std::filesystem::file_size(pdf, ec)) / 1e6);
    // Non-graphic mode with no presenter gives the text job.
    printFigures(*printed, "text job", false, nullptr, directory);
    std::filesystem::remove(pdf, ec);
    std::filesystem::remove_all(directory, ec);
    stopHeadlessPrinting();
    std::printf("peak memory: %.0f MB (goal < 300 MB)\n", peakMegabytes());
    return 0;
}
