/*
 * Prepares the stock benchmarks' database from the command line. It checks the arguments, removes
 * an old SQLite file or drops a data source's tables, connects, and seeds items and lines through
 * seedStock. It then hands back the connection and a lock file in the StockBench. Callers use
 * bench.db and bench.locks only after a 0 return.
 */
#include "bench/stock_bench.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/bench_util.h"
#include "bench/stock_rows.h"
#include "db/odbc_binding.h"
#include "db/return_codes.h"

namespace kerto::bench {

constexpr long kItems = 10000;
constexpr long kWarehouses = 3;

int openStockBench(int argc, char** argv, const std::string& name, StockBench& bench) {
    const std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_" + name + ".db";
    const long lines = argc > 2 ? std::atol(argv[2]) : 1000000;
    // A ".db" ending marks a file alias; at least four characters leave a name before the suffix.
    const bool file = alias.size() >= 4 && alias.compare(alias.size() - 3, 3, ".db") == 0;
    const bool replace = argc > 3 && std::string(argv[3]) == "--replace";
    // Always new tables: the benchmark would not know what to make of someone's data.
    if ((!file && !replace) || lines < 1 || lines > 9999999) {
        std::fprintf(stderr, "usage: %s [file.db] [lines] | %s DSN lines --replace\n", name.c_str(),
                     name.c_str());
        return 2;
    }
    std::error_code ec;
    // Removes the database together with its -wal and -shm files; a missing file is not an error.
    if (file)
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(alias + suffix, ec);
    if (!bindOdbc()) return 1;
    bench.db = std::make_unique<Connection>(alias, "", "", 1);
    Connection& db = *bench.db;
    if (!odbcOk(db.connect())) return 1;
    if (!file)
        for (const char* table : {"t010", "t011", "t021", "t106", "t107", "t108", "t109", "t110"})
            db.execute(std::string("DROP TABLE IF EXISTS ") + table, 1, true);
    db.loadTableNames();
    const double start = seconds();
    StockData data;
    data.items = kItems;
    data.warehouses = kWarehouses;
    data.lines = lines;
    if (!seedStock(db, data)) {
        std::fprintf(stderr, "the data could not be written\n");
        return 1;
    }
    std::printf("database: %s (%s), %ld lines, %ld items, %ld warehouses in %.1f s, peak %.0f MB\n",
                alias.c_str(), db.dbmsName().c_str(), lines, kItems, kWarehouses, seconds() - start,
                peakMegabytes());
    // With a file, the lock file sits beside it: "/tmp/kerto_recalc.db" gives
    // "/tmp/kerto_recalc.lck". A data source takes its locks through the connection.
    bench.locks = file ? std::make_unique<LockFile>(alias.substr(0, alias.rfind('/') + 1) +
                                                    "kerto_" + name + ".lck")
                       : std::make_unique<LockFile>(db);
    return 0;
}

}  // namespace kerto::bench
