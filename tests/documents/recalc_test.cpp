// Rebuilding stock, item totals and header totals from the documents, and the storno of a
// whole document: a rebuild gives back exactly what the postings produced.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/lock_file.h"
#include "db/odbc_api.h"
#include "db/return_codes.h"
#include "documents/amounts.h"
#include "documents/document_entry.h"
#include "documents/document_model.h"
#include "documents/inventory.h"
#include "documents/posting.h"
#include "documents/stock_recalc.h"
#include "documents/stock_rules.h"
#include "documents/storno.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"

namespace kerto::test {
namespace {

// Checks the stock and document maintenance functions of the documents layer. Tests post real
// lines through enterDocumentLine, then damage or freeze the stored state, and check that
// recalculateStock, repairStock, recalculateHeaderTotals, stornoDocument, saveCount,
// removeFromCount, closeInventory and yearEndClosing either rebuild exactly what posting left or
// refuse with one message and leave snapshot() unchanged. RecalcTest adds document kinds and a
// second warehouse once per test. Its helpers post lines, cancel documents, answer the functions'
// confirmation questions and serialise stock rows. Forced failures come from database triggers (in
// MariaDB or SQLite syntax, chosen by isMaria()) and from failFetchAfter, and every refused call
// is paired with a snapshot comparison.
class RecalcTest : public DocumentsTest {
  protected:
    // Runs the base fixture's setup first, so the t107 kinds and the t108 warehouse '0002' are
    // added on top of its data. Kinds 11, 20 and 23 are the ones the simplified-records cases
    // depend on, and 07 and 08 are the ones inventory closing writes. '0002' is the second
    // warehouse of the "two warehouses" sequence and the stornos' lock test.
    void SetUp() override {
        DocumentsTest::SetUp();
        run(
            {"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('07', 'Többlet', "
             "'1', 0)",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('08', 'Hiány', '2', 0)",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('11', 'Számla', '2', "
             "0)",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('20', "
             "'Szállítólevél', '2', 0)",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('23', "
             "'Költségvetés', '2', 0)",
             "INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Bolt')"});
        // Clears the scripted user, so a test begins with no preset answers left over from the
        // setup.
        user.clear();
    }
    // Puts EGYSZERU back to 0 before the base teardown, because several tests switch to simplified
    // records with useParameters and would otherwise leave that setting behind.
    void TearDown() override {
        useParameters({{"EGYSZERU", "0"}});
        DocumentsTest::TearDown();
    }
    // Empties the documents and stock rows and zeroes the item totals, so that a loop can run
    // several cases inside one test from the same blank state. The expected numbers in the cases
    // below ("000001", "000002", line keys from "0000101") depend on T107_04 going back to 0 here
    // for every kind but '91'.
    void reset() {
        run({"DELETE FROM t010", "DELETE FROM t011", "DELETE FROM t021", "DELETE FROM t121",
             "UPDATE t107 SET T107_04 = 0 WHERE T107_01 <> '91'",
             "UPDATE t107 SET T107_04 = 100 WHERE T107_01 = '91'",
             "UPDATE t110 SET T110_05 = 0, T110_07 = 0, T110_08 = 0, T110_11 = 0"});
        // Simplified records are switched off again, because the invoice storno and sequence cases
        // turn them on part way through a test.
        useParameters({{"EGYSZERU", "0"}});
        user.clear();
    }
    // One line through the posting entry; the document's number.
    std::string enter(const std::string& kind, const std::string& item, const std::string& quantity,
                      const std::string& price = "0", const std::string& number = {},
                      const std::string& warehouse = "0001") {
        // Header fields are kind, number and date, and line fields are warehouse, item, quantity
        // and price. An empty number starts a new document, and passing a returned number adds a
        // further line to that document. On failure the expectation prints the last message, but
        // the call's number is still returned.
        LineEntry entry;
        entry.header.set("BF_01", kind);
        entry.header.set("BF_02", number);
        entry.header.set("BF_04", "2024.05.02");
        entry.line.set("BT_03", warehouse);
        entry.line.set("BT_04", item);
        entry.line.set("BT_05", quantity);
        entry.line.set("BT_10", price);
        EntryOutcome outcome;
        EXPECT_EQ(enterDocumentLine(*db, *locks, parameters, entry, outcome), 1)
            << kind << " " << item << " " << quantity
            << (messages().empty() ? "" : " " + messages().back());
        return outcome.number;
    }
    void storno(const std::string& kind, const std::string& number) {
        // Preloads a "yes" answer, so the storno's confirmation question is accepted.
        user.answers = {true};
        EXPECT_EQ(stornoDocument(*db, *locks, parameters, kind, number), 1)
            << kind << "-" << number << (messages().empty() ? "" : " " + messages().back());
    }
    // What the recalculation rebuilds.
    std::string stockState() {
        // Both tables go into one string, one row per line with fields joined by '|'. Columns from
        // the third one on pass through amountValue and four, so stored formatting differences
        // vanish. For example, a stock row reads "0001|CSAVAR|10.0000". The first two columns of
        // each query are compared as raw text.
        std::string all;
        for (const char* query :
             {"SELECT T021_01, T021_02, T021_03 FROM t021 ORDER BY T021_01, T021_02",
              "SELECT T110_01, T110_05, T110_07, T110_08, T110_11 FROM t110 ORDER BY T110_01"}) {
            CursorGuard c(*db, db->openScratchCursor(query));
            for (int rc = c->goTop(); odbcOk(rc) && c->onRow(); rc = c->skip(1)) {
                all += c->field(1) + "|" + c->field(2);
                for (int i = 3; i <= c->columnCount(); ++i)
                    all += "|" + four(amountValue(c->field(i)));
                all += "\n";
            }
        }
        // Commits after the scans, so these reads leave no open transaction behind before the next
        // call writes.
        db->commit();
        return all;
    }
    int recalc(RecalcOutcome* outcome = nullptr) {
        // Answers "yes" so the recalculation goes ahead. RecalculationKeepsAnOpenCountAndAsksFirst
        // shows that a "no" makes it return 0.
        user.answers = {true};
        return recalculateStock(*db, *locks, parameters, outcome);
    }
    // Reads one t110 column for an item (CSAVAR by default) and formats it to four decimals. For
    // example, itemValue("T110_07") yields "4.0000" after receipts of 10 at 3 and 10 at 5.
    std::string itemValue(const char* column, const std::string& item = "CSAVAR") {
        return four(
            number(std::string("SELECT ") + column + " FROM t110 WHERE T110_01 = '" + item + "'"));
    }
};

// Each case gives a kind, a direction, a service flag, and the expected movesStock result in
// normal and in simplified records. In this table kinds 11, 20, 23 and 53 with direction "2" move
// stock only in simplified records. Kind 12 with direction "1", service "I", direction "0" and an
// empty direction move it in neither.
TEST(StockRule, WhichLinesMoveStock) {
    struct Case {
        const char* kind;
        const char* direction;
        const char* service;
        bool normal, simplified;
    };
    const std::vector<Case> cases = {
        {"01", "1", "N", true, true},   {"04", "2", "N", true, true},
        {"06", "1", "N", true, true},   {"07", "1", "N", true, true},
        {"08", "2", "N", true, true},   {"11", "2", "N", false, true},
        {"20", "2", "N", false, true},  {"23", "2", "N", false, true},
        {"53", "2", "N", false, true},  {"12", "1", "N", false, false},
        {"01", "1", "I", false, false}, {"04", "0", "N", false, false},
        {"11", "0", "N", false, false}, {"01", "", "N", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movesStock(c.kind, c.direction, c.service, false), c.normal)
            << c.kind << c.direction << c.service;
        EXPECT_EQ(movesStock(c.kind, c.direction, c.service, true), c.simplified)
            << c.kind << c.direction << c.service;
    }
}

// Each case pairs a movement and the quantity and totals it is applied to with the outcome
// expected. ItemStock is read in the order stock, average, base, purchasePrice, as the checks
// below it show. Worked example: 10 in stock at average 3, plus a receipt of 10 at 5, gives (10·3
// + 10·5) / 20 = 4. Base becomes 20 and the purchase price 5. A receipt storno of 10 at 5 from 20
// at average 4 gives (80 − 50) / 10 = 3.
TEST(StockRule, ArithmeticOfOneMovement) {
    struct Case {
        const char* name;
        StockMovement m;
        long double stock;
        ItemStock item;
        bool done;
        long double stockAfter;
        ItemStock itemAfter;
    };
    const std::vector<Case> cases = {
        {"receipt into an average",
         {"01", "", "", 10, 0, "1", 5},
         10,
         {10, 3, 10, 3},
         true,
         20,
         {20, 4, 20, 5}},
        {"issue keeps the average",
         {"04", "", "", 15, 0, "2", 4},
         20,
         {20, 4, 20, 5},
         true,
         5,
         {5, 4, 20, 5}},
        {"issue beyond the stock",
         {"04", "", "", 6, 0, "2", 4},
         5,
         {5, 4, 20, 5},
         false,
         5,
         {5, 4, 20, 5}},
        {"receipt storno gives the average back",
         {"01", "", "", -10, 0, "1", 5},
         20,
         {20, 4, 20, 5},
         true,
         10,
         {10, 3, 10, 5}},
        {"receipt storno beyond the stock",
         {"01", "", "", -10, 0, "1", 5},
         9,
         {9, 4, 20, 5},
         false,
         9,
         {9, 4, 20, 5}},
        {"issue storno", {"04", "", "", -4, 0, "2", 4}, 6, {6, 4, 20, 5}, true, 10, {10, 4, 20, 5}},
        {"last piece out leaves no average",
         {"01", "", "", -10, 0, "1", 3},
         10,
         {10, 3, 10, 3},
         true,
         0,
         {0, 0, 0, 3}},
        {"no direction", {"12", "", "", 5, 0, "0", 1}, 1, {1, 1, 1, 1}, true, 1, {1, 1, 1, 1}},
    };
    // Copies are made because applyMovement changes the quantity and the item in place. A refused
    // movement (done false) must leave both exactly as they were.
    for (const Case& c : cases) {
        long double stock = c.stock;
        ItemStock item = c.item;
        EXPECT_EQ(applyMovement(c.m, stock, item), c.done) << c.name;
        EXPECT_EQ(four(stock), four(c.stockAfter)) << c.name;
        EXPECT_EQ(four(item.stock), four(c.itemAfter.stock)) << c.name;
        EXPECT_EQ(four(item.average), four(c.itemAfter.average)) << c.name;
        EXPECT_EQ(four(item.base), four(c.itemAfter.base)) << c.name;
        EXPECT_EQ(four(item.purchasePrice), four(c.itemAfter.purchasePrice)) << c.name;
    }
}

// Every sequence of postings: the stock rows and the items' totals are the same after the
// recalculation as the postings left them.
TEST_P(RecalcTest, RecalculationReproducesWhatPostingProduced) {
    // Each sequence is a lambda that posts through enter() into a freshly reset database. The loop
    // below then compares the rebuild with what was posted.
    struct Sequence {
        std::string name;
        std::function<void()> post;
    };
    const std::vector<Sequence> sequences = {
        {"receipts",
         [&] {
             // The first line's number is kept, so the second CSAVAR line lands on the same
             // receipt document.
             const std::string n = enter("01", "CSAVAR", "10", "3");
             enter("01", "CSAVAR", "5", "4", n);
             enter("01", "URES", "2", "1.25");
         }},
        {"an issue over two receipts",
         [&] {
             enter("01", "CSAVAR", "10", "3");
             enter("01", "CSAVAR", "10", "5");
             // The issue of 15 draws on both receipts of 10, so the rebuild has to replay the
             // consumption across two source lines.
             enter("04", "CSAVAR", "15");
             enter("01", "CSAVAR", "5", "10");
         }},
        {"invoice, delivery note, budget in normal records",
         [&] {
             // Under movesStock's table, kinds 11, 20 and 23 move nothing in normal records. Here
             // only the receipt and the issue change CSAVAR's stock.
             enter("01", "CSAVAR", "20", "5");
             enter("04", "CSAVAR", "4");
             enter("11", "CSAVAR", "4", "9");
             enter("20", "CSAVAR", "2", "9");
             enter("23", "CSAVAR", "1", "9");
         }},
        {"invoice, delivery note, budget in simplified records",
         [&] {
             // Switched on inside the lambda, so only this sequence runs in simplified records.
             // reset() switches it off again for the next one.
             useParameters({{"EGYSZERU", "1"}});
             enter("01", "CSAVAR", "10", "5");
             enter("11", "CSAVAR", "3", "9");
             enter("20", "CSAVAR", "2", "9");
             enter("23", "CSAVAR", "1", "9");
         }},
        {"a service",
         [&] {
             enter("01", "SZERELES", "2", "5");
             enter("04", "SZERELES", "1");
             enter("01", "CSAVAR", "1", "2");
         }},
        {"storno of receipt, issue and invoice",
         [&] {
             // Cancelling the issue first gives its consumed quantities back to the receipts
             // before the third receipt is cancelled. A storno of a consumed receipt is refused,
             // as StornoRefusalsWriteNothing shows.
             enter("01", "CSAVAR", "10", "3");
             const std::string second = enter("01", "CSAVAR", "10", "5");
             const std::string third = enter("01", "CSAVAR", "3", "7");
             const std::string out = enter("04", "CSAVAR", "12");
             const std::string invoice = enter("11", "CSAVAR", "5", "9");
             storno("04", out);
             storno("01", third);
             storno("11", invoice);
             (void)second;
         }},
        {"two warehouses",
         [&] {
             // The second and third lines go to warehouse 0002, so the item's totals must add up
             // rows from two warehouses.
             enter("01", "CSAVAR", "10", "3");
             enter("01", "CSAVAR", "10", "5", {}, "0002");
             enter("04", "CSAVAR", "5", "0", {}, "0002");
             enter("01", "CSAVAR", "4", "8");
         }},
        {"inventory surplus and shortage",
         [&] {
             // Kinds 07 and 08 are the surplus and shortage documents that inventory closing
             // writes. Here URES is taken back to 0 by its shortage.
             enter("01", "CSAVAR", "10", "3");
             enter("07", "CSAVAR", "2", "3");
             enter("08", "CSAVAR", "5", "3");
             enter("01", "URES", "4", "2");
             enter("08", "URES", "4", "2");
         }},
    };
    // After the postings the loop damages stock rows, item quantities, averages and T110_08. The
    // recalculation must then produce the posted state byte for byte, report only kMsgRecalcDone,
    // and skip no line.
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        reset();
        s.post();
        const std::string posted = stockState();
        // An item that never moved keeps its average: only a moved one's is rebuilt.
        run({"UPDATE t021 SET T021_03 = 999", "UPDATE t110 SET T110_07 = 1 WHERE T110_05 <> 0",
             "UPDATE t110 SET T110_05 = 7, T110_08 = 77"});
        // Messages left from the postings are cleared, so the check sees only what the
        // recalculation said.
        user.clear();
        RecalcOutcome outcome;
        ASSERT_EQ(recalc(&outcome), 1);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgRecalcDone});
        EXPECT_TRUE(outcome.skipped.empty());
        EXPECT_EQ(stockState(), posted);
    }
}

// Tests that recalculation starts from the stored opening stock and its price rather than from
// zero.
TEST_P(RecalcTest, OpeningStockAndItsPrice) {
    // The closing leaves the stock as opening stock valued at the average.
    enter("01", "CSAVAR", "10", "3");
    // Copies each warehouse's current quantity into T021_04 with price 3 and deletes the documents
    // that produced it. The next receipt of 10 at 5 then averages (10·3 + 10·5) / 20 = 4, and a
    // rebuild must reach the same 4 and 20 from the opening alone.
    run({"UPDATE t021 SET T021_04 = T021_03, T021_05 = 3", "DELETE FROM t011", "DELETE FROM t010"});
    enter("01", "CSAVAR", "10", "5");
    EXPECT_EQ(itemValue("T110_07"), "4.0000");
    ASSERT_EQ(recalc(), 1);
    EXPECT_EQ(itemValue("T110_07"), "4.0000");
    EXPECT_EQ(itemValue("T110_05"), "20.0000");

    // The item starts at the sum of its warehouses' openings.
    reset();
    // With no documents left after reset(), each stock row is rebuilt to its own T021_04. Row 0002
    // gets 5, and row 0003, whose opening is NULL, gets 0. The item total is therefore 3 + 5 + 0 =
    // 8.
    run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0003', 'Harmadik')",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_04, T021_06) VALUES ('0001', "
         "'CSAVAR', 0, 3, 'N')",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_04, T021_06) VALUES ('0002', "
         "'CSAVAR', 0, 5, 'N')",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_04, T021_06) VALUES ('0003', "
         "'CSAVAR', 0, NULL, 'N')",
         "UPDATE t110 SET T110_07 = 2.5 WHERE T110_01 = 'CSAVAR'"});
    ASSERT_EQ(recalc(), 1);
    EXPECT_EQ(itemValue("T110_05"), "8.0000");
    EXPECT_EQ(itemValue("T110_07"), "2.5000");  // no opening value: the average stays
    EXPECT_EQ(four(number("SELECT T021_03 FROM t021 WHERE T021_01 = '0002'")), "5.0000");
    EXPECT_EQ(four(number("SELECT T021_03 FROM t021 WHERE T021_01 = '0003'")), "0.0000");
}

// Each case lists receipts and an optional issue entered after the second receipt, with the
// expected average. In the first case, 20 at average 4 less 15 leaves 5 worth 20, and 5 more at 10
// gives 70 / 10 = 7. In the second case, (1·1 + 2·2) / 3 = 1.6667, rounded to four decimals.
TEST_P(RecalcTest, AverageDividesByTheStockAfterTheMovement) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> receipts;  // quantity, price
        std::string issueAfter;                                     // after the second receipt
        std::string average;
    };
    const std::vector<Case> cases = {
        {{{"10", "3"}, {"10", "5"}, {"5", "10"}}, "15", "7.0000"},
        {{{"1", "1"}, {"2", "2"}}, "", "1.6667"},
    };
    for (const Case& c : cases) {
        reset();
        for (std::size_t i = 0; i < c.receipts.size(); ++i) {
            enter("01", "CSAVAR", c.receipts[i].first, c.receipts[i].second);
            if (i == 1 && !c.issueAfter.empty()) enter("04", "CSAVAR", c.issueAfter);
        }
        EXPECT_EQ(itemValue("T110_07"), c.average);
        // The average is zeroed, so the value checked afterwards can only come from the rebuild.
        run({"UPDATE t110 SET T110_07 = 0"});
        ASSERT_EQ(recalc(), 1);
        EXPECT_EQ(itemValue("T110_07"), c.average);
    }
}

// Tests that a recalculation which cannot replay a line skips it, names it and goes on with the
// rest.
TEST_P(RecalcTest, RefusedMovementsAreNamedAndLogged) {
    enter("01", "CSAVAR", "10", "3");
    const std::string out = enter("04", "CSAVAR", "4");
    enter("01", "URES", "1", "1");
    // The issue's quantity is raised to 40, more than the 10 received, so replaying it is refused.
    // Deleting URES leaves its receipt line with no item. Both lines are skipped, not the whole
    // run.
    run({"UPDATE t011 SET BT_05 = 40 WHERE BT_01 = '04'",
         // A line whose item is gone.
         "DELETE FROM t110 WHERE T110_01 = 'URES'"});
    logged.clear();
    RecalcOutcome outcome;
    ASSERT_EQ(recalc(&outcome), 1);
    // Skipped lines are named as kind-number-line. Line keys run across documents: 0000101 is the
    // first CSAVAR receipt, 0000102 the issue, and 0000103 the URES receipt on document 000002.
    const std::vector<std::string> skipped = {"04-" + out + "-0000102", "01-000002-0000103"};
    EXPECT_EQ(outcome.skipped, skipped);
    // The single message is the done text followed by a count line and one key per line, all
    // joined by "\r\n".
    EXPECT_EQ(messages(),
              std::vector<std::string>{std::string(kMsgRecalcDone) + "\r\nKihagyott tételek: 2" +
                                       "\r\n" + skipped[0] + "\r\n" + skipped[1]});
    // Only the first receipt of 10 counts, because the refused issue takes nothing from the item's
    // stock.
    EXPECT_EQ(itemValue("T110_05"), "10.0000");
    bool named = false;
    for (const std::string& line : logged)
        if (line.find(skipped[0]) != std::string::npos) named = true;
    EXPECT_TRUE(named);
}

// A trigger rejects every t110 update, so the recalculation fails at its item writes.
TEST_P(RecalcTest, AFailedWriteChangesNothing) {
    enter("01", "CSAVAR", "10", "3");
    run({"UPDATE t021 SET T021_03 = 999", "UPDATE t110 SET T110_07 = 0"});
    run({std::string("CREATE TRIGGER forced BEFORE UPDATE ON t110") +
         (isMaria() ? " FOR EACH ROW BEGIN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'x'; END"
                    : " BEGIN SELECT RAISE(ABORT, 'x'); END")});
    // The snapshot holds T021_03 = 999 as damaged. An unchanged snapshot after the failure shows
    // that stock row writes made before the rejected t110 update were rolled back as well.
    const std::string before = snapshot();
    user.clear();
    EXPECT_EQ(recalc(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgRecalcFailed});
    EXPECT_EQ(snapshot(), before);
    run({"DROP TRIGGER forced"});
}

// A read that fails anywhere in a rebuild's scans is no end of its rows: the rebuild rolls back
// and says so, whichever row the failure hits, and only a run that read everything writes.
TEST_P(RecalcTest, AReadFailingHalfWayChangesNothing) {
    // Five postings across two items and two lines of one document give each rebuild several rows
    // to read, so a fetch failure can land at many points.
    const std::string first = enter("01", "CSAVAR", "10", "3");
    enter("01", "CSAVAR", "2", "5", first);
    enter("01", "URES", "4", "1");
    enter("04", "CSAVAR", "3");
    enter("01", "URES", "1", "2");
    struct Case {
        const char* what;
        std::function<int()> run;
        const char* failed;
    };
    // Each rebuild is paired with the single message it must give when a read fails.
    const Case cases[] = {
        {"recalculation", [&] { return recalculateStock(*db, *locks, parameters); },
         kMsgRecalcFailed},
        {"repair", [&] { return repairStock(*db, *locks, parameters); }, kMsgRepairFailed},
        {"header totals", [&] { return recalculateHeaderTotals(*db, *locks, parameters); }, kMsgHeadersFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is damaged before each case, so a successful run must change the snapshot,
        // which the final EXPECT_NE checks.
        run({"UPDATE t021 SET T021_03 = 999", "UPDATE t110 SET T110_05 = 7, T110_07 = 0",
             "UPDATE t010 SET BF_13 = 1, BF_14 = 1"});
        const std::string before = snapshot();
        int refused = 0;
        int result = 0;
        // Tries fetch failure points n = 1, 2, and so on until a run completes, with at most 199
        // tries. Every earlier run must fail with only its own message and no change.
        for (long n = 1; n < 200 && result != 1; ++n) {
            user.clear();
            user.answers = {true};
            failFetchAfter(n);
            result = c.run();
            // Fetch failures are turned off straight after the call, so the snapshot reads that
            // follow are not hit by them.
            failFetchAfter(0);
            if (result == 1) break;
            ++refused;
            EXPECT_EQ(ownMessages(), std::vector<std::string>{c.failed}) << n;
            EXPECT_EQ(snapshot(), before) << "fetch " << n;
        }
        EXPECT_EQ(result, 1);
        // At least three failure points must have been refused, so failures beyond the first fetch
        // are also covered before the run gets through.
        EXPECT_GE(refused, 3);
        EXPECT_NE(snapshot(), before);
    }
}

// Tests that recalculation asks first and keeps an item's open inventory count.
TEST_P(RecalcTest, RecalculationKeepsAnOpenCountAndAsksFirst) {
    enter("01", "CSAVAR", "10", "3");
    // Marks the stock row as being counted ('I', the mark saveCount sets) with T021_07 and T021_08
    // filled in, and damages the quantity.
    run({"UPDATE t021 SET T021_06 = 'I', T021_07 = 8, T021_08 = 3, T021_03 = 1"});
    const std::string before = snapshot();
    // Answering "no" must make the call return 0 without writing anything.
    user.answers = {false};
    EXPECT_EQ(recalculateStock(*db, *locks, parameters), 0);
    EXPECT_EQ(snapshot(), before);
    // With "yes", the quantity is rebuilt to 10 while the count mark and T021_07 stay as they
    // were.
    ASSERT_EQ(recalc(), 1);
    EXPECT_EQ(value("SELECT T021_06 FROM t021"), "I");
    EXPECT_EQ(four(number("SELECT T021_07 FROM t021")), "8.0000");
    EXPECT_EQ(four(number("SELECT T021_03 FROM t021")), "10.0000");
}

TEST_P(RecalcTest, HeaderTotalsFromTheirLines) {
    // The first document gets two lines, 10 at 3 and 2 at 5, so its BF_13 must come to 30 + 10 =
    // 40. The second document's single line of 4 at 1 gives 4.
    const std::string first = enter("01", "CSAVAR", "10", "3");
    enter("01", "CSAVAR", "2", "5", first);
    const std::string second = enter("01", "URES", "4", "1");
    run({"UPDATE t010 SET BF_13 = 1, BF_14 = 1"});
    user.answers = {true};
    ASSERT_EQ(recalculateHeaderTotals(*db, *locks, parameters), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgHeadersDone});
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_02 = '" + first + "'")), "40.0000");
    EXPECT_EQ(four(number("SELECT BF_14 FROM t010 WHERE BF_02 = '" + first + "'")), "10.8000");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_02 = '" + second + "'")), "4.0000");

    // One failed update takes every other back.
    run({"UPDATE t010 SET BF_13 = 1, BF_14 = 1",
         std::string("CREATE TRIGGER forced BEFORE UPDATE ON t010") +
             (isMaria()
                  ? " FOR EACH ROW BEGIN IF OLD.BF_02 = '" + second +
                        "' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'x'; END IF; END"
                  : " WHEN OLD.BF_02 = '" + second + "' BEGIN SELECT RAISE(ABORT, 'x'); END")});
    const std::string before = snapshot();
    user.clear();
    user.answers = {true};
    EXPECT_EQ(recalculateHeaderTotals(*db, *locks, parameters), 0);
    EXPECT_EQ(ownMessages(), std::vector<std::string>{kMsgHeadersFailed});
    EXPECT_EQ(snapshot(), before);
    // With every document deleted, the rebuild returns 0 and reports that there is nothing to do.
    run({"DROP TRIGGER forced", "DELETE FROM t011", "DELETE FROM t010"});

    user.clear();
    user.answers = {true};
    EXPECT_EQ(recalculateHeaderTotals(*db, *locks, parameters), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgHeadersNone});
}

// The rebuilt totals are the ones the postings wrote, whichever price the session values by.
TEST_P(RecalcTest, HeaderTotalsAreRebuiltAsThePostingsValuedThem) {
    // Runs once valuing by the purchase price BT_10 and once by BT_06. Both lines go onto one
    // document because the number from the first outcome is passed to the second.
    for (const char* valuation : {"BT_10", "BT_06"}) {
        SCOPED_TRACE(valuation);
        run({"DELETE FROM t011", "DELETE FROM t010"});
        useParameters({{"ELSZAR", valuation}});
        std::string number;
        for (const auto& [quantity, purchase, settlement] :
             std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"3", "3.33", "4.44"}, {"7", "1.01", "1.99"}}) {
            LineEntry entry;
            entry.header.set("BF_01", "01");
            entry.header.set("BF_02", number);
            entry.header.set("BF_04", "2024.05.02");
            entry.line.set("BT_03", "0001");
            entry.line.set("BT_04", "CSAVAR");
            entry.line.set("BT_05", quantity);
            entry.line.set("BT_06", settlement);
            entry.line.set("BT_10", purchase);
            EntryOutcome outcome;
            ASSERT_EQ(enterDocumentLine(*db, *locks, parameters, entry, outcome), 1);
            number = outcome.number;
        }
        // The totals are read as raw text, so the rebuild must match the posted values exactly,
        // not just to four decimals.
        const std::string posted = value("SELECT BF_13 FROM t010") + "/" +
                                   value("SELECT BF_14 FROM t010");
        run({"UPDATE t010 SET BF_13 = 1, BF_14 = 1"});
        user.answers = {true};
        ASSERT_EQ(recalculateHeaderTotals(*db, *locks, parameters), 1);
        EXPECT_EQ(value("SELECT BF_13 FROM t010") + "/" + value("SELECT BF_14 FROM t010"),
                  posted);
    }
}

// Tests that repair counts only the lines that move stock, added to the opening stock.
TEST_P(RecalcTest, RepairCountsOnlyMovingLinesOnTheOpeningStock) {
    enter("01", "CSAVAR", "10", "3");
    // Turns the first receipt into an opening stock of 10 and deletes its documents. Repair then
    // counts 10 + 10 − 4 = 16 from the opening and the remaining lines.
    run({"UPDATE t021 SET T021_04 = T021_03, T021_05 = 3", "DELETE FROM t011", "DELETE FROM t010"});
    enter("01", "CSAVAR", "10", "3");
    enter("04", "CSAVAR", "4");
    enter("11", "CSAVAR", "4", "9");  // normal records: the issue moved it already
    // Both the warehouse quantity and the item quantity are zeroed, so 16 can only come from the
    // repair.
    run({"UPDATE t021 SET T021_03 = 0", "UPDATE t110 SET T110_05 = 0"});
    user.answers = {true};
    ASSERT_EQ(repairStock(*db, *locks, parameters), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgRepairDone});
    EXPECT_EQ(four(number("SELECT T021_03 FROM t021")), "16.0000");
    EXPECT_EQ(itemValue("T110_05"), "16.0000");
}

// Tests that a receipt storno writes a counter-document and takes back the stock and average.
TEST_P(RecalcTest, StornoOfAReceiptTakesItsStockAndAverageBack) {
    enter("01", "CSAVAR", "10", "3");
    const std::string second = enter("01", "CSAVAR", "10", "5");
    // Document 000002 holds CSAVAR 10 at 5 and URES 2 at 1. Its storno becomes document 000003,
    // and line keys 0000101 to 0000103 are already used.
    enter("01", "URES", "2", "1", second);
    logged.clear();
    std::string storned;
    user.answers = {true};
    ASSERT_EQ(stornoDocument(*db, *locks, parameters, "01", second, &storned), 1);
    EXPECT_EQ(storned, "000003");
    // Taking 10 at 5 out of 20 at average 4 leaves (80 − 50) / 10 = 3, and URES drops back to 0.
    EXPECT_EQ(four(number("SELECT T021_03 FROM t021 WHERE T021_02 = 'CSAVAR'")), "10.0000");
    EXPECT_EQ(itemValue("T110_07"), "3.0000");
    EXPECT_EQ(itemValue("T110_05", "URES"), "0.0000");
    EXPECT_EQ(value("SELECT BF_23 FROM t010 WHERE BF_02 = '" + second + "'").substr(0, 10),
              "2024-05-10");
    EXPECT_EQ(value("SELECT BF_17 FROM t010 WHERE BF_02 = '000003'"), "I");
    EXPECT_EQ(trim(value("SELECT BF_18 FROM t010 WHERE BF_02 = '000003'")), second);
    EXPECT_EQ(value("SELECT BF_09 FROM t010 WHERE BF_02 = '000003'"), "N");
    // The storno header totals −(10·5 + 2·1) = −52, and its lines sum to −(10 + 2) = −12.
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_02 = '000003'")), "-52.0000");
    EXPECT_EQ(four(number("SELECT SUM(BT_05) FROM t011 WHERE BT_02 = '000003'")), "-12.0000");
    // Both storno lines get line keys after 0000103, so they are new lines, not edits of the
    // originals.
    EXPECT_EQ(value("SELECT COUNT(*) FROM t011 WHERE BT_02 = '000003' AND BT_17 > '0000103'"), "2");
    bool logLine = false;
    for (const std::string& line : logged)
        if (line.find("Számla stornó : " + second + " -> 000003") != std::string::npos)
            logLine = true;
    EXPECT_TRUE(logLine);

    // Neither header changes when the totals are rebuilt from the lines.
    const std::string headers = snapshot();
    user.answers = {true};
    ASSERT_EQ(recalculateHeaderTotals(*db, *locks, parameters), 1);
    EXPECT_EQ(snapshot(), headers);
}

// Tests that cancelling an issue frees the quantities it consumed from its receipts.
TEST_P(RecalcTest, StornoGivesConsumedQuantitiesBackToTheirSources) {
    enter("01", "CSAVAR", "4", "3");
    enter("01", "CSAVAR", "6", "5");
    enter("01", "CSAVAR", "5", "7");
    // The issue of 10 draws on the receipts of 4 and 6, so its storno has two sources to give back
    // to.
    const std::string out = enter("04", "CSAVAR", "10");
    storno("04", out);
    // Afterwards no receipt line shows a consumed quantity (BT_20), and the full 4 + 6 + 5 = 15 is
    // back in stock.
    EXPECT_EQ(value("SELECT COUNT(*) FROM t011 WHERE BT_01 = '01' AND BT_20 <> 0"), "0");
    EXPECT_EQ(four(number("SELECT T021_03 FROM t021")), "15.0000");
    // The negative lines of the storno balance out in BT_20 + BT_24. Two of them carry a source
    // line in BT_23, one for each receipt the issue drew on.
    EXPECT_EQ(four(number("SELECT SUM(BT_20) + SUM(BT_24) FROM t011 WHERE BT_01 = '04' AND "
                          "BT_05 < 0")),
              "0.0000");
    EXPECT_EQ(value("SELECT COUNT(*) FROM t011 WHERE BT_01 = '04' AND BT_05 < 0 AND BT_23 IS NOT "
                    "NULL"),
              "2");
}

// In normal records the invoice leaves the stock at 10. In simplified records it takes 3, and its
// storno puts them back. In both cases no receipt stays marked as consumed.
TEST_P(RecalcTest, InvoiceStornoMovesStockOnlyInSimplifiedRecords) {
    struct Case {
        const char* simplified;
        const char* stockAfterInvoice;
        const char* stockAfterStorno;
    };
    for (const Case& c :
         std::vector<Case>{{"0", "10.0000", "10.0000"}, {"1", "7.0000", "10.0000"}}) {
        SCOPED_TRACE(c.simplified);
        reset();
        useParameters({{"EGYSZERU", c.simplified}});
        enter("01", "CSAVAR", "10", "3");
        const std::string invoice = enter("11", "CSAVAR", "3", "9");
        EXPECT_EQ(four(number("SELECT T021_03 FROM t021")), c.stockAfterInvoice);
        storno("11", invoice);
        EXPECT_EQ(four(number("SELECT T021_03 FROM t021")), c.stockAfterStorno);
        EXPECT_EQ(value("SELECT COUNT(*) FROM t011 WHERE BT_01 = '01' AND BT_20 <> 0"), "0");
    }
}

TEST_P(RecalcTest, StornoRefusalsWriteNothing) {
    // Each case prepares a state and returns the kind and number to cancel, together with the one
    // message the refusal must give.
    struct Case {
        std::string name;
        std::function<std::pair<std::string, std::string>()> prepare;  // kind, number
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missing document",
         [&] { return std::make_pair(std::string("01"), std::string("009999")); },
         kMsgStornoMissing},
        {"a quote in the key",
         [&] { return std::make_pair(std::string("01"), std::string("0' OR '1")); },
         kMsgStornoMissing},
        {"twice",
         [&] {
             const std::string n = enter("01", "CSAVAR", "10", "3");
             storno("01", n);
             return std::make_pair(std::string("01"), n);
         },
         kMsgStornoAlready},
        {"a storno's storno",
         [&] {
             const std::string n = enter("01", "CSAVAR", "10", "3");
             storno("01", n);
             // The first storno after reset() is numbered 000002, so this asks to cancel a storno.
             return std::make_pair(std::string("01"), std::string("000002"));
         },
         kMsgStornoOfStorno},
        {"a return",
         [&] {
             enter("01", "CSAVAR", "10", "3");
             enter("04", "CSAVAR", "4");
             LineEntry entry;
             entry.header.set("BF_01", "06");
             entry.header.set("BF_04", "2024.05.06");
             entry.line.set("BT_03", "0001");
             entry.line.set("BT_04", "CSAVAR");
             entry.line.set("BT_05", "1");
             entry.line.set("BT_21", "04");
             entry.line.set("BT_22", "000001");
             entry.line.set("BT_23", "0000102");
             EntryOutcome outcome;
             EXPECT_EQ(enterDocumentLine(*db, *locks, parameters, entry, outcome), 1);
             return std::make_pair(std::string("06"), outcome.number);
         },
         kMsgStornoReturn},
        {"a consumed receipt",
         [&] {
             const std::string n = enter("01", "CSAVAR", "10", "3");
             enter("04", "CSAVAR", "1");
             return std::make_pair(std::string("01"), n);
         },
         kMsgStornoConsumed},
        {"an issue taken back",
         [&] {
             enter("01", "CSAVAR", "10", "3");
             const std::string n = enter("04", "CSAVAR", "4");
             // A non-zero BT_24 on the issue's line is refused with the same message as a consumed
             // receipt.
             run({"UPDATE t011 SET BT_24 = 1 WHERE BT_01 = '04'"});
             return std::make_pair(std::string("04"), n);
         },
         kMsgStornoConsumed},
        {"a counted item",
         [&] {
             const std::string n = enter("01", "CSAVAR", "10", "3");
             // A stock row marked as being counted blocks the storno.
             run({"UPDATE t021 SET T021_06 = 'I'"});
             return std::make_pair(std::string("01"), n);
         },
         kMsgStornoCounted},
        {"a missing tariff on line 2 of 3",
         [&] {
             const std::string n = enter("01", "CSAVAR", "10", "3");
             enter("01", "URES", "1", "3", n);
             enter("01", "SZERELES", "1", "3", n);
             run({"UPDATE t110 SET T110_03 = 'XX' WHERE T110_01 = 'URES'"});
             return std::make_pair(std::string("01"), n);
         },
         std::string(kMsgStornoFailed) + "\r\n01-000001-0000102 URES"},
        {"stock gone below the receipt",
         [&] {
             const std::string n = enter("01", "CSAVAR", "10", "3");
             // With only 5 left in stock, taking back the receipt of 10 is refused on its first
             // line, 0000101.
             run({"UPDATE t021 SET T021_03 = 5"});
             return std::make_pair(std::string("01"), n);
         },
         std::string(kMsgStornoFailed) + "\r\n01-000001-0000101 CSAVAR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const auto [kind, number] = c.prepare();
        const std::string before = snapshot();
        user.clear();
        user.answers = {true};
        // Every refusal returns 0, gives exactly its message, and leaves the database as it was
        // after the preparation.
        EXPECT_EQ(stornoDocument(*db, *locks, parameters, kind, number), 0);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(snapshot(), before);
    }
}

// Each case gives a counted quantity and the surplus or shortage line it should produce. Stock is
// 4 + 6 = 10, so a count of 8 gives a shortage of 2, 12.5 a surplus of 2.5, and 10 no document.
TEST_P(RecalcTest, InventoryClosingPostsTheDifferences) {
    struct Case {
        std::string name;
        std::string counted;
        std::string surplusLine;   // quantity of the "07" line, empty for none
        std::string shortageLine;  // quantity of the "08" line, empty for none
        std::string stock;
    };
    const std::vector<Case> cases = {
        {"shortage", "8", "", "2.0000", "8.0000"},
        {"exact", "10", "", "", "10.0000"},
        {"surplus", "12.5", "2.5000", "", "12.5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        enter("01", "CSAVAR", "4", "3");
        enter("01", "CSAVAR", "6", "5");
        // Saving a count marks the stock row with 'I', which closeInventory then closes.
        ASSERT_EQ(saveCount(*db, *locks, "0001", "CSAVAR", c.counted, "3"), 1);
        EXPECT_EQ(value("SELECT T021_06 FROM t021"), "I");
        ClosingOutcome outcome;
        user.clear();
        // An empty account closes every counted row in warehouse 0001.
        ASSERT_EQ(closeInventory(*db, *locks, parameters, "0001", "", "2024-05-20", &outcome), 1);
        EXPECT_EQ(messages(), std::vector<std::string>{kMsgClosingDone});
        EXPECT_EQ(outcome.surplus.empty(), c.surplusLine.empty());
        EXPECT_EQ(outcome.shortage.empty(), c.shortageLine.empty());
        // Exactly one header of kind 07 or 08 is expected for each difference, and none when the
        // count matches.
        EXPECT_EQ(
            value("SELECT COUNT(*) FROM t010 WHERE BF_01 IN ('07', '08')"),
            std::to_string((c.surplusLine.empty() ? 0 : 1) + (c.shortageLine.empty() ? 0 : 1)));
        if (!c.surplusLine.empty()) {
            EXPECT_EQ(four(number("SELECT BT_05 FROM t011 WHERE BT_01 = '07'")), c.surplusLine);
        }
        if (!c.shortageLine.empty()) {
            EXPECT_EQ(four(number("SELECT SUM(BT_05) FROM t011 WHERE BT_01 = '08'")),
                      c.shortageLine);
            // Taken from the oldest receipt line first.
            EXPECT_EQ(trim(value("SELECT BT_23 FROM t011 WHERE BT_01 = '08'")), "0000101");
            // The shortage of 2 comes out of the first receipt (4 at 3), which now shows 2
            // consumed, and is valued 2 · 3 = 6.
            EXPECT_EQ(four(number("SELECT BT_20 FROM t011 WHERE BT_17 = '0000101'")), "2.0000");
            EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '08'")), "6.0000");
        }
        // After closing, the stock equals the count and the row is no longer marked as counted.
        EXPECT_EQ(four(number("SELECT T021_03 FROM t021")), c.stock);
        EXPECT_EQ(value("SELECT T021_06 FROM t021"), "N");
        EXPECT_EQ(four(number("SELECT T021_07 FROM t021")), "0.0000");
    }
}

// Tests closing by account and the ways a closing fails.
TEST_P(RecalcTest, InventoryClosingOfOneAccountAndItsFailures) {
    enter("01", "CSAVAR", "10", "3");
    enter("01", "URES", "5", "2");
    // The two items get different accounts, so closing account 261 must close CSAVAR only and
    // leave URES counted.
    run({"UPDATE t110 SET T110_22 = '261' WHERE T110_01 = 'CSAVAR'",
         "UPDATE t110 SET T110_22 = '262' WHERE T110_01 = 'URES'"});
    ASSERT_EQ(saveCount(*db, *locks, "0001", "CSAVAR", "9", "3"), 1);
    ASSERT_EQ(saveCount(*db, *locks, "0001", "URES", "4", "2"), 1);
    ASSERT_EQ(closeInventory(*db, *locks, parameters, "0001", "261", "2024-05-20"), 1);
    EXPECT_EQ(value("SELECT T021_06 FROM t021 WHERE T021_02 = 'CSAVAR'"), "N");
    EXPECT_EQ(value("SELECT T021_06 FROM t021 WHERE T021_02 = 'URES'"), "I");

    // An item whose tariff or whose tariff's VAT code is gone fails the closing by its name;
    // nothing changes.
    run(
        {"INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('NV', 'Nincs ÁFA', 'X', "
         "'N')"});
    std::string before;
    for (const char* tariff : {"XX", "NV"}) {
        SCOPED_TRACE(tariff);
        run({std::string("UPDATE t110 SET T110_03 = '") + tariff + "' WHERE T110_01 = 'URES'"});
        before = snapshot();
        user.clear();
        // Both cases close every account, so URES is reached and its tariff problem refuses the
        // whole closing.
        EXPECT_EQ(closeInventory(*db, *locks, parameters, "0001", "", "2024-05-21"), 0);
        EXPECT_EQ(messages(),
                  std::vector<std::string>{std::string(kMsgItemParameters) + "\r\nURES"});
        EXPECT_EQ(snapshot(), before);
    }

    // A failed line write leaves every row frozen with its count, no header, the counters.
    run({"UPDATE t110 SET T110_03 = 'T1' WHERE T110_01 = 'URES'",
         std::string("CREATE TRIGGER forced BEFORE INSERT ON t011") +
             (isMaria() ? " FOR EACH ROW BEGIN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'x'; END"
                        : " BEGIN SELECT RAISE(ABORT, 'x'); END")});
    before = snapshot();
    user.clear();
    EXPECT_EQ(closeInventory(*db, *locks, parameters, "0001", "", "2024-05-21"), 0);
    EXPECT_EQ(ownMessages(), std::vector<std::string>{kMsgClosingFailed});
    EXPECT_EQ(snapshot(), before);
    run({"DROP TRIGGER forced"});
}

// Tests that counting refuses what cannot be counted, and that removing a count can fail cleanly.
TEST_P(RecalcTest, CountingRefusesWhatCannotBeCounted) {
    enter("01", "CSAVAR", "10", "3");
    struct Case {
        const char* item;
        const char* quantity;
        const char* message;
    };
    // A negative count is refused. URES has no stock row in warehouse 0001 because nothing of it
    // was received in this test. The quoted item is taken as a literal code and also finds no row.
    for (const Case& c : std::vector<Case>{{"CSAVAR", "-1", kMsgCountNegative},
                                           {"URES", "1", kMsgCountNoStockRow},
                                           {"X' OR '1' = '1", "1", kMsgCountNoStockRow}}) {
        const std::string before = snapshot();
        user.clear();
        EXPECT_EQ(saveCount(*db, *locks, "0001", c.item, c.quantity, "1"), 0) << c.item;
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.item;
        EXPECT_EQ(snapshot(), before);
    }
    // A valid count is saved first, so there is a count for removeFromCount to remove.
    ASSERT_EQ(saveCount(*db, *locks, "0001", "CSAVAR", "3", "1"), 1);
    // A write that fails is no busy region: it says so and the count stays.
    run({std::string("CREATE TRIGGER forced BEFORE UPDATE ON t021") +
         (isMaria() ? " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'x'"
                    : " BEGIN SELECT RAISE(ABORT, 'x'); END")});
    const std::string counted = snapshot();
    user.clear();
    user.answers = {true};
    EXPECT_EQ(removeFromCount(*db, *locks, "0001", "CSAVAR"), 0);
    EXPECT_EQ(ownMessages().back(), kMsgCountRemoveFailed);
    EXPECT_EQ(snapshot(), counted);
    run({"DROP TRIGGER forced"});
    user.clear();
    user.answers = {true};
    // Once the trigger is dropped, removal succeeds and the row is no longer marked as counted.
    ASSERT_EQ(removeFromCount(*db, *locks, "0001", "CSAVAR"), 1);
    EXPECT_EQ(value("SELECT T021_06 FROM t021"), "N");
}

// Tests that year-end closing runs only in simplified records.
TEST_P(RecalcTest, YearEndClosingOnlyInSimplifiedRecords) {
    enter("01", "CSAVAR", "10", "3");
    const std::string before = snapshot();
    user.answers = {true};
    // In normal records the closing is refused and changes nothing.
    EXPECT_EQ(yearEndClosing(*db, *locks, parameters), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgYearEndSimplifiedOnly});
    EXPECT_EQ(snapshot(), before);

    useParameters({{"EGYSZERU", "1"}});
    user.clear();
    user.answers = {true};
    ASSERT_EQ(yearEndClosing(*db, *locks, parameters), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgYearEndDone});
    // The closing deletes every document and keeps the stock as opening stock: 10 at the average
    // of 3.
    EXPECT_EQ(value("SELECT COUNT(*) FROM t010"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM t011"), "0");
    EXPECT_EQ(four(number("SELECT T021_04 FROM t021")), "10.0000");
    EXPECT_EQ(four(number("SELECT T021_05 FROM t021")), "3.0000");
    // The stock survives a repair and a recalculation after the closing.
    user.answers = {true};
    // Repair and recalculation must now start from T021_04 and T021_05. A new receipt of 10 at 5
    // therefore averages (10·3 + 10·5) / 20 = 4.
    ASSERT_EQ(repairStock(*db, *locks, parameters), 1);
    EXPECT_EQ(four(number("SELECT T021_03 FROM t021")), "10.0000");
    enter("01", "CSAVAR", "10", "5");
    ASSERT_EQ(recalc(), 1);
    EXPECT_EQ(itemValue("T110_07"), "4.0000");
    EXPECT_EQ(itemValue("T110_05"), "20.0000");
}

// Two workstations whose lock files are not the same file cancel the same document at once:
// one storno is written, the other is refused and writes nothing.
TEST_P(RecalcTest, OfTwoConcurrentStornosOneWins) {
    // Document 000001 holds the receipt of 10. The receipt of 5 is a separate document that no
    // storno touches.
    const std::string number1 = enter("01", "CSAVAR", "10", "3");
    enter("01", "CSAVAR", "5", "4");
    // The parent's connection is closed before forking, and each child opens its own.
    db.reset();
    user.answers = {true};
    std::vector<pid_t> children;
    for (int w = 0; w < 2; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Each child gets its own directory and lock file, so region locks do not exclude each
            // other and only the database can decide between the two stornos.
            TempDir own;
            Connection mine(alias, "", "", 1);
            int done = 0;
            if (odbcOk(mine.connect({}, {}, true))) {
                LockFile regions(own.path() + kLockFileName);
                done = stornoDocument(mine, regions, parameters, "01", number1);
            }
            // The child's storno result, 0 or 1, is its exit status. _exit ends the child without
            // running the test framework's exit handlers or static destructors.
            _exit(done);
        }
        children.push_back(pid);
    }
    int done = 0;
    // Summing the exit statuses counts the stornos that succeeded, and each child must have exited
    // normally.
    for (pid_t pid : children) {
        int status = -1;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        done += WEXITSTATUS(status);
    }
    // Reconnects the parent so the checks below can read what the children left.
    db = std::make_unique<Connection>(alias, "", "", 1);
    ASSERT_TRUE(odbcOk(db->connect()));
    EXPECT_EQ(done, 1);
    // One storno header and one negative line were written, leaving 15 − 10 = 5 in stock and on
    // the item.
    EXPECT_EQ(value("SELECT COUNT(*) FROM t010 WHERE BF_17 = 'I'"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM t011 WHERE BT_05 < 0"), "1");
    EXPECT_EQ(four(number("SELECT T021_03 FROM t021")), "5.0000");
    EXPECT_EQ(itemValue("T110_05"), "5.0000");
}

// Another workstation holding one of the regions: each function refuses with its own message
// and writes nothing.
TEST_P(RecalcTest, RegionsHeldElsewhereRefuseWithTheirMessages) {
    const std::string n = enter("01", "CSAVAR", "10", "3");
    // The count gives closing and count removal a counted row to work on. Simplified records stop
    // year-end closing from refusing before it reaches its region.
    ASSERT_EQ(saveCount(*db, *locks, "0001", "CSAVAR", "9", "3"), 1);
    useParameters({{"EGYSZERU", "1"}});
    struct Case {
        const char* name;
        int region;
        std::function<int()> call;
        std::string message;
    };
    // Each case names the region another workstation holds, the call to try, and the busy message
    // expected from it.
    const std::vector<Case> cases = {
        {"recalculation", kRegionItems, [&] { return recalculateStock(*db, *locks, parameters); },
         kMsgRecalcBusy},
        {"header totals", kRegionKinds, [&] { return recalculateHeaderTotals(*db, *locks, parameters); },
         kMsgHeadersBusy},
        {"repair", kRegionStock, [&] { return repairStock(*db, *locks, parameters); },
         kMsgRecalcBusy},
        {"storno", kRegionKinds, [&] { return stornoDocument(*db, *locks, parameters, "01", n); },
         kMsgStornoBusy},
        {"count", kRegionStock, [&] { return saveCount(*db, *locks, "0001", "CSAVAR", "7", "3"); },
         kMsgCountBusy},
        {"count removal", kRegionStock,
         [&] { return removeFromCount(*db, *locks, "0001", "CSAVAR"); }, kMsgCountRemoveBusy},
        {"closing", kRegionItems,
         [&] { return closeInventory(*db, *locks, parameters, "0001", "", "2024-05-20"); },
         kMsgClosingBusy},
        {"year-end closing", kRegionHeaders,
         [&] { return yearEndClosing(*db, *locks, parameters); }, kMsgYearEndBusy},
    };
    const std::string before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the fixture's own lock file path as a second LockFile, built afresh in each pass,
        // holding only the case's region, like another workstation would.
        LockFile elsewhere(lockDir.path() + kLockFileName);
        ASSERT_EQ(elsewhere.lockRegion(c.region), 1);
        user.clear();
        user.answers = {true};
        // The call must return 0 with its busy message only. The snapshot taken before the loop
        // must still match after every case.
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(snapshot(), before);
    }
}

// Quotes in what the user types stay part of the value: a prefix finds no item, an account
// closes nothing, a storno key names no document.
TEST_P(RecalcTest, QuotesInPrefixAccountAndKeyAreValues) {
    // Tests that quotes in typed input are treated as part of the value.
    const std::string n = enter("01", "CSAVAR", "10", "3");
    // Every item gets account 261, so only the quoted suffix stops the closing from matching.
    run({"UPDATE t110 SET T110_22 = '261'"});
    ASSERT_EQ(saveCount(*db, *locks, "0001", "CSAVAR", "9", "3"), 1);
    const std::string before = snapshot();
    CountItem item;
    // A quoted prefix or account finds no item, so the lookup returns 0 and item.code stays empty.
    EXPECT_EQ(findCountItem(*db, parameters, "0001", "", "C' OR '1' = '1", item), 0);
    EXPECT_EQ(findCountItem(*db, parameters, "0001", "2' OR '1' = '1", "C", item), 0);
    EXPECT_EQ(item.code, "");
    user.clear();
    // Closing with a quoted account succeeds but closes nothing: the row stays counted and no
    // shortage document appears.
    ASSERT_EQ(closeInventory(*db, *locks, parameters, "0001", "261' OR '1' = '1", "2024-05-20"), 1);
    EXPECT_EQ(value("SELECT T021_06 FROM t021"), "I");
    EXPECT_EQ(value("SELECT COUNT(*) FROM t010 WHERE BF_01 = '08'"), "0");
    user.clear();
    user.answers = {true};
    // The quoted suffix makes the key name no document, so the storno reports it as missing and
    // the snapshot stays the same.
    EXPECT_EQ(stornoDocument(*db, *locks, parameters, "01", n + "' OR '1' = '1"), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgStornoMissing});
    EXPECT_EQ(snapshot(), before);
}

// Instantiates RecalcTest's parameterised tests. isMaria() in the test bodies then picks the
// trigger syntax for the database in use.
KERTO_DB_TEST_SUITE(RecalcTest);

}  // namespace
}  // namespace kerto::test
