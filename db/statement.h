// A plain forward-only statement of its own on a connection, for reads and prepared inserts
// that do not go through a cursor (the baselines the benchmarks compare the cursor and the
// writer with). Values travel as text.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "db/odbc_api.h"

namespace kerto {

class Connection;

class Statement {
  public:
    explicit Statement(Connection& connection);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs a text; false when the driver refuses it. A text that changes data opens the
    // connection's unit of work, as the connection's own writes do.
    bool execute(const std::string& sql);
    int columnCount();
    // Moves to the next row; false at the end or on an error, which failed() then tells apart.
    bool fetch();
    // The column's value into the buffer; its length in bytes, or -1 for NULL and for a read
    // error (failed() tells which).
    long text(int column, char* buffer, long size);
    // A fetch or a column read since the last execute failed: what was read is not the result.
    bool failed() const { return failed_; }

    // A statement with parameters, each bound once to a text buffer of the given capacity and
    // sent as the type of a dictionary field ('C' text, 'N' number, 'D' date).
    bool prepare(const std::string& sql);
    bool bindText(int number, char fieldType, long capacity);
    void setText(int number, std::string_view value);
    bool run();

  private:
    Connection& connection_;
    SQLHSTMT stmt_ = nullptr;
    bool writes_ = false;  // the text changes data: running it is part of a unit of work
    bool failed_ = false;
    // The driver keeps the addresses of bound buffers: deques keep them in place as they grow.
    std::deque<std::vector<char>> buffers_;
    std::deque<SQLLEN> lengths_;
};

}  // namespace kerto
