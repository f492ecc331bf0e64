// Inserts document lines through the row writer and through a plain prepared-statement loop,
// and times lock-file region pairs.
//   row_write [alias] [rows]   (alias: a data source name or a .db file; default a new
//                               SQLite file in /tmp)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/t011_rows.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/lock_file.h"
#include "db/odbc_api.h"
#include "db/statement.h"
#include "db/writer.h"

using namespace kerto;
using kerto::bench::seconds;

namespace {

// Rows between commits, the same for both insert loops so they commit at the same points.
constexpr long kCommitEvery = 1000;

bool freshTable(Connection& db) {
    return bench::createT011(db);
}

// Times inserts through the row writer. Each row clears the cursor's fields, fills them from
// fieldValue and writes them with kWriteInsert. Returns the seconds taken, or -1 at the first
// failed write.
double throughWriter(Connection& db, long rows) {
    int table = tableNumber("t011");
    const TableDef* def = tableDef(table);
    // The condition 1 = 0 gives a cursor with t011's columns and never any rows.
    Cursor* c = db.openCursor("select * from t011 where 1 = 0");
    double start = seconds();
    for (long n = 0; n < rows; ++n) {
        // Clearing first keeps a value from the previous row out of this one.
        c->clearFields();
        for (int i = 0; i < fieldCount(table); ++i)
            c->setField(i + 1, bench::fieldValue(def->fields[i], n));
        if (!odbcOk(write(*c, "t011", kWriteInsert, nullptr))) return -1;
        // Commits after every thousandth row; for example, n = 999 is the 1,000th row.
        if ((n + 1) % kCommitEvery == 0) db.commit();
    }
    // This commit covers the rows after the last multiple of kCommitEvery.
    db.commit();
    double elapsed = seconds() - start;
    db.closeCursor(c);
    return elapsed;
}

// The baseline: one prepared insert, its parameters bound once, executed for every row.
double plainLoop(Connection& db, long rows) {
    int table = tableNumber("t011");
    const TableDef* def = tableDef(table);
    int columns = fieldCount(table);
    // Builds the column list and one marker per column; fields a, b and c would give "insert into
    // t011 (a,b,c) values (?,?,?)".
    std::string sql = "insert into t011 (";
    std::string markers;
    for (int i = 0; i < columns; ++i) {
        sql += std::string(i ? "," : "") + def->fields[i].name;
        markers += i ? ",?" : "?";
    }
    sql += ") values (" + markers + ")";
    Statement insert(db);
    if (!insert.prepare(sql)) return -1;
    for (int i = 0; i < columns; ++i)
        if (!insert.bindText(i + 1, def->fields[i].type, 64)) return -1;
    double start = seconds();
    for (long n = 0; n < rows; ++n) {
        for (int i = 0; i < columns; ++i)
            insert.setText(i + 1, bench::fieldValue(def->fields[i], n));
        if (!insert.run()) return -1;
        if ((n + 1) % kCommitEvery == 0) db.commit();
    }
    db.commit();
    return seconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
    std::string alias = argc > 1 ? argv[1] : "/tmp/kerto_row_write.db";
    long rows = argc > 2 ? std::atol(argv[2]) : 200000;
    if (!bindOdbc()) return 1;
    Connection db(alias, "", "", 1);
    if (!odbcOk(db.connect())) return 1;
    std::printf("database: %s (%s), rows: %ld, commit every %ld\n", alias.c_str(),
                db.dbmsName().c_str(), rows, kCommitEvery);

    // The table is dropped and made again before each method, so both start from an empty table
    // with the same indexes.
    if (!freshTable(db)) return 1;
    double writer = throughWriter(db, rows);
    if (!freshTable(db)) return 1;
    double plain = plainLoop(db, rows);
    // Both methods return -1 on failure; this is checked only after both have run.
    if (writer < 0 || plain < 0) {
        std::fprintf(stderr, "an insert failed\n");
        return 1;
    }
    std::printf("write():         %8.0f rows/s (%.2f s)\n", rows / writer, writer);
    std::printf("prepared loop:   %8.0f rows/s (%.2f s)\n", rows / plain, plain);
    // The writer's rate divided by the plain loop's is plain / writer; writer 4 s against plain 2
    // s gives 0.50.
    std::printf("ratio write/plain: %.2f\n", plain / writer);

    // Lock and unlock pairs cycle through regions 0 to 63 of one lock file.
    const long pairs = 100000;
    LockFile locks("/tmp/kerto_row_write.lck");
    double start = seconds();
    for (long i = 0; i < pairs; ++i) {
        if (!locks.lockRegion(static_cast<int>(i % 64)) ||
            !locks.unlockRegion(static_cast<int>(i % 64))) {
            std::fprintf(stderr, "lock pair %ld failed\n", i);
            return 1;
        }
    }
    double elapsed = seconds() - start;
    std::printf("lock pairs:      %8.0f pairs/s (%ld in %.2f s)\n", pairs / elapsed, pairs,
                elapsed);
    return 0;
}
