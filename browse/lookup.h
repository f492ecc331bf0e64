// The lookup dialog "HELP_TABLE": a browser over a master table (or over a list definition) in
// which the user picks a row; the chosen value goes back to the field that asked for it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kerto {

class Connection;
class TableBrowser;

inline constexpr const char* kLookupTemplate = "HELP_TABLE";
inline constexpr int kLookupGrid = 101;
inline constexpr int kLookupOk = 1;
inline constexpr int kLookupCancel = 2;

// Insert in a table lookup: opens the new-row form of the lookup's table and gives back the
// value of the returned column of the row stored there, empty when none was.
using LookupAppend = std::function<std::string()>;

// What a browser shown as a lookup gives back, and where the dialog goes.
struct LookupState {
    bool list = false;        // a list lookup returns fetch names, a table lookup a column
    int position = 0;         // table lookup: the 1-based position of the column among those shown
    std::string returnSpec;   // list lookup: one fetch name, or up to five separated by ";"
    bool placeRight = false;  // the dialog meets the right edge of the screen
    std::string result;       // emptied when the lookup starts, filled by a selection
    LookupAppend append;      // table lookup: what Insert runs; none: no Insert
    std::string deletingUser;  // user lookup: who deletes from it (the logged-in user)
};

// How a user is deleted from the user lookup (the user table's own deletion, which lives with
// the users): set once at start-up; without one the lookup offers no deletion.
// `loggedIn` is the user who deletes; the deletion refuses that user and the administrator.
using UserDeletion = int (*)(Connection& connection, const std::string& user,
                             const std::string& loggedIn);
void setUserDeletion(UserDeletion deletion);
// Whether a user deletion has been set.
bool userDeletionAvailable();
// The Delete action over the user table: the user of the current row deleted through the user
// deletion (which asks first). 1 when the user was deleted.
int deleteUserRow(TableBrowser* browser);

// The browser of a table lookup: one column per field that forms show, in dictionary order,
// the rows under the filter (a condition without WHERE; may be empty) in the order of the
// table's first index, read at once. Actions: Enter "K&iválaszt", for the user table and
// mayDeleteUsers also Delete "&Töröl" (the user deletion), F3 "&Keres", Esc "K&ilép". Null for
// a table number that does not exist.
std::unique_ptr<TableBrowser> buildTableLookup(Connection& connection, int table,
                                               const std::string& filter,
                                               bool mayDeleteUsers = false);
// Runs "HELP_TABLE" over a lookup browser with the state and returns what the user chose:
// empty when the dialog was cancelled or closed, or when there was no row to choose.
std::string runLookup(TableBrowser& browser, LookupState& state);

// The table lookup: the value of the chosen row in column `position` (1-based among the shown
// columns; empty when out of range). With an append, Insert "Ú&j\t- Insert" runs it, and a
// row stored there is chosen at once. A deleting user (the logged-in one) may delete users
// from the user table's lookup; empty: no deletion.
std::string openTableLookup(Connection& connection, int table, int position, bool placeRight,
                            const std::string& filter, const std::string& deletingUser = {},
                            const LookupAppend& append = {});
// "HELPSELECT": the list lookup's selection of the current row; ends the dialog.
int selectListRow(TableBrowser* browser);
// Binds "HELPSELECT" in the action table.
void registerLookupActions();

}  // namespace kerto
