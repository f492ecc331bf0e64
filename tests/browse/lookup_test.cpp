// The lookups as the fields of a form open them: the table and list lookups with the fake
// dialog system, the F1 hooks with their modifier keys, the item lookup and the description.
#include "browse/lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/description.h"
#include "browse/lookup_hooks.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/schema.h"
#include "dict/dictionary.h"
#include "forms/form.h"
#include "frame/database_setup.h"
#include "frame/dictionary_hooks.h"
#include "frame/users.h"
#include "lists/list_lookup.h"
#include "platform/main_window.h"
#include "print/print_device.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"
#include "tests/support/dictionary_guard.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// The browser a lookup dialog shows, with a page of ten rows.
TableBrowser& gridOf(FakeDialog& dialog) {
    auto* browser = dynamic_cast<TableBrowser*>(dialog.control(kLookupGrid)->grid);
    EXPECT_NE(browser, nullptr);
    browser->resize(400, 220);
    return *browser;
}

// A script that moves down `down` rows and presses a key in the grid.
ScriptedDialogSystem::Script pick(int down, int key = kKeyEnter) {
    return [down, key](FakeDialog& d, DialogEvents&) {
        TableBrowser& grid = gridOf(d);
        for (int i = 0; i < down; ++i) grid.key(kKeyDown, {});
        grid.key(key, {});
    };
}

class LookupTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        dropDictionaryTables();
        ASSERT_TRUE(setUpDatabase(*db).ok());
        // The warehouse 0001 "Központi raktár" comes with the database.
        run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Bolt')",
             "INSERT INTO t108 (T108_01, T108_02) VALUES ('0003', 'Telep')",
             "INSERT INTO t111 (T111_01, T111_02, T111_03) VALUES ('00001', 'Kovács Kft.', "
             "'Pécs')",
             "INSERT INTO t111 (T111_01, T111_02, T111_03) VALUES ('00002', 'Szabó és Társa', "
             "'Győr')",
             "INSERT INTO t114 (T114_01, T114_02) VALUES ('0001', 'Vasáru')",
             "INSERT INTO t115 (T115_01, T115_02, T115_03) VALUES ('0001', '0007', 'Csavar')",
             "INSERT INTO t110 (T110_01, T110_02, T110_28) VALUES ('12A', 'Csavar M6', 'I')",
             "INSERT INTO t110 (T110_01, T110_02, T110_28) VALUES ('12B', 'Csavar M8', 'N')",
             "INSERT INTO t110 (T110_01, T110_02, T110_28) VALUES ('130', 'Csavarhúzó 12-es', "
             "'I')",
             "INSERT INTO t110 (T110_01, T110_02, T110_28) VALUES ('X1', 'Alátét 12%', 'I')",
             "INSERT INTO t110 (T110_01, T110_02, T110_28) VALUES ('X2', 'Alátét 125', 'I')"});
        bindDictionaryHooks();
        dialogs.addTemplate(kLookupTemplate, {{kLookupGrid, ControlKind::List, {}},
                                              {kLookupOk, ControlKind::Button, "&Kiválaszt"},
                                              {kLookupCancel, ControlKind::Button, "&Mégse"}});
        for (const char* name : {kDescriptionTemplate, kRichDescriptionTemplate})
            dialogs.addTemplate(name, {{kDescriptionText, ControlKind::Memo, {}},
                                       {kDescriptionPrint, ControlKind::Button, "&Nyomtat"},
                                       {kDescriptionClose, ControlKind::Button, "&Bezár"}});
        useParameters("1");
        user.clear();
    }
    // KOVACS's session, the lookups offering the append or not.
    void useParameters(const std::string& online) {
        parameters = sessionParameters(*db, {{"ONLINEAPP", online}}, "KOVACS");
    }
    SystemParameters parameters;
    void TearDown() override {
        removeValue("", 'C');
        DbTest::TearDown();
    }

    // A form over the table with one field, the column of that table, in a fake dialog.
    struct FieldForm {
        Form form;
        FakeDialog dialog;
    };
    std::unique_ptr<FieldForm> fieldForm(int table, const std::string& name,
                                         const std::string& value) {
        auto f = std::make_unique<FieldForm>();
        const FieldDef& def = tableDef(table)->fields[fieldIndex(table, name)];
        formCreate(f->form, "Teszt", nullptr, nullptr, nullptr, nullptr, nullptr, table, 1);
        f->form.connection = db.get();
        f->form.parameters = &parameters;
        formAddField(f->form, name, 101, def.caption, 201, value, def.type,
                     static_cast<int>(fieldLength(def)), "", hookAlwaysTrue, nullptr, def.help, 0,
                     "");
        f->dialog.setEvents(&f->form.events());
        f->dialog.add(201, ControlKind::Edit);
        f->form.initDialog(f->dialog);
        return f;
    }
    // F1 in the field with the modifiers; the field's text afterwards.
    std::string pressF1(FieldForm& f, Modifiers modifiers = {}) {
        f.dialog.setFocus(201);
        f.dialog.key(kKeyF1, modifiers);
        return f.dialog.text(201);
    }
    // The maintenance entry of a table for the user with the rights.
    void maintenanceEntry(const std::string& alias, int command, const std::string& rights) {
        run(
            {"INSERT INTO sys01 (SYS01_01, SYS01_02, SYS01_03, SYS01_04, SYS01_05) VALUES "
             "('0101000000', 'Törzs', '" +
                 std::to_string(command % 100) + "', 'TORZS(" + alias + ",TORZS)', " +
                 std::to_string(command) + ")",
             "INSERT INTO sys04 (SYS04_01, SYS04_02, SYS04_03, SYS04_04) VALUES ('01" +
                 std::to_string(command % 100) + "000000', 'KOVACS', '" + rights + "', " +
                 std::to_string(command) + ")"});
    }

    // The dialogs that were shown, by template name or title.
    std::vector<std::string> opened() const {
        std::vector<std::string> names;
        for (const auto& r : dialogs.runs)
            if (r.dialog) names.push_back(r.name);
        return names;
    }

    DictionaryGuard unbound;
    ScriptedDialogSystem dialogs;
};
KERTO_DB_TEST_SUITE(LookupTest);

TEST_P(LookupTest, TableLookupReturnsTheColumnAtItsPosition) {
    struct Case {
        int table;
        int position;
        ScriptedDialogSystem::Script script;
        std::string result;
    };
    const std::vector<Case> cases = {
        {kT108, 1, pick(1), "0002"},
        {kT108, 2, pick(2), "Telep"},
        {kT108, 3, pick(0), ""},  // no such column
        {kT111, 2, pick(1), "Szabó és Társa"},
        {kT115, 2, pick(1), "0007"},  // after the starter subgroup 0000
        {kT108, 1, pick(1, kKeyEscape), ""},
        {kT108, 1,
         [](FakeDialog& d, DialogEvents&) {
             gridOf(d).key(kKeyDown, {});
             d.click(kLookupOk);
         },
         "0002"},
        {kT108, 1,
         [](FakeDialog& d, DialogEvents&) {
             gridOf(d).key(kKeyDown, {});
             d.click(kLookupCancel);
         },
         ""},
    };
    for (const Case& c : cases) {
        dialogs.scripts.push_back(c.script);
        EXPECT_EQ(openTableLookup(*db, c.table, c.position, false, ""), c.result)
            << tableName(c.table) << " " << c.position;
        FakeDialog& shown = *dialogs.lastRun().dialog;
        EXPECT_EQ(dialogs.lastRun().name, kLookupTemplate);
        EXPECT_EQ(shown.title(), tableDef(c.table)->caption);
        EXPECT_FALSE(shown.placedRight);
    }
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(LookupTest, TableLookupShowsTheFormColumnsUnderItsFilterInIndexOrder) {
    auto b = buildTableLookup(*db, kT110, "`T110_28` = 'I'");
    ASSERT_TRUE(b);
    b->resize(400, 220);
    std::vector<std::string> codes;
    for (int r = 0; r < 5; ++r) codes.push_back(b->pageText(r, 0));
    EXPECT_EQ(codes, (std::vector<std::string>{"12A", "130", "X1", "X2", ""}));
    // Only the columns forms show: T110_08 is not one of them.
    ASSERT_EQ(b->columns.size(), 16u);
    EXPECT_EQ(b->columns[1].fetchName, "T110_02");
    for (const BrowseColumn& c : b->columns) EXPECT_NE(c.fetchName, "T110_08");
    std::vector<int> keys;
    for (const BrowseAction& a : b->actions) keys.push_back(a.key);
    EXPECT_EQ(keys, (std::vector<int>{kKeyEnter, kKeyF3, kKeyEscape}));
    EXPECT_EQ(b->action(kKeyEnter)->caption, "K&iválaszt\t- Enter");
    EXPECT_EQ(b->action(kKeyEscape)->caption, "K&ilép\t- Esc");
}

TEST_P(LookupTest, PlacementFlagPutsTheDialogAtTheRightEdge) {
    dialogs.scripts.push_back(pick(0));
    EXPECT_EQ(openTableLookup(*db, kT108, 1, true, ""), "0001");
    EXPECT_TRUE(dialogs.lastRun().dialog->placedRight);
}

TEST_P(LookupTest, BadTableOrColumnShowsTheErrorAndAnEmptyGrid) {
    dialogs.scripts.push_back(pick(0));
    // (Unquoted: SQLite takes an unknown name in quotes for a string.)
    EXPECT_EQ(openTableLookup(*db, kT108, 1, false, "NINCS_ILYEN = 1"), "");
    ASSERT_FALSE(user.messages.empty());
    EXPECT_EQ(user.messages[0].title, "ODBC error");
    EXPECT_EQ(openTableLookup(*db, kTableCount, 1, false, ""), "");

    // A list over a table that is not there.
    run(
        {"INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_05) VALUES ('ROS', 'Rossz', 'x', "
         "'nincs_tabla')",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) VALUES "
         "('ROS', 'Kód', 'C', 5, 'KOD', 1, '01')"});
    user.clear();
    dialogs.scripts.push_back(pick(0));
    EXPECT_EQ(openListLookup(*db, "ROS", "KOD", false, ""), "");
    ASSERT_FALSE(user.messages.empty());
    EXPECT_EQ(user.messages[0].title, "ODBC error");
}

TEST_P(LookupTest, ListLookupReturnsItsFetchNames) {
    run(
        {"INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_21, LI1_22) VALUES "
         "('VEV', 'Vevők', 't111', 'T111_01', 't111', 1, 1)",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) VALUES "
         "('VEV', 'Kód', 'C', 5, 'T111_01', 1, '01')",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) VALUES "
         "('VEV', 'Név', 'C', 35, '`T111_02`', 1, '02')",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) VALUES "
         "('VEV', 'Város', 'C', 25, 'T111_03', 1, '03')"});
    struct Case {
        std::string spec, filter;
        int down;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"T111_01;T111_02", "", 1, "00002;Szabó és Társa;"},
        {"T111_02", "", 0, "Kovács Kft."},
        {"T111_03; ;T111_01", "", 0, "Pécs;00001;"},
        {"T111_01;T111_01;T111_01;T111_01;T111_01;T111_03", "", 0,
         "00001;00001;00001;00001;00001;"},
        {"T111_01", "`T111_03` = 'Győr'", 0, "00002"},
        {"T111_01", "`T111_03` = 'Eger'", 0, ""},
    };
    for (const Case& c : cases) {
        dialogs.scripts.push_back(pick(c.down));
        EXPECT_EQ(openListLookup(*db, "VEV", c.spec, false, c.filter), c.result) << c.spec;
    }
    // Without a modify handler the list still selects with Enter, and the OK button selects.
    auto b = buildListLookup(*db, "VEV", "");
    ASSERT_TRUE(b);
    ASSERT_FALSE(b->actions.empty());
    EXPECT_EQ(b->actions.front().key, kKeyEnter);
    EXPECT_EQ(b->actions.front().caption, "Kiválaszt\t- Enter");
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        gridOf(d).key(kKeyDown, {});
        d.click(kLookupOk);
    });
    EXPECT_EQ(openListLookup(*db, "VEV", "T111_01;T111_02", true, ""), "00002;Szabó és Társa;");
    EXPECT_TRUE(dialogs.lastRun().dialog->placedRight);

    // A list with its own modify handler: the first action is renamed and selects.
    run({"UPDATE lista_f SET LI1_27 = 'T110MODIFY' WHERE LI1_01 = 'VEV'"});
    auto named = buildListLookup(*db, "VEV", "");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->actions.front().caption, "Kiválaszt\t- Enter");
    EXPECT_EQ(named->actions.front().handler, selectListRow);
    EXPECT_EQ(named->rights, "NININ");  // no print handler
}

TEST_P(LookupTest, FieldLookupPutsTheChosenCodeAndACancelKeepsTheField) {
    auto f = fieldForm(kT021, "T021_01", "0003");
    dialogs.scripts.push_back(pick(1));
    EXPECT_EQ(pressF1(*f), "0002");
    EXPECT_TRUE(dialogs.lastRun().dialog->placedRight);
    dialogs.scripts.push_back(pick(1, kKeyEscape));
    EXPECT_EQ(pressF1(*f), "0002");
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) { d.click(kLookupCancel); });
    EXPECT_EQ(pressF1(*f), "0002");

    // A layout that returns another column than the first: the customer's name.
    auto name = fieldForm(kT111, "T111_02", "");
    dialogs.scripts.push_back(pick(1));
    EXPECT_EQ(pressF1(*name), "Szabó és Társa");
    // The subgroup layout returns the subgroup, not its main group.
    auto sub = fieldForm(kT110, "T110_17", "");
    dialogs.scripts.push_back(pick(1));
    EXPECT_EQ(pressF1(*sub), "0007");
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(LookupTest, CtrlShowsTheDescriptionOfTheLayout) {
    auto f = fieldForm(kT021, "T021_01", "0003");
    EXPECT_EQ(pressF1(*f, {false, true, false}), "0003");
    ASSERT_FALSE(dialogs.runs.empty());
    EXPECT_EQ(dialogs.lastRun().name, kDescriptionTemplate);
    FakeDialog& shown = *dialogs.lastRun().dialog;
    EXPECT_EQ(shown.title(), "Raktár");
    EXPECT_NE(shown.text(kDescriptionText).find("Ctrl+F1"), std::string::npos);
    EXPECT_TRUE(shown.control(kDescriptionPrint)->visible);
    ASSERT_TRUE(shown.control(kDescriptionText)->font);
    EXPECT_EQ(shown.control(kDescriptionText)->font->pixelHeight, 15);

    // Its print button prints the text as a job named after the window and the main window.
    std::vector<std::pair<std::string, bool>> jobs;
    setPrintPresenter([&](PrintDevice& device) {
        jobs.emplace_back(device.title(), device.isText());
        return 1;
    });
    rememberMainWindowCaption("Kerto - próba");
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) { d.click(kDescriptionPrint); });
    pressF1(*f, {false, true, false});
    setPrintPresenter(nullptr);
    rememberMainWindowCaption("");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].first, "Raktár - Kerto - próba");

    // Without a text under the name nothing opens and nothing is said.
    run({"DELETE FROM sys09 WHERE SYS09_01 = 'RAKTÁR'"});
    const std::size_t before = dialogs.runs.size();
    EXPECT_EQ(pressF1(*f, {false, true, false}), "0003");
    EXPECT_EQ(dialogs.runs.size(), before);
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(LookupTest, ShiftAppendsOnlyWithOnlineAppendAndTheRightToAppend) {
    // Positions after the starter menu's master-table entries, which KOVACS has no rights to.
    maintenanceEntry("t108", 91, "IIIII");  // warehouses: append allowed
    maintenanceEntry("t114", 92, "NIIII");  // main groups: no append
    // The append form of t108 (laid out from its fields): a new warehouse, saved, then closed.
    auto appendWarehouse = [&](const std::string& code) {
        dialogs.scripts.push_back([code](FakeDialog& d, DialogEvents&) {
            EXPECT_EQ(d.title(), "Raktár - Felvitel");
            d.setFocus(201);
            d.type(code);
            d.key(kKeyTab);
            d.type("Új raktár " + code);
            d.click(501);
            d.click(502);
        });
    };
    struct Case {
        std::string online;
        int table;
        const char* field;
        bool opens;
        std::string result;
        std::string message = "";
    };
    const std::vector<Case> cases = {
        {"1", kT021, "T021_01", true, "0009"},
        {"0", kT021, "T021_01", false, "0005"},
        {"1", kT110, "T110_16", false, "0005", kNoAppendRight},
        // The form's own table: nothing to append through a lookup.
        {"1", kT108, "T108_01", false, "0005"},
    };
    for (const Case& c : cases) {
        useParameters(c.online);
        user.clear();
        auto f = fieldForm(c.table, c.field, "0005");
        dialogs.runs.clear();
        if (c.opens) appendWarehouse("9");
        EXPECT_EQ(pressF1(*f, {true, false, false}), c.result) << c.field << " " << c.online;
        // The table has no template of its own: its form is laid out from its fields.
        EXPECT_EQ(opened(), c.opens ? std::vector<std::string>{"Raktár - Felvitel"}
                                    : std::vector<std::string>{})
            << c.field;
        if (c.message.empty()) {
            EXPECT_TRUE(user.messages.empty()) << c.field;
        } else {
            ASSERT_EQ(user.messages.size(), 1u);
            EXPECT_EQ(user.messages[0].text, c.message);
        }
        dialogs.scripts.clear();
    }
    EXPECT_EQ(db->count("t108", "T108_01 = '0009' and T108_02 = 'Új raktár 9'"), 1);

    // A form closed without storing anything leaves the field.
    useParameters("1");
    auto f = fieldForm(kT021, "T021_01", "0005");
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) { d.click(502); });
    EXPECT_EQ(pressF1(*f, {true, false, false}), "0005");
}

// Insert in the lookup of a field opens the append form of the lookup's table as Shift+F1 does,
// with what the field held in the column that comes back; a row stored there is chosen.
TEST_P(LookupTest, InsertInTheLookupAppendsFromTheTypedCode) {
    maintenanceEntry("t114", 91, "IIIII");  // main groups: append allowed
    maintenanceEntry("t108", 92, "NIIII");  // warehouses: no append
    // The append form of t114: the typed code is there; a name, saved, then closed.
    auto appendGroup = [&](const std::string& shown, bool save) {
        dialogs.scripts.push_back([shown, save](FakeDialog& d, DialogEvents&) {
            EXPECT_EQ(d.title(), "Termék főcsoportok - Felvitel");
            EXPECT_EQ(d.text(201), shown);
            if (save) {
                d.setFocus(202);
                d.type("Csavarok");
                d.click(501);
            }
            d.click(502);
        });
    };
    struct Case {
        std::string online;
        int table;
        const char* field;
        std::string typed;
        bool offered;  // the lookup has an Insert action
        bool opens;    // the append form opens
        bool save;
        std::string result;
        std::string message = "";
    };
    const std::vector<Case> cases = {
        {"1", kT110, "T110_16", "7", true, true, true, "0007"},
        // Closed without storing: the lookup stays, Esc leaves the field.
        {"1", kT110, "T110_16", "8", true, true, false, "8"},
        {"1", kT021, "T021_01", "5", true, false, false, "5", kNoAppendRight},
        {"0", kT110, "T110_16", "9", false, false, false, "9"},
        // The form's own table: nothing to append through a lookup.
        {"1", kT114, "T114_01", "6", false, false, false, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed + " " + c.online);
        useParameters(c.online);
        user.clear();
        auto f = fieldForm(c.table, c.field, c.typed);
        dialogs.runs.clear();
        bool offered = false;
        dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
            TableBrowser& grid = gridOf(d);
            offered = grid.action(kKeyInsert) != nullptr;
            if (offered) {
                EXPECT_EQ(grid.action(kKeyInsert)->caption, "Ú&j\t- Insert");
            }
            grid.key(kKeyInsert, {});
            if (!d.ended()) grid.key(kKeyEscape, {});
        });
        if (c.opens) appendGroup(c.typed, c.save);
        EXPECT_EQ(pressF1(*f), c.result);
        EXPECT_EQ(offered, c.offered);
        // In the order they closed: the append form inside the lookup.
        std::vector<std::string> shown = {kLookupTemplate};
        if (c.opens) shown.insert(shown.begin(), "Termék főcsoportok - Felvitel");
        EXPECT_EQ(opened(), shown);
        if (c.message.empty()) {
            EXPECT_TRUE(user.messages.empty());
        } else {
            ASSERT_EQ(user.messages.size(), 1u);
            EXPECT_EQ(user.messages[0].text, c.message);
        }
        dialogs.scripts.clear();
    }
    EXPECT_EQ(db->count("t114", "T114_01 = '0007' and T114_02 = 'Csavarok'"), 1);
    EXPECT_EQ(db->count("t114", "T114_01 = '0008'"), 0);
    EXPECT_EQ(db->count("t108", ""), 3);

    // Shift+F1 starts from the typed code as well.
    useParameters("1");
    auto f = fieldForm(kT110, "T110_16", "12");
    appendGroup("12", false);
    EXPECT_EQ(pressF1(*f, {true, false, false}), "12");
}

TEST_P(LookupTest, ItemLookupOffersActiveItemsByCodePrefixOrName) {
    struct Case {
        std::string typed;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases = {
        {"", {"12A", "130", "X1", "X2"}},
        {"12", {"12A"}},  // 12B is not active
        {" 13", {"130"}},
        // No code begins with it: the names that contain it.
        {"Csavar", {"12A", "130"}},
        {"12%", {"X1"}},  // the wildcard is a plain character
        {"12_", {}},
        {"x' or '1' = '1", {}},
    };
    for (const Case& c : cases) {
        auto b = buildTableLookup(*db, kT110, activeItemFilter(*db, c.typed));
        ASSERT_TRUE(b);
        b->resize(400, 220);
        std::vector<std::string> codes;
        for (int r = 0; r < 10 && !b->pageText(r, 0).empty(); ++r)
            codes.push_back(b->pageText(r, 0));
        EXPECT_EQ(codes, c.codes) << "'" << c.typed << "'";
    }
    // Through the item field's own hook.
    auto f = fieldForm(kT021, "T021_02", "Csavar");
    dialogs.scripts.push_back(pick(1));
    EXPECT_EQ(pressF1(*f), "130");
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(LookupTest, UserLookupOffersDeletionOnlyWithTheRightToDelete) {
    run({"INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('KOVACS', 'Kovács Anna')",
         "INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('SZABO', 'Szabó Béla')",
         "INSERT INTO sys04 (SYS04_01, SYS04_02, SYS04_03, SYS04_04) VALUES ('0105010000', "
         "'SZABO', 'IIIII', 51)"});
    auto plain = buildTableLookup(*db, kSys03, "");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->action(kKeyDelete), nullptr);
    auto deleting = buildTableLookup(*db, kSys03, "", true);
    ASSERT_TRUE(deleting);
    ASSERT_NE(deleting->action(kKeyDelete), nullptr);
    EXPECT_EQ(deleting->action(kKeyDelete)->caption, "&Töröl\t- Delete");
    // The password never shows in the list.
    for (const BrowseColumn& c : deleting->columns) EXPECT_NE(c.fetchName, "SYS03_02");

    user.answers = {true};
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        TableBrowser& grid = gridOf(d);
        grid.key(kKeyDown, {});
        grid.key(kKeyDelete, {});
        EXPECT_EQ(grid.pageText(0, 0), "KOVACS");
        EXPECT_EQ(grid.pageText(1, 0), "");  // the deleted user is gone from the page
        grid.key(kKeyEscape, {});
    });
    EXPECT_EQ(openTableLookup(*db, kSys03, 1, false, "", "KOVACS"), "");
    EXPECT_EQ(db->count("sys03", "SYS03_01 = 'SZABO'"), 0);
    EXPECT_EQ(db->count("sys04", "SYS04_02 = 'SZABO'"), 0);
    EXPECT_EQ(user.messages.back().text, "A felhasználó törlése lefutott : SZABO");
}

// The program's help names the keys of the browsers and of the lookups, the export and the
// lookup's Insert among them.
TEST_P(LookupTest, TheProgramsHelpNamesTheExportAndTheLookupsInsert) {
    EXPECT_EQ(showDescription(*db, nullptr, "KERTO"), 1);
    const std::string text = dialogs.lastRun().dialog->text(kDescriptionText);
    for (const char* words : {"Ctrl+F12: exportálás fájlba", "a jobb egérgombbal is elérhető",
                              "abban az Insert új törzsadatot vesz fel a beírt kóddal"})
        EXPECT_NE(text.find(words), std::string::npos) << words;
}

TEST_P(LookupTest, HelpTextsAreRichOrPlainByTheirOpening) {
    run(
        {"INSERT INTO sys09 (SYS09_01, SYS09_02, SYS09_03) VALUES ('HTML', 'Formázott', "
         "'<h1>Cím</h1><p>Szöveg</p>')",
         "INSERT INTO sys09 (SYS09_01, SYS09_02, SYS09_03) VALUES ('REGI', '  Régi  ', "
         "'{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Els\\''f5 sor\\par M\\''e1sodik}')"});
    EXPECT_EQ(showDescription(*db, nullptr, "HTML"), 1);
    EXPECT_EQ(dialogs.lastRun().name, kRichDescriptionTemplate);
    EXPECT_EQ(dialogs.lastRun().dialog->text(kDescriptionText), "<h1>Cím</h1><p>Szöveg</p>");
    EXPECT_EQ(dialogs.lastRun().dialog->title(), "Formázott");

    EXPECT_EQ(showDescription(*db, nullptr, " REGI "), 1);
    EXPECT_EQ(dialogs.lastRun().name, kDescriptionTemplate);
    EXPECT_EQ(dialogs.lastRun().dialog->text(kDescriptionText), "Első sor\nMásodik");
    EXPECT_EQ(dialogs.lastRun().dialog->title(), "Régi");

    // Printing the formatted text asks first; No prints nothing.
    user.answers = {false, true};
    for (int i = 0; i < 2; ++i) {
        dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) { d.click(kDescriptionPrint); });
        showDescription(*db, nullptr, "HTML");
    }
    ASSERT_EQ(dialogs.printed.size(), 1u);
    EXPECT_EQ(dialogs.printed[0].first, "Formázott");
    EXPECT_EQ(user.textsTitled(kPrintTitle),
              (std::vector<std::string>{kPrintQuestion, kPrintQuestion}));
    // A key that quotes itself finds nothing and shows nothing.
    const std::size_t before = dialogs.runs.size();
    EXPECT_EQ(showDescription(*db, nullptr, "X' OR '1' = '1"), 0);
    EXPECT_EQ(dialogs.runs.size(), before);
}

TEST_P(LookupTest, EveryLayoutHasItsHelpTextAndItsFields) {
    for (const LookupLayout& layout : lookupLayouts()) {
        HelpText help;
        EXPECT_EQ(readHelpText(*db, layout.name, help), 1) << layout.name;
        EXPECT_NE(help.text.find("Ctrl+F1"), std::string::npos) << layout.name;
    }
    HelpText program;
    EXPECT_EQ(readHelpText(*db, "KERTO", program), 1);
    EXPECT_EQ(program.title, "A program használata");
    // The fields the layouts are bound to, as the lookup column of the dictionary names them.
    struct Bound {
        int table;
        const char* field;
        const char* layout;
    };
    for (const Bound& b : {Bound{kT010, "BF_05", "VEVŐKÓD"}, Bound{kT111, "T111_02", "VEVŐNÉV"},
                           Bound{kT110, "T110_22", "FK"}, Bound{kT109, "T109_03", "ÁFA KÓD"},
                           Bound{kT011, "BT_14", "VTSZ"}, Bound{kT116, "T116_02", "ALCSOPORT"},
                           Bound{kT120, "T120_01", "AUTOTIP"}})
        EXPECT_EQ(tableDef(b.table)->fields[fieldIndex(b.table, b.field)].help,
                  layoutHook(b.layout))
            << b.field;
    for (const char* item : {"T110_01", "BT_04", "T021_02"}) {
        int table = -1;
        for (int t = 0; t < kTableCount && table < 0; ++t)
            if (fieldIndex(t, item) >= 0) table = t;
        EXPECT_EQ(tableDef(table)->fields[fieldIndex(table, item)].help, lookupActiveItem) << item;
    }
    EXPECT_EQ(tableDef(kT113)->fields[0].help, lookupRemark);
    EXPECT_EQ(tableDef(kT010)->fields[fieldIndex(kT010, "BF_16")].help, nullptr);
    EXPECT_EQ(tableDef(kT110)->fields[fieldIndex(kT110, "T110_21")].help, nullptr);
}

}  // namespace
}  // namespace kerto::test
