// The receipt line change dialog driven as a user drives it: a refusal keeps it open with the
// message, "&Ment" with a Yes changes the line and closes it, "&Kilép" changes nothing.
#include "documents/receipt_dialogs.h"

#include <string>
#include <vector>

#include "documents/amounts.h"
#include "documents/receipt.h"
#include "documents/receipt_changes.h"
#include "forms/form.h"
#include "platform/keys.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"
#include "tests/documents/fake_document_templates.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// Fixture for the receipt dialogs. It opens a period covering 2024, sets DAVADUD to 0, and
// registers the line change form with four edits plus the &Ment and &Kilép buttons. Each test
// pushes one script per dialog it expects, in the order those dialogs open.
class ReceiptDialogTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        useParameters({{"DAVADUD", "0"}});
        useParameters({{"KID_START", "20240101"}});
        useParameters({{"KID_END", "20241231"}});
        dialogs.addTemplate(kReceiptUpdateTemplate,
                            {{kUpdateNumberId, ControlKind::Edit, ""},
                             {kUpdatePositionId, ControlKind::Edit, ""},
                             {kUpdatePriceId, ControlKind::Edit, ""},
                             {kUpdateQuantityId, ControlKind::Edit, ""},
                             {kUpdateSaveId, ControlKind::Button, "&Ment"},
                             {kUpdateExitId, ControlKind::Button, "&Kilép"}});
    }
    // Takes the template name because the plain line form and the reference line form share one
    // set of controls.
    void addLineTemplate(const char* name) { dialogs.addTemplate(name, receiptLineControls()); }
    void addHeaderTemplate() {
        dialogs.addTemplate(kReceiptHeaderTemplate, receiptHeaderControls());
    }
    void TearDown() override { DocumentsTest::TearDown(); }
    ScriptedDialogSystem dialogs;
};
KERTO_DB_TEST_SUITE(ReceiptDialogTest);

// Opened empty, the form focuses the number field. "12a" makes &Ment refuse with the digits-only
// message and keep the form open. Once the real number is set, the same click changes the line to
// 8 at 6, ends the dialog, and the call returns 1.
TEST_P(ReceiptDialogTest, TypedNumberAndPositionChangeTheLine) {
    PostedLine posted;
    ASSERT_EQ(postReceipt("10", "5", posted), 1);
    const std::string position = posted.positions.at(0);
    user.clear();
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
    EXPECT_EQ(receiptLineChangeDialog(*db, *locks, parameters, {}, {}, {}, {}), 1);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"A bizonylatszám csak számjegyeket tartalmazhat!"});
    EXPECT_EQ(number("SELECT BT_05 FROM t011"), 8);
    EXPECT_EQ(number("SELECT BT_10 FROM t011"), 6);

    // Filled from the browser's row; leaving changes nothing.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // Opened with values, the form starts with focus on the price, and the quantity typed as 1
        // is dropped because &Kilép returns 0.
        EXPECT_EQ(d.text(kUpdateNumberId), posted.number);
        EXPECT_EQ(d.text(kUpdateQuantityId), "8");
        EXPECT_EQ(d.focusedControl(), kUpdatePriceId);
        d.setText(kUpdateQuantityId, "1");
        d.click(kUpdateExitId);
    });
    EXPECT_EQ(receiptLineChangeDialog(*db, *locks, parameters, posted.number, position, "6", "8"),
              0);
    EXPECT_EQ(number("SELECT BT_05 FROM t011"), 8);
}

TEST_P(ReceiptDialogTest, LineEntryPostsLinesOntoOneNewReceipt) {
    // ELSZAR names BT_06 as the price shown in the line list, and the price label reads "Elszámoló
    // ár" accordingly.
    useParameters({{"ELSZAR", "BT_06"}});
    useParameters({{"EGYRAKTAR", "1"}});
    addLineTemplate(kReceiptLineTemplate);
    addHeaderTemplate();
    user.clear();
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Bevét bizonylat - Felvitel");
        EXPECT_EQ(d.focusedControl(), kHeaderNumberId);
        d.setText(kHeaderRemarkId, "uj");
        d.click(kHeaderNextId);
    });
    // Tab after the item code fills its name and unit. The quantity is typed as -1, and tabbing on
    // to the price shows the F1 hint. F1 turns the typed gross 127 into a net 100, yet saving is
    // refused with one message and no row until the quantity is changed to 4.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kReceiptLineCaption);
        EXPECT_EQ(d.text(kLinePriceLabelId), "Elszámoló ár");
        EXPECT_EQ(d.focusedControl(), kLineItemId);
        d.type("CSAVAR");
        d.key(kKeyTab);
        EXPECT_EQ(d.text(kLineNameId), "Csavar");
        EXPECT_EQ(d.text(kLineUnitId), "db");
        d.type("-1");
        d.key(kKeyTab);
        EXPECT_EQ(d.text(kLineMessageId), kPriceF1Hint);
        // A gross price of 127 at 27 % VAT is 100 net.
        d.type("127");
        EXPECT_TRUE(d.key(kKeyF1));
        EXPECT_EQ(amountValue(d.text(kLinePriceId)), 100);
        d.click(kLineSaveId);
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(messages().size(), 1u);
        EXPECT_EQ(d.rowCount(kLineListId), 0);
        d.setText(kLineQuantityId, "4");
        d.click(kLineSaveId);
        // A saved line clears the entry fields and puts focus back on the item so that the next
        // line can be typed.
        EXPECT_EQ(d.text(kLineItemId), "");
        EXPECT_EQ(d.text(kLinePriceId), "");
        EXPECT_EQ(d.focusedControl(), kLineItemId);
        d.type("CSAVAR");
        d.setText(kLineQuantityId, "2");
        d.setText(kLinePriceId, "7");
        d.click(kLineSaveId);
        ASSERT_EQ(d.rowCount(kLineListId), 2);
        // Newest first, the price column named by "ELSZAR" (the item's settlement price).
        EXPECT_EQ(amountValue(d.rowTexts(kLineListId, 0).at(3)), 2);
        EXPECT_EQ(amountValue(d.rowTexts(kLineListId, 0).at(5)), 1.5L);
        d.click(kLineExitId);
    });
    // Both lines land on one receipt. BT_10 sums to 100 + 7 = 107, and the net total is 4 × 100 +
    // 2 × 7 = 414.
    EXPECT_EQ(newReceiptDialog(*db, *locks, parameters), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010"), 1);
    EXPECT_EQ(value("SELECT BF_16 FROM t010"), "uj");
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011"), 2);
    EXPECT_EQ(number("SELECT SUM(BT_10) FROM t011"), 107);
    EXPECT_EQ(number("SELECT BF_13 FROM t010"), 414);
}

// With DAVADUD at 1, the reference form labels the price "Beszerzési ár" and its value field
// carries the invoiced quantity. The 2 is stored in BT_12 with one t012 entry, and the new
// receipt's number is written back into header.
TEST_P(ReceiptDialogTest, ReferenceFormPostsTheInvoicedQuantity) {
    useParameters({{"DAVADUD", "1"}});
    addLineTemplate(kReceiptLineReferenceTemplate);
    ReceiptInput header;
    header.warehouse = "1";
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kLinePriceLabelId), "Beszerzési ár");
        d.setText(kLineItemId, "CSAVAR");
        d.setText(kLineQuantityId, "5");
        d.setText(kLinePriceId, "3");
        d.setText(kLineValueId, "2");
        d.click(kLineSaveId);
        d.click(kLineExitId);
    });
    EXPECT_EQ(receiptLineDialog(*db, *locks, parameters, header), 1);
    EXPECT_FALSE(header.number.empty());
    EXPECT_EQ(number("SELECT BT_12 FROM t011"), 2);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t012"), 1);
}

// An empty number is accepted at once. Otherwise the number must be digits only and name an
// existing, unprinted receipt. Even an open receipt is accepted only when the prompt is answered
// yes, which copies its number, remark and 10-character date into header.
TEST_P(ReceiptDialogTest, AppendNumberChecks) {
    const std::string open = receive("CSAVAR", "1", "5");
    const std::string printed = receive("CSAVAR", "1", "5");
    run({"UPDATE t010 SET BF_09 = 'I', BF_16 = 'megj' WHERE BF_02 = '" + printed + "'",
         "UPDATE t010 SET BF_16 = 'nyitott' WHERE BF_02 = '" + open + "'"});
    struct Case {
        std::string number;
        bool answer;
        int result;
        std::string message;
    } cases[] = {
        {"", false, 1, ""},
        {"12a", false, 0, "A bizonylatszám csak számjegyeket tartalmazhat!"},
        {"999999", false, 0, "Nem létező bizonylatszám."},
        {printed, false, 0, "Már nyomtatott bizonylat! Nem módosítható."},
        {open, false, 0, ""},
        {open, true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        user.clear();
        user.answers = {c.answer};
        std::string number = c.number;
        ReceiptInput header;
        EXPECT_EQ(acceptReceiptNumber(*db, number, header), c.result);
        EXPECT_EQ(messages(), c.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message});
        // Only an accepted, nonempty number fills the header, and the open receipt answered yes is
        // the only such case.
        if (c.result && !c.number.empty()) {
            EXPECT_EQ(header.number, open);
            EXPECT_EQ(header.remark, "nyitott");
            EXPECT_EQ(header.date.size(), 10u);
        }
    }
}

// Typing an open receipt's number into the append header and tabbing loads its remark. With the
// prompt answered yes, the line form lists the existing line, and the new 2 at 5 is added to that
// same receipt.
TEST_P(ReceiptDialogTest, HeaderExtendsAnOpenReceiptAndModifySavesTheHeader) {
    addHeaderTemplate();
    addLineTemplate(kReceiptLineTemplate);
    const std::string open = receive("CSAVAR", "1", "5");
    run({"UPDATE t010 SET BF_16 = 'regi' WHERE BF_02 = '" + open + "'"});
    user.clear();
    user.answers = {true};
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.type(open);
        d.key(kKeyTab);
        EXPECT_EQ(d.text(kHeaderRemarkId), "regi");
        d.click(kHeaderNextId);
    });
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.rowCount(kLineListId), 1);
        d.setText(kLineWarehouseId, "1");
        d.setText(kLineItemId, "CSAVAR");
        d.setText(kLineQuantityId, "2");
        d.setText(kLinePriceId, "5");
        d.click(kLineSaveId);
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(d.rowCount(kLineListId), 2);
        d.click(kLineExitId);
    });
    EXPECT_EQ(receiptHeaderDialog(*db, *locks, parameters, kFormAppend, {}), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011 WHERE BT_02 = '" + open + "'"), 2);

    // Modify: the header's date moves to its lines.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // Modify mode shows the stored net and writes the new date to every line of the receipt,
        // as MIN and MAX of BT_16 both confirm.
        EXPECT_EQ(d.title(), "Bevét bizonylat - Módosítás");
        EXPECT_FALSE(d.text(kHeaderNetId).empty());
        d.setText(kHeaderDateId, displayDate("2024-06-03"));
        d.setText(kHeaderRemarkId, "javitott");
        d.click(kHeaderNextId);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(receiptHeaderDialog(*db, *locks, parameters, kFormModify, open), 1);
    EXPECT_EQ(value("SELECT BF_16 FROM t010"), "javitott");
    EXPECT_EQ(value("SELECT MIN(BT_16) FROM t011").substr(0, 10), "2024-06-03");
    EXPECT_EQ(value("SELECT MAX(BT_16) FROM t011").substr(0, 10), "2024-06-03");

    // The storno mode writes nothing.
    const std::string before = snapshot();
    // The storno title is shown, but going on returns 0, and the snapshot shows that nothing was
    // written.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Bevét bizonylat - Stornó");
        d.click(kHeaderNextId);
    });
    EXPECT_EQ(receiptHeaderDialog(*db, *locks, parameters, kFormDelete, open), 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(ReceiptDialogTest, HeaderShowsNamesAndTheStoredTotalsOfEachPostedLine) {
    addHeaderTemplate();
    addLineTemplate(kReceiptLineTemplate);
    // Partner 00001 and payment method 01 are given names so that those lookups can succeed.
    run({"INSERT INTO t111 (T111_01, T111_02) VALUES ('00001', 'Szállító')",
         "INSERT INTO t112 (T112_01, T112_02) VALUES ('01', 'Készpénz')"});
    user.clear();
    FakeDialog* header = nullptr;
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // The header dialog is kept so that the line script can read its fields while it stays
        // open under the line form.
        header = &d;
        // Unknown codes are refused with the code checks' messages, known ones named.
        struct Case {
            int field;
            std::string typed, shown, name, message;
        } cases[] = {
            {kHeaderPartnerId, "9", "00009", "", "Nem létező partner!"},
            {kHeaderPartnerId, "x", "x", "", "A(z) partner csak számjegyeket tartalmazhat!"},
            {kHeaderPartnerId, "", "", "", ""},
            {kHeaderPartnerId, "1", "00001", "Szállító", ""},
            {kHeaderPaymentId, "7", "07", "", "Nem létező fizetési mód!"},
            {kHeaderPaymentId, "1", "01", "Készpénz", ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            // Focus moves into the field and then out to the remark, because leaving the field is
            // what runs the check.
            d.setFocus(c.field);
            d.setText(c.field, c.typed);
            d.setFocus(kHeaderRemarkId);
            EXPECT_EQ(d.text(c.field), c.shown);
            EXPECT_EQ(
                d.text(c.field == kHeaderPartnerId ? kHeaderPartnerNameId : kHeaderPaymentNameId),
                c.name);
            EXPECT_EQ(d.text(kMessageLine), c.message);
        }
        d.click(kHeaderNextId);
    });
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.setText(kLineWarehouseId, "1");
        // Saved one at a time, 4 at 100 gives 400.00 net, 108.00 VAT and 508.00 gross. Adding 1 at
        // 0.5 gives 400.50, 108.14 (0.135 rounded up) and 508.64. After each save, the header also
        // shows the stored receipt number.
        const std::pair<const char*, const char*> lines[] = {{"4", "100"}, {"1", "0.5"}};
        const char* shown[][4] = {{"400.00", "108.00", "508.00", ""},
                                  {"400.50", "108.14", "508.64", ""}};
        for (int i = 0; i < 2; ++i) {
            d.setText(kLineItemId, "CSAVAR");
            d.setText(kLineQuantityId, lines[i].first);
            d.setText(kLinePriceId, lines[i].second);
            d.click(kLineSaveId);
            ASSERT_EQ(messages(), std::vector<std::string>{});
            EXPECT_EQ(header->text(kHeaderNumberId), value("SELECT BF_02 FROM t010"));
            EXPECT_EQ(trim(header->text(kHeaderNetId)), shown[i][0]);
            EXPECT_EQ(trim(header->text(kHeaderVatId)), shown[i][1]);
            EXPECT_EQ(trim(header->text(kHeaderGrossId)), shown[i][2]);
        }
        d.click(kLineExitId);
    });
    EXPECT_EQ(receiptHeaderDialog(*db, *locks, parameters, kFormAppend, {}), 1);
    // The checked partner and payment codes are stored in their padded form.
    EXPECT_EQ(value("SELECT BF_05 FROM t010"), "00001");
    EXPECT_EQ(value("SELECT BF_12 FROM t010"), "01");

    // The stored receipt's names show when the form opens.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // Reopened for modification, the form shows the names and the stored gross without any
        // typing. close() leaves without saving, so the call's result is not checked.
        EXPECT_EQ(d.text(kHeaderPartnerNameId), "Szállító");
        EXPECT_EQ(d.text(kHeaderPaymentNameId), "Készpénz");
        EXPECT_EQ(trim(d.text(kHeaderGrossId)), "508.64");
        d.close();
    });
    receiptHeaderDialog(*db, *locks, parameters, kFormModify, value("SELECT BF_02 FROM t010"));
}

TEST_P(ReceiptDialogTest, PaymentEntryNeverPassesTheFullQuantity) {
    dialogs.addTemplate(kPaymentTemplate, {{kPaymentNumberId, ControlKind::Edit, ""},
                                           {kPaymentPositionId, ControlKind::Edit, ""},
                                           {kPaymentItemId, ControlKind::Edit, ""},
                                           {kPaymentFullId, ControlKind::Edit, ""},
                                           {kPaymentPaidId, ControlKind::Edit, ""},
                                           {kPaymentDateId, ControlKind::Edit, ""},
                                           {kPaymentQuantityId, ControlKind::Edit, ""},
                                           {kLineSaveId, ControlKind::Button, "&Ment"},
                                           {kLineExitId, ControlKind::Button, "&Kilép"}});
    PostedLine posted;
    ASSERT_EQ(postReceipt("10", "5", posted), 1);
    const std::string position = posted.positions.at(0);
    user.clear();
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kPaymentCaption);
        // The form opens on the quantity, with the full quantity of 10 and a date filled in. 11 is
        // refused with kMsgPaymentOver and the form stays open. 4 is saved both as the line's
        // BT_12 and as BB_03 of a t012 entry.
        EXPECT_EQ(d.focusedControl(), kPaymentQuantityId);
        EXPECT_EQ(d.text(kPaymentFullId), "10");
        EXPECT_FALSE(d.text(kPaymentDateId).empty());
        d.type("11");
        d.click(kLineSaveId);
        EXPECT_FALSE(d.ended());
        d.setText(kPaymentQuantityId, "4");
        d.click(kLineSaveId);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(paymentEntryDialog(*db, *locks, posted.number, position, "CSAVAR", "10", "0"), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgPaymentOver});
    EXPECT_EQ(number("SELECT BT_12 FROM t011"), 4);
    EXPECT_EQ(number("SELECT BB_03 FROM t012"), 4);
}

TEST(ReceiptPrice, NetFromGross) {
    // The results fit net = gross × 100 / (100 + rate): 127 at 27 and 105 at 5 both give 100, a
    // zero rate returns the gross unchanged, and an unreadable gross gives an empty string.
    EXPECT_EQ(amountValue(netFromGross("127", "27")), 100);
    EXPECT_EQ(amountValue(netFromGross("50", "0")), 50);
    EXPECT_EQ(amountValue(netFromGross("105", "5")), 100);
    EXPECT_EQ(netFromGross("x", "27"), "");
}

}  // namespace
}  // namespace kerto::test
