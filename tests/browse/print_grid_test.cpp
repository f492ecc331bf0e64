// The grid print of a browser: the line width and font from the columns, the page header, page
// breaks and totals in the bytes of a text job, one print at a time, and the browser's rows kept.
#include "browse/print_grid.h"

#include <gtest/gtest.h>

#include <QImage>
#include <ctime>

#include "browse/action_table.h"
#include "browse/browser_select.h"
#include "browse/builders.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/schema.h"
#include "dict/dictionary.h"
#include "rtl/code_pages.h"
#include "rtl/named_values.h"
#include "rtl/settings.h"
#include "tests/print/print_test_support.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

// Every column starts 80 wide, with fetchName and expression both set to the field name, so the
// select and the printed cell read the same field.
BrowseColumn column(const std::string& name, const std::string& caption, char type = 'C',
                    const std::string& mask = "", bool sum = false) {
    BrowseColumn c;
    c.width = 80;
    c.fetchName = c.expression = name;
    c.caption = caption;
    c.type = type;
    c.mask = mask;
    c.sum = sum;
    return c;
}

std::string padTo(std::string text, std::size_t column) {
    // Column positions count characters; the texts here have two-byte letters.
    std::size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    // Text already longer than column is returned whole, not cut.
    if (chars < column) text.append(column - chars, ' ');
    return text;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to give the year.month.day
    // form the page header prints.
    std::snprintf(text, sizeof text, "%04d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

// What the presenter saw of a finished job.
struct Job {
    // The line width the device chose, compared with 80, 132 and 200 below.
    int columns = 0;
    bool landscape = false;
    bool text = false;
    // Compared only between jobs, never with a fixed value.
    int lineHeight = 0;
    // Counts the pages the device produced for the job.
    std::size_t pages = 0;
    std::string bytes;  // the text job's file
};

class PrintGridTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Both tables are dropped so that rows left by an earlier test cannot change a print.
        for (const char* t : {"kt_pg", "t111"}) dropTable(t);
        db->loadTableNames();
        checkSchema(*db);
        run({"CREATE TABLE kt_pg (K VARCHAR(4), NAME VARCHAR(200), AMT DOUBLE)"});
        setting(kSetCegnev, "Próba Kft");
        // Each presented job is recorded; a text job's file is read in full, and the first graphic
        // page is saved as a PNG only when the test has set pictureName.
        setPrintPresenter([this](PrintDevice& d) {
            Job job;
            job.columns = d.columns();
            job.landscape = d.landscape();
            job.text = d.isText();
            job.lineHeight = d.lineHeight();
            job.pages = d.pages().size();
            if (d.isText()) job.bytes = readWholeFile(d.textPath());
            if (!d.isText() && !d.pages().empty() && !pictureName.empty()) {
                const QImage page = renderPageFile(d.pages().front(), d.pageGeometry(), 1200);
                page.save(QString::fromStdString(std::string(KERTO_PICTURE_DIR) + "/" +
                                                 pictureName + ".png"));
            }
            jobs.push_back(job);
            return 1;
        });
        // Clears the recorded user messages.
        user.clear();
    }
    void TearDown() override {
        // The presenter captures this fixture, so it is unset before the fixture goes away.
        setPrintPresenter(nullptr);
        removeValue("", 'C');
        // Resets the dialog hooks, which tests may set to lambdas that capture their locals.
        browserDialogs() = {};
        DbTest::TearDown();
    }
    std::unique_ptr<TableBrowser> browserOver(std::vector<BrowseColumn> columns) {
        auto b = std::make_unique<TableBrowser>();
        b->connection = db.get();
        b->caption = "Tételek";
        b->tableList = "kt_pg";
        b->orderKey = "K";
        b->columns = std::move(columns);
        // The cursor is opened from the select composed over tableList, so a caller that changes
        // the table afterwards has to reopen it.
        b->cursor = db->openCursor(composeSelect(selectOf(*b), db->quoteChar()));
        b->countRows();
        return b;
    }
    // Rows 0001.. with names "tétel n" and amounts n.5.
    void fill(int rows) {
        std::vector<std::string> sql;
        for (int n = 1; n <= rows; ++n) {
            char key[16];
            // Zero-padded keys make the text order of K, which is orderKey, match the numeric
            // order.
            std::snprintf(key, sizeof key, "%04d", n);
            sql.push_back(std::string("INSERT INTO kt_pg VALUES ('") + key + "', 'tétel " +
                          std::to_string(n) + "', " + std::to_string(n) + ".5)");
        }
        run(sql);
    }
    PrinterSettings graphic() const {
        PrinterSettings s = scratch.settings();
        // Mode "DC" gives a graphic job; TextJobHasTheHeaderPageBreaksAndTotals shows that other
        // spellings give text.
        s.mode = "DC";
        return s;
    }

    PrintScratch scratch;
    // Holds one entry for each job presented, in order; tests clear it or count it.
    std::vector<Job> jobs;
    // An empty name means the presenter saves no picture.
    std::string pictureName;
};
KERTO_DB_TEST_SUITE(PrintGridTest);

TEST_P(PrintGridTest, LineWidthAndFontFollowTheColumns) {
    struct Case {
        // The cases trace as 64 + 6 = 70, which gives 80 columns; 89 + 6 = 95 gives 132; and 144 +
        // 6 = 150 gives 200 in landscape. These are the same widths gridLineWidth is checked with
        // below.
        int nameLength;  // the name column's width; with the key column (4 + 1) and its blank
        int columns;
        bool landscape;
    } cases[] = {{64, 80, false}, {89, 132, false}, {144, 200, true}};
    int previousHeight = 0;
    for (const Case& c : cases) {
        // The table holds one row each time, so the name column's width comes from that single
        // value's length.
        run({"DELETE FROM kt_pg", "INSERT INTO kt_pg VALUES ('0001', '" +
                                      std::string(static_cast<std::size_t>(c.nameLength), 'x') +
                                      "', 1)"});
        auto b = browserOver({column("K", "Kód"), column("NAME", "Név")});
        jobs.clear();
        // Pictures are skipped when isMaria() holds, as in CustomerListPicture.
        if (!isMaria()) pictureName = "grid_" + std::to_string(c.columns);
        ASSERT_EQ(printGrid(*b, graphic()), 1) << c.columns;
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_FALSE(jobs[0].text);
        EXPECT_EQ(jobs[0].columns, c.columns);
        EXPECT_EQ(jobs[0].landscape, c.landscape);
        EXPECT_EQ(jobs[0].pages, 1u);
        // 12 points up to 80 columns, 7 points beyond.
        if (previousHeight) {
            EXPECT_LT(jobs[0].lineHeight, previousHeight);
        }
        // Only the 80-column case keeps its height, so the comparison runs once, for 132 columns,
        // and the 200-column case is not compared.
        previousHeight = c.columns == 80 ? jobs[0].lineHeight : 0;
    }
    EXPECT_EQ(gridLineWidth(70), 80);
    EXPECT_EQ(gridLineWidth(95), 132);
    EXPECT_EQ(gridLineWidth(150), 200);
}

// A date stands in the print as the screen shows it, in the date format.
TEST_P(PrintGridTest, DatesArePrintedInTheDateFormat) {
    dropTable("kt_pgd");
    run({"CREATE TABLE kt_pgd (K VARCHAR(4), DAY DATE)",
         "INSERT INTO kt_pgd VALUES ('0001', {d'2026-12-13'})"});
    auto b = browserOver({column("K", "Kód"), column("DAY", "Dátum", 'D')});
    b->tableList = "kt_pgd";
    // tableList changed after the cursor was opened, so the cursor is closed and reopened to read
    // kt_pgd.
    db->closeCursor(b->cursor);
    b->cursor = db->openCursor(composeSelect(selectOf(*b), db->quoteChar()));
    b->countRows();
    ASSERT_EQ(printGrid(*b, scratch.settings()), 1);
    ASSERT_EQ(jobs.size(), 1u);
    // The key, one blank, then the date in the same year.month.day form that today() builds.
    EXPECT_NE(jobs[0].bytes.find("0001 2026.12.13"), std::string::npos) << jobs[0].bytes;
    dropTable("kt_pgd");
}

TEST_P(PrintGridTest, TextJobHasTheHeaderPageBreaksAndTotals) {
    fill(10);
    // The name's mask pads it far past its printed width: the cell still ends at its column.
    auto b = browserOver({column("K", "Kód"), column("NAME", "Megnevezés", 'C', "@S40"),
                          column("AMT", "Összeg", 'N', "@N 999,999.99", true)});
    PrinterSettings text = scratch.settings();
    text.mode = "dc";  // only exactly "DC" is graphic
    // These bytes start each page, before the header's first line break.
    text.pageStart = "\x1b@\x0f";
    // The header takes five lines (the start line, two title lines, the captions and the dash
    // rule), leaving 12 − 5 = 7 for data.
    text.lines = 12;  // seven data rows a page
    ASSERT_EQ(printGrid(*b, text), 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].text);
    // The key takes 5 characters, the name ends at 16 and the amount takes 10, which fits within
    // 80 columns.
    EXPECT_EQ(jobs[0].columns, 80);

    auto header = [&](const char* page) {
        // The first line is padded to 70 and the ten-character date fills it to 80. The caption is
        // centred as (80 − 7) / 2 = 36 blanks, then padded to 72, and the eight-character page
        // label ends the line at 80.
        return "\x1b@\x0f\r\n" + padTo("Próba Kft O100", 70) + today() + "\r\n" +
               padTo(std::string(36, ' ') + "Tételek", 72) + page + "\r\n" +
               "Kód  Megnevezés Összeg\r\n" + std::string(80, '-');
    };
    auto row = [&](int n) {
        char key[16];
        std::snprintf(key, sizeof key, "%04d", n);
        char amount[16];
        // The amount is right-aligned in ten characters; for n = 10 it is "     10.50".
        std::snprintf(amount, sizeof amount, "%10s", (std::to_string(n) + ".50").c_str());
        return "\r\n" + padTo(padTo(key, 5) + "tétel " + std::to_string(n), 16) + amount;
    };
    std::string expected = header("0001.LAP");
    for (int n = 1; n <= 7; ++n) expected += row(n);
    // The first page closes after row 7, and the second page repeats the header with the next page
    // number.
    expected += "\r\n\x1b\x0c\r\n" + header("0002.LAP");
    for (int n = 8; n <= 10; ++n) expected += row(n);
    // The total is 1.5 + 2.5 + … + 10.5 = 55 + 10 × 0.5 = 60.00, printed under the amount column.
    expected += "\r\n" + padTo("Összesen", 16) + "     60.00";
    // The job is written in CP1250, so it is converted back to UTF-8 before it is compared with
    // the literals here.
    EXPECT_EQ(cp1250ToUtf8(jobs[0].bytes), expected);
    EXPECT_EQ(jobs[0].bytes.find("Ã"), std::string::npos);  // CP1250, not UTF-8
}

TEST_P(PrintGridTest, LongNamesLeaveTheHeaderRowsInPlace) {
    fill(1);
    setting(kSetCegnev, std::string(90, 'C'));
    auto b = browserOver({column("K", "Kód"), column("NAME", "Név")});
    b->caption = std::string(100, 'L');
    PrinterSettings text = scratch.settings();
    ASSERT_EQ(printGrid(*b, text), 1);
    ASSERT_EQ(jobs.size(), 1u);
    const std::string bytes = cp1250ToUtf8(jobs[0].bytes);
    std::vector<std::string> lines;
    // The bytes are split on CRLF; the piece after the last break is kept too, because the job
    // does not end with one.
    for (std::size_t from = 0;;) {
        const std::size_t end = bytes.find("\r\n", from);
        lines.push_back(bytes.substr(from, end == std::string::npos ? end : end - from));
        if (end == std::string::npos) break;
        from = end + 2;
    }
    // The six lines are the start line, the two title lines, the captions, the dash rule and the
    // single row.
    ASSERT_EQ(lines.size(), 6u) << bytes;
    // The 90-character value is cut to 69 so that a blank and the date still end the line at 80.
    EXPECT_EQ(lines[1], std::string(69, 'C') + " " + today());
    // The 100-character caption is cut to 62 and centred with (80 − 62) / 2 = 9 blanks, leaving "
    // 0001.LAP" to end the line at 80.
    EXPECT_EQ(lines[2], std::string(9, ' ') + std::string(62, 'L') + " 0001.LAP");
    EXPECT_EQ(lines[3], "Kód  Név");
}

TEST_P(PrintGridTest, OnePrintAtATimeAndTheBrowserKeepsItsRows) {
    fill(30);
    auto b = browserOver({column("K", "Kód"), column("NAME", "Név")});
    // With ten visible rows and a page starting at record 11, current row 4 means record 0014, so
    // page rows count from 1.
    b->visibleRows = 10;
    b->cursor->goTo(11);
    b->fetchPage();
    b->currentRow = 4;
    int nested = -1;
    setPrintPresenter([&](PrintDevice&) {
        // The print is asked for again while the first one is being presented, and that nested
        // call has to return 0.
        nested = printGrid(*b, graphic());  // asked again while the preview shows
        return 1;
    });
    ASSERT_EQ(printGrid(*b, graphic()), 1);
    EXPECT_EQ(nested, 0);
    // The print reads every row, yet the page and the current record are the same afterwards.
    EXPECT_EQ(b->currentRow, 4);
    EXPECT_EQ(b->pageText(0, 0), "0011");
    EXPECT_EQ(b->value("K"), "0014");
    // The next print runs again.
    EXPECT_EQ(printGrid(*b, graphic()), 1);
}

TEST_P(PrintGridTest, KeysMenuAndListActionPrintWithThePrintRight) {
    fill(3);
    registerPrintGrid();
    auto b = browserOver({column("K", "Kód"), column("NAME", "Név")});
    // A user without a row: a text job without printer codes, in the user's working directory.
    SystemParameters session;
    session.user = "NINCS";
    session.workDirectory = scratch.dir.path();
    b->parameters = &session;
    // The fifth letter is N, which withdraws the print right, so neither the key nor the command
    // prints.
    b->rights = "IIIIN";
    // Ctrl+F11 and command 3003 are the same print as the "Nyomtat" header menu entry.
    b->key(kKeyF11, {false, true, false});
    b->command(3003);
    EXPECT_TRUE(jobs.empty());
    b->rights = "IIIII";
    b->key(kKeyF11, {false, true, false});
    b->command(3003);
    const NamedAction* list = findAction("ODBCTORZSLIST");
    ASSERT_TRUE(list && list->handler);
    list->handler(b.get());
    // One job each for the key, the menu command and the list action.
    ASSERT_EQ(jobs.size(), 3u);
    for (const Job& job : jobs) {
        EXPECT_TRUE(job.text);
        EXPECT_NE(cp1250ToUtf8(job.bytes).find("0003 tétel 3"), std::string::npos);
    }
    // The text job's file is expected in the session's work directory.
    EXPECT_TRUE(std::filesystem::exists(scratch.dir.path() + "O100.prn"));
}

// A picture of a customer list as the preview shows it, to be looked at.
TEST_P(PrintGridTest, CustomerListPicture) {
    if (isMaria()) GTEST_SKIP() << "one picture is enough";
    run(
        {"INSERT INTO t111 (T111_01, T111_02, T111_03, T111_04, T111_05, T111_12) VALUES "
         "('00001', 'Árvíztűrő Tükörfúrógép Kft', 'Pécs', 'Fő utca 1.', '7621', 30)",
         "INSERT INTO t111 (T111_01, T111_02, T111_03, T111_04, T111_05, T111_12) VALUES "
         "('00002', 'Kovács és Társa Bt', 'Győr', 'Szent István út 12.', '9021', 8)"});
    // The browser is built from the table's stored definition with all rights, not with the column
    // helper.
    auto b = buildTableBrowser(*db, tableNumber("t111"), "IIIII");
    ASSERT_TRUE(b);
    pictureName = "t111_grid";
    ASSERT_EQ(printGrid(*b, graphic()), 1);
    ASSERT_EQ(jobs.size(), 1u);
    // The columns of this table are wide enough that the print needs 200 columns, and so
    // landscape.
    EXPECT_EQ(jobs[0].columns, 200);
    EXPECT_TRUE(jobs[0].landscape);
    EXPECT_TRUE(std::filesystem::exists(std::string(KERTO_PICTURE_DIR) + "/t111_grid.png"));
}

}  // namespace
}  // namespace kerto::test
