/*
 * Builds and runs lookup browsers in the "HELP_TABLE" dialog. runLookup attaches a LookupState to
 * the browser through browser->lookup for as long as the dialog runs. The actions and the dialog's
 * OK button read that state, write the chosen text into its result and end the dialog. A table
 * lookup takes its value by column position, and a list lookup by the fetch names in returnSpec.
 * User deletion is a single process-wide function pointer set through setUserDeletion.
 */
#include "browse/lookup.h"

#include <algorithm>
#include <vector>

#include "browse/action_table.h"
#include "browse/browse_dialog.h"
#include "browse/browser_select.h"
#include "browse/builders.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "dict/dictionary.h"
#include "platform/dialog.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// A list lookup returns at most this many fetch names.
constexpr int kMaxReturnNames = 5;

// Null until setUserDeletion is called. buildTableLookup and deleteUserRow both check it, so
// without it there is no Delete action and deleteUserRow returns 0.
UserDeletion userDeletion = nullptr;

// A caption is the label, a tab, "- " and the key, e.g. "K&iválaszt\t- Enter".
std::string actionCaption(const char* caption, const char* key) {
    return std::string(caption) + "\t- " + key;
}

int selectTableRow(TableBrowser* b) {
    LookupState* state = b ? b->lookup : nullptr;
    if (!state) return 0;
    // An empty page row (no rows at all) has nothing to give.
    state->result = b->currentRowEmpty() ? std::string() : b->value(state->position - 1);
    b->endDialog(1);
    return 1;
}

int appendInLookup(TableBrowser* b) {
    LookupState* state = b ? b->lookup : nullptr;
    if (!state || !state->append) return 0;
    // An empty return from append means nothing was stored: the lookup stays open, and 1 still
    // reports the key as handled.
    const std::string stored = state->append();
    if (stored.empty()) return 1;
    state->result = stored;
    b->endDialog(1);
    return 1;
}

int findInLookup(TableBrowser* b) {
    // Seeds the find dialog with the current cell's text. Without a registered find dialog, F3
    // does nothing.
    if (browserDialogs().find) browserDialogs().find(*b, b->value(b->currentColumn));
    return 1;
}

int leaveLookup(TableBrowser* b) {
    b->endDialog(0);
    return 1;
}

// The value under a fetch name, which the definition may have written with back-quotes.
std::string valueByName(const TableBrowser& b, const std::string& name) {
    // Tries the plain name first, then its back-quoted form, and reads the value under whichever
    // one a column's fetch name equals. For example, the name X matches a column fetched as `X`.
    for (const std::string& candidate : {name, "`" + name + "`"})
        for (const BrowseColumn& c : b.columns)
            if (c.fetchName == candidate) return b.value(candidate);
    return {};
}

// The statement of a browser run at once, counted for the scroll bar.
void openBrowser(TableBrowser& b, Connection& connection) {
    b.cursor = connection.openCursor(composeSelect(selectOf(b), connection.quoteChar()));
    b.countRows();
}

// The dialog procedure of "HELP_TABLE".
class LookupDialog : public DialogEvents {
  public:
    LookupDialog(TableBrowser& browser, LookupState& state) : browser_(browser), state_(state) {}

    void onInit(Dialog& dialog) override {
        bindBrowser(dialog, kLookupGrid, browser_);
        dialog.setTitle(browser_.caption);
        dialog.setFocus(kLookupGrid);
        if (state_.placeRight) dialog.placeAtRightEdge();
    }

    bool onCommand(Dialog& dialog, int id) override {
        if (id == kLookupOk) {
            if (state_.list)
                selectListRow(&browser_);
            else
                selectTableRow(&browser_);
            return true;
        }
        if (id == kLookupCancel) {
            dialog.end(0);
            return true;
        }
        return false;
    }

    // Clears the browser's dialog pointer so the browser no longer refers to the closed dialog.
    void onClose(Dialog&) override { browser_.dialog = nullptr; }

  private:
    TableBrowser& browser_;
    LookupState& state_;
};

}  // namespace

void setUserDeletion(UserDeletion deletion) {
    userDeletion = deletion;
}

bool userDeletionAvailable() {
    return userDeletion != nullptr;
}

int deleteUserRow(TableBrowser* b) {
    if (!userDeletion || !b || !b->connection || b->currentRowEmpty()) return 0;
    const std::string user = trim(b->value("SYS03_01"));
    const std::string loggedIn = b->lookup ? b->lookup->deletingUser : std::string();
    if (user.empty() || !userDeletion(*b->connection, user, loggedIn)) return 0;
    // The commit read every cursor again; the scroll bar needs the new count.
    b->countRows();
    return 1;
}

std::unique_ptr<TableBrowser> buildTableLookup(Connection& connection, int table,
                                               const std::string& filter, bool mayDeleteUsers) {
    const TableDef* def = tableDef(table);
    if (!def) return nullptr;
    auto b = buildTableBrowser(connection, table, "NNNNN", false);
    if (!b) return nullptr;
    // Only the columns that forms show; the return position counts among them.
    std::erase_if(b->columns, [](const BrowseColumn& c) { return !c.visible; });
    // Delete is offered only over kSys03, when the caller allows it and a deletion function is
    // set.
    const bool deletes = table == kSys03 && mayDeleteUsers && userDeletion;
    b->actions = {{kKeyEnter, actionCaption("K&iválaszt", "Enter"), selectTableRow}};
    if (deletes)
        b->actions.push_back({kKeyDelete, actionCaption("&Töröl", "Delete"), deleteUserRow});
    b->actions.push_back({kKeyF3, actionCaption("&Keres", "F3"), findInLookup});
    b->actions.push_back({kKeyEscape, actionCaption("K&ilép", "Esc"), leaveLookup});
    // Filter, sort and export stay at hand; nothing is edited from a lookup.
    b->rights = deletes ? "NNIII" : "NNNII";
    b->baseFilter = filter;
    // Rows come in the order of the table's first index. A table without indexes keeps whatever
    // orderKey the builder set.
    if (def->indexCount > 0) b->orderKey = def->indexes[0].key;
    openBrowser(*b, connection);
    return b;
}

std::string runLookup(TableBrowser& browser, LookupState& state) {
    state.result.clear();
    // The state lives with the caller. The browser points to it only while the dialog runs, and
    // the pointer is cleared afterwards.
    browser.lookup = &state;
    LookupDialog events(browser, state);
    runDialog(kLookupTemplate, events);
    browser.lookup = nullptr;
    return state.result;
}

std::string openTableLookup(Connection& connection, int table, int position, bool placeRight,
                            const std::string& filter, const std::string& deletingUser,
                            const LookupAppend& append) {
    auto browser = buildTableLookup(connection, table, filter, !trim(deletingUser).empty());
    if (!browser) return {};
    if (append)
        browser->actions.insert(browser->actions.begin(),
                                {kKeyInsert, actionCaption("Ú&j", "Insert"), appendInLookup});
    LookupState state;
    state.position = position;
    state.placeRight = placeRight;
    state.append = append;
    state.deletingUser = trim(deletingUser);
    return runLookup(*browser, state);
}

int selectListRow(TableBrowser* b) {
    LookupState* state = b ? b->lookup : nullptr;
    if (!state) return 0;
    state->result.clear();
    if (!b->currentRowEmpty()) {
        const std::string& spec = state->returnSpec;
        // Without ';' the spec is one name and the result is its bare value. With ';', each
        // non-empty name adds its value and a trailing ';', e.g. "A; ;B" gives "valA;valB;".
        if (spec.find(';') == std::string::npos) {
            state->result = valueByName(*b, trim(spec));
        } else {
            int names = 0;
            std::size_t from = 0;
            // At most five names are read, and empty ones count toward that. from <= size lets the
            // segment after the last ';' be read, and npos is clamped to size, so the loop ends
            // with from = size + 1.
            while (from <= spec.size() && names < kMaxReturnNames) {
                const std::size_t end = std::min(spec.find(';', from), spec.size());
                const std::string name = trim(spec.substr(from, end - from));
                ++names;
                if (!name.empty()) state->result += valueByName(*b, name) + ";";
                from = end + 1;
            }
        }
    }
    // The dialog ends with 1 even when there was no row, leaving an empty result.
    b->endDialog(1);
    return 1;
}

void registerLookupActions() {
    setActionHandler("HELPSELECT", selectListRow);
}

}  // namespace kerto
