// The print device under a long list: 10,000 rows of 132 columns said cell by cell onto page
// files, the same pages written as one PDF, and the list as a character printer's text job.
//   print [rows]   (default 10000)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_util.h"
#include "platform/qt/qt_page_graphics.h"
#include "print/pdf_output.h"
#include "print/print_device.h"

using namespace kerto;
using kerto::bench::seconds;

namespace {

// A column of the list: the character position its cell is said at, and its width.
struct Column {
    int at;
    int width;
};
// Item, name, warehouse, date, quantity, price, value, document: 132 columns in all.
constexpr Column kColumns[] = {{0, 15},  {16, 40}, {57, 4},   {62, 10},
                               {73, 14}, {88, 14}, {103, 14}, {118, 14}};

// Makes a cell's text from the row number alone, so every run produces the same list: column 0 is
// an item code, 1 a name, 2 a warehouse, 3 a date, and 4 to 7 amounts. For example, row 5 in
// column 4 gives (5·37 + 4·101) % 100000 = 589, and 589 / 7.0 prints as 84.14, right-aligned in 14
// places.
std::string cellText(long row, int column) {
    char text[64];
    switch (column) {
        case 0:
            std::snprintf(text, sizeof text, "CIKK%011ld", row);
            break;
        case 1:
            std::snprintf(text, sizeof text, "Árvíztűrő tükörfúrógép %6ld. változat", row % 9973);
            break;
        case 2:
            // Warehouses 1 to 17 in four digits; row 20 gives 20 % 17 + 1 = 4, which prints as
            // "0004".
            std::snprintf(text, sizeof text, "%04ld", row % 17 + 1);
            break;
        case 3:
            // Months run 1 to 12 and days 1 to 28, so every generated date is a real one.
            std::snprintf(text, sizeof text, "2026.%02ld.%02ld", row % 12 + 1, row % 28 + 1);
            break;
        default:
            std::snprintf(text, sizeof text, "%14.2f", (row * 37 + column * 101) % 100000 / 7.0);
            break;
    }
    return text;
}

// The whole list through the device, a heading and a rule on every page. The page count.
long sayList(PrintDevice& device, long rows) {
    // A device that reports no page length (zero or less) falls back to 60 lines per page.
    const long perPage = device.linesPerPage() > 0 ? device.linesPerPage() : 60;
    // Starting at perPage makes the very first row open the first page.
    long line = perPage;
    for (long row = 0; row < rows; ++row) {
        if (line >= perPage) {
            // A page is ended only once one exists, so the first newPage has no endPage before it.
            if (device.pageCount() > 0) device.endPage();
            device.newPage();
            device.say(0, 0, "Készletlista - próba");
            device.say(1, 0, "Cikkszám        Megnevezés");
            device.drawLine(3 * device.lineHeight() - 5, 0, 3 * device.lineHeight() - 5,
                            device.printableWidth());
            line = 3;
        }
        for (int c = 0; c < 8; ++c) device.say(line, kColumns[c].at, cellText(row, c));
        ++line;
    }
    // Closes the last page, which the loop leaves open.
    device.endPage();
    return device.pageCount();
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 10000;
    if (!startPageGraphics()) {
        std::fprintf(stderr, "no graphics\n");
        return 1;
    }
    // The process id in the name keeps parallel runs apart; the directory is removed at the end.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("kerto_print_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    PrinterSettings settings;
    settings.workDirectory = scratch.string() + "/";

    {
        PrintDevice device;
        // This is the graphic job: it has no output file and 0 for the value the text job below
        // sets to 66.
        device.create("Készletlista", true, 132, true, "", 0, settings);
        device.startDoc("Készletlista");
        // Only saying the list is timed; creating the device and finish are outside the
        // measurement.
        double t0 = seconds();
        const long pages = sayList(device, rows);
        double recorded = seconds() - t0;
        device.finish();
        std::uintmax_t bytes = 0;
        // The page files are measured on disk after finish, giving the average size per page.
        for (const std::string& page : device.pages()) bytes += std::filesystem::file_size(page);
        std::printf("recorded: %ld rows, %ld pages in %.2f s = %.1f pages/s (%.1f KB/page)\n", rows,
                    pages, recorded, pages / recorded, bytes / 1024.0 / pages);

        const std::string pdf = (scratch / "lista.pdf").string();
        t0 = seconds();
        const int ok = writePdf(device, pdf);
        const double written = seconds() - t0;
        std::printf("pdf: %s, %ld pages in %.2f s = %.1f pages/s (%.1f MB)\n",
                    ok ? "written" : "FAILED", pages, written, pages / written,
                    std::filesystem::file_size(pdf) / 1048576.0);
    }
    {
        PrintDevice device;
        const std::string prn = (scratch / "O100.prn").string();
        // The text job: output goes to a .prn file, with 66 as the page length this loop also
        // uses.
        device.create("Készletlista", true, 132, true, prn, 66, settings);
        device.startDoc("Készletlista");
        const double t0 = seconds();
        long line = 66;
        long pages = 0;
        for (long row = 0; row < rows; ++row) {
            if (line >= 66) {
                device.say(0, 0, "Készletlista - próba");
                line = 2;
                ++pages;
            }
            for (int c = 0; c < 8; ++c) device.say(line, kColumns[c].at, cellText(row, c));
            ++line;
        }
        // Finish falls inside the timing, so writing the text file counts toward the rows per
        // second.
        device.finish();
        const double took = seconds() - t0;
        std::printf("text job: %ld rows, %ld pages in %.3f s = %.0f rows/s (%.1f MB)\n", rows,
                    pages, took, rows / took, std::filesystem::file_size(prn) / 1048576.0);
    }
    std::printf("peak RSS: %.1f MB\n", kerto::bench::peakMegabytes());
    std::error_code ec;
    // The error_code overload leaves a failed cleanup unreported instead of throwing.
    std::filesystem::remove_all(scratch, ec);
    stopPageGraphics();
    return 0;
}
