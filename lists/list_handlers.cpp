/*
 * Action-table handlers of the list generator. Each checks the browser's table and rights, takes
 * the list code (and, for a column, its order) from the current row, and runs the header or column
 * editor with the browser's return names set to the edit mode. Only a save (editor result 1) makes
 * the browser count its rows again and the handler return 1.
 */
#include "lists/list_handlers.h"

#include "browse/action_table.h"
#include "browse/table_browser.h"
#include "dict/dictionary.h"
#include "lists/column_editor.h"
#include "lists/definition_store.h"
#include "lists/list_generator.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

constexpr const char* kNoRight = "Nincs jogosultsága a listadefiníció módosításához.";
constexpr const char* kNoRow = "Nincs kiválasztott sor.";

int rightOf(EditMode mode) {
    switch (mode) {
        case EditMode::Append:
            return kRightAppend;
        case EditMode::Modify:
            return kRightModify;
        case EditMode::Delete:
            return kRightDelete;
    }
    // Reached only for a value outside the three enumerators.
    return kRightAppend;
}

// The browser may change rows of the table in this mode.
bool allowed(const TableBrowser* b, int table, EditMode mode) {
    // The mode's right constant indexes the rights string, and that character must be 'I'. A null
    // browser, a browser without a connection, one on another table, or a rights string too short
    // all end in the no-right message.
    const size_t right = static_cast<size_t>(rightOf(mode));
    if (b && b->connection && b->table == table && b->rights.size() > right &&
        b->rights[right] == 'I')
        return true;
    userIo().message(kMessageTitle, kNoRight);
    return false;
}

// The value of the current row in the column whose expression is the name, with or without
// its back-quotes.
std::string columnValue(const TableBrowser& b, const std::string& name) {
    for (size_t c = 0; c < b.columns.size(); ++c) {
        const std::string& e = b.columns[c].expression;
        // An empty value, or no matching column, comes back as an empty string, which callers
        // treat as having no current row.
        if (e == name || e == "`" + name + "`") return trim(b.value(static_cast<int>(c)));
    }
    return {};
}

// Runs an editor with the browser's return names set to its mode while it runs.
template <typename Run>
int runEditor(TableBrowser* b, EditMode mode, const Run& run) {
    // The return names read "APP", "MOD" or "DEL" only while the editor runs. A close (0) or a
    // missing template (-1) returns 0 and does not recount.
    b->returnSpec = editModeText(mode);
    const int result = run();
    b->returnSpec.clear();
    if (result != 1) return 0;
    b->countRows();
    return 1;
}

int editHeader(TableBrowser* b, EditMode mode) {
    if (!allowed(b, kListaF, mode)) return 0;
    std::string code;
    // Only Append works without a current row.
    if (mode != EditMode::Append) {
        code = columnValue(*b, "LI1_01");
        if (code.empty()) {
            userIo().message(kMessageTitle, kNoRow);
            return 0;
        }
    }
    return runEditor(b, mode, [&] { return runListGenerator(*b->connection, mode, code); });
}

int editColumn(TableBrowser* b, EditMode mode) {
    if (!allowed(b, kListaA, mode)) return 0;
    ListColumnRow row;
    if (mode == EditMode::Append) {
        // A new column belongs to the list the master stands on, else to the current row's.
        row.code = b->previous ? columnValue(*b->previous, "LI1_01") : std::string();
        if (row.code.empty()) row.code = columnValue(*b, "LI2_01");
    } else {
        const std::string code = columnValue(*b, "LI2_01");
        const std::string order = columnValue(*b, "LI2_14");
        // Code and LI2_14 together pick the column row. A failed read clears the code, so the user
        // gets the no-row message instead of an editor with a partial row.
        if (code.empty() || !readListColumn(*b->connection, code, order, row)) row.code.clear();
    }
    if (row.code.empty()) {
        userIo().message(kMessageTitle, kNoRow);
        return 0;
    }
    return runEditor(b, mode, [&] { return runColumnEditor(*b->connection, mode, row); });
}

}  // namespace

int listHeaderAppend(TableBrowser* b) {
    return editHeader(b, EditMode::Append);
}
int listHeaderModify(TableBrowser* b) {
    return editHeader(b, EditMode::Modify);
}
int listHeaderDelete(TableBrowser* b) {
    return editHeader(b, EditMode::Delete);
}
// Shows only a fixed message and returns 1, which the browser takes as a success.
int listHeaderList(TableBrowser*) {
    userIo().message(kMessageTitle, "List");
    return 1;
}
int listColumnAppend(TableBrowser* b) {
    return editColumn(b, EditMode::Append);
}
int listColumnModify(TableBrowser* b) {
    return editColumn(b, EditMode::Modify);
}
int listColumnDelete(TableBrowser* b) {
    return editColumn(b, EditMode::Delete);
}
int listColumnList(TableBrowser*) {
    return 0;
}

// Registers each handler under its name in the action table; this must run before a browser looks
// them up.
void registerListHandlers() {
    setActionHandler("LISTA_F_APPEND", listHeaderAppend);
    setActionHandler("LISTA_F_MODIFY", listHeaderModify);
    setActionHandler("LISTA_F_DELETE", listHeaderDelete);
    setActionHandler("LISTA_F_LIST", listHeaderList);
    setActionHandler("LISTA_A_APPEND", listColumnAppend);
    setActionHandler("LISTA_A_MODIFY", listColumnModify);
    setActionHandler("LISTA_A_DELETE", listColumnDelete);
    setActionHandler("LISTA_A_LIST", listColumnList);
}

}  // namespace kerto
