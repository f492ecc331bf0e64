// Document numbers and line positions: widths, what a rollback gives back, the ends of the
// ranges, and two workstations that do not share lock regions.
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/lock_file.h"
#include "db/return_codes.h"
#include "documents/document_model.h"
#include "documents/posting.h"
#include "documents/posting_bracket.h"
#include "tests/documents/documents_fixture.h"

namespace kerto::test {
namespace {

// Tests document numbering through nextDocumentNumber against the t107 counter rows. Each kind
// code yields the stored counter plus one, zero-padded to a fixed width: six digits for "04" and
// seven for "91". A number is refused at the top of that range, and for any code the cases give no
// number to. The counter change belongs to the open transaction, so a rollback restores it and a
// commit keeps it. Two forked workers with lock files of their own check that the counter row
// alone keeps numbers distinct. The last test checks that a PostingBracket refused at one region
// releases the regions it had already taken.
class NumberingTest : public DocumentsTest {};
KERTO_DB_TEST_SUITE(NumberingTest);

TEST_P(NumberingTest, NumbersByCodeAndCounterState) {
    struct Case {
        std::string code;
        std::string stored;  // T107_04 before ("NULL" for a NULL)
        std::string number;  // "" when refused
    };
    // Worked example: stored "122" for "04" gives 123 padded to six digits, "000123". Stored
    // 999999 leaves no six-digit number, so it is refused with "". "NULL" counts as 0. "05" gets
    // no counter row from this loop and is refused.
    const std::vector<Case> cases = {
        {"04", "0", "000001"},   {"91", "0", "0000001"},       {"04", "NULL", "000001"},
        {"04", "122", "000123"}, {"91", "1233", "0001234"},    {"04", "999998", "999999"},
        {"04", "999999", ""},    {"91", "9999998", "9999999"}, {"91", "9999999", ""},
        {"05", "0", ""},
    };
    for (const Case& c : cases) {
        // Both counter rows are replaced before every case, so each case starts from its own
        // stored value. The value is spliced in unquoted, so "NULL" stores a SQL NULL.
        run({"DELETE FROM t107 WHERE T107_01 IN ('04', '91')",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadás', '2', " +
                 c.stored + ")",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('91', 'Pozíció', "
             "'0', " +
                 c.stored + ")"});
        // The snapshot is taken after seeding, so the comparison after the rollback only shows
        // what nextDocumentNumber itself changed.
        const std::string before = snapshot();
        EXPECT_EQ(nextDocumentNumber(*db, c.code), c.number) << c.code << " " << c.stored;
        // A rollback gives the number back: the counter is part of the transaction.
        db->rollback();
        EXPECT_EQ(snapshot(), before) << c.code << " " << c.stored;
        // Only a granted number is retried. The same number must come back after the rollback, and
        // after the commit the stored counter equals its numeric value, e.g. "000123" stores 123.
        if (!c.number.empty()) {
            EXPECT_EQ(nextDocumentNumber(*db, c.code), c.number);
            db->commit();
            EXPECT_EQ(number("SELECT T107_04 FROM t107 WHERE T107_01 = '" + c.code + "'"),
                      std::stold(c.number));
        }
    }
}

// With the "04" counter already at 999999, issuing an entry must fail as a whole. ok starts at -1
// so the test sees the call set it to 0. The message must be kMsgNumbering and the snapshot must
// be unchanged.
TEST_P(NumberingTest, AnEntryWhoseNumberIsRefusedWritesNothing) {
    // The order line and stock row for CSAVAR give issue something to take. The exhausted counter
    // is what the asserts tie the refusal to.
    run({"UPDATE t107 SET T107_04 = 999999 WHERE T107_01 = '04'",
         "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_17, BT_20) VALUES ('01', "
         "'000001', '0001', 'CSAVAR', 10, 2, '0000001', 0)",
         "INSERT INTO t021 (T021_01, T021_02, T021_03, T021_06) VALUES ('0001', 'CSAVAR', 10, "
         "'N')"});
    const std::string before = snapshot();
    int ok = -1;
    issue("CSAVAR", "1", {}, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgNumbering});
    EXPECT_EQ(snapshot(), before);

    // A kind without its row cannot be numbered either.
    user.clear();
    run({"DELETE FROM t107 WHERE T107_01 = '04'"});
    const std::string without = snapshot();
    issue("CSAVAR", "1", {}, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgNumbering});
    EXPECT_EQ(snapshot(), without);
}

// Two workstations whose lock files are not the same file: the counter row itself keeps their
// numbers apart.
TEST_P(NumberingTest, TwoWorkstationsWithSeparateLockFilesNeverShareANumber) {
    constexpr int kEach = 500;
    struct Child {
        pid_t pid = -1;
        int pipe = -1;
    };
    std::vector<Child> children;
    // The children open connections of their own; none may inherit a live one.
    db.reset();
    // Two children are forked, one per simulated workstation. Each child writes its results down
    // its own pipe.
    for (int w = 0; w < 2; ++w) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // Each child's lock file lies in its own temporary directory. Its region locks
            // therefore never exclude the other child, and only the counter row can keep the two
            // apart.
            TempDir own;
            Connection mine(alias, "", "", 1);
            int status = 1;
            // A failed connect leaves status 1, so the parent's exit-code check fails.
            if (odbcOk(mine.connect({}, {}, true))) {
                LockFile regions(own.path() + kLockFileName);
                status = 0;
                for (int i = 0; i < kEach; ++i) {
                    PostingBracket bracket(mine, regions, {kRegionKinds}, kMsgTablesBusy);
                    // Every iteration writes one seven-character record plus a newline. The
                    // "-------" placeholder has the width of a "91" number, so the parent can
                    // split the stream into 8-byte records.
                    std::string n = bracket.held() ? nextDocumentNumber(mine, "91") : "";
                    if (n.empty() || !bracket.commit()) n = "-------";
                    n += "\n";
                    // A short write sets status 2 and lets the loop continue. The parent then
                    // fails on the exit code.
                    if (write(fds[1], n.data(), n.size()) != static_cast<ssize_t>(n.size()))
                        status = 2;
                }
            }
            close(fds[1]);
            // _exit ends the child without running atexit handlers or flushing inherited stdio
            // buffers, which belong to the parent's process image.
            _exit(status);
        }
        // The parent closes its copy of the write end. Otherwise read would never see end-of-file
        // after the child exits.
        close(fds[1]);
        children.push_back({pid, fds[0]});
    }
    std::vector<std::string> numbers;
    for (Child& c : children) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(c.pipe, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(c.pipe);
        int status = -1;
        waitpid(c.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Records are 8 bytes long. Only the first 7 characters are kept, which drops the newline.
        for (std::size_t at = 0; at + 8 <= text.size(); at += 8)
            numbers.push_back(text.substr(at, 7));
    }
    db = std::make_unique<Connection>(alias, "", "", 1);
    ASSERT_TRUE(odbcOk(db->connect()));
    ASSERT_EQ(numbers.size(), 2u * kEach);
    const std::set<std::string> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), 2u * kEach);
    EXPECT_EQ(distinct.count("-------"), 0u);
    // 1000 distinct numbers between 101 and 1100 inclusive fill that range exactly. The "91"
    // counter therefore started at 100 and no number was skipped or repeated.
    EXPECT_EQ(*distinct.begin(), "0000101");
    EXPECT_EQ(*distinct.rbegin(), "0001100");
    EXPECT_EQ(number("SELECT T107_04 FROM t107 WHERE T107_01 = '91'"), 1100);
}

TEST_P(NumberingTest, ABracketRefusedAtOneRegionReleasesTheOthers) {
    // A second LockFile on the fixture's own lock path stands in for another workstation. It holds
    // kRegionStock, and lockRegion returns 1 on success.
    LockFile elsewhere(lockDir.path() + kLockFileName);
    ASSERT_EQ(elsewhere.lockRegion(kRegionStock), 1);
    {
        PostingBracket bracket(*db, *locks, lockSetIssue(), kMsgTablesBusy);
        EXPECT_FALSE(bracket.held());
    }
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgTablesBusy});
    // Everything it took before the refusal is free again; the busy one stays busy.
    for (int region : lockSetIssue()) {
        if (region == kRegionStock) continue;
        EXPECT_EQ(elsewhere.lockRegion(region), 1) << region;
        elsewhere.unlockRegion(region);
    }
    elsewhere.unlockRegion(kRegionStock);
    {
        // With all regions free the bracket holds. The first "04" number is "000001", so the
        // fixture's counter starts at 0.
        PostingBracket bracket(*db, *locks, lockSetIssue(), kMsgTablesBusy);
        ASSERT_TRUE(bracket.held());
        EXPECT_EQ(nextDocumentNumber(*db, "04"), "000001");
        // Not committed: rolled back when it ends, and every region free.
    }
    // Leaving the scope without commit rolled the counter back to 0, and every region is lockable
    // again.
    EXPECT_EQ(number("SELECT T107_04 FROM t107 WHERE T107_01 = '04'"), 0);
    for (int region : lockSetIssue()) EXPECT_EQ(elsewhere.lockRegion(region), 1) << region;
}

}  // namespace
}  // namespace kerto::test
