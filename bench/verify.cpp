// The books' check over many lines: seconds, the ratio to a plain read of the same rows, and
// peak memory. The stock and the header totals are rebuilt first, so that the check compares
// every row and reports (nearly) nothing.
//   verify [file.db] [lines]   (a new SQLite file, replaced if it exists; default one in /tmp,
//                               1,000,000 lines over 10,000 items in 3 warehouses)
//   verify DSN lines --replace  (a server's data source whose document, stock and master
//                               tables are dropped and made again: never a database in use)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/stock_rows.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/odbc_binding.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/schema.h"
#include "db/statement.h"
#include "documents/stock_recalc.h"
#include "documents/verify.h"
#include "platform/user_io.h"

using namespace kerto;
using kerto::bench::seconds;

namespace {

constexpr long kItems = 10000;
constexpr long kWarehouses = 3;

class Answering : public UserIo {
  public:
    void message(const std::string&, const std::string& text) override { last = text; }
    bool askYesNo(const std::string&, const std::string&) override { return true; }
    void status(const std::string&) override {}
    void waitCursor(bool) override {}
    void progress(long, long) override {}
    std::string last;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_verify.db";
    const long lines = argc > 2 ? std::atol(argv[2]) : 1000000;
    const bool file = alias.size() >= 4 && alias.compare(alias.size() - 3, 3, ".db") == 0;
    const bool replace = argc > 3 && std::string(argv[3]) == "--replace";
    // Always new tables: the benchmark would not know what to make of someone's data.
    if ((!file && !replace) || lines < 1 || lines > 9999999) {
        std::fprintf(stderr, "usage: verify [file.db] [lines] | verify DSN lines --replace\n");
        return 2;
    }
    std::error_code ec;
    if (file)
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(alias + suffix, ec);
    if (!bindOdbc()) return 1;
    Connection db(alias, "", "", 1);
    if (!odbcOk(db.connect())) return 1;
    if (!file)
        for (const char* table : {"t010", "t011", "t021", "t106", "t107", "t108", "t109", "t110"})
            db.execute(std::string("DROP TABLE IF EXISTS ") + table, 1, true);
    db.loadTableNames();
    const SystemParameters parameters;
    double start = seconds();
    bench::StockData data;
    data.items = kItems;
    data.warehouses = kWarehouses;
    data.lines = lines;
    if (!bench::seedStock(db, data)) {
        std::fprintf(stderr, "the data could not be written\n");
        return 1;
    }
    std::printf("database: %s (%s), %ld lines, %ld items, %ld warehouses in %.1f s, peak %.0f MB\n",
                alias.c_str(), db.dbmsName().c_str(), lines, kItems, kWarehouses, seconds() - start,
                bench::peakMegabytes());

    std::unique_ptr<LockFile> locks =
        file
            ? std::make_unique<LockFile>(alias.substr(0, alias.rfind('/') + 1) + "kerto_verify.lck")
            : std::make_unique<LockFile>(db);
    Answering user;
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
    std::printf("check: %.2f s (%.1f x the plain read), %zu violations\n", check,
                check / baseline, violations.size());
    std::printf("peak memory: %.0f MB before the check, %.0f MB through it\n", peakBefore,
                peakCheck);
    return 0;
}
