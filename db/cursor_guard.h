// Closing a cursor of the connection when the scope that opened it ends.
#pragma once

#include "db/connection.h"

namespace kerto {

struct CursorGuard {
    CursorGuard(Connection& owner, Cursor* opened) : connection(owner), cursor(opened) {}
    Connection& connection;
    Cursor* cursor;
    ~CursorGuard() { connection.closeCursor(cursor); }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;
    Cursor* operator->() const { return cursor; }
};

}  // namespace kerto
