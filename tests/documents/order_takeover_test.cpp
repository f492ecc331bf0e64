// Order lines taken over onto receipts: only the open quantity, the order line marked, one
// transaction for all lines, and the refusals of a wrong supplier or target.
#include "documents/order_takeover.h"

#include <string>
#include <vector>

#include "db/lock_file.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/receipt.h"
#include "documents/receipt_changes.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"

namespace kerto::test {
namespace {

// Tests takeOverOrderLines without dialogs. SetUp seeds supplier order 000001 of kind "12" with
// three lines: CSAVAR 8 ordered and 3 received, CSAVAR 5 fully received, and ANYA 2 with none
// received. A successful call posts only the open quantities onto one receipt of kind "01",
// records the received quantities and flags on the order lines, and raises stock. A refused call
// shows exactly one message and leaves the snapshot unchanged, even when the refusal comes from a
// later line. target() builds the receipt input, and order() reads columns of the seeded order
// lines.
class OrderTakeoverTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        useParameters({{"DAVADUD", "0"}});
        run({"INSERT INTO t111 (T111_01, T111_02) VALUES ('00001', 'Szállító')",
             "INSERT INTO t111 (T111_01, T111_02) VALUES ('00002', 'Másik')",
             "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, T110_07, "
             "T110_08) VALUES ('ANYA', 'Anya', 'T1', 'db', 0, 2, 0, 0)",
             "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES ('12', '000001', "
             "'0', '2024-04-01', '00001', 'N')",
             // 8 ordered, 3 received before; 5 ordered, all received; 2 more of another item.
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
             "VALUES ('12', '000001', '0001', 'CSAVAR', 8, 4, '2024-04-01', '0000051', 3)",
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
             "VALUES ('12', '000001', '0001', 'CSAVAR', 5, 4, '2024-04-01', '0000052', 5)",
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
             "VALUES ('12', '000001', '0001', 'ANYA', 2, 10, '2024-04-01', '0000053', 0)"});
        user.clear();
    }
    void TearDown() override { DocumentsTest::TearDown(); }
    // An empty number asks for a new receipt; a given number extends that receipt. The partner is
    // typed unpadded, as a user enters it.
    ReceiptInput target(const std::string& number = {}, const std::string& partner = "1") {
        ReceiptInput in;
        in.number = number;
        in.partner = partner;
        in.date = "2024-05-06";
        return in;
    }
    std::string order(const std::string& column, const std::string& position) {
        return value("SELECT " + column + " FROM t011 WHERE BT_01 = '12' AND BT_17 = '" + position +
                     "'");
    }
};
KERTO_DB_TEST_SUITE(OrderTakeoverTest);

TEST_P(OrderTakeoverTest, TakesTheOpenQuantitiesInOneReceipt) {
    const std::vector<std::string> all = {"0000051", "0000052", "0000053"};
    // The open quantity is ordered minus received: 8 - 3 = 5 and 5 - 5 = 0.
    EXPECT_EQ(four(openOrderQuantity(*db, "0000051")), "5.0000");
    EXPECT_EQ(four(openOrderQuantity(*db, "0000052")), "0.0000");
    PostedLine posted;
    // All three positions are passed, but only the two with something open become receipt lines.
    ASSERT_EQ(takeOverOrderLines(*db, *locks, parameters, target(), all, posted), 1);
    EXPECT_TRUE(messages().empty());
    ASSERT_EQ(posted.positions.size(), 2u);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010 WHERE BF_01 = '01'"), 1);
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '01'")), "40.0000");  // 5x4+2x10
    // The tax is 27 % of the 40 net, 10.8.
    EXPECT_EQ(four(number("SELECT BF_14 FROM t010 WHERE BF_01 = '01'")), "10.8000");
    // BT_23 on the receipt line points back to the order position it came from.
    EXPECT_EQ(value("SELECT BT_23 FROM t011 WHERE BT_01 = '01' AND BT_04 = 'CSAVAR'"), "0000051");
    // The order line now counts 3 + 5 = 8 received, is marked "I", and BT_08 holds the receipt
    // date.
    EXPECT_EQ(four(amountValue(order("BT_20", "0000051"))), "8.0000");
    EXPECT_EQ(order("BT_09", "0000051"), "I");
    EXPECT_EQ(order("BT_08", "0000051").substr(0, 10), "2024-05-06");
    EXPECT_EQ(four(amountValue(order("BT_20", "0000053"))), "2.0000");
    // The stock row of CSAVAR stands at the 5 received.
    EXPECT_EQ(four(number("SELECT T021_03 FROM t021 WHERE T021_02 = 'CSAVAR'")), "5.0000");

    // Nothing is left to take; a second run writes nothing.
    const std::string before = snapshot();
    // With nothing open the call returns 0 and the snapshot stays the same.
    EXPECT_EQ(takeOverOrderLines(*db, *locks, parameters, target(), all, posted), 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(OrderTakeoverTest, AReceiptPaidInCashIsSettledInFull) {
    ReceiptInput cash = target();
    cash.payment = "01";
    PostedLine posted;
    ASSERT_EQ(takeOverOrderLines(*db, *locks, parameters, cash, {"0000051", "0000053"}, posted), 1);
    // Both lines, 40 net with 27 % VAT.
    EXPECT_EQ(four(number("SELECT BF_15 FROM t010 WHERE BF_01 = '01'")), "50.8000");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '01'")), "40.0000");

    // Taken onto that receipt later, another order line is settled with it.
    run(
        {"INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
         "VALUES ('12', '000001', '0001', 'ANYA', 1, 10, '2024-04-01', '0000054', 0)"});
    ReceiptInput extend = target(posted.number);
    extend.payment = "01";
    ASSERT_EQ(takeOverOrderLines(*db, *locks, parameters, extend, {"0000054"}, posted), 1);
    // The added ANYA line of 1 at 10 brings 10 × 1.27 = 12.7, so 50.8 + 12.7 = 63.5.
    EXPECT_EQ(four(number("SELECT BF_15 FROM t010 WHERE BF_01 = '01'")), "63.5000");
}

// A receipt line taken over from an order gives its quantity back to the order line when it is
// deleted; an order line that is gone or has less taken than that refuses the deletion.
TEST_P(OrderTakeoverTest, DeletingATakenLineNeedsItsOrderLine) {
    PostedLine posted;
    ASSERT_EQ(takeOverOrderLines(*db, *locks, parameters, target(), {"0000051"}, posted), 1);
    ASSERT_EQ(posted.positions.size(), 1u);
    const std::pair<const char*, const char*> damages[] = {
        {"order line short", "UPDATE t011 SET BT_20 = 2 WHERE BT_17 = '0000051'"},
        {"order line gone", "DELETE FROM t011 WHERE BT_17 = '0000051'"}};
    // The damages apply one after the other. The line is first cut to 2 received, less than the 5
    // taken, then deleted. Each refusal is compared against the state just after its damage.
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        run({damage});
        const std::string before = snapshot();
        user.clear();
        // The deletion's confirmation is answered yes, so the refusal comes from the order-line
        // check.
        user.answers = {true};
        EXPECT_EQ(deleteReceiptLine(*db, *locks, parameters, posted.number, posted.positions[0]),
                  0);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgReceiptDeleteFailed});
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_P(OrderTakeoverTest, RefusalsWriteNothing) {
    PostedLine other;
    ReceiptInput otherSupplier = target({}, "2");
    otherSupplier.warehouse = "1";
    otherSupplier.item = "CSAVAR";
    otherSupplier.quantity = "1";
    otherSupplier.price = "1";
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, otherSupplier, other), 1);
    PostedLine printed;
    ReceiptInput same = otherSupplier;
    same.partner = "1";
    ASSERT_EQ(postReceiptLine(*db, *locks, parameters, same, printed), 1);
    // Marking this supplier-1 receipt "I" in BF_09 makes it the printed target of the cases below.
    run({"UPDATE t010 SET BF_09 = 'I' WHERE BF_01 = '01' AND BF_02 = '" + printed.number + "'"});
    struct Case {
        ReceiptInput in;
        std::string message;
        std::vector<std::string> lines = {"0000051"};
    };
    // Cases in order: an unknown code, an empty code, a known supplier who is not the order's, a
    // missing receipt, a printed receipt, and another supplier's receipt. Then a missing position,
    // named at the end of its message, and a line with nothing open.
    const std::vector<Case> cases = {
        {target({}, "9"), kMsgTakeoverUnknownPartner},
        {target({}, ""), kMsgTakeoverUnknownPartner},
        {target({}, "2"), kMsgTakeoverFieldPartner},
        {target("000099"), kMsgTakeoverNoTarget},
        {target(printed.number), kMsgTakeoverPrinted},
        {target(other.number), kMsgTakeoverTargetPartner},
        // A line another workstation removed, and lines taken in full already.
        {target(), std::string(kMsgTakeoverLineGone) + "0000099", {"0000051", "0000099"}},
        {target(), kMsgTakeoverNothingOpen, {"0000052"}},
    };
    // One snapshot serves all cases, so any write by any case would also show in every later
    // comparison.
    const std::string before = snapshot();
    for (const Case& c : cases) {
        user.clear();
        PostedLine posted;
        EXPECT_EQ(takeOverOrderLines(*db, *locks, parameters, c.in, c.lines, posted), 0)
            << c.message;
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(snapshot(), before);
    }
    // A counted stock row of a later line refuses the whole takeover.
    run({"UPDATE t021 SET T021_06 = 'I' WHERE T021_02 = 'CSAVAR'"});
    user.clear();
    PostedLine posted;
    const std::string counted = snapshot();
    EXPECT_EQ(takeOverOrderLines(*db, *locks, parameters, target(), {"0000053", "0000051"}, posted),
              0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Leltár alatt álló termék, nem módosítható!"});
    EXPECT_EQ(snapshot(), counted);
}

}  // namespace
}  // namespace kerto::test
