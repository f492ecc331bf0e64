// The menu of the main window, read from sys01 and filtered by the user's rights in sys04.
#pragma once

#include <string>
#include <vector>

#include "platform/main_window.h"

namespace kerto {

class Connection;

// One sys01 row with the user's rights for its command.
struct MenuItem {
    std::string code;  // path code of the parent menu, ten digits
    std::string caption;
    std::string position;  // two digits inside the parent
    std::string call;      // "NAME(arg1,arg2)", empty for a popup
    int command = 0;
    std::string rights;      // five characters, blanks when the user has no row
    std::string menuBitmap;  // file in the style directory, empty for none
    std::string toolBitmap;
};

inline constexpr const char* kMenuBarCode = "0100000000";

// An entry shows and runs when the user may query or list it.
bool menuAllowed(const std::string& rights);

// The items in code and position order, with the user's rights; bitmap names become full paths
// in the style directory.
std::vector<MenuItem> loadMenuItems(Connection& connection, const std::string& user,
                                    const std::string& styleDirectory);
// The menu bar: commands and popups the user may see; a popup without rights hides its subtree.
std::vector<MenuNode> buildMenuTree(const std::vector<MenuItem>& items);
// Gives every entry of each menu level an access key of its own, as the menu shows them: an
// "&" a caption already has stays unless an entry before it took that letter, and a caption
// without one (or with a taken one) gets its first free letter, the first letters of its words
// before the others. "&&" is a plain ampersand.
void giveMnemonics(std::vector<MenuNode>& level);
// Toolbar buttons: commands with a toolbar picture and rights.
std::vector<ToolButton> buildToolbar(const std::vector<MenuItem>& items);

// The user's style directory from the user row (its base directory and style name).
std::string styleDirectory(const std::string& base, const std::string& style);

}  // namespace kerto
