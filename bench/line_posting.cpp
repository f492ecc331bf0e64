// Receipt and issue lines posted per second through the dialogs' posting functions, one line
// per transaction, beside a plain loop of prepared inserts into t011 committed row by row.
//   line_posting [alias] [N]   (alias: a new SQLite file, replaced if it exists, or an ODBC
//                               data source whose database has no items yet; default a file
//                               in /tmp; N lines of each, default 2,000)
// 1,000 items in 3 warehouses: N receipt lines of 1-9 pieces at varying prices, then N issue
// lines of 1-9 pieces that take from the oldest receipt lines of their stock row.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "db/alias.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/odbc_binding.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/schema.h"
#include "db/statement.h"
#include "documents/issue.h"
#include "documents/receipt.h"

using namespace kerto;
using kerto::bench::seconds;

namespace {

constexpr int kItems = 1000;
constexpr int kWarehouses = 3;

std::string itemCode(int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "CIKK%05d", n);
    return buffer;
}

bool seed(Connection& db) {
    checkSchema(db);
    std::string count;
    db.queryValue("SELECT COUNT(*) FROM t110", count);
    if (std::atol(count.c_str()) != 0) {
        std::fprintf(stderr, "the database already has items; the benchmark wants an empty one\n");
        return false;
    }
    for (const char* s :
         {"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('01', 'Bevét', '1', 0)",
          "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadás', '2', 0)",
          "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('91', 'Pozíció', '0', 0)",
          "INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('1', 'Általános', 27)",
          "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('T1', 'Áru', '1', 'N')",
          "INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Egy')",
          "INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Kettő')",
          "INSERT INTO t108 (T108_01, T108_02) VALUES ('0003', 'Három')"})
        if (!odbcOk(db.execute(s, 0))) return false;
    Statement insert(db);
    if (!insert.prepare("INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, "
                        "T110_07, T110_08) VALUES (?, 'Termék', 'T1', 'db', 0, 1, 0, 0)") ||
        !insert.bindText(1, 'C', 20))
        return false;
    for (int n = 0; n < kItems; ++n) {
        insert.setText(1, itemCode(n));
        if (!insert.run()) return false;
    }
    return odbcOk(db.commit());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_line_posting.db";
    const long lines = argc > 2 ? std::atol(argv[2]) : 2000;
    if (lines <= 0) {
        std::fprintf(stderr, "usage: line_posting [alias] [N]\n");
        return 2;
    }
    const bool embedded = isEmbeddedAlias(alias);
    if (embedded) {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(alias + suffix, ec);
    }
    if (!bindOdbc()) return 1;
    Connection db(alias, "", "", 1);
    if (!odbcOk(db.connect({}, {}, !embedded))) return 1;
    // Purchase prices value the stock, no simplified records, no reference numbers.
    const SystemParameters parameters;
    if (!seed(db)) return 1;
    std::printf("database: %s (%s), %d items, %d warehouses, N = %ld\n", alias.c_str(),
                db.dbmsName().c_str(), kItems, kWarehouses, lines);
    // The regions the program itself uses on this database: named locks of the server session
    // on MariaDB, a lock file in a directory of this run's own on SQLite.
    const std::string lockDir = "/tmp/kerto_line_posting_" + std::to_string(getpid()) + "/";
    std::error_code ec;
    std::filesystem::create_directories(lockDir, ec);
    auto locks = openLockRegions(db, lockDir);

    std::mt19937 random(20240502);
    std::vector<long> stock(kItems * kWarehouses, 0);
    auto rowOf = [](long n) { return static_cast<int>(n % (kItems * kWarehouses)); };

    // Receipts: ten lines to a document.
    std::string number;
    double start = seconds();
    for (long n = 0; n < lines; ++n) {
        const int row = rowOf(n);
        const int quantity = 1 + static_cast<int>(random() % 9);
        ReceiptInput in;
        in.number = n % 10 == 0 ? std::string() : number;
        in.date = "2024-05-02";
        in.warehouse = std::to_string(1 + row % kWarehouses);
        in.item = itemCode(row / kWarehouses);
        in.quantity = std::to_string(quantity);
        in.price = std::to_string(2 + n % 7) + "." + std::to_string(n % 100);
        PostedLine posted;
        if (!postReceiptLine(db, *locks, parameters, in, posted)) {
            std::fprintf(stderr, "receipt %ld failed\n", n);
            return 1;
        }
        number = posted.number;
        stock[row] += quantity;
    }
    const double receipts = seconds() - start;

    // Issues of the same stock rows in the same order, 1-9 pieces as far as the stock goes.
    long pieces = 0, issued = 0;
    start = seconds();
    for (long n = 0; n < lines; ++n) {
        int row = rowOf(n);
        long quantity = 1 + static_cast<long>(random() % 9);
        for (int tries = 0; stock[row] == 0 && tries < kItems * kWarehouses; ++tries)
            row = (row + 1) % (kItems * kWarehouses);
        if (quantity > stock[row]) quantity = stock[row];
        if (quantity == 0) break;
        IssueInput in;
        in.number = n % 10 == 0 ? std::string() : number;
        in.date = "2024-05-03";
        in.warehouse = std::to_string(1 + row % kWarehouses);
        in.item = itemCode(row / kWarehouses);
        in.quantity = std::to_string(quantity);
        PostedLine posted;
        if (!postIssueLine(db, *locks, parameters, in, posted)) {
            std::fprintf(stderr, "issue %ld failed\n", n);
            return 1;
        }
        number = posted.number;
        stock[row] -= quantity;
        pieces += static_cast<long>(posted.positions.size());
        ++issued;
    }
    const double issues = seconds() - start;

    // The floor: the same number of t011 rows by a prepared insert, each committed.
    Statement insert(db);
    if (!insert.prepare("INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, "
                        "BT_17) VALUES ('99', '000001', '0001', ?, 5, 3, '2024-05-04', ?)") ||
        !insert.bindText(1, 'C', 20) || !insert.bindText(2, 'C', 7))
        return 1;
    start = seconds();
    for (long n = 0; n < lines; ++n) {
        char position[32];
        std::snprintf(position, sizeof position, "9%06ld", n % 1000000);
        insert.setText(1, itemCode(static_cast<int>(n % kItems)));
        insert.setText(2, position);
        if (!insert.run() || !odbcOk(db.commit())) {
            std::fprintf(stderr, "insert %ld failed\n", n);
            return 1;
        }
    }
    const double loop = seconds() - start;
    const double loopRate = lines / loop;
    const double receiptRate = lines / receipts;
    const double issueRate = issued / issues;
    std::printf("receipts: %ld lines in %.2f s, %.0f lines/s (%.2fx the insert loop)\n", lines,
                receipts, receiptRate, loopRate / receiptRate);
    std::printf("issues:   %ld lines (%ld pieces) in %.2f s, %.0f lines/s (%.2fx the loop)\n",
                issued, pieces, issues, issueRate, loopRate / issueRate);
    std::printf("insert loop: %ld rows in %.2f s, %.0f rows/s\n", lines, loop, loopRate);
    std::printf("peak memory: %.0f MB\n", bench::peakMegabytes());
    locks.reset();
    std::filesystem::remove_all(lockDir, ec);
    return 0;
}
