// One column of a cursor's result: its name and what a writer needs to send a value to it.
#pragma once

#include <string>

#include "db/odbc_api.h"

namespace kerto {

struct CursorColumn {
    std::string name;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;  // after the size adjustment
    SQLSMALLINT decimals = 0;
    bool nullFlag = false;  // write NULL on the next update
};

}  // namespace kerto
