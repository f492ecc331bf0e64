// System and list tables, numbers 0 to 11.
// One entry per column, in column order; every column array ends with an all-zero entry.
#include "dict/tables.h"

namespace kerto::detail {
namespace {

// Field entries: name, type, width, notNull, inForm, picture, caption, when, valid, help,
// labelId, editId, check, lookup, whenHook.

// 0. sys01
constinit FieldDef sys01Fields[] = {
    {"SYS01_01", 'C', 10, 1, 1, "@S10 9999999999", "Azonosító", hookAlwaysTrue, nullptr, nullptr,
     101, 201, "", "", false},
    {"SYS01_02", 'C', 40, 0, 1, "@S40", "Menü szöveg", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "", "", false},
    {"SYS01_03", 'C', 2, 1, 1, "@S2 99", "Almenü", hookAlwaysTrue, nullptr, nullptr, 103, 203, "",
     "", false},
    {"SYS01_04", 'C', 40, 0, 1, "@S40", "Hívandó program", hookAlwaysTrue, nullptr, nullptr, 104,
     204, "", "", false},
    {"SYS01_05", 'N', numericWidth(3, 0), 0, 1, "@N 999", "ID", hookAlwaysTrue, nullptr, nullptr,
     105, 205, "", "", false},
    {"SYS01_06", 'C', 12, 0, 1, "@S12!", "Menü bitmap", hookAlwaysTrue, nullptr, nullptr, 106, 206,
     "", "", false},
    {"SYS01_07", 'C', 12, 0, 1, "@S12!", "Toolbar bitmap", hookAlwaysTrue, nullptr, nullptr, 107,
     207, "", "", false},
    {},
};
// Each table here gets one index entry, named INDEX. Its column list is one comma-separated string
// of backtick-quoted column names, in SQL identifier quoting. sys01's index covers SYS01_01 and
// SYS01_03. The key array below names the same columns by position rather than by name. Nothing
// shown ties the two together, so renaming or reordering columns means changing both by hand.
constexpr IndexDef kSys01Indexes[] = {
    {"INDEX", "sys01", "`SYS01_01`,`SYS01_03`", 1},
};
// Key arrays list zero-based positions in the table's field array and end at kPrimaryKeyEnd.
// TableDef receives the array as a bare pointer, so this sentinel is the only way a reader can
// find its end. Here 0 is SYS01_01 and 2 is SYS01_03, counted in array order. Inserting a field
// before SYS01_03 shifts that second number.
constexpr std::uint32_t kSys01Key[] = {0, 2, kPrimaryKeyEnd};

// 1. sys03
constinit FieldDef sys03Fields[] = {
    {"SYS03_01", 'C', 8, 1, 1, "", "Azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201, "", "",
     false},
    // Holds a salted password hash (crypto_pwhash_str), never the password itself: 128 is
    // crypto_pwhash_STRBYTES.
    {"SYS03_02", 'C', 128, 0, 0, "", "Jelszó", hookAlwaysTrue, nullptr, nullptr, 102, 202, "", "",
     false},
    {"SYS03_03", 'C', 20, 0, 1, "", "Név", hookAlwaysTrue, nullptr, nullptr, 103, 203, "", "",
     false},
    {"SYS03_04", 'C', 3, 0, 0, "", "Csoport", hookAlwaysTrue, nullptr, nullptr, 104, 204, "", "",
     false},
    // Directories are full paths on this platform, longer than the 30 characters of old.
    {"SYS03_05", 'C', 128, 0, 1, "", "Munkakönyvtár", hookAlwaysTrue, nullptr, nullptr, 105, 205,
     "", "", false},
    {"SYS03_06", 'C', 128, 0, 1, "", "Mentés", hookAlwaysTrue, nullptr, nullptr, 106, 206, "", "",
     false},
    {"SYS03_07", 'C', 128, 0, 1, "", "Forgalmi adatok", hookAlwaysTrue, nullptr, nullptr, 107, 207,
     "", "", false},
    {"SYS03_08", 'C', 4, 0, 0, "", "Nyomtatási mód", hookAlwaysTrue, nullptr, nullptr, 108, 208, "",
     "", false},
    {"SYS03_09", 'C', 20, 0, 1, "", "Nyomtató", hookAlwaysTrue, nullptr, nullptr, 109, 209, "", "",
     false},
    {"SYS03_10", 'L', 1, 0, 0, "@L", "Konverzió", hookAlwaysTrue, nullptr, nullptr, 110, 210, "",
     "", false},
    // Wider than a port name needs: a printer queue of the print system is named here too.
    {"SYS03_11", 'C', 30, 0, 1, "", "Port", hookAlwaysTrue, nullptr, nullptr, 111, 211, "", "",
     false},
    {"SYS03_12", 'C', 128, 0, 1, "", "Feladás könyvtára", hookAlwaysTrue, nullptr, nullptr, 112,
     212, "", "", false},
    {"SYS03_13", 'C', 30, 0, 1, "", "Stílus", hookAlwaysTrue, nullptr, nullptr, 113, 213, "", "",
     false},
    {"SYS03_14", 'C', 128, 0, 1, "", "Stílus kezdőkönyvtára", hookAlwaysTrue, nullptr, nullptr, 114,
     214, "", "", false},
    {},
};
// sys03 is indexed on SYS03_01 alone. That 8-character identifier is the only column of this table
// flagged notNull.
constexpr IndexDef kSys03Indexes[] = {
    {"INDEX", "sys03", "`SYS03_01`", 1},
};
// Position 0 is SYS03_01. It is the single key column, so the sentinel follows at once and the key
// has length one.
constexpr std::uint32_t kSys03Key[] = {0, kPrimaryKeyEnd};

// 2. sys04
constinit FieldDef sys04Fields[] = {
    {"SYS04_01", 'C', 10, 1, 1, "", "DOS azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201, "",
     "", false},
    {"SYS04_02", 'C', 8, 0, 1, "", "User azonosító", hookAlwaysTrue, nullptr, nullptr, 102, 202, "",
     "", false},
    {"SYS04_03", 'C', 5, 0, 1, "", "Menün belüli jogok", hookAlwaysTrue, nullptr, nullptr, 103, 203,
     "", "", false},
    {"SYS04_04", 'N', numericWidth(3, 0), 0, 1, "@N 999", "Program ID", hookAlwaysTrue, nullptr,
     nullptr, 104, 204, "", "", false},
    {},
};
// The sys04 index names SYS04_01 and SYS04_02 by name. These are the first two columns of
// sys04Fields.
constexpr IndexDef kSys04Indexes[] = {
    {"INDEX", "sys04", "`SYS04_01`,`SYS04_02`", 1},
};
// Counting from SYS04_01 as 0, position 1 is SYS04_02 and position 3 is SYS04_04. The key is read
// by position, so these two numbers, not the names in the index string above, decide which columns
// it holds.
constexpr std::uint32_t kSys04Key[] = {1, 3, kPrimaryKeyEnd};

// 3. sys05
constinit FieldDef sys05Fields[] = {
    {"SYS05_01", 'C', 2, 1, 1, "", "Printer azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "", "", false},
    {"SYS05_02", 'C', 20, 1, 1, "", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202, "",
     "", false},
    {"SYS05_03", 'C', 40, 0, 1, "", "Aláhúzás be", hookAlwaysTrue, nullptr, nullptr, 103, 203, "",
     "", false},
    {"SYS05_04", 'C', 40, 0, 1, "", "Aláhúzás ki", hookAlwaysTrue, nullptr, nullptr, 104, 204, "",
     "", false},
    {"SYS05_05", 'C', 40, 0, 1, "", "Kisbetü be", hookAlwaysTrue, nullptr, nullptr, 105, 205, "",
     "", false},
    {"SYS05_06", 'C', 40, 0, 1, "", "Kisbetü ki", hookAlwaysTrue, nullptr, nullptr, 106, 206, "",
     "", false},
    {"SYS05_07", 'C', 40, 0, 1, "", "Vastagítás be", hookAlwaysTrue, nullptr, nullptr, 107, 207, "",
     "", false},
    {"SYS05_08", 'C', 40, 0, 1, "", "Vastagítás ki", hookAlwaysTrue, nullptr, nullptr, 108, 208, "",
     "", false},
    {"SYS05_09", 'C', 40, 0, 1, "", "Dőlt betü be", hookAlwaysTrue, nullptr, nullptr, 109, 209, "",
     "", false},
    {"SYS05_10", 'C', 40, 0, 1, "", "Dőlt betü ki", hookAlwaysTrue, nullptr, nullptr, 110, 210, "",
     "", false},
    {"SYS05_11", 'C', 40, 0, 1, "", "Dupla betü be", hookAlwaysTrue, nullptr, nullptr, 111, 211, "",
     "", false},
    {"SYS05_12", 'C', 40, 0, 1, "", "Dupla betü ki", hookAlwaysTrue, nullptr, nullptr, 112, 212, "",
     "", false},
    {"SYS05_13", 'C', 40, 0, 1, "", "Alaphelyzet", hookAlwaysTrue, nullptr, nullptr, 113, 213, "",
     "", false},
    {"SYS05_14", 'N', numericWidth(3, 0), 0, 1, "@N 999", "Maximális sor", hookAlwaysTrue, nullptr,
     nullptr, 114, 214, "", "", false},
    {},
};
// sys05 is indexed on SYS05_01, the 2-character printer identifier. SYS05_01 and SYS05_02 are the
// only two columns of this table flagged notNull. The thirteen 40-character columns after them are
// not part of the index.
constexpr IndexDef kSys05Indexes[] = {
    {"INDEX", "sys05", "`SYS05_01`", 1},
};
// Position 0 is SYS05_01, the same single column the index string names. The sentinel closes the
// key after it.
constexpr std::uint32_t kSys05Key[] = {0, kPrimaryKeyEnd};

// 4. sys07
constinit FieldDef sys07Fields[] = {
    {"SYS07_01", 'C', 10, 1, 1, "@S10!", "Azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "", "", false},
    {"SYS07_02", 'C', 5, 0, 1, "@S5", "Mező típus", hookAlwaysTrue, nullptr, nullptr, 102, 202, "",
     "", false},
    {"SYS07_03", 'C', 30, 0, 1, "@S30", "Érték", hookAlwaysTrue, nullptr, nullptr, 103, 203, "",
     "hook", false},
    {"SYS07_04", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 104, 204,
     "", "", false},
    {},
};
// sys07 is indexed on SYS07_01. In this table the third column, SYS07_03, is the only column in
// the whole file whose lookup value is non-empty. Every other field entry passes an empty lookup
// string.
constexpr IndexDef kSys07Indexes[] = {
    {"INDEX", "sys07", "`SYS07_01`", 1},
};
// Position 0 is SYS07_01, matching the single column in the index string above.
constexpr std::uint32_t kSys07Key[] = {0, kPrimaryKeyEnd};

// 5. sys08
constinit FieldDef sys08Fields[] = {
    {"SYS08_01", 'C', 10, 1, 1, "", "Azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201, "", "",
     false},
    {"SYS08_02", 'C', 80, 0, 1, "", "Magyar", hookAlwaysTrue, nullptr, nullptr, 102, 202, "", "",
     false},
    {"SYS08_03", 'C', 80, 0, 1, "", "Angol", hookAlwaysTrue, nullptr, nullptr, 103, 203, "", "",
     false},
    {},
};
// sys08 is indexed on its 10-character SYS08_01 column. Its two 80-character text columns stay
// outside the index.
constexpr IndexDef kSys08Indexes[] = {
    {"INDEX", "sys08", "`SYS08_01`", 1},
};
// Position 0 is SYS08_01. That is the only key column, so the sentinel follows immediately.
constexpr std::uint32_t kSys08Key[] = {0, kPrimaryKeyEnd};

// 6. sys09
constinit FieldDef sys09Fields[] = {
    {"SYS09_01", 'C', 10, 1, 1, "", "Azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201, "", "",
     false},
    {"SYS09_02", 'C', 30, 0, 1, "", "Magyarázó szöveg", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "", "", false},
    {"SYS09_03", 'M', 10, 0, 1, "", "Szöveg", hookAlwaysTrue, nullptr, nullptr, 103, 203, "", "",
     false},
    {},
};
// sys09 is indexed on SYS09_01. Its third column, SYS09_03, is the only column in this file with
// type 'M'. It carries a width of 10 like the others carry their own widths.
constexpr IndexDef kSys09Indexes[] = {
    {"INDEX", "sys09", "`SYS09_01`", 1},
};
// Position 0 is SYS09_01, the same column the index string names.
constexpr std::uint32_t kSys09Key[] = {0, kPrimaryKeyEnd};

// 7. sys10
constinit FieldDef sys10Fields[] = {
    {"HUMOR", 'C', 78, 1, 1, "@S78", "Szöveg", hookNeverTrue, nullptr, nullptr, 101, 201, "", "",
     false},
    {},
};
// sys10 has no index array, and its key holds only the sentinel, so a reader walking it stops
// before reading any column position. Its single column, HUMOR, is also the only field in this
// file whose when hook is hookNeverTrue. Every other column uses hookAlwaysTrue.
constexpr std::uint32_t kSys10Key[] = {kPrimaryKeyEnd};

// 8. lista_f
constinit FieldDef listaFFields[] = {
    {"LI1_01", 'C', 3, 1, 1, "@S3 999", "Listakód", hookAlwaysTrue, nullptr, nullptr, 101, 201, "",
     "", false},
    {"LI1_02", 'C', 50, 0, 1, "@S50", "Listanév", hookAlwaysTrue, nullptr, nullptr, 102, 202, "",
     "", false},
    {"LI1_03", 'C', 8, 0, 1, "@S8!", "Fájlnév", hookAlwaysTrue, nullptr, nullptr, 103, 203, "", "",
     false},
    {"LI1_04", 'C', 80, 0, 1, "@S80!", "Rendezőkulcs", hookAlwaysTrue, nullptr, nullptr, 104, 204,
     "", "", false},
    {"LI1_05", 'C', 128, 0, 1, "@S40!", "Táblanevek", hookAlwaysTrue, nullptr, nullptr, 105, 205,
     "", "", false},
    {"LI1_06", 'C', 255, 0, 1, "@S128!", "Filter", hookAlwaysTrue, nullptr, nullptr, 106, 206, "",
     "", false},
    {"LI1_07", 'C', 40, 0, 1, "@S40!", "Fg.magyarázat", hookAlwaysTrue, nullptr, nullptr, 107, 207,
     "", "", false},
    {"LI1_08", 'L', 1, 0, 1, "@L", "Lista paraméter", hookAlwaysTrue, nullptr, nullptr, 108, 208,
     "", "", false},
    {"LI1_09", 'L', 1, 0, 1, "@L", "Tételes", hookAlwaysTrue, nullptr, nullptr, 109, 209, "", "",
     false},
    {"LI1_10", 'L', 1, 0, 1, "@L", "Egy soros", hookAlwaysTrue, nullptr, nullptr, 110, 210, "", "",
     false},
    {"LI1_11", 'C', 80, 0, 1, "@S80", "Index filter", hookAlwaysTrue, nullptr, nullptr, 111, 211,
     "", "", false},
    {"LI1_12", 'N', numericWidth(2, 0), 0, 1, "@N 99", "S1", hookAlwaysTrue, nullptr, nullptr, 112,
     212, "", "", false},
    {"LI1_13", 'N', numericWidth(2, 0), 0, 1, "@N 99", "O1", hookAlwaysTrue, nullptr, nullptr, 113,
     213, "", "", false},
    {"LI1_14", 'N', numericWidth(2, 0), 0, 1, "@N 99", "S2", hookAlwaysTrue, nullptr, nullptr, 114,
     214, "", "", false},
    {"LI1_15", 'N', numericWidth(2, 0), 0, 1, "@N 99", "O2", hookAlwaysTrue, nullptr, nullptr, 115,
     215, "", "", false},
    {"LI1_16", 'N', numericWidth(2, 0), 0, 1, "@N 99", "Fájl azonosító", hookAlwaysTrue, nullptr,
     nullptr, 116, 216, "", "", false},
    {"LI1_17", 'N', numericWidth(1, 0), 0, 1, "@N 9", "Aktív index", hookAlwaysTrue, nullptr,
     nullptr, 117, 217, "", "", false},
    {"LI1_18", 'C', 20, 0, 1, "@S20!", "Törlést ell. fg.", hookAlwaysTrue, nullptr, nullptr, 118,
     218, "", "", false},
    {"LI1_19", 'C', 20, 0, 1, "@S20!", "Lista fg.", hookAlwaysTrue, nullptr, nullptr, 119, 219, "",
     "", false},
    {"LI1_20", 'C', 20, 0, 1, "@S20!", "Felvitel fg.", hookAlwaysTrue, nullptr, nullptr, 120, 220,
     "", "", false},
    {"LI1_21", 'L', 1, 0, 1, "@L", "Keres (i/n)", hookAlwaysTrue, nullptr, nullptr, 121, 221, "",
     "", false},
    {"LI1_22", 'L', 1, 0, 1, "@L", "Kilép (i/n)", hookAlwaysTrue, nullptr, nullptr, 122, 222, "",
     "", false},
    {"LI1_23", 'C', 20, 0, 1, "@S20!", "Sorváltás fg.", hookAlwaysTrue, nullptr, nullptr, 123, 223,
     "", "", false},
    {"LI1_24", 'C', 1, 0, 1, "@S1", "Jelleg", hookAlwaysTrue, nullptr, nullptr, 124, 224, "", "",
     false},
    {"LI1_25", 'C', 20, 0, 1, "@S20!", "Szín kódblokk", hookAlwaysTrue, nullptr, nullptr, 125, 225,
     "", "", false},
    {"LI1_26", 'C', 100, 0, 1, "@S100!", "Relációk", hookAlwaysTrue, nullptr, nullptr, 126, 226, "",
     "", false},
    {"LI1_27", 'C', 20, 0, 1, "@S20!", "Módosítás fg.", hookAlwaysTrue, nullptr, nullptr, 127, 227,
     "", "", false},
    {"LI1_28", 'C', 100, 0, 1, "@S100!", "Group by", hookAlwaysTrue, nullptr, nullptr, 128, 228, "",
     "", false},
    {},
};
// lista_f is indexed on LI1_01, the 3-character list code. lista_a, lista_r and lista_i each also
// begin with a 3-character list code column. Each of them puts that column first in its own index
// string.
constexpr IndexDef kListaFIndexes[] = {
    {"INDEX", "lista_f", "`LI1_01`", 1},
};
// Position 0 is LI1_01. Of the 28 columns in listaFFields, it is the only one flagged notNull. The
// key therefore has one entry followed by the sentinel.
constexpr std::uint32_t kListaFKey[] = {0, kPrimaryKeyEnd};

// 9. lista_a
constinit FieldDef listaAFields[] = {
    {"LI2_01", 'C', 3, 1, 1, "999", "Listakód", hookAlwaysTrue, nullptr, nullptr, 101, 201, "", "",
     false},
    {"LI2_02", 'N', numericWidth(2, 0), 0, 1, "@N 99", "Fájl sorszám", hookAlwaysTrue, nullptr,
     nullptr, 102, 202, "", "", false},
    {"LI2_03", 'C', 20, 0, 1, "@S20", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 103, 203, "",
     "", false},
    {"LI2_04", 'C', 20, 0, 1, "@S20", "Maszk", hookAlwaysTrue, nullptr, nullptr, 104, 204, "", "",
     false},
    {"LI2_05", 'C', 1, 0, 1, "@S1", "Típus", hookAlwaysTrue, nullptr, nullptr, 105, 205, "", "",
     false},
    {"LI2_06", 'N', numericWidth(3, 0), 0, 1, "@N 999", "Szélesség", hookAlwaysTrue, nullptr,
     nullptr, 106, 206, "", "", false},
    {"LI2_07", 'C', 90, 0, 1, "@S90", "Mezőnév|kódblokk", hookAlwaysTrue, nullptr, nullptr, 107,
     207, "", "", false},
    {"LI2_08", 'L', 1, 0, 1, "@L", "Összegfokozat", hookAlwaysTrue, nullptr, nullptr, 108, 208, "",
     "", false},
    {"LI2_09", 'C', 8, 0, 1, "@S8!", "Reláció alias", hookAlwaysTrue, nullptr, nullptr, 109, 209,
     "", "", false},
    {"LI2_10", 'C', 80, 0, 1, "@S80!", "Index kifejezés", hookAlwaysTrue, nullptr, nullptr, 110,
     210, "", "", false},
    {"LI2_11", 'L', 1, 0, 1, "@L", "Listamező", hookAlwaysTrue, nullptr, nullptr, 111, 211, "", "",
     false},
    {"LI2_12", 'L', 1, 0, 1, "@L", "Tól-ig", hookAlwaysTrue, nullptr, nullptr, 112, 212, "", "",
     false},
    {"LI2_13", 'N', numericWidth(3, 0), 0, 1, "@N 999", "Mező szélesség", hookAlwaysTrue, nullptr,
     nullptr, 113, 213, "", "", false},
    {"LI2_14", 'C', 2, 1, 1, "@S2 99", "Sorrend", hookAlwaysTrue, nullptr, nullptr, 114, 214, "",
     "", false},
    {"LI2_15", 'C', 40, 0, 1, "@S40!", "Elérési út", hookAlwaysTrue, nullptr, nullptr, 115, 215, "",
     "", false},
    // The browser keeps dragged column widths here in pixels, which need four digits.
    {"LI2_16", 'N', numericWidth(4, 0), 0, 1, "@N 9999", "Sor", hookAlwaysTrue, nullptr, nullptr,
     116, 216, "", "", false},
    {"LI2_17", 'N', numericWidth(3, 0), 0, 1, "@N 999", "Oszlop", hookAlwaysTrue, nullptr, nullptr,
     117, 217, "", "", false},
    {"LI2_18", 'C', 50, 0, 1, "@S50!", "Help fg.", hookAlwaysTrue, nullptr, nullptr, 118, 218, "",
     "", false},
    {"LI2_19", 'N', numericWidth(3, 0), 0, 1, "@N 999", "Adatbázis hossz", hookAlwaysTrue, nullptr,
     nullptr, 119, 219, "", "", false},
    {"LI2_20", 'N', numericWidth(2, 0), 0, 1, "@N 99", "Adatbázis tizedes", hookAlwaysTrue, nullptr,
     nullptr, 120, 220, "", "", false},
    {"LI2_21", 'C', 15, 0, 1, "@S15", "Init érték", hookAlwaysTrue, nullptr, nullptr, 121, 221, "",
     "", false},
    {"LI2_22", 'C', 20, 0, 1, "@S20", "PreValid", hookAlwaysTrue, nullptr, nullptr, 122, 222, "",
     "", false},
    {"LI2_23", 'C', 50, 0, 1, "@S50", "PostValid", hookAlwaysTrue, nullptr, nullptr, 123, 223, "",
     "", false},
    {"LI2_24", 'L', 1, 0, 1, "@L", "Szerkeszthető?", hookAlwaysTrue, nullptr, nullptr, 124, 224, "",
     "", false},
    {},
};
// The lista_a index names LI2_01 and LI2_14. These are the only two of its 24 columns flagged
// notNull.
constexpr IndexDef kListaAIndexes[] = {
    {"INDEX", "lista_a", "`LI2_01`,`LI2_14`", 1},
};
// Worked count: LI2_01 is at position 0, LI2_02 at 1, and so on, so LI2_14 sits at 13. That
// matches the second column of the index string. Because 13 is a raw position, adding or removing
// any of the first fourteen fields moves LI2_14 away from it.
constexpr std::uint32_t kListaAKey[] = {0, 13, kPrimaryKeyEnd};

// 10. lista_r
constinit FieldDef listaRFields[] = {
    {"LI3_01", 'C', 3, 1, 1, "999", "Listakód", hookAlwaysTrue, nullptr, nullptr, 101, 201, "", "",
     false},
    {"LI3_02", 'C', 2, 1, 1, "99", "Rendezettség", hookAlwaysTrue, nullptr, nullptr, 102, 202, "",
     "", false},
    {"LI3_03", 'C', 30, 0, 1, "@S30!", "while(){}", hookAlwaysTrue, nullptr, nullptr, 103, 203, "",
     "", false},
    {"LI3_04", 'L', 1, 0, 1, "@L", "Összegfokozat", hookAlwaysTrue, nullptr, nullptr, 104, 204, "",
     "", false},
    {"LI3_05", 'N', numericWidth(2, 0), 0, 1, "@N 99", "Oszlop", hookAlwaysTrue, nullptr, nullptr,
     105, 205, "", "", false},
    {"LI3_06", 'C', 20, 0, 1, "@S20", "Sorbevezető", hookAlwaysTrue, nullptr, nullptr, 106, 206, "",
     "", false},
    {},
};
// lista_r is indexed on its first two columns, LI3_01 and LI3_02. Both are flagged notNull and use
// the digit-only pictures "999" and "99".
constexpr IndexDef kListaRIndexes[] = {
    {"INDEX", "lista_r", "`LI3_01`,`LI3_02`", 1},
};
// Positions 0 and 1 are LI3_01 and LI3_02, the same two columns the index string names, in the
// same order.
constexpr std::uint32_t kListaRKey[] = {0, 1, kPrimaryKeyEnd};

// 11. lista_i
constinit FieldDef listaIFields[] = {
    {"LI4_01", 'C', 3, 1, 1, "999", "Listakód", hookAlwaysTrue, nullptr, nullptr, 101, 201, "", "",
     false},
    {"LI4_02", 'C', 8, 1, 1, "@S8!", "Listanév", hookAlwaysTrue, nullptr, nullptr, 102, 202, "", "",
     false},
    {"LI4_03", 'C', 80, 0, 1, "@S80!", "Indexkulcs", hookAlwaysTrue, nullptr, nullptr, 103, 203, "",
     "", false},
    {"LI4_04", 'C', 20, 0, 1, "@S20!", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 104, 204, "",
     "", false},
    {},
};
// lista_i is indexed on LI4_01 and LI4_02, its first two columns and the only two flagged notNull.
constexpr IndexDef kListaIIndexes[] = {
    {"INDEX", "lista_i", "`LI4_01`,`LI4_02`", 1},
};
// Positions 0 and 1 are LI4_01 and LI4_02, matching the index string column for column.
constexpr std::uint32_t kListaIKey[] = {0, 1, kPrimaryKeyEnd};

}  // namespace

// systemTables lies outside the anonymous namespace, so other translation units can reach it,
// while the per-table arrays stay internal to this file. constinit makes it statically
// initialized, so code in other files running during dynamic initialization finds it already
// filled. Entries follow the numbered comments 0 to 11. The fourth value equals each index array's
// length: 1, or 0 for sys10, whose index pointer is null. The index arrays have no terminator, so
// this count alone bounds them.
constinit TableDef systemTables[] = {
    {"START_DBF", "sys01", "menu", 1, kSys01Indexes, sys01Fields, "Menü", nullptr, nullptr, nullptr,
     nullptr, kSys01Key, "SYS01", nullptr, nullptr, nullptr},
    {"START_DBF", "sys03", "user", 1, kSys03Indexes, sys03Fields, "Felhasználók", nullptr, nullptr,
     nullptr, nullptr, kSys03Key, "", nullptr, nullptr, nullptr},
    {"START_DBF", "sys04", "rights", 1, kSys04Indexes, sys04Fields, "Jogosultságok", nullptr,
     nullptr, nullptr, nullptr, kSys04Key, "", nullptr, nullptr, nullptr},
    {"START_DBF", "sys05", "printers", 1, kSys05Indexes, sys05Fields, "Nyomtatók", nullptr, nullptr,
     nullptr, nullptr, kSys05Key, "", nullptr, nullptr, nullptr},
    {"START_DBF", "sys07", "syspar", 1, kSys07Indexes, sys07Fields, "Rendszer paraméterek", nullptr,
     nullptr, nullptr, nullptr, kSys07Key, "SYS07", nullptr, nullptr, nullptr},
    {"START_DBF", "sys08", "dic", 1, kSys08Indexes, sys08Fields, "Szótár", nullptr, nullptr,
     nullptr, nullptr, kSys08Key, "", nullptr, nullptr, nullptr},
    {"START_DBF", "sys09", "help", 1, kSys09Indexes, sys09Fields, "Help", nullptr, nullptr, nullptr,
     nullptr, kSys09Key, "HELP_TEXT", nullptr, nullptr, nullptr},
    {"START_DBF", "sys10", "humor", 0, nullptr, sys10Fields, "Humor", nullptr, nullptr, nullptr,
     nullptr, kSys10Key, "HUMOR", nullptr, nullptr, nullptr},
    {"START_DBF", "lista_f", "lista_f", 1, kListaFIndexes, listaFFields, "Fejléc", nullptr, nullptr,
     nullptr, nullptr, kListaFKey, "LISTA_F", nullptr, nullptr, nullptr},
    {"START_DBF", "lista_a", "lista_a", 1, kListaAIndexes, listaAFields, "Tételek", nullptr,
     nullptr, nullptr, nullptr, kListaAKey, "LISTA_A", nullptr, nullptr, nullptr},
    {"START_DBF", "lista_r", "lista_r", 1, kListaRIndexes, listaRFields, "Rendezettség", nullptr,
     nullptr, nullptr, nullptr, kListaRKey, "", nullptr, nullptr, nullptr},
    {"START_DBF", "lista_i", "lista_i", 1, kListaIIndexes, listaIFields, "Index", nullptr, nullptr,
     nullptr, nullptr, kListaIKey, "", nullptr, nullptr, nullptr},
};

}  // namespace kerto::detail
