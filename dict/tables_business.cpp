// Business tables, numbers 12 to 36.
// One entry per column, in column order; every column array ends with an all-zero entry.
#include "dict/tables.h"

namespace kerto::detail {
namespace {

// Field entries: name, type, width, notNull, inForm, picture, caption, when, valid, help,
// labelId, editId, check, lookup, whenHook.

// 12. t010
constinit FieldDef t010Fields[] = {
    {"BF_01", 'C', 2, 1, 0, "@S2 99", "Bizonylat fajta", hookNeverTrue, nullptr, nullptr, 101, 201,
     "", "t107 \"BIZID\"", false},
    {"BF_02", 'C', 6, 1, 1, "@S6 999999", "Bizonylatszám", hookAlwaysTrue, nullptr, nullptr, 102,
     202, "document number", "", false},
    {"BF_03", 'C', 1, 1, 0, "@S2 99", "Mozgásirány", hookNeverTrue, nullptr, nullptr, 103, 203, "",
     "", false},
    {"BF_04", 'D', 8, 1, 1, "@D", "Számla dátum", hookAlwaysTrue, nullptr, nullptr, 104, 204,
     "date within booking period", "", false},
    {"BF_05", 'C', 5, 0, 1, "@S5 99999", "Vevő azonosító", hookAlwaysTrue, nullptr, nullptr, 105,
     205, "code in t111", "t111 \"VEVŐKÓD\"", false},
    {"BF_06", 'C', 8, 0, 0, "@S8!", "Költséghely", hookAlwaysTrue, nullptr, nullptr, 106, 206,
     "code in t102", "t102 \"KH\"", false},
    {"BF_07", 'C', 8, 0, 0, "@S8 99999999", "Költségnem", hookAlwaysTrue, nullptr, nullptr, 107,
     207, "code in t101", "t101 \"KN\"", false},
    {"BF_08", 'C', 8, 0, 0, "@S8!", "Költségviselő", hookAlwaysTrue, nullptr, nullptr, 108, 208,
     "code in t104", "t104 \"KV\"", false},
    {"BF_09", 'C', 1, 1, 1, "@S1!", "Nyomtatott (i/n)", hookNeverTrue, nullptr, nullptr, 109, 209,
     "", "", false},
    {"BF_10", 'D', 8, 0, 1, "@D", "Teljesítés dátum", hookAlwaysTrue, nullptr, nullptr, 110, 210,
     "date within booking period", "", false},
    {"BF_11", 'D', 8, 0, 1, "@D", "Fizetési határidő", hookAlwaysTrue, nullptr, nullptr, 111, 211,
     "valid date, required", "", false},
    {"BF_12", 'C', 2, 0, 1, "@S2 99", "Fizetési mód", hookAlwaysTrue, nullptr, nullptr, 112, 212,
     "code in t112", "t112 \"FIZMÓD\"", false},
    {"BF_13", 'N', numericWidth(14, 4), 0, 1, "@N 999,999,999.9999", "Számla nettó összege",
     hookAlwaysTrue, nullptr, nullptr, 113, 213, "", "", false},
    {"BF_14", 'N', numericWidth(14, 4), 0, 1, "@N 999,999,999.9999", "Számla ÁFA-értéke",
     hookAlwaysTrue, nullptr, nullptr, 114, 214, "", "", false},
    {"BF_15", 'N', numericWidth(14, 4), 0, 1, "@N 999,999,999.9999", "Kiegyenlített", hookNeverTrue,
     nullptr, nullptr, 115, 215, "", "", false},
    {"BF_16", 'M', 10, 0, 1, "", "Megjegyzés", hookAlwaysTrue, nullptr, nullptr, 116, 216, "",
     "t113 remark texts", false},
    {"BF_17", 'C', 1, 0, 1, "@S1!", "Stornó számla (i/n)", hookNeverTrue, nullptr, nullptr, 117,
     217, "", "", false},
    {"BF_18", 'C', 10, 0, 1, "@S10", "Hivatkozási szám", hookAlwaysTrue, nullptr, nullptr, 118, 218,
     "", "", false},
    {"BF_19", 'N', numericWidth(12, 2), 0, 0, "@N 999,999,999.99", "Késedelmi kamat",
     hookAlwaysTrue, nullptr, nullptr, 119, 219, "", "", false},
    {"BF_20", 'C', 1, 0, 0, "@S1!", "Feladott (i/n)", hookNeverTrue, nullptr, nullptr, 120, 220, "",
     "", false},
    {"BF_21", 'C', 1, 0, 0, "@S1!", "Munkadíjas számla (i/n)", hookAlwaysTrue, nullptr, nullptr,
     121, 221, "\"I\" or \"N\"", "", false},
    {"BF_22", 'C', 1, 0, 0, "@S1!", "Kézi számla (i/n)", hookNeverTrue, nullptr, nullptr, 122, 222,
     "", "", false},
    {"BF_23", 'D', 8, 0, 1, "@D", "Stornó dátum", hookNeverTrue, nullptr, nullptr, 123, 223, "", "",
     false},
    {"BF_24", 'N', numericWidth(3, 0), 0, 1, "@N 999", "Nyomtatott példányszám", hookNeverTrue,
     nullptr, nullptr, 124, 224, "", "", false},
    {"BF_25", 'C', 20, 0, 1, "@S20", "Autó típusa", hookAlwaysTrue, nullptr, nullptr, 125, 225, "",
     "t120 \"AUTOTIP\"", false},
    {"BF_26", 'C', 7, 0, 1, "@S7!", "Rendszám", hookAlwaysTrue, nullptr, nullptr, 126, 226, "", "",
     false},
    {"BF_27", 'C', 20, 0, 1, "@S20", "Alvázszám", hookAlwaysTrue, nullptr, nullptr, 127, 227, "",
     "", false},
    {"BF_28", 'C', 20, 0, 1, "@S20", "Motorszám", hookAlwaysTrue, nullptr, nullptr, 128, 228, "",
     "", false},
    {"BF_29", 'N', numericWidth(9, 0), 0, 1, "@N 999,999,999", "Km-óra", hookAlwaysTrue, nullptr,
     nullptr, 129, 229, "", "", false},
    {},
};
// The T010 indexes have no terminating entry, so the indexCount of 3 in t010's businessTables
// entry is the only thing that bounds this array. The two must change together. T010BIZ is unique
// over BF_01 and BF_02. T010PART and T010DAT are non-unique and start with BF_05 and BF_04. Each
// key is plain back-quoted text that nothing checks against t010Fields, so renaming a column means
// editing this text too. The label and edit ids of the columns above run 101–129 and 201–229,
// which is position + 101 and position + 201.
constexpr IndexDef kT010Indexes[] = {
    {"INDEX", "T010BIZ", "`BF_01`,`BF_02`", 1},
    {"INDEX", "T010PART", "`BF_05`,`BF_04`", 0},
    {"INDEX", "T010DAT", "`BF_04`", 0},
};
// These are positions in t010Fields, not names: 0 is BF_01 and 1 is BF_02. keyExpression therefore
// builds "BF_01+BF_02", which is the same column pair as the unique T010BIZ index. Inserting a
// column before BF_02 would silently move the key to another column.
constexpr std::uint32_t kT010Key[] = {0, 1, kPrimaryKeyEnd};

// 13. t011
constinit FieldDef t011Fields[] = {
    {"BT_01", 'C', 2, 1, 0, "@S2 99", "Bizonylat fajta", hookNeverTrue, nullptr, nullptr, 101, 201,
     "", "", false},
    {"BT_02", 'C', 6, 1, 1, "@S6 999999", "Bizonylatszám", hookNeverTrue, nullptr, nullptr, 102,
     202, "", "", false},
    {"BT_03", 'C', 4, 0, 0, "@S4 9999", "Raktár azonosító", hookAlwaysTrue, nullptr, nullptr, 103,
     203, "code in t108", "t108 \"RAKTÁR\"", false},
    {"BT_04", 'C', 20, 1, 1, "@S20!", "Termék azonosító", hookNeverTrue, nullptr, nullptr, 104, 204,
     "", "t110 by code", false},
    {"BT_05", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Mennyiség", hookAlwaysTrue,
     nullptr, nullptr, 105, 205, "required", "", false},
    {"BT_06", 'N', numericWidth(14, 4), 0, 0, "@N 999,999,999.9999", "Elszámoló ár", hookAlwaysTrue,
     nullptr, nullptr, 106, 206, "", "", false},
    {"BT_07", 'N', numericWidth(3, 0), 0, 1, "@N 999", "ÁFA%", hookAlwaysTrue, nullptr, nullptr,
     107, 207, "", "", false},
    {"BT_08", 'D', 8, 0, 0, "@D", "Szavatossági idő", hookNeverTrue, nullptr, nullptr, 108, 208, "",
     "", false},
    {"BT_09", 'C', 1, 0, 0, "@S1!", "Jel", hookNeverTrue, nullptr, nullptr, 109, 209, "", "",
     false},
    {"BT_10", 'N', numericWidth(14, 4), 0, 1, "@N 999,999,999.9999", "Beszerzési-Eladási ár",
     hookAlwaysTrue, nullptr, nullptr, 110, 210, "price", "", false},
    {"BT_11", 'C', 1, 0, 1, "@S1!", "Stornó jel", hookNeverTrue, nullptr, nullptr, 111, 211, "", "",
     false},
    {"BT_12", 'N', numericWidth(12, 2), 0, 0, "@N 999,999,999.99", "Munkadíj", hookAlwaysTrue,
     nullptr, nullptr, 112, 212, "", "", false},
    {"BT_13", 'N', numericWidth(3, 0), 0, 0, "@N 999", "Munkadíj ÁFA%", hookAlwaysTrue, nullptr,
     nullptr, 113, 213, "", "", false},
    {"BT_14", 'C', 10, 0, 0, "@S10!", "Munkadíj SZJ", hookAlwaysTrue, nullptr, nullptr, 114, 214,
     "", "t109 \"VTSZ\"", false},
    {"BT_15", 'C', 15, 0, 0, "@S15", "Gyári szám", hookAlwaysTrue, nullptr, nullptr, 115, 215, "",
     "", false},
    {"BT_16", 'D', 8, 0, 0, "@D", "Számla dátum", hookAlwaysTrue, nullptr, nullptr, 116, 216, "",
     "", false},
    {"BT_17", 'C', 7, 1, 0, "@S7 9999999", "Rekord pozíció", hookNeverTrue, nullptr, nullptr, 117,
     217, "", "", false},
    {"BT_18", 'C', 1, 0, 0, "@S1", "ÁFA kód cikkhez", hookNeverTrue, nullptr, nullptr, 118, 218, "",
     "", false},
    {"BT_19", 'C', 1, 0, 0, "@S1", "ÁFA kód munkadíjhoz", hookNeverTrue, nullptr, nullptr, 119, 219,
     "", "", false},
    {"BT_20", 'N', numericWidth(12, 2), 1, 0, "@N 999,999,999.99", "Felhasznált mennyiség",
     hookNeverTrue, nullptr, nullptr, 120, 220, "", "", false},
    {"BT_21", 'C', 2, 0, 0, "@S2 99", "Bizonylat fajta", hookNeverTrue, nullptr, nullptr, 121, 221,
     "", "", false},
    {"BT_22", 'C', 6, 0, 1, "@S6 999999", "Bizonylatszám", hookNeverTrue, nullptr, nullptr, 122,
     222, "", "", false},
    {"BT_23", 'C', 7, 0, 0, "@S7 9999999", "Hivatkozott pozíció", hookNeverTrue, nullptr, nullptr,
     123, 223, "", "", false},
    {"BT_24", 'N', numericWidth(12, 2), 0, 0, "@N 999,999,999.99", "Visszavét mennyiség",
     hookAlwaysTrue, nullptr, nullptr, 124, 224, "", "", false},
    {"BT_25", 'C', 1, 0, 0, "@S1!", "Jel2", hookNeverTrue, nullptr, nullptr, 125, 225, "", "",
     false},
    {"BT_26", 'C', 1, 0, 0, "@S1!", "Feladott", hookNeverTrue, nullptr, nullptr, 126, 226, "", "",
     false},
    {},
};
// There are five indexes, matching the indexCount of 5 in businessTables. Four are unique; T011HIV
// is the non-unique one. Each of the five ends with BT_17, the 7-character column that is also the
// last key column. T011HIV leads with BT_21, BT_22 and BT_23, which are shaped like BT_01, BT_02
// and BT_17 but hold a referenced document.
constexpr IndexDef kT011Indexes[] = {
    {"INDEX", "T011BIZ", "`BT_01`,`BT_02`,`BT_17`", 1},
    {"INDEX", "T011RCIKK", "`BT_03`,`BT_04`,`BT_17`", 1},
    {"INDEX", "T011HIV", "`BT_21`,`BT_22`,`BT_23`,`BT_17`", 0},
    {"INDEX", "T011REC", "`BT_01`,`BT_17`", 1},
    {"INDEX", "T011REC2", "`BT_04`,`BT_17`", 1},
};
// Position 16 is BT_17, since BT_01 is position 0. The key therefore reads "BT_01+BT_02+BT_17",
// the same columns as the unique T011BIZ index. Miscounting here would key the table on a
// neighbouring column with no error, because keyExpression only indexes into the array.
constexpr std::uint32_t kT011Key[] = {0, 1, 16, kPrimaryKeyEnd};

// 14. t012
constinit FieldDef t012Fields[] = {
    {"BB_01", 'C', 6, 1, 1, "@S6 999999", "Bizonylatszám", hookNeverTrue, nullptr, nullptr, 101,
     201, "", "", false},
    {"BB_02", 'C', 7, 1, 0, "@S7 9999999", "Bevét pozíció", hookNeverTrue, nullptr, nullptr, 102,
     202, "", "", false},
    {"BB_03", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Mennyiség", hookAlwaysTrue,
     nullptr, nullptr, 103, 203, "fulfilment quantity", "", false},
    {"BB_04", 'D', 8, 0, 0, "@D", "Fizetés dátum", hookAlwaysTrue, nullptr, nullptr, 104, 204,
     "valid date", "", false},
    {"BB_05", 'C', 7, 0, 0, "@S7 9999999", "Tételsorszám", hookAlwaysTrue, nullptr, nullptr, 105,
     205, "", "", false},
    {},
};
// T012BEV is unique over BB_01, BB_02 and BB_05. T012REC is unique over BB_05 alone, so BB_05 by
// itself already tells rows apart. The indexCount of 2 in businessTables matches these two
// entries.
constexpr IndexDef kT012Indexes[] = {
    {"INDEX", "T012BEV", "`BB_01`,`BB_02`,`BB_05`", 1},
    {"INDEX", "T012REC", "`BB_05`", 1},
};
// Positions 0 and 1 give the key "BB_01+BB_02". That is two of the three columns that T012BEV
// holds unique; BB_05 takes no part in the key expression.
constexpr std::uint32_t kT012Key[] = {0, 1, kPrimaryKeyEnd};

// 15. t014
constinit FieldDef t014Fields[] = {
    {"BE_01", 'C', 10, 1, 1, "@S10", "Bizonylatszám", hookNeverTrue, nullptr, nullptr, 101, 201, "",
     "", false},
    {"BE_02", 'C', 30, 0, 1, "@S30", "Partner", hookNeverTrue, nullptr, nullptr, 102, 202, "", "",
     false},
    {"BE_03", 'C', 40, 0, 1, "@S40", "Jogcím", hookNeverTrue, nullptr, nullptr, 103, 203, "", "",
     false},
    {"BE_04", 'C', 30, 0, 1, "@S30", "Pénztáros", hookNeverTrue, nullptr, nullptr, 104, 204, "", "",
     false},
    {"BE_05", 'D', 8, 0, 1, "@D", "Pénzmozgás dátuma", hookNeverTrue, nullptr, nullptr, 105, 205,
     "", "", false},
    {"BE_06", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Összeg", hookNeverTrue, nullptr,
     nullptr, 106, 206, "", "", false},
    {"BE_07", 'C', 10, 1, 1, "@S10", "Számlaszám", hookNeverTrue, nullptr, nullptr, 107, 207, "",
     "", false},
    {"BE_08", 'C', 2, 1, 1, "@S2 !X", "Be/Ki", hookNeverTrue, nullptr, nullptr, 108, 208, "", "",
     false},
    {"BE_09", 'C', 7, 0, 1, "@S7 9999999", "Tételsorszám", hookNeverTrue, nullptr, nullptr, 109,
     209, "", "", false},
    {"BE_10", 'N', numericWidth(2, 0), 1, 1, "@N 99", "Nyomtatott példány", hookNeverTrue, nullptr,
     nullptr, 110, 210, "", "", false},
    {"BE_11", 'C', 1, 1, 1, "@S!", "Belső bizonylat", hookNeverTrue, nullptr, nullptr, 111, 211, "",
     "", false},
    {},
};
// t014 has no index array: its businessTables entry has indexCount 0 and a null indexes pointer.
// The single position 8 is BE_09, counting BE_01 as 0, so keyExpression returns 1 with "BE_09".
constexpr std::uint32_t kT014Key[] = {8, kPrimaryKeyEnd};

// 16. t021
constinit FieldDef t021Fields[] = {
    {"T021_01", 'C', 4, 1, 0, "@S4 9999", "Raktár azonosító", hookAlwaysTrue, nullptr, nullptr, 101,
     201, "code in t108", "t108 \"RAKTÁR\"", false},
    {"T021_02", 'C', 20, 1, 1, "@S20!", "Termék azonosító", hookAlwaysTrue, nullptr, nullptr, 102,
     202, "code in t110", "t110 by code", false},
    {"T021_03", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Mennyiség", hookNeverTrue,
     nullptr, nullptr, 103, 203, "", "", false},
    {"T021_04", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Nyitó készlet", hookNeverTrue,
     nullptr, nullptr, 104, 204, "", "", false},
    {"T021_05", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Nyitó érték", hookNeverTrue,
     nullptr, nullptr, 105, 205, "", "", false},
    {"T021_06", 'C', 1, 1, 1, "@S1", "Leltár megkezdve", hookNeverTrue, nullptr, nullptr, 106, 206,
     "", "", false},
    {"T021_07", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Leltár mennyiség",
     hookAlwaysTrue, nullptr, nullptr, 107, 207, "", "", false},
    {"T021_08", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Leltár elszámolóára",
     hookNeverTrue, nullptr, nullptr, 108, 208, "", "", false},
    {"T021_09", 'C', 20, 0, 1, "@S20!", "Polc", hookNeverTrue, nullptr, nullptr, 109, 209, "", "",
     false},
    {},
};
// T021 holds T021_01 and T021_02 unique, so each pair of the 4-character code and the 20-character
// code occurs once in the table.
constexpr IndexDef kT021Indexes[] = {
    {"INDEX", "T021", "`T021_01`,`T021_02`", 1},
};
// Positions 0 and 1 give "T021_01+T021_02", the same column pair as the unique T021 index.
constexpr std::uint32_t kT021Key[] = {0, 1, kPrimaryKeyEnd};

// 17. t004
constinit FieldDef t004Fields[] = {
    {"T004_01", 'C', 8, 1, 1, "@S8 99999999", "Főkönyvi szám", hookAlwaysTrue, nullptr, nullptr,
     101, 201, "new code, not in t004", "t004 \"FK\"", false},
    {"T004_02", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {"T004_03", 'C', 1, 0, 0, "@S1", "Összegfokozat", hookAlwaysTrue, nullptr, nullptr, 103, 203,
     "", "", false},
    {},
};
// t004, t101, t102 and t104 have the same shape: an 8-character code, a 30-character text and a
// 1-character column. Each has one unique index on its code column. All four name the "T004"
// dialog in businessTables, so one edit form template serves tables whose column names differ.
constexpr IndexDef kT004Indexes[] = {
    {"INDEX", "T004", "`T004_01`", 1},
};
// Position 0 gives the key "T004_01". Its check text, "new code, not in t004", states the same
// uniqueness that this key and the T004 index express.
constexpr std::uint32_t kT004Key[] = {0, kPrimaryKeyEnd};

// 18. t101
constinit FieldDef t101Fields[] = {
    {"T101_01", 'C', 8, 1, 1, "@S8 99999999", "Költségnem", hookAlwaysTrue, nullptr, nullptr, 101,
     201, "new code, not in t101", "t101 \"KN\"", false},
    {"T101_02", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {"T101_03", 'C', 1, 0, 0, "@S1", "Összegfokozat", hookAlwaysTrue, nullptr, nullptr, 103, 203,
     "", "", false},
    {},
};
// The unique T101 index on T101_01 backs the "code in t101" checks that BF_07 in t010 and T110_25
// in t110 name.
constexpr IndexDef kT101Indexes[] = {
    {"INDEX", "T101", "`T101_01`", 1},
};
// Position 0 gives the key "T101_01".
constexpr std::uint32_t kT101Key[] = {0, kPrimaryKeyEnd};

// 19. t102
constinit FieldDef t102Fields[] = {
    {"T102_01", 'C', 8, 1, 1, "@S8!", "Költséghely", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "new code, not in t102", "t102 \"KH\"", false},
    {"T102_02", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {"T102_03", 'C', 1, 0, 0, "@S1", "Összegfokozat", hookAlwaysTrue, nullptr, nullptr, 103, 203,
     "", "", false},
    {},
};
// The unique T102 index on T102_01 backs the "code in t102" checks named by BF_06 and T110_26.
// T102_01 has the "@S8!" picture where T101_01 has "@S8 99999999", although both are 8 characters
// long.
constexpr IndexDef kT102Indexes[] = {
    {"INDEX", "T102", "`T102_01`", 1},
};
// Position 0 gives the key "T102_01".
constexpr std::uint32_t kT102Key[] = {0, kPrimaryKeyEnd};

// 20. t104
constinit FieldDef t104Fields[] = {
    {"T104_01", 'C', 8, 1, 1, "@S8!", "Költségviselő", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "new code, not in t104", "t104 \"KV\"", false},
    {"T104_02", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {"T104_03", 'C', 1, 0, 0, "@S1", "Összegfokozat", hookAlwaysTrue, nullptr, nullptr, 103, 203,
     "", "", false},
    {},
};
// The unique T104 index on T104_01 backs BF_08's "code in t104" check.
constexpr IndexDef kT104Indexes[] = {
    {"INDEX", "T104", "`T104_01`", 1},
};
// Position 0 gives the key "T104_01".
constexpr std::uint32_t kT104Key[] = {0, kPrimaryKeyEnd};

// 21. t106
constinit FieldDef t106Fields[] = {
    {"T106_01", 'C', 1, 1, 1, "@S1", "ÁFA kód", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "new code, not in t106", "", false},
    {"T106_02", 'C', 20, 0, 1, "@S20", "ÁFA megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {"T106_03", 'N', numericWidth(3, 0), 0, 1, "@N 999", "ÁFA%", hookAlwaysTrue, nullptr, nullptr,
     103, 203, "", "", false},
    {},
};
// T106_01 is a single character, so this unique index allows at most one row per character.
// T109_03 names "code in t106" as its check and t106 "ÁFA KÓD" as its lookup. T106_03 is
// numericWidth(3, 0): length 3, decimals 0.
constexpr IndexDef kT106Indexes[] = {
    {"INDEX", "T106", "`T106_01`", 1},
};
// Position 0 gives the key "T106_01".
constexpr std::uint32_t kT106Key[] = {0, kPrimaryKeyEnd};

// 22. t107
constinit FieldDef t107Fields[] = {
    {"T107_01", 'C', 2, 1, 1, "@S2 99", "Bizonylat azonosító", hookAlwaysTrue, nullptr, nullptr,
     101, 201, "new code, not in t107", "t107 \"BIZID\"", false},
    {"T107_02", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {"T107_03", 'C', 1, 0, 1, "@S1 9", "Mozgásirány (0,1,2)", hookAlwaysTrue, nullptr, nullptr, 103,
     203, "0, 1 or 2", "", false},
    {"T107_04", 'N', numericWidth(7, 0), 0, 0, "@S7 9999999", "Következő számlaszám", hookNeverTrue,
     nullptr, nullptr, 104, 204, "", "", false},
    {},
};
// The unique T107 index on T107_01 backs BF_01's lookup text, t107 "BIZID". T107_04 is numeric, 7
// long with 0 decimals. It is kept out of the generic form (inForm 0) and uses hookNeverTrue, so
// it is not entered by hand.
constexpr IndexDef kT107Indexes[] = {
    {"INDEX", "T107", "`T107_01`", 1},
};
// Position 0 gives the key "T107_01".
constexpr std::uint32_t kT107Key[] = {0, kPrimaryKeyEnd};

// 23. t108
constinit FieldDef t108Fields[] = {
    {"T108_01", 'C', 4, 1, 1, "@S4 9999", "Azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "new code, not in t108", "t108 \"RAKTÁR\"", false},
    {"T108_02", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {},
};
// t108 has two columns. Its unique index on T108_01 backs the "code in t108" checks of BT_03 in
// t011 and T021_01 in t021.
constexpr IndexDef kT108Indexes[] = {
    {"INDEX", "T108", "`T108_01`", 1},
};
// Position 0 gives the key "T108_01".
constexpr std::uint32_t kT108Key[] = {0, kPrimaryKeyEnd};

// 24. t109
constinit FieldDef t109Fields[] = {
    {"T109_01", 'C', 10, 1, 1, "@S10!", "VTSZ/SZJ", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "new code, not in t109", "t109 \"VTSZ\"", false},
    {"T109_02", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {"T109_03", 'C', 1, 0, 1, "@S1", "ÁFA kód", hookAlwaysTrue, nullptr, nullptr, 103, 203,
     "code in t106", "t106 \"ÁFA KÓD\"", false},
    {"T109_04", 'C', 1, 0, 1, "@S1!", "Szolgáltatás (i/n)", hookAlwaysTrue, nullptr, nullptr, 104,
     204, "\"I\" or \"N\"", "", false},
    {},
};
// The unique T109 index on T109_01 backs the "code in t109" check of T110_03 and BT_14's t109
// "VTSZ" lookup. T109_03 in turn points to t106, so t110 reaches t106 through t109.
constexpr IndexDef kT109Indexes[] = {
    {"INDEX", "T109", "`T109_01`", 1},
};
// Position 0 gives the key "T109_01".
constexpr std::uint32_t kT109Key[] = {0, kPrimaryKeyEnd};

// 25. t110
constinit FieldDef t110Fields[] = {
    {"T110_01", 'C', 20, 1, 1, "@S20!", "Termék azonosító", nullptr, nullptr, nullptr, 101, 201,
     "required, new code in t110", "t110 by code", true},
    {"T110_02", 'C', 50, 0, 1, "@S50", "Megnevezés", nullptr, nullptr, nullptr, 102, 202,
     "required", "t110 \"TERMÉKNÉV\"", true},
    {"T110_03", 'C', 10, 0, 1, "@S10!", "VTSZ/SZJ", hookAlwaysTrue, nullptr, nullptr, 103, 203,
     "code in t109", "t109 \"VTSZ\"", false},
    {"T110_04", 'C', 5, 0, 1, "@S5!", "Mennyiségi egység", hookAlwaysTrue, nullptr, nullptr, 104,
     204, "required", "", false},
    {"T110_05", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Raktárkészlet", hookNeverTrue,
     nullptr, nullptr, 105, 205, "", "", false},
    {"T110_06", 'N', numericWidth(14, 4), 0, 1, "@N 999,999,999.9999", "Elszámoló ár",
     hookAlwaysTrue, nullptr, nullptr, 106, 206, "", "", false},
    {"T110_07", 'N', numericWidth(14, 4), 0, 1, "@N 999,999,999.9999", "Átlagár", hookNeverTrue,
     nullptr, nullptr, 107, 207, "", "", false},
    {"T110_08", 'N', numericWidth(12, 2), 0, 0, "@N 999,999,999.99", "Bevét mennyiség",
     hookNeverTrue, nullptr, nullptr, 108, 208, "", "", false},
    {"T110_09", 'N', numericWidth(12, 2), 0, 0, "@N 999,999,999.99", "Éves nyitó érték",
     hookNeverTrue, nullptr, nullptr, 109, 209, "", "", false},
    {"T110_10", 'C', 1, 0, 0, "@S1!", "Leltár megkezdve", hookNeverTrue, nullptr, nullptr, 110, 210,
     "", "", false},
    {"T110_11", 'N', numericWidth(14, 4), 0, 1, "@N 999,999,999.9999", "Beszerzési ár",
     hookAlwaysTrue, nullptr, nullptr, 111, 211, "", "", false},
    {"T110_12", 'N', numericWidth(3, 0), 0, 1, "@N 999", "Haszon %", hookAlwaysTrue, nullptr,
     nullptr, 112, 212, "", "", false},
    {"T110_13", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Haszon forintban",
     hookAlwaysTrue, nullptr, nullptr, 113, 213, "", "", false},
    {"T110_14", 'C', 1, 0, 0, "@S1!", "Zöld könyv", hookNeverTrue, nullptr, nullptr, 114, 214, "",
     "", false},
    {"T110_15", 'C', 1, 0, 0, "@S1!", "Piros könyv", hookNeverTrue, nullptr, nullptr, 115, 215, "",
     "", false},
    {"T110_16", 'C', 4, 0, 1, "@S4 9999", "Főcsoport", hookAlwaysTrue, nullptr, nullptr, 116, 216,
     "code in t114", "t114 \"FŐCSOPORT\"", false},
    {"T110_17", 'C', 4, 0, 1, "@S4 9999", "Alcsoport", hookAlwaysTrue, nullptr, nullptr, 117, 217,
     "code pair in t115", "t115 \"ALCSOPORT\"", false},
    {"T110_18", 'D', 8, 0, 1, "@D", "Utolsó módosítás dátuma", hookNeverTrue, nullptr, nullptr, 118,
     218, "", "", false},
    {"T110_19", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Munkadíj", hookAlwaysTrue,
     nullptr, nullptr, 119, 219, "", "", false},
    {"T110_20", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Minimum készlet",
     hookAlwaysTrue, nullptr, nullptr, 120, 220, "", "", false},
    {"T110_21", 'N', numericWidth(12, 2), 0, 1, "@N 999,999,999.99", "Eladási ár", hookAlwaysTrue,
     nullptr, nullptr, 121, 221, "", "VAT rate from t109", false},
    {"T110_22", 'C', 8, 0, 0, "@S8 99999999", "Főkönyvi szám", hookAlwaysTrue, nullptr, nullptr,
     122, 222, "", "t004 \"FK\"", false},
    {"T110_23", 'C', 20, 0, 0, "@S20", "Alternatív cikkszám", hookAlwaysTrue, nullptr, nullptr, 123,
     223, "", "", false},
    {"T110_24", 'C', 8, 0, 0, "@S8 99999999", "Főkönyvi szám (KÉK)", hookAlwaysTrue, nullptr,
     nullptr, 124, 224, "", "t004 \"FK\"", false},
    {"T110_25", 'C', 8, 0, 0, "@S8 99999999", "Költségnem", hookAlwaysTrue, nullptr, nullptr, 125,
     225, "code in t101", "t101 \"KN\"", false},
    {"T110_26", 'C', 8, 0, 0, "@S8!", "Költséghely", hookAlwaysTrue, nullptr, nullptr, 126, 226,
     "code in t102", "t102 \"KH\"", false},
    {"T110_27", 'C', 10, 0, 0, "@S10!", "Kártya típus", hookAlwaysTrue, nullptr, nullptr, 127, 227,
     "code in t117", "t117 \"KARTYA\"", false},
    {"T110_28", 'C', 1, 0, 0, "@S1!", "Aktív", hookAlwaysTrue, nullptr, nullptr, 128, 228,
     "\"I\" or \"N\"", "", false},
    {},
};
// T110 is unique over T110_01. T110b is non-unique over T110_23, so two rows may share that value.
// T110_01 and T110_02 have a null when and whenHook set true. Under the header's rules they cannot
// be entered until a table hook is bound through mutableField.
constexpr IndexDef kT110Indexes[] = {
    {"INDEX", "T110", "`T110_01`", 1},
    {"INDEX", "T110b", "`T110_23`", 0},
};
// Position 0 gives the key "T110_01", the column that BT_04 and T021_02 look up with "t110 by
// code".
constexpr std::uint32_t kT110Key[] = {0, kPrimaryKeyEnd};

// 26. t111
constinit FieldDef t111Fields[] = {
    {"T111_01", 'C', 5, 1, 1, "@S5 99999", "Vevő azonosító", nullptr, nullptr, nullptr, 101, 201,
     "new code, not in t111", "t111 \"VEVŐKÓD\"", true},
    {"T111_02", 'C', 35, 0, 1, "@S35", "Vevőnév", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "t111 \"VEVŐNÉV\"", false},
    {"T111_03", 'C', 25, 0, 1, "@S25", "Város", hookAlwaysTrue, nullptr, nullptr, 103, 203,
     "required", "", false},
    {"T111_04", 'C', 25, 0, 1, "@S25", "Utca", hookAlwaysTrue, nullptr, nullptr, 104, 204, "", "",
     false},
    {"T111_05", 'C', 4, 0, 1, "@S4 9999", "Irányítószám", hookAlwaysTrue, nullptr, nullptr, 105,
     205, "", "", false},
    {"T111_06", 'C', 15, 0, 1, "@S15", "Telefon", hookAlwaysTrue, nullptr, nullptr, 106, 206, "",
     "", false},
    {"T111_07", 'C', 30, 0, 1, "@S30", "E-Mail", hookAlwaysTrue, nullptr, nullptr, 107, 207, "", "",
     false},
    {"T111_08", 'C', 26, 0, 1, "@S26 99999999999999999999999999", "Bankszámlaszám", hookAlwaysTrue,
     nullptr, nullptr, 108, 208, "", "", false},
    {"T111_09", 'C', 13, 0, 1, "@S13 9999999999999", "Adószám", hookAlwaysTrue, nullptr, nullptr,
     109, 209, "", "", false},
    {"T111_10", 'C', 30, 0, 1, "@S30", "Ügyintéző", hookAlwaysTrue, nullptr, nullptr, 110, 210, "",
     "", false},
    {"T111_11", 'C', 15, 0, 0, "@S15", "Zöld könyv száma", hookNeverTrue, nullptr, nullptr, 111,
     211, "", "", false},
    {"T111_12", 'N', numericWidth(3, 0), 0, 1, "@N 999", "Fizetési határidő", hookAlwaysTrue,
     nullptr, nullptr, 112, 212, "", "", false},
    {"T111_13", 'C', 15, 0, 0, "@S15", "Piros könyv száma", hookNeverTrue, nullptr, nullptr, 113,
     213, "", "", false},
    {"T111_14", 'C', 1, 0, 0, "@S1!", "Szállítólevél (i/n)", hookNeverTrue, nullptr, nullptr, 114,
     214, "", "", false},
    {"T111_15", 'C', 35, 0, 0, "@S35", "Vevőnév", hookAlwaysTrue, nullptr, nullptr, 115, 215, "",
     "", false},
    {"T111_16", 'C', 25, 0, 0, "@S25", "Város", hookAlwaysTrue, nullptr, nullptr, 116, 216, "", "",
     false},
    {"T111_17", 'C', 25, 0, 0, "@S25", "Utca", hookAlwaysTrue, nullptr, nullptr, 117, 217, "", "",
     false},
    {"T111_18", 'C', 4, 0, 0, "@S4 9999", "Irányítószám", hookAlwaysTrue, nullptr, nullptr, 118,
     218, "", "", false},
    {"T111_19", 'C', 72, 0, 1, "@S72", "Idegen azonosító", hookAlwaysTrue, nullptr, nullptr, 119,
     219, "", "", false},
    {"T111_20", 'C', 5, 0, 0, "@S5 99999", "Csoportkód", hookAlwaysTrue, nullptr, nullptr, 120, 220,
     "", "", false},
    {},
};
// The unique T111 index on T111_01 backs BF_05's "code in t111" check. As in t110, the key column
// T111_01 has a null when and whenHook true, so a table hook bound at start-up decides whether it
// may be entered.
constexpr IndexDef kT111Indexes[] = {
    {"INDEX", "T111", "`T111_01`", 1},
};
// Position 0 gives the key "T111_01".
constexpr std::uint32_t kT111Key[] = {0, kPrimaryKeyEnd};

// 27. t112
constinit FieldDef t112Fields[] = {
    {"T112_01", 'C', 2, 1, 1, "@S2 99", "Azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "new code, not in t112", "t112 \"FIZMÓD\"", false},
    {"T112_02", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {},
};
// The unique T112 index on T112_01 backs BF_12's "code in t112" check.
constexpr IndexDef kT112Indexes[] = {
    {"INDEX", "T112", "`T112_01`", 1},
};
// Position 0 gives the key "T112_01".
constexpr std::uint32_t kT112Key[] = {0, kPrimaryKeyEnd};

// 28. t113
constinit FieldDef t113Fields[] = {
    {"T113_01", 'C', 15, 1, 1, "@S15", "Azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "new code, not in t113", "t113 remark texts", false},
    {"T113_02", 'M', 10, 0, 1, "", "Megyjegyzés", hookAlwaysTrue, nullptr, nullptr, 102, 202, "",
     "", false},
    {},
};
// The unique T113 index is on the 15-character T113_01. T113_02 is an 'M' column with width 10, so
// fieldLength returns 10 and fieldDecimals returns 0, since the width is split only for 'N'.
constexpr IndexDef kT113Indexes[] = {
    {"INDEX", "T113", "`T113_01`", 1},
};
// Position 0 gives the key "T113_01".
constexpr std::uint32_t kT113Key[] = {0, kPrimaryKeyEnd};

// 29. t114
constinit FieldDef t114Fields[] = {
    {"T114_01", 'C', 4, 1, 1, "@S4 9999", "Azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "new code, not in t114", "t114 \"FŐCSOPORT\"", false},
    {"T114_02", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {},
};
// The unique T114 index on T114_01 backs the "code in t114" checks of T110_16, T115_01 and
// T116_01.
constexpr IndexDef kT114Indexes[] = {
    {"INDEX", "T114", "`T114_01`", 1},
};
// Position 0 gives the key "T114_01".
constexpr std::uint32_t kT114Key[] = {0, kPrimaryKeyEnd};

// 30. t115
constinit FieldDef t115Fields[] = {
    {"T115_01", 'C', 4, 1, 1, "@S4 9999", "Főcsoport azonosító", hookAlwaysTrue, nullptr, nullptr,
     101, 201, "code in t114", "t114 \"FŐCSOPORT\"", false},
    {"T115_02", 'C', 4, 1, 1, "@S4 9999", "Alcsoport azonosító", hookAlwaysTrue, nullptr, nullptr,
     102, 202, "new code pair in t115", "t115 \"ALCSOPORT\"", false},
    {"T115_03", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 103, 203,
     "required", "", false},
    {},
};
// T115 holds the pair T115_01 and T115_02 unique. This is why T110_17 and T116_02 check for a
// "code pair in t115" rather than a single code.
constexpr IndexDef kT115Indexes[] = {
    {"INDEX", "T115", "`T115_01`,`T115_02`", 1},
};
// Positions 0 and 1 give "T115_01+T115_02", the same pair as the unique index.
constexpr std::uint32_t kT115Key[] = {0, 1, kPrimaryKeyEnd};

// 31. t116
constinit FieldDef t116Fields[] = {
    {"T116_01", 'C', 4, 1, 1, "@S4 9999", "Főcsoport azonosító", hookAlwaysTrue, nullptr, nullptr,
     101, 201, "code in t114", "t114 \"FŐCSOPORT\"", false},
    {"T116_02", 'C', 4, 1, 1, "@S4 9999", "Alcsoport azonosító", hookAlwaysTrue, nullptr, nullptr,
     102, 202, "code pair in t115", "t115 \"ALCSOPORT\"", false},
    {"T116_03", 'C', 4, 1, 1, "@S4 9999", "Év", hookAlwaysTrue, nullptr, nullptr, 103, 203,
     "4-digit year", "", false},
    {"T116_04", 'N', numericWidth(12, 2), 0, 1, "@N 9,999,999,999", "Keretösszeg", hookAlwaysTrue,
     nullptr, nullptr, 104, 204, "required", "", false},
    {},
};
// T116 is unique over three 4-character columns. T116_04 is stored as numericWidth(12, 2) =
// 131084, which gives length 12 and 2 decimals.
constexpr IndexDef kT116Indexes[] = {
    {"INDEX", "T116", "`T116_01`,`T116_02`,`T116_03`", 1},
};
// Positions 0, 1 and 2 give "T116_01+T116_02+T116_03", the same three columns as the unique T116
// index.
constexpr std::uint32_t kT116Key[] = {0, 1, 2, kPrimaryKeyEnd};

// 32. t117
constinit FieldDef t117Fields[] = {
    {"T117_01", 'C', 10, 1, 1, "@S10!", "Azonosító", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "new code, not in t117", "t117 \"KARTYA\"", false},
    {"T117_02", 'C', 30, 0, 1, "@S30", "Megnevezés", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "required", "", false},
    {},
};
// The unique T117 index on T117_01 backs T110_27's "code in t117" check.
constexpr IndexDef kT117Indexes[] = {
    {"INDEX", "T117", "`T117_01`", 1},
};
// Position 0 gives the key "T117_01".
constexpr std::uint32_t kT117Key[] = {0, kPrimaryKeyEnd};

// 33. t120
constinit FieldDef t120Fields[] = {
    {"T120_01", 'C', 20, 1, 1, "@S20", "Autó típus", hookAlwaysTrue, nullptr, nullptr, 101, 201, "",
     "t120 \"AUTOTIP\"", false},
    {},
};
// t120 has a single column, so its unique index, its key and the whole row are the same value.
// BF_25 in t010 looks it up through t120 "AUTOTIP".
constexpr IndexDef kT120Indexes[] = {
    {"INDEX", "T120", "`T120_01`", 1},
};
// Position 0 gives the key "T120_01".
constexpr std::uint32_t kT120Key[] = {0, kPrimaryKeyEnd};

// 34. t121
constinit FieldDef t121Fields[] = {
    {"T121_01", 'D', 8, 1, 1, "@D", "Nyitott hónapok", hookAlwaysTrue, nullptr, nullptr, 101, 201,
     "", "", false},
    {},
};
// The "desc" after the column name marks this one-column unique index as descending, as the
// IndexDef key field allows. The key text carries the direction; unique stays 1.
constexpr IndexDef kT121Indexes[] = {
    {"INDEX", "T121", "`T121_01` desc", 1},
};
// Position 0 gives the key "T121_01". The key expression carries no direction, only the column
// name.
constexpr std::uint32_t kT121Key[] = {0, kPrimaryKeyEnd};

// 35. t122
constinit FieldDef t122Fields[] = {
    {"T122_01", 'C', 5, 1, 1, "@S5", "Szállító", hookAlwaysTrue, nullptr, nullptr, 101, 201, "", "",
     false},
    {"T122_02", 'D', 8, 1, 1, "@D", "Bizonylat dátum", hookAlwaysTrue, nullptr, nullptr, 102, 202,
     "", "", false},
    {"T122_03", 'C', 20, 1, 1, "@S20", "Termék azonosító", hookAlwaysTrue, nullptr, nullptr, 103,
     203, "", "", false},
    {"T122_04", 'C', 2, 1, 1, "@S2", "Bizonylat", hookAlwaysTrue, nullptr, nullptr, 104, 204, "",
     "", false},
    {"T122_05", 'C', 30, 1, 1, "@30", "Beolvasó felhasználó", hookAlwaysTrue, nullptr, nullptr, 105,
     205, "", "", false},
    {"T122_06", 'C', 30, 1, 1, "@30", "Beolvasó számítógép", hookAlwaysTrue, nullptr, nullptr, 106,
     206, "", "", false},
    {"T122_07", 'D', 8, 1, 1, "@D", "Beolvasás dátum", hookAlwaysTrue, nullptr, nullptr, 107, 207,
     "", "", false},
    {"T122_08", 'C', 5, 1, 1, "@S5", "Beolvasás ideje", hookAlwaysTrue, nullptr, nullptr, 108, 208,
     "", "", false},
    {},
};
// T122 is unique over four columns, T122_01 through T122_04. Every t122 column has notNull 1.
constexpr IndexDef kT122Indexes[] = {
    {"INDEX", "T122", "`T122_01`,`T122_02`,`T122_03`,`T122_04`", 1},
};
// Positions 0, 1 and 2 give "T122_01+T122_02+T122_03". The fourth column of the unique index,
// T122_04, takes no part in the key expression.
constexpr std::uint32_t kT122Key[] = {0, 1, 2, kPrimaryKeyEnd};

// 36. t901
constinit FieldDef t901Fields[] = {
    {"T901_01", 'C', 8, 1, 1, "@S8 99999999", "Feladás sorszáma", hookNeverTrue, nullptr, nullptr,
     101, 201, "", "", false},
    {"T901_02", 'D', 8, 1, 1, "@D", "Feladás dátuma", hookNeverTrue, nullptr, nullptr, 102, 202, "",
     "", false},
    {"T901_03", 'C', 4, 0, 1, "@S4 9999", "K.raktár", hookNeverTrue, nullptr, nullptr, 103, 203, "",
     "", false},
    {"T901_04", 'C', 4, 0, 1, "@S4 9999", "Z.raktár", hookNeverTrue, nullptr, nullptr, 104, 204, "",
     "", false},
    {"T901_05", 'D', 8, 0, 1, "@D", "Kezdő dátum", hookNeverTrue, nullptr, nullptr, 105, 205, "",
     "", false},
    {"T901_06", 'D', 8, 0, 1, "@D", "Záró dátum", hookNeverTrue, nullptr, nullptr, 106, 206, "", "",
     false},
    {"T901_07", 'C', 40, 0, 1, "@S16", "Feladott fájlnév", hookNeverTrue, nullptr, nullptr, 107,
     207, "", "", false},
    {"T901_08", 'C', 16, 0, 1, "@S16", "Feladó gép", hookNeverTrue, nullptr, nullptr, 108, 208, "",
     "", false},
    {"T901_09", 'C', 8, 0, 1, "@D", "Feladó felh.", hookNeverTrue, nullptr, nullptr, 109, 209, "",
     "", false},
    {"T901_10", 'N', numericWidth(10, 0), 0, 1, "@N 9,999,999,999", "Feladott tételszám",
     hookNeverTrue, nullptr, nullptr, 110, 210, "", "", false},
    {"T901_11", 'C', 1, 0, 1, "@S1", "Ismételt", hookNeverTrue, nullptr, nullptr, 111, 211, "", "",
     false},
    {},
};
// This key holds only the end marker, so keyExpression returns 0 and leaves out empty for t901.
// The table has no index array either: indexCount 0 and a null indexes pointer in businessTables.
constexpr std::uint32_t kT901Key[] = {kPrimaryKeyEnd};

}  // namespace

// Position n here is table number 12 + n, because entry subtracts kSystemTableCount. For example,
// kT108 = 23 lands on position 11, "t108". Reordering or inserting a row shifts every number after
// it. Each handler and every valid and help hook in these entries is null. The arrays are
// constinit rather than const, so mutableTableDef and mutableField can bind them at start-up. An
// empty dialog, as for t010, t011, t012, t014, t021 and t901, selects the generic form.
constinit TableDef businessTables[] = {
    {"DBF", "t010", "biz_f", 3, kT010Indexes, t010Fields, "Bizonylat fejléc", nullptr, nullptr,
     nullptr, nullptr, kT010Key, "", nullptr, nullptr, nullptr},
    {"DBF", "t011", "biz_t", 5, kT011Indexes, t011Fields, "Bizonylat tételek", nullptr, nullptr,
     nullptr, nullptr, kT011Key, "", nullptr, nullptr, nullptr},
    {"DBF", "t012", "biz_b", 2, kT012Indexes, t012Fields, "Bevét teljesítések", nullptr, nullptr,
     nullptr, nullptr, kT012Key, "", nullptr, nullptr, nullptr},
    {"DBF", "t014", "t014", 0, nullptr, t014Fields, "Pénztárbizonylatok", nullptr, nullptr, nullptr,
     nullptr, kT014Key, "", nullptr, nullptr, nullptr},
    {"DBF", "t021", "t021", 1, kT021Indexes, t021Fields, "Raktárankénti készlet", nullptr, nullptr,
     nullptr, nullptr, kT021Key, "", nullptr, nullptr, nullptr},
    {"DBF", "t004", "t004", 1, kT004Indexes, t004Fields, "Főkönyvi szám", nullptr, nullptr, nullptr,
     nullptr, kT004Key, "T004", nullptr, nullptr, nullptr},
    {"DBF", "t101", "t101", 1, kT101Indexes, t101Fields, "Költségnem", nullptr, nullptr, nullptr,
     nullptr, kT101Key, "T004", nullptr, nullptr, nullptr},
    {"DBF", "t102", "t102", 1, kT102Indexes, t102Fields, "Költséghely", nullptr, nullptr, nullptr,
     nullptr, kT102Key, "T004", nullptr, nullptr, nullptr},
    {"DBF", "t104", "t104", 1, kT104Indexes, t104Fields, "Költségviselő", nullptr, nullptr, nullptr,
     nullptr, kT104Key, "T004", nullptr, nullptr, nullptr},
    {"DBF", "t106", "t106", 1, kT106Indexes, t106Fields, "ÁFA%", nullptr, nullptr, nullptr, nullptr,
     kT106Key, "T106", nullptr, nullptr, nullptr},
    {"DBF", "t107", "t107", 1, kT107Indexes, t107Fields, "Bizonylat fajták", nullptr, nullptr,
     nullptr, nullptr, kT107Key, "T107", nullptr, nullptr, nullptr},
    {"DBF", "t108", "t108", 1, kT108Indexes, t108Fields, "Raktár", nullptr, nullptr, nullptr,
     nullptr, kT108Key, "T108", nullptr, nullptr, nullptr},
    {"DBF", "t109", "t109", 1, kT109Indexes, t109Fields, "VTSZ/SZJ", nullptr, nullptr, nullptr,
     nullptr, kT109Key, "T109", nullptr, nullptr, nullptr},
    {"DBF", "t110", "t110", 2, kT110Indexes, t110Fields, "Terméktörzs", nullptr, nullptr, nullptr,
     nullptr, kT110Key, "T110", nullptr, nullptr, nullptr},
    {"DBF", "t111", "t111", 1, kT111Indexes, t111Fields, "Vevőtörzs", nullptr, nullptr, nullptr,
     nullptr, kT111Key, "T111", nullptr, nullptr, nullptr},
    {"DBF", "t112", "t112", 1, kT112Indexes, t112Fields, "Fizetési mód", nullptr, nullptr, nullptr,
     nullptr, kT112Key, "T112", nullptr, nullptr, nullptr},
    {"DBF", "t113", "t113", 1, kT113Indexes, t113Fields, "Megjegyzések", nullptr, nullptr, nullptr,
     nullptr, kT113Key, "T113", nullptr, nullptr, nullptr},
    {"DBF", "t114", "t114", 1, kT114Indexes, t114Fields, "Termék főcsoportok", nullptr, nullptr,
     nullptr, nullptr, kT114Key, "T114", nullptr, nullptr, nullptr},
    {"DBF", "t115", "t115", 1, kT115Indexes, t115Fields, "Termék alcsoportok", nullptr, nullptr,
     nullptr, nullptr, kT115Key, "T115", nullptr, nullptr, nullptr},
    {"DBF", "t116", "t116", 1, kT116Indexes, t116Fields, "Keretösszegek", nullptr, nullptr, nullptr,
     nullptr, kT116Key, "T116", nullptr, nullptr, nullptr},
    {"DBF", "t117", "t117", 1, kT117Indexes, t117Fields, "Kártya típusok", nullptr, nullptr,
     nullptr, nullptr, kT117Key, "T117", nullptr, nullptr, nullptr},
    {"DBF", "t120", "t120", 1, kT120Indexes, t120Fields, "Autó típusok", nullptr, nullptr, nullptr,
     nullptr, kT120Key, "T120", nullptr, nullptr, nullptr},
    {"DBF", "t121", "t121", 1, kT121Indexes, t121Fields, "Nyitott hónapok", nullptr, nullptr,
     nullptr, nullptr, kT121Key, "T121", nullptr, nullptr, nullptr},
    {"DBF", "t122", "t122", 1, kT122Indexes, t122Fields, "Nyitott napok", nullptr, nullptr, nullptr,
     nullptr, kT122Key, "T122", nullptr, nullptr, nullptr},
    {"DBF", "t901", "t901", 0, nullptr, t901Fields, "Feladások", nullptr, nullptr, nullptr, nullptr,
     kT901Key, "", nullptr, nullptr, nullptr},
};

}  // namespace kerto::detail
