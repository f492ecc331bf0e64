// The lookup of the item master and the code check of an item field, over 100,000 items and a
// million document lines: the lookup to its first page, Ctrl+End in it, the lookup of a typed
// prefix, and the existence check of a code.
//   lookup [alias] [items] [lines]   (alias: a data source name or a .db file; default a new
//                                    SQLite file in /tmp). KERTO_BENCH_REUSE=1 keeps t011.
#include "browse/lookup.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/t011_rows.h"
#include "browse/lookup_hooks.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/odbc_api.h"
#include "db/schema.h"
#include "forms/code_checks.h"
#include "forms/form.h"
#include "platform/user_io.h"

using namespace kerto;
using kerto::bench::median;
using kerto::bench::seconds;
using kerto::bench::Timing;

namespace {

// The item codes: the codes the document lines name first ("CIKK000000".."CIKK004999"), then
// plain numbers, so that a typed prefix such as "12" finds a thousand or so of them. Every
// tenth item is inactive.
std::string itemCode(long n) {
    char code[32];
    if (n < 5000)
        std::snprintf(code, sizeof code, "CIKK%06ld", n);
    else
        std::snprintf(code, sizeof code, "%ld", n);
    return code;
}

bool fillItems(Connection& db, long items) {
    db.execute("DELETE FROM t110", 0);
    const long perStatement = 500;
    for (long first = 0; first < items; first += perStatement) {
        std::string sql =
            "INSERT INTO t110 (T110_01, T110_02, T110_04, T110_05, T110_06, T110_28) VALUES ";
        for (long n = first; n < std::min(items, first + perStatement); ++n)
            sql += std::string(n == first ? "" : ",") + "('" + itemCode(n) + "', 'Termék " +
                   std::to_string(n) + "', 'db', " + std::to_string(n % 1000) + ", " +
                   std::to_string(n % 977) + ".5, '" + (n % 10 == 9 ? "N" : "I") + "')";
        if (!odbcOk(db.execute(sql, 0))) return false;
    }
    return odbcOk(db.commit());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_lookup.db";
    const long items = argc > 2 ? std::atol(argv[2]) : 100000;
    const long lines = argc > 3 ? std::atol(argv[3]) : 1000000;
    if (!bindOdbc()) return 1;
    Connection db(alias, "", "", 1);
    if (!odbcOk(db.connect())) return 1;
    std::printf("database: %s (%s), items: %ld, document lines: %ld\n", alias.c_str(),
                db.dbmsName().c_str(), items, lines);
    const bool reuse =
        std::getenv("KERTO_BENCH_REUSE") && db.tableExists("t011") && db.count("t011", "") == lines;
    if (!reuse && !bench::fillT011(db, lines)) return 1;
    checkSchema(db);
    if (db.count("t110", "") != items && !fillItems(db, items)) return 1;

    const int rounds = 9;
    Timing open, end, prefix, name, check, references;
    long shown = 0, prefixRows = 0, nameRows = 0;
    std::string last;
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<TableBrowser> browser;
        // What the lookup dialog does before it shows: the browser and its first page.
        open.add([&] {
            browser = buildTableLookup(db, kT110, "");
            browser->resize(400, 450);
        });
        shown = browser->cursor->rowCount();
        end.add([&] { browser->key(kKeyEnd, {false, true, false}); });
        last = browser->value(0);
        browser.reset();

        prefix.add([&] {
            browser = buildTableLookup(db, kT110, activeItemFilter(db, "12"));
            browser->resize(400, 450);
        });
        prefixRows = browser->cursor->rowCount();
        browser.reset();
        // No code begins with it: the names are searched.
        name.add([&] {
            browser = buildTableLookup(db, kT110, activeItemFilter(db, "ék 4242"));
            browser->resize(400, 450);
        });
        nameRows = browser->cursor->rowCount();
        browser.reset();

        Form form;
        formCreate(form, "Készlet", nullptr, nullptr, nullptr, nullptr, nullptr, kT021, 1);
        form.connection = &db;
        formAddField(form, "T021_02", 102, "Termék azonosító", 202,
                     itemCode(items / 2 + round * 7919 % (items / 2)), 'C', 20, "", nullptr,
                     nullptr, nullptr, 0, "");
        int accepted = 0;
        check.add([&] {
            accepted = checkExistingCode(&form, "termék", 20, 3, kT110, "`T110_01` = '%s'");
        });
        if (!accepted)
            std::printf("the code check did not find %s\n", form.fields[0].value.c_str());
        // The count of a delete check of an item: its document lines.
        references.add([&] { db.count("t011", "`BT_04` = '" + itemCode(round * 13) + "'"); });
    }
    std::printf(
        "medians of %d rounds (%ld items in the lookup, last: %s; prefix \"12\": %ld, "
        "name: %ld):\n",
        rounds, shown, last.c_str(), prefixRows, nameRows);
    open.report("t110 lookup to its first page", 300);
    end.report("Ctrl+End in it", 300);
    prefix.report("lookup of the prefix \"12\"", 300);
    name.report("lookup of a name (no code matches)", 300);
    check.report("checkExistingCode (item in t110)", 5);
    references.report("delete check count (t011 lines)", 300);
    return 0;
}
