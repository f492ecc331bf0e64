// The stock recalculation over many lines: seconds, the ratio to a plain read of the same rows,
// and peak memory.
//   recalc [file.db] [lines]   (a new SQLite file, replaced if it exists; default one in /tmp,
//                               1,000,000 lines over 10,000 items in 3 warehouses)
//   recalc DSN lines --replace  (a server's data source whose document, stock and master
//                               tables are dropped and made again: never a database in use)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_util.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/odbc_binding.h"
#include "db/return_codes.h"
#include "db/schema.h"
#include "db/statement.h"
#include "docs/stock_recalc.h"
#include "platform/user_io.h"
#include "rtl/named_values.h"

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

std::string itemCode(long n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "CIKK%08ld", n);
    return buffer;
}

std::string digits(long n, int width) {
    std::string text = std::to_string(n);
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

// Receipts of 10 and issues of 5 in turns of one line per item and warehouse, so that no
// issue goes beyond the stock; ten lines to a document.
bool seed(Connection& db, long lines) {
    checkSchema(db);
    for (const char* s :
         {"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('01', 'Bevét', '1', 0)",
          "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadás', '2', 0)",
          "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('91', 'Pozíció', '0', 0)",
          "INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('5', 'Általános', 27)",
          "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('T1', 'Áru', '5', 'N')"})
        if (!odbcOk(db.execute(s, 0))) return false;
    Statement item(db);
    if (!item.prepare("INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, "
                      "T110_07, T110_08) VALUES (?, 'Termék', 'T1', 'db', 0, 1, 0, 0)") ||
        !item.bindText(1, 'C', 20))
        return false;
    for (long n = 0; n < kItems; ++n) {
        item.setText(1, itemCode(n));
        if (!item.run()) return false;
    }
    Statement header(db), line(db);
    if (!header.prepare("INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES (?, "
                        "?, ?, {d'2024-05-02'}, '00000', 'N')") ||
        !header.bindText(1, 'C', 2) || !header.bindText(2, 'C', 6) || !header.bindText(3, 'C', 1))
        return false;
    if (!line.prepare("INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_06, BT_07, BT_10, "
                      "BT_16, BT_17, BT_20) VALUES (?, ?, ?, ?, ?, 0, 27, ?, {d'2024-05-02'}, ?, "
                      "0)") ||
        !line.bindText(1, 'C', 2) || !line.bindText(2, 'C', 6) || !line.bindText(3, 'C', 4) ||
        !line.bindText(4, 'C', 20) || !line.bindText(5, 'N', 16) || !line.bindText(6, 'N', 16) ||
        !line.bindText(7, 'C', 7))
        return false;
    const long pairs = kItems * kWarehouses;
    for (long n = 0; n < lines; ++n) {
        const bool receipt = (n / pairs) % 2 == 0;
        const std::string kind = receipt ? "01" : "04";
        const std::string number = digits(n / 10 + 1, 6);
        if (n % 10 == 0) {
            header.setText(1, kind);
            header.setText(2, number);
            header.setText(3, receipt ? "1" : "2");
            if (!header.run()) return false;
        }
        line.setText(1, kind);
        line.setText(2, number);
        line.setText(3, digits((n / kItems) % kWarehouses + 1, 4));
        line.setText(4, itemCode(n % kItems));
        line.setText(5, receipt ? "10" : "5");
        line.setText(6, std::to_string(2 + n % 7));
        line.setText(7, digits(n + 1, 7));
        if (!line.run()) return false;
        if (n % 100000 == 99999 && !odbcOk(db.commit())) return false;
    }
    return odbcOk(db.commit());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_recalc.db";
    const long lines = argc > 2 ? std::atol(argv[2]) : 1000000;
    const bool file = alias.size() >= 4 && alias.compare(alias.size() - 3, 3, ".db") == 0;
    const bool replace = argc > 3 && std::string(argv[3]) == "--replace";
    // Always new tables: the benchmark would not know what to make of someone's data.
    if ((!file && !replace) || lines < 1 || lines > 9999999) {
        std::fprintf(stderr, "usage: recalc [file.db] [lines] | recalc DSN lines --replace\n");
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
    setText("ELSZAR", "BT_10");
    setText("EGYSZERU", "0");
    double start = seconds();
    if (!seed(db, lines)) {
        std::fprintf(stderr, "the data could not be written\n");
        return 1;
    }
    std::printf("database: %s (%s), %ld lines, %ld items, %ld warehouses in %.1f s, peak %.0f MB\n",
                alias.c_str(), db.dbmsName().c_str(), lines, kItems, kWarehouses, seconds() - start,
                bench::peakMegabytes());

    std::unique_ptr<LockFile> locks =
        file
            ? std::make_unique<LockFile>(alias.substr(0, alias.rfind('/') + 1) + "kerto_recalc.lck")
            : std::make_unique<LockFile>(db);
    Answering user;
    setUserIo(&user);
    // Every row wrong first, so that the recalculation writes them all.
    db.execute("UPDATE t021 SET T021_03 = 0", 0);
    db.commit();
    start = seconds();
    const int ok = recalculateStock(db, *locks);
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
