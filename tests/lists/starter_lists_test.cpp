// The starter lists on a real database: every definition opens, and every detail follows its
// master through the relation it was given.
#include "lists/starter_lists.h"

#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/cursor.h"
#include "lists/list_browser.h"
#include "lists/master_detail.h"
#include "rtl/format.h"
#include "tests/lists/lists_fixture.h"

namespace kerto::test {
namespace {

// Takes the lists fixture as it is; the tests are TEST_P, so each runs once per parameter the
// suite macro registers.
class StarterListsTest : public ListsTest {};
KERTO_DB_TEST_SUITE(StarterListsTest);

TEST_P(StarterListsTest, EveryDefinitionOpensAndIsSeededOnce) {
    for (const StarterList& list : starterLists()) {
        SCOPED_TRACE(list.header.code);
        std::string rights = "IIIII";
        // A list with a relation opens as a detail, through the fourth argument.
        auto b = openListBrowser(*db, rights, list.header.code, !list.header.relation.empty(),
                                 nullptr, true);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->columns.size(), list.columns.size());
        EXPECT_NE(b->table, -1) << "LI1_03 names a dictionary table";
        // The cursor must exist, and a status of -1 counts as a failed open.
        EXPECT_TRUE(b->cursor && b->cursor->status() != -1);
    }
    EXPECT_EQ(odbcErrors(), 0u);
    // The generator's pair binds its handlers; the others are read-only.
    std::string rights = "IIIII";
    // List 900 is the generator's definitions list; each of these keys must have an action bound.
    auto definitions = openListBrowser(*db, rights, "900", false, nullptr, true);
    for (int key : {kKeyInsert, kKeyEnter, kKeyDelete, kKeyF9})
        EXPECT_NE(definitions->action(key), nullptr) << key;
    rights = "IIIII";
    auto stock = openListBrowser(*db, rights, "131", true, nullptr, true);
    // Opening 131 rewrites the rights so only the fourth stays I.
    EXPECT_EQ(rights, "NNNIN");

    // Seeding again adds nothing and leaves a changed definition alone.
    run({"UPDATE lista_f SET LI1_02 = 'Saját név' WHERE LI1_01 = '110'",
         "DELETE FROM lista_a WHERE LI2_01 = '141'", "DELETE FROM lista_f WHERE LI1_01 = '141'"});
    std::size_t detailColumns = 0;
    for (const StarterList& list : starterLists())
        if (list.header.code == "141") detailColumns = list.columns.size();
    // Reseeding adds 141's header and each of its columns, counted from the starter definition,
    // e.g. 1 + 5 rows for five columns.
    EXPECT_EQ(seedStarterLists(*db), 1 + static_cast<int>(detailColumns));
    // A second seeding finds every definition present and adds nothing.
    EXPECT_EQ(seedStarterLists(*db), 0);
    EXPECT_EQ(headers("LI1_01 = '110' and LI1_02 = 'Saját név'"), 1);
    // One header per starter list, so the reseeding left no duplicates.
    EXPECT_EQ(headers(""), static_cast<long>(starterLists().size()));
}

TEST_P(StarterListsTest, EveryDetailFollowsItsMaster) {
    // Two items, their groups, places, stock rows and two document headers with lines, so each
    // master below has a current row for its detail to follow.
    run({"INSERT INTO t101 (T101_01, T101_02) VALUES ('51', 'Anyag')",
         "INSERT INTO t102 (T102_01, T102_02) VALUES ('MUHELY', 'Műhely')",
         "INSERT INTO t114 (T114_01, T114_02) VALUES ('0001', 'Fém')",
         "INSERT INTO t115 (T115_01, T115_02, T115_03) VALUES ('0001', '0002', 'Anyák')",
         "INSERT INTO t110 (T110_01, T110_02, T110_16, T110_17, T110_25, T110_26) VALUES "
         "('ANYA-M6', 'Anya M6', '0001', '0002', '51', 'MUHELY')",
         "INSERT INTO t110 (T110_01, T110_02, T110_16, T110_17, T110_25, T110_26) VALUES "
         "('CSAVAR', 'Csavar', '0001', '0001', '52', 'IRODA')",
         "INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Központi raktár')",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_06) VALUES ('0001', 'ANYA-M6', 5, "
         "'N')",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_06) VALUES ('0002', 'CSAVAR', 7, "
         "'N')",
         "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_09) VALUES ('01', '000001', '1', "
         "{d'2024-05-01'}, 'N')",
         "INSERT INTO t011 (BT_01, BT_02, BT_04, BT_17, BT_20) VALUES ('01', '000001', "
         "'ANYA-M6', '0000001', 0)",
         "INSERT INTO t011 (BT_01, BT_02, BT_04, BT_17, BT_20) VALUES ('01', '000002', "
         "'CSAVAR', '0000002', 0)",
         "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_09) VALUES ('08', '000001', '2', "
         "{d'2024-05-20'}, 'N')",
         "INSERT INTO t011 (BT_01, BT_02, BT_04, BT_17, BT_20) VALUES ('08', '000001', "
         "'CSAVAR', '0000003', 0)"});
    const struct {
        const char* master;
        const char* detail;
        // Index of the detail's column whose texts are compared with texts.
        int column;  // of the detail, shown below
        std::vector<std::string> texts;
    } cases[] = {
        // The first list by code is 110.
        {"900", "901", 3, {"`T101_01`", "`T101_02`"}},
        {"110", "111", 0, {"ANYA-M6"}},
        {"112", "113", 0, {"ANYA-M6"}},
        {"120", "121", 1, {"0002"}},
        {"121", "122", 0, {"ANYA-M6"}},
        {"130", "131", 1, {"ANYA-M6"}},
        {"140", "141", 3, {"ANYA-M6"}},
        {"153", "154", 3, {"CSAVAR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        std::string rights = "IIIII";
        auto master = openListBrowser(*db, rights, c.master, false, nullptr, true);
        rights = "IIIII";
        auto detail = openListBrowser(*db, rights, c.detail, true, nullptr, true);
        ASSERT_TRUE(master && detail);
        master->resize(400, 220);
        detail->resize(400, 220);
        // Opened as a detail but not yet linked, the detail shows no rows until propagateRowChange
        // fills its relation from the master.
        EXPECT_TRUE(columnTexts(*detail, c.column).empty());
        linkBrowsers({master.get(), detail.get()});
        master->propagateRowChange();
        // The detail's SQL text is printed when the rows differ, to show the filled relation.
        EXPECT_EQ(columnTexts(*detail, c.column), c.texts) << detail->cursor->sqlText();
    }
    EXPECT_EQ(odbcErrors(), 0u);
}

TEST_P(StarterListsTest, TheCountListShowsOnlyFrozenRows) {
    run({"INSERT INTO t110 (T110_01, T110_02) VALUES ('ANYA-M6', 'Anya M6')",
         "INSERT INTO t110 (T110_01, T110_02) VALUES ('CSAVAR', 'Csavar')",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_06, T021_07) VALUES ('0001', "
         "'ANYA-M6', 5, 'I', 4)",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_06, T021_07) VALUES ('0001', "
         "'CSAVAR', 7, 'N', 0)"});
    std::string rights = "IIIII";
    auto b = openListBrowser(*db, rights, "150", false, nullptr, true);
    ASSERT_TRUE(b);
    b->resize(400, 220);
    // Column 2 shows the item name. Only ANYA-M6's count row has T021_06 'I', so CSAVAR's row with
    // 'N' is left out.
    EXPECT_EQ(columnTexts(*b, 2), std::vector<std::string>{"Anya M6"});
    EXPECT_EQ(odbcErrors(), 0u);
}

// The document actions read the current row's columns by their bare names, while a list writes
// them quoted: both name the same column of the receipts' list.
TEST_P(StarterListsTest, ARowOfAListIsReadByItsColumnsBareNames) {
    run(
        {"INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES ('01', '000007', '1', "
         "'2026-12-13', '00001', 'N')"});
    std::string rights = "IIIII";
    auto b = openListBrowser(*db, rights, "200", false, nullptr, true);
    ASSERT_TRUE(b);
    b->resize(400, 220);
    // trim drops any padding around the stored text before comparing.
    EXPECT_EQ(trim(b->value("BF_02")), "000007");
    EXPECT_EQ(trim(b->value("`BF_02`")), "000007");
    EXPECT_EQ(trim(b->value("BF_09")), "N");
    // A name that is no column of the list gives an empty string, not a failure.
    EXPECT_EQ(b->value("NINCS"), "");
}

}  // namespace
}  // namespace kerto::test
