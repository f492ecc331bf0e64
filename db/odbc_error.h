// Showing a driver's error to the user.
#pragma once

#include <string>

#include "db/odbc_api.h"

namespace kerto {

inline constexpr const char* kOdbcErrorTitle = "ODBC error";

// The first diagnostic record of the handles (state and native code left out); empty when
// the driver has none.
std::string odbcErrorText(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt);

// Puts the arrow cursor back and shows the first diagnostic in the "ODBC error" box;
// returns the text shown.
std::string reportOdbcError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt);

}  // namespace kerto
