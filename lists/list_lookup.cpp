/*
 * Builds a browser over a list definition for picking a row, then runs it as a lookup whose result
 * is the chosen row's values under the requested fetch names.
 */
#include "lists/list_lookup.h"

#include "browse/action_table.h"
#include "browse/builders.h"
#include "browse/lookup.h"
#include "browse/table_browser.h"
#include "lists/list_browser.h"

namespace kerto {

std::unique_ptr<TableBrowser> buildListLookup(Connection& connection, const std::string& listCode,
                                              const std::string& extraFilter) {
    std::string rights = "NINII";
    auto b = openListBrowser(connection, rights, listCode, false, &extraFilter, true);
    if (!b) return nullptr;
    const NamedAction* select = findAction("HELPSELECT");
    // A handler registered under "HELPSELECT" takes precedence; selectListRow is the fallback.
    const BrowseHandler handler = select && select->handler ? select->handler : selectListRow;
    const std::string caption = actionCaption("Kiválaszt", "Enter");
    // When the first action is already on Enter, it gets the new caption and handler. An Enter
    // action further down the list keeps its own, and only when no action uses Enter is a new one
    // put first.
    if (!b->actions.empty() && b->actions.front().key == kKeyEnter) {
        b->actions.front().caption = caption;
        b->actions.front().handler = handler;
    } else if (!b->action(kKeyEnter)) {
        // A list without a modify handler still has to let the user pick with Enter.
        b->actions.insert(b->actions.begin(), BrowseAction{kKeyEnter, caption, handler});
    }
    return b;
}

std::string openListLookup(Connection& connection, const std::string& listCode,
                           const std::string& returnSpec, bool placeRight,
                           const std::string& extraFilter) {
    auto browser = buildListLookup(connection, listCode, extraFilter);
    // A list that cannot be opened yields an empty string without showing anything.
    if (!browser) return {};
    LookupState state;
    state.list = true;
    state.returnSpec = returnSpec;
    state.placeRight = placeRight;
    return runLookup(*browser, state);
}

}  // namespace kerto
