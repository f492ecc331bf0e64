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

// While one of these lives (a posting holds its lock regions and its write transaction),
// nothing is shown: a driver's error is logged and kept, for the holder to show after it has
// rolled back and released everything.
class DeferredOdbcErrors {
  public:
    DeferredOdbcErrors();
    ~DeferredOdbcErrors();  // ends the deferral; what was not taken is dropped (it is logged)
    DeferredOdbcErrors(const DeferredOdbcErrors&) = delete;
    DeferredOdbcErrors& operator=(const DeferredOdbcErrors&) = delete;
    // The first error kept since the deferral began (or since the last take), and forgets it.
    std::string take();
};

// Puts the arrow cursor back and shows the first diagnostic in the "ODBC error" box (kept
// instead while errors are deferred); returns the text.
std::string reportOdbcError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt);
// The same for a diagnostic read before.
std::string reportOdbcError(const OdbcDiagnostic& diagnostic);

}  // namespace kerto
