// The menu's receipt line change ("T010_BEVETUP"): the line is chosen by typing its receipt
// and position or from the lists F1 opens, and the change starts from the line's own values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/lookup.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "documents/amounts.h"
#include "documents/receipt.h"
#include "documents/receipt_dialogs.h"
#include "frame/database_setup.h"
#include "frame/dispatcher.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// Each test gets a new database with one item group and two items, so receipts can be posted
// against them.
class ReceiptLineChangeMenuTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        dropDictionaryTables();
        setUpDatabase(*db);
        run(
            {"INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('T1', 'Áru', '1', "
             "'N')",
             "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04) VALUES ('CSAVAR', 'Csavar', "
             "'T1', 'db')",
             "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04) VALUES ('ANYA', 'Anya', "
             "'T1', 'db')"});
        // The lock file lives in the test's temporary folder, and `lockDir` is declared before
        // `locks`.
        locks = std::make_unique<LockFile>(lockDir.path() + kLockFileName);
        // The 2024 period covers the receipts' date, 2024-05-02.
        parameters = sessionParameters(*db, {{"KID_START", "20240101"}, {"KID_END", "20241231"}});
        // The scripts address the update dialog's fields and buttons by these ids.
        dialogs.addTemplate(kReceiptUpdateTemplate,
                            {{kUpdateNumberId, ControlKind::Edit, ""},
                             {kUpdatePositionId, ControlKind::Edit, ""},
                             {kUpdatePriceId, ControlKind::Edit, ""},
                             {kUpdateQuantityId, ControlKind::Edit, ""},
                             {kUpdateSaveId, ControlKind::Button, "&Ment"},
                             {kUpdateExitId, ControlKind::Button, "&Kilép"}});
        // The lookups that F1 opens use this template: a grid with choose and cancel buttons.
        dialogs.addTemplate(kLookupTemplate, {{kLookupGrid, ControlKind::List, {}},
                                              {kLookupOk, ControlKind::Button, "&Kiválaszt"},
                                              {kLookupCancel, ControlKind::Button, "&Mégse"}});
        user.clear();
    }
    void TearDown() override {
        // The lock file is released before the base teardown runs.
        locks.reset();
        removeValue("", 'C');
        DbTest::TearDown();
    }
    // One receipt of one line; its number and position.
    PostedLine receive(const std::string& item, const std::string& quantity,
                       const std::string& price) {
        ReceiptInput in;
        in.date = "2024-05-02";
        in.warehouse = "1";
        in.item = item;
        in.quantity = quantity;
        in.price = price;
        PostedLine posted;
        // `postReceiptLine` returns 1 on success and fills in the receipt number and its
        // positions.
        EXPECT_EQ(postReceiptLine(*db, *locks, parameters, in, posted), 1);
        return posted;
    }
    int runMenuFunction() {
        ProgramFunction function = findProgramFunction("T010_BEVETUP");
        EXPECT_NE(function, nullptr);
        // If the function is missing this returns -1, so the equality check fails instead of
        // calling null.
        return function ? function(*db, *locks, parameters, "ADMIN", "IIIII", "", "", 26) : -1;
    }
    // The line as stored: quantity and price.
    std::pair<long double, long double> stored(const PostedLine& line) {
        std::string quantity, price;
        // The line is found by its first position within the `BT_01 = '01'` rows.
        const std::string where =
            " from t011 where BT_01 = '01' and BT_17 = '" + line.positions.at(0) + "'";
        db->queryValue("select BT_05" + where, quantity);
        db->queryValue("select BT_10" + where, price);
        // Both values go through `amountValue`, so a stored "12.00" compares equal to 12.
        return {amountValue(quantity), amountValue(price)};
    }

    TempDir lockDir;
    SystemParameters parameters;
    std::unique_ptr<LockFile> locks;
    ScriptedDialogSystem dialogs;
};
KERTO_DB_TEST_SUITE(ReceiptLineChangeMenuTest);

// A script that picks the row `down` rows below the first of a lookup, and notes the captions
// of the grid's columns.
ScriptedDialogSystem::Script pickRow(int down, std::vector<std::string>* captions = nullptr) {
    // The arguments are captured by value because the script runs after `pickRow` has returned.
    return [down, captions](FakeDialog& d, DialogEvents&) {
        auto* grid = dynamic_cast<TableBrowser*>(d.control(kLookupGrid)->grid);
        ASSERT_NE(grid, nullptr);
        grid->resize(400, 220);
        if (captions)
            for (const BrowseColumn& c : grid->columns)
                if (c.visible) captions->push_back(c.caption);
        // Each down key moves one row from the first, and Enter chooses the current row.
        for (int i = 0; i < down; ++i) grid->key(kKeyDown, {});
        grid->key(kKeyEnter, {});
    };
}

TEST_P(ReceiptLineChangeMenuTest, ATypedLineStartsFromItsQuantityAndPrice) {
    const PostedLine screws = receive("CSAVAR", "10", "2");
    // The nuts are posted second, so their receipt is the newest.
    const PostedLine nuts = receive("ANYA", "4", "3");
    // One yes answer is queued for the single question the run may ask.
    user.answers = {true};
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.focusedControl(), kUpdateNumberId);
        d.type(nuts.number);
        // Leaving the position field fills in the line's price and quantity.
        d.key(kKeyTab);
        d.type(nuts.positions.at(0));
        d.key(kKeyTab);
        EXPECT_EQ(amountValue(d.text(kUpdatePriceId)), 3);
        EXPECT_EQ(amountValue(d.text(kUpdateQuantityId)), 4);
        // Another line: its values replace the shown ones.
        d.setFocus(kUpdateNumberId);
        d.setText(kUpdateNumberId, screws.number);
        d.setFocus(kUpdatePositionId);
        d.setText(kUpdatePositionId, screws.positions.at(0));
        d.setFocus(kUpdateQuantityId);
        EXPECT_EQ(amountValue(d.text(kUpdatePriceId)), 2);
        EXPECT_EQ(amountValue(d.text(kUpdateQuantityId)), 10);
        // Only the quantity changes; the loaded price of 2 is saved as it is.
        d.setText(kUpdateQuantityId, "12");
        d.click(kUpdateSaveId);
        EXPECT_TRUE(d.ended());
    });
    // A run that saves returns 1.
    EXPECT_EQ(runMenuFunction(), 1);
    EXPECT_EQ(stored(screws), (std::pair<long double, long double>{12, 2}));
    // The nuts' line, shown first and then replaced, keeps its stored values.
    EXPECT_EQ(stored(nuts), (std::pair<long double, long double>{4, 3}));
}

TEST_P(ReceiptLineChangeMenuTest, F1ChoosesTheReceiptAndTheLineByItsWarehouseAndItem) {
    const PostedLine screws = receive("CSAVAR", "10", "2");
    const PostedLine nuts = receive("ANYA", "4", "3");
    std::vector<std::string> lineColumns;
    user.answers = {true};
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // The receipt list is sorted newest first, so its first row is the nuts' receipt.
        d.key(kKeyF1);  // the receipts, the newest first
        EXPECT_EQ(d.text(kUpdateNumberId), nuts.number);
        d.key(kKeyTab);
        // With a number typed, the line list shows only that receipt's lines.
        d.key(kKeyF1);  // the lines of that receipt
        EXPECT_EQ(d.text(kUpdatePositionId), nuts.positions.at(0));
        EXPECT_EQ(amountValue(d.text(kUpdateQuantityId)), 4);
        // Without a number, the lines of every receipt: the first is the screws'.
        d.setText(kUpdateNumberId, "");
        // With the number empty, every line is listed. Choosing one fills in its receipt number as
        // well.
        d.key(kKeyF1);
        EXPECT_EQ(d.text(kUpdateNumberId), screws.number);
        EXPECT_EQ(d.text(kUpdatePositionId), screws.positions.at(0));
        EXPECT_EQ(amountValue(d.text(kUpdatePriceId)), 2);
        d.setText(kUpdatePriceId, "2.5");
        d.click(kUpdateSaveId);
        EXPECT_TRUE(d.ended());
    });
    // The lookups take these scripts in order: the receipts, that receipt's lines (whose captions
    // are noted), then every line.
    dialogs.scripts.push_back(pickRow(0));
    dialogs.scripts.push_back(pickRow(0, &lineColumns));
    dialogs.scripts.push_back(pickRow(0));
    EXPECT_EQ(runMenuFunction(), 1);
    // The visible columns in position 1 and 2 of the line list show the warehouse and the item.
    EXPECT_EQ(lineColumns.at(1), "Raktár");
    EXPECT_EQ(lineColumns.at(2), "Termék azonosító");
    // 2.5L is exact as a `long double`, so equality holds.
    EXPECT_EQ(stored(screws), (std::pair<long double, long double>{10, 2.5L}));
    EXPECT_EQ(stored(nuts), (std::pair<long double, long double>{4, 3}));
}

}  // namespace
}  // namespace kerto::test
