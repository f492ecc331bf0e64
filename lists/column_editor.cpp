/*
 * Shows one lista_a column row in the "LISTA_A" dialog and writes it through the definition store
 * when OK is pressed. onInit fills the controls from the given row, or with defaults when
 * appending. read checks the typed values and collects them. onCommand picks insert, update or
 * delete by the edit mode. The dialog closes with 1 only after the store reports a save; a refused
 * entry or a failed write keeps it open.
 */
#include "lists/column_editor.h"

#include <cstdlib>

#include "db/writer.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/hun_text.h"

namespace kerto {
namespace {

// A control and the most characters it accepts. Each listed control gets this limit at init, and
// in delete mode the same list says which controls become read-only.
struct Limit {
    int id;
    int characters;
};
// The widths of the lista_a columns behind the controls.
constexpr Limit kLimits[] = {
    {kColCode, 3},    {kColOrder, 2},       {kColCaption, 20}, {kColMask, 20},
    {kColType, 1},    {kColExpression, 90}, {kColWidth, 3},    {kColSum, 1},
    {kColVisible, 1}, {kColRange, 1},       {kColHelp, 50},
};

const char* yesNo(bool on) {
    return on ? "I" : "N";
}

// An "I"/"N" flag as typed; false (after a message) for anything else.
bool readFlag(Dialog& dialog, int id, const char* what, bool& out) {
    // Upper-casing lets a typed "i" or "n" count too.
    const std::string text = upperHu(trim(dialog.text(id)));
    if (text == "I" || text == "N") {
        out = text == "I";
        return true;
    }
    userIo().message(kMessageTitle, std::string("A(z) \"") + what + "\" értéke I vagy N lehet.");
    dialog.setFocus(id);
    return false;
}

}  // namespace

ColumnEditorDialog::ColumnEditorDialog(Connection& connection, EditMode mode, ListColumnRow row)
    : connection_(connection), mode_(mode), row_(std::move(row)) {}

void ColumnEditorDialog::onInit(Dialog& dialog) {
    dialog.setTitle(kColumnTitle);
    for (const Limit& l : kLimits) dialog.setMaxLength(l.id, l.characters);
    // The column belongs to the list it was opened from.
    dialog.setText(kColCode, row_.code);
    dialog.setReadOnly(kColCode, true);
    // A new column starts as type C, shown, without sum or range; the order, caption and
    // expression stay blank for the user to fill.
    if (mode_ == EditMode::Append) {
        dialog.setText(kColType, "C");
        dialog.setText(kColSum, "N");
        dialog.setText(kColVisible, "I");
        dialog.setText(kColRange, "N");
        dialog.setFocus(kColOrder);
        return;
    }
    dialog.setText(kColOrder, row_.orderKey);
    dialog.setText(kColCaption, row_.caption);
    dialog.setText(kColMask, row_.mask);
    dialog.setText(kColExpression, row_.expression);
    dialog.setText(kColType, row_.type);
    dialog.setText(kColWidth, row_.width);
    dialog.setText(kColSum, yesNo(row_.sum));
    dialog.setText(kColVisible, yesNo(row_.visible));
    dialog.setText(kColRange, yesNo(row_.range));
    dialog.setText(kColHelp, row_.help);
    if (mode_ == EditMode::Modify) {
        dialog.setText(kColOk, "&Módosít");
        return;
    }
    // Delete mode shows the row read-only and never reads the controls back; OK deletes by the
    // stored code and order key.
    for (const Limit& l : kLimits) dialog.setReadOnly(l.id, true);
    dialog.setText(kColOk, "&Töröl");
}

bool ColumnEditorDialog::read(Dialog& dialog, ListColumnRow& row) {
    row.code = row_.code;
    row.orderKey = trim(dialog.text(kColOrder));
    row.caption = trim(dialog.text(kColCaption));
    row.mask = trim(dialog.text(kColMask));
    row.expression = trim(dialog.text(kColExpression));
    row.type = upperHu(trim(dialog.text(kColType)));
    row.help = trim(dialog.text(kColHelp));
    const std::string width = trim(dialog.text(kColWidth));
    auto refuse = [&](int id, const char* text) {
        userIo().message(kMessageTitle, text);
        dialog.setFocus(id);
        return false;
    };
    if (row.orderKey.empty()) return refuse(kColOrder, "A sorrend nem lehet üres!");
    if (row.expression.empty()) return refuse(kColExpression, "A mezőnév nem lehet üres!");
    if (row.type.size() != 1 || std::string("CNDLM").find(row.type) == std::string::npos)
        return refuse(kColType, "A típus C, N, D, L vagy M lehet.");
    // An empty width passes and becomes "0" below. Three digits with no sign or point keep the
    // width in 0..999, so "045" is stored as "45".
    if (!width.empty() && (!isNumberText(width) || width.find_first_of("+-.") != std::string::npos))
        return refuse(kColWidth, "A szélesség 0 és 999 közötti egész szám lehet.");
    row.width = std::to_string(std::atol(width.c_str()));
    // The flags are checked in order and the check stops at the first bad one, which gets the
    // focus.
    return readFlag(dialog, kColSum, "Összegfokozat", row.sum) &&
           readFlag(dialog, kColVisible, "Listamező", row.visible) &&
           readFlag(dialog, kColRange, "Tól-ig", row.range);
}

bool ColumnEditorDialog::onCommand(Dialog& dialog, int id) {
    if (id != kColOk) return false;
    int saved = 0;
    if (mode_ == EditMode::Delete) {
        saved = deleteListColumn(connection_, row_.code, row_.orderKey);
    } else {
        ListColumnRow row;
        // A refused entry returns true with the dialog still open, so the user can correct the
        // focused control.
        if (!read(dialog, row)) return true;
        saved = mode_ == EditMode::Append
                    ? insertListColumn(connection_, row)
                    : updateListColumn(connection_, row, row_.code, row_.orderKey);
    }
    // When saved is 0, finish in the store has already shown its message, and the dialog stays
    // open.
    if (saved) dialog.end(1);
    return true;
}

int runColumnEditor(Connection& connection, EditMode mode, const ListColumnRow& row) {
    ColumnEditorDialog events(connection, mode, row);
    return runDialog(kColumnTemplate, events);
}

}  // namespace kerto
