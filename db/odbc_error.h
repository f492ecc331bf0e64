// Showing a driver's error to the user.
#pragma once

#include <string>

#include "db/odbc_api.h"

namespace kerto {

inline constexpr const char* kOdbcErrorTitle = "ODBC error";

struct OdbcDiagnostic {
    std::string state;  // SQLSTATE, five characters; empty when the driver has none
    long native = 0;    // the driver's own error number
    std::string text;
};

// The first diagnostic record of the handles.
OdbcDiagnostic odbcDiagnostic(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt);
// Its text only (state and native code left out); empty when the driver has none.
std::string odbcErrorText(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt);

// True when the diagnostic says that the connection itself is gone (SQLSTATE class 08, or the
// MySQL client's "server has gone away" and "lost connection" errors), not that one statement
// failed.
bool connectionLost(const OdbcDiagnostic& diagnostic);

// Puts the arrow cursor back and shows the first diagnostic in the "ODBC error" box;
// returns the text shown.
std::string reportOdbcError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt);
// The same for a diagnostic read before.
std::string reportOdbcError(const OdbcDiagnostic& diagnostic);

}  // namespace kerto
