// The common start of the benchmarks over stock documents: the arguments, a database of new
// tables seeded with the lines, its lock regions, and a user who answers yes.
#pragma once

#include <memory>
#include <string>

#include "db/connection.h"
#include "db/lock_file.h"
#include "platform/user_io.h"

namespace kerto::bench {

class AnsweringYes : public UserIo {
  public:
    void message(const std::string&, const std::string& text) override { last = text; }
    bool askYesNo(const std::string&, const std::string&) override { return true; }
    void status(const std::string&) override {}
    void waitCursor(bool) override {}
    void progress(long, long) override {}
    std::string last;
};

struct StockBench {
    std::unique_ptr<Connection> db;
    std::unique_ptr<LockFile> locks;
};

// "name [file.db] [lines] | name DSN lines --replace": a new SQLite file (replaced if it
// exists; default /tmp/kerto_<name>.db, 1,000,000 lines over 10,000 items in 3 warehouses), or
// a server's data source whose document, stock and master tables are dropped and made again.
// Prints what was seeded. 0 when ready, else the exit status (2 for bad arguments).
int openStockBench(int argc, char** argv, const std::string& name, StockBench& bench);

}  // namespace kerto::bench
