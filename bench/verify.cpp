// The books' check over many lines: seconds, the ratio to a plain read of the same rows, and
// peak memory. The stock and the header totals are rebuilt first, so that the check compares
// every row and reports (nearly) nothing.
//   verify [file.db] [lines]   (a new SQLite file, replaced if it exists; default one in /tmp,
//                               1,000,000 lines over 10,000 items in 3 warehouses)
//   verify DSN lines --replace  (a server's data source whose document, stock and master
//                               tables are dropped and made again: never a database in use)
#include "documents/verify.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/stock_bench.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/schema.h"
#include "db/statement.h"
#include "documents/stock_recalc.h"
#include "platform/user_io.h"

using namespace kerto;
using kerto::bench::seconds;

int main(int argc, char** argv) {
    bench::StockBench bench;
    if (const int status = bench::openStockBench(argc, argv, "verify", bench)) return status;
    Connection& db = *bench.db;
    LockFile* locks = bench.locks.get();
    const SystemParameters parameters;
    double start = 0;
    bench::AnsweringYes user;
    setUserIo(&user);
    if (!recalculateStock(db, *locks, parameters) ||
        !recalculateHeaderTotals(db, *locks, parameters)) {
        std::fprintf(stderr, "the rebuild failed: %s\n", user.last.c_str());
        return 1;
    }
    const double peakBefore = bench::peakMegabytes();
    start = seconds();
    std::vector<Violation> violations;
    const int ok = verifyBooks(db, parameters, violations);
    const double check = seconds() - start;
    setUserIo(nullptr);
    if (!ok) {
        std::fprintf(stderr, "the check could not read the books\n");
        return 1;
    }
    const double peakCheck = bench::peakMegabytes();

    // The same rows read plainly afterwards, as the baseline (a driver that keeps the whole
    // result would otherwise set the peak before the recalculation runs).
    start = seconds();
    long read = 0;
    {
        Statement plain(db);
        if (!plain.execute("SELECT BF_03, BT_01, BT_02, BT_17, BT_03, BT_04, BT_05, BT_06, BT_10 "
                           "FROM t011 INNER JOIN t010 ON BT_01 = BF_01 AND BT_02 = BF_02 ORDER "
                           "BY BT_17"))
            return 1;
        char buffer[64];
        while (plain.fetch()) {
            for (int c = 1; c <= 9; ++c) plain.text(c, buffer, sizeof buffer);
            ++read;
        }
    }
    const double baseline = seconds() - start;
    db.commit();
    const double peakRead = bench::peakMegabytes();

    std::printf("plain read: %ld rows in %.2f s, peak %.0f MB\n", read, baseline, peakRead);
    std::printf("check: %.2f s (%.1f x the plain read), %zu violations\n", check, check / baseline,
                violations.size());
    std::printf("peak memory: %.0f MB before the check, %.0f MB through it\n", peakBefore,
                peakCheck);
    return 0;
}
