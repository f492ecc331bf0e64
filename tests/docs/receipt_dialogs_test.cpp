// The receipt line change dialog driven as a user drives it: a refusal keeps it open with the
// message, "&Ment" with a Yes changes the line and closes it, "&Kilép" changes nothing.
#include "docs/receipt_dialogs.h"

#include <string>
#include <vector>

#include "docs/amounts.h"
#include "docs/receipt.h"
#include "docs/receipt_changes.h"
#include "rtl/named_values.h"
#include "tests/docs/docs_fixture.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// KID_START and KID_END span 2024, which contains the receipt date 2024-05-02 used below. TearDown
// removes all three named values this SetUp sets.
class ReceiptDialogTest : public DocsTest {
  protected:
    void SetUp() override {
        DocsTest::SetUp();
        setText("DAVADUD", "0");
        setText("KID_START", "20240101");
        setText("KID_END", "20241231");
        dialogs.addTemplate(kReceiptUpdateTemplate,
                            {{kUpdateNumberId, ControlKind::Edit, ""},
                             {kUpdatePositionId, ControlKind::Edit, ""},
                             {kUpdatePriceId, ControlKind::Edit, ""},
                             {kUpdateQuantityId, ControlKind::Edit, ""},
                             {kUpdateSaveId, ControlKind::Button, "&Ment"},
                             {kUpdateExitId, ControlKind::Button, "&Kilép"}});
    }
    void TearDown() override {
        for (const char* name : {"DAVADUD", "KID_START", "KID_END"}) removeValue(name, 'C');
        DocsTest::TearDown();
    }
    ScriptedDialogSystem dialogs;
};
KERTO_DB_TEST_SUITE(ReceiptDialogTest);

// On the first run the dialog opens empty with focus on the number, so typing "12a" fills that
// field. The first save is refused with the digits-only message and the dialog stays open. After
// the real number is entered, the save changes the line and ends the dialog, and the call returns
// 1.
TEST_P(ReceiptDialogTest, TypedNumberAndPositionChangeTheLine) {
    ReceiptInput in;
    in.date = "2024-05-02";
    in.warehouse = "1";
    in.item = "CSAVAR";
    in.quantity = "10";
    in.price = "5";
    PostedLine posted;
    ASSERT_EQ(postReceiptLine(*db, *locks, in, posted), 1);
    const std::string position = posted.positions.at(0);
    user.clear();
    // The single queued Yes answers the confirmation that the accepted save asks for.
    user.answers = {true};
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kReceiptUpdateCaption);
        EXPECT_EQ(d.focusedControl(), kUpdateNumberId);
        d.type("12a");
        d.setText(kUpdatePositionId, position);
        d.setText(kUpdatePriceId, "6");
        d.setText(kUpdateQuantityId, "8");
        d.click(kUpdateSaveId);
        EXPECT_FALSE(d.ended());
        d.setText(kUpdateNumberId, posted.number);
        d.click(kUpdateSaveId);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(receiptLineChangeDialog(*db, *locks, {}, {}, {}, {}), 1);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"A bizonylatszám csak számjegyeket tartalmazhat!"});
    EXPECT_EQ(number("SELECT BT_05 FROM t011"), 8);
    EXPECT_EQ(number("SELECT BT_10 FROM t011"), 6);

    // Filled from the browser's row; leaving changes nothing.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kUpdateNumberId), posted.number);
        EXPECT_EQ(d.text(kUpdateQuantityId), "8");
        EXPECT_EQ(d.focusedControl(), kUpdatePriceId);
        d.setText(kUpdateQuantityId, "1");
        d.click(kUpdateExitId);
    });
    EXPECT_EQ(receiptLineChangeDialog(*db, *locks, posted.number, position, "6", "8"), 0);
    EXPECT_EQ(number("SELECT BT_05 FROM t011"), 8);
}

}  // namespace
}  // namespace kerto::test
