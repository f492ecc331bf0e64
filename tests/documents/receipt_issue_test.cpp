// Receipt and issue lines as the dialogs and kertoctl post them: the checks of what was typed,
// the totals of the header, the payment entries, and every refusal leaving the database as it
// was.
#include <functional>
#include <string>
#include <vector>

#include "db/lock_file.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/issue.h"
#include "documents/line_checks.h"
#include "documents/receipt.h"
#include "documents/receipt_changes.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"

namespace kerto::test {
namespace {

// Drives the posting functions for receipts (kind "01") and issues (kind "04") against a fixture
// database seeded with payment methods, a supplier, a cost centre and the item ANYA. Each test
// posts lines, then reads header totals, line columns, stock and payment rows back with SQL. The
// refusal tests snapshot the database, run each bad input and require the same snapshot
// afterwards. Between calls `user.clear()` resets the recorded messages, so each `messages()`
// check sees only the last call's output. A lock region held through a second `LockFile` on the
// same lock file makes the busy paths reachable.
class ReceiptIssueTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // Payment methods "01" and "02" back the cash and transfer cases, and partner "00001" is
        // what the typed "1" of `receipt()` must resolve to.
        run({"INSERT INTO t112 (T112_01, T112_02) VALUES ('01', 'Készpénz')",
             "INSERT INTO t112 (T112_01, T112_02) VALUES ('02', 'Átutalás')",
             "INSERT INTO t111 (T111_01, T111_02) VALUES ('00001', 'Szállító Kft')",
             "INSERT INTO t102 (T102_01, T102_02) VALUES ('KH1', 'Műhely')",
             "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, T110_07, "
             "T110_08) VALUES ('ANYA', 'Anya', 'T1', 'db', 0, 2, 0, 0)"});
        // DAVADUD "0" is the baseline; the invoiced-quantity test switches it to "1" to reach its
        // price and payment-entry rules.
        useParameters({{"DAVADUD", "0"}});
        user.clear();
    }
    void TearDown() override { DocumentsTest::TearDown(); }
    // Builds a valid receipt line for CSAVAR on a fixed date; an empty number posts a new receipt,
    // a given number adds the line to that receipt.
    ReceiptInput receipt(const std::string& quantity, const std::string& price,
                         const std::string& number = {}) {
        ReceiptInput in;
        in.number = number;
        in.date = "2024-05-02";
        in.partner = "1";
        in.payment = "01";
        in.warehouse = "1";
        in.item = "CSAVAR";
        in.quantity = quantity;
        in.price = price;
        return in;
    }
    // The issue counterpart of `receipt()`, drawing CSAVAR from warehouse "0001" for centre KH1;
    // no price is set because issues are valued from their receipts.
    IssueInput issueOf(const std::string& quantity, const std::string& number = {}) {
        IssueInput in;
        in.number = number;
        in.date = "2024-05-03";
        in.centre = "KH1";
        in.warehouse = "0001";
        in.item = "CSAVAR";
        in.quantity = quantity;
        return in;
    }
    // Reads one header column of document `kind`/`number` and formats it with four decimals, so
    // totals compare as strings such as "50.0000".
    std::string header(const std::string& column, const std::string& kind,
                       const std::string& number) {
        return four(number_("SELECT " + column + " FROM t010 WHERE BF_01 = '" + kind +
                            "' AND BF_02 = '" + number + "'"));
    }
    // Forwards to the fixture's numeric query reader; every amount check passes it through
    // `four()`.
    long double number_(const std::string& q) { return DocumentsTest::number(q); }
};

TEST_P(ReceiptIssueTest, CashReceiptTotalsCountEachLineOnce) {
    PostedLine first;
    // 10 pieces at 5 give a net of 50, and 27% of that gives VAT 13.5 and a gross of 63.5; being
    // cash, all 63.5 is settled in BF_15.
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, receipt("10", "5"), first), 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(first.number, "000001");
    ASSERT_EQ(first.positions.size(), 1u);
    EXPECT_EQ(header("BF_13", "01", first.number), "50.0000");
    EXPECT_EQ(header("BF_14", "01", first.number), "13.5000");
    EXPECT_EQ(header("BF_15", "01", first.number), "63.5000");
    // The partner typed as "1" is stored zero-padded as "00001".
    EXPECT_EQ(value("SELECT BF_05 FROM t010 WHERE BF_01 = '01'"), "00001");
    // The settlement price comes from the item, the entered one is the purchase price.
    EXPECT_EQ(four(number_("SELECT BT_06 FROM t011 WHERE BT_17 = '" + first.positions[0] + "'")),
              "1.5000");
    EXPECT_EQ(four(number_("SELECT BT_10 FROM t011 WHERE BT_17 = '" + first.positions[0] + "'")),
              "5.0000");

    PostedLine second;
    // A receipt number typed as "1" does not find the receipt stored as "000001", so this refusal
    // must come before the line is added with the full number.
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, receipt("2", "7.5", "1"), second), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Nem létező bizonylatszám."});
    user.clear();
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, receipt("2", "7.5", first.number), second),
              1);
    EXPECT_EQ(second.number, first.number);
    // Adding 2 x 7.5 = 15 raises the net to 65 and VAT to 17.55; the stock row of CSAVAR then
    // holds 10 + 2 = 12.
    EXPECT_EQ(header("BF_13", "01", first.number), "65.0000");
    EXPECT_EQ(header("BF_14", "01", first.number), "17.5500");
    EXPECT_EQ(four(number_("SELECT T021_03 FROM t021 WHERE T021_02 = 'CSAVAR'")), "12.0000");
    // Paid in cash, the receipt is settled in full as lines are added, changed and deleted.
    EXPECT_EQ(header("BF_15", "01", first.number), "82.5500");
    // Scripts a yes answer for the question the change asks; without it the change would not go
    // through.
    user.answers = {true};
    ASSERT_EQ(
        changeReceiptLine(*db, *locks, parameters, first.number, second.positions[0], "7.5", "4"),
        1)
        << testing::PrintToString(messages());
    // The changed line is worth 30, so net 80 plus VAT 21.6 gives 101.6 settled.
    EXPECT_EQ(header("BF_15", "01", first.number), "101.6000");
    user.answers = {true};
    // Deleting the second line brings the settled amount back to the first line's gross of 63.5.
    ASSERT_EQ(deleteReceiptLine(*db, *locks, parameters, first.number, second.positions[0]), 1);
    EXPECT_EQ(header("BF_15", "01", first.number), "63.5000");
    // Its payment method changed to transfer, nothing is settled; back to cash, all is.
    DocumentHeader changed;
    changed.set("BF_01", "01");
    changed.set("BF_02", first.number);
    changed.set("BF_04", "2024-05-02");
    changed.set("BF_12", "02");
    // The header is saved with payment "02" and then with "01"; BF_15 follows the method each time
    // without any line being touched.
    ASSERT_EQ(saveChangedHeader(*db, *locks, changed), 1);
    EXPECT_EQ(header("BF_15", "01", first.number), "0.0000");
    changed.set("BF_12", "01");
    ASSERT_EQ(saveChangedHeader(*db, *locks, changed), 1);
    EXPECT_EQ(header("BF_15", "01", first.number), "63.5000");

    // Paid by transfer: nothing settled.
    ReceiptInput transfer = receipt("1", "3");
    transfer.payment = "02";
    PostedLine third;
    // A new receipt paid by transfer: its line is posted but nothing is settled.
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, transfer, third), 1);
    EXPECT_EQ(header("BF_15", "01", third.number), "0.0000");
}

TEST_P(ReceiptIssueTest, ReceiptRefusalsWriteNothing) {
    PostedLine open;
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, receipt("1", "1"), open), 1);
    PostedLine printed;
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, receipt("1", "1"), printed), 1);
    // Marks the second receipt as printed through BF_09, and gives ANYA a stock row flagged 'I' in
    // T021_06 for the "counted" case.
    run({"UPDATE t010 SET BF_09 = 'I' WHERE BF_02 = '" + printed.number + "'",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_04, T021_06) VALUES ('0001', 'ANYA', "
         "0, 0, 'I')"});
    struct Case {
        std::string what;
        std::function<void(ReceiptInput&)> change;
        std::string message;
    };
    // Each case changes one field of an otherwise valid line and names the single message
    // expected.
    const std::vector<Case> cases = {
        {"printed", [&](ReceiptInput& in) { in.number = printed.number; },
         "Már nyomtatott bizonylat! Nem módosítható."},
        {"letters", [](ReceiptInput& in) { in.number = "12a"; },
         "A bizonylatszám csak számjegyeket tartalmazhat!"},
        {"unknown number", [](ReceiptInput& in) { in.number = "999"; },
         "Nem létező bizonylatszám."},
        {"counted", [](ReceiptInput& in) { in.item = "ANYA"; }, kMsgItemCounted},
        {"zero", [](ReceiptInput& in) { in.quantity = "0"; }, kMsgQuantityPositive},
        {"negative", [](ReceiptInput& in) { in.quantity = "-1"; }, kMsgQuantityPositive},
        {"not a number", [](ReceiptInput& in) { in.quantity = "abc"; }, kMsgBadQuantity},
        {"too many decimals", [](ReceiptInput& in) { in.quantity = "1.001"; }, kMsgBadQuantity},
        {"bad price", [](ReceiptInput& in) { in.price = "-2"; }, kMsgBadPrice},
        {"unknown item", [](ReceiptInput& in) { in.item = "NINCS"; }, kMsgUnknownItem},
        {"unknown warehouse", [](ReceiptInput& in) { in.warehouse = "9"; }, "Nem létező raktár!"},
        {"unknown partner", [](ReceiptInput& in) { in.partner = "77"; }, "Nem létező partner!"},
        {"unknown payment", [](ReceiptInput& in) { in.payment = "09"; },
         "Nem létező fizetési mód!"},
        {"bad date", [](ReceiptInput& in) { in.date = "2024-02-30"; }, "Hibás dátum!"},
    };
    // Taken after the setup writes, so any write by a refused posting shows as a difference.
    const std::string before = snapshot();
    for (const Case& c : cases) {
        user.clear();
        // Starts from a valid line on the open receipt, so only the case's change can cause the
        // refusal.
        ReceiptInput in = receipt("3", "4", open.number);
        c.change(in);
        PostedLine posted;
        EXPECT_EQ(postReceiptLine(*db, *locks, parameters, in, posted), 0) << c.what;
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.what;
        // A refusal must also leave the output's number empty.
        EXPECT_TRUE(posted.number.empty()) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }

    // The payments held by another workstation.
    user.clear();
    {
        // A second lock on the same file takes the tariff region, so `postReceiptLine` cannot get
        // it and reports busy instead of waiting.
        LockFile elsewhere(lockDir.path() + kLockFileName);
        ASSERT_EQ(elsewhere.lockRegion(kRegionTariffs), 1);
        PostedLine posted;
        EXPECT_EQ(postReceiptLine(*db, *locks, parameters, receipt("3", "4"), posted), 0);
        EXPECT_TRUE(posted.busy);
    }
    // Checked after the scope has released the lock; the lock failure is the only message and the
    // database is as before.
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgLockFailed});
    EXPECT_EQ(snapshot(), before);
}

TEST_P(ReceiptIssueTest, InvoicedQuantityBecomesAPaymentEntry) {
    // With DAVADUD "1" the receipt takes an invoiced quantity and records it as a payment entry.
    useParameters({{"DAVADUD", "1"}});
    // An empty price is refused with a price required message before the invoiced quantity is
    // looked at.
    ReceiptInput in = receipt("10", "");
    in.invoiced = "4";
    PostedLine posted;
    EXPECT_EQ(postReceiptLine(*db, *locks, parameters, in, posted), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgPriceRequired});
    user.clear();
    in.price = "2";
    // 11 invoiced against 10 received is refused; 4 then passes.
    in.invoiced = "11";
    EXPECT_EQ(postReceiptLine(*db, *locks, parameters, in, posted), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgInvoicedTooMuch});
    user.clear();
    in.invoiced = "4";
    // The posted line holds BT_12 = 4, and one t012 row carries the same quantity under a
    // 7-character entry id that differs from the line's position.
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, in, posted), 1);
    const std::string position = posted.positions.at(0);
    EXPECT_EQ(four(number_("SELECT BT_12 FROM t011 WHERE BT_17 = '" + position + "'")), "4.0000");
    EXPECT_EQ(four(number_("SELECT BB_03 FROM t012 WHERE BB_02 = '" + position + "'")), "4.0000");
    const std::string entry = value("SELECT BB_05 FROM t012 WHERE BB_02 = '" + position + "'");
    EXPECT_EQ(entry.size(), 7u);
    EXPECT_NE(entry, position);

    // Further entries never pass the received quantity; deleting one lowers the paid quantity.
    struct Step {
        std::string quantity;
        int done;
        std::string paid;
        std::string message;
    };
    // Traced from 4 paid of 10: 7 would make 11 and is refused, 0 is refused as not positive, 6
    // makes exactly 10, after which even 0.01 is over.
    for (const Step& s : std::vector<Step>{{"7", 0, "4.0000", kMsgPaymentOver},
                                           {"0", 0, "4.0000", kMsgQuantityPositive},
                                           {"6", 1, "10.0000", ""},
                                           {"0.01", 0, "10.0000", kMsgPaymentOver}}) {
        user.clear();
        // Each step's date is "2024.05.06"; the paid quantity and messages are checked after every
        // step, accepted or not.
        EXPECT_EQ(addPaymentEntry(*db, *locks, posted.number, position, s.quantity, "2024.05.06"),
                  s.done)
            << s.quantity;
        EXPECT_EQ(four(number_("SELECT BT_12 FROM t011 WHERE BT_17 = '" + position + "'")), s.paid);
        EXPECT_EQ(messages(), s.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{s.message});
    }
    user.clear();
    // A position that is not a line of the receipt is refused with the missing line message.
    EXPECT_EQ(addPaymentEntry(*db, *locks, posted.number, "9999999", "1", ""), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgPaymentLineMissing});
    // Deleting the first entry of 4 leaves 10 - 4 = 6 paid and a single t012 row.
    ASSERT_EQ(deletePaymentEntry(*db, *locks, posted.number, position, entry), 1);
    EXPECT_EQ(four(number_("SELECT BT_12 FROM t011 WHERE BT_17 = '" + position + "'")), "6.0000");
    EXPECT_EQ(number_("SELECT COUNT(*) FROM t012"), 1);
}

TEST_P(ReceiptIssueTest, IssueTakesTheOldestReceiptsUnderBothValuations) {
    // ELSZAR picks the column issues are valued from: BT_10 holds the entered price, BT_06 the
    // item's settlement price.
    for (const char* valuation : {"BT_10", "BT_06"}) {
        // Every pass starts from empty document, stock and payment tables so the two passes cannot
        // see each other's lines.
        run({"DELETE FROM t010", "DELETE FROM t011", "DELETE FROM t021", "DELETE FROM t012"});
        useParameters({{"ELSZAR", valuation}});
        user.clear();
        PostedLine a, b;
        ASSERT_EQ(postReceiptLine(*db, *locks, parameters, receipt("4", "3"), a), 1);
        // The first receipt takes settlement price 1.5; raising the item's price to 2.5 before the
        // second receipt gives the two sources different settlement prices.
        run({"UPDATE t110 SET T110_06 = 2.5 WHERE T110_01 = 'CSAVAR'"});
        ASSERT_EQ(postReceiptLine(*db, *locks, parameters, receipt("9", "5"), b), 1);
        PostedLine issued;
        // Issuing 10 uses all 4 of the older receipt and 6 of the newer one, hence two positions.
        ASSERT_EQ(postIssueLine(*db, *locks, parameters, issueOf("10"), issued), 1) << valuation;
        EXPECT_EQ(issued.positions.size(), 2u);
        const std::string expected =
            std::string(valuation) == "BT_10" ? "42.0000" : "21.0000";  // 4x3+6x5 or 4x1.5+6x2.5
        EXPECT_EQ(header("BF_13", "04", issued.number), expected) << valuation;
        // VAT of the issue is 27% of its net, for example 42 x 27 / 100 = 11.34.
        EXPECT_EQ(header("BF_14", "04", issued.number), four(amountValue(expected) * 27 / 100));
        // 4 + 9 received less 10 issued leaves 3 in stock.
        EXPECT_EQ(four(number_("SELECT T021_03 FROM t021 WHERE T021_02 = 'CSAVAR'")), "3.0000");
        EXPECT_EQ(value("SELECT BF_06 FROM t010 WHERE BF_01 = '04'"), "KH1");
        // The issue header carries the cost centre in BF_06 and a zero partner code.
        EXPECT_EQ(value("SELECT BF_05 FROM t010 WHERE BF_01 = '04'"), "00000");
        // Restores the item's settlement price so the next pass starts from the same 1.5.
        run({"UPDATE t110 SET T110_06 = 1.5 WHERE T110_01 = 'CSAVAR'"});
    }
}

TEST_P(ReceiptIssueTest, IssueRefusalsWriteNothing) {
    PostedLine r, open, printed;
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, receipt("5", "2"), r), 1);
    ASSERT_EQ(postIssueLine(*db, *locks, parameters, issueOf("1"), open), 1);
    ASSERT_EQ(postIssueLine(*db, *locks, parameters, issueOf("1"), printed), 1);
    // Stock after setup is 5 - 1 - 1 = 3, which the "more than the stock" case exceeds by 0.01;
    // the second issue is marked printed.
    run({"UPDATE t010 SET BF_09 = 'I' WHERE BF_01 = '04' AND BF_02 = '" + printed.number + "'",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_04, T021_06) VALUES ('0001', 'ANYA', "
         "5, 0, 'I')"});
    struct Case {
        std::string what;
        std::function<void(IssueInput&)> change;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"letters", [](IssueInput& in) { in.number = "1x"; },
         "A számlaszám csak számjegyeket tartalmazhat!"},
        {"unknown", [](IssueInput& in) { in.number = "55"; }, "Nem létező számlaszám."},
        {"printed", [&](IssueInput& in) { in.number = printed.number; },
         "Már nyomtatott számla! Nem módosítható."},
        {"more than the stock", [](IssueInput& in) { in.quantity = "3.01"; }, kMsgNotEnoughStock},
        {"zero", [](IssueInput& in) { in.quantity = "0"; }, kMsgQuantityPositive},
        {"no stock row", [](IssueInput& in) { in.item = "SZERELES"; }, kMsgNoStockRow},
        {"counted", [](IssueInput& in) { in.item = "ANYA"; }, kMsgItemCounted},
        {"unknown item", [](IssueInput& in) { in.item = "NINCS"; }, kMsgUnknownItem},
        {"unknown centre", [](IssueInput& in) { in.centre = "KH9"; }, "Nem létező költséghely!"},
        {"unknown bearer", [](IssueInput& in) { in.bearer = "X"; }, "Nem létező költségviselő!"},
    };
    const std::string before = snapshot();
    for (const Case& c : cases) {
        user.clear();
        // Every case would add 2 to the open issue, which the remaining stock of 3 allows.
        IssueInput in = issueOf("2", open.number);
        c.change(in);
        PostedLine posted;
        EXPECT_EQ(postIssueLine(*db, *locks, parameters, in, posted), 0) << c.what;
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
    user.clear();
    // EGYSZERU "1" refuses every issue with the simplified records message before any other check
    // is shown.
    useParameters({{"EGYSZERU", "1"}});
    PostedLine posted;
    EXPECT_EQ(postIssueLine(*db, *locks, parameters, issueOf("1"), posted), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgSimplifiedRecords});
    useParameters({{"EGYSZERU", "0"}});
    user.clear();
    {
        // Holding the stock region elsewhere makes the issue report busy, and the snapshot stays
        // unchanged.
        LockFile elsewhere(lockDir.path() + kLockFileName);
        ASSERT_EQ(elsewhere.lockRegion(kRegionStock), 1);
        EXPECT_EQ(postIssueLine(*db, *locks, parameters, issueOf("1"), posted), 0);
        EXPECT_TRUE(posted.busy);
    }
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgIssueTablesBusy});
    EXPECT_EQ(snapshot(), before);
    // Extending the open issue adds to its totals.
    user.clear();
    // The open issue grows from 1 to 4 pieces of the receipt at price 2, so its net becomes 8.
    ASSERT_EQ(postIssueLine(*db, *locks, parameters, issueOf("3", open.number), posted), 1);
    EXPECT_EQ(header("BF_13", "04", open.number), "8.0000");
}

KERTO_DB_TEST_SUITE(ReceiptIssueTest);

}  // namespace
}  // namespace kerto::test
