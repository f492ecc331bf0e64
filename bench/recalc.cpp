// The stock recalculation over many lines: seconds, the ratio to a plain read of the same rows,
// and peak memory.
//   recalc [file.db] [lines]   (a new SQLite file, replaced if it exists; default one in /tmp,
//                               1,000,000 lines over 10,000 items in 3 warehouses)
//   recalc DSN lines --replace  (a server's data source whose document, stock and master
//                               tables are dropped and made again: never a database in use)
#include <cstdio>
#include <memory>
#include <string>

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
    if (const int status = bench::openStockBench(argc, argv, "recalc", bench)) return status;
    Connection& db = *bench.db;
    LockFile* locks = bench.locks.get();
    const SystemParameters parameters;
    double start = 0;
    bench::AnsweringYes user;
    setUserIo(&user);
    // Every row wrong first, so that the recalculation writes them all.
    db.execute("UPDATE t021 SET T021_03 = 0", 0);
    db.commit();
    start = seconds();
    const int ok = recalculateStock(db, *locks, parameters);
    const double recalc = seconds() - start;
    setUserIo(nullptr);
    if (!ok) {
        std::fprintf(stderr, "recalculation failed: %s\n", user.last.c_str());
        return 1;
    }
    const double peakRecalc = bench::peakMegabytes();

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

    std::string stock;
    db.queryValue("SELECT SUM(T021_03) FROM t021", stock);
    std::printf("plain read: %ld rows in %.2f s, peak %.0f MB\n", read, baseline, peakRead);
    std::printf("recalculation: %.2f s (%.1f x the plain read), stock sum %s\n", recalc,
                recalc / baseline, stock.c_str());
    std::printf("peak memory: %.0f MB through the recalculation\n", peakRecalc);
    return 0;
}
