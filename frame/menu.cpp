/*
 * Turns the sys01 menu table into the main window's menu and toolbar. loadMenuItems reads the rows
 * in code and position order, resolves bitmap names in the style directory and attaches the user's
 * rights per command. buildMenuTree then descends from the bar code, keeping allowed entries and
 * dropping popups left empty. giveMnemonics gives each menu level unique access keys, and
 * buildToolbar picks the runnable, allowed items that have a toolbar picture. A popup's children
 * are the items whose code is the parent's code with the popup's position written at that level's
 * two digits.
 */
#include "frame/menu.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/sql_text.h"
#include "frame/users.h"
#include "rtl/format.h"
#include "rtl/hun_text.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

std::string fileIn(const std::string& directory, const std::string& name) {
    // An empty name gives an empty path, meaning no bitmap, and so does a file found neither as
    // stored nor in lower case.
    if (name.empty()) return {};
    std::string path = directory + name;
    if (std::filesystem::exists(path)) return path;
    // Names are stored in upper case; files on this platform may be in lower case.
    std::string lower = directory + asciiLower(name);
    return std::filesystem::exists(lower) ? lower : std::string();
}

// Fills a popup whose children carry the given code, at the given level (1 for the bar's).
void fillLevel(const std::vector<MenuItem>& items, const std::string& code, int level,
               std::vector<MenuNode>& into) {
    for (const MenuItem& item : items) {
        if (item.code != code || !menuAllowed(item.rights)) continue;
        MenuNode node;
        node.caption = item.caption;
        node.bitmap = item.menuBitmap;
        if (!item.call.empty()) {
            // An entry with a call is a command; its children, if any, are not looked for.
            node.command = item.command;
        } else {
            // The code has five two-digit levels: the bar and four popup levels below it.
            if (level > 4) continue;
            std::string child = code;
            // Worked example: bar code 0100000000 with position 03 at level 1 gives 0103000000,
            // and position 02 inside it at level 2 gives 0103020000.
            child.replace(static_cast<size_t>(level) * 2, 2, item.position);
            fillLevel(items, child, level + 1, node.children);
        }
        into.push_back(std::move(node));
    }
}

// The caption's access key in upper case, empty when it has none.
std::string mnemonicOf(std::string_view caption) {
    const auto chars = splitChars(caption);
    // A doubled && is skipped as a literal ampersand, and a trailing & has no key: Fi&le gives L,
    // while A&&B gives empty.
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
        if (chars[i] != "&") continue;
        if (chars[i + 1] != "&") return upperHu(chars[i + 1]);
        ++i;
    }
    return {};
}

std::string withoutMnemonic(std::string_view caption) {
    const auto chars = splitChars(caption);
    std::string out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // Single marks are dropped while each && pair is kept whole, so the menu still shows a
        // literal ampersand.
        if (chars[i] == "&" && i + 1 < chars.size() && chars[i + 1] == "&") {
            out += "&&";
            ++i;
        } else if (chars[i] != "&") {
            out += chars[i];
        }
    }
    return out;
}

bool markable(std::string_view ch) {
    return isHunLetter(ch) || (ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9');
}

// Puts "&" before the first character of the caption whose key is free.
void markFreeKey(std::string& caption, std::set<std::string>& taken) {
    const auto chars = splitChars(caption);
    std::vector<std::size_t> order;
    // Word-initial candidates come first and the rest after. For "Save as" with S taken, the order
    // is S, the second a, then a, v, e, s, so the caption becomes "Save &as".
    for (int wordStarts = 1; wordStarts >= 0; --wordStarts)
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const bool start = i == 0 || chars[i - 1] == " ";
            if (markable(chars[i]) && start == (wordStarts == 1)) order.push_back(i);
        }
    for (const std::size_t at : order) {
        // The insert both tests the key and reserves it; when every candidate is taken, the
        // caption stays unmarked.
        if (!taken.insert(upperHu(chars[at])).second) continue;
        std::string marked;
        for (std::size_t i = 0; i < chars.size(); ++i)
            marked += (i == at ? "&" : "") + std::string(chars[i]);
        caption = marked;
        return;
    }
}

}  // namespace

void giveMnemonics(std::vector<MenuNode>& level) {
    std::set<std::string> taken;
    std::vector<MenuNode*> unmarked;
    for (MenuNode& node : level) {
        const std::string key = mnemonicOf(node.caption);
        // The first caption keeps its key. A later caption marked with the same letter loses its
        // mark and joins the unmarked ones.
        if (!key.empty() && taken.insert(key).second) continue;
        node.caption = withoutMnemonic(node.caption);
        unmarked.push_back(&node);
    }
    for (MenuNode* node : unmarked) markFreeKey(node->caption, taken);
    // Each submenu level starts with its own empty set of taken keys.
    for (MenuNode& node : level) giveMnemonics(node.children);
}

bool menuAllowed(const std::string& rights) {
    // Only the fourth or fifth character counts, and a string shorter than five characters denies.
    return rights.size() >= 5 && (rights[3] == 'I' || rights[4] == 'I');
}

std::string styleDirectory(const std::string& base, const std::string& style) {
    std::string dir = trim(base);
    // A slash is appended only to a non-empty base, so an empty base with a style gives a relative
    // "style/" path.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string name = trim(style);
    if (!name.empty()) dir += name + "/";
    return dir;
}

std::vector<MenuItem> loadMenuItems(Connection& connection, const std::string& user,
                                    const std::string& style) {
    std::vector<MenuItem> items;
    const std::string& q = connection.quoteChar();
    Cursor* menu = connection.openScratchCursor("select * from " + q + "sys01" + q + " order by " +
                                                q + "SYS01_01" + q + ", " + q + "SYS01_03" + q);
    // Status 0 means the cursor stands on a row; skip returns non-zero past the last one, which
    // ends the loop.
    for (int rc = menu->status(); rc == 0; rc = menu->skip(1)) {
        MenuItem item;
        item.code = trim(menu->field("SYS01_01"));
        item.caption = trim(menu->field("SYS01_02"));
        item.position = trim(menu->field("SYS01_03"));
        item.call = trim(menu->field("SYS01_04"));
        // A non-numeric command reads as 0, which buildMenuTree's pruning treats like a popup.
        item.command = std::atoi(menu->field("SYS01_05").c_str());
        item.menuBitmap = fileIn(style, trim(menu->field("SYS01_06")));
        item.toolBitmap = fileIn(style, trim(menu->field("SYS01_07")));
        items.push_back(std::move(item));
    }
    connection.closeCursor(menu);
    // Rights are looked up only after the menu cursor is closed, with one lookup per item.
    for (MenuItem& item : items) item.rights = commandRights(connection, user, item.command);
    return items;
}

std::vector<MenuNode> buildMenuTree(const std::vector<MenuItem>& items) {
    std::vector<MenuNode> bar;
    fillLevel(items, kMenuBarCode, 1, bar);
    // A popup left without any entry the user may run is not shown either.
    std::function<void(std::vector<MenuNode>&)> prune = [&](std::vector<MenuNode>& nodes) {
        for (auto it = nodes.begin(); it != nodes.end();) {
            // Children are pruned first, so a popup whose sub-popups all vanish is removed as
            // well.
            if (it->command == 0) prune(it->children);
            if (it->command == 0 && it->children.empty())
                it = nodes.erase(it);
            else
                ++it;
        }
    };
    prune(bar);
    return bar;
}

std::vector<ToolButton> buildToolbar(const std::vector<MenuItem>& items) {
    std::vector<ToolButton> buttons;
    for (const MenuItem& item : items) {
        if (item.toolBitmap.empty() || item.call.empty() || !menuAllowed(item.rights)) continue;
        buttons.push_back({item.command, item.toolBitmap, item.caption});
    }
    return buttons;
}

}  // namespace kerto
