// Maintenance of the master tables through one generic path: the menu function "TORZS" opens a
// browser over a table, and the table's Insert, Enter, Delete and F9 handlers (the generic
// record form, the delete checks, or the table's own) do the work.
#pragma once

#include <string>
#include <string_view>

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;
struct Form;

inline constexpr const char* kBadAliasMessage = "Hibás alias!";
inline constexpr const char* kMasterTemplate = "TORZS";

// Which handler a table's slot takes: 'G' the generic one, 'D' the table's delete check, 'O'
// the table's own, '-' none.
struct MasterHandlers {
    int table;
    char append;
    char modify;
    char remove;
    char list;
};
// The handler kinds of one of the 27 master tables; null for any other table (the list
// definitions and documents have handlers of their own).
const MasterHandlers* masterHandlers(int table);

// The table whose alias is exactly this one; -1 for none.
int tableByAlias(std::string_view alias);

// Fills the handler slots of the master tables from the action table (the generic handlers,
// "T110APPEND" and "T110MODIFY"), the delete checks and the user deletion; a handler that is
// not there leaves its slot empty, so the browser drops the right. Binds "T110APPEND" and
// "T110MODIFY" and the item save first. Run once every action has been registered.
void bindMasterDataHandlers();

// The save of the item form: today's date in `T110_18`, and "I" in `T110_28` for a new item
// (the form does not show it; lookups offer active items only); then the generic save.
int saveItem(Form* form);

// "TORZS"(alias, template): with the query right, the browser over the table of the alias in
// the template ("TORZS" when none is named), its handlers posting under the lock file's
// regions. An unknown alias: kBadAliasMessage. 1 when the dialog ran.
int masterDataFunction(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                       const std::string& user, const std::string& rights, const std::string& alias,
                       const std::string& templateName, int command);

}  // namespace kerto
