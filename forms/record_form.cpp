#include "forms/record_form.h"

#include <cstdlib>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "rtl/format.h"

namespace kerto {
namespace {

constexpr const char* kSaveFailed = "A mentés sikertelen, az adatok nem kerültek az adatbázisba.";

bool isZero(const std::string& shown) {
    return std::strtold(storageNumber(shown).c_str(), nullptr) == 0;
}

// The key condition of the record the form shows: every primary-key column against its
// value, joined by " AND ".
std::string keyCondition(Form& form, const TableDef& table, const Cursor& cursor) {
    const std::string& q = cursor.quoteChar();
    std::string condition;
    for (const std::uint32_t* n = table.primaryKey; n && *n != kPrimaryKeyEnd; ++n) {
        const FieldDef& column = table.fields[*n];
        const std::string name = column.name;
        // A key column the form leaves out keeps the value of the browser's current row; one
        // the user did not change is found by the text it was read from.
        const FormField* field = form.field(name);
        const bool typed = field && field->changed();
        const std::string stored = field ? field->stored : cursor.field(name);
        std::string literal;
        if (column.type == 'D') {
            const std::string day = typed ? storageDate(field->value) : isoDate(stored);
            literal = "{d'" + day + "'}";
        } else if (column.type == 'N') {
            const std::string number = typed ? storageNumber(field->value) : trim(stored);
            literal = isNumberText(number) ? number : "0";
        } else {
            literal = quoteValue(typed ? field->value : stored);
        }
        if (!condition.empty()) condition += " AND ";
        condition += q + name + q + " = " + literal;
    }
    return condition;
}

}  // namespace

std::string RecordSource::caption() const {
    const TableDef* table = tableDef(tableNumber());
    return table ? table->caption : "";
}

int recordForm(RecordSource& source, int mode) {
    const int table = source.tableNumber();
    if ((mode == kFormModify || mode == kFormDelete) && (table < 0 || !source.hasCurrentRow()))
        return 0;
    const TableDef* def = tableDef(table);
    if (!def || def->dialog[0] == '\0') return 0;

    const int count = fieldCount(table);
    std::string title = source.caption();
    if (mode >= kFormAppend && mode <= kFormDelete) title += kModeWords[mode];
    // Tables without a save of their own are written by the generic one.
    FormHook save = def->onSave ? FormHook(def->onSave) : FormHook(recordSave);

    Form form;
    formCreate(form, title, std::move(save), nullptr, nullptr, nullptr, source.cursor(), table,
               count);
    form.mode = mode;
    form.owner = &source;
    source.prepareForm(form);

    int index = 0;
    for (int n = 0; n < count; ++n) {
        const FieldDef& column = def->fields[n];
        if (column.inForm != 1) continue;
        const std::string value = mode == kFormAppend ? "" : source.columnValue(column.name);
        formAddField(form, column.name, static_cast<int>(column.labelId), column.caption,
                     static_cast<int>(column.editId), column.type == 'M' ? "" : value, column.type,
                     static_cast<int>(fieldLength(column)), column.picture, column.when,
                     column.valid, column.help, index, " ");
        if (column.type == 'M') {
            FormField& memo = form.fields[static_cast<std::size_t>(index)];
            memo.memo = memo.initial = value;
        }
        ++index;
    }
    formAddField(form, "", 0, "", 0, "", 0, 0, "", nullptr, nullptr, nullptr, index, "");

    if (mode == kFormModify) {
        for (const std::uint32_t* n = def->primaryKey; n && *n != kPrimaryKeyEnd; ++n)
            if (FormField* key = form.field(def->fields[*n].name)) key->editable = 0;
    }

    // Hand-drawn templates exist only for some tables; the others get a dialog laid out from
    // the fields, whose ids follow the same rule.
    int result = formRun(form, def->dialog);
    if (result == -1) result = formRunGenerated(form);
    source.afterForm(form, result);
    return result;
}

namespace {

// Puts one field into the cursor in its stored form.
void putField(Cursor& cursor, const FormField& f, int mode) {
    switch (f.type) {
        case 'D': {
            const std::string day = storageDate(f.value);
            cursor.setField(f.name, day);
            if (day.empty()) cursor.setNull(f.name, 1);
            break;
        }
        case 'M':
            cursor.setField(f.name, f.memo);
            // A memo emptied in modify mode is cleared, not left as it was.
            if (f.memo.empty() && mode == kFormModify) cursor.setNull(f.name, 1);
            break;
        case 'N':
            cursor.setField(f.name, isZero(f.value) ? std::string("0") : storageNumber(f.value));
            break;
        default:
            cursor.setField(f.name, f.value);
            // The writer leaves empty values out of an update; a text the user emptied must
            // be cleared, so it is written as NULL.
            if (f.value.empty() && mode == kFormModify) cursor.setNull(f.name, 1);
            break;
    }
}

}  // namespace

int recordSave(Form* form) {
    if (!form || form->mode == kFormQuery) return 0;
    const int mode = form->mode;
    const TableDef* table = tableDef(form->table);
    Cursor* cursor = form->cursor;
    if (!table || !cursor || mode < kFormAppend || mode > kFormDelete) return 0;

    // A row without its key would be refused by the database in its own words, or worse, be
    // stored under an empty key: the form names the field instead.
    if (mode == kFormAppend) {
        for (const std::uint32_t* n = table->primaryKey; n && *n != kPrimaryKeyEnd; ++n) {
            const FormField* key = form->field(table->fields[*n].name);
            if (!key || !trim(key->value).empty()) continue;
            form->message = "A(z) „" + trim(key->label.empty() ? key->name : key->label) +
                            "” mező kitöltése kötelező!";
            if (form->dialog) form->dialog->setFocus(key->editId);
            return 1;
        }
    }

    std::string condition;
    if (mode != kFormAppend) condition = keyCondition(*form, *table, *cursor);

    // The values stay in the form until the row is written and committed: a failed save
    // leaves the dialog open with what the user typed. In modify mode only the fields the user
    // changed are written, so a value the form cannot show as it is stays as stored.
    cursor->clearFields();
    int changed = 0;
    for (int i = 0; i < form->fieldCount(); ++i) {
        const FormField& f = form->fields[static_cast<std::size_t>(i)];
        if (cursor->fieldIndex(f.name) < 1) continue;
        if (mode == kFormModify && !f.changed()) continue;
        putField(*cursor, f, mode);
        ++changed;
    }

    // A modify that changed nothing has nothing to write.
    if (mode != kFormModify || changed > 0) {
        Connection& connection = cursor->connection();
        int rc = write(*cursor, tableName(form->table), mode, &condition);
        if (!odbcOk(rc))
            connection.rollback();
        else
            rc = connection.commit();  // a failed commit rolls back by itself
        if (!odbcOk(rc)) {
            form->message = kSaveFailed;
            return 1;
        }
    }

    if (mode == kFormAppend) {
        form->lastKey.clear();
        for (const std::uint32_t* n = table->primaryKey; n && *n != kPrimaryKeyEnd; ++n)
            if (const FormField* key = form->field(table->fields[*n].name))
                form->lastKey += key->value;
    }
    for (int i = 0; i < form->fieldCount(); ++i) {
        FormField& f = form->fields[static_cast<std::size_t>(i)];
        f.value.clear();
        f.memo.clear();
    }
    return mode == kFormAppend ? 1 : 0;
}

}  // namespace kerto
