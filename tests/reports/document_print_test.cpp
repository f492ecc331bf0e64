// The print of a stock document: the bytes of the text job "bizonylat.prn", the texts and fonts
// drawn on the graphic pages, and the printed flag, which only a job that reached a printer
// sets, and only while the document still has the lines that were printed.
#include "reports/document_print.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "db/cursor.h"
#include "db/lock_file.h"
#include "db/schema.h"
#include "dict/dictionary.h"
#include "forms/form.h"
#include "frame/database_setup.h"
#include "frame/dispatcher.h"
#include "platform/page_canvas.h"
#include "platform/qt/qt_page_graphics.h"
#include "print/print_device.h"
#include "rtl/code_pages.h"
#include "rtl/named_values.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"
#include "tests/print/print_test_support.h"
#include "tests/support/db_fixture.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// Texts drawn on the graphic pages, with the font they were drawn in.
struct Drawn {
    // The 1-based page the text was drawn on, taken from the canvas's page counter at drawing
    // time.
    int page = 0;
    // The position passed to drawText or drawCells, in the canvas's own units.
    int x = 0;
    int top = 0;
    std::string text;
    // The bold checks compare 400 against 700.
    int weight = 400;
    bool italic = false;
};

// Stands in for the page canvas. It writes a placeholder file per page and counts pages in a
// counter the fixture owns. It records every text with its page, position and font, and draws
// nothing.
class RecordingCanvas : public PageCanvas {
  public:
    RecordingCanvas(std::vector<Drawn>& drawn, int& pages) : drawn_(drawn), pages_(pages) {}
    // The metrics follow the pixel height alone, so the layout does not depend on any installed
    // font.
    CanvasFontMetrics metrics(const CanvasFont& font) override {
        return {font.pixelHeight + 6, font.pixelHeight, 2};
    }
    int beginPage(const std::string& path, const PageGeometry&) override {
        // Writes a placeholder, so a file exists at the path the job gives for the page.
        std::ofstream(path) << "page";
        // The counter goes up before any drawing, so texts of the first page carry page 1; it is
        // not reset between jobs.
        ++pages_;
        return 1;
    }
    int endPage() override { return 1; }
    void drawText(int x, int top, std::string_view text, const CanvasFont& font,
                  unsigned) override {
        drawn_.push_back({pages_, x, top, std::string(text), font.weight, font.italic});
    }
    // Cell text is recorded like plain text, and the width argument is dropped.
    void drawCells(int x, int top, int, std::string_view text, const CanvasFont& font,
                   unsigned) override {
        drawn_.push_back({pages_, x, top, std::string(text), font.weight, font.italic});
    }
    void drawLine(int, int, int, int) override {}
    void drawBox(int, int, int, int, unsigned, bool) override {}

  private:
    std::vector<Drawn>& drawn_;
    int& pages_;
};

// The lines of a text job's page, without the line ends.
std::vector<std::string> splitLines(const std::string& page) {
    // Splits on CRLF. A trailing line end leaves a final empty line: "a\r\nb\r\n" gives "a", "b"
    // and "".
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = page.find("\r\n"); at != std::string::npos;
         at = page.find("\r\n", start)) {
        lines.push_back(page.substr(start, at - start));
        start = at + 2;
    }
    lines.push_back(page.substr(start));
    return lines;
}

// The pages of a text job: a form feed starts every page after the first.
std::vector<std::string> splitPages(const std::string& bytes) {
    std::vector<std::string> pages;
    // The page strings exclude this separator, so its line ends add no empty lines at the edges of
    // a page.
    const std::string feed = "\r\n\x1b\x0c\r\n";
    std::size_t start = 0;
    for (std::size_t at = bytes.find(feed); at != std::string::npos; at = bytes.find(feed, start)) {
        pages.push_back(bytes.substr(start, at - start));
        start = at + feed.size();
    }
    pages.push_back(bytes.substr(start));
    return pages;
}

// The column a text starts at in a line (characters, not bytes); -1 when it is not there.
long columnOf(const std::string& line, const std::string& text) {
    // Only the first occurrence counts. The byte offset is turned into a character count with
    // charCount, so an accented letter before the match counts once: in "ÖSSZ X", "X" is at byte 6
    // but column 5.
    const std::size_t at = line.find(text);
    if (at == std::string::npos) return -1;
    return static_cast<long>(charCount(std::string_view(line).substr(0, at)));
}

// Returns the first line containing the text as a pointer into the vector, or null when no line
// matches. The pointer is valid only while the vector is unchanged.
const std::string* lineWith(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return &l;
    return nullptr;
}

class DocumentPrintTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Every test starts with the schema checked and the document, payment and master tables
        // emptied.
        checkSchema(*db);
        db->loadTableNames();
        for (const char* t :
             {"t010", "t011", "t012", "t107", "t110", "t111", "t101", "t102", "t104"})
            run({std::string("DELETE FROM ") + t});

        {
            ScriptedUserIo quiet;
            // Drops a trigger that a stopped run of the printed-flag test may leave behind. The
            // drop runs inside its own scripted user io, before the fixture's user io is
            // installed.
            db->execute("DROP TRIGGER IF EXISTS kt_no_flag", 1);
        }
        setUserIo(&user);
        run(
            {"INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('01', 'Bevét "
             "bizonylat', '1', 0)",
             "INSERT INTO t107 (T107_01, T107_02, T107_03, T107_04) VALUES ('04', 'Kiadás', "
             "'2', 0)",
             "INSERT INTO t111 (T111_01, T111_02) VALUES ('00001', 'Szállító Bt')",
             "INSERT INTO t102 (T102_01, T102_02) VALUES ('KH1', 'Műhely')",
             "INSERT INTO t101 (T101_01, T101_02) VALUES ('KN1', 'Anyagköltség')",
             "INSERT INTO t104 (T104_01, T104_02) VALUES ('KV1', 'Karbantartás')",
             "INSERT INTO t110 (T110_01, T110_02, T110_04, T110_22) VALUES ('CSAVAR', 'Csavar "
             "M6', 'db', '2611')",
             "INSERT INTO t110 (T110_01, T110_02, T110_04, T110_22) VALUES ('OLAJ', 'Motorolaj', "
             "'l', '2612')"});
        // The company name heads every page of the text job, at column 1 of its second line.
        setting(kSetCegnev, "Próba Kft");
        // The issue range is asked for only where the parameter says so.
        useParameters({{"ELSZAR", "BT_10"}, {"DAVADUD", "0"}});
        // On MariaDB the region locks live in the server; otherwise they live in a lock file in
        // the test directory, which the region-held case opens a second time.
        locks = isMaria() ? std::make_unique<LockFile>(*db)
                          : std::make_unique<LockFile>(dir->path() + kLockFileName);
        // Takes the place of the preview. It counts jobs and keeps a text job's path and its
        // bytes, raw and converted. When a picture name is set, it saves the first graphic page.
        // It then runs the test's hook and, when printJob is set, marks the job as one that
        // reached a printer.
        setPrintPresenter([this](PrintDevice& d) {
            ++jobs;
            if (d.isText()) {
                textFile = d.textPath();
                rawBytes = readWholeFile(d.textPath());
                bytes = cp1250ToUtf8(rawBytes);
            }
            if (!d.isText() && !d.pages().empty() && !pictureName.empty()) {
                const QImage page = renderPageFile(d.pages().front(), d.pageGeometry(), 1400);
                page.save(QString::fromStdString(std::string(KERTO_PICTURE_DIR) + "/" +
                                                 pictureName + ".png"));
            }
            // The hook runs before setPrinted, so a change it makes falls between the print and
            // the writing of the printed flag.
            if (onFinish) onFinish(d);
            if (printJob) d.setPrinted();
            return 1;
        });
    }
    void TearDown() override {
        // Undoes SetUp's hooks. locks is released before the base class tears down, since it was
        // built on the connection or on a path in dir.
        setPrintPresenter(nullptr);
        setPageCanvasFactory(nullptr);
        installQtPageGraphics();
        locks.reset();
        removeValue("", 'C');
        DbTest::TearDown();
    }

    // The third field is '1' for kind 01 and '2' otherwise. The header names the partner, cost
    // centre, cost type and cost bearer seeded in SetUp, and starts with printed flag 'N'.
    void header(const std::string& kind, const std::string& number,
                const std::string& partner = "00001") {
        run(
            {"INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_06, BF_07, BF_08, BF_09) "
             "VALUES ('" +
             kind + "', '" + number + "', '" + (kind == "01" ? "1" : "2") + "', '2026-12-01', '" +
             partner + "', 'KH1', 'KN1', 'KV1', 'N')"});
    }
    void line(const std::string& kind, const std::string& number, int position,
              const std::string& item, const std::string& quantity, const std::string& price,
              const std::string& paid = "0", const std::string& settlement = "1") {
        // The position as seven digits, so 3 becomes "0000003". Payment rows and the delete in the
        // wide-total test use this form.
        char pos[16];
        std::snprintf(pos, sizeof pos, "%07d", position);
        // Every line is in store 0001, which starts each printed row, and carries the 27 the rows
        // show. The settlement price defaults to 1 and the paid quantity to 0.
        run(
            {"INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_06, BT_07, BT_10, BT_12, "
             "BT_17, BT_20, BT_24, BT_26) VALUES ('" +
             kind + "', '" + number + "', '0001', '" + item + "', " + quantity + ", " + settlement +
             ", 27, " + price + ", " + paid + ", '" + pos + "', 0, 0, 'N')"});
    }
    // The printed flag BF_09 of one header, as the database returns it.
    std::string flag(const std::string& kind, const std::string& number) {
        std::string value;
        db->queryValue(
            "SELECT BF_09 FROM t010 WHERE BF_01 = '" + kind + "' AND BF_02 = '" + number + "'",
            value);
        return value;
    }
    // The administrator's session with the job files in the scratch folder, after `changed`
    // was stored through the parameter function.
    void useParameters(const ParameterValues& changed) {
        // The parameters come from sessionParameters, then the work directory is pointed at the
        // scratch folder so job files land there.
        parameters = sessionParameters(*db, changed);
        parameters.workDirectory = scratch.dir.path();
    }
    // Mode "SZ" makes a text job; lines is the page length, so 30 forces page breaks.
    PrinterSettings textJob(int lines = 66) const {
        PrinterSettings s;
        s.mode = "SZ";
        s.lines = lines;
        s.workDirectory = scratch.dir.path();
        return s;
    }
    // Mode "DC" makes a graphic job.
    PrinterSettings graphicJob() const {
        PrinterSettings s;
        s.workDirectory = scratch.dir.path();
        s.mode = "DC";
        return s;
    }
    // Records the graphic pages' texts instead of drawing them.
    void recordCanvas() {
        // Needed before any graphic print whose texts a test checks; TearDown removes the factory.
        setPageCanvasFactory(
            [this] { return std::make_unique<RecordingCanvas>(drawn, canvasPages); });
    }
    PrintOutcome print(const std::string& kind, const std::string& number,
                       const PrinterSettings& settings, int mode = kPrintDocument) {
        return printDocument(*db, *locks, parameters, settings, kind, number, mode);
    }

    PrintScratch scratch;
    std::unique_ptr<LockFile> locks;
    SystemParameters parameters;
    int jobs = 0;
    // Both byte fields hold the last text job only; graphic jobs leave them unchanged.
    std::string rawBytes;  // the file as the printer gets it (CP1250)
    std::string bytes;     // the same in UTF-8
    std::string textFile;
    // printJob, onFinish and pictureName keep their values across the prints of a test until the
    // test resets them.
    bool printJob = false;
    std::function<void(PrintDevice&)> onFinish;
    std::string pictureName;
    std::vector<Drawn> drawn;
    // Shared with every RecordingCanvas, and it keeps counting across prints.
    int canvasPages = 0;
};
KERTO_DB_TEST_SUITE(DocumentPrintTest);

// The column header by kind and by the price the settings name, under and over a rule.
TEST_P(DocumentPrintTest, ColumnHeaderByKindAndPrice) {
    header("01", "000001");
    line("01", "000001", 1, "CSAVAR", "10", "2.5");
    header("04", "000001");
    line("04", "000001", 2, "CSAVAR", "4", "2.5");
    const struct {
        const char* kind;
        const char* elszar;
        const char* header;
    } cases[] = {
        {"01", "BT_06",
         "RAK CIKKSZÁM             CIKK MEGNEVEZÉS                                    ÁFA      "
         "MENNYISÉG M.E.         ELSZ.ÁR          ÉRTÉK"},
        {"01", "BT_10",
         "RAK CIKKSZÁM             CIKK MEGNEVEZÉS                                    ÁFA      "
         "MENNYISÉG M.E.         BESZ.ÁR          ÉRTÉK"},
        {"04", "BT_06",
         "RAK CIKKSZÁM             CIKK MEGNEVEZÉS                            FŐKÖNYV ÁFA      "
         "MENNYISÉG M.E.         ELSZ.ÁR          ÉRTÉK"},
        {"04", "BT_10",
         "RAK CIKKSZÁM             CIKK MEGNEVEZÉS                            FŐKÖNYV ÁFA      "
         "MENNYISÉG M.E.         BESZ.ÁR          ÉRTÉK"},
    };
    // Each case changes only the price setting; both documents keep their single line.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.elszar);
        useParameters({{"ELSZAR", c.elszar}});
        // Shown means the job was presented but not marked printed, since printJob is false.
        ASSERT_EQ(print(c.kind, "000001", textJob()), PrintOutcome::Shown);
        EXPECT_EQ(std::filesystem::path(textFile).filename(), kDocumentTextFile);
        const std::vector<std::string> lines = splitLines(bytes);
        // The header must sit between two rules as wide as the line, 132 dashes.
        const std::string rule(132, '-');
        auto at = std::find(lines.begin(), lines.end(), c.header);
        ASSERT_NE(at, lines.end()) << bytes;
        ASSERT_TRUE(at != lines.begin() && at + 1 != lines.end());
        EXPECT_EQ(*(at - 1), rule);
        EXPECT_EQ(*(at + 1), rule);
        // The price the header names.
        const std::string* row = lineWith(lines, "CSAVAR");
        ASSERT_NE(row, nullptr);
        // The line has the default settlement price 1 and price 2.5. Under BT_06 the column shows
        // 1.00, under BT_10 it shows 2.50, and both start at character 112.
        EXPECT_EQ(columnOf(*row, std::string(c.elszar) == "BT_06" ? "1.00" : "2.50"), 112);
    }
}

// An issue prints its cost centre, type and bearer with their names and the ledger account of
// each line; a receipt prints neither, and its partner.
TEST_P(DocumentPrintTest, IssueShowsCostsAndLedgerAccountsAndAReceiptItsPartner) {
    header("04", "000007");
    line("04", "000007", 3, "OLAJ", "2", "1500");
    // The issue header names KH1, KN1 and KV1, whose names come from t102, t101 and t104.
    ASSERT_EQ(print("04", "000007", textJob()), PrintOutcome::Shown);
    std::vector<std::string> lines = splitLines(bytes);
    const std::string* costs = lineWith(lines, "KÖLTSÉGHELY :");
    ASSERT_NE(costs, nullptr) << bytes;
    EXPECT_EQ(columnOf(*costs, "KÖLTSÉGHELY :"), 1);
    EXPECT_EQ(columnOf(*costs, "KH1"), 15);
    EXPECT_EQ(columnOf(*costs, "Műhely"), 24);
    EXPECT_EQ(columnOf(*costs, "KÖLTSÉGNEM :"), 46);
    EXPECT_EQ(columnOf(*costs, "KN1"), 59);
    EXPECT_EQ(columnOf(*costs, "Anyagköltség"), 68);
    EXPECT_EQ(columnOf(*costs, "KÖLTSÉGVISELŐ :"), 92);
    EXPECT_EQ(columnOf(*costs, "KV1"), 108);
    EXPECT_EQ(columnOf(*costs, "Karbantartás"), 117);
    const std::string* row = lineWith(lines, "OLAJ");
    ASSERT_NE(row, nullptr);
    // A row holds the store, item, name, the item's ledger account, the 27, the quantity, unit,
    // price and value; 2 × 1500 gives 3,000.00.
    EXPECT_EQ(columnOf(*row, "0001"), 0);
    EXPECT_EQ(columnOf(*row, "OLAJ"), 5);
    EXPECT_EQ(columnOf(*row, "Motorolaj"), 26);
    EXPECT_EQ(columnOf(*row, "2612"), 69);
    EXPECT_EQ(columnOf(*row, " 27"), 77);
    EXPECT_EQ(columnOf(*row, "2.00"), 91);
    EXPECT_EQ(columnOf(*row, " l "), 95);
    EXPECT_EQ(columnOf(*row, "1,500.00"), 108);
    EXPECT_EQ(columnOf(*row, "3,000.00"), 123);
    const std::string* head = lineWith(lines, "BIZONYLAT DÁTUM :");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(columnOf(*head, "2026.12.01"), 19);
    EXPECT_EQ(columnOf(*head, "BIZONYLATSZÁM :"), 109);
    EXPECT_EQ(columnOf(*head, "000007"), 125);

    // The same number under kind 01 is a separate document.
    header("01", "000007");
    line("01", "000007", 4, "OLAJ", "2", "1500");
    ASSERT_EQ(print("01", "000007", textJob()), PrintOutcome::Shown);
    lines = splitLines(bytes);
    // A receipt prints no cost line and not the item's ledger account.
    EXPECT_EQ(lineWith(lines, "KÖLTSÉG"), nullptr);
    EXPECT_EQ(lineWith(lines, "2612"), nullptr);
    head = lineWith(lines, "PARTNER :");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(columnOf(*head, "PARTNER :"), 46);
    EXPECT_EQ(columnOf(*head, "Szállító Bt"), 56);
}

// Every page starts with the head and its number; the end stays together.
TEST_P(DocumentPrintTest, LongDocumentHasAHeadAndItsNumberOnEveryPage) {
    header("04", "000002");
    // 50 lines of alternating items cannot fit on fewer than three 30-line pages.
    for (int n = 1; n <= 50; ++n) line("04", "000002", n, n % 2 ? "CSAVAR" : "OLAJ", "1", "2");
    ASSERT_EQ(print("04", "000002", textJob(30)), PrintOutcome::Shown);
    const std::vector<std::string> pages = splitPages(bytes);
    ASSERT_GE(pages.size(), 3u);
    int rows = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const std::vector<std::string> lines = splitLines(pages[p]);
        // The limit counts a trailing empty piece as well.
        EXPECT_LE(lines.size(), 30u);
        ASSERT_GE(lines.size(), 2u);
        char number[16];
        // Page p, counted from 0, shows its number from 1 in four digits, so the first page shows
        // "0001.LAP".
        std::snprintf(number, sizeof number, "%04zu.LAP", p + 1);
        EXPECT_EQ(columnOf(lines[1], "Próba Kft"), 1);
        EXPECT_EQ(columnOf(lines[1], "Kiadás"), 63);
        EXPECT_EQ(columnOf(lines[1], number), 123);
        EXPECT_NE(lineWith(lines, "KÖLTSÉGVISELŐ :"), nullptr);
        EXPECT_NE(lineWith(lines, "FŐKÖNYV"), nullptr);
        // Counting, across all pages, the rows that start with the store proves that no line is
        // lost or repeated at a page break.
        for (const std::string& l : lines)
            if (l.rfind("0001 ", 0) == 0) ++rows;
    }
    EXPECT_EQ(rows, 50);
    const std::vector<std::string> last = splitLines(pages.back());
    // The total and the signatures stay together on the last page.
    EXPECT_NE(lineWith(last, "ÖSSZESEN :"), nullptr);
    const std::string* signatures = lineWith(last, "ÁTADTA");
    ASSERT_NE(signatures, nullptr);
    EXPECT_EQ(columnOf(*signatures, "ÁTVETTE"), 125);
}

// Graphic pages: the quantity is bold unless it is all paid (compared as numbers), the
// payment entries of the receipt print stand in italic three to a row.
TEST_P(DocumentPrintTest, BoldQuantitiesOfLinesNotPaidInFullAndPaymentsInItalic) {
    recordCanvas();
    header("01", "000003");
    // Quantity 10 with paid "10.00" is paid in full when compared as numbers, so it stays at
    // weight 400. Quantity 20 with 5 paid and 30 with 0 paid are bold.
    line("01", "000003", 1, "CSAVAR", "10", "1", "10.00");  // paid
    line("01", "000003", 2, "OLAJ", "20", "1", "5");        // partly
    line("01", "000003", 3, "CSAVAR", "30", "1", "0");      // not at all
    run(
        {"INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000003', '0000001', 4, "
         "'2026-12-02', '0000011')",
         "INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000003', '0000001', 6, "
         "'2026-12-03', '0000012')",
         "INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000003', '0000002', "
         "1.5, '2026-12-04', '0000013')",
         "INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000003', '0000002', 2, "
         "'2026-12-05', '0000014')",
         "INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000003', '0000002', "
         "1.5, '2026-12-06', '0000015')",
         "INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000003', '0000002', 0, "
         "'2026-12-07', '0000016')"});
    ASSERT_EQ(print("01", "000003", graphicJob(), kPrintWithPayments), PrintOutcome::Shown);
    // Returns the first drawn text that contains the substring, so each search string must be
    // unique among the drawn texts.
    auto fontOf = [&](const std::string& text) -> const Drawn* {
        for (const Drawn& d : drawn)
            if (d.text.find(text) != std::string::npos) return &d;
        return nullptr;
    };
    for (const auto& [quantity, weight] :
         {std::pair{"10.00", 400}, std::pair{"20.00", 700}, std::pair{"30.00", 700}}) {
        const Drawn* d = fontOf(quantity);
        ASSERT_NE(d, nullptr) << quantity;
        EXPECT_EQ(d->weight, weight) << quantity;
    }
    EXPECT_NE(fontOf("Bevét bizonylat - Teljesítések"), nullptr);
    // Three entries on the second line's first payment row, the fourth on the next one.
    const Drawn* first = fontOf("1.50->2026.12.04;");
    const Drawn* second = fontOf("2.00->2026.12.05;");
    const Drawn* fourth = fontOf("0.00->2026.12.07;");
    ASSERT_TRUE(first && second && fourth);
    EXPECT_TRUE(first->italic);
    EXPECT_EQ(first->weight, 400);
    EXPECT_EQ(second->top, first->top);
    EXPECT_GT(second->x, first->x);
    EXPECT_GT(fourth->top, first->top);
    EXPECT_EQ(fourth->x, first->x);
    EXPECT_NE(fontOf("4.00->2026.12.02;"), nullptr);
    // The document print without payments has none.
    drawn.clear();
    ASSERT_EQ(print("01", "000003", graphicJob()), PrintOutcome::Shown);
    // Without kPrintWithPayments no entry and no payments title is drawn.
    EXPECT_EQ(fontOf("->"), nullptr);
    EXPECT_EQ(fontOf("Teljesítések"), nullptr);
}

// The payment entries in the text job: at columns 10, 40 and 70 under their line.
TEST_P(DocumentPrintTest, PaymentEntriesInTheTextJob) {
    header("01", "000004");
    line("01", "000004", 1, "CSAVAR", "10", "1", "6");
    run(
        {"INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000004', '0000001', "
         "1234.5, '2026-12-02', '0000021')",
         "INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000004', '0000001', 2, "
         "'2026-12-03', '0000022')"});
    // The line has 6 of 10 paid; its two payment rows follow directly under it.
    ASSERT_EQ(print("01", "000004", textJob(), kPrintWithPayments), PrintOutcome::Shown);
    const std::vector<std::string> lines = splitLines(bytes);
    auto row = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("0001 ", 0) == 0; });
    ASSERT_NE(row, lines.end());
    ASSERT_NE(row + 1, lines.end());
    // The first entry starts at column 10 and is 21 characters long, so it ends at 31. Nine spaces
    // bring the second entry to column 40.
    EXPECT_EQ(*(row + 1), std::string(10, ' ') + "1,234.50->2026.12.02;" + std::string(9, ' ') +
                              "2.00->2026.12.03;");
}

// A total wider than the column's picture prints in full and ends where the column ends; so
// does a line's value.
TEST_P(DocumentPrintTest, WideTotalPrintsInFullEndingInItsColumn) {
    header("04", "000005");
    // The two values add up to 1,234,567,890.12, more digits than the total's picture holds.
    line("04", "000005", 1, "CSAVAR", "1", "999999999.99");
    line("04", "000005", 2, "OLAJ", "1", "234567890.13");
    ASSERT_EQ(print("04", "000005", textJob()), PrintOutcome::Shown);
    const std::vector<std::string> lines = splitLines(bytes);
    const std::string* total = lineWith(lines, "ÖSSZESEN :");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(columnOf(*total, "ÖSSZESEN :"), 0);
    // 16 characters starting at 115 end at 131, the line's length: the total keeps its separators
    // and still ends with its column.
    EXPECT_EQ(columnOf(*total, "1,234,567,890.12"), 115);
    EXPECT_EQ(charCount(*total), 131u);
    // No '#' means no field was filled with overflow marks.
    EXPECT_EQ(bytes.find('#'), std::string::npos);
    // The printer gets the letters in its code page.
    EXPECT_NE(rawBytes.find("\xd6SSZESEN :"), std::string::npos);

    // A line's value too wide for its column runs into the price before it: it drops its
    // separators instead, still ending where the column ends.
    line("04", "000005", 3, "CSAVAR", "3000000", "1000");
    // 3,000,000 × 1000 makes a value of 3,000,000,000.00, too wide for its column with separators.
    ASSERT_EQ(print("04", "000005", textJob()), PrintOutcome::Shown);
    const std::vector<std::string> wideLines = splitLines(bytes);
    const std::string* wide = lineWith(wideLines, "3,000,000.00");
    ASSERT_NE(wide, nullptr) << bytes;
    EXPECT_EQ(columnOf(*wide, "1,000.00 "), 108);
    // Without separators, the 13-character value fills 118 to 130 after the space at 117, again
    // ending at 131.
    EXPECT_EQ(columnOf(*wide, " 3000000000.00"), 117);
    EXPECT_EQ(charCount(*wide), 131u);
    // Removes the wide line, so the graphic total below is the same two-line sum.
    run({"DELETE FROM t011 WHERE BT_02 = '000005' AND BT_17 = '0000003'"});

    // The bold total on the graphic page.
    recordCanvas();
    ASSERT_EQ(print("04", "000005", graphicJob()), PrintOutcome::Shown);
    auto d = std::find_if(drawn.begin(), drawn.end(),
                          [](const Drawn& x) { return x.text == "1,234,567,890.12"; });
    ASSERT_NE(d, drawn.end());
    EXPECT_EQ(d->weight, 700);
}

// A receipt whose partner is not among the partners prints, with an empty name.
TEST_P(DocumentPrintTest, ReceiptWithoutItsPartnerRowPrints) {
    header("01", "000006", "99999");
    line("01", "000006", 1, "CSAVAR", "3", "2");
    // Partner 99999 has no row in t111.
    ASSERT_EQ(print("01", "000006", textJob()), PrintOutcome::Shown);
    const std::vector<std::string> lines = splitLines(bytes);
    const std::string* head = lineWith(lines, "PARTNER :");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(columnOf(*head, "BIZONYLATSZÁM :"), 109);
    EXPECT_NE(lineWith(lines, "CSAVAR"), nullptr);
    // Nothing prints without a header or without lines.
    jobs = 0;
    // There is no header 000099, and 000008 has a header but no lines. Both give Nothing, and the
    // presenter never runs, so jobs stays 0.
    EXPECT_EQ(print("01", "000099", textJob()), PrintOutcome::Nothing);
    header("01", "000008");
    EXPECT_EQ(print("01", "000008", textJob()), PrintOutcome::Nothing);
    EXPECT_EQ(jobs, 0);
}

// The printed flag: only a job that reached a printer sets it, with a write and a commit that
// succeeded, and only while the document has the lines that were printed.
TEST_P(DocumentPrintTest, PrintedFlagOnlyForAPrintedJobOfTheSameLines) {
    enum class Case { PreviewClosed, Printed, WriteFails, LineAddedMeanwhile, RegionHeld };
    const struct {
        Case what;
        const char* name;
        PrintOutcome outcome;
        const char* flag;
        const char* message;
    } cases[] = {
        {Case::PreviewClosed, "preview closed", PrintOutcome::Shown, "N", nullptr},
        {Case::Printed, "printed", PrintOutcome::Printed, "I", nullptr},
        {Case::WriteFails, "write fails", PrintOutcome::PrintedUnmarked, "N", kPrintedFlagFailed},
        {Case::LineAddedMeanwhile, "line added", PrintOutcome::PrintedUnmarked, "N",
         kPrintedFlagStale},
        {Case::RegionHeld, "region held", PrintOutcome::PrintedUnmarked, "N", kPrintedFlagBusy},
    };
    // number takes n before the increment and the positions take it after: the first case prints
    // 000010 with lines at 110 and 111.
    int n = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = "0000" + std::to_string(n++);
        header("01", number);
        line("01", number, n * 10, "CSAVAR", "3", "2");
        line("01", number, n * 10 + 1, "OLAJ", "1", "2");
        // Only the preview-closed case leaves the job unprinted.
        printJob = c.what != Case::PreviewClosed;
        std::unique_ptr<LockFile> other;
        onFinish = nullptr;
        // The trigger makes every update of t010 fail, so the flag write after the print fails.
        if (c.what == Case::WriteFails)
            run({isMaria() ? "CREATE TRIGGER kt_no_flag BEFORE UPDATE ON t010 FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no flag'"
                           : "CREATE TRIGGER kt_no_flag BEFORE UPDATE ON t010 BEGIN SELECT "
                             "RAISE(ABORT, 'no flag'); END"});
        if (c.what == Case::LineAddedMeanwhile)
            onFinish = [&](PrintDevice&) {
                auto elsewhere = connectAgain();
                char pos[16];
                std::snprintf(pos, sizeof pos, "%07d", n * 10 + 5);
                ASSERT_TRUE(odbcOk(elsewhere->execute(
                    "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_17) VALUES ('01', '" +
                        number + "', '0001', 'OLAJ', 1, '" + std::string(pos) + "')",
                    1)));
            };
        int holder = -1;
        // Another holder keeps the t010 region during the print: a child process holding the
        // server region on MariaDB, or a second lock file otherwise.
        if (c.what == Case::RegionHeld) {
            if (isMaria()) {
                holder = holdServerRegionInChild(alias, kT010);
                ASSERT_GT(holder, 0);
            } else {
                other = std::make_unique<LockFile>(dir->path() + kLockFileName);
                ASSERT_EQ(other->lockRegion(kT010), 1);
            }
        }
        user.clear();
        EXPECT_EQ(print("01", number, graphicJob()), c.outcome);
        // The child is killed and reaped after the print, so its hold ends before the check below.
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
        other.reset();
        // The trigger must be gone before flag() reads and before the next case.
        if (c.what == Case::WriteFails) run({"DROP TRIGGER kt_no_flag"});
        EXPECT_EQ(flag("01", number), c.flag);
        if (c.message) {
            ASSERT_FALSE(user.messages.empty());
            EXPECT_EQ(user.messages.back().text, c.message);
        }
        // The region is free again.
        EXPECT_EQ(locks->lockRegion(kT010), 1);
        locks->unlockRegion(kT010);
    }
}

// The dialog: a number without a header of the kind is refused in the form, which stays
// open; a number that exists prints.
TEST_P(DocumentPrintTest, DialogRefusesANumberWithoutAHeader) {
    header("04", "000031");
    line("04", "000031", 1, "CSAVAR", "1", "1");
    ScriptedDialogSystem dialogs;
    // The fake dialog system knows only the controls listed for this template.
    dialogs.addTemplate(kDocumentPrintTemplate, {{kNumberLabel, ControlKind::Label, ""},
                                                 {kNumberEdit, ControlKind::Edit, ""},
                                                 {kMessageLine, ControlKind::Label, ""},
                                                 {kConfirmButton, ControlKind::Button, ""},
                                                 {kCancelButton, ControlKind::Button, ""}});
    std::string refusal;
    std::string title;
    bool stayedOpen = false;
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        title = d.title();
        // 32 has no header of kind 04, so the confirm is refused with a message in the form.
        d.setText(kNumberEdit, "32");
        d.click(kConfirmButton);
        refusal = d.text(kMessageLine);
        stayedOpen = !d.ended();
        // The short entry "31" finds document 000031 and prints it, the single job counted.
        d.setText(kNumberEdit, "31");
        d.click(kConfirmButton);
    });
    parameters.user = "SENKI";  // no user row: the default printer settings
    EXPECT_EQ(printDocumentDialog(*db, *locks, parameters, "04", "", kPrintDocument),
              PrintOutcome::Shown);
    EXPECT_EQ(title, kDocumentPrintTitle);
    EXPECT_EQ(refusal, kNoSuchDocument);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(jobs, 1);
    EXPECT_EQ(dialogs.lastRun().result, 1);
}

// Under "DAVADUD" the issues print as a range of one date and one cost bearer.
TEST_P(DocumentPrintTest, IssueRangeOfOneDateAndCostBearer) {
    header("04", "000041");
    line("04", "000041", 1, "CSAVAR", "1", "10");
    header("04", "000042");
    line("04", "000042", 2, "OLAJ", "2", "10");
    header("04", "000043");
    run({"UPDATE t010 SET BF_08 = 'KV2' WHERE BF_02 = '000043'"});
    std::string refusal;
    // 000043 has cost bearer KV2 and no lines, so the range 41 to 43 is refused as mixed.
    EXPECT_EQ(printIssueRange(*db, *locks, parameters, textJob(), "000041", "000043", "2026-12-01",
                              "KV1", &refusal),
              PrintOutcome::Nothing);
    EXPECT_EQ(refusal, kRangeMixed);
    refusal.clear();
    // No header lies between 000050 and 000060, so there is nothing to print.
    EXPECT_EQ(printIssueRange(*db, *locks, parameters, textJob(), "000050", "000060", "2026-12-01",
                              "KV1", &refusal),
              PrintOutcome::Nothing);
    EXPECT_EQ(refusal, kRangeNotPrintable);
    refusal.clear();
    printJob = true;
    // printJob makes the range count as printed, which sets the flag on each document in it.
    EXPECT_EQ(printIssueRange(*db, *locks, parameters, textJob(), "000041", "000042", "2026-12-01",
                              "KV1", &refusal),
              PrintOutcome::Printed);
    EXPECT_EQ(std::filesystem::path(textFile).filename(), kIssueRangeTextFile);
    const std::vector<std::string> lines = splitLines(bytes);
    const std::string* header = lineWith(lines, "SORSZÁM  RAKT CIKKSZÁM");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(columnOf(*header, "SORSZÁM"), 0);
    const std::string* first = lineWith(lines, "000041   0001 CSAVAR");
    const std::string* second = lineWith(lines, "000042   0001 OLAJ");
    EXPECT_TRUE(first && second) << bytes;
    if (first) {
        EXPECT_EQ(columnOf(*first, "10.00"), 111);
    }
    // The total 30.00 is 1 × 10 from 000041 plus 2 × 10 from 000042.
    EXPECT_EQ(columnOf(*lineWith(lines, "ÖSSZESEN :"), "30.00"), 126);
    EXPECT_EQ(flag("04", "000041"), "I");
    EXPECT_EQ(flag("04", "000042"), "I");
    // 000043 was outside the printed range and keeps its flag.
    EXPECT_EQ(flag("04", "000043"), "N");
}

// The range dialog under "DAVADUD": a mixed range is refused and the dialog stays open; a
// range of one date and cost bearer prints.
TEST_P(DocumentPrintTest, RangeDialogUnderTheSystemParameter) {
    header("04", "000061");
    line("04", "000061", 1, "CSAVAR", "1", "10");
    header("04", "000062");
    line("04", "000062", 2, "OLAJ", "2", "10");
    // 000062 gets a different date, so the range 61 to 62 mixes dates.
    run({"UPDATE t010 SET BF_04 = '2026-12-02' WHERE BF_02 = '000062'"});
    // With DAVADUD set to 1, the issue print opens the range dialog.
    useParameters({{"DAVADUD", "1"}});
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate(kIssueRangeTemplate, {{kFirstNumberEdit, ControlKind::Edit, ""},
                                              {kLastNumberEdit, ControlKind::Edit, ""},
                                              {kDateEdit, ControlKind::Edit, ""},
                                              {kCostBearerEdit, ControlKind::Edit, ""},
                                              {kMessageLine, ControlKind::Label, ""},
                                              {kConfirmButton, ControlKind::Button, ""},
                                              {kCancelButton, ControlKind::Button, ""}});
    bool stayedOpen = false;
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.setText(kFirstNumberEdit, "61");
        d.setText(kLastNumberEdit, "62");
        d.setText(kDateEdit, "2026.12.01");
        d.setText(kCostBearerEdit, "KV1");
        d.click(kConfirmButton);
        stayedOpen = !d.ended();
        // Narrowed to 61 alone, the range is accepted and printed.
        d.setText(kLastNumberEdit, "61");
        d.click(kConfirmButton);
    });
    parameters.user = "SENKI";  // no user row: the default printer settings
    EXPECT_EQ(printDocumentDialog(*db, *locks, parameters, "04", "000061", kPrintDocument),
              PrintOutcome::Shown);
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(user.messages.empty());
    // The refusal goes through the user io, and the job holds 000061 only.
    EXPECT_EQ(user.messages.front().text, kRangeMixed);
    EXPECT_EQ(jobs, 1);
    EXPECT_EQ(std::filesystem::path(textFile).filename(), kIssueRangeTextFile);
    EXPECT_NE(bytes.find("000061   0001 CSAVAR"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("000062"), std::string::npos);
    // The receipts keep the plain dialog.
    dialogs.acceptUnknownTemplates = true;
    printDocumentDialog(*db, *locks, parameters, "01", "", kPrintDocument);
    EXPECT_EQ(dialogs.lastRun().name, kDocumentPrintTemplate);
}

// The menu function: its entries in the starter menu, the kind from its argument, and nothing
// without the listing rights.
TEST_P(DocumentPrintTest, MenuFunctionAndItsStarterEntries) {
    // The function must be registered under this name.
    ASSERT_NE(findProgramFunction("P21_BIZONYLAT"), nullptr);
    std::vector<std::string> calls;
    for (const StarterMenuEntry& e : starterMenu())
        if (std::string(e.call).rfind("P21_BIZONYLAT", 0) == 0)
            calls.push_back(std::string(e.code) + " " + e.caption + " " + e.call);
    EXPECT_EQ(calls, (std::vector<std::string>{"0102000000 Bevét nyomtatás P21_BIZONYLAT(01)",
                                               "0102000000 Kiadás nyomtatás P21_BIZONYLAT(04)"}));
    // An existing database gets them with all the administrator's rights.
    run({"DELETE FROM sys01 WHERE SYS01_04 LIKE 'P21%'",
         "DELETE FROM sys04 WHERE SYS04_04 IN (28, 29)"});
    if (db->count("sys03", "SYS03_01 = 'ADMIN'") == 0)
        run({"INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('ADMIN', 'Rendszergazda')"});
    // Reseeding an existing database restores the deleted entries and the administrator's rights,
    // adding at least 4 rows.
    EXPECT_GE(seedStarterMenu(*db), 4);
    db->commit();
    // Both P21 entries give ADMIN the rights 'IIIII'.
    EXPECT_EQ(db->count("sys04",
                        "SYS04_02 = 'ADMIN' and SYS04_03 = 'IIIII' and SYS04_04 in "
                        "(select SYS01_05 from sys01 where SYS01_04 like 'P21%')"),
              2);

    ScriptedDialogSystem dialogs;
    dialogs.acceptUnknownTemplates = true;
    // With N in the fourth place of the rights, no dialog opens and 0 is returned.
    EXPECT_EQ(documentPrintFunction(*db, *locks, parameters, "ADMIN", "IIINI", "04", "", 29), 0);
    EXPECT_TRUE(dialogs.runs.empty());
    std::string title;
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) { title = d.title(); });
    EXPECT_EQ(documentPrintFunction(*db, *locks, parameters, "ADMIN", "NNNII", "", "", 28), 0);
    ASSERT_EQ(dialogs.runs.size(), 1u);
    EXPECT_EQ(dialogs.runs[0].name, kDocumentPrintTemplate);
    EXPECT_EQ(title, kDocumentPrintTitle);
}

// A page of a printed issue and one of a receipt with its payments, drawn, for review.
TEST_P(DocumentPrintTest, PicturesOfAnIssueAndAReceiptPage) {
    if (isMaria()) GTEST_SKIP() << "the page is the same on every database";
    header("04", "000051");
    for (int n = 1; n <= 12; ++n)
        line("04", "000051", n, n % 2 ? "CSAVAR" : "OLAJ", std::to_string(n), "1234.5");
    // A picture name makes the presenter save the first page as a PNG under KERTO_PICTURE_DIR; the
    // 12 lines have quantities 1 to 12.
    pictureName = "document_issue_page";
    ASSERT_EQ(print("04", "000051", graphicJob()), PrintOutcome::Shown);

    // A receipt with its payments, one line paid in full.
    header("01", "000052");
    line("01", "000052", 101, "CSAVAR", "10", "12.5", "10");
    line("01", "000052", 102, "OLAJ", "4", "2300", "1");
    run(
        {"INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000052', '0000101', 6, "
         "'2026-12-02', '0000201')",
         "INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000052', '0000101', 4, "
         "'2026-12-09', '0000202')",
         "INSERT INTO t012 (BB_01, BB_02, BB_03, BB_04, BB_05) VALUES ('000052', '0000102', 1, "
         "'2026-12-03', '0000203')"});
    // A new name, so the second picture is saved beside the first.
    pictureName = "document_receipt_payments_page";
    ASSERT_EQ(print("01", "000052", graphicJob(), kPrintWithPayments), PrintOutcome::Shown);
}

}  // namespace
}  // namespace kerto::test
