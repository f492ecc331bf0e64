// The list generator through its handlers on the generator's own lists, with the header and
// column editors driven as a user would, over a real database.
#include <gtest/gtest.h>

#include <algorithm>

#include "db/connection.h"
#include "db/cursor.h"
#include "lists/column_editor.h"
#include "lists/definition_store.h"
#include "lists/list_browser.h"
#include "lists/list_generator.h"
#include "lists/list_handlers.h"
#include "lists/master_detail.h"
#include "lists/table_fields.h"
#include "tests/lists/lists_fixture.h"

namespace kerto::test {
namespace {

using Texts = std::vector<std::string>;

// Returns the position of the first item equal to text in the given list control, or -1 when no
// item matches.
int indexOf(const FakeDialog& d, int list, const std::string& text) {
    const auto& items = d.control(list)->items;
    auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

class GeneratorTest : public ListsTest {
  protected:
    // The two browsers are released before the base fixture's teardown runs.
    void TearDown() override {
        columnList.reset();
        headerList.reset();
        ListsTest::TearDown();
    }
    // The generator's two lists, linked, the header list on the given code.
    void openDefinitions(const std::string& code = {}, const std::string& rights = "IIIII") {
        // openListBrowser takes the rights by reference, so each call gets its own fresh copy of
        // the given rights.
        std::string own = rights;
        // List 900 holds the headers. List 901 holds the columns and is opened with the second
        // argument true, as a list that follows another.
        headerList = openListBrowser(*db, own, "900", false, nullptr, true);
        own = rights;
        columnList = openListBrowser(*db, own, "901", true, nullptr, true);
        ASSERT_TRUE(headerList && columnList);
        headerList->resize(400, 420);
        columnList->resize(400, 420);
        linkBrowsers({headerList.get(), columnList.get()});
        // Fills the column list with the columns of the first header before any searching starts.
        headerList->propagateRowChange();
        // Steps down at most 30 rows until the code column shows the wanted code. If the code
        // never appears, the loop ends and the ASSERT below fails the test.
        for (int i = 0; !code.empty() && i < 30 && headerList->value("`LI1_01`") != code; ++i)
            headerList->key(kKeyDown, {});
        if (!code.empty()) {
            ASSERT_EQ(headerList->value("`LI1_01`"), code);
        }
    }
    // A new list of the table's first `fields` columns, saved.
    void generate(const std::string& code, const std::string& table, int fields) {
        // The script runs when the next dialog opens. code, table and fields are captured by value
        // because the script outlives this call.
        dialogs->scripts.push_back([=, this](FakeDialog& d, DialogEvents&) {
            // returnSpec is read while the dialog is open. The tests expect "APP" for an insert,
            // "MOD" for a change and an empty string once the action has returned.
            seenSpec = headerList->returnSpec;
            const int t = indexOf(d, kGenTables, table);
            ASSERT_GE(t, 0);
            d.select(kGenTables, t);
            // The double click adds the table and offers its fields. Each double click on field 0
            // then moves the first field still offered, so the first `fields` columns are taken in
            // table order.
            d.doubleClick(kGenTables, t);
            for (int i = 0; i < fields; ++i) d.doubleClick(kGenFields, 0);
            d.setText(kGenCode, code);
            d.setText(kGenName, "Próbalista");
            d.click(kGenSave);
        });
    }
    // Reads one column of the lista_a row with this code and order into a string that starts
    // empty, building the condition by plain concatenation.
    std::string columnField(const std::string& code, const std::string& order, const char* column) {
        std::string value;
        db->queryValue("SELECT " + std::string(column) + " FROM lista_a WHERE LI2_01 = '" + code +
                           "' AND LI2_14 = '" + order + "'",
                       value);
        return value;
    }

    std::unique_ptr<TableBrowser> headerList;
    std::unique_ptr<TableBrowser> columnList;
    std::string seenSpec;
};
KERTO_DB_TEST_SUITE(GeneratorTest);

TEST_P(GeneratorTest, FiveFieldsMakeAListWithRoomBetweenItsColumns) {
    openDefinitions();
    generate("777", "t110", 5);
    // Insert on the header list opens the generator once, and saving makes the action return 1.
    EXPECT_EQ(headerList->runAction(kKeyInsert), 1);
    EXPECT_EQ(seenSpec, "APP");
    EXPECT_EQ(headerList->returnSpec, "");
    ASSERT_EQ(dialogs->runs.size(), 1u);
    EXPECT_EQ(dialogs->runs[0].result, 1);
    EXPECT_EQ(dialogs->runs[0].dialog->title(), "Listagenerátor");

    EXPECT_EQ(headers("LI1_01 = '777' and LI1_02 = 'Próbalista' and LI1_03 = 't110' and LI1_05 "
                      "= '`t110`' and LI1_07 = 'Felvisz;Módosít;Töröl;Lekérdez;Nyomtat'"),
              1);
    ListHeader stored;
    ASSERT_TRUE(readListHeader(*db, "777", stored));
    EXPECT_TRUE(stored.find);
    EXPECT_TRUE(stored.exit);
    EXPECT_EQ(listColumnExpressions(*db, "777"),
              (Texts{"`T110_01`", "`T110_02`", "`T110_03`", "`T110_04`", "`T110_05`"}));
    // Column orders start at 01 and step by three, so two free order codes lie between neighbours:
    // 01, 04, 07, 10, 13 for five fields.
    for (const char* order : {"01", "04", "07", "10", "13"})
        EXPECT_EQ(columns(std::string("LI2_01 = '777' and LI2_14 = '") + order + "'"), 1) << order;
    ListColumnRow first, quantity;
    ASSERT_TRUE(readListColumn(*db, "777", "01", first));
    EXPECT_EQ(first.caption, "Termék azonosító");
    EXPECT_EQ(first.mask, "@S20!");
    EXPECT_EQ(first.type, "C");
    EXPECT_EQ(first.width, "20");
    EXPECT_TRUE(first.visible);
    EXPECT_FALSE(first.sum);
    EXPECT_FALSE(first.range);
    ASSERT_TRUE(readListColumn(*db, "777", "13", quantity));
    EXPECT_EQ(quantity.type, "N");
    EXPECT_EQ(quantity.width, "12");
    EXPECT_EQ(columns("LI2_01 = '777' and LI2_13 = 20 and LI2_24 = 1 and LI2_12 = 0"), 1);

    // The new list runs, and the generator's lists show it.
    std::string rights = "IIIII";
    // The generated list opens with five columns, and neither the database nor the user was told
    // of any error.
    auto made = openListBrowser(*db, rights, "777", false, nullptr, true);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->columns.size(), 5u);
    EXPECT_EQ(odbcErrors(), 0u);
    EXPECT_EQ(user.messages.size(), 0u);
}

TEST_P(GeneratorTest, ADuplicateCodeOrAColumnClashLeavesNothing) {
    // A header 555 already exists, and a stray column row sits at 556/04, which is where the
    // second generated column of list 556 will go.
    run({"INSERT INTO lista_f (LI1_01, LI1_02) VALUES ('555', 'Megvan')",
         "INSERT INTO lista_a (LI2_01, LI2_14, LI2_07) VALUES ('556', '04', '`MARADT`')"});
    openDefinitions();
    generate("555", "t110", 2);
    // The duplicate code is refused before anything is written. The dialog stays open, the call
    // returns 0, and the old header keeps its name.
    EXPECT_EQ(listHeaderAppend(headerList.get()), 0);
    // The dialog stayed open with what was typed.
    EXPECT_EQ(dialogs->runs.back().result, 0);
    EXPECT_EQ(dialogs->runs.back().dialog->text(kGenName), "Próbalista");
    EXPECT_EQ(messages(), Texts{"A(z) 555 azonosítójú lista már létezik."});
    EXPECT_EQ(columns("LI2_01 = '555'"), 0);
    EXPECT_EQ(headers("LI1_01 = '555' and LI1_02 = 'Megvan'"), 1);

    // A column row the database refuses takes the header with it.
    user.clear();
    // For 556 the first column row fits but the second clashes at order 04. The header and the
    // column already written are removed, which leaves only the stray row, so the count is 1.
    generate("556", "t110", 2);
    EXPECT_EQ(listHeaderAppend(headerList.get()), 0);
    EXPECT_EQ(odbcErrors(), 1u);
    EXPECT_EQ(messages(), Texts{kInsertFailed});
    EXPECT_EQ(headers("LI1_01 = '556'"), 0);
    EXPECT_EQ(columns("LI2_01 = '556'"), 1);
    EXPECT_EQ(columns("LI2_01 = '556' and LI2_07 = '`MARADT`'"), 1);

    // No code: a word, and nothing written.
    user.clear();
    // An empty code gets a message and writes no header.
    generate("", "t110", 1);
    EXPECT_EQ(listHeaderAppend(headerList.get()), 0);
    EXPECT_EQ(messages(), Texts{"Az azonosító nem lehet üres!"});
    EXPECT_EQ(headers("LI1_01 = ''"), 0);
}

TEST_P(GeneratorTest, DoubleClicksWithModifiersAndTheFieldInformation) {
    openDefinitions();
    dialogs->scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        const Texts tables = d.control(kGenTables)->items;
        EXPECT_NE(std::find(tables.begin(), tables.end(), "t110"), tables.end());
        for (const std::string& t : tables) EXPECT_NE(t.rfind("sqlite_", 0), 0u) << t;
        // The relation box is limited to 100 characters, the size of the column that stores it.
        EXPECT_EQ(d.control(kGenRelation)->maxLength, 100);  // the column, not 128
        EXPECT_EQ(d.control(kGenFilter)->maxLength, 255);
        EXPECT_EQ(d.control(kGenCaptions)->maxLength, 40);
        EXPECT_EQ(d.control(kGenCode)->maxLength, 3);
        EXPECT_TRUE(d.isChecked(kGenFind));
        EXPECT_TRUE(d.isChecked(kGenExit));

        // The first click of a double click chooses the table too.
        d.doubleClick(kGenTables, indexOf(d, kGenTables, "t010"));
        d.doubleClick(kGenTables, indexOf(d, kGenTables, "t110"));
        EXPECT_EQ(d.text(kGenTableList), "`t010`, `t110`");
        EXPECT_EQ(d.control(kGenFields)->items[0], "`t110`.`T110_01`");
        const size_t offered = d.control(kGenFields)->items.size();

        // The three modifier flags choose the target: the second adds the field to the relation,
        // the first to the filter and the third to the order, where a second field is joined with
        // ", ". None of these moves the field out of the offered list.
        d.doubleClick(kGenFields, 0, {false, true, false});
        d.doubleClick(kGenFields, 1, {true, false, false});
        d.doubleClick(kGenFields, 0, {false, false, true});
        d.doubleClick(kGenFields, 1, {false, false, true});
        EXPECT_EQ(d.text(kGenRelation), "`t110`.`T110_01`");
        EXPECT_EQ(d.text(kGenFilter), "`t110`.`T110_02`");
        EXPECT_EQ(d.text(kGenOrder), "`t110`.`T110_01`, `t110`.`T110_02`");
        EXPECT_EQ(d.control(kGenFields)->items.size(), offered);  // nothing moved

        d.select(kGenFields, 4);
        EXPECT_EQ(d.text(kGenFieldInfo),
                  "[Név : T110_05] - [Típus : N] - [Hossz : 12] - [Tizedesek : 2]");
        // Plain double clicks move T110_02 and then T110_01 into the selected list, in click
        // order, and shrink the offered list by two.
        d.doubleClick(kGenFields, 1);
        d.doubleClick(kGenFields, 0);
        EXPECT_EQ(d.control(kGenSelected)->items, (Texts{"`t110`.`T110_02`", "`t110`.`T110_01`"}));
        EXPECT_EQ(d.control(kGenFields)->items.size(), offered - 2);
        d.select(kGenSelected, 1);
        EXPECT_EQ(d.text(kGenFieldInfo),
                  "[Név : T110_01] - [Típus : C] - [Hossz : 20] - [Tizedesek : 0]");
        // Back to the fields, in the table's order.
        d.doubleClick(kGenSelected, 0);
        EXPECT_EQ(d.control(kGenSelected)->items, Texts{"`t110`.`T110_01`"});
        EXPECT_EQ(d.control(kGenFields)->items[0], "`t110`.`T110_02`");
        EXPECT_EQ(d.control(kGenFields)->items.size(), offered - 1);

        // What does not fit the column is not appended.
        d.setText(kGenRelation, std::string(90, 'x'));
        d.doubleClick(kGenFields, 0, {false, true, false});
        EXPECT_EQ(d.text(kGenRelation), std::string(90, 'x'));
        EXPECT_EQ(messages(), Texts{"Nem fér el a mezőben: legfeljebb 100 karakter lehet benne."});
    });
    // The script never saves, so the append returns 0.
    EXPECT_EQ(listHeaderAppend(headerList.get()), 0);
}

TEST_P(GeneratorTest, ATableNameWithAQuoteIsRefusedNotSpliced) {
    // The table name contains a backtick. MariaDB quotes it by doubling the backtick, and the
    // other backend uses double quotes.
    dropTable(isMaria() ? "`kt_x``y`" : "\"kt_x`y\"");
    run({isMaria() ? "CREATE TABLE `kt_x``y` (a INTEGER)" : "CREATE TABLE \"kt_x`y\" (a INTEGER)"});
    logged.clear();
    // A name with a quote yields no fields and one message, without running any SQL: no ODBC
    // errors and nothing logged.
    EXPECT_EQ(tableFieldItems(*db, "kt_x`y"), Texts{});
    EXPECT_EQ(tableFieldItems(*db, "t108"), (Texts{"`t108`.`T108_01`", "`t108`.`T108_02`"}));
    EXPECT_EQ(messages(),
              Texts{"A tábla neve idézőjelet tartalmaz, a mezői nem olvashatók: kt_x`y"});
    EXPECT_EQ(odbcErrors(), 0u);
    EXPECT_TRUE(logged.empty());
    dropTable(isMaria() ? "`kt_x``y`" : "\"kt_x`y\"");
}

TEST_P(GeneratorTest, ModifyChangesTheHeaderAndDeleteLeavesNothing) {
    openDefinitions();
    generate("777", "t110", 3);
    ASSERT_EQ(headerList->runAction(kKeyInsert), 1);
    // The lists are reopened with the header list positioned on the freshly generated list 777.
    openDefinitions("777");
    EXPECT_EQ(columnTexts(*columnList, 3), (Texts{"`T110_01`", "`T110_02`", "`T110_03`"}));

    dialogs->scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        seenSpec = headerList->returnSpec;
        EXPECT_EQ(d.text(kGenSave), "&Módosít");
        EXPECT_EQ(d.text(kGenCode), "777");
        EXPECT_EQ(d.text(kGenName), "Próbalista");
        EXPECT_EQ(d.currentItemText(kGenTables), "t110");
        EXPECT_EQ(d.control(kGenSelected)->items, (Texts{"`T110_01`", "`T110_02`", "`T110_03`"}));
        for (int list : {kGenTables, kGenFields, kGenSelected}) EXPECT_FALSE(d.isEnabled(list));
        d.setFocus(kGenCode);
        // In change mode the code cannot be edited, so the typed 9 leaves 777.
        d.type("9");
        EXPECT_EQ(d.text(kGenCode), "777");
        d.setText(kGenName, "Új név");
        d.setText(kGenFilter, "`T110_05` > 0");
        // Clicking the check box turns the exit flag off, and the stored header then reads exit
        // false.
        d.click(kGenExit);
        d.click(kGenSave);
    });
    // Enter opens the generator in change mode. The three columns stay as they were.
    EXPECT_EQ(headerList->runAction(kKeyEnter), 1);
    EXPECT_EQ(seenSpec, "MOD");
    EXPECT_EQ(headers("LI1_01 = '777' and LI1_02 = 'Új név' and LI1_06 = '`T110_05` > 0' and "
                      "LI1_03 = 't110'"),
              1);
    ListHeader stored;
    ASSERT_TRUE(readListHeader(*db, "777", stored));
    EXPECT_FALSE(stored.exit);
    EXPECT_EQ(columns("LI2_01 = '777'"), 3);
    EXPECT_EQ(headerList->value("`LI1_02`"), "Új név");  // the browser kept its row

    // The delete key opens the same dialog as a confirmation with the name read-only, and the
    // header and all its columns go.
    dialogs->scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kGenSave), "&Töröl");
        EXPECT_TRUE(d.control(kGenName)->readOnly);
        EXPECT_FALSE(d.isEnabled(kGenFind));
        d.click(kGenSave);
    });
    EXPECT_EQ(headerList->runAction(kKeyDelete), 1);
    EXPECT_EQ(headers("LI1_01 = '777'"), 0);
    EXPECT_EQ(columns("LI2_01 = '777'"), 0);
    EXPECT_EQ(user.messages.size(), 0u);
}

// Definitions are SQL that runs for every user of a list: the handlers change them only on the
// generator's lists and with the right for the change.
TEST_P(GeneratorTest, HandlersNeedTheirListAndTheRight) {
    // With these rights the header list offers no delete action, and each handler below refuses
    // with the same message and opens no dialog.
    openDefinitions("110", "IINII");
    EXPECT_EQ(headerList->action(kKeyDelete), nullptr);
    EXPECT_EQ(listHeaderDelete(headerList.get()), 0);
    EXPECT_EQ(listColumnAppend(headerList.get()), 0);  // not a list of columns
    EXPECT_EQ(listHeaderAppend(columnList.get()), 0);  // not a list of headers
    EXPECT_EQ(messages(), Texts(3, "Nincs jogosultsága a listadefiníció módosításához."));
    EXPECT_TRUE(dialogs->runs.empty());
    EXPECT_EQ(headers("LI1_01 = '110'"), 1);
}

// List 110 starts with columns at orders 01 and 04, and the editor inserts one at 03 between them.
TEST_P(GeneratorTest, ColumnEditorAddsChangesAndDeletesOneColumn) {
    openDefinitions("110");
    dialogs->scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        seenSpec = columnList->returnSpec;
        EXPECT_EQ(d.title(), "Lista tételek");
        EXPECT_EQ(d.text(kColCode), "110");
        EXPECT_TRUE(d.control(kColCode)->readOnly);
        EXPECT_EQ(d.text(kColType), "C");
        d.setText(kColOrder, "03");
        d.setText(kColCaption, "Összegfokozat");
        d.setText(kColExpression, "`T101_03`");
        // A width of "x" and a flag of "Q" are each refused with a message while the dialog stays
        // open. The lower-case "i" is accepted.
        d.setText(kColWidth, "x");
        d.click(kColOk);
        EXPECT_FALSE(d.ended());
        d.setText(kColWidth, "4");
        d.setText(kColVisible, "Q");
        d.click(kColOk);
        EXPECT_FALSE(d.ended());
        d.setText(kColVisible, "i");
        d.click(kColOk);
    });
    EXPECT_EQ(columnList->runAction(kKeyInsert), 1);
    EXPECT_EQ(seenSpec, "APP");
    EXPECT_EQ(messages(), (Texts{"A szélesség 0 és 999 közötti egész szám lehet.",
                                 "A(z) \"Listamező\" értéke I vagy N lehet."}));
    EXPECT_EQ(columns("LI2_01 = '110' and LI2_14 = '03' and LI2_07 = '`T101_03`' and LI2_06 = 4 "
                      "and LI2_13 = 4 and LI2_11 = 1 and LI2_08 = 0 and LI2_24 = 1 and LI2_05 = "
                      "'C'"),
              1);
    // Home with the second modifier goes to the top. The new 03 row now sits between the 01 and 04
    // columns.
    columnList->key(kKeyHome, {false, true, false});
    EXPECT_EQ(columnTexts(*columnList, 3), (Texts{"`T101_01`", "`T101_03`", "`T101_02`"}));

    // The first column: its flags shown as I and N, its caption changed.
    user.clear();
    dialogs->scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kColOk), "&Módosít");
        EXPECT_EQ(d.text(kColOrder), "01");
        EXPECT_EQ(d.text(kColVisible), "I");
        EXPECT_EQ(d.text(kColSum), "N");
        d.setText(kColCaption, "Kód");
        d.setText(kColSum, "I");
        d.click(kColOk);
    });
    EXPECT_EQ(columnList->runAction(kKeyEnter), 1);
    EXPECT_EQ(columns("LI2_01 = '110' and LI2_14 = '01' and LI2_03 = 'Kód' and LI2_08 = 1"), 1);

    // A column deleted by another workstation while the dialog is open.
    user.clear();
    // Another connection deletes the row while the confirmation is open. The delete then finds no
    // row, keeps the dialog open, shows kColumnDeleteFailed and returns 0.
    dialogs->scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kColOk), "&Töröl");
        EXPECT_TRUE(d.control(kColCaption)->readOnly);
        auto other = connectAgain();
        other->execute("DELETE FROM lista_a WHERE LI2_01 = '110' AND LI2_14 = '01'", 1);
        d.click(kColOk);
        EXPECT_FALSE(d.ended());
    });
    EXPECT_EQ(listColumnDelete(columnList.get()), 0);
    EXPECT_EQ(messages(), Texts{kColumnDeleteFailed});

    user.clear();
    // Refreshes the column list after the outside delete, which makes the 03 row the current one.
    headerList->propagateRowChange();
    ASSERT_EQ(columnList->value("`LI2_14`"), "03");
    dialogs->scripts.push_back([&](FakeDialog& d, DialogEvents&) { d.click(kColOk); });
    // Deleting 03 leaves only the 04 column of list 110.
    EXPECT_EQ(listColumnDelete(columnList.get()), 1);
    EXPECT_EQ(columns("LI2_01 = '110'"), 1);
    EXPECT_EQ(columns("LI2_01 = '110' and LI2_14 = '04'"), 1);
    EXPECT_TRUE(user.messages.empty());
}

}  // namespace
}  // namespace kerto::test
