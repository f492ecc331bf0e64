// Lines posted per second: receipts and issues (with their allocation to receipt lines) into
// a database whose item master holds 100,000 items.
//   posting [file.db] [entries]   (a new SQLite file, replaced if it exists; default one in
//                                  /tmp, 2,000 entries)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_util.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/odbc_binding.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/schema.h"
#include "db/statement.h"
#include "documents/document_entry.h"

using namespace kerto;
using kerto::bench::seconds;

namespace {

constexpr long kItems = 100000;

// The number is zero-padded to eight digits, e.g. n = 50 gives "CIKK00000050", which fits the
// 20-character binding.
std::string itemCode(long n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "CIKK%08ld", n);
    return buffer;
}

// The reference rows go in first, then 100,000 items through one prepared statement. There is a
// single commit at the end, so a failed insert returns false with nothing committed.
bool seed(Connection& db) {
    checkSchema(db);
    for (const char* s :
         {"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('01', 'Bevét', '1', 0)",
          "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadás', '2', 0)",
          "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('91', 'Pozíció', '0', 0)",
          "INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('5', 'Általános', 27)",
          "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('T1', 'Áru', '5', 'N')",
          "INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Raktár')"})
        if (!odbcOk(db.execute(s, 0))) return false;
    Statement insert(db);
    if (!insert.prepare("INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, "
                        "T110_07, T110_08) VALUES (?, ?, 'T1', 'db', 0, 1, 0, 0)") ||
        !insert.bindText(1, 'C', 20) || !insert.bindText(2, 'C', 50))
        return false;
    // Only parameters 1 and 2 change per row; the other item columns are fixed in the statement
    // text.
    for (long n = 0; n < kItems; ++n) {
        insert.setText(1, itemCode(n));
        insert.setText(2, "Termék " + std::to_string(n));
        if (!insert.run()) return false;
    }
    return odbcOk(db.commit());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_posting.db";
    const long entries = argc > 2 ? std::atol(argv[2]) : 2000;
    // Always a new file: the benchmark would not know what to make of someone's data.
    if (alias.size() < 4 || alias.compare(alias.size() - 3, 3, ".db") != 0) {
        std::fprintf(stderr, "usage: posting [file.db] [entries]\n");
        return 2;
    }
    std::error_code ec;
    // The file and its WAL and SHM companions are deleted; the error code swallows the case where
    // they do not exist.
    std::filesystem::remove(alias, ec);
    std::filesystem::remove(alias + "-wal", ec);
    std::filesystem::remove(alias + "-shm", ec);
    if (!bindOdbc()) return 1;
    Connection db(alias, "", "", 1);
    if (!odbcOk(db.connect())) return 1;
    // Purchase prices value the stock, no simplified records.
    const SystemParameters parameters;
    // The seed time includes checkSchema as well as the item inserts.
    double start = seconds();
    if (!seed(db)) {
        std::fprintf(stderr, "the items could not be written\n");
        return 1;
    }
    std::printf("database: %s (%s), %ld items in %.1f s\n", alias.c_str(), db.dbmsName().c_str(),
                kItems, seconds() - start);
    LockFile locks("/tmp/kerto_posting.lck");

    // Receipts: ten lines to a document, two receipts of every item used.
    const long used = entries / 2;
    // number carries the previous line's document number. Every tenth entry (n = 0, 10, 20, …)
    // posts with an empty number and starts a new document, and the nine entries after it join
    // that document.
    std::string number;
    start = seconds();
    for (long n = 0; n < entries; ++n) {
        LineEntry entry;
        entry.header.set("BF_01", "01");
        entry.header.set("BF_02", n % 10 == 0 ? std::string() : number);
        entry.header.set("BF_04", "2024-05-02");
        entry.line.set("BT_03", "0001");
        // The items are spread evenly over the master. With 2,000 entries, used = 1,000 and the
        // step is 100, so n = 0 and n = 1,000 both name item 0, and n = 999 names item 99,900: two
        // receipts of each used item.
        entry.line.set("BT_04", itemCode((n % used) * (kItems / used)));
        // Each receipt is 6 pieces at a price from 2 to 8 that cycles with n.
        entry.line.set("BT_05", "6");
        entry.line.set("BT_10", std::to_string(2 + n % 7));
        entry.regions = lockSetReceipt();
        EntryOutcome outcome;
        if (!enterDocumentLine(db, locks, parameters, entry, outcome)) {
            std::fprintf(stderr, "receipt %ld failed\n", n);
            return 1;
        }
        number = outcome.number;
    }
    const double receipts = seconds() - start;

    // Issues of 8: each takes from two receipt lines.
    long pieces = 0;
    start = seconds();
    // n runs from 0 to used - 1, so each used item is issued once. Its 8 pieces exhaust its first
    // receipt of 6 and take 2 from the second, which makes two allocated lines.
    for (long n = 0; n < entries / 2; ++n) {
        LineEntry entry;
        entry.header.set("BF_01", "04");
        // The first issue starts a new document rather than joining the last receipt's number.
        entry.header.set("BF_02", n % 10 == 0 ? std::string() : number);
        entry.header.set("BF_04", "2024-05-03");
        entry.line.set("BT_03", "0001");
        entry.line.set("BT_04", itemCode((n % used) * (kItems / used)));
        entry.line.set("BT_05", "8");
        entry.regions = lockSetIssue();
        EntryOutcome outcome;
        if (!enterDocumentLine(db, locks, parameters, entry, outcome)) {
            std::fprintf(stderr, "issue %ld failed\n", n);
            return 1;
        }
        number = outcome.number;
        // pieces sums the allocated receipt lines of each issue, and is printed beside the entry
        // count.
        pieces += static_cast<long>(outcome.line.pieces.size());
    }
    const double issues = seconds() - start;
    std::printf("receipts: %ld lines in %.2f s, %.0f lines/s\n", entries, receipts,
                entries / receipts);
    std::printf("issues:   %ld entries (%ld lines) in %.2f s, %.0f entries/s\n", entries / 2,
                pieces, issues, (entries / 2) / issues);
    std::printf("peak memory: %.0f MB\n", bench::peakMegabytes());
    return 0;
}
