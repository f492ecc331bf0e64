// The stock value reports over big data into a PDF: the item list at a unit price over 100,000
// items and the monthly ledger over 1,000,000 lines. For each: seconds from the start to the
// written PDF, how long after `finish` the first page was painted, and the ratio to a plain read
// of the same rows in the same run.
//   stock_report [file.db] [lines] [items]   (a new SQLite file, replaced if it exists;
//                                             default one in /tmp, 1,000,000 and 100,000)
//   stock_report DSN lines items --replace    (a server's data source whose document, stock
//                                             and master tables are dropped and made again:
//                                             never a database in use)
#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_util.h"
#include "bench/stock_rows.h"
#include "db/connection.h"
#include "db/odbc_binding.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/statement.h"
#include "platform/qt/qt_page_graphics.h"
#include "platform/user_io.h"
#include "print/pdf_output.h"
#include "print/print_device.h"
#include "reports/report_frame.h"
#include "reports/stock_value.h"
#include "rtl/settings.h"

using namespace kerto;
using kerto::bench::seconds;

namespace {

class Quiet : public UserIo {
  public:
    void message(const std::string&, const std::string& text) override { last = text; }
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    void status(const std::string&) override {}
    void waitCursor(bool) override {}
    void progress(long, long) override {}
    std::string last;
};

// Seconds to read every row of the statement as texts, and how many there were.
double plainRead(Connection& db, const std::string& sql, long& rows, double& cpu) {
    const double start = seconds();
    const double cpuStart = bench::cpuSeconds();
    rows = 0;
    Statement plain(db);
    if (!plain.execute(sql)) return -1;
    const int columns = plain.columnCount();
    char buffer[256];
    while (plain.fetch()) {
        for (int c = 1; c <= columns; ++c) plain.text(c, buffer, sizeof buffer);
        ++rows;
    }
    const double took = seconds() - start;
    cpu = bench::cpuSeconds() - cpuStart;
    db.commit();
    return took;
}

struct Run {
    double total = 0;       // from the start of the report to the written PDF
    double cpu = 0;         // processor time of the same
    double firstPaint = 0;  // from `finish` to the first page painted
    double pdf = 0;         // writing the PDF
    long pages = 0;
    double megabytes = 0;
    bool ok = false;
};

// One report as a graphic job whose presenter paints the first page, as the preview would,
// and writes the PDF.
Run timed(const std::string& pdf, const std::function<int()>& report) {
    Run run;
    setPrintPresenter([&](PrintDevice& device) {
        const double finished = seconds();
        run.pages = static_cast<long>(device.pages().size());
        if (!device.pages().empty()) {
            const QImage first =
                renderPageFile(device.pages().front(), device.pageGeometry(), 1400);
            if (first.isNull()) return 0;
        }
        run.firstPaint = seconds() - finished;
        const double t0 = seconds();
        if (!writePdf(device, pdf)) return 0;
        run.pdf = seconds() - t0;
        return 1;
    });
    const double start = seconds();
    const double cpuStart = bench::cpuSeconds();
    run.ok = report() == 1;
    run.total = seconds() - start;
    run.cpu = bench::cpuSeconds() - cpuStart;
    setPrintPresenter(nullptr);
    std::error_code ec;
    run.megabytes = static_cast<double>(std::filesystem::file_size(pdf, ec)) / 1048576.0;
    return run;
}

void show(const char* name, const Run& run, long rows, double plain, double plainCpu,
          const std::string& why) {
    std::printf(
        "%s: %.2f s to the PDF (processor %.2f s; %ld pages, %.1f MB, PDF writing %.2f s), first "
        "page painted %.0f ms after finish; plain read of the %ld rows %.2f s (processor %.2f "
        "s), ratio %.1f (processor %.1f)%s%s\n",
        name, run.total, run.cpu, run.pages, run.megabytes, run.pdf, run.firstPaint * 1000, rows,
        plain, plainCpu, plain > 0 ? run.total / plain : 0.0,
        plainCpu > 0 ? run.cpu / plainCpu : 0.0,
        run.ok ? "" : " FAILED: ", run.ok ? "" : why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_stock_report.db";
    const long lines = argc > 2 ? std::atol(argv[2]) : 1000000;
    const long items = argc > 3 ? std::atol(argv[3]) : 100000;
    const bool file = alias.size() >= 4 && alias.compare(alias.size() - 3, 3, ".db") == 0;
    const bool replace = argc > 4 && std::string(argv[4]) == "--replace";
    // Always new tables: the benchmark would not know what to make of someone's data.
    if ((!file && !replace) || lines < 1 || lines > 9999999 || items < 1 || items > 9999999) {
        std::fprintf(stderr,
                     "usage: stock_report [file.db] [lines] [items] | stock_report DSN lines "
                     "items --replace\n");
        return 2;
    }
    std::error_code ec;
    if (file)
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(alias + suffix, ec);
    if (!startPageGraphics() || !bindOdbc()) {
        std::fprintf(stderr, "no graphics or no ODBC\n");
        return 1;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("kerto_stock_report_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    SystemParameters parameters;
    parameters.workDirectory = scratch.string() + "/";
    parameters.printFont = "Courier New";
    parameters.user = "ADMIN";
    setting(kSetCegnev, "Próba Kft");
    int rc = 1;
    {
        Connection db(alias, "", "", 1);
        if (!odbcOk(db.connect())) {
            std::fprintf(stderr, "cannot connect to %s\n", alias.c_str());
            return 1;
        }
        if (!file)
            for (const char* table :
                 {"t010", "t011", "t021", "t106", "t107", "t108", "t109", "t110"})
                db.execute(std::string("DROP TABLE IF EXISTS ") + table, 1, true);
        db.loadTableNames();
        bench::StockData data;
        data.items = items;
        data.lines = lines;
        data.accounts = 8;
        data.months = 12;
        double start = seconds();
        if (!bench::seedStock(db, data)) {
            std::fprintf(stderr, "the data could not be written\n");
            return 1;
        }
        std::printf(
            "database: %s (%s), %ld lines, %ld items in %ld warehouses, %d accounts, %d "
            "months, made in %.1f s\n",
            alias.c_str(), db.dbmsName().c_str(), lines, items, data.warehouses, data.accounts,
            data.months, seconds() - start);
        Quiet user;
        setUserIo(&user);
        const std::string mode = "DC";
        overrideReportMode(&mode);

        long rows = 0;
        double cpu = 0;
        const double plainItems = plainRead(
            db,
            "SELECT T110_01, T110_02, T110_04, T110_05, T110_06, T110_07, T110_11 FROM t110 WHERE "
            "T110_01 >= '' AND T110_01 <= 'ZZZZZZZZZZZZZZZZZZZZ' ORDER BY T110_01",
            rows, cpu);
        const Run average = timed((scratch / "keszletertek.pdf").string(), [&] {
            return printStockAtAverage(db, parameters, "", "ZZZZZZZZZZZZZZZZZZZZ");
        });
        show("P26 item list", average, rows, plainItems, cpu, user.last);

        const double plainLines = plainRead(
            db,
            "SELECT BT_16, BT_01, T107_02, BF_03, T110_22, BT_10, BT_05 FROM t011 INNER JOIN t010 "
            "ON BF_01 = BT_01 AND BF_02 = BT_02 INNER JOIN t110 ON T110_01 = BT_04 INNER JOIN "
            "t107 ON T107_01 = BT_01 WHERE T110_22 <> ''",
            rows, cpu);
        const Run ledger = timed((scratch / "nyilvantartas.pdf").string(), [&] {
            return printStockLedger(db, parameters, "0000", "9999", "2024-03-01", "2024-12-31",
                                    "2024.03.01", "2024.12.31");
        });
        show("P2A ledger", ledger, rows, plainLines, cpu, user.last);

        overrideReportMode(nullptr);
        setUserIo(nullptr);
        rc = average.ok && ledger.ok ? 0 : 1;
    }
    std::printf("peak RSS: %.0f MB\n", bench::peakMegabytes());
    std::filesystem::remove_all(scratch, ec);
    stopPageGraphics();
    unbindOdbc();
    return rc;
}
