// The count entry driven as a user drives it: the warehouse's uncounted items are proposed in
// code order, a prefix finds an item, an item never received is refused, saving freezes the
// row and fills the list, and a ledger account narrows everything to its items.
#include "docs/inventory_dialogs.h"

#include <string>
#include <vector>

#include "docs/inventory.h"
#include "tests/docs/docs_fixture.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

class InventoryDialogTest : public DocsTest {
  protected:
    void SetUp() override {
        DocsTest::SetUp();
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
        user.clear();
    }
    // Opens the count for the warehouse and account and runs the item dialog by the script.
    void count(const std::string& account, ScriptedDialogSystem::Script record) {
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
        EXPECT_EQ(d.text(kCountItemId), "");

        // A prefix finds the item; it is shown before anything is saved.
        d.setText(kCountItemId, "CS");
        d.click(kCountSaveId);
        EXPECT_EQ(d.text(kCountItemId), "CSAVAR");
        EXPECT_EQ(d.focusedControl(), kCountQuantityId);
        EXPECT_EQ(number("SELECT COUNT(*) FROM t021 WHERE T021_06 = 'I'"), 0);
        d.setText(kCountQuantityId, "8");
        d.setText(kCountPriceId, "2.5");
        d.click(kCountSaveId);
        EXPECT_EQ(d.text(kCountItemId), "URES");
        ASSERT_EQ(d.rowCount(kCountListId), 1);
        EXPECT_EQ(d.rowTexts(kCountListId, 0),
                  (std::vector<std::string>{"CSAVAR", "Csavar", "8.00", "db", "2.50"}));

        d.setText(kCountQuantityId, "5");
        d.setFocus(kCountPriceId);
        EXPECT_EQ(d.text(kCountValueId), "10.00");
        d.click(kCountSaveId);
        // Nothing is left to count; the list shows the highest code first.
        EXPECT_EQ(d.text(kCountItemId), "");
        ASSERT_EQ(d.rowCount(kCountListId), 2);
        EXPECT_EQ(d.rowTexts(kCountListId, 0).at(0), "URES");
        d.click(kCountRecordExitId);
    });
    EXPECT_EQ(inventoryCountDialog(*db, *locks), 2);
    EXPECT_EQ(value("SELECT T021_06 FROM t021 WHERE T021_02 = 'CSAVAR'"), "I");
    EXPECT_EQ(number("SELECT T021_07 FROM t021 WHERE T021_02 = 'CSAVAR'"), 8);
    EXPECT_EQ(number("SELECT T021_08 FROM t021 WHERE T021_02 = 'CSAVAR'"), 2.5);
    EXPECT_EQ(number("SELECT T021_07 FROM t021 WHERE T021_02 = 'URES'"), 5);
}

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
    EXPECT_EQ(inventoryCountDialog(*db, *locks), 1);
    EXPECT_EQ(value("SELECT T021_06 FROM t021 WHERE T021_02 = 'CSAVAR'"), "N");
    EXPECT_EQ(number("SELECT T021_07 FROM t021 WHERE T021_02 = 'URES'"), 4);
}

}  // namespace
}  // namespace kerto::test
