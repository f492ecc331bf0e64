// Loading the ODBC installer and driver manager at run time, for the start-up of the programs
// and the tests; the function table itself is in db/odbc_api.h.
#pragma once

namespace kerto {

inline constexpr const char* kInstallerLibrary = "libodbcinst.so.2";
inline constexpr const char* kDriverManagerLibrary = "libodbc.so.2";
inline constexpr int kRequiredOdbcFunctions = 40;

// Loads the installer and the driver manager and binds the table: 1 when every required
// name was found and the installed-drivers probe answered, else 0. Library names may be
// given for tests.
int bindOdbc(const char* installerLibrary = kInstallerLibrary,
             const char* driverManagerLibrary = kDriverManagerLibrary);
// Frees the driver manager, then the installer, and clears the table.
void unbindOdbc();
// True after a successful bindOdbc.
bool odbcBound();

}  // namespace kerto
