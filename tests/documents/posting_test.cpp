// Posting lines: allocation to incoming lines, stock and average price, header totals, line
// deletion with its reversal, the recomputation of stock, and failures forced mid-way.
#include "documents/posting.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/lock_file.h"
#include "db/return_codes.h"
#include "documents/amounts.h"
#include "documents/document_entry.h"
#include "documents/document_model.h"
#include "documents/inventory.h"
#include "documents/storno.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"

namespace kerto::test {
namespace {

// A value as a 4-decimal text, for comparing stored doubles.
class PostingTest : public DocumentsTest {
  protected:
    // One receipt line for prepare. Every field is spliced into SQL as it stands, so quantity,
    // consumed and price must be numeric literals. Position becomes BT_17 and consumed becomes
    // BT_20. The header text picks BF_17 'I' for a storno receipt, or a BF_23 date for a cancelled
    // one.
    struct SourceRow {
        std::string position;
        std::string quantity;
        std::string consumed;
        std::string price;
        std::string header;  // "", "cancelled" or "storno"
    };
    // Receipt lines of item in warehouse 0001, each on a receipt of its own, and the stock.
    void prepare(const std::vector<SourceRow>& sources, const std::string& stock,
                 const std::string& item = "CSAVAR") {
        // Each case starts with no documents, no stock rows and no open months. Every T107_04 goes
        // to 0 except the row for '91', which goes to 100. Positions handed out later (0000101,
        // 0000102, ...) therefore stay apart from the hand-made 0000001-style source positions.
        run({"DELETE FROM t010", "DELETE FROM t011", "DELETE FROM t021", "DELETE FROM t121",
             "UPDATE t107 SET T107_04 = 0 WHERE T107_01 <> '91'",
             "UPDATE t107 SET T107_04 = 100 WHERE T107_01 = '91'",
             "UPDATE t110 SET T110_05 = " + (stock.empty() ? std::string("0") : stock) +
                 " WHERE T110_01 = '" + item + "'"});
        // An empty stock writes no t021 row at all, so stockOf reports "" rather than "0.0000".
        // T110_05 still gets 0 above, because the item row itself stays.
        if (!stock.empty())
            run(
                {"INSERT INTO t021 (T021_01, T021_02, T021_03, T021_04, T021_06) VALUES ('0001', "
                 "'" +
                 item + "', " + stock + ", 0, 'N')"});
        // Each source gets a receipt header of its own, numbered "00000" plus a running count. The
        // first source gets 000001, which is also the number the first posted document gets after
        // prepare.
        int n = 0;
        for (const SourceRow& s : sources) {
            const std::string number = "00000" + std::to_string(++n);
            // The header is written with BF_03 '1' and BF_09 'N'. BT_10 repeats the price given in
            // BT_06.
            run(
                {"INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09, BF_17, BF_23) VALUES "
                 "('01', '" +
                     number + "', '1', '2024-05-01', '00000', 'N', " +
                     (s.header == "storno" ? "'I'" : "'N'") + ", " +
                     (s.header == "cancelled" ? "'2024-05-05'" : "NULL") + ")",
                 "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_06, BT_07, BT_10, BT_16, "
                 "BT_17, BT_20) VALUES ('01', '" +
                     number + "', '0001', '" + item + "', " + s.quantity + ", " + s.price +
                     ", 27, " + s.price + ", '2024-05-01', '" + s.position + "', " + s.consumed +
                     ")"});
        }
        // This drops any messages gathered during setup, so each case's message checks see only
        // its own posting.
        user.clear();
    }
    // Returns the consumed quantity BT_20 of the receipt ('01') line at the given position, as
    // 4-decimal text.
    std::string consumed(const std::string& position) {
        return four(
            number("SELECT BT_20 FROM t011 WHERE BT_01 = '01' AND BT_17 = '" + position + "'"));
    }
    // Returns "" when warehouse 0001 has no stock row for the item, so a missing row can be told
    // apart from zero stock.
    std::string stockOf(const std::string& item) {
        const std::string v =
            value("SELECT T021_03 FROM t021 WHERE T021_01 = '0001' AND T021_02 = '" + item + "'");
        return v.empty() ? "" : four(amountValue(v));
    }
    // The issue's pieces as "quantity>source" in position order.
    std::vector<std::string> pieces() {
        std::vector<std::string> out;
        // Reads the issue ('04') lines in position order, with BT_05 as quantity and BT_23 as
        // source, e.g. "4.0000>0000001". A piece with no source shows as "10.0000>", as in
        // simplified mode.
        CursorGuard c(*db, db->openScratchCursor(
                               "SELECT BT_05, BT_23 FROM t011 WHERE BT_01 = '04' ORDER BY BT_17"));
        for (int rc = c->goTop(); odbcOk(rc) && c->onRow(); rc = c->skip(1))
            out.push_back(four(amountValue(c->field(1))) + ">" + c->field(2));
        // Commits after the read, before the test goes on.
        db->commit();
        return out;
    }
};
KERTO_DB_TEST_SUITE(PostingTest);

// Worked example for "two sources": sources of 4 at 2 and 9 at 3 with stock 13, issued 10. The
// first position gives all 4, the second gives 6. Net is 4*2+6*3=26, stock is 13-10=3, and
// consumption becomes 4 and 6.
TEST_P(PostingTest, AllocationOfIssuesToIncomingLines) {
    struct Case {
        std::string name;
        std::vector<SourceRow> sources;
        std::string stock;
        std::string quantity;
        // The message field decides which branch of the loop checks the case.
        std::string message;              // empty: posted
        std::vector<std::string> pieces;  // "quantity>source position"
        // Index-aligned with sources, and checked after both successful and failed postings.
        std::vector<std::string> consumedAfter;
        // "" means no t021 row may exist. The T110_05 check then expects 0.0000.
        std::string stockAfter;
        std::string net;
        std::string item = "CSAVAR";
        bool simplified = false;
        std::string serial = {};  // BT_15, 15 characters wide
    };
    // In "consumed above the quantity", source one has 5 with 7 consumed, so nothing is left on
    // it. The 3 come from the second at price 3: net 9, stock 7. In the serial cases the width is
    // counted in characters: 15 'Ő' post and 16 fail, although each takes two bytes in UTF-8. The
    // service item SZERELES has no stock row, and its piece has no source.
    const std::vector<Case> cases = {
        {"two sources",
         {{"0000001", "4", "0", "2", ""}, {"0000002", "9", "0", "3", ""}},
         "13",
         "10",
         "",
         {"4.0000>0000001", "6.0000>0000002"},
         {"4.0000", "6.0000"},
         "3.0000",
         "26.0000"},
        {"exact cover",
         {{"0000001", "10", "0", "2", ""}},
         "10",
         "10",
         "",
         {"10.0000>0000001"},
         {"10.0000"},
         "0.0000",
         "20.0000"},
        {"a consumed source is passed over",
         {{"0000001", "10", "10", "2", ""}, {"0000002", "5", "0", "4", ""}},
         "5",
         "5",
         "",
         {"5.0000>0000002"},
         {"10.0000", "5.0000"},
         "0.0000",
         "20.0000"},
        {"simplified records",
         {{"0000001", "4", "0", "2", ""}, {"0000002", "9", "0", "3", ""}},
         "13",
         "10",
         "",
         {"10.0000>"},
         {"0.0000", "0.0000"},
         "3.0000",
         "0.0000",
         "CSAVAR",
         true},
        {"a cancelled receipt is no source",
         {{"0000001", "4", "0", "2", "cancelled"}, {"0000002", "9", "0", "3", ""}},
         "13",
         "5",
         "",
         {"5.0000>0000002"},
         {"0.0000", "5.0000"},
         "8.0000",
         "15.0000"},
        {"a storno receipt is no source",
         {{"0000001", "4", "0", "2", "storno"}, {"0000002", "9", "0", "3", ""}},
         "13",
         "5",
         "",
         {"5.0000>0000002"},
         {"0.0000", "5.0000"},
         "8.0000",
         "15.0000"},
        {"consumed above the quantity is no source",
         {{"0000001", "5", "7", "2", ""}, {"0000002", "10", "0", "3", ""}},
         "10",
         "3",
         "",
         {"3.0000>0000002"},
         {"7.0000", "3.0000"},
         "7.0000",
         "9.0000"},
        {"sources run out before the stock",
         {{"0000001", "6", "0", "2", ""}},
         "10",
         "10",
         kMsgNotEnoughStock,
         {},
         {"0.0000"},
         "10.0000",
         ""},
        {"stock smaller than the quantity",
         {{"0000001", "20", "0", "2", ""}},
         "5",
         "10",
         kMsgEntryFailed,
         {},
         {"0.0000"},
         "5.0000",
         ""},
        {"quantity 0",
         {{"0000001", "20", "0", "2", ""}},
         "20",
         "0",
         kMsgEntryFailed,
         {},
         {"0.0000"},
         "20.0000",
         ""},
        {"negative quantity",
         {{"0000001", "20", "0", "2", ""}},
         "20",
         "-1",
         kMsgEntryFailed,
         {},
         {"0.0000"},
         "20.0000",
         ""},
        {"quantity wider than its column",
         {{"0000001", "20", "0", "2", ""}},
         "20",
         "12345678901",
         kMsgEntryFailed,
         {},
         {"0.0000"},
         "20.0000",
         ""},
        {"a serial number wider than its column",
         {{"0000001", "20", "0", "2", ""}},
         "20",
         "1",
         kMsgEntryFailed,
         {},
         {"0.0000"},
         "20.0000",
         "",
         "CSAVAR",
         false,
         "ŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐ"},
        {"a serial number as wide as its column",
         {{"0000001", "20", "0", "2", ""}},
         "20",
         "1",
         "",
         {"1.0000>0000001"},
         {"1.0000"},
         "19.0000",
         "2.0000",
         "CSAVAR",
         false,
         "ŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐ"},
        {"a service moves no stock", {}, "", "2", "", {"2.0000>"}, {}, "", "0.0000", "SZERELES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.sources, c.stock, c.item);
        // EGYSZERU switches simplified records per case. It is set back to "0" after the loop, so
        // later tests do not inherit it.
        useParameters({{"EGYSZERU", c.simplified ? "1" : "0"}});
        // A failed posting must leave every table exactly as this snapshot shows.
        const std::string before = snapshot();
        // Starting at -1 catches a call that never sets ok.
        int ok = -1;
        const EntryOutcome outcome = issue(c.item, c.quantity, {}, &ok, c.serial);
        if (c.message.empty()) {
            EXPECT_EQ(ok, 1);
            EXPECT_TRUE(messages().empty()) << (messages().empty() ? "" : messages()[0]);
            EXPECT_EQ(pieces(), c.pieces);
            // The first issue document after prepare is numbered 000001.
            EXPECT_EQ(outcome.number, "000001");
            EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '04'")), c.net);
            EXPECT_EQ(four(number("SELECT T110_05 FROM t110 WHERE T110_01 = '" + c.item + "'")),
                      c.stockAfter.empty() ? "0.0000" : c.stockAfter);
        } else {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(messages(), std::vector<std::string>{c.message});
            // Besides ok 0 and a single message, the failure must have written nothing.
            EXPECT_EQ(snapshot(), before);
        }
        for (std::size_t i = 0; i < c.consumedAfter.size(); ++i)
            EXPECT_EQ(consumed(c.sources[i].position), c.consumedAfter[i]) << i;
        // Compared raw, so an expected "" requires that no stock row exists.
        EXPECT_EQ(stockOf(c.item), c.stockAfter);
        // Never a NULL where a quantity belongs.
        EXPECT_EQ(
            number("SELECT COUNT(*) FROM t011 WHERE BT_01 = '04' AND (BT_12 IS NULL OR BT_20 IS "
                   "NULL OR BT_24 IS NULL)"),
            0);
    }
    // Resets the switch so the suite's later tests run with simplified records off.
    useParameters({{"EGYSZERU", "0"}});
}

// A trigger named forced makes one chosen write of an issue fail. Each case checks that the whole
// posting is rolled back and that one message reports it. The issue is 10 over sources of 4 and 9,
// so it reaches a second piece (0000102), an update of source 0000002, the item, the stock, the
// open month and the header.
TEST_P(PostingTest, FailuresForcedMidwayLeaveEveryTableAsItWas) {
    struct Forced {
        std::string name;
        std::string table;
        std::string event;      // "INSERT" or "UPDATE"
        std::string condition;  // on NEW or OLD; empty: always
    };
    const std::vector<Forced> cases = {
        {"the second piece", "t011", "INSERT", "NEW.BT_17 = '0000102'"},
        {"a source update", "t011", "UPDATE", "OLD.BT_17 = '0000002'"},
        {"the item update", "t110", "UPDATE", ""},
        {"the stock update", "t021", "UPDATE", ""},
        {"the open month", "t121", "INSERT", ""},
        {"the header", "t010", "INSERT", "NEW.BF_01 = '04'"},
    };
    for (const Forced& c : cases) {
        SCOPED_TRACE(c.name);
        prepare({{"0000001", "4", "0", "2", ""}, {"0000002", "9", "0", "3", ""}}, "13");
        // An empty condition becomes "1 = 1", so the trigger fires on every row of that event.
        const std::string when = c.condition.empty() ? "1 = 1" : c.condition;
        // MariaDB needs a row trigger with SIGNAL. The other backend uses SQLite's WHEN clause
        // with RAISE(ABORT). Both carry the text 'x', which must reach the user.
        run({"CREATE TRIGGER forced BEFORE " + c.event + " ON " + c.table +
             (isMaria() ? " FOR EACH ROW BEGIN IF " + when +
                              " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'x'; END IF; END"
                        : " WHEN " + when + " BEGIN SELECT RAISE(ABORT, 'x'); END")});
        const std::string before = snapshot();
        int ok = -1;
        issue("CSAVAR", "10", {}, &ok);
        EXPECT_EQ(ok, 0);
        // One message, after the way out, with the database's own words.
        EXPECT_TRUE(user.textsTitled("ODBC error").empty());
        ASSERT_EQ(messages().size(), 1u);
        // The message must begin with kMsgEntryFailed and CRLF, followed by the database's text.
        EXPECT_EQ(messages()[0].rfind(std::string(kMsgEntryFailed) + "\r\n", 0), 0u);
        EXPECT_NE(messages()[0].find('x'), std::string::npos) << messages()[0];
        EXPECT_EQ(snapshot(), before);
        // The trigger is dropped so the next case can create one under the same name.
        run({"DROP TRIGGER forced"});
    }
}

// While the message of a failed posting is on the screen, another workstation takes the same
// regions and posts: the failed one has rolled back and released everything before it spoke.
TEST_P(PostingTest, AFailedPostingSpeaksOnlyAfterItHasLetGo) {
    // A single source of 4 with stock 13. The trigger below fails only the '04' header insert.
    prepare({{"0000001", "4", "0", "2", ""}}, "13");
    run({std::string("CREATE TRIGGER forced BEFORE INSERT ON t010") +
         (isMaria() ? " FOR EACH ROW BEGIN IF NEW.BF_01 = '04' THEN SIGNAL SQLSTATE '45000' SET "
                      "MESSAGE_TEXT = 'x'; END IF; END"
                    : " WHEN NEW.BF_01 = '04' BEGIN SELECT RAISE(ABORT, 'x'); END")});
    int theirs = -1;
    // This runs while the failure message is on the screen. A second connection and a second
    // LockFile on the same lock path act as another workstation.
    user.onMessage = [&](const ScriptedUserIo::Message&) {
        // Setting theirs before connecting marks that the other workstation has started.
        if (theirs != -1) return;  // once: the other workstation's own messages are its own
        theirs = 0;
        // connectAgain supplies the other workstation's connection, separate from db.
        auto other = connectAgain();
        LockFile otherLocks(locks->path());
        // The count takes the stock rows' region and writes them.
        theirs = saveCount(*other, otherLocks, "0001", "CSAVAR", "3", "1");
    };
    int ok = -1;
    issue("CSAVAR", "1", {}, &ok);
    user.onMessage = nullptr;
    EXPECT_EQ(ok, 0);
    // theirs is 1 only if the count got the stock rows' region and wrote while the message was
    // still showing. That proves the failed posting had released its locks and rolled back first.
    EXPECT_EQ(theirs, 1);
    // The 'I' in T021_06 is the count's write, visible after the failed posting.
    EXPECT_EQ(value("SELECT T021_06 FROM t021 WHERE T021_02 = 'CSAVAR'"), "I");
    run({"DROP TRIGGER forced"});
}

// Receipts of 10 at 3 and 10 at 5 average (30+50)/20 = 4. Issuing 15 leaves 5 at 4, and a receipt
// of 5 at 10 gives (5*4+50)/10 = 7.
TEST_P(PostingTest, MovingAveragePrice) {
    const auto average = [&](const std::string& item) {
        return four(number("SELECT T110_07 FROM t110 WHERE T110_01 = '" + item + "'"));
    };
    // An issue lowers the stock but not the average.
    receive("CSAVAR", "10", "3");
    receive("CSAVAR", "10", "5");
    EXPECT_EQ(average("CSAVAR"), "4.0000");
    issue("CSAVAR", "15");
    EXPECT_EQ(average("CSAVAR"), "4.0000");
    receive("CSAVAR", "5", "10");
    EXPECT_EQ(average("CSAVAR"), "7.0000");
    EXPECT_EQ(four(number("SELECT T110_05 FROM t110 WHERE T110_01 = 'CSAVAR'")), "10.0000");
    EXPECT_EQ(four(number("SELECT T110_11 FROM t110 WHERE T110_01 = 'CSAVAR'")), "10.0000");
    EXPECT_EQ(value("SELECT T110_18 FROM t110 WHERE T110_01 = 'CSAVAR'").substr(0, 10),
              "2024-05-10");

    // Rounded once, to the column's four decimals; the item starts with NULL totals.
    receive("URES", "1", "0.3333");
    // (1*0.3333 + 2*0.6667)/3 = 1.6667/3 = 0.55557, stored as 0.5556. T110_08 reaches 1+2 = 3 from
    // its NULL start.
    receive("URES", "2", "0.6667");
    EXPECT_EQ(average("URES"), "0.5556");
    EXPECT_EQ(four(number("SELECT T110_08 FROM t110 WHERE T110_01 = 'URES'")), "3.0000");

    // A receipt line taken back restores the average before it.
    prepare({}, "");
    run({"UPDATE t110 SET T110_05 = 0, T110_07 = 0, T110_08 = 0 WHERE T110_01 = 'CSAVAR'"});
    const std::string first = receive("CSAVAR", "10", "3");
    // Passing first extends that receipt, so this 10 at 5 line gets position 0000102, the one
    // deleted below.
    receive("CSAVAR", "10", "5", first);
    EXPECT_EQ(average("CSAVAR"), "4.0000");
    // Queues a yes for the deletion question. Without it the deletion is refused, as
    // DeletingALineReversesItsMovement shows.
    user.answers = {true};
    ASSERT_EQ(deleteDocumentLine(*db, *locks, parameters, "01", first, "0000102"), 1)
        << (messages().empty() ? "" : messages()[0]);
    // With only 10 at 3 left, the average returns to 3 and the stock to 10.
    EXPECT_EQ(average("CSAVAR"), "3.0000");
    EXPECT_EQ(stockOf("CSAVAR"), "10.0000");
}

// Ten receipts of 1 at 0.1234 force the issue of 10 into ten pieces. VAT is taken once on the net
// total 1.2340, giving 0.3332, so gross is 1.2340+0.3332 = 1.5672.
TEST_P(PostingTest, VatOfAnEntryIsRoundedOnceOverItsPieces) {
    prepare({}, "");
    for (int i = 0; i < 10; ++i) receive("CSAVAR", "1", "0.1234");
    const EntryOutcome outcome = issue("CSAVAR", "10");
    EXPECT_EQ(outcome.line.pieces.size(), 10u);
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '04'")), "1.2340");
    EXPECT_EQ(four(number("SELECT BF_14 FROM t010 WHERE BF_01 = '04'")), "0.3332");
    EXPECT_EQ(four(outcome.totals.gross), "1.5672");
}

// A new receipt gets number 000001 with BF_05 "00000" and direction "1". Both header and line
// carry the posting date, and the month 2024-05-01 is opened in t121.
TEST_P(PostingTest, ANewDocumentAndItsExtension) {
    prepare({}, "");
    const std::string number1 = receive("CSAVAR", "4", "2");
    EXPECT_EQ(number1, "000001");
    EXPECT_EQ(value("SELECT BF_05 FROM t010 WHERE BF_01 = '01'"), "00000");
    EXPECT_EQ(value("SELECT BF_03 FROM t010 WHERE BF_01 = '01'"), "1");
    EXPECT_EQ(value("SELECT BF_04 FROM t010 WHERE BF_01 = '01'").substr(0, 10), "2024-05-02");
    EXPECT_EQ(value("SELECT BT_16 FROM t011 WHERE BT_01 = '01'").substr(0, 10), "2024-05-02");
    EXPECT_EQ(value("SELECT BT_26 FROM t011 WHERE BT_01 = '01'"), "N");
    EXPECT_EQ(value("SELECT BT_18 FROM t011 WHERE BT_01 = '01'"), "5");
    EXPECT_EQ(value("SELECT T121_01 FROM t121").substr(0, 10), "2024-05-01");
    // Extending returns the same number. Net becomes 4*2+1*3 = 11 and VAT is 2.97, while t121
    // still holds one month.
    EXPECT_EQ(receive("CSAVAR", "1", "3", number1), number1);
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '01'")), "11.0000");
    EXPECT_EQ(four(number("SELECT BF_14 FROM t010 WHERE BF_01 = '01'")), "2.9700");
    EXPECT_EQ(number("SELECT COUNT(*) FROM t121"), 1);

    // The dialog's header goes back without touching what the postings keep.
    DocumentHeader changed;
    changed.set("BF_01", "01");
    changed.set("BF_02", number1);
    changed.set("BF_04", "2024.05.03");
    changed.set("BF_18", "SZLA-7");
    changed.set("BF_13", "999");
    EXPECT_EQ(writeBackHeader(*db, *locks, changed), 1);
    EXPECT_EQ(value("SELECT BF_18 FROM t010 WHERE BF_01 = '01'"), "SZLA-7");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '01'")), "11.0000");

    // A printed document takes no more lines and no header change.
    run({"UPDATE t010 SET BF_09 = 'I' WHERE BF_01 = '01'"});
    const std::string before = snapshot();
    int ok = -1;
    receive("CSAVAR", "1", "3", number1, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(writeBackHeader(*db, *locks, changed), 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{kMsgPrintedNoChange, kMsgPrintedNoChange}));
    EXPECT_EQ(snapshot(), before);
}

// alsoWrite runs inside the entry's transaction, and its 0 fails the whole entry. The first
// attempt takes position 0000101 and counter value 0000102, then fails. The second attempt gets
// the same two values again, which shows that the counter advances were rolled back as well.
TEST_P(PostingTest, AKindsOwnWritesShareTheEntrysTransaction) {
    prepare({}, "");
    const auto receiveWithPayment = [&](bool paymentWritten) {
        LineEntry entry;
        entry.header.set("BF_01", "01");
        entry.header.set("BF_04", "2024.05.02");
        entry.line.set("BT_03", "0001");
        entry.line.set("BT_04", "CSAVAR");
        entry.line.set("BT_05", "5");
        entry.line.set("BT_10", "2");
        entry.regions = lockSetReceipt();
        // Returns 1 only when asked to write and when a number was obtained and the t012 insert
        // succeeded.
        entry.alsoWrite = [&](Connection& c, const EntryOutcome& done) {
            const std::string entryNumber = nextDocumentNumber(c, "91");
            return paymentWritten && !entryNumber.empty() &&
                           odbcOk(c.execute("INSERT INTO t012 (BB_01, BB_02, BB_03, BB_05) "
                                            "VALUES ('" +
                                                done.number + "', '" +
                                                done.line.pieces[0].get("BT_17") + "', 5, '" +
                                                entryNumber + "')",
                                            0))
                       ? 1
                       : 0;
        };
        EntryOutcome outcome;
        return enterDocumentLine(*db, *locks, parameters, entry, outcome);
    };
    const std::string before = snapshot();
    EXPECT_EQ(receiveWithPayment(false), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgEntryFailed});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t012"), 0);

    EXPECT_EQ(receiveWithPayment(true), 1);
    EXPECT_EQ(value("SELECT BB_02 FROM t012"), "0000101");
    EXPECT_EQ(value("SELECT BB_05 FROM t012"), "0000102");
    EXPECT_EQ(stockOf("CSAVAR"), "5.0000");
}

// An entry of 6 against stock 5 fails. It leaves BF_02 and outcome.number empty, so the same entry
// object can be sent again as a new document. With 5 it posts as 000001, fills BF_02, and sets
// direction BF_03 to "2".
TEST_P(PostingTest, AFailedEntryIsRepeatedAsTheNewDocumentItWas) {
    prepare({{"0000001", "5", "0", "2", ""}}, "5");
    LineEntry entry;
    entry.header.set("BF_01", "04");
    entry.header.set("BF_04", "2024.05.03");
    entry.line.set("BT_03", "0001");
    entry.line.set("BT_04", "CSAVAR");
    entry.line.set("BT_05", "6");
    entry.regions = lockSetIssue();
    EntryOutcome outcome;
    EXPECT_EQ(enterDocumentLine(*db, *locks, parameters, entry, outcome), 0);
    EXPECT_EQ(entry.header.get("BF_02"), "");
    EXPECT_EQ(outcome.number, "");
    entry.line.set("BT_05", "5");
    ASSERT_EQ(enterDocumentLine(*db, *locks, parameters, entry, outcome), 1);
    EXPECT_EQ(outcome.number, "000001");
    EXPECT_EQ(entry.header.get("BF_02"), "000001");
    EXPECT_EQ(entry.header.get("BF_03"), "2");
    // The only message is the one from the failed first attempt. The successful retry adds none.
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgNotEnoughStock});
}

// Both item codes are refused with kMsgItemParameters before anything is written.
TEST_P(PostingTest, MissingMasterDataWritesNothing) {
    prepare({}, "");
    const std::string before = snapshot();
    int ok = -1;
    receive("NINCS", "1", "1", {}, &ok);
    EXPECT_EQ(ok, 0);
    receive("NOTARIFF", "1", "1", {}, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{kMsgItemParameters, kMsgItemParameters}));
    EXPECT_EQ(snapshot(), before);
}

// Issuing 10 over sources of 4 at 2 and 9 at 3 gives two pieces; the second takes 6 at 3 from
// 0000002. Net 26 carries VAT 7.02.
TEST_P(PostingTest, DeletingALineReversesItsMovement) {
    prepare({{"0000001", "4", "0", "2", ""}, {"0000002", "9", "0", "3", ""}}, "13");
    const EntryOutcome outcome = issue("CSAVAR", "10");
    ASSERT_EQ(outcome.line.pieces.size(), 2u);
    const std::string second = outcome.line.pieces[1].get("BT_17");
    // The pieces come back as they were stored.
    EXPECT_EQ(outcome.line.pieces[1].get("BT_05"), "6.00");
    EXPECT_EQ(outcome.line.pieces[1].get("BT_10"), "3.0000");
    EXPECT_EQ(outcome.line.pieces[1].get("BT_16"), "2024-05-03");
    EXPECT_EQ(outcome.line.pieces[1].get("BT_23"), "0000002");
    EXPECT_EQ(four(number("SELECT BF_14 FROM t010 WHERE BF_01 = '04'")), "7.0200");

    // No is no.
    const std::string before = snapshot();
    // No answer is queued, so the question gets no and nothing is deleted. The question is the one
    // message shown.
    EXPECT_EQ(deleteDocumentLine(*db, *locks, parameters, "04", outcome.number, second), 0);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, kMsgDeleteTitle);
    EXPECT_EQ(user.messages[0].text, kMsgDeleteQuestion);

    // The lines' table held by another workstation.
    user.clear();
    {
        // A LockFile on the same path holds the lines' region for this block. The deletion is
        // refused with kMsgLineBusy, and the lock is released at the closing brace.
        LockFile elsewhere(lockDir.path() + kLockFileName);
        ASSERT_EQ(elsewhere.lockRegion(kRegionLines), 1);
        user.answers = {true};
        EXPECT_EQ(deleteDocumentLine(*db, *locks, parameters, "04", outcome.number, second), 0);
    }
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgLineBusy});
    EXPECT_EQ(snapshot(), before);

    user.clear();
    user.answers = {true};
    // Deleting the 6-piece restores 6 to stock (3+6 = 9) and to T110_05, and sets 0000002's
    // consumption back to 0. Net drops to 26-18 = 8 with VAT 2.16, leaving the 4-piece alone.
    ASSERT_EQ(deleteDocumentLine(*db, *locks, parameters, "04", outcome.number, second), 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(stockOf("CSAVAR"), "9.0000");
    EXPECT_EQ(four(number("SELECT T110_05 FROM t110 WHERE T110_01 = 'CSAVAR'")), "9.0000");
    EXPECT_EQ(consumed("0000001"), "4.0000");
    EXPECT_EQ(consumed("0000002"), "0.0000");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '04'")), "8.0000");
    EXPECT_EQ(four(number("SELECT BF_14 FROM t010 WHERE BF_01 = '04'")), "2.1600");
    EXPECT_EQ(pieces(), std::vector<std::string>{"4.0000>0000001"});

    // Printed: frozen.
    run({"UPDATE t010 SET BF_09 = 'I' WHERE BF_01 = '04'"});
    user.clear();
    user.answers = {true};
    const std::string printed = snapshot();
    EXPECT_EQ(deleteDocumentLine(*db, *locks, parameters, "04", outcome.number,
                                 outcome.line.pieces[0].get("BT_17")),
              0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgLinePrinted});
    EXPECT_EQ(snapshot(), printed);
}

// Lines without stock effect: nothing moves either way; a line of the generic form gives its
// source back its mark instead of a quantity.
TEST_P(PostingTest, LinesOfAKindWithoutStockEffect) {
    prepare({}, "");
    const auto order = [&](const std::string& number, const std::string& reference) {
        LineEntry entry;
        entry.header.set("BF_01", "12");
        entry.header.set("BF_02", number);
        entry.header.set("BF_04", "2024.05.04");
        entry.line.set("BT_03", "0001");
        entry.line.set("BT_04", "CSAVAR");
        entry.line.set("BT_05", "7");
        entry.line.set("BT_10", "2");
        if (!reference.empty()) {
            entry.line.set("BT_21", "12");
            entry.line.set("BT_23", reference);
        }
        entry.regions = lockSetWithoutStock();
        EntryOutcome outcome;
        EXPECT_EQ(enterDocumentLine(*db, *locks, parameters, entry, outcome), 1);
        return outcome.number;
    };
    const std::string number1 = order({}, {});
    order(number1, "0000101");
    EXPECT_EQ(stockOf("CSAVAR"), "");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '12'")), "28.0000");
    run({"UPDATE t011 SET BT_09 = 'I', BT_20 = 7 WHERE BT_17 = '0000101'"});

    user.answers = {true};
    ASSERT_EQ(deleteDocumentLine(*db, *locks, parameters, "12", number1, "0000102", true), 1);
    EXPECT_EQ(value("SELECT BT_09 FROM t011 WHERE BT_17 = '0000101'"), "N");
    EXPECT_EQ(four(number("SELECT BT_20 FROM t011 WHERE BT_17 = '0000101'")), "7.0000");
    EXPECT_EQ(four(number("SELECT BF_13 FROM t010 WHERE BF_01 = '12'")), "14.0000");
    EXPECT_EQ(stockOf("CSAVAR"), "");
    EXPECT_EQ(four(number("SELECT T110_05 FROM t110 WHERE T110_01 = 'CSAVAR'")), "0.0000");
}

// Receipt of 10 at 3, then an issue of 8 leaves stock 2. Zeroing BT_20 hides that 8 was consumed.
// Taking the receipt back would then push stock to 2-10, so the deletion is refused and rolled
// back with kMsgDeleteFailed.
TEST_P(PostingTest, ADeletionWhoseStockCannotGoBackIsRolledBack) {
    prepare({}, "");
    const std::string number1 = receive("CSAVAR", "10", "3");
    issue("CSAVAR", "8");
    // Taking the receipt back would leave the warehouse below zero.
    run({"UPDATE t011 SET BT_20 = 0 WHERE BT_01 = '01'"});
    const std::string before = snapshot();
    user.clear();
    user.answers = {true};
    EXPECT_EQ(deleteDocumentLine(*db, *locks, parameters, "01", number1, "0000101"), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgDeleteFailed});
    EXPECT_EQ(snapshot(), before);
}

// A consumed quantity goes back to its source only when the source is there and can take it:
// a deletion or a storno that cannot give it back writes nothing and says so.
TEST_P(PostingTest, GivingBackToAMissingOrShortSourceIsRefused) {
    struct Case {
        const char* what;
        const char* damage;  // what a damaged database holds instead of the source's truth
        bool storno;
    };
    // The issue took 4 from the receipt. Each case either removes the receipt line or claims only
    // 1 was consumed, so the 4 cannot go back.
    const Case cases[] = {
        {"deleted, source gone", "DELETE FROM t011 WHERE BT_01 = '01'", false},
        {"deleted, source short", "UPDATE t011 SET BT_20 = 1 WHERE BT_01 = '01'", false},
        {"cancelled, source gone", "DELETE FROM t011 WHERE BT_01 = '01'", true},
        {"cancelled, source short", "UPDATE t011 SET BT_20 = 1 WHERE BT_01 = '01'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare({}, "");
        receive("CSAVAR", "10", "3");
        const EntryOutcome issued = issue("CSAVAR", "4");
        run({c.damage});
        const std::string before = snapshot();
        user.clear();
        user.answers = {true};
        if (c.storno) {
            EXPECT_EQ(stornoDocument(*db, *locks, parameters, "04", issued.number), 0);
            ASSERT_EQ(messages().size(), 1u);
            // A failed storno message begins with kMsgStornoFailed and may carry more text after
            // it.
            EXPECT_EQ(messages()[0].rfind(kMsgStornoFailed, 0), 0u) << messages()[0];
        } else {
            EXPECT_EQ(deleteDocumentLine(*db, *locks, parameters, "04", issued.number,
                                         issued.line.pieces.front().get("BT_17")),
                      0);
            EXPECT_EQ(messages(), std::vector<std::string>{kMsgDeleteFailed});
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// Movements are +4, +6 and -3. With opening stock T021_04 set to 5 and both totals spoiled to 999,
// recomputation gives 5+4+6-3 = 12 in t021 and T110_05.
TEST_P(PostingTest, RecomputedStockStartsFromTheOpeningStock) {
    prepare({}, "");
    const std::string number1 = receive("CSAVAR", "4", "2");
    receive("CSAVAR", "6", "2", number1);
    issue("CSAVAR", "3");
    run({"UPDATE t021 SET T021_04 = 5, T021_03 = 999", "UPDATE t110 SET T110_05 = 999"});
    ASSERT_EQ(recomputeItemStock(*db, "0001", "CSAVAR", parameters.simplifiedRecords), 1);
    db->commit();
    EXPECT_EQ(stockOf("CSAVAR"), "12.0000");
    EXPECT_EQ(four(number("SELECT T110_05 FROM t110 WHERE T110_01 = 'CSAVAR'")), "12.0000");
}

// A kind '06' line referring to receipt 01/000001 position 0000101 gives back 3 of the 4 consumed.
// Consumption drops to 1 and stock rises from 6 to 9. A further 2 exceeds the 1 still consumed and
// is refused, with nothing written.
TEST_P(PostingTest, AReturnGivesItsQuantityBackToTheReceiptLine) {
    prepare({}, "");
    receive("CSAVAR", "10", "3");
    issue("CSAVAR", "4");
    EXPECT_EQ(consumed("0000101"), "4.0000");
    const auto giveBack = [&](const std::string& quantity) {
        LineEntry entry;
        entry.header.set("BF_01", "06");
        entry.header.set("BF_04", "2024.05.06");
        entry.line.set("BT_03", "0001");
        entry.line.set("BT_04", "CSAVAR");
        entry.line.set("BT_05", quantity);
        entry.line.set("BT_10", "3");
        entry.line.set("BT_21", "01");
        entry.line.set("BT_22", "000001");
        entry.line.set("BT_23", "0000101");
        EntryOutcome outcome;
        return enterDocumentLine(*db, *locks, parameters, entry, outcome);
    };
    EXPECT_EQ(giveBack("3"), 1);
    EXPECT_EQ(consumed("0000101"), "1.0000");
    EXPECT_EQ(stockOf("CSAVAR"), "9.0000");
    // More than was taken cannot come back.
    const std::string before = snapshot();
    EXPECT_EQ(giveBack("2"), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgEntryFailed});
    EXPECT_EQ(snapshot(), before);
}

// Two workstations whose lock files are not the same file issue from the same receipt lines
// at once: the first write of each posting orders them, so no quantity is taken twice.
TEST_P(PostingTest, ConcurrentIssuesNeverTakeTheSameQuantityTwice) {
    // Two forked processes each try 40 issues of 1 against 60 in stock over three sources. Each
    // has a lock file in its own temp directory, so the region locks do not keep them apart.
    // Exactly 60 of the 80 attempts must post.
    constexpr int kAttempts = 40;
    prepare({{"0000001", "20", "0", "2", ""},
             {"0000002", "20", "0", "3", ""},
             {"0000003", "20", "0", "4", ""}},
            "60");
    // The parent's connection is dropped before fork, so no child inherits it. It is reopened
    // after both children end.
    db.reset();
    std::vector<pid_t> children;
    for (int w = 0; w < 2; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            TempDir own;
            Connection mine(alias, "", "", 1);
            int posted = 0;
            if (odbcOk(mine.connect({}, {}, true))) {
                LockFile regions(own.path() + kLockFileName);
                for (int i = 0; i < kAttempts; ++i) {
                    LineEntry entry;
                    entry.header.set("BF_01", "04");
                    entry.header.set("BF_04", "2024.05.03");
                    entry.line.set("BT_03", "0001");
                    entry.line.set("BT_04", "CSAVAR");
                    entry.line.set("BT_05", "1");
                    entry.regions = lockSetIssue();
                    EntryOutcome outcome;
                    posted += enterDocumentLine(mine, regions, parameters, entry, outcome);
                }
            }
            // The exit status carries the count of postings, at most 40.
            _exit(posted);
        }
        children.push_back(pid);
    }
    int posted = 0;
    for (pid_t pid : children) {
        int status = -1;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        posted += WEXITSTATUS(status);
    }
    db = std::make_unique<Connection>(alias, "", "", 1);
    ASSERT_TRUE(odbcOk(db->connect()));
    EXPECT_EQ(posted, 60);
    // Issued and consumed quantities must both total 60, and no receipt line may be consumed
    // beyond its quantity. Stock must reach zero, and each posting must have its own document
    // number.
    EXPECT_EQ(four(number("SELECT SUM(BT_05) FROM t011 WHERE BT_01 = '04'")), "60.0000");
    EXPECT_EQ(four(number("SELECT SUM(BT_20) FROM t011 WHERE BT_01 = '01'")), "60.0000");
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011 WHERE BT_01 = '01' AND BT_20 > BT_05"), 0);
    EXPECT_EQ(stockOf("CSAVAR"), "0.0000");
    EXPECT_EQ(four(number("SELECT T110_05 FROM t110 WHERE T110_01 = 'CSAVAR'")), "0.0000");
    EXPECT_EQ(number("SELECT COUNT(DISTINCT BF_02) FROM t010 WHERE BF_01 = '04'"), 60);
}

// Kind '91' numbers are 7 wide and the other kinds shown are 6. Directions "1" and "2" swap, while
// "0" stays. A document counts as storned when it has a date or the flag 'I'. The receipt's lock
// set is the issue's with region 14 in front.
TEST(DocumentModel, KindsWidthsDirectionsAndStates) {
    EXPECT_EQ(numberWidth("04"), 6);
    EXPECT_EQ(numberWidth("90"), 6);
    EXPECT_EQ(numberWidth("91"), 7);
    EXPECT_EQ(numberWidth("51"), 6);
    EXPECT_EQ(invertedDirection("1"), "2");
    EXPECT_EQ(invertedDirection("2"), "1");
    EXPECT_EQ(invertedDirection("0"), "0");
    EXPECT_TRUE(isIncomingKind("06"));
    EXPECT_FALSE(isIncomingKind("04"));
    EXPECT_TRUE(isDocumentStorned("2024-05-01", "N"));
    EXPECT_TRUE(isDocumentStorned("", "I"));
    EXPECT_FALSE(isDocumentStorned("", "N"));
    EXPECT_FALSE(isDocumentStorned("", ""));
    EXPECT_EQ(lockSetIssue(), (std::vector<int>{12, 13, 16, 22, 24, 25}));
    EXPECT_EQ(lockSetReceipt(), (std::vector<int>{14, 12, 13, 16, 22, 24, 25}));
}

}  // namespace
}  // namespace kerto::test
