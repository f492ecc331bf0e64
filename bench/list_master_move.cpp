// The starter lists 140 and 141 (document headers and their lines) over a million document
// lines: how long a move in the master takes, its detail's statement composed again, run and
// its first page read.
//   list_master_move [alias] [rows]   (alias: a data source name or a .db file; default a new
//                                      SQLite file in /tmp). KERTO_BENCH_REUSE=1 keeps t011.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/t011_rows.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/odbc_api.h"
#include "db/schema.h"
#include "lists/list_browser.h"
#include "lists/master_detail.h"
#include "lists/starter_lists.h"

using namespace kerto;
using kerto::bench::peakMegabytes;
using kerto::bench::seconds;

namespace {

// One header per document of the lines, as the posting would have written them.
bool fillHeaders(Connection& db) {
    db.execute("DELETE FROM t010", 0);
    return odbcOk(db.execute("INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_09) SELECT "
                             "DISTINCT BT_01, BT_02, '1', {d'2024-05-01'}, 'N' FROM t011",
                             0)) &&
           odbcOk(db.commit());
}

}  // namespace

int main(int argc, char** argv) {
    std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_list_master_move.db";
    long rows = argc > 2 ? std::atol(argv[2]) : 1000000;
    if (!bindOdbc()) return 1;
    Connection db(alias, "", "", 1);
    if (!odbcOk(db.connect())) return 1;
    std::printf("database: %s (%s), rows: %ld\n", alias.c_str(), db.dbmsName().c_str(), rows);
    bool reuse =
        std::getenv("KERTO_BENCH_REUSE") && db.tableExists("t011") && db.count("t011", "") == rows;
    if (!reuse && !bench::fillT011(db, rows)) return 1;
    checkSchema(db);
    seedStarterLists(db);
    if (!fillHeaders(db)) return 1;
    std::printf("documents: %ld\n", db.count("t010", ""));

    std::string rights = "IIIII";
    double start = seconds();
    auto headers = openListBrowser(db, rights, "140", false, nullptr, true);
    rights = "IIIII";
    auto lines = openListBrowser(db, rights, "141", true, nullptr, true);
    if (!headers || !lines) return 1;
    headers->resize(800, 21 * 20);  // twenty rows each
    lines->resize(800, 21 * 20);
    linkBrowsers({headers.get(), lines.get()});
    headers->propagateRowChange();
    std::printf("open both and the first detail: %.2f ms\n", (seconds() - start) * 1000);
    std::printf("detail: %s\n", lines->cursor->sqlText().c_str());

    std::printf("master moves (each re-queries the detail):\n");
    bench::repeat(200, [&] { headers->key(kKeyDown, {}); }).report("Down");
    bench::repeat(30, [&] { headers->key(kKeyPageDown, {}); }).report("Page Down");
    bench::repeat(5, [&] { headers->key(kKeyEnd, {false, true, false}); }).report("Ctrl+End");
    bench::repeat(5, [&] { headers->key(kKeyHome, {false, true, false}); }).report("Ctrl+Home");
    std::printf("lines of the last document shown: %ld, first: %s\n", lines->cursor->rowCount(),
                lines->pageText(0, 2).c_str());
    std::printf("peak memory: %.0f MB\n", peakMegabytes());
    return 0;
}
