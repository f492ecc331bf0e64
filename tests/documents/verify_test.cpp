// The books' check: clean after what the postings leave, and every planted fault named once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/odbc_api.h"
#include "documents/issue.h"
#include "documents/storno.h"
#include "documents/verify.h"
#include "rtl/format.h"
#include "tests/documents/documents_fixture.h"

namespace kerto::test {
namespace {

// Checks the consistency check of the books over a fixed set of postings. `post()` writes two
// receipts (one with two items), an issue spread over two receipt lines, a cancelled issue and an
// issue whose quantity was lowered, and it keeps the identifiers the fault cases need. `check()`
// runs `verifyBooks`, requires it to return 1 and returns the violations found. The tests expect
// no violations after the postings, exactly the planted one for each fault, and a return of 0
// rather than an empty list when reading fails.
class VerifyTest : public DocumentsTest {
  protected:
    // Receipts, issues over two sources, a storno of an issue and a changed issue quantity.
    void post() {
        firstReceipt = receive("CSAVAR", "10", "3");
        receive("URES", "4", "2", firstReceipt);
        secondReceipt = receive("CSAVAR", "5", "4.5");
        const EntryOutcome spread = issue("CSAVAR", "12");
        ASSERT_EQ(spread.line.pieces.size(), 2u);
        const EntryOutcome cancelled = issue("CSAVAR", "1");
        user.answers = {true};
        ASSERT_EQ(stornoDocument(*db, *locks, parameters, "04", cancelled.number), 1);
        const EntryOutcome changed = issue("URES", "3");
        user.answers = {true};
        ASSERT_EQ(changeIssueQuantity(*db, *locks, parameters, changed.number,
                                      changed.line.pieces[0].get("BT_17"), "2"),
                  1);
        // BT_23 of the issue's second piece names the receipt line it drew from; that line's BT_20
        // is the consumed quantity the consumption fault shifts.
        secondSource = trim(spread.line.pieces[1].get("BT_23"));
        uresPiece = trim(changed.line.pieces[0].get("BT_17"));
        receiptLine = value("SELECT BT_17 FROM t011 WHERE BT_01 = '01' AND BT_02 = '" +
                            secondReceipt + "'");
    }
    std::vector<Violation> check() {
        std::vector<Violation> found;
        EXPECT_EQ(verifyBooks(*db, parameters, found), 1);
        return found;
    }
    std::string firstReceipt, secondReceipt, secondSource, uresPiece, receiptLine;
};
KERTO_DB_TEST_SUITE(VerifyTest);

TEST_P(VerifyTest, WhatThePostingsLeaveIsClean) {
    post();
    const std::vector<Violation> found = check();
    // An empty result reports the single no-differences line.
    EXPECT_TRUE(found.empty()) << violationReport(found);
    EXPECT_EQ(violationReport(found), "Az adatbázisban nincs eltérés.\n");
}

TEST_P(VerifyTest, EachPlantedFaultIsNamedOnce) {
    post();
    struct Case {
        const char* check;
        std::string plant, undo;
    };
    // Each fault is planted and then undone with the opposite statement, so the next case starts
    // from clean books again.
    const std::vector<Case> cases = {
        {kCheckStock, "UPDATE t021 SET T021_03 = T021_03 + 1 WHERE T021_02 = 'CSAVAR'",
         "UPDATE t021 SET T021_03 = T021_03 - 1 WHERE T021_02 = 'CSAVAR'"},
        {kCheckConsumed,
         "UPDATE t011 SET BT_20 = BT_20 + 1 WHERE BT_01 = '01' AND BT_17 = '" + secondSource + "'",
         "UPDATE t011 SET BT_20 = BT_20 - 1 WHERE BT_01 = '01' AND BT_17 = '" + secondSource +
             "'"},
        {kCheckHeaderNet,
         "UPDATE t010 SET BF_13 = BF_13 + 1 WHERE BF_01 = '01' AND BF_02 = '" + firstReceipt + "'",
         "UPDATE t010 SET BF_13 = BF_13 - 1 WHERE BF_01 = '01' AND BF_02 = '" + firstReceipt +
             "'"},
        {kCheckCounter, "UPDATE t107 SET T107_04 = T107_04 - 1 WHERE T107_01 = '01'",
         "UPDATE t107 SET T107_04 = T107_04 + 1 WHERE T107_01 = '01'"},
        // The indexes keep a position to one line per kind and per item: a line of another kind
        // and item can still take it.
        {kCheckDuplicatePosition,
         "UPDATE t011 SET BT_17 = '" + receiptLine + "' WHERE BT_01 = '04' AND BT_17 = '" +
             uresPiece + "'",
         "UPDATE t011 SET BT_17 = '" + uresPiece + "' WHERE BT_01 = '04' AND BT_04 = 'URES'"},
        {kCheckAverage, "UPDATE t110 SET T110_07 = T110_07 + 1 WHERE T110_01 = 'CSAVAR'",
         "UPDATE t110 SET T110_07 = T110_07 - 1 WHERE T110_01 = 'CSAVAR'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        run({c.plant});
        const std::vector<Violation> found = check();
        ASSERT_EQ(found.size(), 1u) << violationReport(found);
        EXPECT_EQ(found[0].check, c.check);
        run({c.undo});
        // The undo is proven by a clean check before the next fault is planted.
        EXPECT_TRUE(check().empty()) << violationReport(check());
    }
    // The counter-document gone: the cancelled issue has none.
    run({"DELETE FROM t011 WHERE BT_01 = '04' AND BT_05 < 0",
         "DELETE FROM t010 WHERE BF_01 = '04' AND BF_17 = 'I'"});
    bool named = false;
    for (const Violation& v : check()) named = named || v.check == kCheckStornoPair;
    EXPECT_TRUE(named);
}

TEST_P(VerifyTest, AReadFailureIsNoCleanBill) {
    post();
    // `failFetchAfter(n)` makes a fetch fail after n rows, and each of these points must make
    // `verifyBooks` return 0; setting it back to 0 restores reads for the next round.
    for (long n : {1L, 3L, 8L}) {
        SCOPED_TRACE(n);
        failFetchAfter(n);
        std::vector<Violation> found;
        EXPECT_EQ(verifyBooks(*db, parameters, found), 0);
        failFetchAfter(0);
    }
}

}  // namespace
}  // namespace kerto::test
