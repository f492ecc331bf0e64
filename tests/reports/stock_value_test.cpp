// The stock value reports as text jobs and as previews: their layout, paging, values that do
// not fit their pictures, which lines count, and their parameter dialogs with the lookups.
#include "reports/stock_value.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browse/lookup.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/schema.h"
#include "forms/form.h"
#include "frame/dictionary_hooks.h"
#include "platform/qt/qt_page_graphics.h"
#include "print/print_device.h"
#include "reports/report_frame.h"
#include "reports/report_registry.h"
#include "rtl/clock.h"
#include "rtl/dates.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "rtl/settings.h"
#include "tests/support/db_fixture.h"
#include "tests/support/dictionary_guard.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// Reads in binary mode, so the job's bytes come back exactly as written, with line ends and
// single-byte code page letters included. A file that cannot be opened gives an empty string.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a text job, without their line ends.
std::vector<std::string> linesOf(const std::string& bytes) {
    // Splits on '\n' and drops every '\r', so CRLF and LF jobs give the same lines. Blank lines
    // inside the text are kept, and a final line end adds no empty line. Example: "a\r\n\r\nb\r\n"
    // gives "a", "", "b".
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Of these cases, only the two with 'I' in both the fourth and fifth places pass; the empty string
// and the three-letter string fail. Page numbers are padded to four digits before ".LAP".
TEST(ReportFrame, RightsAndPageNumbers) {
    struct Case {
        const char* rights;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{{"IIIII", true},
                                           {"NNNII", true},
                                           {"NNNIN", false},
                                           {"IIINI", false},
                                           {"", false},
                                           {"III", false}})
        EXPECT_EQ(reportAllowed(c.rights), c.allowed) << c.rights;
    EXPECT_EQ(pageNumberText(1), "0001.LAP");
    EXPECT_EQ(pageNumberText(12), "0012.LAP");
}

// The width grows by 14 columns per account, the width of one value column: 67 for one account, 67
// + 2 × 14 = 95 for three, and 67 + 7 × 14 = 165 for eight. The point size is pinned per width and
// does not fall steadily: 95 columns get 7 points, while 137 get 9.
TEST(ReportFrame, LedgerWidthAndFontByAccounts) {
    struct Case {
        int accounts, columns;
        double points;
    };
    for (const Case& c :
         std::vector<Case>{{1, 67, 12}, {3, 95, 7}, {6, 137, 9}, {7, 151, 9}, {8, 165, 7}}) {
        EXPECT_EQ(stockLedgerColumns(c.accounts), c.columns) << c.accounts;
        EXPECT_EQ(stockLedgerPoints(c.columns), c.points) << c.accounts;
    }
}

// Each test starts from checked tables and default settings, with the purchase-price valuation and
// no simplified pricing. It has a fixed today and a presenter that records each print job instead
// of showing it, over a few master rows of document kinds, tariffs and warehouse 0001. Helpers add
// items and document lines; the captured fields then describe the last job.
class StockValueTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        dropDictionaryTables();
        checkSchema(*db);
        resetSettings();
        useParameters({{"ELSZAR", "BT_10"}, {"EGYSZERU", "0"}});
        // Fixing today keeps any date the reports take from the clock the same on every run.
        setTodayClock([] { return dayNumber(2024, 6, 30); });
        // The presenter captures this fixture, so TearDown must remove it. It reads a text job's
        // bytes at once. For a graphic job it renders only the first page, and only when
        // pictureName is set, saving it as a PNG under KERTO_PICTURE_DIR.
        setPrintPresenter([this](PrintDevice& d) {
            columns = d.columns();
            landscape = d.landscape();
            fileName = d.textPath();
            graphic = !d.isText();
            pages = static_cast<int>(d.pages().size());
            bytes = graphic ? std::string() : readWholeFile(d.textPath());
            if (graphic && pages > 0 && !pictureName.empty()) {
                picture = renderPageFile(d.pages().front(), d.pageGeometry(), 1400);
                picture.save(QString::fromStdString(std::string(KERTO_PICTURE_DIR) + "/" +
                                                    pictureName + ".png"));
            }
            // Counting each presented job lets tests prove that a failed or empty report made
            // none.
            ++jobs;
            return 1;
        });
        // The t107 names appear as the ledger's row labels, and their third column matches the
        // direction line() writes ('1' for kind 01, '2' for 04 and 11). Tariff SZ, with 'I' in
        // T109_04, is item S's tariff in the ledger test, whose lines count nowhere.
        run({"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('01', 'Bevet', '1', 0)",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadas', '2', "
             "0)",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('11', 'Szamla', '2', "
             "0)",
             "INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('5', 'A', 27)",
             "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('T1', 'Aru', '5', 'N')",
             "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('SZ', 'Munka', '5', "
             "'I')",
             "INSERT INTO t108 (T108_01, T108_02) VALUES ('0001', 'Kozponti')"});
        // Forgets any message raised while seeding, so tests see only their own.
        user.clear();
    }
    // Removing the presenter and the clock first keeps later code from calling back into a fixture
    // that is gone.
    void TearDown() override {
        setPrintPresenter(nullptr);
        setTodayClock(nullptr);
        DbTest::TearDown();
    }
    // The administrator's session with its text files in the test's folder, after `changed`
    // was stored through the parameter function.
    void useParameters(const ParameterValues& changed) {
        parameters = sessionParameters(*db, changed);
        parameters.workDirectory = tmp.path();
    }
    // extra fills T110_05, T110_06, T110_07 and T110_11 in that order, which the average list test
    // reads as stock, settlement price, average price and purchase price; left empty they are all
    // zero. An empty account leaves the item without one.
    void item(const std::string& key, const std::string& account, const std::string& extra = {},
              const std::string& tariff = "T1") {
        run(
            {"INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04, T110_05, T110_06, T110_07, "
             "T110_11, T110_22) VALUES ('" +
             key + "', 'Item " + key + "', '" + tariff + "', 'db', " +
             (extra.empty() ? std::string("0, 0, 0, 0") : extra) + ", '" + account + "')"});
    }
    // One line on a document of its own.
    void line(const std::string& kind, const std::string& direction, const std::string& item,
              const std::string& quantity, const std::string& price, const std::string& day,
              const std::string& warehouse = "0001") {
        // Each call takes the next document number (100001, 100002 and so on), so no two lines
        // share a document, and BT_17 follows the same counter from 1000001. Quantity and price go
        // into the SQL unquoted and must be numeric text.
        const std::string number = std::to_string(100000 + ++documents);
        run({"INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09) VALUES ('" + kind +
                 "', '" + number + "', '" + direction + "', '" + day + "', '00000', 'N')",
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_06, BT_07, BT_10, BT_16, "
             "BT_17) VALUES ('" +
                 kind + "', '" + number + "', '" + warehouse + "', '" + item + "', " + quantity +
                 ", 0, 27, " + price + ", '" + day + "', '" + std::to_string(1000000 + documents) +
                 "')"});
    }
    // Covers every warehouse from 0000 to 9999 and passes the same ISO dates for both date pairs;
    // the per-warehouse test gives the second pair in dotted form.
    int ledger(const std::string& from = "2024-05-01", const std::string& to = "2024-06-30") {
        return printStockLedger(*db, parameters, "0000", "9999", from, to, from, to);
    }
    // The text of the row that starts with the label.
    std::string rowOf(const std::string& label) {
        for (const std::string& l : linesOf(bytes))
            if (l.rfind(label, 0) == 0) return l;
        return {};
    }

    // The user's print mode, as the settings dialog stores it.
    void printMode(const std::string& mode) {
        run({"DELETE FROM sys03",
             "INSERT INTO sys03 (SYS03_01, SYS03_08) VALUES ('ADMIN', '" + mode + "')"});
    }

    TempDir tmp;
    SystemParameters parameters;
    // These describe only the last job presented. Nothing resets them between jobs, and bytes
    // stays empty for graphic ones.
    int columns = 0;
    bool landscape = false;
    bool graphic = false;
    int pages = 0;
    std::string fileName, bytes;
    std::string pictureName;  // a graphic job's first page is saved under this name
    QImage picture;
    int jobs = 0;
    int documents = 0;
};

// The columns of the picture that hold ink: the first and the last, -1 when it is blank.
std::pair<int, int> inkColumns(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Worked numbers: the opening is the April 30 receipt, 1 × 7 = 7. May receipts are 10 × 5 = 50,
// because May 1 counts as turnover. May issues are 4 × 5 = 20, shown as -20. The kind 11 line and
// the service line add nothing, so the balance is 7 + 50 − 20 = 37.
TEST_P(StockValueTest, LedgerCountsOnlyLinesThatMoveStock) {
    item("A", "261");
    item("S", "261", "", "SZ");
    line("01", "1", "A", "10", "5", "2024-05-01");  // on the period start: turnover
    line("04", "2", "A", "4", "5", "2024-05-10");
    line("11", "2", "A", "4", "5", "2024-05-11");    // the issue moved it already
    line("01", "1", "S", "3", "100", "2024-05-12");  // a service moves nothing
    line("01", "1", "A", "1", "7", "2024-04-30");    // before the period: opening
    ASSERT_EQ(ledger(), 1);
    EXPECT_EQ(fileName, tmp.path() + "KeszletErtek.prn");
    EXPECT_FALSE(landscape);
    // The 8-character label plus 44 spaces puts the account value at position 53, the end of its
    // 14 cells. Thirteen more spaces put the row total at 67, the width for one account; the other
    // rows add up the same way.
    EXPECT_EQ(rowOf("Nyit"),
              "Nyit\xf3 ->" + std::string(44, ' ') + "7" + std::string(13, ' ') + "7");
    EXPECT_EQ(rowOf("2024.05 Bevet"), std::string("2024.05 Bevet") + std::string(38, ' ') + "50" +
                                          std::string(12, ' ') + "50");
    EXPECT_EQ(rowOf("2024.05 Kiadas"), std::string("2024.05 Kiadas") + std::string(36, ' ') +
                                           "-20" + std::string(11, ' ') + "-20");
    EXPECT_EQ(rowOf("2024.05 Egyenleg ->"), std::string("2024.05 Egyenleg ->") +
                                                std::string(32, ' ') + "37" + std::string(12, ' ') +
                                                "37");
    // Two kind rows, a blank row, the balance.
    const auto lines = linesOf(bytes);
    // lines[at + 1] is the issue row. The ASSERT keeps at + 3 a valid index and also fails when no
    // receipt row was found.
    std::size_t at = 0;
    while (at < lines.size() && lines[at].rfind("2024.05 Bevet", 0) != 0) ++at;
    ASSERT_LT(at + 3, lines.size());
    EXPECT_EQ(lines[at + 2], "");
    EXPECT_EQ(lines[at + 3].rfind("2024.05 Egyenleg", 0), 0u);
    // The page header carries the first page number.
    EXPECT_NE(bytes.find("0001.LAP"), std::string::npos);
}

// Every warehouse of the range starts a page with its own opening and turnover; lines of a
// warehouse that is not in the range, or not in the master, count nowhere.
TEST_P(StockValueTest, LedgerPerWarehouse) {
    // Warehouse 0004 is in the master but outside 0001–0003, and 0003 is in the range but not in
    // the master; their 100-unit lines must show nowhere.
    run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Bolt')",
         "INSERT INTO t108 (T108_01, T108_02) VALUES ('0004', 'Telep')"});
    item("A", "261");
    line("01", "1", "A", "10", "5", "2024-04-02", "0001");
    line("01", "1", "A", "3", "5", "2024-05-02", "0001");
    line("01", "1", "A", "2", "7", "2024-04-02", "0002");
    line("04", "2", "A", "1", "7", "2024-06-02", "0002");
    line("01", "1", "A", "100", "1", "2024-05-02", "0003");
    line("01", "1", "A", "100", "1", "2024-05-02", "0004");
    ASSERT_EQ(printStockLedger(*db, parameters, "0001", "0003", "2024-05-01", "2024-06-30",
                               "2024.05.01", "2024.06.30"),
              1);
    // Warehouse 0001 opens with 10 × 5 = 50 and ends May at 50 + 3 × 5 = 65. Warehouse 0002 opens
    // with 2 × 7 = 14 and ends June at 14 − 7 = 7. Each warehouse shows one balance, for the month
    // in which it has lines.
    const auto lines = linesOf(bytes);
    std::vector<std::string> seen;  // warehouse, opening and balances in order
    for (const std::string& l : lines) {
        // The warehouse name starts at character 23 of its row. substr(53, 14) is the row total:
        // the 14 cells after the single account column.
        if (l.rfind("Rakt", 0) == 0) seen.push_back(trim(l.substr(23)));
        if (l.rfind("Nyit", 0) == 0 || l.find("Egyenleg") != std::string::npos)
            seen.push_back(trim(l.substr(53, 14)));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Kozponti", "50", "65", "Bolt", "14", "7"}));
    // Bolt starts page 2, and there is no third page because 0003 gets none.
    EXPECT_NE(bytes.find("0002.LAP"), std::string::npos);
    EXPECT_EQ(bytes.find("0003.LAP"), std::string::npos);
    EXPECT_EQ(bytes.find("Telep"), std::string::npos);
}

TEST_P(StockValueTest, LedgerValuesThatDoNotFitAreNeverCut) {
    item("A", "261");
    item("B", "262");
    line("01", "1", "A", "1", "123456789012", "2024-05-02");
    line("01", "1", "B", "1", "99999999999", "2024-04-02");
    line("04", "2", "B", "1", "199999999998", "2024-05-03");
    ASSERT_EQ(ledger(), 1);
    const std::string row = rowOf("2024.05 Bevet");
    // A's price alone exceeds the 14 cells, so the receipt row shows a run of '#'.
    EXPECT_NE(row.find("##############"), std::string::npos) << row;
    EXPECT_NE(rowOf("2024.05 Kiadas").find("##############"), std::string::npos);
    // With two accounts the row is 81 wide, and its last 28 characters are the last two 14-cell
    // columns. Both are wholly '#', never a cut number.
    EXPECT_EQ(rowOf("2024.05 Kiadas").substr(53), std::string(28, '#'));
}

TEST_P(StockValueTest, LedgerWithoutAccountsSaysSo) {
    item("A", "");
    // An item without an account leaves the ledger no columns, so it returns 0 with the message
    // and presents no job.
    EXPECT_EQ(ledger(), 0);
    EXPECT_EQ(user.textsTitled("Üzenet"), std::vector<std::string>{kMsgNoAccounts});
    EXPECT_EQ(jobs, 0);
}

TEST_P(StockValueTest, AverageListPricesAndHeadings) {
    item("A", "261", "6, 2, 3, 4");  // stock 6, settlement 2, average 3, purchase 4
    struct Case {
        const char* simplified;
        const char* valuation;
        const char* heading;
        const char* value;
    };
    // Worked numbers with stock 6: the purchase price gives 6 × 4 = 24.00 and the settlement price
    // 6 × 2 = 12.00. Simplified mode uses the average, 6 × 3 = 18.00, whatever the valuation; the
    // price heading changes with these choices.
    for (const Case& c : std::vector<Case>{{"0", "BT_10", "Ut.Besz.\xe1r", "24.00"},
                                           {"0", "BT_06", "Elsz.\xe1r", "12.00"},
                                           {"1", "BT_10", "\xc1tlag\xe1r", "18.00"},
                                           {"1", "BT_06", "\xc1tlag\xe1r", "18.00"}}) {
        SCOPED_TRACE(std::string(c.simplified) + c.valuation);
        // The first change stays stored, so the session built by the second call carries both.
        useParameters({{"EGYSZERU", c.simplified}});
        useParameters({{"ELSZAR", c.valuation}});
        ASSERT_EQ(printStockAtAverage(*db, parameters, "A", "A"), 1);
        EXPECT_EQ(fileName, tmp.path() + "t110KeszletErtek.prn");
        EXPECT_EQ(columns, 132);
        EXPECT_NE(bytes.find(c.heading), std::string::npos);
        const std::string row = rowOf("A ");
        ASSERT_GE(row.size(), 122u);
        // Values are right-aligned in the 14 cells from 108 to 121, and each heading is aligned to
        // end in the same cells.
        EXPECT_EQ(row.substr(108, 14), std::string(14 - std::strlen(c.value), ' ') + c.value);
        // Each heading ends where its values end: stock, price, value (the file is CP1250).
        const std::string headings = rowOf("Term\xe9k   ");
        ASSERT_GE(headings.size(), 122u) << headings;
        EXPECT_EQ(headings.substr(72, 14), "K\xe9szlet menny.");
        EXPECT_EQ(headings.substr(87, 4), "M.E.");
        EXPECT_EQ(headings.substr(93, 14),
                  std::string(14 - std::strlen(c.heading), ' ') + c.heading);
        EXPECT_EQ(headings.substr(108, 14), " K\xe9szlet \xe9rt\xe9k");
    }
    // Open ends of the item range are said in words, not as the codes that stand for them.
    const std::pair<std::string, std::string> ranges[] = {
        {"", std::string(20, 'Z')}, {"A", std::string(20, 'Z')}, {"", "A"}, {"A", "A"}};
    const char* said[] = {"Term\xe9k : mind", "Term\xe9k : A - az utols\xf3ig",
                          "Term\xe9k : az els\xf5t\xf5l - A", "Term\xe9k : A - A"};
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        ASSERT_EQ(printStockAtAverage(*db, parameters, ranges[i].first, ranges[i].second), 1);
        EXPECT_EQ(rowOf("Term\xe9k :"), said[i]);
    }
}

TEST_P(StockValueTest, AverageListTotalWidensAndRowsShowOverflow) {
    item("A", "261", "1, 0, 0, 12345678901.23");
    item("B", "261", "1000000, 0, 0, 1000000");
    ASSERT_EQ(printStockAtAverage(*db, parameters, "A", "A"), 1);
    std::string total = rowOf("K");
    // rowOf("K") is only a fallback; the total is the "K" row with " :" that holds the amount.
    for (const std::string& l : linesOf(bytes))
        if (l.find(" :") != std::string::npos && l.rfind("K", 0) == 0 &&
            l.find("12,") != std::string::npos)
            total = l;
    // The 17-character total 12,345,678,901.23 does not fit 14 cells, so the total column starts
    // earlier. Its 20 characters from 102 end at 122, where item values end.
    ASSERT_EQ(total.size(), 122u) << total;
    EXPECT_EQ(total.substr(102), "   12,345,678,901.23");
    ASSERT_EQ(printStockAtAverage(*db, parameters, "B", "B"), 1);
    // B's value, 1,000,000 × 1,000,000, is too wide for an item row, which keeps its 14 cells and
    // shows '#'.
    EXPECT_NE(rowOf("B ").find("##############"), std::string::npos);
}

TEST_P(StockValueTest, AverageListPagesAndEmptyRange) {
    // Rows 8 to 64 of a 66-line page: 55 items and their total two rows below fit; with 58 the
    // last ones and the total go on page 2, under its own heading.
    std::vector<std::string> inserts;
    // Worked: rows 8 to 64 are 57 lines, exactly 55 items plus one blank row and the total.
    for (int n = 1; n <= 58; ++n) {
        char key[8];
        std::snprintf(key, sizeof key, "I%03d", n);
        // Only the stock is set, to 1.
        inserts.push_back(std::string("INSERT INTO t110 (T110_01, T110_02, T110_03, T110_05) "
                                      "VALUES ('") +
                          key + "', 'x', 'T1', 1)");
    }
    run(inserts);
    ASSERT_EQ(printStockAtAverage(*db, parameters, "I001", "I055"), 1);
    EXPECT_EQ(bytes.find("0002.LAP"), std::string::npos);
    ASSERT_EQ(printStockAtAverage(*db, parameters, "I001", "I058"), 1);
    EXPECT_NE(bytes.find("0002.LAP"), std::string::npos);
    EXPECT_EQ(bytes.find("0003.LAP"), std::string::npos);
    // Page 2 repeats the column heading after its page marker.
    EXPECT_NE(bytes.find("Megnevez", bytes.find("0002.LAP")), std::string::npos);

    // Clears messages and the job count left by the runs above.
    user.clear();
    jobs = 0;
    // The quotes are taken as characters of the key. No item key lies between this text and "ZZ",
    // so the report must find nothing, show the no-rows message and make no job.
    EXPECT_EQ(printStockAtAverage(*db, parameters, "Z' OR '1' = '1", "ZZ"), 0);
    EXPECT_EQ(user.textsTitled("Üzenet"), std::vector<std::string>{kMsgNoRows});
    EXPECT_EQ(jobs, 0);
}

// The print mode of the user decides: exactly "DC" is the preview of graphic pages and leaves no
// file; any other mode is the text job in TMP_DIR.
TEST_P(StockValueTest, PrintModeChoosesPreviewOrTextFile) {
    item("A", "261", "6, 2, 3, 4");
    struct Case {
        const char* mode;
        bool graphic;
    };
    // The "dc" case shows that the mode is compared with case.
    for (const Case& c :
         std::vector<Case>{{"DC", true}, {"", false}, {"SZ", false}, {"dc", false}}) {
        SCOPED_TRACE(c.mode);
        // Removes the file so the exists check below reflects this run only.
        std::filesystem::remove(tmp.path() + "t110KeszletErtek.prn");
        printMode(c.mode);
        ASSERT_EQ(printStockAtAverage(*db, parameters, "A", "A"), 1);
        EXPECT_EQ(graphic, c.graphic);
        EXPECT_EQ(std::filesystem::exists(tmp.path() + "t110KeszletErtek.prn"), !c.graphic);
        if (c.graphic) {
            EXPECT_EQ(pages, 1);
            // A preview makes pages but no text file, so its path is empty.
            EXPECT_EQ(fileName, "");
        } else {
            EXPECT_EQ(fileName, tmp.path() + "t110KeszletErtek.prn");
            EXPECT_NE(rowOf("A ").find("24.00"), std::string::npos);
        }
    }
}

// The ledger's preview by the number of accounts: portrait up to 132 columns, landscape above,
// and every column, the row total included, on the page. The pictures are kept to be looked at.
TEST_P(StockValueTest, LedgerPreviewKeepsEveryColumnOnThePage) {
    printMode("DC");
    struct Case {
        int accounts;
        bool landscape;
    };
    int made = 0;
    for (const Case& c : std::vector<Case>{{3, false}, {7, true}, {8, true}}) {
        SCOPED_TRACE(c.accounts);
        // made is kept across cases, so each case adds only the accounts it lacks: 3, then 4 more
        // for 7, then 1 for 8. Each account gets its own item with one receipt and one issue.
        for (; made < c.accounts; ++made) {
            const std::string key = "A" + std::to_string(made);
            item(key, "2611" + std::to_string(made));
            line("01", "1", key, "10", "1234567.5", "2024-05-02");
            line("04", "2", key, "3", "1234567.5", "2024-06-03");
        }
        // Setting pictureName makes the presenter render and save the first page.
        pictureName = "stock_ledger_" + std::to_string(c.accounts) + "_accounts";
        ASSERT_EQ(ledger(), 1);
        EXPECT_TRUE(graphic);
        EXPECT_EQ(columns, stockLedgerColumns(c.accounts));
        EXPECT_EQ(landscape, c.landscape);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width() > picture.height(), c.landscape);
        // The page is the printable area: the rules of W "-" span it, and the totals end in the
        // last cells without being cut at its edge.
        const auto [first, last] = inkColumns(picture);
        EXPECT_LT(first, picture.width() / 100);
        EXPECT_GT(last, picture.width() * 97 / 100);
        EXPECT_LT(last, picture.width() - 2);
    }
}

// A query that fails shows the database's error, never that nothing was selected, and no job
// is made.
TEST_P(StockValueTest, AFailedQueryIsNoEmptyResult) {
    item("A", "261");
    line("01", "1", "A", "10", "5", "2024-05-02");
    // Renaming the item table makes both reports' queries fail. Only EXPECTs follow, so the rename
    // back at the end always runs.
    run({"ALTER TABLE t110 RENAME TO t110_gone"});
    for (int report = 0; report < 2; ++report) {
        SCOPED_TRACE(report);
        user.clear();
        // Report 0 is the ledger and report 1 is the average list.
        EXPECT_EQ(report ? printStockAtAverage(*db, parameters, "A", "Z") : ledger(), 0);
        EXPECT_FALSE(user.textsTitled("ODBC error").empty());
        for (const std::string& text : user.textsTitled("Üzenet")) {
            EXPECT_NE(text, kMsgNoRows);
            EXPECT_NE(text, kMsgNoAccounts);
        }
        EXPECT_EQ(jobs, 0);
    }
    run({"ALTER TABLE t110_gone RENAME TO t110"});
}

// The parameter dialogs as a user fills them: every field can be entered, the code fields offer
// the lookup of their master table on F1 with the help line, and the button runs the report
// while the dialog stays open.
class ReportDialogTest : public StockValueTest {
  protected:
    void SetUp() override {
        StockValueTest::SetUp();
        bindDictionaryHooks();
        setText("TEXTHELP", "F1 : Törzs");
        dialogs.addTemplate(kLookupTemplate, {{kLookupGrid, ControlKind::List, {}},
                                              {kLookupOk, ControlKind::Button, "&Kiválaszt"},
                                              {kLookupCancel, ControlKind::Button, "&Mégse"}});
        dialogs.addTemplate("P26KESZLETERTEK", {{103, ControlKind::Label, "Termék"},
                                                {203, ControlKind::Edit, ""},
                                                {204, ControlKind::Edit, ""},
                                                {701, ControlKind::Label, ""},
                                                {501, ControlKind::Button, "&Nyomtat"},
                                                {502, ControlKind::Button, "&Mégse"}});
        dialogs.addTemplate("T011KESZLETERTEK", {{101, ControlKind::Label, "Raktár"},
                                                 {201, ControlKind::Edit, ""},
                                                 {202, ControlKind::Edit, ""},
                                                 {103, ControlKind::Label, ""},
                                                 {203, ControlKind::Edit, ""},
                                                 {204, ControlKind::Edit, ""},
                                                 {701, ControlKind::Label, ""},
                                                 {501, ControlKind::Button, "&Lista"},
                                                 {502, ControlKind::Button, "&Mégse"}});
        // The two extra warehouses give the warehouse lookup three rows, 0001 to 0003, for pick()
        // to move through.
        run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Bolt')",
             "INSERT INTO t108 (T108_01, T108_02) VALUES ('0003', 'Telep')"});
    }
    void TearDown() override {
        // Removes the help text set in SetUp.
        removeValue("TEXTHELP", 'C');
        StockValueTest::TearDown();
    }
    // The lookup's answer: the row `down` rows below the first, chosen with Enter.
    static ScriptedDialogSystem::Script pick(int down) {
        return [down](FakeDialog& d, DialogEvents&) {
            auto* grid = dynamic_cast<TableBrowser*>(d.control(kLookupGrid)->grid);
            ASSERT_NE(grid, nullptr);
            // The grid gets a size before keys are sent. Each Down moves one row, and Enter
            // chooses the current one, so pick(0) takes the first row.
            grid->resize(400, 220);
            for (int i = 0; i < down; ++i) grid->key(kKeyDown, {});
            grid->key(kKeyEnter, {});
        };
    }
    // F1 in the field; its text afterwards.
    std::string lookUp(FakeDialog& d, int id) {
        // The field must be enabled and the status line must show the help text before F1. The
        // lookup then runs as the next script in dialogs.scripts.
        d.setFocus(id);
        EXPECT_TRUE(d.isEnabled(id)) << id;
        EXPECT_EQ(user.statusLine, "F1 : Törzs") << id;
        d.key(kKeyF1);
        return d.text(id);
    }

    DictionaryGuard unbound;
    ScriptedDialogSystem dialogs;
};

TEST_P(ReportDialogTest, ItemRangeFromTheLookup) {
    item("A", "261", "6, 2, 3, 4");
    item("B", "261", "1, 2, 3, 5");
    item("C", "261", "1, 2, 3, 6");
    run({"UPDATE t110 SET T110_28 = 'I'"});
    // The scripts run in the order the dialogs open: the report dialog first, then the two lookups
    // its F1 presses open. pick(1) gives B, the second of A, B and C, and pick(2) gives C.
    dialogs.scripts = {[&](FakeDialog& d, DialogEvents&) {
                           EXPECT_EQ(d.title(), kStockAverageCaption);
                           EXPECT_EQ(lookUp(d, 203), "B");
                           EXPECT_EQ(lookUp(d, 204), "C");
                           d.click(501);
                           // The print button runs the report but leaves the dialog open; the
                           // cancel button then ends it.
                           EXPECT_FALSE(d.ended());
                           EXPECT_EQ(jobs, 1);
                           d.click(502);
                       },
                       pick(1), pick(2)};
    LockFile noLocks{std::string()};
    stockAverageMenuFunction(*db, noLocks, parameters, "ADMIN", "IIIII", "", "", 1);
    // An empty list means all three scripts ran.
    EXPECT_TRUE(dialogs.scripts.empty());
    EXPECT_EQ(rowOf("A ").size(), 0u);
    // At the purchase price with stock 1, B is worth 1 × 5 = 5.00 and C 1 × 6 = 6.00. A lies
    // outside B–C.
    EXPECT_NE(rowOf("B ").find("5.00"), std::string::npos);
    EXPECT_NE(rowOf("C ").find("6.00"), std::string::npos);
    EXPECT_NE(bytes.find("Term\xe9k : B - C"), std::string::npos);
}

TEST_P(ReportDialogTest, WarehouseRangeFromTheLookupAndTheRights) {
    item("A", "261");
    line("01", "1", "A", "10", "5", "2024-05-02");
    // Of warehouses 0001–0003 in order, pick(0) gives 0001 and pick(1) gives 0002. The dates are
    // typed in dotted form.
    dialogs.scripts = {[&](FakeDialog& d, DialogEvents&) {
                           EXPECT_EQ(d.title(), kStockLedgerCaption);
                           EXPECT_EQ(lookUp(d, 201), "0001");
                           EXPECT_EQ(lookUp(d, 202), "0002");
                           d.setFocus(203);
                           d.setText(203, "2024.05.01");
                           d.setFocus(204);
                           d.setText(204, "2024.06.30");
                           d.click(501);
                           EXPECT_EQ(jobs, 1);
                       },
                       pick(0), pick(1)};
    LockFile noLocks{std::string()};
    stockLedgerMenuFunction(*db, noLocks, parameters, "ADMIN", "IIIII", "", "", 1);
    EXPECT_NE(rowOf("2024.05 Bevet").find("50"), std::string::npos);
    EXPECT_TRUE(dialogs.scripts.empty());

    // Query without listing: the menu entry shows, the report does not open.
    const std::size_t shown = dialogs.runs.size();
    // With "NNNIN", which the first test rejects, the function returns 0 before any dialog runs.
    EXPECT_EQ(stockLedgerMenuFunction(*db, noLocks, parameters, "ADMIN", "NNNIN", "", "", 1), 0);
    EXPECT_EQ(dialogs.runs.size(), shown);
}

// The TEST_P tests run only through these instantiations, which supply each suite's parameters.
KERTO_DB_TEST_SUITE(StockValueTest);
KERTO_DB_TEST_SUITE(ReportDialogTest);

}  // namespace
}  // namespace kerto::test
