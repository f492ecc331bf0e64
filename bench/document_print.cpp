// The document print under a long issue: 5,000 lines printed into page files, into the text
// job "bizonylat.prn" and into a PDF, with the time to the first page file and the peak memory.
//   document_print [lines]   (default 5000)
#include "reports/document_print.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/bench_util.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/odbc_binding.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/schema.h"
#include "platform/page_canvas.h"
#include "platform/qt/qt_page_graphics.h"
#include "print/pdf_output.h"
#include "print/print_device.h"
#include "rtl/settings.h"

using namespace kerto;
using kerto::bench::seconds;

namespace {

// The page canvas of the program, noting when the first page file was written.
class TimedCanvas : public PageCanvas {
  public:
    // Forwards every drawing call to the program's canvas. firstPage refers to the caller's
    // variable, which must outlive this canvas.
    TimedCanvas(std::shared_ptr<PageCanvas> inner, double& firstPage)
        : inner_(std::move(inner)), firstPage_(firstPage) {}
    CanvasFontMetrics metrics(const CanvasFont& font) override { return inner_->metrics(font); }
    int beginPage(const std::string& path, const PageGeometry& geometry) override {
        return inner_->beginPage(path, geometry);
    }
    int endPage() override {
        const int ok = inner_->endPage();
        // Records only the first finished page; the caller resets the variable to zero before each
        // timed job.
        if (firstPage_ == 0) firstPage_ = seconds();
        return ok;
    }
    void drawText(int x, int top, std::string_view text, const CanvasFont& font,
                  unsigned colour) override {
        inner_->drawText(x, top, text, font, colour);
    }
    void drawCells(int x, int top, int cellWidth, std::string_view text, const CanvasFont& font,
                   unsigned colour) override {
        inner_->drawCells(x, top, cellWidth, text, font, colour);
    }
    void drawLine(int x1, int y1, int x2, int y2) override { inner_->drawLine(x1, y1, x2, y2); }
    void drawBox(int left, int top, int right, int bottom, unsigned fill, bool rounded) override {
        inner_->drawBox(left, top, right, bottom, fill, rounded);
    }

  private:
    std::shared_ptr<PageCanvas> inner_;
    double& firstPage_;
};

bool fill(Connection& db, long lines) {
    std::vector<std::string> sql = {
        "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadás', '2', 0)",
        "INSERT INTO t102 (T102_01, T102_02) VALUES ('KH1', 'Műhely')",
        "INSERT INTO t101 (T101_01, T101_02) VALUES ('KN1', 'Anyagköltség')",
        "INSERT INTO t104 (T104_01, T104_02) VALUES ('KV1', 'Karbantartás')",
        "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_06, BF_07, BF_08, BF_09) VALUES "
        "('04', '000001', '2', '2026-12-01', '00000', 'KH1', 'KN1', 'KV1', 'N')"};
    for (int i = 0; i < 200; ++i) {
        char row[256];
        std::snprintf(row, sizeof row,
                      "INSERT INTO t110 (T110_01, T110_02, T110_04, T110_22) VALUES "
                      "('CIKK%06d', 'Árvíztűrő tükörfúrógép %d. változat', 'db', '26%02d')",
                      i, i, i % 100);
        sql.push_back(row);
    }
    for (long n = 1; n <= lines; ++n) {
        char row[320];
        std::snprintf(row, sizeof row,
                      "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_06, BT_07, BT_10, "
                      "BT_12, BT_17, BT_20, BT_24, BT_26) VALUES ('04', '000001', '%04ld', "
                      "'CIKK%06ld', %ld.25, 1, 27, %ld.5, 0, '%07ld', 0, 0, 'N')",
                      n % 7 + 1, n % 200, n % 90 + 1, n * 37 % 100000, n);
        sql.push_back(row);
    }
    for (const std::string& s : sql)
        if (!odbcOk(db.execute(s, 0))) return false;
    return odbcOk(db.commit());
}

}  // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 5000;
    if (!startPageGraphics() || !bindOdbc()) {
        std::fprintf(stderr, "no graphics or no ODBC\n");
        return 1;
    }
    // The process id in the name keeps concurrent runs out of each other's scratch directory.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                          ("kerto_document_print_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    SystemParameters parameters;
    parameters.workDirectory = scratch.string() + "/";
    parameters.printFont = "Courier New";
    setting(kSetCegnev, "Próba Kft");
    int rc = 1;
    {
        Connection db((scratch / "bench.db").string(), "", "", 1);
        if (!odbcOk(db.connect()) || checkSchema(db).failures != 0 || !fill(db, lines)) {
            std::fprintf(stderr, "cannot build the database\n");
        } else {
            LockFile locks((scratch / kLockFileName).string());
            long pages = 0;
            std::string pdf;
            double pdfSeconds = 0;
            // Text devices report zero pages. A PDF is written and timed only once a path is set,
            // which happens just before the third job. A failed write returns 0 to the printing
            // code.
            setPrintPresenter([&](PrintDevice& device) {
                pages = device.isText() ? 0 : static_cast<long>(device.pages().size());
                if (!pdf.empty()) {
                    const double t0 = seconds();
                    if (!writePdf(device, pdf)) return 0;
                    pdfSeconds = seconds() - t0;
                }
                return 1;
            });
            // One job makes one canvas: the program's, made beforehand, inside the timed one.
            double firstPage = 0;
            // Each graphic job needs this call first, because the factory hands out wrappers
            // around one prepared canvas.
            auto timeNextJob = [&] {
                installQtPageGraphics();
                std::shared_ptr<PageCanvas> inner(makePageCanvas().release());
                setPageCanvasFactory([inner, &firstPage]() -> std::unique_ptr<PageCanvas> {
                    return std::make_unique<TimedCanvas>(inner, firstPage);
                });
            };
            timeNextJob();
            PrinterSettings graphic = readPrinterSettings(db, parameters);
            graphic.mode = "DC";

            double t0 = seconds();
            PrintOutcome outcome =
                printDocument(db, locks, parameters, graphic, "04", "000001", kPrintDocument);
            double took = seconds() - t0;
            std::printf(
                "recorded: %ld lines, %ld pages in %.2f s = %.1f pages/s, first page "
                "after %.0f ms%s\n",
                lines, pages, took, pages / took, (firstPage - t0) * 1000,
                outcome == PrintOutcome::Shown ? "" : " (FAILED)");

            PrinterSettings text = readPrinterSettings(db, parameters);
            text.mode = "SZ";
            text.lines = 66;
            t0 = seconds();
            outcome = printDocument(db, locks, parameters, text, "04", "000001", kPrintDocument);
            took = seconds() - t0;
            const std::string prn = (scratch / kDocumentTextFile).string();
            // The count starts at one page, and each ESC followed by form feed in the text file
            // adds one. An unopenable file leaves it at one.
            long textPages = 1;
            {
                std::FILE* f = std::fopen(prn.c_str(), "rb");
                int previous = 0;
                for (int c; f && (c = std::fgetc(f)) != EOF; previous = c)
                    if (previous == 0x1B && c == 0x0C) ++textPages;
                if (f) std::fclose(f);
            }
            std::printf("text job: %ld pages in %.2f s = %.1f pages/s (%.1f MB)%s\n", textPages,
                        took, textPages / took, std::filesystem::file_size(prn) / 1048576.0,
                        outcome == PrintOutcome::Shown ? "" : " (FAILED)");

            pdf = (scratch / "bizonylat.pdf").string();
            // Reset, so the PDF job records its own first page instead of keeping the first job's
            // time.
            firstPage = 0;
            timeNextJob();
            t0 = seconds();
            outcome = printDocument(db, locks, parameters, graphic, "04", "000001", kPrintDocument);
            took = seconds() - t0;
            std::printf("pdf: %ld pages in %.2f s = %.1f pages/s (PDF writing %.2f s, %.1f MB)%s\n",
                        pages, took, pages / took, pdfSeconds,
                        std::filesystem::file_size(pdf) / 1048576.0,
                        outcome == PrintOutcome::Shown ? "" : " (FAILED)");
            setPrintPresenter(nullptr);
            rc = 0;
        }
    }
    std::printf("peak RSS: %.1f MB\n", kerto::bench::peakMegabytes());
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    stopPageGraphics();
    unbindOdbc();
    return rc;
}
