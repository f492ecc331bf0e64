// A list browser over a million document lines joined to their items: opening, keys and the
// scroll thumb, and the peak memory.
//   browse_scroll [alias] [rows]   (alias: a data source name or a .db file; default a new
//                                   SQLite file in /tmp). KERTO_BENCH_REUSE=1 keeps t011.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/t011_rows.h"
#include "browse/builders.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/odbc_api.h"
#include "db/schema.h"

using namespace kerto;
using kerto::bench::peakMegabytes;
using kerto::bench::seconds;

namespace {

bool defineList(Connection& db) {
    std::vector<std::string> sql = {
        "DELETE FROM lista_f WHERE LI1_01 = 'BSC'",
        "DELETE FROM lista_a WHERE LI2_01 = 'BSC'",
        "INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_06) VALUES ('BSC', "
        "'Tételek', 'biz_t', 'BT_01, BT_02, BT_17', 't011, t110', 'BT_04 = T110_01')",
    };
    const char* columns[][4] = {{"01", "BT_01", "C", "0"},  {"02", "BT_02", "C", "1"},
                                {"03", "BT_17", "C", "1"},  {"04", "BT_04", "C", "1"},
                                {"05", "T110_02", "C", "1"}, {"06", "BT_05", "N", "1"}};
    for (auto& c : columns)
        sql.push_back(std::string("INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, "
                                  "LI2_14) VALUES ('BSC', '") + c[1] + "', '" + c[2] + "', 10, '" + c[1] +
                      "', " + c[3] + ", '" + c[0] + "')");
    for (const auto& s : sql)
        if (!odbcOk(db.execute(s, 0))) return false;
    return odbcOk(db.commit());
}

bool fillItems(Connection& db) {
    db.execute("DELETE FROM t110", 0);
    const long items = 5000, perStatement = 500;
    for (long first = 0; first < items; first += perStatement) {
        std::string sql = "INSERT INTO t110 (T110_01, T110_02) VALUES ";
        for (long n = first; n < first + perStatement; ++n) {
            char code[32];
            std::snprintf(code, sizeof code, "CIKK%06ld", n);
            sql += std::string(n == first ? "" : ",") + "('" + code + "', 'Termék " + std::to_string(n) + "')";
        }
        if (!odbcOk(db.execute(sql, 0))) return false;
    }
    return odbcOk(db.commit());
}

struct Timing {
    std::vector<double> ms;
    void report(const char* what) {
        std::sort(ms.begin(), ms.end());
        std::printf("  %-14s median %7.2f ms, worst %7.2f ms (%zu times)\n", what, ms[ms.size() / 2],
                    ms.back(), ms.size());
    }
};

Timing repeat(int times, const std::function<void()>& step) {
    Timing t;
    for (int i = 0; i < times; ++i) {
        double start = seconds();
        step();
        t.ms.push_back((seconds() - start) * 1000);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_browse_scroll.db";
    long rows = argc > 2 ? std::atol(argv[2]) : 1000000;
    if (!bindOdbc()) return 1;
    Connection db(alias, "", "", 1);
    if (!odbcOk(db.connect())) return 1;
    std::printf("database: %s (%s), rows: %ld\n", alias.c_str(), db.dbmsName().c_str(), rows);
    bool reuse = std::getenv("KERTO_BENCH_REUSE") && db.tableExists("t011") &&
                 db.count("t011", "") == rows;
    if (!reuse && !bench::fillT011(db, rows)) return 1;
    checkSchema(db);
    if (!fillItems(db) || !defineList(db)) return 1;

    double start = seconds();
    std::string rights = "IIIII";
    auto browser = openListBrowser(db, rights, "BSC", false, nullptr, true);
    if (!browser) return 1;
    browser->resize(800, 31 * 20);  // thirty rows
    std::printf("open and first page: %.1f ms (%ld rows counted)\n", (seconds() - start) * 1000,
                browser->cursor->rowCount());
    std::printf("keys:\n");
    repeat(200, [&] { browser->key(kKeyDown, {}); }).report("Down");
    repeat(50, [&] { browser->key(kKeyPageDown, {}); }).report("Page Down");
    repeat(5, [&] {
        browser->key(kKeyEnd, {false, true, false});
    }).report("Ctrl+End");
    repeat(5, [&] {
        browser->key(kKeyHome, {false, true, false});
    }).report("Ctrl+Home");
    repeat(5, [&] { browser->scroll(false, ScrollCode::ThumbTrack, 50); }).report("thumb to 50%");
    std::printf("  (first row after the thumb: %s)\n", browser->pageText(0, 2).c_str());
    std::printf("peak memory: %.0f MB\n", peakMegabytes());
    return 0;
}
