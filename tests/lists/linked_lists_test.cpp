// Lists chained in one dialog through the menu functions, driven through the scripted dialog
// system over a real database.
#include "lists/linked_lists.h"

#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/lock_file.h"
#include "lists/list_browser.h"
#include "lists/list_functions.h"
#include "lists/master_detail.h"
#include "tests/lists/lists_fixture.h"

namespace kerto::test {
namespace {

using Texts = std::vector<std::string>;

// Main group 0001 has two subgroups and 0002 has none. Items CS-M6 and CS-M8 belong to subgroup
// 0001, and ANYA-M6 belongs to 0002.
class LinkedListsTest : public ListsTest {
  protected:
    void SetUp() override {
        ListsTest::SetUp();
        run({"INSERT INTO t114 (T114_01, T114_02) VALUES ('0001', 'Fém')",
             "INSERT INTO t114 (T114_01, T114_02) VALUES ('0002', 'Fa')",
             "INSERT INTO t115 (T115_01, T115_02, T115_03) VALUES ('0001', '0001', 'Csavarok')",
             "INSERT INTO t115 (T115_01, T115_02, T115_03) VALUES ('0001', '0002', 'Anyák')",
             "INSERT INTO t110 (T110_01, T110_02, T110_16, T110_17) VALUES ('CS-M6', 'Csavar "
             "M6', '0001', '0001')",
             "INSERT INTO t110 (T110_01, T110_02, T110_16, T110_17) VALUES ('CS-M8', 'Csavar "
             "M8', '0001', '0001')",
             "INSERT INTO t110 (T110_01, T110_02, T110_16, T110_17) VALUES ('ANYA-M6', 'Anya "
             "M6', '0001', '0002')"});
        user.clear();
    }
    int groups(const std::string& rights = "IIIII") {
        // Opens lists 120, 121 and 122 chained in the LISTA_BR3 template as user ADMIN.
        return listBrowse3(*db, locks, parameters, "ADMIN", rights, "120;121;122", "LISTA_BR3", 34);
    }
    // The lock file is given an empty path.
    LockFile locks{std::string()};
};
KERTO_DB_TEST_SUITE(LinkedListsTest);

TEST_P(LinkedListsTest, ThirdGridIsEmptyUntilTheSecondHasARow) {
    dialogs->scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        TableBrowser* mains = gridBrowser(d, 115);
        TableBrowser* subs = gridBrowser(d, 116);
        TableBrowser* items = gridBrowser(d, 183);
        ASSERT_TRUE(mains && subs && items);
        EXPECT_EQ(d.title(), "Termék főcsoportok");
        EXPECT_EQ(d.text(113), "Termék főcsoportok");
        EXPECT_EQ(d.text(112), "Termék alcsoportok");
        EXPECT_EQ(d.text(193), "Az alcsoport termékei");
        EXPECT_EQ(d.focusedControl(), 115);
        // The read-only lists allow finding and leaving, nothing else.
        for (int id : {102, 103, 104, 105}) EXPECT_FALSE(d.isEnabled(id)) << id;
        EXPECT_TRUE(d.isEnabled(106));
        EXPECT_TRUE(d.isEnabled(107));

        // On the first main group the second grid shows its two subgroups, and the third grid
        // shows the items of subgroup 0001.
        EXPECT_EQ(columnTexts(*subs, 1), (Texts{"0001", "0002"}));
        EXPECT_EQ(columnTexts(*items, 0), (Texts{"CS-M6", "CS-M8"}));
        mains->key(kKeyDown, {});  // "Fa" has no subgroups
        EXPECT_EQ(columnTexts(*subs, 1), Texts{});
        EXPECT_EQ(columnTexts(*items, 0), Texts{});
        mains->key(kKeyUp, {});
        EXPECT_EQ(columnTexts(*items, 0), (Texts{"CS-M6", "CS-M8"}));
        // Moving to subgroup 0002 leaves only ANYA-M6 in the third grid.
        subs->key(kKeyDown, {});
        EXPECT_EQ(columnTexts(*items, 0), Texts{"ANYA-M6"});
        d.click(107);
    });
    EXPECT_EQ(groups(), 1);
    ASSERT_EQ(dialogs->runs.size(), 1u);
    EXPECT_EQ(dialogs->runs[0].name, "LISTA_BR3");
    EXPECT_EQ(dialogs->runs[0].result, 0);
    EXPECT_TRUE(user.messages.empty());
}

// The stock list of the menu ("LISTA_BR2(130,131)") as a new database has it: named after what
// it shows, the items of the warehouse with their names and units.
TEST_P(LinkedListsTest, TheStockListShowsTheItemsByName) {
    // Two warehouses, with three stock rows: warehouse 0001 holds CS-M6 and ANYA-M6, and 0002
    // holds CS-M8.
    run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Központi raktár')",
         "INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Bolt')",
         "UPDATE t110 SET T110_04 = 'DB'",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_06) VALUES ('0001', 'CS-M6', 5, 'N')",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_06) VALUES ('0001', 'ANYA-M6', 2.5, "
         "'N')",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_06) VALUES ('0002', 'CS-M8', 7, "
         "'N')"});
    dialogs->scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Raktárkészlet");
        TableBrowser* warehouses = gridBrowser(d, kLinkedGrids[0]);
        TableBrowser* stock = gridBrowser(d, kLinkedGrids[1]);
        ASSERT_TRUE(warehouses && stock);
        std::vector<std::string> captions;
        for (const BrowseColumn& c : stock->columns)
            if (c.visible) captions.push_back(c.caption);
        EXPECT_EQ(captions, (Texts{"Termék azonosító", "Megnevezés", "Me.", "Polc", "Mennyiség"}));
        // Behind the hidden warehouse: the code, the name, the unit.
        EXPECT_EQ(columnTexts(*stock, 2), (Texts{"Anya M6", "Csavar M6"}));
        EXPECT_EQ(columnTexts(*stock, 3), (Texts{"DB", "DB"}));
        warehouses->key(kKeyDown, {});
        EXPECT_EQ(columnTexts(*stock, 2), Texts{"Csavar M8"});
        d.click(107);
    });
    // Lists 130 and 131 are opened as a pair, and leaving through 107 still returns 1.
    EXPECT_EQ(listBrowse2(*db, locks, parameters, "ADMIN", "IIIII", "130", "131", 35), 1);
    EXPECT_TRUE(user.messages.empty());
}

// The details follow the first list only once the dialog shows: the first row change is a
// message the dialog posts to itself.
TEST_P(LinkedListsTest, FirstRowChangeComesAfterTheDialogShows) {
    std::vector<std::unique_ptr<TableBrowser>> lists;
    for (const char* code : {"120", "121", "122"}) {
        std::string rights = "IIIII";
        // Only the first list is opened without the follower flag, and the other two are opened as
        // followers.
        lists.push_back(openListBrowser(*db, rights, code, lists.size() > 0, nullptr, true));
        ASSERT_TRUE(lists.back());
    }
    linkBrowsers({lists[0].get(), lists[1].get(), lists[2].get()});
    LinkedListsDialog events({lists[0].get(), lists[1].get(), lists[2].get()});
    FakeDialog dialog(&events);
    dialog.add(linkedTemplate(3));
    dialog.createOnUse = false;
    // onInit only posts kLinkedFirstRowChange, so the second list stays empty until the posted
    // message is delivered.
    events.onInit(dialog);
    EXPECT_EQ(dialog.posted(), std::deque<int>{kLinkedFirstRowChange});
    EXPECT_EQ(columnTexts(*lists[1], 1), Texts{});
    dialog.deliverPosted();
    EXPECT_EQ(columnTexts(*lists[1], 1), (Texts{"0001", "0002"}));
    EXPECT_EQ(columnTexts(*lists[2], 0), (Texts{"CS-M6", "CS-M8"}));
    EXPECT_EQ(dialog.focusedControl(), 115);
    // Ending the dialog detaches every browser from it.
    dialog.end(0);
    for (auto& b : lists) EXPECT_EQ(b->dialog, nullptr);
}

TEST_P(LinkedListsTest, NoQueryRightOnAnyListOpensNothingAndFreesWhatWasBuilt) {
    const size_t cursors = db->cursors().size();
    for (const char* code : {"120", "122"}) {
        SCOPED_TRACE(code);
        // A stored row lacking the needed right on 120 or on 122 stops the whole dialog. The
        // cursor count shows that the lists already built were freed.
        run({"DELETE FROM sys04",
             std::string("INSERT INTO sys04 (SYS04_01, SYS04_02, SYS04_03, SYS04_04) VALUES ('") +
                 code + "', 'ADMIN', 'IIINI', 0)"});
        user.clear();
        EXPECT_EQ(groups(), 0);
        EXPECT_TRUE(dialogs->runs.empty());
        EXPECT_EQ(messages(), Texts{noQueryRightMessage(code)});
        EXPECT_EQ(db->cursors().size(), cursors);
    }
    // Without a stored row the menu entry's rights decide.
    run({"DELETE FROM sys04"});
    user.clear();
    // With no stored rows the menu rights IIINN apply, and the message names 120, the first code.
    EXPECT_EQ(groups("IIINN"), 0);
    EXPECT_EQ(messages(), Texts{noQueryRightMessage("120")});
    EXPECT_EQ(db->cursors().size(), cursors);
}

TEST_P(LinkedListsTest, BadMenuEntriesAreNamedAndOpenNothing) {
    // List 777 has no columns. List 778 has a filter with a second statement, and 779 has a
    // relation with one.
    run({"INSERT INTO lista_f (LI1_01, LI1_02, LI1_05) VALUES ('777', 'Üres', 't110')",
         "INSERT INTO lista_f (LI1_01, LI1_02, LI1_05, LI1_06) VALUES ('778', 'Két utasítás', "
         "'t110', '1 = 1; DELETE FROM t110')",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) VALUES "
         "('778', 'Kód', 'C', 20, 'T110_01', 1, '01')",
         "INSERT INTO lista_f (LI1_01, LI1_02, LI1_05, LI1_26) VALUES ('779', 'Két utasítás', "
         "'t110', '`T110_16` = ''<T114_01>''; DELETE FROM t110')",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) VALUES "
         "('779', 'Kód', 'C', 20, 'T110_01', 1, '01')"});
    const struct {
        const char* what;
        std::function<int()> call;
        std::string message;
    } cases[] = {
        {"a missing detail",
         [&] { return listBrowse2(*db, locks, parameters, "ADMIN", "IIIII", "900", "999", 31); },
         "A lista definíciója nem található: 999"},
        {"a code too few",
         [&] {
             return listBrowse3(*db, locks, parameters, "ADMIN", "IIIII", "120;121", "LISTA_BR3",
                                34);
         },
         "A(z) LISTA_BR3 menüfüggvény 3 listakódot vár, a menüpont ezt adja: \"120;121\"."},
        {"an empty code",
         [&] {
             return listBrowse2c(*db, locks, parameters, "ADMIN", "IIIII", "120;", "LISTA_BR2", 34);
         },
         "A(z) LISTA_BR2C menüfüggvény 2 listakódot vár, a menüpont ezt adja: \"120;\"."},
        {"a missing template",
         [&] {
             return listBrowse4(*db, locks, parameters, "ADMIN", "IIIII", "120;121;122;900",
                                "NINCS", 0);
         },
         missingTemplateMessage("NINCS")},
        {"a missing template of one list",
         [&] { return listBrowse1(*db, locks, parameters, "ADMIN", "IIIII", "900", "NINCS", 0); },
         missingTemplateMessage("NINCS")},
        {"a definition without columns",
         [&] { return listBrowse1(*db, locks, parameters, "ADMIN", "IIIII", "777", "", 0); },
         "A(z) 777 lista definíciójában nincs lekérdezhető oszlop."},
        {"a filter with a second statement",
         [&] { return listBrowse1(*db, locks, parameters, "ADMIN", "IIIII", "778", "", 0); },
         "A(z) 778 lista lekérdezése pontosvesszőt tartalmaz, ezért nem futtatható."},
        {"a relation with a second statement",
         [&] { return listBrowse2c(*db, locks, parameters, "ADMIN", "IIIII", "120;779", "", 0); },
         "A(z) 779 lista lekérdezése pontosvesszőt tartalmaz, ezért nem futtatható."},
    };
    // Each bad entry must return 0, give exactly its one message, open no dialog and leave the
    // cursor count as it was.
    const size_t cursors = db->cursors().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user.clear();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(messages(), Texts{c.message});
        EXPECT_TRUE(dialogs->runs.empty());
        EXPECT_EQ(db->cursors().size(), cursors);
    }
    // The DELETE statements hidden in the definitions never ran, so t110 keeps its three rows.
    EXPECT_EQ(db->count("t110", ""), 3);
    EXPECT_EQ(odbcErrors(), 0u);

    // One list in the generic browse dialog, "TORZS" when the entry names no template.
    user.clear();
    // An empty template name makes listBrowse1 run the TORZS dialog.
    EXPECT_EQ(listBrowse1(*db, locks, parameters, "ADMIN", "IIIII", "120", "", 0), 1);
    ASSERT_EQ(dialogs->runs.size(), 1u);
    EXPECT_EQ(dialogs->runs[0].name, "TORZS");
    EXPECT_EQ(dialogs->runs[0].dialog->title(), "Termék főcsoportok");
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(LinkedListsTest, ADetailOverAMissingColumnShowsTheErrorAndNoRows) {
    // List 780 selects a column that does not exist and follows main group T114_01 through its
    // relation.
    run(
        {"INSERT INTO lista_f (LI1_01, LI1_02, LI1_05, LI1_26, LI1_22) VALUES ('780', 'Rossz', "
         "'t110', '`T110_16` = ''<T114_01>''', 1)",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) VALUES "
         "('780', 'Nincs', 'C', 20, 'NINCS_ILYEN', 1, '01')"});
    dialogs->scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        TableBrowser* mains = gridBrowser(d, 115);
        TableBrowser* broken = gridBrowser(d, 116);
        ASSERT_TRUE(mains && broken);
        // The broken detail shows no rows, either on the first main group or after moving. It
        // still paints cells, and at least one ODBC error is counted.
        EXPECT_EQ(columnTexts(*broken, 0), Texts{});
        mains->key(kKeyDown, {});
        broken->key(kKeyDown, {});
        EXPECT_EQ(columnTexts(*broken, 0), Texts{});
        EXPECT_FALSE(broken->paint(400, 220).cells.empty());
    });
    EXPECT_EQ(listBrowse2c(*db, locks, parameters, "ADMIN", "IIIII", "120;780", "", 0), 1);
    EXPECT_GE(odbcErrors(), 1u);
}

}  // namespace
}  // namespace kerto::test
