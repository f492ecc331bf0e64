// The count entry driven as a user drives it: the warehouse's uncounted items are proposed in
// code order, a prefix finds an item, an item never received is refused, saving freezes the
// row and fills the list, and a ledger account narrows everything to its items. The closing's
// form posts the counts, or nothing at all.
#include "documents/inventory_dialogs.h"

#include <string>
#include <vector>

#include "dict/dictionary.h"
#include "documents/inventory.h"
#include "forms/form.h"
#include "platform/keys.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"
#include "tests/support/dictionary_guard.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// SetUp adds the count's two dialog templates: the opening with warehouse, account, Next and Exit,
// and the item record with its list. It receives 10 CSAVAR at 3 and 5 URES at 2 into warehouse
// 0001, so these two items are the only ones given a stock row to count.
class InventoryDialogTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        dialogs.addTemplate(kCountTemplate, {{kCountWarehouseId, ControlKind::Edit, ""},
                                             {kCountAccountId, ControlKind::Edit, ""},
                                             {kCountNextId, ControlKind::Button, "&Tovább"},
                                             {kCountExitId, ControlKind::Button, "&Kilép"}});
        dialogs.addTemplate(kCountRecordTemplate,
                            {{kCountItemId, ControlKind::Edit, ""},
                             {kCountNameId, ControlKind::Edit, ""},
                             {kCountQuantityId, ControlKind::Edit, ""},
                             {kCountUnitId, ControlKind::Edit, ""},
                             {kCountPriceId, ControlKind::Edit, ""},
                             {kCountValueId, ControlKind::Edit, ""},
                             {kCountListId, ControlKind::Table, ""},
                             {kCountSaveId, ControlKind::Button, "&Ment"},
                             {kCountRecordExitId, ControlKind::Button, "&Kilép"}});
        receive("CSAVAR", "10", "3");
        receive("URES", "5", "2");
        // Clears the receipts' messages so the scripts see only the count's own.
        user.clear();
    }
    // Opens the count for the warehouse and account and runs the item dialog by the script.
    void count(const std::string& account, ScriptedDialogSystem::Script record) {
        // Next is expected to leave the opening dialog open, and Exit closes it afterwards. The
        // record dialog that opens takes the next queued script.
        dialogs.scripts.push_back([account](FakeDialog& d, DialogEvents&) {
            EXPECT_EQ(d.title(), kCountCaption);
            d.setText(kCountWarehouseId, "0001");
            d.setText(kCountAccountId, account);
            d.click(kCountNextId);
            EXPECT_FALSE(d.ended());
            d.click(kCountExitId);
        });
        dialogs.scripts.push_back(std::move(record));
    }
    ScriptedDialogSystem dialogs;
};
KERTO_DB_TEST_SUITE(InventoryDialogTest);

// Stand-ins for the lookups that start-up binds to the warehouse and ledger account columns.
int chooseWarehouse(Form* form) {
    form->fields[static_cast<std::size_t>(form->current)].value = "0001";
    return 1;
}
int chooseItem(Form* form) {
    form->fields[static_cast<std::size_t>(form->current)].value = "URES";
    return 1;
}
int chooseAccount(Form* form) {
    form->fields[static_cast<std::size_t>(form->current)].value = "261";
    return 1;
}

// Saving CSAVAR moves the dialog on to URES, the next uncounted item in code order, and adds a
// list row with two-decimal quantity and price. The call's result of 2 matches the two saved
// counts.
TEST_P(InventoryDialogTest, CountsTheWarehouseItemAfterItem) {
    count("", [&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kCountRecordCaption);
        // The first uncounted item is proposed with the purchase price.
        EXPECT_EQ(d.text(kCountItemId), "CSAVAR");
        EXPECT_EQ(d.text(kCountNameId), "Csavar");
        EXPECT_EQ(d.text(kCountUnitId), "db");
        EXPECT_EQ(d.text(kCountPriceId), "3.00");
        EXPECT_EQ(d.focusedControl(), kCountQuantityId);
        EXPECT_EQ(d.rowCount(kCountListId), 0);

        // An item the warehouse never received cannot be counted.
        d.setText(kCountItemId, "NOTA");
        d.click(kCountSaveId);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgCountNoStockRow});
        // A refused item clears the item field.
        EXPECT_EQ(d.text(kCountItemId), "");

        // A prefix finds the item; it is shown before anything is saved.
        d.setText(kCountItemId, "CS");
        d.click(kCountSaveId);
        EXPECT_EQ(d.text(kCountItemId), "CSAVAR");
        EXPECT_EQ(d.focusedControl(), kCountQuantityId);
        // Finding the item by prefix freezes no t021 row; only the following save does.
        EXPECT_EQ(number("SELECT COUNT(*) FROM t021 WHERE T021_06 = 'I'"), 0);
        d.setText(kCountQuantityId, "8");
        d.setText(kCountPriceId, "2.5");
        d.click(kCountSaveId);
        EXPECT_EQ(d.text(kCountItemId), "URES");
        ASSERT_EQ(d.rowCount(kCountListId), 1);
        EXPECT_EQ(d.rowTexts(kCountListId, 0),
                  (std::vector<std::string>{"CSAVAR", "Csavar", "8.00", "db", "2.50"}));

        d.setText(kCountQuantityId, "5");
        // Leaving the quantity fills the value from the proposed URES price: 5 × 2.00 = 10.00.
        d.setFocus(kCountPriceId);
        EXPECT_EQ(d.text(kCountValueId), "10.00");
        d.click(kCountSaveId);
        // Nothing is left to count; the list shows the highest code first.
        EXPECT_EQ(d.text(kCountItemId), "");
        ASSERT_EQ(d.rowCount(kCountListId), 2);
        EXPECT_EQ(d.rowTexts(kCountListId, 0).at(0), "URES");
        d.click(kCountRecordExitId);
    });
    // A saved row is marked 'I' in T021_06 and holds the count in T021_07 and the price in
    // T021_08.
    EXPECT_EQ(inventoryCountDialog(*db, *locks, parameters), 2);
    EXPECT_EQ(value("SELECT T021_06 FROM t021 WHERE T021_02 = 'CSAVAR'"), "I");
    EXPECT_EQ(number("SELECT T021_07 FROM t021 WHERE T021_02 = 'CSAVAR'"), 8);
    EXPECT_EQ(number("SELECT T021_08 FROM t021 WHERE T021_02 = 'CSAVAR'"), 2.5);
    EXPECT_EQ(number("SELECT T021_07 FROM t021 WHERE T021_02 = 'URES'"), 5);
}

// Only URES is given account 262, so CSAVAR falls outside the count. URES is proposed first, and
// the prefix CS is refused with the no-stock message even though CSAVAR has stock. After URES is
// saved with 4 nothing is left, the result is 1, and CSAVAR stays 'N'.
TEST_P(InventoryDialogTest, ALedgerAccountOffersOnlyItsItems) {
    run({"UPDATE t110 SET T110_22 = '262' WHERE T110_01 = 'URES'"});
    count("262", [&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kCountItemId), "URES");
        d.setText(kCountItemId, "CS");
        d.click(kCountSaveId);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgCountNoStockRow});
        d.setText(kCountItemId, "U");
        d.click(kCountSaveId);
        d.setText(kCountQuantityId, "4");
        d.click(kCountSaveId);
        EXPECT_EQ(d.text(kCountItemId), "");
        EXPECT_EQ(d.rowCount(kCountListId), 1);
        d.click(kCountRecordExitId);
    });
    EXPECT_EQ(inventoryCountDialog(*db, *locks, parameters), 1);
    EXPECT_EQ(value("SELECT T021_06 FROM t021 WHERE T021_02 = 'CSAVAR'"), "N");
    EXPECT_EQ(number("SELECT T021_07 FROM t021 WHERE T021_02 = 'URES'"), 4);
}

// F1 on the warehouse, the ledger account and the item opens their lookups.
TEST_P(InventoryDialogTest, CodeFieldsOfTheCountOfferTheirLookups) {
    DictionaryGuard unbound;
    mutableField(kT021, fieldIndex(kT021, "T021_01"))->help = chooseWarehouse;
    mutableField(kT021, fieldIndex(kT021, "T021_02"))->help = chooseItem;
    mutableField(kT110, fieldIndex(kT110, "T110_22"))->help = chooseAccount;
    // Every item gets account 261, the code chooseAccount writes, so both stocked items remain in
    // the count.
    run({"UPDATE t110 SET T110_22 = '261'"});
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        d.setFocus(kCountWarehouseId);
        d.key(kKeyF1);
        EXPECT_EQ(d.text(kCountWarehouseId), "0001");
        d.setFocus(kCountAccountId);
        d.key(kKeyF1);
        EXPECT_EQ(d.text(kCountAccountId), "261");
        d.click(kCountNextId);
        d.click(kCountExitId);
    });
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        // F1 replaces the proposed CSAVAR with URES. The first save only shows the name, the
        // second saves the count of 4, and the single saved count makes the result 1.
        EXPECT_EQ(d.text(kCountItemId), "CSAVAR");
        d.setFocus(kCountItemId);
        d.key(kKeyF1);
        EXPECT_EQ(d.text(kCountItemId), "URES");
        d.click(kCountSaveId);
        EXPECT_EQ(d.text(kCountNameId), "Üres");
        d.setText(kCountQuantityId, "4");
        d.click(kCountSaveId);
        d.click(kCountRecordExitId);
    });
    EXPECT_EQ(inventoryCountDialog(*db, *locks, parameters), 1);
    EXPECT_EQ(number("SELECT T021_07 FROM t021 WHERE T021_02 = 'URES'"), 4);
}

// The seeds add kind 07 (sign '1') and kind 08 (sign '2'), plus 4 ALMA received. Counting ALMA 6
// against 4 gives a surplus of 2, CSAVAR 8 against 10 a shortage of 2, and URES 3 against 5 a
// shortage of 2.
TEST_P(InventoryDialogTest, ClosingThroughItsFormIsAllOrNothing) {
    DictionaryGuard unbound;
    mutableField(kT021, fieldIndex(kT021, "T021_01"))->help = chooseWarehouse;
    mutableField(kT110, fieldIndex(kT110, "T110_22"))->help = chooseAccount;
    setText("TEXTHELP", "F1 : Törzs");
    dialogs.addTemplate(kClosingTemplate, {{101, ControlKind::Label, "Raktár"},
                                           {kClosingWarehouseId, ControlKind::Edit, ""},
                                           {102, ControlKind::Label, "Főkönyvi szám"},
                                           {kClosingAccountId, ControlKind::Edit, ""},
                                           {103, ControlKind::Label, "Bizonylat dátum"},
                                           {kClosingDateId, ControlKind::Edit, ""},
                                           {501, ControlKind::Button, "&Tovább"},
                                           {502, ControlKind::Button, "&Kilép"},
                                           {701, ControlKind::Label, ""}});
    run({"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('07', 'Többlet', '1', 0)",
         "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('08', 'Hiány', '2', 0)",
         "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04) VALUES ('ALMA', 'Alma', 'T1', "
         "'kg')",
         "UPDATE t110 SET T110_22 = '261'"});
    receive("ALMA", "4", "1");
    // A surplus, a shortage and a shortage: the third line is URES's.
    ASSERT_EQ(saveCount(*db, *locks, "0001", "ALMA", "6", "1"), 1);
    ASSERT_EQ(saveCount(*db, *locks, "0001", "CSAVAR", "8", "3"), 1);
    ASSERT_EQ(saveCount(*db, *locks, "0001", "URES", "3", "2"), 1);
    // The trigger fails any t011 insert for URES, written once in MariaDB and once in SQLite
    // syntax, so the closing's third line cannot be written.
    run({std::string("CREATE TRIGGER third_line BEFORE INSERT ON t011 ") +
         (isMaria() ? "FOR EACH ROW BEGIN IF NEW.BT_04 = 'URES' THEN SIGNAL SQLSTATE '45000' SET "
                      "MESSAGE_TEXT = 'x'; END IF; END"
                    : "WHEN NEW.BT_04 = 'URES' BEGIN SELECT RAISE(ABORT, 'x'); END")});
    const std::string before = snapshot();
    user.clear();
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kClosingCaption);
        // The code fields offer their lookups on F1, with the help line.
        d.setFocus(kClosingWarehouseId);
        EXPECT_TRUE(d.isEnabled(kClosingWarehouseId));
        // Focusing a code field puts the TEXTHELP text on the status line.
        EXPECT_EQ(user.statusLine, "F1 : Törzs");
        d.key(kKeyF1);
        EXPECT_EQ(d.text(kClosingWarehouseId), "0001");
        d.setFocus(kClosingAccountId);
        d.key(kKeyF1);
        EXPECT_EQ(d.text(kClosingAccountId), "261");

        // A date that is none writes nothing and keeps the dialog.
        d.setFocus(kClosingDateId);
        // 2024.13.45 is refused with kMsgBadDate before anything is written.
        d.setText(kClosingDateId, "2024.13.45");
        d.click(501);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgBadDate});
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(snapshot(), before);

        // The third line cannot be written: every row stays frozen with its count, no
        // header, the counters as they were.
        user.clear();
        d.setFocus(kClosingDateId);
        d.setText(kClosingDateId, "2024.05.20");
        d.click(501);
        // ownMessages drops the driver's text, so the same expectation holds on either database.
        EXPECT_EQ(ownMessages(), std::vector<std::string>{kMsgClosingFailed});
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(snapshot(), before);

        // With the trigger gone, the same date is retried; the closing succeeds and ends the
        // dialog.
        run({"DROP TRIGGER third_line"});
        user.clear();
        d.click(501);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgClosingDone});
        EXPECT_TRUE(d.ended());
    });
    // Afterwards no row is left marked 'I', and the three differences of 2 each appear as lines of
    // kinds 07 and 08. Only the first ten characters of BF_04 are compared, and URES's stock
    // equals its count of 3.
    EXPECT_EQ(inventoryClosingDialog(*db, *locks, parameters), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM t021 WHERE T021_06 = 'I'"), "0");
    EXPECT_EQ(number("SELECT BT_05 FROM t011 WHERE BT_01 = '07' AND BT_04 = 'ALMA'"), 2);
    EXPECT_EQ(number("SELECT SUM(BT_05) FROM t011 WHERE BT_01 = '08' AND BT_04 = 'CSAVAR'"), 2);
    EXPECT_EQ(number("SELECT SUM(BT_05) FROM t011 WHERE BT_01 = '08' AND BT_04 = 'URES'"), 2);
    EXPECT_EQ(value("SELECT BF_04 FROM t010 WHERE BF_01 = '08'").substr(0, 10), "2024-05-20");
    EXPECT_EQ(number("SELECT T021_03 FROM t021 WHERE T021_02 = 'URES'"), 3);
    removeValue("TEXTHELP", 'C');
}

}  // namespace
}  // namespace kerto::test
