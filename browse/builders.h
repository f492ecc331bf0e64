// Building browsers over a dictionary table, and what every builder gives a browser (its look,
// its header colours, the captions of its actions, the find and exit actions). Browsers over
// list definitions are built in lists/.
#pragma once

#include <memory>
#include <string>

#include "browse/table_browser.h"

namespace kerto {

class Connection;

// The generic browser over a dictionary table in the order of its primary key, its statement
// executed at once unless `open` is false (a caller that changes the statement first).
std::unique_ptr<TableBrowser> buildTableBrowser(Connection& connection, int table,
                                                std::string rights, bool open = true);

// Fonts, colours and tooltips of a browser from the parameters and named values; the grid
// lines and the builder-owned flag set.
void setUpLook(TableBrowser& browser, Connection& connection);
// The header colours of a column from the named values.
void setUpHeaderColors(BrowseColumn& column);
// The caption of an action's button and menu item: the text (cut to the room the menus have),
// a tab and the key's name.
std::string actionCaption(const std::string& caption, const char* key);
// The F3 action: the find dialog with the current cell's text.
int findDialogHandler(TableBrowser* browser);
// The Esc action: ends the dialog that holds the grid with 0.
int exitDialogHandler(TableBrowser* browser);

}  // namespace kerto
