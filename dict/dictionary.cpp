/*
 * Resolves dictionary lookups by table number or name. Every lookup goes through entry, which
 * sends numbers 0 to 11 to the system array and 12 to 36 to the business array, and returns null
 * outside 0 to kTableCount - 1. Column arrays carry no count, so they are walked up to the entry
 * whose type is 0. Names are compared with ASCII case folding.
 */
#include "dict/dictionary.h"

#include "dict/tables.h"

namespace kerto {

namespace {

TableDef* entry(int number) {
    if (number < 0 || number >= kTableCount) return nullptr;
    if (number < detail::kSystemTableCount) return &detail::systemTables[number];
    // Number 17 (kT004) lands on businessTables[5], because the system tables take the first 12
    // numbers.
    return &detail::businessTables[number - detail::kSystemTableCount];
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Table and column names are plain ASCII, so ASCII folding is enough.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

}  // namespace

std::uint32_t fieldLength(const FieldDef& field) {
    // numericWidth(14, 4) stores 14 | (4 << 16) = 262158, so this returns 14 and fieldDecimals
    // returns 4.
    return field.type == 'N' ? field.width & 0xFFFFu : field.width;
}

std::uint32_t fieldDecimals(const FieldDef& field) {
    return field.type == 'N' ? field.width >> 16 : 0;
}

int hookAlwaysTrue(Form*) {
    return 1;
}

int hookNeverTrue(Form*) {
    return 0;
}

const TableDef* tableDef(int number) {
    return entry(number);
}

const char* tableName(int number) {
    const TableDef* table = entry(number);
    return table ? table->name : "";
}

int keyExpression(int number, std::string& out) {
    out.clear();
    const TableDef* table = entry(number);
    if (!table) return 0;
    // Each key value is a position in fields. t010's {0, 1} gives "BF_01+BF_02". A key holding
    // only kPrimaryKeyEnd leaves out empty, and the function returns 0.
    for (const std::uint32_t* key = table->primaryKey; *key != kPrimaryKeyEnd; ++key) {
        if (!out.empty()) out += '+';
        out += table->fields[*key].name;
    }
    return out.empty() ? 0 : 1;
}

int fieldCount(int number) {
    const TableDef* table = entry(number);
    if (!table) return 0;
    int count = 0;
    while (table->fields[count].type != 0) ++count;
    return count;
}

int tableNumber(std::string_view name) {
    for (int number = 0; number < kTableCount; ++number) {
        // Every number here is within range, so entry never yields null inside this loop.
        if (sameName(entry(number)->name, name)) return number;
    }
    return -1;
}

int fieldIndex(int table, std::string_view fieldName) {
    const TableDef* def = entry(table);
    if (!def) return -1;
    for (int i = 0; def->fields[i].type != 0; ++i) {
        if (sameName(def->fields[i].name, fieldName)) return i;
    }
    return -1;
}

TableDef* mutableTableDef(int number) {
    return entry(number);
}

FieldDef* mutableField(int table, int field) {
    // fieldCount is 0 for a bad table number, so this check also keeps entry from returning null
    // before it is dereferenced.
    if (field < 0 || field >= fieldCount(table)) return nullptr;
    // The column arrays are defined without const (only the pointer in TableDef is const),
    // so writing through this pointer is sound.
    return const_cast<FieldDef*>(&entry(table)->fields[field]);
}

}  // namespace kerto
