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
#include "db/connection.h"
#include "db/cursor.h"
#include "db/odbc_api.h"
#include "db/schema.h"
#include "lists/list_browser.h"

using namespace kerto;
using kerto::bench::peakMegabytes;
using kerto::bench::seconds;

namespace {

// Removes earlier "BSC" definitions first, so reruns do not duplicate them. Then it inserts the
// list header and one column row per entry. For example, {"02","BT_02","C","1"} gives VALUES
// ('BSC', 'BT_02', 'C', 10, 'BT_02', 1, '02'). Any failing statement returns false before the
// commit.
bool defineList(Connection& db) {
    std::vector<std::string> sql = {
        "DELETE FROM lista_f WHERE LI1_01 = 'BSC'",
        "DELETE FROM lista_a WHERE LI2_01 = 'BSC'",
        "INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_06) VALUES ('BSC', "
        "'Tételek', 'biz_t', 'BT_01, BT_02, BT_17', 't011, t110', 'BT_04 = T110_01')",
    };
    const char* columns[][4] = {{"01", "BT_01", "C", "0"},   {"02", "BT_02", "C", "1"},
                                {"03", "BT_17", "C", "1"},   {"04", "BT_04", "C", "1"},
                                {"05", "T110_02", "C", "1"}, {"06", "BT_05", "N", "1"}};
    for (auto& c : columns)
        sql.push_back(
            std::string("INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, "
                        "LI2_14) VALUES ('BSC', '") +
            c[1] + "', '" + c[2] + "', 10, '" + c[1] + "', " + c[3] + ", '" + c[0] + "')");
    for (const auto& s : sql)
        if (!odbcOk(db.execute(s, 0))) return false;
    return odbcOk(db.commit());
}

}  // namespace

int main(int argc, char** argv) {
    std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_browse_scroll.db";
    long rows = argc > 2 ? std::atol(argv[2]) : 1000000;
    if (!bindOdbc()) return 1;
    Connection db(alias, "", "", 1);
    if (!odbcOk(db.connect())) return 1;
    std::printf("database: %s (%s), rows: %ld\n", alias.c_str(), db.dbmsName().c_str(), rows);
    // Reuse needs the variable set, the table present and exactly the requested row count;
    // otherwise t011 is filled afresh.
    bool reuse =
        std::getenv("KERTO_BENCH_REUSE") && db.tableExists("t011") && db.count("t011", "") == rows;
    if (!reuse && !bench::fillT011(db, rows)) return 1;
    checkSchema(db);
    if (!bench::fillItems(db, 5000) || !defineList(db)) return 1;

    // Every round opens the list afresh: its first thumb jump is a cold one.
    const int rounds = 3;
    std::string rights = "IIIII";
    std::vector<double> open, cold, j10, j50, j90, second, middle;
    std::string sql, landed;
    long counted = -1;
    // Times a single thumb-track scroll to a percentage and appends its milliseconds to the given
    // series.
    auto thumb = [&](TableBrowser& b, int percent, std::vector<double>& into) {
        double start = seconds();
        b.scroll(false, ScrollCode::ThumbTrack, percent);
        into.push_back((seconds() - start) * 1000);
    };
    for (int round = 0; round < rounds; ++round) {
        double start = seconds();
        auto browser = openListBrowser(db, rights, "BSC", false, nullptr, true);
        if (!browser) return 1;
        browser->resize(800, 31 * 20);  // thirty rows
        open.push_back((seconds() - start) * 1000);
        // The counted rows and the SQL are kept from the last round for the report and the
        // plain-page comparison.
        counted = browser->cursor->rowCount();
        sql = browser->cursor->sqlText();
        thumb(*browser, 30, cold);
        thumb(*browser, 10, j10);
        thumb(*browser, 50, j50);
        landed = browser->pageText(0, 2);
        thumb(*browser, 90, j90);
        thumb(*browser, 90, second);
        start = seconds();
        // Each round lands on a different row, counted / 2 + 7919 in round 0, so no round reuses
        // rows fetched by the one before.
        browser->cursor->goTo(counted / 2 + 7919 * (round + 1));
        middle.push_back((seconds() - start) * 1000);
        // The key timings run only in the last round, on the browser already moved about.
        if (round + 1 < rounds) continue;
        std::printf("keys:\n");
        bench::repeat(200, [&] { browser->key(kKeyDown, {}); }).report("Down");
        bench::repeat(50, [&] { browser->key(kKeyPageDown, {}); }).report("Page Down");
        bench::repeat(5, [&] { browser->key(kKeyEnd, {false, true, false}); }).report("Ctrl+End");
        bench::repeat(5, [&] { browser->key(kKeyHome, {false, true, false}); }).report("Ctrl+Home");
    }
    // The first jump after opening, to each place on its own.
    const int places[3] = {10, 50, 90};
    std::vector<double> first[3];
    for (int round = 0; round < rounds; ++round) {
        for (int p = 0; p < 3; ++p) {
            // A fresh browser for every place makes each jump the first after opening.
            auto browser = openListBrowser(db, rights, "BSC", false, nullptr, true);
            if (!browser) return 1;
            browser->resize(800, 31 * 20);
            thumb(*browser, places[p], first[p]);
        }
    }
    std::printf("medians of %d rounds (%ld rows counted):\n", rounds, counted);
    std::printf("  open and first page %8.2f ms\n", bench::median(open));
    std::printf("  cold thumb jump     %8.2f ms (to 30%%, the first after opening)\n",
                bench::median(cold));
    std::printf(
        "  first jump to 10%% / 50%% / 90%%  %.2f / %.2f / %.2f ms (each the first after "
        "opening)\n",
        bench::median(first[0]), bench::median(first[1]), bench::median(first[2]));
    std::printf("  thumb to 10%%        %8.2f ms\n", bench::median(j10));
    std::printf("  thumb to 50%%        %8.2f ms (first row: %s)\n", bench::median(j50),
                landed.c_str());
    std::printf("  thumb to 90%%        %8.2f ms\n", bench::median(j90));
    std::printf("  second jump         %8.2f ms (to 90%% again)\n", bench::median(second));
    std::printf("  goTo(middle)        %8.2f ms\n", bench::median(middle));
    std::printf("plain \"%s LIMIT 30 OFFSET k\":\n", sql.c_str());
    for (int percent : {10, 50, 90}) {
        std::vector<double> plain;
        for (int r = 0; r < 3; ++r)
            plain.push_back(bench::plainPageMs(db, sql, counted * percent / 100));
        std::printf("  k at %d%%  %8.2f ms\n", percent, bench::median(plain));
    }
    std::printf("peak memory: %.0f MB\n", peakMegabytes());
    return 0;
}
