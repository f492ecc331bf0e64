// Reads a million document lines through Cursor and through a plain forward-only ODBC loop,
// and times the cursor's moves.
//   cursor_scan [alias] [rows]   (alias: a data source name or a .db file; default a new
//                                 SQLite file in /tmp)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/t011_rows.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/odbc_api.h"
#include "db/sql_text.h"
#include "db/statement.h"
#include "dict/dictionary.h"

using namespace kerto;
using kerto::bench::peakMegabytes;
using kerto::bench::seconds;

namespace {

const char* kOrderedSelect = "select * from t011 order by BT_01, BT_02, BT_17";

// The baseline: one forward-only statement, every column of every row read as text.
long plainScan(Connection& db, long& bytes) {
    Statement stmt(db);
    if (!stmt.execute(kOrderedSelect)) return 0;
    int columns = stmt.columnCount();
    std::vector<char> buffer(256);
    long rows = 0;
    while (stmt.fetch()) {
        for (int c = 1; c <= columns; ++c) {
            long length = stmt.text(c, buffer.data(), static_cast<long>(buffer.size()));
            if (length > 0) bytes += length;
        }
        ++rows;
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_cursor_scan.db";
    long rows = argc > 2 ? std::atol(argv[2]) : 1000000;
    if (!bindOdbc()) {
        std::fprintf(stderr, "ODBC binding failed\n");
        return 1;
    }
    Connection db(alias, "", "", 1);
    if (!odbcOk(db.connect())) return 1;
    std::printf("database: %s (%s), rows: %ld\n", alias.c_str(), db.dbmsName().c_str(), rows);
    double t = seconds();
    // KERTO_BENCH_REUSE=1 keeps a table filled by an earlier run of the same size.
    bool reuse =
        std::getenv("KERTO_BENCH_REUSE") && db.tableExists("t011") && db.count("t011", "") == rows;
    if (!reuse && !bench::fillT011(db, rows)) return 1;
    std::printf("fill: %.1f s\n", seconds() - t);

    auto timed = [](const char* what, auto&& move) {
        double start = seconds();
        move();
        std::printf("  %-22s %8.2f ms\n", what, (seconds() - start) * 1000);
    };
    std::printf("moves:\n");
    Cursor* c = nullptr;
    timed("open to first row", [&] { c = db.openCursor(kOrderedSelect); });
    timed("goBottom", [&] { c->goBottom(); });
    // The first move far from both ends counts the rows and walks the ordering keys to it.
    timed("goTo(rows/2), first", [&] { c->goTo(rows / 2); });
    std::string atMiddle = c->field("BT_17");
    timed("skip(-1)", [&] { c->skip(-1); });
    timed("skip(-20)", [&] { c->skip(-20); });
    timed("goTop", [&] { c->goTop(); });
    std::printf("  (row at rows/2: %s)\n", atMiddle.c_str());
    // Each goTo lands away from the rows kept in memory; the plain page reads the same rows.
    std::printf("goTo and a plain LIMIT 30 OFFSET k, medians of 5:\n");
    for (int percent : {10, 50, 90}) {
        std::vector<double> moves, plain;
        for (long r = 0; r < 5; ++r) {
            long target = rows * percent / 100 + r * 4099;
            c->goTop();
            double start = seconds();
            c->goTo(target);
            moves.push_back((seconds() - start) * 1000);
            plain.push_back(bench::plainPageMs(db, kOrderedSelect, target - 1));
        }
        std::printf("  %3d%%  goTo %8.2f ms   plain page %8.2f ms\n", percent, bench::median(moves),
                    bench::median(plain));
    }

    t = seconds();
    long cursorRows = 0, cursorBytes = 0;
    c->goTop();
    do {
        for (int i = 1; i <= c->columnCount(); ++i)
            cursorBytes += static_cast<long>(c->field(i).size());
        ++cursorRows;
    } while (c->skip(1) == 0);
    double cursorTime = seconds() - t;
    double cursorPeak = peakMegabytes();
    db.closeCursor(c);

    // The baseline reads on a connection of its own with auto-commit on, where the SQLite
    // driver streams rows instead of loading the whole result.
    Connection plainDb(alias, "", "", 0);
    if (!odbcOk(plainDb.connect())) return 1;
    t = seconds();
    long plainBytes = 0;
    long plainRows = plainScan(plainDb, plainBytes);
    double plainTime = seconds() - t;

    std::printf("scan through Cursor: %ld rows in %.2f s, %.0f rows/s (%ld bytes)\n", cursorRows,
                cursorTime, cursorRows / cursorTime, cursorBytes);
    std::printf("plain forward loop:  %ld rows in %.2f s, %.0f rows/s (%ld bytes)\n", plainRows,
                plainTime, plainRows / plainTime, plainBytes);
    std::printf("ratio Cursor/plain: %.2f\n", (cursorRows / cursorTime) / (plainRows / plainTime));
    std::printf("peak memory: %.0f MB after the Cursor work, %.0f MB after the plain loop\n",
                cursorPeak, peakMegabytes());
    return 0;
}
