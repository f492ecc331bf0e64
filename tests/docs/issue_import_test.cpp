// Issues imported from a sheet's CSV export: one document for all rows in one transaction,
// nothing when an item is short, and the sheets that hold nothing to import.
#include "docs/issue_import.h"

#include <string>
#include <vector>

#include "docs/amounts.h"
#include "docs/receipt.h"
#include "rtl/named_values.h"
#include "tests/docs/docs_fixture.h"

namespace kerto::test {
namespace {

// SetUp receives 10 CSAVAR at price 2 into warehouse 1, so each test has a stock of 10 to issue
// from. It also inserts the project code KV1 into t104 for the imports to name. DAVADUD is set
// here and removed in TearDown so it does not reach other suites.
class IssueImportTest : public DocsTest {
  protected:
    void SetUp() override {
        DocsTest::SetUp();
        setText("DAVADUD", "0");
        run({"INSERT INTO t104 (T104_01, T104_02) VALUES ('KV1', 'Projekt')"});
        ReceiptInput in;
        in.date = "2024-05-02";
        in.warehouse = "1";
        in.item = "CSAVAR";
        in.quantity = "10";
        in.price = "2";
        PostedLine posted;
        ASSERT_EQ(postReceiptLine(*db, *locks, in, posted), 1);
        // Clears the receipt's messages so the tests see only those of the import.
        user.clear();
    }
    void TearDown() override {
        removeValue("DAVADUD", 'C');
        DocsTest::TearDown();
    }
};
KERTO_DB_TEST_SUITE(IssueImportTest);

// The reader finds columns by header name. A BOM and CRLF line ends are accepted, a quoted field
// keeps its semicolon, and a decimal comma becomes a point. Blank lines and rows with a positive
// quantity (the 4) are dropped, which leaves two rows.
TEST(IssueImportCsv, ReadsTheNamedColumnsAndOnlyIssues) {
    std::vector<ImportRow> rows;
    ASSERT_TRUE(
        readImportCsv("\xEF\xBB\xBFPosting Date;Item Number;Description;Qty\r\n"
                      "2024.05.03;CSAVAR;\"Csavar; M6\";-2,5\r\n"
                      "2024.05.03;CSAVAR;Csavar;4\r\n"
                      "\r\n"
                      "2024.05.04;ANYA;Anya;-1\r\n",
                      rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].item, "CSAVAR");
    EXPECT_EQ(rows[0].description, "Csavar; M6");
    EXPECT_EQ(rows[0].quantity, "-2.5");
    EXPECT_EQ(rows[1].date, "2024.05.04");
    // A comma-separated header in another order is also accepted. The rows from the previous call
    // are gone, so the reader replaces the output rather than appending to it.
    ASSERT_TRUE(readImportCsv("Item Number,Description,Posting Date,Qty\n", rows));
    EXPECT_TRUE(rows.empty());
    // Headers without Posting Date are refused, and so is empty text.
    EXPECT_FALSE(readImportCsv("Item Number;Description;Qty\nX;Y;-1\n", rows));
    EXPECT_FALSE(readImportCsv("", rows));
}

// The three rows issue 2 + 3 + 1.5 = 6.5 of the 10 in stock. Adding -4 makes 10.5, which is more
// than the stock.
TEST_P(IssueImportTest, RowsBecomeOneIssueOrNothing) {
    std::vector<ImportRow> rows;
    ASSERT_TRUE(
        readImportCsv("Item Number;Description;Posting Date;Qty\n"
                      "CSAVAR;Csavar;2024.05.03;-2\n"
                      "CSAVAR;Csavar;2024.05.03;-3\n"
                      "CSAVAR;Csavar;2024.05.04;-1,5\n",
                      rows));
    // Together more than the stock of 10: each row of the short item is named, nothing is posted.
    std::vector<ImportRow> tooMuch = rows;
    tooMuch.push_back({"CSAVAR", "Csavar", "2024.05.05", "-4"});
    // Every table's contents are taken before the failing import, so the later comparison proves
    // nothing at all was written.
    const std::string before = snapshot();
    PostedLine posted;
    EXPECT_EQ(importIssues(*db, *locks, tooMuch, "NAV-1", "1", "KV1", posted), 0);
    ASSERT_EQ(messages().size(), 4u);
    // The message joins item, description, date and quantity with " - ".
    EXPECT_EQ(messages()[3], "Nincs elegendő készlet : CSAVAR - Csavar - 2024.05.05 - -4");
    EXPECT_EQ(snapshot(), before);

    user.clear();
    // An empty row list posts nothing and reports kMsgImportEmpty.
    EXPECT_EQ(importIssues(*db, *locks, {}, "NAV-1", "1", "KV1", posted), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgImportEmpty});

    user.clear();
    // All three rows go under one '04' header with three positions. BF_18 carries the reference
    // NAV-1 and BF_08 the project KV1. BF_13 is 13, which equals the 6.5 issued times the receipt
    // price of 2.
    ASSERT_EQ(importIssues(*db, *locks, rows, "NAV-1", "1", "KV1", posted), 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(posted.positions.size(), 3u);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010 WHERE BF_01 = '04'"), 1);
    EXPECT_EQ(value("SELECT BF_18 FROM t010 WHERE BF_01 = '04'"), "NAV-1");
    EXPECT_EQ(value("SELECT BF_08 FROM t010 WHERE BF_01 = '04'"), "KV1");
    EXPECT_EQ(number("SELECT BF_13 FROM t010 WHERE BF_01 = '04'"), 13);
    EXPECT_EQ(number("SELECT SUM(BT_05) FROM t011 WHERE BT_01 = '04'"), 6.5);
    // The stock left is 10 - 6.5 = 3.5.
    EXPECT_EQ(number("SELECT T021_03 FROM t021"), 3.5);
}

}  // namespace
}  // namespace kerto::test
