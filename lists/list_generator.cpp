/*
 * Drives the header editor of a list definition. onInit fills the controls from the database
 * catalog and, for Modify and Delete, from the stored header. In Append mode, double clicks build
 * up the chosen columns and append text to the relation, filter, order and table-list edits. save
 * gathers the edits into a ListHeader and inserts, updates or deletes it. selected_ holds the
 * chosen columns and tableFields_ every column of the current table; showTableFields offers only
 * the columns of the second that are not in the first.
 */
#include "lists/list_generator.h"

#include <algorithm>

#include "db/connection.h"
#include "dict/dictionary.h"
#include "lists/definition_store.h"
#include "lists/table_fields.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// An edit control of the header and its column.
struct HeaderEdit {
    int id;
    const char* column;
    int limit;  // characters the dialog offers
};
// Each header edit with the column of kListaF it is saved to. onInit's setMaxLength and appendTo's
// length check both read this table through editLimit, so an edit left out of it gets no limit at
// all.
constexpr HeaderEdit kEdits[] = {
    {kGenRelation, "LI1_26", 128}, {kGenFilter, "LI1_06", 256},    {kGenOrder, "LI1_04", 80},
    {kGenGroup, "LI1_28", 128},    {kGenTableList, "LI1_05", 128}, {kGenName, "LI1_02", 50},
    {kGenAppend, "LI1_20", 20},    {kGenModify, "LI1_27", 20},     {kGenDelete, "LI1_18", 20},
    {kGenList, "LI1_19", 20},      {kGenRowChange, "LI1_23", 20},  {kGenColor, "LI1_25", 20},
    {kGenCaptions, "LI1_07", 41},  {kGenCode, "LI1_01", 3},
};

// What an edit takes: what the dialog offers, but never more than its column holds, which a
// server would refuse or cut.
int editLimit(const HeaderEdit& e) {
    // When the dictionary does not know the column, the dialog's own limit stands. Otherwise the
    // smaller value wins: kGenCode offers 3, so a column of width 2 would cut it to 2.
    const int field = fieldIndex(kListaF, e.column);
    if (field < 0) return e.limit;
    const int width = static_cast<int>(fieldLength(tableDef(kListaF)->fields[field]));
    return std::min(e.limit, width);
}

int limitOf(int id) {
    for (const HeaderEdit& e : kEdits)
        if (e.id == id) return editLimit(e);
    // 0 tells appendTo that the edit has no limit to check.
    return 0;
}

// Trims and lowercases both names (ASCII letters only), so a stored table name still matches a
// catalog name that differs in case or padding.
bool sameName(const std::string& a, const std::string& b) {
    return asciiLower(trim(a)) == asciiLower(trim(b));
}

}  // namespace

const char* editModeText(EditMode mode) {
    switch (mode) {
        case EditMode::Append:
            return "APP";
        case EditMode::Modify:
            return "MOD";
        case EditMode::Delete:
            return "DEL";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

ListGeneratorDialog::ListGeneratorDialog(Connection& connection, EditMode mode, std::string code)
    : connection_(connection), mode_(mode), code_(std::move(code)) {}

void ListGeneratorDialog::onInit(Dialog& dialog) {
    dialog.setTitle(kGeneratorTitle);
    const std::vector<std::string> tables = catalogTables(connection_);
    dialog.setItems(kGenTables, tables);
    for (const HeaderEdit& e : kEdits) dialog.setMaxLength(e.id, editLimit(e));

    // A new list starts with find and exit checked, the default captions, the first table chosen,
    // and every control editable.
    if (mode_ == EditMode::Append) {
        dialog.setChecked(kGenFind, true);
        dialog.setChecked(kGenExit, true);
        dialog.setText(kGenCaptions, kDefaultActionCaptions);
        if (!tables.empty()) dialog.setCurrentItem(kGenTables, 0);
        showTableFields(dialog);
        return;
    }

    ListHeader h;
    // When no header is stored under the code, the other fields keep their defaults but the code
    // still shows in its edit.
    if (!readListHeader(connection_, code_, h)) h.code = code_;
    // The loop does not stop at the first match, so when several catalog names or their aliases
    // match the stored table, the last one stays chosen.
    for (size_t i = 0; i < tables.size(); ++i)
        if (sameName(tables[i], h.table) || sameName(listTableAlias(tables[i]), h.table))
            dialog.setCurrentItem(kGenTables, static_cast<int>(i));
    showTableFields(dialog);
    const std::pair<int, const std::string*> texts[] = {
        {kGenRelation, &h.relation},       {kGenFilter, &h.filter},
        {kGenOrder, &h.orderKey},          {kGenGroup, &h.groupKey},
        {kGenTableList, &h.tables},        {kGenName, &h.name},
        {kGenAppend, &h.appendHandler},    {kGenModify, &h.modifyHandler},
        {kGenDelete, &h.deleteHandler},    {kGenList, &h.listHandler},
        {kGenRowChange, &h.rowChangeHook}, {kGenColor, &h.colorHook},
        {kGenCaptions, &h.captions},       {kGenCode, &h.code},
    };
    for (const auto& [id, text] : texts) dialog.setText(id, *text);
    dialog.setChecked(kGenFind, h.find);
    dialog.setChecked(kGenExit, h.exit);
    // The stored column expressions are only shown here; selected_ stays empty in this mode, and
    // save never writes columns outside Append.
    dialog.setItems(kGenSelected, listColumnExpressions(connection_, h.code));
    // The columns of a list are changed one by one in its column editor.
    dialog.setReadOnly(kGenCode, true);
    for (int list : {kGenTables, kGenFields, kGenSelected}) dialog.setEnabled(list, false);
    if (mode_ == EditMode::Modify) {
        dialog.setText(kGenSave, "&Módosít");
        return;
    }
    // In Delete every edit becomes read-only, so save can only delete the definition.
    for (const HeaderEdit& e : kEdits) dialog.setReadOnly(e.id, true);
    dialog.setEnabled(kGenFind, false);
    dialog.setEnabled(kGenExit, false);
    dialog.setText(kGenSave, "&Töröl");
}

void ListGeneratorDialog::showTableFields(Dialog& dialog) {
    const std::string table = dialog.currentItemText(kGenTables);
    // No chosen table leaves both tableFields_ and the offered list empty.
    tableFields_ = table.empty() ? std::vector<std::string>{} : tableFieldItems(connection_, table);
    // A column already chosen is not offered twice.
    std::vector<std::string> offered;
    for (const std::string& item : tableFields_)
        if (std::find(selected_.begin(), selected_.end(), item) == selected_.end())
            offered.push_back(item);
    dialog.setItems(kGenFields, offered);
}

void ListGeneratorDialog::showFieldInfo(Dialog& dialog, int list) {
    std::string table, column;
    // An item that splitFieldItem cannot split into table and column leaves the info line as it
    // was.
    if (!splitFieldItem(dialog.currentItemText(list), table, column)) return;
    dialog.setText(kGenFieldInfo, fieldInfoLine(describeField(table, column)));
}

void ListGeneratorDialog::appendTo(Dialog& dialog, int edit, const std::string& text,
                                   const char* separator) {
    std::string current = dialog.text(edit);
    const std::string trimmed = trimRight(current);
    // The separator goes in only when the edit already holds text. Trailing spaces are dropped,
    // leading ones are kept.
    const std::string joined = trimmed.empty() ? text : trimmed + separator + text;
    const int limit = limitOf(edit);
    // Counts characters, not bytes. With a limit of 3 and "a" in the edit, adding "b" with ", "
    // gives "a, b" (4 characters): the message shows and the edit stays "a".
    if (limit > 0 && static_cast<int>(charCount(joined)) > limit) {
        userIo().message(kMessageTitle, "Nem fér el a mezőben: legfeljebb " +
                                            std::to_string(limit) + " karakter lehet benne.");
        return;
    }
    dialog.setText(edit, joined);
}

// true means the id was handled here; false leaves the control to the dialog's default processing.
bool ListGeneratorDialog::onCommand(Dialog& dialog, int id) {
    switch (id) {
        case kGenTables:
            showTableFields(dialog);
            return true;
        case kGenFields:
        case kGenSelected:
            showFieldInfo(dialog, id);
            return true;
        case kGenSave:
            save(dialog);
            return true;
        default:
            return false;
    }
}

bool ListGeneratorDialog::onDoubleClick(Dialog& dialog, int id, Modifiers modifiers) {
    // Outside Append the lists are disabled and double clicks go to the dialog's default
    // processing.
    if (mode_ != EditMode::Append) return false;
    if (id == kGenTables) {
        const std::string table = dialog.currentItemText(kGenTables);
        if (!table.empty()) appendTo(dialog, kGenTableList, "`" + table + "`", ", ");
        return true;
    }
    if (id == kGenFields) {
        const std::string item = dialog.currentItemText(kGenFields);
        if (item.empty()) return true;
        // When several modifiers are held, Ctrl wins over Shift, and Shift over Alt.
        if (modifiers.ctrl) {
            appendTo(dialog, kGenRelation, item, " ");
        } else if (modifiers.shift) {
            appendTo(dialog, kGenFilter, item, " ");
        } else if (modifiers.alt) {
            appendTo(dialog, kGenOrder, item, ", ");
        } else {
            // The column moves to the selected list, and the refreshed field list no longer offers
            // it, so it cannot be picked twice.
            selected_.push_back(item);
            dialog.setItems(kGenSelected, selected_);
            showTableFields(dialog);
        }
        return true;
    }
    if (id == kGenSelected) {
        const int at = dialog.currentItem(kGenSelected);
        // A double click with no valid current row in the selected list is consumed without
        // change.
        if (at < 0 || at >= static_cast<int>(selected_.size())) return true;
        selected_.erase(selected_.begin() + at);
        dialog.setItems(kGenSelected, selected_);
        showTableFields(dialog);
        return true;
    }
    return false;
}

void ListGeneratorDialog::save(Dialog& dialog) {
    // Each store call returns nonzero on success, and only that closes the dialog.
    int saved = 0;
    if (mode_ == EditMode::Delete) {
        saved = deleteListDefinition(connection_, code_);
    } else {
        ListHeader h;
        h.code = trim(dialog.text(kGenCode));
        h.name = trim(dialog.text(kGenName));
        h.orderKey = trim(dialog.text(kGenOrder));
        h.tables = trim(dialog.text(kGenTableList));
        h.filter = trim(dialog.text(kGenFilter));
        h.captions = trim(dialog.text(kGenCaptions));
        h.deleteHandler = trim(dialog.text(kGenDelete));
        h.listHandler = trim(dialog.text(kGenList));
        h.appendHandler = trim(dialog.text(kGenAppend));
        h.find = dialog.isChecked(kGenFind);
        h.exit = dialog.isChecked(kGenExit);
        h.rowChangeHook = trim(dialog.text(kGenRowChange));
        h.colorHook = trim(dialog.text(kGenColor));
        h.relation = trim(dialog.text(kGenRelation));
        h.modifyHandler = trim(dialog.text(kGenModify));
        h.groupKey = trim(dialog.text(kGenGroup));
        // Stores the alias of the catalog name, the same form that onInit matched against.
        h.table = listTableAlias(dialog.currentItemText(kGenTables));
        if (mode_ == EditMode::Append) {
            saved = insertListDefinition(connection_, h, selected_);
        } else {
            // Modify keeps the code it was opened with, whatever the read-only code edit holds.
            h.code = code_;
            // The table of a header stays what it was: the list of tables is not offered.
            ListHeader stored;
            // If the stored header cannot be read, the alias of the current catalog item is saved
            // instead.
            if (readListHeader(connection_, code_, stored)) h.table = stored.table;
            saved = updateListHeader(connection_, h);
        }
    }
    // After a failure the dialog stays, with everything the user typed.
    if (saved) dialog.end(1);
}

int runListGenerator(Connection& connection, EditMode mode, const std::string& code) {
    // The event object lives for the whole run of the dialog, which reads selected_ and code_
    // through it.
    ListGeneratorDialog events(connection, mode, code);
    return runDialog(kGeneratorTemplate, events);
}

}  // namespace kerto
