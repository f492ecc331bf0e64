/*
 * Pins down the static data dictionary. Each table number has a TableDef with a name, alias,
 * caption and dialog, a field array closed by an empty terminator entry, a primary-key list closed
 * by kPrimaryKeyEnd, and an optional index array. Lookups by number and by name are checked on
 * valid and out-of-range input. Per-table entries are compared with tables of expected cases, and
 * a sweep over every table checks the rules all entries share. The last test binds handler and
 * hook slots through mutableTableDef and mutableField, which point into the same data that
 * tableDef reads.
 */
#include "dict/dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace kerto {
namespace {

// A missing column records a failure and returns a shared default FieldDef. Callers can then keep
// comparing members instead of indexing the field array with -1.
const FieldDef& field(int table, const char* name) {
    int index = fieldIndex(table, name);
    EXPECT_GE(index, 0) << tableName(table) << "." << name;
    static const FieldDef kNone{};
    return index < 0 ? kNone : tableDef(table)->fields[index];
}

// Column names of an index key such as "`BT_01`,`BT_17`" or "`T121_01` desc"; anything
// else in the key fails the test.
std::vector<std::string> keyColumns(const std::string& key) {
    std::vector<std::string> columns;
    std::size_t pos = 0;
    while (pos < key.size()) {
        EXPECT_EQ(key[pos], '`') << key;
        std::size_t close = key.find('`', pos + 1);
        // A key that does not open with a backtick, or lacks the closing one, yields an empty
        // list; the caller's non-empty check then fails. For "`BT_01`,`BT_17`", the close is found
        // at 6, giving BT_01, then a comma at 7, then BT_17 up to the end.
        if (key[pos] != '`' || close == std::string::npos) return {};
        columns.push_back(key.substr(pos + 1, close - pos - 1));
        pos = close + 1;
        // A " desc" suffix is skipped, so "`T121_01` desc" yields just T121_01.
        if (key.compare(pos, 5, " desc") == 0) pos += 5;
        if (pos < key.size()) {
            EXPECT_EQ(key[pos], ',') << key;
            ++pos;
        }
    }
    return columns;
}

TEST(Dictionary, TablesInOrder) {
    struct Case {
        int number;
        const char* name;
        const char* alias;
        const char* caption;
        const char* dialog;
        int fields;
    };
    // Rows must follow the table numbering: the loop checks that row i carries number i.
    const Case cases[] = {
        {kSys01, "sys01", "menu", "Menü", "SYS01", 7},
        {kSys03, "sys03", "user", "Felhasználók", "", 14},
        {kSys04, "sys04", "rights", "Jogosultságok", "", 4},
        {kSys05, "sys05", "printers", "Nyomtatók", "", 14},
        {kSys07, "sys07", "syspar", "Rendszer paraméterek", "SYS07", 4},
        {kSys08, "sys08", "dic", "Szótár", "", 3},
        {kSys09, "sys09", "help", "Help", "HELP_TEXT", 3},
        {kSys10, "sys10", "humor", "Humor", "HUMOR", 1},
        {kListaF, "lista_f", "lista_f", "Fejléc", "LISTA_F", 28},
        {kListaA, "lista_a", "lista_a", "Tételek", "LISTA_A", 24},
        {kListaR, "lista_r", "lista_r", "Rendezettség", "", 6},
        {kListaI, "lista_i", "lista_i", "Index", "", 4},
        {kT010, "t010", "biz_f", "Bizonylat fejléc", "", 29},
        {kT011, "t011", "biz_t", "Bizonylat tételek", "", 26},
        {kT012, "t012", "biz_b", "Bevét teljesítések", "", 5},
        {kT014, "t014", "t014", "Pénztárbizonylatok", "", 11},
        {kT021, "t021", "t021", "Raktárankénti készlet", "", 9},
        {kT004, "t004", "t004", "Főkönyvi szám", "T004", 3},
        {kT101, "t101", "t101", "Költségnem", "T004", 3},
        {kT102, "t102", "t102", "Költséghely", "T004", 3},
        {kT104, "t104", "t104", "Költségviselő", "T004", 3},
        {kT106, "t106", "t106", "ÁFA%", "T106", 3},
        {kT107, "t107", "t107", "Bizonylat fajták", "T107", 4},
        {kT108, "t108", "t108", "Raktár", "T108", 2},
        {kT109, "t109", "t109", "VTSZ/SZJ", "T109", 4},
        {kT110, "t110", "t110", "Terméktörzs", "T110", 28},
        {kT111, "t111", "t111", "Vevőtörzs", "T111", 20},
        {kT112, "t112", "t112", "Fizetési mód", "T112", 2},
        {kT113, "t113", "t113", "Megjegyzések", "T113", 2},
        {kT114, "t114", "t114", "Termék főcsoportok", "T114", 2},
        {kT115, "t115", "t115", "Termék alcsoportok", "T115", 3},
        {kT116, "t116", "t116", "Keretösszegek", "T116", 4},
        {kT117, "t117", "t117", "Kártya típusok", "T117", 2},
        {kT120, "t120", "t120", "Autó típusok", "T120", 1},
        {kT121, "t121", "t121", "Nyitott hónapok", "T121", 1},
        {kT122, "t122", "t122", "Nyitott napok", "T122", 8},
        {kT901, "t901", "t901", "Feladások", "", 11},
    };
    // Adding a table to the dictionary without a row here fails this assertion first.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kTableCount));
    for (int i = 0; i < kTableCount; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.number, i);
        const TableDef* table = tableDef(i);
        ASSERT_NE(table, nullptr);
        // Indexes 0 to 11 are the eight sys tables and the four lista tables, which have kind
        // START_DBF; every later table has kind DBF.
        EXPECT_STREQ(table->kind, i < 12 ? "START_DBF" : "DBF");
        EXPECT_STREQ(table->name, c.name);
        EXPECT_STREQ(tableName(i), c.name);
        EXPECT_STREQ(table->alias, c.alias);
        EXPECT_STREQ(table->caption, c.caption);
        EXPECT_STREQ(table->dialog, c.dialog);
        EXPECT_EQ(fieldCount(i), c.fields);
        // The name lookup must map each table's own name back to its number.
        EXPECT_EQ(tableNumber(c.name), i);
    }
}

TEST(Dictionary, LookupsOutsideTheDictionary) {
    EXPECT_EQ(tableDef(-1), nullptr);
    EXPECT_EQ(tableDef(kTableCount), nullptr);
    EXPECT_STREQ(tableName(-1), "");
    EXPECT_STREQ(tableName(kTableCount), "");
    EXPECT_EQ(fieldCount(kTableCount), 0);
    std::string key = "stale";
    // For an out-of-range table the output string is cleared, not left stale, and 0 is returned.
    EXPECT_EQ(keyExpression(kTableCount, key), 0);
    EXPECT_EQ(key, "");

    // Name lookup ignores letter case but needs the whole name; a prefix or an alias gives -1.
    EXPECT_EQ(tableNumber("T010"), kT010);
    EXPECT_EQ(tableNumber("Lista_A"), kListaA);
    EXPECT_EQ(tableNumber("biz_f"), -1);  // aliases are not table names
    EXPECT_EQ(tableNumber("t01"), -1);
    EXPECT_EQ(tableNumber(""), -1);

    // The index is zero-based, so BF_05 is 4 and BF_29 is 28. The column name also ignores case.
    EXPECT_EQ(fieldIndex(kT010, "BF_05"), 4);
    EXPECT_EQ(fieldIndex(kT010, "bf_29"), 28);
    EXPECT_EQ(fieldIndex(kT010, "BT_01"), -1);
    EXPECT_EQ(fieldIndex(kT010, ""), -1);
    EXPECT_EQ(fieldIndex(-1, "BF_01"), -1);

    EXPECT_EQ(mutableTableDef(kTableCount), nullptr);
    // t110 has 28 columns, so position 28 is the terminator entry, which mutableField refuses.
    EXPECT_EQ(mutableField(kT110, 28), nullptr);  // the terminator is not a column
    EXPECT_EQ(mutableField(kT110, -1), nullptr);
    EXPECT_EQ(mutableField(-1, 0), nullptr);
}

TEST(Dictionary, KeyExpressions) {
    struct Case {
        int table;
        const char* expression;
    };
    const Case cases[] = {
        {kT011, "BT_01+BT_02+BT_17"},
        {kSys01, "SYS01_01+SYS01_03"},
        {kSys04, "SYS04_02+SYS04_04"},
        {kT014, "BE_09"},
        {kT122, "T122_01+T122_02+T122_03"},
        {kT110, "T110_01"},
        {kT901, ""},
        {kSys10, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        // 1 means the table has a primary key expression, with its column names joined by '+'.
        // Tables with none, such as t901 and sys10, give 0 and "".
        EXPECT_EQ(keyExpression(c.table, out), c.expression[0] ? 1 : 0) << tableName(c.table);
        EXPECT_EQ(out, c.expression);
    }
}

TEST(Dictionary, IndexesOfDocumentTables) {
    struct Case {
        int table;
        const char* name;
        const char* key;
        std::uint32_t unique;
    };
    // Per table in dictionary order.
    const Case cases[] = {
        {kT010, "T010BIZ", "`BF_01`,`BF_02`", 1},
        {kT010, "T010PART", "`BF_05`,`BF_04`", 0},
        {kT010, "T010DAT", "`BF_04`", 0},
        {kT011, "T011BIZ", "`BT_01`,`BT_02`,`BT_17`", 1},
        {kT011, "T011RCIKK", "`BT_03`,`BT_04`,`BT_17`", 1},
        {kT011, "T011HIV", "`BT_21`,`BT_22`,`BT_23`,`BT_17`", 0},
        {kT011, "T011REC", "`BT_01`,`BT_17`", 1},
        {kT011, "T011REC2", "`BT_04`,`BT_17`", 1},
        {kT110, "T110", "`T110_01`", 1},
        {kT110, "T110b", "`T110_23`", 0},
        {kT116, "T116", "`T116_01`,`T116_02`,`T116_03`", 1},
        {kT121, "T121", "`T121_01` desc", 1},
        {kT122, "T122", "`T122_01`,`T122_02`,`T122_03`,`T122_04`", 1},
        {kSys04, "sys04", "`SYS04_01`,`SYS04_02`", 1},
    };
    int table = -1;
    std::uint32_t next = 0;
    for (const Case& c : cases) {
        // A new table restarts the position at 0. Splitting one table's rows into two groups would
        // make the second group start over at index 0.
        if (c.table != table) {
            table = c.table;
            next = 0;
        }
        SCOPED_TRACE(c.name);
        const TableDef* def = tableDef(table);
        // The guard stops the loop from reading past indexCount when a group lists more indexes
        // than the table has.
        ASSERT_LT(next, def->indexCount);
        const IndexDef& index = def->indexes[next++];
        EXPECT_STREQ(index.name, c.name);
        EXPECT_STREQ(index.key, c.key);
        EXPECT_EQ(index.unique, c.unique);
    }
    // The listed rows only check a prefix, so the counts for t011 and t010 confirm that their
    // lists are complete.
    EXPECT_EQ(tableDef(kT011)->indexCount, 5u);
    EXPECT_EQ(tableDef(kT010)->indexCount, 3u);
}

// sys10 has neither an index nor a primary key either.
TEST(Dictionary, TablesWithoutIndex) {
    for (int i = 0; i < kTableCount; ++i) {
        const TableDef* table = tableDef(i);
        SCOPED_TRACE(table->name);
        // These three tables have a count of 0 and a null index pointer. Every other table has
        // between one and five indexes.
        if (i == kT014 || i == kT901 || i == kSys10) {
            EXPECT_EQ(table->indexCount, 0u);
            EXPECT_EQ(table->indexes, nullptr);
        } else {
            EXPECT_GE(table->indexCount, 1u);
            EXPECT_LE(table->indexCount, 5u);
            EXPECT_NE(table->indexes, nullptr);
        }
    }
}

TEST(Dictionary, ColumnTypesAndWidths) {
    struct Case {
        int table;
        const char* name;
        char type;
        std::uint32_t length;
        std::uint32_t decimals;
        const char* picture;
    };
    const Case cases[] = {
        {kT011, "BT_05", 'N', 12, 2, "@N 999,999,999.99"},  // picture wider than the column
        {kT010, "BF_13", 'N', 14, 4, "@N 999,999,999.9999"},
        {kT010, "BF_29", 'N', 9, 0, "@N 999,999,999"},
        {kListaA, "LI2_16", 'N', 4, 0, "@N 9999"},  // stores pixel widths such as 130
        {kT107, "T107_04", 'N', 7, 0, "@S7 9999999"},
        {kT116, "T116_04", 'N', 12, 2, "@N 9,999,999,999"},
        {kT110, "T110_01", 'C', 20, 0, "@S20!"},
        {kT010, "BF_04", 'D', 8, 0, "@D"},
        {kT010, "BF_16", 'M', 10, 0, ""},
        {kListaF, "LI1_08", 'L', 1, 0, "@L"},
        {kListaF, "LI1_06", 'C', 255, 0, "@S128!"},
        {kT901, "T901_09", 'C', 8, 0, "@D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldDef& f = field(c.table, c.name);
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(fieldLength(f), c.length);
        EXPECT_EQ(fieldDecimals(f), c.decimals);
        // width packs the length into the low 16 bits and the decimals into the high bits. For
        // BT_05, 12 and 2 give 0x0002000C, and fieldLength and fieldDecimals must split it the
        // same way.
        EXPECT_EQ(f.width & 0xFFFFu, c.length);
        EXPECT_EQ(f.width >> 16, c.decimals);
        EXPECT_STREQ(f.picture, c.picture);
    }
}

TEST(Dictionary, CaptionsPicturesAndFlags) {
    struct Case {
        int table;
        const char* name;
        const char* caption;
        const char* picture;
        std::uint32_t notNull;
        std::uint32_t inForm;
    };
    const Case cases[] = {
        {kListaA, "LI2_07", "Mezőnév|kódblokk", "@S90", 0, 1},
        {kListaA, "LI2_01", "Listakód", "999", 1, 1},
        {kListaR, "LI3_03", "while(){}", "@S30!", 0, 1},
        {kT010, "BF_01", "Bizonylat fajta", "@S2 99", 1, 0},
        {kT010, "BF_03", "Mozgásirány", "@S2 99", 1, 0},
        {kT010, "BF_14", "Számla ÁFA-értéke", "@N 999,999,999.9999", 0, 1},
        {kT011, "BT_20", "Felhasznált mennyiség", "@N 999,999,999.99", 1, 0},
        {kT014, "BE_08", "Be/Ki", "@S2 !X", 1, 1},
        {kT014, "BE_11", "Belső bizonylat", "@S!", 1, 1},
        {kT110, "T110_24", "Főkönyvi szám (KÉK)", "@S8 99999999", 0, 0},
        {kT111, "T111_08", "Bankszámlaszám", "@S26 99999999999999999999999999", 0, 1},
        {kT113, "T113_02", "Megyjegyzés", "", 0, 1},
        {kT122, "T122_05", "Beolvasó felhasználó", "@30", 1, 1},
        {kSys03, "SYS03_02", "Jelszó", "", 0, 0},
        {kSys10, "HUMOR", "Szöveg", "@S78", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldDef& f = field(c.table, c.name);
        EXPECT_STREQ(f.caption, c.caption);
        EXPECT_STREQ(f.picture, c.picture);
        // Both flags are stored as 0 or 1, as the sweep below also requires.
        EXPECT_EQ(f.notNull, c.notNull);
        EXPECT_EQ(f.inForm, c.inForm);
    }
}

TEST(Dictionary, WhenHooksAndCheckTexts) {
    // Editable fields use hookAlwaysTrue, read-only fields use hookNeverTrue, and kHook fields
    // have no when function but have whenHook set.
    enum Editable { kYes, kNo, kHook };
    struct Case {
        int table;
        const char* name;
        Editable editable;
        const char* check;
        const char* lookup;
    };
    const Case cases[] = {
        {kT010, "BF_01", kNo, "", "t107 \"BIZID\""},
        {kT010, "BF_02", kYes, "document number", ""},
        {kT010, "BF_11", kYes, "valid date, required", ""},
        {kT010, "BF_16", kYes, "", "t113 remark texts"},
        {kT011, "BT_03", kYes, "code in t108", "t108 \"RAKTÁR\""},
        {kT110, "T110_01", kHook, "required, new code in t110", "t110 by code"},
        {kT110, "T110_02", kHook, "required", "t110 \"TERMÉKNÉV\""},
        {kT110, "T110_21", kYes, "", "VAT rate from t109"},
        {kT111, "T111_01", kHook, "new code, not in t111", "t111 \"VEVŐKÓD\""},
        {kT109, "T109_04", kYes, "\"I\" or \"N\"", ""},
        {kSys07, "SYS07_03", kYes, "", "hook"},
        {kSys10, "HUMOR", kNo, "", ""},
        {kT901, "T901_01", kNo, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldDef& f = field(c.table, c.name);
        FieldHook expected = c.editable == kYes  ? hookAlwaysTrue
                             : c.editable == kNo ? hookNeverTrue
                                                 : nullptr;
        EXPECT_EQ(f.when, expected);
        EXPECT_EQ(f.whenHook, c.editable == kHook);
        EXPECT_STREQ(f.check, c.check);
        EXPECT_STREQ(f.lookup, c.lookup);
    }
    // Both hooks accept a null form and return a fixed result.
    EXPECT_EQ(hookAlwaysTrue(nullptr), 1);
    EXPECT_EQ(hookNeverTrue(nullptr), 0);
}

// Facts that hold for every table; a slip in any entry shows up here.
TEST(Dictionary, EveryTableIsWellFormed) {
    for (int i = 0; i < kTableCount; ++i) {
        const TableDef* table = tableDef(i);
        SCOPED_TRACE(table->name);
        const int count = fieldCount(i);
        ASSERT_GT(count, 0);

        // The entry just past the last column is all empty, and fieldCount must stop right before
        // it.
        const FieldDef& end = table->fields[count];
        EXPECT_EQ(end.type, 0);
        EXPECT_STREQ(end.name, "");
        EXPECT_EQ(end.width, 0u);
        EXPECT_EQ(end.when, nullptr);
        EXPECT_EQ(end.labelId, 0u);

        std::set<std::string> names;
        for (int j = 0; j < count; ++j) {
            const FieldDef& f = table->fields[j];
            SCOPED_TRACE(f.name);
            // insert reports false for a second column with the same name.
            EXPECT_TRUE(names.insert(f.name).second) << "duplicate column";
            EXPECT_NE(std::strchr("CNDML", f.type), nullptr);
            EXPECT_GT(fieldLength(f), 0u);
            // Decimals must be less than the length, so a width of 9 allows at most 8 decimals.
            EXPECT_LT(fieldDecimals(f), fieldLength(f));
            // Ids follow the column position: for the third column, j is 2, which gives labelId
            // 103 and editId 203.
            EXPECT_EQ(f.labelId, 100u + j + 1);
            EXPECT_EQ(f.editId, 200u + j + 1);
            EXPECT_LE(f.notNull, 1u);
            EXPECT_LE(f.inForm, 1u);
            // A field has no when function exactly when whenHook is set.
            EXPECT_EQ(f.when == nullptr, f.whenHook);
            EXPECT_EQ(f.valid, nullptr);
            EXPECT_EQ(f.help, nullptr);
            // check and lookup are always strings, possibly empty, so callers can read them
            // without a null test.
            ASSERT_NE(f.check, nullptr);
            ASSERT_NE(f.lookup, nullptr);
        }

        // Even tables without a key have a list, one that starts with kPrimaryKeyEnd; every entry
        // before the end is a column position.
        ASSERT_NE(table->primaryKey, nullptr);
        for (const std::uint32_t* key = table->primaryKey; *key != kPrimaryKeyEnd; ++key) {
            EXPECT_LT(*key, static_cast<std::uint32_t>(count));
        }

        for (std::uint32_t k = 0; k < table->indexCount; ++k) {
            const IndexDef& index = table->indexes[k];
            SCOPED_TRACE(index.name);
            EXPECT_STREQ(index.tag, "INDEX");
            EXPECT_LE(index.unique, 1u);
            // Every column named in an index key must exist in the same table.
            std::vector<std::string> columns = keyColumns(index.key);
            EXPECT_FALSE(columns.empty());
            for (const std::string& column : columns) {
                EXPECT_GE(fieldIndex(i, column), 0) << column;
            }
        }

        // The static data leaves every handler slot empty; handlers are bound at run time, as the
        // last test shows.
        EXPECT_EQ(table->onAppend, nullptr);
        EXPECT_EQ(table->onModify, nullptr);
        EXPECT_EQ(table->onDelete, nullptr);
        EXPECT_EQ(table->onList, nullptr);
        EXPECT_EQ(table->onSave, nullptr);
        EXPECT_EQ(table->extra1, nullptr);
        EXPECT_EQ(table->extra2, nullptr);
    }
}

// Only the pointer is compared, so the return value is never observed.
int testHandler(TableBrowser*) {
    return 7;
}

int testHook(Form*) {
    return 1;
}

TEST(Dictionary, SlotsCanBeBoundAtStartUp) {
    TableDef* table = mutableTableDef(kT110);
    ASSERT_EQ(table, tableDef(kT110));
    // mutableTableDef returns the same object tableDef reads, so the change is visible through the
    // const lookup.
    table->onAppend = testHandler;
    EXPECT_EQ(tableDef(kT110)->onAppend, testHandler);
    // The slot is reset so that tests which expect empty slots pass in any run order.
    table->onAppend = nullptr;

    const int bt03 = fieldIndex(kT011, "BT_03");
    FieldDef* f = mutableField(kT011, bt03);
    // mutableField must point at the same array entry, not at a copy.
    ASSERT_EQ(f, &tableDef(kT011)->fields[bt03]);
    f->valid = testHook;
    EXPECT_EQ(tableDef(kT011)->fields[bt03].valid, testHook);
    f->valid = nullptr;
}

}  // namespace
}  // namespace kerto
