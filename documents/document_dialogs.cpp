/*
 * Serves the receipt and issue dialogs. It lays out the columns of a document's line list and
 * reads its rows, and cuts a stored date to its day. Its F1 helper runs a dictionary column's
 * lookup on a one-field form and copies the answer back into the dialog control.
 */
#include "documents/document_dialogs.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "forms/form.h"
#include "rtl/format.h"

namespace kerto {

std::vector<TableColumn> documentLineColumns(const std::string& priceCaption) {
    return {{"Raktár", 50},    {"Termék", 110}, {"Megnevezés", 200},
            {"Mennyiség", 90}, {"M.e.", 50},    {priceCaption, 100}};
}

std::vector<std::vector<std::string>> documentLineRows(Connection& connection,
                                                       const SystemParameters& parameters,
                                                       const std::string& kind,
                                                       const std::string& number) {
    std::vector<std::vector<std::string>> rows;
    // An empty number returns no rows, without a query.
    if (trim(number).empty()) return rows;
    const std::string& price = parameters.valuationColumn;
    // The valuation column's name is spliced into the SELECT and read back by that name; the join
    // on BT_04 = T110_01 leaves out lines whose item is gone.
    const std::string text = rewriteQuotes(
        "SELECT `BT_03`,`BT_04`,`T110_02`,`BT_05`,`T110_04`,`" + price +
            "` FROM `t011`,`t110` WHERE `BT_04` = `T110_01` and `BT_01` = " + quoteValue(kind) +
            " and `BT_02` = " + quoteValue(trim(number)) + " order by `BT_17` desc",
        connection.quoteChar());
    CursorGuard c(connection, connection.openScratchCursor(text));
    // A cursor that failed to open gives an empty list.
    if (!c.cursor || !c->isOpen()) return rows;
    // Quantities and prices with the decimals the lines store, whatever the driver returns.
    for (int rc = c->goTop(); odbcOk(rc) && c->onRow(); rc = c->skip(1))
        rows.push_back({trim(c->field("BT_03")), trim(c->field("BT_04")), trim(c->field("T110_02")),
                        trim(numberText(amountValue(c->field("BT_05")), 19, 2)),
                        trim(c->field("T110_04")),
                        trim(numberText(amountValue(c->field(price)), 19, 4))});
    return rows;
}

std::string storedDay(const std::string& text) {
    const std::string t = trim(text);
    // A stored datetime of 19 characters keeps only its first 10.
    return t.size() > 10 ? t.substr(0, 10) : t;
}

bool lookUpColumn(Dialog& d, Connection& connection, const SystemParameters& parameters, int id,
                  int table, const char* column, Modifiers modifiers) {
    const int index = fieldIndex(table, column);
    const FieldDef* def = index < 0 ? nullptr : &tableDef(table)->fields[index];
    // No such column, or no lookup bound to it, returns false and leaves the control as it was.
    if (!def || !def->help) return false;
    Form form;
    formCreate(form, "", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 1);
    form.connection = &connection;
    form.parameters = &parameters;
    // The single field starts from the control's trimmed text, as a character field of the
    // column's dictionary width.
    formAddField(form, def->name, 0, "", id, trim(d.text(id)), 'C',
                 static_cast<int>(fieldLength(*def)), "", hookAlwaysTrue, nullptr, nullptr, 0, "");
    form.current = 0;
    form.keyModifiers = modifiers;
    // The lookup works on field 0, the form's current field; its value, trimmed, then replaces the
    // control's text.
    def->help(&form);
    d.setText(id, trim(form.fields[0].value));
    return true;
}

}  // namespace kerto
