// The delete handlers of the master tables: a master record that documents or other master
// records still name cannot be deleted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kerto {

class TableBrowser;

inline constexpr const char* kDeleteTitle = "Tétel törlés";
inline constexpr const char* kDeleteQuestion = "A kijelölt tétel törölhető?";
inline constexpr const char* kInUseMessage = "A tétel nem törölhető, mert már használatba vették!";
inline constexpr const char* kLockFailedMessage = "A táblázatok zárolása sikertelen!";
inline constexpr const char* kReferenceCheckFailed =
    "A hivatkozások ellenőrzése nem sikerült, a tétel nem törölhető!";

// Asks kDeleteQuestion; on yes, holding the lock regions of both tables (the browser's lock
// file), counts the rows of refTable under refWhere and, when there are none, deletes the rows
// of `table` under `where` and commits. The conditions are written with back-quoted names and
// a "%s" for each key value in turn. A row in use, a count that fails or regions that cannot
// be had leave everything as it was, with their message. 1 when the row was deleted.
int deleteUnlessReferenced(TableBrowser* browser, int refTable, std::string_view refWhere,
                           int table, std::string_view where,
                           const std::vector<std::string>& keyValues);

// The delete handler of a master table (the key values are the browser's current row), or
// null for a table without one.
using DeleteHandler = int (*)(TableBrowser*);
DeleteHandler deleteHandler(int table);
// The tables that have one.
std::vector<int> tablesWithDeleteChecks();

// Puts the handlers into the tables' delete slots and binds their names in the action table
// ("T101DELETE", ...).
void bindDeleteChecks();

}  // namespace kerto
