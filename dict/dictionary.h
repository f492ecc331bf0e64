// The data dictionary: every table of the database, its indexes, primary key and columns,
// compiled into the program. Tables are created from it, generic forms are built from it and
// code fields are checked against it. A table is addressed by its number, the position of its
// entry (0 to kTableCount - 1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kerto {

struct Form;
class TableBrowser;

// Field hooks take the form; non-zero means "may edit" (when) or "accepted" (valid).
using FieldHook = int (*)(Form*);
// Handlers the table browser calls for Insert, Enter, Delete and list.
using TableHandler = int (*)(TableBrowser*);
// Called by a table's edit form when the user confirms it.
using SaveHandler = int (*)(Form*);

struct IndexDef {
    char tag[16];          // always "INDEX"
    char name[16];         // index name ("T010BIZ")
    char key[128];         // back-quoted column list ("`BF_01`,`BF_02`"), "desc" where descending
    std::uint32_t unique;  // 1: unique index
};

struct FieldDef {
    char name[11];  // column name, upper case ("BF_05")
    char type;      // 'C', 'N', 'D', 'M', 'L'; 0 ends the array
    // 'N': low 16 bits the total length, high 16 bits the decimals; others: the length.
    std::uint32_t width;
    std::uint32_t notNull;  // 1: created NOT NULL
    std::uint32_t inForm;   // 1: shown by the generic edit form
    char picture[32];       // edit picture ("@S6 999999", "@D", ...) or empty
    char caption[128];      // Hungarian label
    FieldHook when;         // may the field be entered? null: it can't
    FieldHook valid;        // is the value accepted? null: always
    FieldHook help;         // lookup on the field; null: none
    std::uint32_t labelId;  // dialog control id of the label: 100 + position + 1
    std::uint32_t editId;   // dialog control id of the edit control: 200 + position + 1

    // What the valid and help hooks of the column do, as plain words ("code in t108",
    // "required"; "t108 \"RAKTÁR\""), so that the field checks can be bound to them.
    // Empty when the column has none.
    const char* check;
    const char* lookup;
    // True when a hook of the table itself decides whether the field may be entered; `when` stays
    // null until that hook is bound.
    bool whenHook;
};

inline constexpr std::uint32_t kPrimaryKeyEnd = 0xFFFFFFFFu;  // ends TableDef::primaryKey

struct TableDef {
    char kind[16];   // "START_DBF" for system and list tables, "DBF" for business tables
    char name[16];   // SQL table name, lower case
    char alias[16];  // short alias ("biz_f", "user")
    std::uint32_t indexCount;
    const IndexDef* indexes;  // null when indexCount is 0
    const FieldDef* fields;   // ends with an entry whose type is 0
    char caption[64];         // title of browsers and forms
    TableHandler onAppend;
    TableHandler onModify;
    TableHandler onDelete;
    TableHandler onList;
    const std::uint32_t* primaryKey;  // field numbers, ended by kPrimaryKeyEnd (alone when no key)
    char dialog[16];                  // edit form template; empty for the generic one
    SaveHandler onSave;
    TableHandler extra1;  // list generator handlers of lista_f
    TableHandler extra2;
};

inline constexpr int kTableCount = 37;

// Table numbers.
inline constexpr int kSys01 = 0;
inline constexpr int kSys03 = 1;
inline constexpr int kSys04 = 2;
inline constexpr int kSys05 = 3;
inline constexpr int kSys07 = 4;
inline constexpr int kSys08 = 5;
inline constexpr int kSys09 = 6;
inline constexpr int kSys10 = 7;
inline constexpr int kListaF = 8;
inline constexpr int kListaA = 9;
inline constexpr int kListaR = 10;
inline constexpr int kListaI = 11;
inline constexpr int kT010 = 12;
inline constexpr int kT011 = 13;
inline constexpr int kT012 = 14;
inline constexpr int kT014 = 15;
inline constexpr int kT021 = 16;
inline constexpr int kT004 = 17;
inline constexpr int kT101 = 18;
inline constexpr int kT102 = 19;
inline constexpr int kT104 = 20;
inline constexpr int kT106 = 21;
inline constexpr int kT107 = 22;
inline constexpr int kT108 = 23;
inline constexpr int kT109 = 24;
inline constexpr int kT110 = 25;
inline constexpr int kT111 = 26;
inline constexpr int kT112 = 27;
inline constexpr int kT113 = 28;
inline constexpr int kT114 = 29;
inline constexpr int kT115 = 30;
inline constexpr int kT116 = 31;
inline constexpr int kT117 = 32;
inline constexpr int kT120 = 33;
inline constexpr int kT121 = 34;
inline constexpr int kT122 = 35;
inline constexpr int kT901 = 36;

// Width of a numeric column from its length and decimals.
constexpr std::uint32_t numericWidth(std::uint32_t length, std::uint32_t decimals) {
    return (length & 0xFFFFu) | (decimals << 16);
}
// Total length of a column (for 'N' the low half of width).
std::uint32_t fieldLength(const FieldDef& field);
// Decimals of a numeric column (the high half of width); 0 for other types.
std::uint32_t fieldDecimals(const FieldDef& field);

// The shared `when` hooks: editable, and shown but not editable.
int hookAlwaysTrue(Form* form);
int hookNeverTrue(Form* form);

// The table of a number; null when the number is out of range.
const TableDef* tableDef(int number);
// The SQL name of a table; "" for a bad number.
const char* tableName(int number);
// The primary-key column names joined with "+" into out; 0 when the table has no key.
int keyExpression(int number, std::string& out);
// Number of columns before the terminating entry; 0 for a bad number.
int fieldCount(int number);
// The number of a table by its SQL name, case-insensitive; -1 when unknown.
int tableNumber(std::string_view name);
// Position of a column by name, case-insensitive; -1 when unknown or the table is bad.
int fieldIndex(int table, std::string_view fieldName);

// The same entries for binding handlers and hooks at start-up; null when out of range.
TableDef* mutableTableDef(int number);
FieldDef* mutableField(int table, int field);

}  // namespace kerto
