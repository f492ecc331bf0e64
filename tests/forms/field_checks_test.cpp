// The field checks as the dictionary's slots hold them after binding: the plain value checks,
// and the two code families against a real database.
#include "forms/field_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/schema.h"
#include "dict/dictionary.h"
#include "forms/code_checks.h"
#include "forms/field_hooks.h"
#include "forms/form.h"
#include "forms/parameter_chooser.h"
#include "rtl/settings.h"
#include "tests/support/db_fixture.h"
#include "tests/support/dictionary_guard.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// The bound hook of a dictionary column.
const FieldDef& column(const std::string& name) {
    // Exercises the field checks that `bindFieldChecks` puts into the dictionary's hook slots,
    // calling them through a minimal form. `column` finds a column's definition by name across
    // every table, and `CheckForm` builds a form with some context fields and the field under test
    // as the current one, then calls its bound `valid` hook. Plain value checks run without a
    // connection; the code checks run against a database seeded in `CodeCheckTest::SetUp`, with
    // cases for padding, existence, subgroups, quoted input and failed queries. A last test drives
    // `chooseParameterValue` through scripted dialogs for each parameter type.
    for (int t = 0; t < kTableCount; ++t)
        if (const int n = fieldIndex(t, name); n >= 0) return tableDef(t)->fields[n];
    // An unknown name fails the test but returns an empty static definition, so callers can go on
    // without a null.
    ADD_FAILURE() << "no column " << name;
    static const FieldDef none{};
    return none;
}

// A form holding the other fields first and the field under test last, as current.
struct CheckForm {
    CheckForm(const std::string& name, const std::string& typed,
              const std::vector<std::pair<std::string, std::string>>& others, Connection* db) {
        formCreate(form, "Teszt", nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                   static_cast<int>(others.size()) + 1);
        form.connection = db;
        int index = 0;
        for (const auto& [other, value] : others) {
            const FieldDef& def = column(other);
            formAddField(form, other, 101 + index, def.caption, 201 + index, value, def.type,
                         static_cast<int>(fieldLength(def)), "", nullptr, nullptr, nullptr, index,
                         "");
            ++index;
        }
        const FieldDef& def = column(name);
        formAddField(form, name, 101 + index, def.caption, 201 + index, typed, def.type,
                     static_cast<int>(fieldLength(def)), "", nullptr, nullptr, nullptr, index, "");
        form.current = index;
        valid = def.valid;
    }
    // Returns -1 when the column has no bound check, which no expected result of 0 or 1 matches.
    int check() { return valid ? valid(&form) : -1; }
    const std::string& value() const {
        return form.fields[static_cast<std::size_t>(form.current)].value;
    }

    Form form;
    FieldHook valid = nullptr;
};

TEST(FieldChecks, PlainChecksOfTheDictionary) {
    DictionaryGuard unbound;
    resetSettings();
    bindFieldChecks();
    struct Case {
        std::string field;
        std::string typed;
        std::string message;  // empty: accepted
        std::string format = "YYYY.MM.DD";
    };
    const std::vector<Case> cases = {
        {"BT_05", "0", "Mennyiség:A mező kitöltése kötelező!"},
        {"BT_05", "", "Mennyiség:A mező kitöltése kötelező!"},
        {"BT_05", "0.01", ""},
        {"T108_02", "", "Megnevezés:A mező kitöltése kötelező!"},
        {"T108_02", "Bolt", ""},
        {"T109_04", "I", ""},
        {"T109_04", "N", ""},
        {"T109_04", "i", "Csak \"I\" vagy \"N\" adható meg!"},
        {"T109_04", "", "Csak \"I\" vagy \"N\" adható meg!"},
        {"T116_03", "20a4", "Az év csak számjegyeket tartalmazhat!"},
        {"T116_03", "202", "Az év kitöltése kötelező teljes hosszban (4-karakter)!"},
        {"T116_03", " 2024 ", ""},
        {"BB_04", "2024.05.01", ""},
        {"BB_04", "", ""},
        {"BB_04", "2024.02.30", "Hibás dátum!"},
        {"BB_04", "2024.5.1", "A dátum formátuma : YYYY.MM.DD"},
        {"BB_04", "2024-05-01", "Hibás dátum!"},
        {"BB_04", "2024.05.0x", "Hibás dátum!"},
        {"BB_04", "01/05/2024", "", "DD/MM/YYYY"},
        {"BB_04", "31/04/2024", "Hibás dátum!", "DD/MM/YYYY"},
        {"BB_04", "1/5/2024", "A dátum formátuma : DD/MM/YYYY", "DD/MM/YYYY"},
        {"BF_11", "", "Fizetési határidő:A mező kitöltése kötelező!"},
        {"BF_11", "2024.02.29", ""},
        {"BF_11", "2023.02.29", "Hibás dátum!"},
        {"T107_03", "3", "A mozgásirány csak '0-1-2' értéket vehet fel!"},
        {"T107_03", "2", ""},
        {"T107_03", "", "A mozgásirány csak '0-1-2' értéket vehet fel!"},
    };
    for (const Case& c : cases) {
        // The date format setting is changed for the one case only and restored when the scope
        // ends.
        ScopedSetting format(kSetDateFormat, c.format);
        // With no other fields the tested field is index 0, which the next line overwrites.
        CheckForm f(c.field, "", {}, nullptr);
        // The value as the user left it in the control, not as formAddField converts it.
        f.form.fields[0].value = c.typed;
        const int accepted = f.check();
        EXPECT_EQ(accepted, c.message.empty() ? 1 : 0) << c.field << " '" << c.typed << "'";
        // Rejections leave "caption:message" or the check's own text in the form; acceptance
        // leaves it empty.
        EXPECT_EQ(f.form.message, c.message) << c.field << " '" << c.typed << "'";
    }
}

TEST(FieldChecks, BindingFillsEveryCheckTheFormsOwn) {
    DictionaryGuard unbound;
    bindFieldChecks();
    // The bound hooks are compared by function address with the functions the forms use.
    EXPECT_EQ(column("T107_03").valid, checkDirection);
    EXPECT_EQ(column("T116_03").valid, checkYear);
    EXPECT_EQ(column("BF_11").valid, checkRequiredDate);
    for (const char* editable : {"T110_01", "T110_02", "T111_01"})
        EXPECT_EQ(column(editable).when, hookAlwaysTrue) << editable;
    EXPECT_EQ(column("SYS07_03").help, chooseParameterValue);
    // Every column whose check the dictionary describes as a code has a hook of the families,
    // and every column of the families is a column of the dictionary.
    for (int t = 0; t < kTableCount; ++t)
        for (int n = 0; n < fieldCount(t); ++n) {
            const FieldDef& f = tableDef(t)->fields[n];
            const std::string check = f.check ? f.check : "";
            // Any check text containing "code" needs a hook from `codeCheckHook`; the reverse loop
            // then requires a check on every column the families list.
            if (check.find("code") != std::string::npos) {
                EXPECT_NE(codeCheckHook(f.name), nullptr) << f.name << " " << check;
            }
        }
    for (const std::string& name : codeCheckedFields()) EXPECT_NE(column(name).valid, nullptr);
    // Those of the document forms wait for them.
    EXPECT_EQ(column("BF_02").valid, nullptr);
    EXPECT_EQ(column("BT_10").valid, nullptr);
}

TEST(FieldChecks, CodesAreNormalisedByTheirPadMode) {
    struct Case {
        std::string typed;
        int width, padMode;
        bool existing;
        std::string result;  // "!" when the digit test fails
    };
    const std::vector<Case> cases = {
        {"7", 5, 1, false, "00007"},
        {" 12 ", 5, 1, true, "00012"},
        {"123456", 5, 1, false, "12345"},
        {"", 4, 1, true, "0000"},
        {"12a", 5, 1, false, "!"},
        {"3", 8, 2, false, "30000000"},
        {"123456789", 8, 2, true, "12345678"},
        {"3 1", 8, 2, true, "!"},
        {" ab ", 8, 3, false, " ab "},
        {" ab ", 8, 3, true, "ab"},
        {"ő1", 2, 1, true, "!"},
        {"árvíztűrő", 4, 3, true, "árvíztűrő"},
    };
    for (const Case& c : cases) {
        std::string value = c.typed;
        // Pad mode 1 zero-pads on the left and cuts to width ("7" to "00007"), mode 2 pads on the
        // right ("3" to "30000000"), mode 3 trims only codes that must exist and does not cut to
        // width.
        const bool ok = normaliseCode(value, c.width, c.padMode, c.existing);
        EXPECT_EQ(ok ? value : "!", c.result) << "'" << c.typed << "' " << c.padMode;
        if (!ok) {
            // A failed digit test leaves the value as typed.
            EXPECT_EQ(value, c.typed);
        }
    }
}

class CodeCheckTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The dictionary tables are dropped and `checkSchema` runs on the database before the rows
        // the code cases look up are inserted.
        dropDictionaryTables();
        checkSchema(*db);
        run({"INSERT INTO t111 (T111_01, T111_02) VALUES ('00007', 'Kovács Kft.')",
             "INSERT INTO t101 (T101_01, T101_02) VALUES ('40000000', 'Anyag')",
             "INSERT INTO t102 (T102_01, T102_02) VALUES ('AB', 'Műhely')",
             "INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('5', 'Általános 27%', 27)",
             "INSERT INTO t114 (T114_01, T114_02) VALUES ('0001', 'Vasáru')",
             "INSERT INTO t115 (T115_01, T115_02, T115_03) VALUES ('0001', '0002', 'Csavar')",
             "INSERT INTO t110 (T110_01, T110_02, T110_28) VALUES ('CSAV-M6', 'Csavar M6', 'I')",
             "INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Központi raktár')"});
        // Binding runs after the guard member is constructed, and the guard is declared last so it
        // is destroyed first.
        bindFieldChecks();
        user.clear();
    }
    DictionaryGuard unbound;
};
KERTO_DB_TEST_SUITE(CodeCheckTest);

TEST_P(CodeCheckTest, TypedCodesAreStoredPaddedOrRejected) {
    struct Case {
        std::string field;
        std::string typed;
        std::string result;  // the stored value, or the message of a rejection
        std::vector<std::pair<std::string, std::string>> others = {};
    };
    const std::vector<Case> cases = {
        {"T111_01", "12", "00012"},
        {"T111_01", " 7", "Már létező vevő azonosító!"},
        {"T111_01", "123456", "12345"},
        {"BF_05", "12a", "A(z) partner csak számjegyeket tartalmazhat!"},
        {"BF_05", "7", "00007"},
        {"BF_05", "12", "Nem létező partner!"},
        {"T101_01", "3", "30000000"},
        {"T101_01", "4", "Már létező költségnem!"},
        {"T110_25", "4", "40000000"},
        // A code of pad mode 3 is trimmed when it must exist and kept as typed when it is new.
        {"BF_06", " AB ", "AB"},
        {"T102_01", " AB", " AB"},
        {"T102_01", "AB", "Már létező költséghely!"},
        {"T110_01", "", "A termékazonosító kitöltése kötelező!"},
        {"T110_01", "   ", "A termékazonosító kitöltése kötelező!"},
        {"T110_01", "CSAV-M6", "Már létező termék azonosító!"},
        {"T110_01", "CSAV-M8", "CSAV-M8"},
        {"T021_02", "CSAV-M6 ", "CSAV-M6"},
        {"T021_01", "1", "0001"},
        {"T109_03", "9", "Nem létező ÁFA kód!"},
        // Subgroups against the main group of the same form, padded like it.
        {"T115_02", "2", "Már létező alcsoport!", {{"T115_01", "1"}}},
        {"T115_02", "3", "0003", {{"T115_01", "1"}}},
        {"T110_17", "2", "0002", {{"T110_16", "0001"}}},
        {"T110_17", "2", "Nem létező alcsoport!", {{"T110_16", "0003"}}},
        {"T116_02", "02", "0002", {{"T116_01", "1"}}},
        // A quote is part of the code, never of the statement.
        {"T102_01", "O'B", "O'B"},
        {"BF_06", "X' OR '1' = '1", "Nem létező költséghely!"},
        {"T110_17",
         "2' OR '1' = '1",
         "A(z) alcsoport csak számjegyeket tartalmazhat!",
         {{"T110_16", "0001"}}},
        {"T110_17", "0002", "Nem létező alcsoport!", {{"T110_16", "x' OR 'a' = 'a"}}},
    };
    for (const Case& c : cases) {
        CheckForm f(c.field, c.typed, c.others, db.get());
        const int accepted = f.check();
        // An accepted code is read back from the field as stored, a rejected one by its message.
        const std::string got = accepted == 1 ? f.value() : f.form.message;
        EXPECT_EQ(got, c.result) << c.field << " '" << c.typed << "'";
        // A code that is no code is left as typed, for the user to mend.
        if (got.find("számjegyeket") != std::string::npos) {
            EXPECT_EQ(f.value(), c.typed) << c.field;
        }
    }
    // Rejections reach the form's message only; no message box is shown.
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(CodeCheckTest, VatCodeShowsTheNameOfTheRateBesideIt) {
    FakeDialog dialog;
    // The label starts with stale text so an accepted code must overwrite it and a rejected one
    // must clear it.
    dialog.add(kVatNameControl, ControlKind::Label, "régi név");
    for (const auto& [typed, accepted, name, message] :
         std::vector<std::tuple<std::string, int, std::string, std::string>>{
             {"5", 1, "Általános 27%", ""}, {"9", 0, "", "Nem létező ÁFA kód!"}}) {
        CheckForm f("T109_03", typed, {}, db.get());
        f.form.dialog = &dialog;
        EXPECT_EQ(f.check(), accepted) << typed;
        EXPECT_EQ(dialog.text(kVatNameControl), name) << typed;
        EXPECT_EQ(f.form.message, message) << typed;
    }
}

TEST_P(CodeCheckTest, ACountThatFailsRejectsInBothFamilies) {
    // Dropping t117 and reloading the table names makes the count query of both families fail with
    // a database error.
    dropTable("t117");
    db->loadTableNames();
    user.clear();
    for (const char* field : {"T117_01", "T110_27"}) {
        CheckForm f(field, "VISA", {}, db.get());
        EXPECT_EQ(f.check(), 0) << field;
        EXPECT_EQ(f.form.message,
                  "A(z) kártya típus ellenőrzése nem sikerült, kérem próbálja újra!");
    }
    // The database's refusal was shown as it happened.
    ASSERT_FALSE(user.messages.empty());
    EXPECT_EQ(user.messages[0].title, "ODBC error");
    // Without a connection nothing is taken on trust either.
    CheckForm none("T108_01", "1", {}, nullptr);
    // Without a connection even an existence check returns 0.
    EXPECT_EQ(none.check(), 0);
}

TEST(ParameterChooser, EachTypeOpensItsChooser) {
    ScriptedUserIo user;
    ScriptedDialogSystem dialogs;
    // Dialogs answer in queue order; the second colour and date answers are nullopt, as if the
    // dialog was closed.
    dialogs.colors = {rgb(0x12, 0x34, 0x56), std::nullopt};
    dialogs.fonts = {std::string("DejaVu Serif")};
    dialogs.files = {std::string("/tmp/import/rendeles.dbf")};
    dialogs.folders = {std::string("/srv/kerto")};
    dialogs.dates = {std::string("2025-03-31"), std::nullopt};
    struct Case {
        std::string type, before, after;
    };
    const std::vector<Case> cases = {
        {"Color", "12632256", "5649426"},  // 0x563412: red in the low byte
        {"Color", "0", "0"},               // closed: the value stays
        {"Font", "Terminal", "DejaVu Serif"},
        {"File", "~/Kerto/x.dbf", "/tmp/import/rendeles.dbf"},
        {"Dir", "C:\\", "/srv/kerto"},
        {"Dátum", "20050101", "20250331"},
        {"Dátum", "20051231", "20051231"},
        {"Char", "1", "1"},
    };
    for (const Case& c : cases) {
        Form form;
        formCreate(form, "Paraméter", nullptr, nullptr, nullptr, nullptr, nullptr, kSys07, 2);
        formAddField(form, "SYS07_02", 102, "Mező típus", 202, c.type, 'C', 5, "", nullptr, nullptr,
                     nullptr, 0, "");
        formAddField(form, "SYS07_03", 103, "Érték", 203, c.before, 'C', 30, "", nullptr, nullptr,
                     chooseParameterValue, 1, "");
        form.current = 1;
        EXPECT_EQ(chooseParameterValue(&form), 1);
        EXPECT_EQ(form.fields[1].value, c.after) << c.type;
    }
    // Stored dates "20050101" and "20051231" are handed to the date dialog as "2005-01-01" and
    // "2005-12-31"; the returned "2025-03-31" is stored as "20250331".
    EXPECT_EQ(dialogs.dateRequests, (std::vector<std::string>{"2005-01-01", "2005-12-31"}));
}

}  // namespace
}  // namespace kerto::test
