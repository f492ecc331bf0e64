// A new receipt from the browser: the choice that "MEGREND" asks for, and the takeover of a
// supplier's order lines driven as a user drives the dialog: only open quantities offered,
// one line or the whole order taken, a line given back, refusals that write nothing.
#include "documents/order_takeover_dialog.h"

#include <string>
#include <vector>

#include "documents/amounts.h"
#include "documents/order_takeover.h"
#include "documents/receipt.h"
#include "documents/receipt_dialogs.h"
#include "forms/form.h"
#include "platform/keys.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"
#include "tests/documents/fake_document_templates.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// Drives receipt entry through a scripted dialog system. Each queued script acts as the user in a
// dialog as it opens, and dialogs.runs records every dialog shown with its name and result. SetUp
// seeds suppliers 00001 and 00002, payment method 01, item ANYA and three kind "12" orders. Their
// lines are partly received, fully received, or belong to the other supplier. SetUp also registers
// the control layouts of the choice, takeover and receipt header dialogs. The tests cover how
// MEGREND decides whether a choice precedes the receipt header, a takeover that offers only open
// quantities, refusals that leave the snapshot unchanged, and the model's list functions.
class OrderTakeoverDialogTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        useParameters({{"DAVADUD", "0"}});
        useParameters({{"KID_START", "20240101"}});
        useParameters({{"KID_END", "20241231"}});
        // BT_05 is the ordered quantity and BT_20 the quantity received so far; the open quantity
        // is their difference. BT_10 is the unit price: 5 taken at 4 gives the 20 checked as BF_13
        // later.
        run({"INSERT INTO t111 (T111_01, T111_02) VALUES ('00001', 'Szállító')",
             "INSERT INTO t111 (T111_01, T111_02) VALUES ('00002', 'Másik')",
             "INSERT INTO t112 (T112_01, T112_02) VALUES ('01', 'Készpénz')",
             "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, T110_07, "
             "T110_08) VALUES ('ANYA', 'Anya', 'T1', 'db', 0, 2, 0, 0)",
             "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09, BF_16) VALUES ('12', "
             "'000001', '0', '2024-04-01', '00001', 'N', 'tavaszi')",
             // Taken in full: not offered.
             "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES ('12', '000002', "
             "'0', '2024-04-02', '00001', 'N')",
             // Another supplier's.
             "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES ('12', '000003', "
             "'0', '2024-04-03', '00002', 'N')",
             // 8 ordered, 3 received before; 5 ordered, all received; 2 of another item.
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
             "VALUES ('12', '000001', '0001', 'CSAVAR', 8, 4, '2024-04-01', '0000051', 3)",
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
             "VALUES ('12', '000001', '0001', 'CSAVAR', 5, 4, '2024-04-01', '0000052', 5)",
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
             "VALUES ('12', '000001', '0001', 'ANYA', 2, 10, '2024-04-01', '0000053', 0)",
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
             "VALUES ('12', '000002', '0001', 'CSAVAR', 1, 4, '2024-04-02', '0000054', 1)",
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
             "VALUES ('12', '000003', '0001', 'CSAVAR', 7, 4, '2024-04-03', '0000055', 0)"});
        // The typed-receipt button is listed first. The choice script expects it to hold the focus
        // when the dialog opens.
        dialogs.addTemplate(
            kReceiptChoiceTemplate,
            {{kChoiceTypedId, ControlKind::Button, "&1. Bevét felvitel"},
             {kChoiceOrderId, ControlKind::Button, "&2. Bevét felvitel megrendelésből"}});
        dialogs.addTemplate(kTakeoverTemplate, {{kTakeoverPartnerId, ControlKind::Edit, ""},
                                                {kTakeoverPartnerNameId, ControlKind::Label, ""},
                                                {kTakeoverPaymentId, ControlKind::Edit, ""},
                                                {kTakeoverPaymentNameId, ControlKind::Label, ""},
                                                {kTakeoverDateId, ControlKind::Edit, ""},
                                                {kTakeoverNumberId, ControlKind::Edit, ""},
                                                {kTakeoverOrdersId, ControlKind::Table, ""},
                                                {kTakeoverLinesId, ControlKind::Table, ""},
                                                {kTakeoverTakeId, ControlKind::Button, ">"},
                                                {kTakeoverAllId, ControlKind::Button, ">>"},
                                                {kTakeoverBackId, ControlKind::Button, "<"},
                                                {kTakeoverTakenId, ControlKind::Table, ""},
                                                {kMessageLine, ControlKind::Label, ""},
                                                {kTakeoverExitId, ControlKind::Button, "&Kilép"}});
        dialogs.addTemplate(kReceiptHeaderTemplate, receiptHeaderControls());
        // Messages raised while seeding are discarded, so each test's messages() starts empty.
        user.clear();
    }
    void TearDown() override { DocumentsTest::TearDown(); }
    // Reads one column of a kind "12" order line, found by its position code in BT_17.
    std::string order(const std::string& column, const std::string& position) {
        return value("SELECT " + column + " FROM t011 WHERE BT_01 = '12' AND BT_17 = '" + position +
                     "'");
    }
    // The first column of every row of a table control.
    static std::vector<std::string> firstColumn(FakeDialog& d, int id) {
        std::vector<std::string> out;
        for (int row = 0; row < d.rowCount(id); ++row) out.push_back(d.rowTexts(id, row).at(0));
        return out;
    }
    // The template names of the dialogs shown, in the order they were opened.
    std::vector<std::string> opened() const {
        std::vector<std::string> names;
        for (const auto& run : dialogs.runs) names.push_back(run.name);
        return names;
    }
    // Scripts queued here are consumed as dialogs open. runs keeps one record per dialog shown,
    // and lastRun gives the latest.
    ScriptedDialogSystem dialogs;
};
KERTO_DB_TEST_SUITE(OrderTakeoverDialogTest);

TEST_P(OrderTakeoverDialogTest, MegrendDecidesWhetherTheChoiceComesFirst) {
    // Closes whichever dialog it is handed, ending the flow there.
    const auto leave = [](FakeDialog& d, DialogEvents&) { d.close(); };
    struct Case {
        const char* megrend;
        int choice;  // button clicked in the choice dialog, 0: closed
        // "0" and a missing row go straight to the header. With "1" the choice comes first: the
        // typed button leads to the header, the order button to the takeover, and closing it opens
        // nothing more.
        std::vector<std::string> opened;
    } cases[] = {
        {"0", 0, {kReceiptHeaderTemplate}},
        {"1", kChoiceTypedId, {kReceiptChoiceTemplate, kReceiptHeaderTemplate}},
        {"1", kChoiceOrderId, {kReceiptChoiceTemplate, kTakeoverTemplate}},
        {"1", 0, {kReceiptChoiceTemplate}},
        {"", 0, {kReceiptHeaderTemplate}},  // no row at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.megrend) + " " + std::to_string(c.choice));
        // An empty megrend string marks the case where the parameter row is deleted instead of
        // set.
        if (*c.megrend) {
            useParameters({{"MEGREND", c.megrend}});
        } else {
            // The row removed, as the system parameters' table lets a user do.
            run({"DELETE FROM sys07 WHERE SYS07_01 = 'MEGREND'"});
            useParameters({});
        }
        dialogs.runs.clear();
        // Only under "1" does a choice dialog appear, so only then is a script for it queued. In
        // the other cases the leave script lands on the first dialog.
        if (std::string(c.megrend) == "1")
            dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
                EXPECT_EQ(d.title(), kReceiptChoiceCaption);
                EXPECT_EQ(d.focusedControl(), kChoiceTypedId);
                if (c.choice)
                    d.click(c.choice);
                else
                    d.close();
            });
        dialogs.scripts.push_back(leave);
        const std::string before = snapshot();
        // Every path here ends with a dialog closed without saving. The call returns 0 and the
        // snapshot is unchanged.
        EXPECT_EQ(appendReceiptDialog(*db, *locks, parameters), 0);
        EXPECT_EQ(opened(), c.opened);
        EXPECT_EQ(snapshot(), before);
        dialogs.scripts.clear();
    }
    // Enter on the choice takes the default, the typed receipt. The parameters' check brings
    // the removed row back first.
    ASSERT_EQ(seedParameters(*db), 1);
    useParameters({{"MEGREND", "1"}});
    dialogs.runs.clear();
    // Enter takes the focused default button, so the typed receipt header opens next.
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) { d.key(kKeyEnter); });
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Bevét bizonylat - Felvitel");
        d.close();
    });
    appendReceiptDialog(*db, *locks, parameters);
    EXPECT_EQ(opened(), (std::vector<std::string>{kReceiptChoiceTemplate, kReceiptHeaderTemplate}));
}

// One takeover session: pick the supplier, take one line, take the rest with ">>", then give the
// newest line back with "<" before leaving. Only what stays taken is posted.
TEST_P(OrderTakeoverDialogTest, TakesALineThenTheRestAndGivesOneBack) {
    std::string receipt;
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kTakeoverCaption);
        EXPECT_EQ(d.focusedControl(), kTakeoverPartnerId);
        EXPECT_EQ(d.text(kTakeoverDateId), displayDate("2024-05-10"));
        // Typing "1" and leaving with Tab pads the code to "00001" and fills in the name. Only
        // order 000001 is listed: 000002 is fully received and 000003 belongs to 00002.
        d.type("1");
        d.key(kKeyTab);
        EXPECT_EQ(d.text(kTakeoverPartnerId), "00001");
        EXPECT_EQ(d.text(kTakeoverPartnerNameId), "Szállító");
        // Only the supplier's order with something open.
        EXPECT_EQ(firstColumn(d, kTakeoverOrdersId), std::vector<std::string>{"000001"});
        // Column 3 of the order row shows the BF_16 text of the order header.
        EXPECT_EQ(d.rowTexts(kTakeoverOrdersId, 0).at(3), "tavaszi");
        d.setText(kTakeoverPaymentId, "1");
        d.setFocus(kTakeoverPaymentId);
        d.key(kKeyTab);
        EXPECT_EQ(d.text(kTakeoverPaymentId), "01");
        EXPECT_EQ(d.text(kTakeoverPaymentNameId), "Készpénz");
        // The date entered here, not the prefilled one, becomes the receipt's BF_04.
        d.setText(kTakeoverDateId, displayDate("2024-05-06"));

        d.selectRows(kTakeoverOrdersId, {0});
        // The open quantities; the line taken in full is not offered.
        ASSERT_EQ(d.rowCount(kTakeoverLinesId), 2);
        EXPECT_EQ(d.rowTexts(kTakeoverLinesId, 0).at(0), "CSAVAR");
        EXPECT_EQ(d.rowTexts(kTakeoverLinesId, 0).at(2), "5");
        EXPECT_EQ(d.rowTexts(kTakeoverLinesId, 1).at(0), "ANYA");

        d.setSelectedRows(kTakeoverLinesId, {0});
        // The first take creates the receipt and shows its number. Later takes go onto that same
        // number.
        d.click(kTakeoverTakeId);
        receipt = d.text(kTakeoverNumberId);
        EXPECT_FALSE(receipt.empty());
        EXPECT_EQ(firstColumn(d, kTakeoverLinesId), std::vector<std::string>{"ANYA"});
        EXPECT_EQ(firstColumn(d, kTakeoverTakenId), std::vector<std::string>{"CSAVAR"});
        EXPECT_EQ(d.rowTexts(kTakeoverTakenId, 0).at(2), "5");

        // ">>" takes every remaining line. The order then has nothing open and drops out of the
        // order list.
        d.click(kTakeoverAllId);
        EXPECT_EQ(d.text(kTakeoverNumberId), receipt);
        EXPECT_EQ(d.rowCount(kTakeoverOrdersId), 0);
        EXPECT_EQ(d.rowCount(kTakeoverLinesId), 0);
        // The taken list shows the newest line first, so ANYA is at row 0.
        EXPECT_EQ(firstColumn(d, kTakeoverTakenId), (std::vector<std::string>{"ANYA", "CSAVAR"}));

        // "<" gives the newest back after asking: the order offers it again.
        user.answers = {true};
        d.setSelectedRows(kTakeoverTakenId, {0});
        d.click(kTakeoverBackId);
        EXPECT_EQ(firstColumn(d, kTakeoverTakenId), std::vector<std::string>{"CSAVAR"});
        // Selecting the order again shows ANYA offered once more, since giving it back reopened
        // its quantity.
        d.selectRows(kTakeoverOrdersId, {0});
        ASSERT_EQ(d.rowCount(kTakeoverLinesId), 1);
        EXPECT_EQ(d.rowTexts(kTakeoverLinesId, 0).at(0), "ANYA");
        d.click(kTakeoverExitId);
    });
    // The dialog returns 1 when a receipt was saved. Only the CSAVAR line of 5 remains on the
    // single kind "01" receipt, net 5 × 4 = 20.
    EXPECT_EQ(orderTakeoverDialog(*db, *locks, parameters), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(dialogs.lastRun().result, 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010 WHERE BF_01 = '01'"), 1);
    EXPECT_EQ(value("SELECT BF_02 FROM t010 WHERE BF_01 = '01'"), receipt);
    EXPECT_EQ(value("SELECT BF_05 FROM t010 WHERE BF_01 = '01'"), "00001");
    EXPECT_EQ(value("SELECT BF_12 FROM t010 WHERE BF_01 = '01'"), "01");
    EXPECT_EQ(value("SELECT BF_04 FROM t010 WHERE BF_01 = '01'").substr(0, 10), "2024-05-06");
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011 WHERE BT_01 = '01'"), 1);
    EXPECT_EQ(number("SELECT BT_05 FROM t011 WHERE BT_01 = '01'"), 5);
    EXPECT_EQ(number("SELECT BF_13 FROM t010 WHERE BF_01 = '01'"), 20);
    EXPECT_EQ(amountValue(order("BT_20", "0000051")), 8);
    EXPECT_EQ(order("BT_09", "0000051"), "I");
    EXPECT_EQ(amountValue(order("BT_20", "0000053")), 0);
    EXPECT_EQ(order("BT_09", "0000053"), "N");
    EXPECT_EQ(number("SELECT T021_03 FROM t021 WHERE T021_02 = 'ANYA'"), 0);
}

TEST_P(OrderTakeoverDialogTest, RefusalsWriteNothing) {
    // A posted receipt of supplier "2" serves as a target that belongs to the wrong supplier.
    ReceiptInput other;
    other.partner = "2";
    other.date = "2024-05-02";
    other.warehouse = "1";
    other.item = "CSAVAR";
    other.quantity = "1";
    other.price = "1";
    PostedLine otherReceipt;
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, other, otherReceipt), 1);
    user.clear();
    // Taken after that receipt exists, so the final comparison shows the dialog itself wrote
    // nothing.
    const std::string before = snapshot();
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        // An unknown partner code raises kMsgTakeoverUnknownPartner, lists no orders and leaves
        // the name empty.
        d.type("9");
        d.key(kKeyTab);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgTakeoverUnknownPartner});
        EXPECT_EQ(d.rowCount(kTakeoverOrdersId), 0);
        EXPECT_EQ(d.text(kTakeoverPartnerNameId), "");

        user.clear();
        d.setText(kTakeoverPartnerId, "1");
        d.setFocus(kTakeoverPartnerId);
        d.key(kKeyTab);
        d.selectRows(kTakeoverOrdersId, {0});
        // Onto another supplier's receipt.
        d.setText(kTakeoverNumberId, otherReceipt.number);
        d.setSelectedRows(kTakeoverLinesId, {0});
        d.click(kTakeoverAllId);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgTakeoverTargetPartner});

        // An unknown payment method for a new receipt.
        user.clear();
        // An empty number means a new receipt, whose payment method is checked on every take. Each
        // refusal repeats the message and moves the focus to the payment field.
        d.setText(kTakeoverNumberId, "");
        d.setText(kTakeoverPaymentId, "77");
        d.click(kTakeoverTakeId);
        EXPECT_EQ(messages(), std::vector<std::string>{"Nem létező fizetési mód!"});
        EXPECT_EQ(d.focusedControl(), kTakeoverPaymentId);
        d.setSelectedRows(kTakeoverLinesId, {0});
        d.click(kTakeoverTakeId);
        EXPECT_EQ(messages(), (std::vector<std::string>{"Nem létező fizetési mód!",
                                                        "Nem létező fizetési mód!"}));
        // Both lines are still offered, so nothing was taken by the refused clicks.
        EXPECT_EQ(d.rowCount(kTakeoverLinesId), 2);
        d.click(kTakeoverExitId);
    });
    // Leaving without any saved takeover returns 0.
    EXPECT_EQ(orderTakeoverDialog(*db, *locks, parameters), 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(OrderTakeoverDialogTest, ListsOfTheModel) {
    // An empty supplier code lists no orders.
    EXPECT_TRUE(openOrdersOf(*db, "").empty());
    const std::vector<OrderHeaderRow> orders = openOrdersOf(*db, "00002");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].number, "000003");
    EXPECT_EQ(orders[0].date, displayDate("2024-04-03"));
    // A hostile code lists nothing and breaks nothing.
    EXPECT_TRUE(openOrdersOf(*db, "0' OR '1' = '1").empty());
    // Order 000002 is fully received, so it has no open lines.
    EXPECT_TRUE(openLinesOfOrder(*db, "000002").empty());
    const std::vector<OrderLineRow> lines = openLinesOfOrder(*db, "000001");
    // 0000052 is skipped because nothing is open on it. ANYA's name comes from the item table
    // t110.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].position, "0000051");
    EXPECT_EQ(lines[0].ordered, "8");
    EXPECT_EQ(lines[0].taken, "3");
    EXPECT_EQ(lines[0].open, "5");
    EXPECT_EQ(lines[1].name, "Anya");
    EXPECT_TRUE(orderLinesOnReceipt(*db, "").empty());
}

}  // namespace
}  // namespace kerto::test
