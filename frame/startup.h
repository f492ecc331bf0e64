// The program's start and end: the database alias, the ODBC binding, the one connection, the
// process-wide named values, a new database's first set-up, the login, the main window, the
// lock file and the order things are released in.
#pragma once

#include <string>

namespace kerto {

class Connection;

// The whole run of the window program with the alias of its command line (empty: the default
// embedded database). Returns the exit status: the main window's after a session, 1 when none
// could be had (a bad alias, no connection, a refused or failed set-up or login, an exception).
int runProgram(const std::string& alias);

// Makes the user's data folder ("DBF") with its parents and opens the activity log in it; a
// folder or log that cannot be had is named to the user (the program goes on without it).
// 1 when both are there, 0 otherwise.
int prepareDataFolder();

// Deletes the "temp*.tmp" files (any letter case) a previous run left in the directory.
int removeStaleTempFiles(const std::string& directory);

// A database without its tables or without any user gets its tables, parameters, starter rows
// and an administrator whose password the person at the screen chooses. Returns 1 when the
// database can be logged into afterwards, 0 when the set-up was refused or failed.
int prepareNewDatabase(Connection& connection);

// Removes the process-wide named values in their shutdown order, then empties the store.
void removeNamedValues();

}  // namespace kerto
