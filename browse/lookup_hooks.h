// The F1 hooks of code fields, which open the lookup of the field's master table, and the
// binding of every hook of this folder into the data dictionary at start-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "browse/lookup.h"
#include "dict/dictionary.h"

namespace kerto {

class Connection;
struct Form;

inline constexpr const char* kNoAppendRight =
    "Nincs jogosultsága új tétel felvételére ebben a törzsben!";

// Whether the user may append to a master table through its maintenance menu entry. The
// frame answers it (it reads the menu and the rights).
using AppendRight = bool (*)(Connection& connection, const std::string& user, int table);

// What the hooks ask of the parts above this folder.
struct LookupServices {
    AppendRight appendAllowed = nullptr;  // none: Shift+F1 never appends
    UserDeletion deleteUser = nullptr;    // none: the user lookup offers no deletion
};

// The common body of the lookup hooks, by the modifier keys of F1 (Form::keyModifiers):
// Ctrl shows the description kept under the layout name and changes nothing; without Shift
// the lookup of the table opens and the value of the chosen row in column flags + 1 replaces
// the field's value (a cancelled lookup leaves it); with Shift, when the table is not the
// form's own, the named value "ONLINEAPP" is not 0 and the user may append to the table, the
// table's append form opens and the same column of the record stored there becomes the
// field's value. Returns 1.
int openLookup(Form* form, std::string_view layout, int table, int flags);

// A lookup layout: its name, its table and the column it returns (flags, 0-based).
struct LookupLayout {
    const char* name;
    int table;
    int flags;
};
const std::vector<LookupLayout>& lookupLayouts();
// The F1 hook of a layout ("RAKTÁR", "ÁFA", ...), for dictionary columns and forms built in
// code alike; null for an unknown name.
FieldHook layoutHook(std::string_view layout);

// The condition of the item lookup for what is typed in the field: active items
// (`T110_28` = 'I'); whose code begins with the typed text, or, when no item's does, whose
// name contains it.
std::string activeItemFilter(Connection& connection, const std::string& typed);
// The F1 hook of the item fields (T110_01, BT_04, T021_02): the active items by activeItemFilter.
int lookupActiveItem(Form* form);
// The F1 hook of a remark key (T113_01): the remarks of t113.
int lookupRemark(Form* form);

// Puts the lookup hooks into the columns whose lookup the dictionary names, the delete checks
// into the master tables (browse/delete_checks.h), "HELPSELECT" into the action table and the
// services where the hooks find them.
void bindLookupHooks(const LookupServices& services);

}  // namespace kerto
