// Reads a forward-only result row by row and column by column, for the scans that rebuild or
// check whole tables.
#pragma once

#include <string>

#include "db/statement.h"

namespace kerto {

class Connection;

class RowReader {
  public:
    explicit RowReader(Connection& connection);
    // Runs the query; a failure is logged with its text.
    bool execute(const std::string& text);
    // The next row; false at the end and on a read error, which failed() tells apart.
    bool next() { return statement_.fetch(); }
    // A fetch or a column read failed: the rows read are not the whole result.
    bool failed() const { return statement_.failed(); }
    // Each column is read once, in order; NULL reads as empty and `null` tells it apart.
    std::string column(int number, bool* null = nullptr);

  private:
    Statement statement_;
    char buffer_[256];
};

}  // namespace kerto
