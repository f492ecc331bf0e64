// Stored receipt lines changed afterwards: deletion with the reversal of what they moved, the
// change of quantity and price that reaches the lines taken from them, and payment entries
// that go with their line.
#include "documents/receipt_changes.h"

#include <functional>
#include <string>
#include <vector>

#include "db/lock_file.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/issue.h"
#include "documents/line_checks.h"
#include "documents/receipt.h"
#include "platform/log_sink.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"

namespace kerto::test {
namespace {

// Fixture for changes to stored receipt lines. It opens an accounting period covering all of 2024
// through KID_START and KID_END and sets DAVADUD to 0. It also records every logged text so that a
// test can check the last entry.
class ReceiptChangeTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        useParameters({{"KID_START", "20240101"}});
        useParameters({{"KID_END", "20241231"}});
        useParameters({{"DAVADUD", "0"}});
        // The sink lambda captures this, so TearDown removes the sink before the fixture is
        // destroyed. Until then, each log text is appended to logged.
        setLogSink([this](const std::string& text) { logged.push_back(text); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        DocumentsTest::TearDown();
    }
    // Posts one receipt line of CSAVAR into warehouse 0001 on 2024-05-02 and fails the test unless
    // posting returns 1. An empty number opens a new receipt, while an earlier line's number adds
    // the line to that receipt, which the deletion test relies on.
    PostedLine receiveLine(const std::string& quantity, const std::string& price,
                           const std::string& number = {}, const std::string& invoiced = {}) {
        ReceiptInput in;
        in.number = number;
        in.date = "2024-05-02";
        in.warehouse = "0001";
        in.item = "CSAVAR";
        in.quantity = quantity;
        in.price = price;
        in.invoiced = invoiced;
        PostedLine posted;
        EXPECT_EQ(postReceiptLine(*db, *locks, parameters, in, posted), 1);
        return posted;
    }
    // Posts an issue of CSAVAR from warehouse 0001 dated the day after the receipts, so it draws
    // on them. One issue can come back with several positions, one per receipt line it draws from:
    // IssueQuantityGoesBackToItsSource takes 10 as 4 plus 6.
    PostedLine issueLine(const std::string& quantity) {
        IssueInput in;
        in.date = "2024-05-03";
        in.warehouse = "0001";
        in.item = "CSAVAR";
        in.quantity = quantity;
        PostedLine posted;
        EXPECT_EQ(postIssueLine(*db, *locks, parameters, in, posted), 1);
        return posted;
    }
    // Reads one numeric column of the t011 line whose BT_01 is kind and whose BT_17 is position,
    // as four decimals. For example, field("BT_05", "01", position) gives "8.0000" after the
    // quantity is changed to 8.
    std::string field(const std::string& column, const std::string& kind,
                      const std::string& position) {
        return four(number("SELECT " + column + " FROM t011 WHERE BT_01 = '" + kind +
                           "' AND BT_17 = '" + position + "'"));
    }
    // Stock of CSAVAR in warehouse 0001 as four decimals, which each test compares with what its
    // documents should leave.
    std::string stock() {
        return four(
            number("SELECT T021_03 FROM t021 WHERE T021_01 = '0001' AND T021_02 = "
                   "'CSAVAR'"));
    }
    long double number_of(const std::string& q) { return number(q); }
    std::vector<std::string> logged;
};
KERTO_DB_TEST_SUITE(ReceiptChangeTest);

TEST_P(ReceiptChangeTest, DeletionGivesBackWhatTheLineMoved) {
    // The first line is posted with DAVADUD at 1 and an invoiced quantity of 4, which leaves one
    // payment entry in t012. The second line, 6 at 2, joins the same receipt with DAVADUD back at
    // 0, so it gets none.
    useParameters({{"DAVADUD", "1"}});
    const PostedLine first = receiveLine("10", "5", {}, "4");
    useParameters({{"DAVADUD", "0"}});
    const PostedLine second = receiveLine("6", "2", first.number);
    // The second line was taken over from an order line.
    run(
        {"INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES ('12', '000007', "
         "'0', '2024-04-01', '00000', 'N')",
         "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_09, BT_16, BT_17, BT_20) VALUES "
         "('12', '000007', '0001', 'CSAVAR', 8, 'I', '2024-04-01', '0000050', 6)",
         "UPDATE t011 SET BT_21 = '12', BT_22 = '000007', BT_23 = '0000050' WHERE BT_01 = '01' "
         "AND BT_17 = '" +
             second.positions[0] + "'"});
    // Clears what posting recorded so that each case below starts with no messages or answers.
    user.clear();
    // Each case sets its condition in before, supplies the answers to confirmation prompts and
    // names the expected messages. It undoes the condition in after, so no case leaks into the
    // next or into the final deletion.
    struct Case {
        std::string what;
        std::function<void()> before;
        std::vector<bool> answers;
        std::vector<std::string> messages;
        std::function<void()> after;
    };
    // The line is dated 2024-05-02, so a KID_END of 20240430 puts it outside the period, and a
    // false answer refuses silently. BF_09 'I' on the header, a nonzero BT_20 on the lines, and
    // T021_06 'I' on the stock row each block deletion with their own message.
    const std::vector<Case> refusals = {
        {"outside the period",
         [&] {
             useParameters({{"KID_END", "20240430"}});
         },
         {true},
         {kMsgOutsidePeriod},
         [&] {
             useParameters({{"KID_END", "20241231"}});
         }},
        {"no", [] {}, {false}, {}, [] {}},
        {"printed",
         [&] { run({"UPDATE t010 SET BF_09 = 'I' WHERE BF_01 = '01'"}); },
         {true},
         {kMsgLineNotDeletable},
         [&] { run({"UPDATE t010 SET BF_09 = 'N' WHERE BF_01 = '01'"}); }},
        {"consumed",
         [&] { run({"UPDATE t011 SET BT_20 = 1 WHERE BT_01 = '01'"}); },
         {true},
         {kMsgLineNotDeletable},
         [&] { run({"UPDATE t011 SET BT_20 = 0 WHERE BT_01 = '01'"}); }},
        {"counted",
         [&] { run({"UPDATE t021 SET T021_06 = 'I'"}); },
         {true},
         {kMsgItemCounted},
         [&] { run({"UPDATE t021 SET T021_06 = 'N'"}); }},
    };
    // The snapshot is taken after the condition is set, so equality afterwards shows that the
    // refused deletion wrote nothing.
    for (const Case& c : refusals) {
        c.before();
        const std::string before = snapshot();
        user.clear();
        user.answers = {c.answers.begin(), c.answers.end()};
        EXPECT_EQ(deleteReceiptLine(*db, *locks, parameters, first.number, second.positions[0]), 0)
            << c.what;
        EXPECT_EQ(messages(), c.messages) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
        c.after();
    }
    {
        // A second handle on the same lock file holds the stock region, so the deletion cannot
        // take it and reports kMsgLockFailed. The block ends that handle before the deletion that
        // must succeed.
        LockFile elsewhere(lockDir.path() + kLockFileName);
        ASSERT_EQ(elsewhere.lockRegion(kRegionStock), 1);
        user.clear();
        user.answers = {true};
        EXPECT_EQ(deleteReceiptLine(*db, *locks, parameters, first.number, second.positions[0]), 0);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgLockFailed});
    }

    user.clear();
    user.answers = {true};
    // Deleting the 6-piece line takes stock from 16 back to 10 and sets the order line's BT_20
    // from 6 to 0 and its BT_09 from 'I' to 'N'. The header keeps only the first line's totals: 10
    // at 5 is 50 net, and 13.5 is 27 % of that.
    ASSERT_EQ(deleteReceiptLine(*db, *locks, parameters, first.number, second.positions[0]), 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(stock(), "10.0000");
    EXPECT_EQ(field("BT_20", "12", "0000050"), "0.0000");
    EXPECT_EQ(value("SELECT BT_09 FROM t011 WHERE BT_01 = '12'"), "N");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '01'")), "50.0000");
    EXPECT_EQ(four(number("SELECT BF_14 FROM t010 WHERE BF_01 = '01'")), "13.5000");

    // The payment entries go with their line.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t012"), 1);
    // Deleting the first line as well removes its single payment entry and brings stock and the
    // net total to zero.
    user.clear();
    user.answers = {true};
    ASSERT_EQ(deleteReceiptLine(*db, *locks, parameters, first.number, first.positions[0]), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t012"), 0);
    EXPECT_EQ(stock(), "0.0000");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '01'")), "0.0000");
}

// A receipt of 10 at 5 feeds an issue of 4. A '06' document of 1 is inserted by hand, tied to that
// issue piece through BT_21 to BT_23. Stock and T110_05 are raised by 1 so that the stored counts
// match the documents before the change.
TEST_P(ReceiptChangeTest, PriceReachesDerivedLinesButNotTheirTotals) {
    const PostedLine receipt = receiveLine("10", "5");
    const PostedLine issued = issueLine("4");
    const std::string piece = issued.positions.at(0);
    run(
        {"INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09, BF_13) VALUES ('06', "
         "'000001', '1', '2024-05-04', '00000', 'N', 5)",
         "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_21, BT_22, "
         "BT_23) VALUES ('06', '000001', '0001', 'CSAVAR', 1, 5, '2024-05-04', '0000090', '04', '" +
             issued.number + "', '" + piece + "')",
         "UPDATE t021 SET T021_03 = T021_03 + 1", "UPDATE t110 SET T110_05 = T110_05 + 1"});
    const std::string position = receipt.positions.at(0);
    user.clear();
    struct Case {
        std::string number, position, price, quantity;
        std::vector<bool> answers;
        std::string message;
    };
    // Cases in order: a non-digit number, an unknown number, an unknown position, a quantity of 3
    // below the 4 already issued from the line, a zero quantity, an unreadable price, and a
    // declined prompt. Only the declined prompt gives no message.
    const std::vector<Case> refusals = {
        {"1a", position, "6", "10", {true}, "A bizonylatszám csak számjegyeket tartalmazhat!"},
        {"000099", position, "6", "10", {true}, "Nem létező bizonylatszám."},
        {receipt.number, "9999999", "6", "10", {true}, kMsgLineMissing},
        {receipt.number, position, "6", "3", {true}, kMsgBelowConsumed},
        {receipt.number, position, "6", "0", {true}, kMsgQuantityPositive},
        {receipt.number, position, "x", "10", {true}, kMsgBadPrice},
        {receipt.number, position, "6", "10", {false}, ""},
    };
    // One snapshot before the loop is enough because every refused case must leave the data
    // exactly as it was.
    const std::string before = snapshot();
    for (const Case& c : refusals) {
        user.clear();
        user.answers = {c.answers.begin(), c.answers.end()};
        EXPECT_EQ(
            changeReceiptLine(*db, *locks, parameters, c.number, c.position, c.price, c.quantity),
            0)
            << c.number << " " << c.quantity;
        EXPECT_EQ(messages(), c.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message})
            << c.number << " " << c.quantity;
        EXPECT_EQ(snapshot(), before);
    }
    // A period starting on 20240601 puts the 2024-05-02 line before it, and the message shows the
    // period in dotted form.
    useParameters({{"KID_START", "20240601"}});
    user.clear();
    EXPECT_EQ(changeReceiptLine(*db, *locks, parameters, receipt.number, position, "6", "8"), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Könyvelési időszakon kívüli dátum : 2024.06.01-2024.12.31"});
    useParameters({{"KID_START", "20240101"}});

    user.clear();
    user.answers = {true};
    // The change to 8 at 6 carries the new price onto the issue piece and the '06' line. Their
    // header totals stay 4 × 5 = 20 and 5, while the receipt's total is recomputed to 8 × 6 = 48.
    ASSERT_EQ(changeReceiptLine(*db, *locks, parameters, receipt.number, position, "6", "8"), 1);
    EXPECT_EQ(user.messages.at(0).title, kMsgReceiptChangeTitle);
    EXPECT_EQ(field("BT_05", "01", position), "8.0000");
    EXPECT_EQ(field("BT_10", "01", position), "6.0000");
    EXPECT_EQ(field("BT_10", "04", piece), "6.0000");
    EXPECT_EQ(field("BT_10", "06", "0000090"), "6.0000");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '04'")), "20.0000");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '06'")), "5.0000");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '01'")), "48.0000");
    // 8 in, 4 out, 1 back: recomputed from the documents.
    EXPECT_EQ(stock(), "5.0000");
    EXPECT_EQ(four(number("SELECT T110_05 FROM t110 WHERE T110_01 = 'CSAVAR'")), "5.0000");
    // The change is logged with the receipt number, the position, and both new values
    // right-aligned in fixed-width fields with two decimals.
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "Bevét paraméterek változtatása : " + receipt.number + "-" + position +
                                 " Ár:        6.00 Mennyiség:        8.00");
}

TEST_P(ReceiptChangeTest, IssueQuantityGoesBackToItsSource) {
    // Lines of 4 at 3 and 9 at 5 are issued as 10, which takes all 4 from the first line and 6
    // from the second. The second issue position is therefore the piece of 6.
    const PostedLine first = receiveLine("4", "3");
    const PostedLine second = receiveLine("9", "5");
    const PostedLine issued = issueLine("10");
    ASSERT_EQ(issued.positions.size(), 2u);
    const std::string piece = issued.positions[1];  // 6 from the second receipt
    EXPECT_EQ(field("BT_05", "04", piece), "6.0000");
    struct Case {
        std::string quantity;
        bool answer;
        std::string message;
    };
    const std::string before = snapshot();
    // 6 and 7 are not smaller than the current 6, 0 is not positive, and a declined prompt refuses
    // without a message. None of these may write anything.
    for (const Case& c : std::vector<Case>{{"6", true, kMsgIssueNotSmaller},
                                           {"7", true, kMsgIssueNotSmaller},
                                           {"0", true, kMsgQuantityPositive},
                                           {"4", false, ""}}) {
        user.clear();
        user.answers = {c.answer};
        EXPECT_EQ(changeIssueQuantity(*db, *locks, parameters, issued.number, piece, c.quantity),
                  0);
        EXPECT_EQ(messages(), c.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message});
        EXPECT_EQ(snapshot(), before);
    }
    // A source whose consumption was changed elsewhere cannot take more back than it gave.
    run({"UPDATE t011 SET BT_20 = 1 WHERE BT_01 = '01' AND BT_17 = '" + second.positions[0] + "'"});
    // With the second source's BT_20 forced to 1, lowering the piece from 6 to 4 would give back 2
    // to a source that shows only 1 consumed, so the change is refused. BT_20 is then restored to
    // 6.
    user.clear();
    user.answers = {true};
    EXPECT_EQ(changeIssueQuantity(*db, *locks, parameters, issued.number, piece, "4"), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgIssueSourceShort});
    run({"UPDATE t011 SET BT_20 = 6 WHERE BT_01 = '01' AND BT_17 = '" + second.positions[0] + "'"});

    user.clear();
    user.answers = {true};
    // The change to 4 returns 2 to the second source (BT_20 goes from 6 to 4) and leaves the first
    // at 4. Stock becomes 13 − 8 = 5, matching T110_05.
    ASSERT_EQ(changeIssueQuantity(*db, *locks, parameters, issued.number, piece, "4"), 1);
    EXPECT_EQ(user.messages.at(0).title, kMsgIssueChangeTitle);
    EXPECT_EQ(field("BT_05", "04", piece), "4.0000");
    EXPECT_EQ(field("BT_20", "01", second.positions[0]), "4.0000");
    EXPECT_EQ(field("BT_20", "01", first.positions[0]), "4.0000");
    EXPECT_EQ(stock(), "5.0000");
    EXPECT_EQ(four(number("SELECT T110_05 FROM t110 WHERE T110_01 = 'CSAVAR'")), "5.0000");
    // The header issues 4 at 3 and 4 at 5 now.
    const std::string header = " FROM t010 WHERE BF_01 = '04' AND BF_02 = '" + issued.number + "'";
    // The header now issues 4 at 3 plus 4 at 5, net 32. Its second total is checked as 32 times
    // the piece's BT_07 over 100, whatever rate that line holds.
    const long double rate = number("SELECT BT_07 FROM t011 WHERE BT_01 = '04' AND BT_17 = '" +
                                    piece + "'");
    EXPECT_EQ(four(number("SELECT BF_13" + header)), "32.0000");
    EXPECT_EQ(four(number("SELECT BF_14" + header)), four(32 * rate / 100));
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "Kiadási mennyiség változtatása : " + issued.number + "-" + piece +
                                 " Régi mennyiség :6.00 Javított mennyiség:4.00");
}

TEST_P(ReceiptChangeTest, HeaderDateChangeMovesTheLineDates) {
    const PostedLine receipt = receiveLine("10", "5");
    const PostedLine issued = issueLine("4");
    // For the receipt and then the issue, saving a changed header moves its date onto every line's
    // BT_16 and stores the remark, but not the 999 given for BF_13. Once BF_09 marks the header as
    // printed, a further save is refused with kMsgPrintedNoChange and changes nothing.
    for (const std::string kind : {"01", "04"}) {
        const std::string number = kind == "01" ? receipt.number : issued.number;
        DocumentHeader header;
        header.set("BF_01", kind);
        header.set("BF_02", number);
        header.set("BF_04", "2024-06-01");
        header.set("BF_16", "javítva");
        header.set("BF_13", "999");
        user.clear();
        ASSERT_EQ(saveChangedHeader(*db, *locks, header), 1) << kind;
        EXPECT_EQ(value("SELECT BT_16 FROM t011 WHERE BT_01 = '" + kind + "'").substr(0, 10),
                  "2024-06-01");
        EXPECT_EQ(value("SELECT BF_16 FROM t010 WHERE BF_01 = '" + kind + "'"), "javítva");
        EXPECT_NE(four(number_of("SELECT BF_13 FROM t010 WHERE BF_01 = '" + kind + "'")),
                  "999.0000");
        run({"UPDATE t010 SET BF_09 = 'I' WHERE BF_01 = '" + kind + "'"});
        header.set("BF_04", "2024-06-02");
        const std::string before = snapshot();
        EXPECT_EQ(saveChangedHeader(*db, *locks, header), 0);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgPrintedNoChange});
        EXPECT_EQ(snapshot(), before);
    }
}

}  // namespace
}  // namespace kerto::test
