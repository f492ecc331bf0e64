/*
 * Opens a browser over one master table and decides which handlers its Insert, Enter, Delete and
 * F9 keys run. kMasterTables gives each table four handler kinds, one per slot.
 * bindMasterDataHandlers turns those kinds into handlers once at start-up, taking them from the
 * action table, the delete checks or the table's own code. masterDataFunction then resolves the
 * alias, checks the query right and the template, and runs the browse dialog with the lock file
 * and parameters attached.
 */
#include "browse/master_data.h"

#include <ctime>

#include "browse/action_table.h"
#include "browse/browse_dialog.h"
#include "browse/builders.h"
#include "browse/delete_checks.h"
#include "browse/lookup.h"
#include "browse/record_actions.h"
#include "browse/table_browser.h"
#include "dict/dictionary.h"
#include "forms/form.h"
#include "forms/record_form.h"
#include "platform/dialog.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// Each entry's four kinds are read in slot order append, modify, delete, list; kT110
// {'O','O','D','G'} gets its own append and modify, the delete check and the generic list, while
// kSys03 gets no append and the user deletion as its delete.
constexpr MasterHandlers kMasterTables[] = {
    {kSys01, 'G', 'G', 'G', 'G'}, {kSys03, 'G', '-', 'O', 'G'},  {kSys04, 'G', '-', 'G', 'G'},
    {kSys05, 'G', '-', 'G', 'G'}, {kSys07, 'G', 'G', 'G', 'G'},  {kSys08, 'G', '-', 'G', 'G'},
    {kSys09, 'G', 'G', 'G', 'G'}, {kListaR, 'G', '-', 'G', 'G'}, {kListaI, 'G', '-', 'G', 'G'},
    {kT004, 'G', 'G', 'D', 'G'},  {kT101, 'G', 'G', 'D', 'G'},   {kT102, 'G', 'G', 'D', 'G'},
    {kT104, 'G', 'G', 'D', 'G'},  {kT106, 'G', 'G', 'D', 'G'},   {kT107, 'G', 'G', 'D', 'G'},
    {kT108, 'G', 'G', 'D', 'G'},  {kT109, 'G', 'G', 'D', 'G'},   {kT110, 'O', 'O', 'D', 'G'},
    {kT111, 'G', 'G', 'D', 'G'},  {kT112, 'G', 'G', 'D', 'G'},   {kT113, 'G', 'G', 'G', 'G'},
    {kT114, 'G', 'G', 'D', 'G'},  {kT115, 'G', 'G', 'D', 'G'},   {kT116, 'G', 'G', 'G', 'G'},
    {kT117, 'G', 'G', 'D', 'G'},  {kT120, 'G', 'G', 'G', 'G'},   {kT122, 'G', 'G', 'G', 'G'},
};

// The generic handlers by slot (append, modify, delete, list).
constexpr const char* kGenericNames[] = {"ODBCTORZSAPPEND", "ODBCTORZSMODIFY", "ODBCTORZSDELETE",
                                         "ODBCTORZSLIST"};

int appendItem(TableBrowser* b) {
    return browserRecordForm(b, kFormAppend);
}

int modifyItem(TableBrowser* b) {
    return browserRecordForm(b, kFormModify);
}

// The action is looked up when the slots are bound, not when the key is pressed, so a later
// registration never reaches a slot.
BrowseHandler namedHandler(const char* name) {
    // A handler not built yet leaves its button disabled, the right dropped.
    const NamedAction* action = findAction(name);
    return action ? action->handler : nullptr;
}

// Only the pairs tested here have own handlers; an 'O' on any other table and slot leaves the slot
// empty.
BrowseHandler ownHandler(int table, int slot) {
    if (table == kT110 && slot == 0) return namedHandler("T110APPEND");
    if (table == kT110 && slot == 1) return namedHandler("T110MODIFY");
    if (table == kSys03 && slot == 2) return userDeletionAvailable() ? deleteUserRow : nullptr;
    return nullptr;
}

// The slot indexes kGenericNames, so it must stay within 0 to 3; a 'D' in any slot but delete
// gives no handler, and '-' falls to the default.
BrowseHandler slotHandler(int table, int slot, char kind) {
    switch (kind) {
        case 'G':
            return namedHandler(kGenericNames[slot]);
        case 'D':
            return slot == 2 ? deleteHandler(table) : nullptr;
        case 'O':
            return ownHandler(table, slot);
        default:
            return nullptr;
    }
}

// Returns the local date as "YYYY-MM-DD"; callers convert it with displayDate before putting it in
// a form.
std::string todayStored() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Sets a field's value, adding the field (without a control) when the form has none of the
// name; a field without a control keeps what it is given.
void putValue(Form& form, const char* name, char type, int width, const std::string& value) {
    FormField* field = form.field(name);
    if (!field) {
        const int count = form.fieldCount();
        formAddField(form, name, 0, "", 0, "", type, width, "", nullptr, nullptr, nullptr, count,
                     "");
        formAddField(form, "", 0, "", 0, "", 0, 0, "", nullptr, nullptr, nullptr, count + 1, "");
        field = form.field(name);
    }
    if (field) field->value = value;
}

}  // namespace

// Linear search over kMasterTables that returns the first matching entry.
const MasterHandlers* masterHandlers(int table) {
    for (const MasterHandlers& m : kMasterTables)
        if (m.table == table) return &m;
    return nullptr;
}

// Compares the whole alias, case included, and returns the first table in dictionary order that
// matches.
int tableByAlias(std::string_view alias) {
    for (int n = 0; n < kTableCount; ++n)
        if (alias == tableDef(n)->alias) return n;
    return -1;
}

// Any mode other than append or modify saves without stamping; a modify refreshes `T110_18` each
// time, but only an append sets `T110_28`.
int saveItem(Form* form) {
    if (!form) return 0;
    if (form->mode == kFormAppend || form->mode == kFormModify) {
        putValue(*form, "T110_18", 'D', 8, displayDate(todayStored()));
        if (form->mode == kFormAppend) putValue(*form, "T110_28", 'C', 1, "I");
    }
    return recordSave(form);
}

void bindMasterDataHandlers() {
    // These two actions must be registered before the loop, because ownHandler finds them through
    // findAction during it.
    setActionHandler("T110APPEND", appendItem);
    setActionHandler("T110MODIFY", modifyItem);
    if (TableDef* items = mutableTableDef(kT110)) items->onSave = saveItem;
    for (const MasterHandlers& m : kMasterTables) {
        TableDef* def = mutableTableDef(m.table);
        if (!def) continue;
        def->onAppend = slotHandler(m.table, 0, m.append);
        def->onModify = slotHandler(m.table, 1, m.modify);
        def->onDelete = slotHandler(m.table, 2, m.remove);
        def->onList = slotHandler(m.table, 3, m.list);
    }
}

int masterDataFunction(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                       const std::string&, const std::string& rights, const std::string& alias,
                       const std::string& templateName, int) {
    const int table = tableByAlias(alias);
    if (table < 0) {
        userIo().message(kMessageTitle, kBadAliasMessage);
        return 0;
    }
    // A rights string too short to reach kRightQuery counts as no right, and the function returns
    // without a message.
    if (rights.size() <= kRightQuery || rights[kRightQuery] != 'I') return 0;
    // A blank or whitespace-only template name falls back to "TORZS".
    const std::string name = trim(templateName).empty() ? kMasterTemplate : trim(templateName);
    if (!dialogTemplateExists(name)) {
        userIo().message(kMessageTitle, missingTemplateMessage(name));
        return 0;
    }
    auto browser = buildTableBrowser(connection, table, rights);
    if (!browser) return 0;
    // The delete checks and every other posting handler take their regions here.
    browser->locks = &locks;
    browser->parameters = &parameters;
    // Any non-negative dialog result counts as having run.
    return runBrowseDialog(*browser, name) < 0 ? 0 : 1;
}

}  // namespace kerto
