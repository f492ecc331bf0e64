// Export of browsers: the bytes of the CSV and HTML files, master rows with their details, the
// dialog's messages, and the columns that never leave the program.
#include "browse/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "browse/browser_select.h"
#include "browse/builders.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/schema.h"
#include "dict/dictionary.h"
#include "lists/master_detail.h"
#include "platform/paths.h"
#include "rtl/named_values.h"
#include "rtl/settings.h"
#include "tests/support/db_fixture.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

// UTF-8 byte order mark that every CSV written here begins with.
const std::string kBom = "\xEF\xBB\xBF";
// The stylesheet that every HTML export begins with, byte for byte. The tests compare the whole
// text.
const std::string kStyle =
    "<style type=\"text/css\">table.export {  border-width: 1px;  border-spacing: ;  "
    "border-style: outset;  border-color: black;  border-collapse: collapse;  "
    "background-color: white;}table.export th {  border-width: 1px;  padding: 3px;  "
    "border-style: dotted;  border-color: red;  background-color: #f0f0f0;}table.export td {  "
    "border-width: 1px;  padding: 3px;  border-style: dotted;  border-color: red;  align: "
    "\"right\";}</style>";

// Reads the whole file in binary mode, so the \r\n line ends stay as written. A file that cannot
// be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A browser column whose fetch name and expression are both the field name. Type 'C' is text, 'N'
// numeric and 'D' date, as the expected files show. A column with visible false never reaches an
// export.
BrowseColumn column(const std::string& name, const std::string& caption, char type = 'C',
                    bool visible = true) {
    BrowseColumn c;
    c.width = 80;
    c.fetchName = c.expression = name;
    c.caption = caption;
    c.type = type;
    c.visible = visible;
    return c;
}

// Fixture over the export code. t111 and sys03 are used below without being created again, so
// after the drop they come back through checkSchema.
class ExportTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        for (const char* t : {"kt_exp", "kt_head", "kt_line", "t111", "sys03"}) dropTable(t);
        db->loadTableNames();
        checkSchema(*db);
        run(
            {"CREATE TABLE kt_exp (K VARCHAR(6), NAME VARCHAR(30), QTY DOUBLE, DAY DATE, "
             "N INTEGER, SECRET VARCHAR(10))"});
        // The company name comes first in every HTML title, as in "Próba Kft - Próba".
        setting(kSetCegnev, "Próba Kft");
        user.clear();
    }
    void TearDown() override {
        // Resets the global value store and the browser dialogs that the dialog test changes.
        removeValue("", 'C');
        browserDialogs() = {};
        DbTest::TearDown();
    }
    // A browser over the table in the order given, opened at once.
    std::unique_ptr<TableBrowser> browserOver(const std::string& table,
                                              std::vector<BrowseColumn> columns,
                                              const std::string& order) {
        // The cursor is opened and counted but no page is fetched. Tests that need the current row
        // or page text call fetchPage themselves.
        auto b = std::make_unique<TableBrowser>();
        b->connection = db.get();
        b->caption = "Próba";
        b->tableList = table;
        b->orderKey = order;
        b->columns = std::move(columns);
        b->cursor = db->openCursor(composeSelect(selectOf(*b), db->quoteChar()));
        b->countRows();
        return b;
    }
    std::unique_ptr<TableBrowser> expBrowser() {
        return browserOver("kt_exp",
                           {column("K", "Kód"), column("NAME", "Név"), column("QTY", "Menny", 'N'),
                            column("DAY", "Nap", 'D'), column("N", "Db", 'N'),
                            column("SECRET", "Titok", 'C', false)},
                           "K");
    }
    void fillExp() {
        // Row 1 carries markup characters and a quote, row 2 an empty name and NULL date and
        // count, and row 3 a semicolon. Every row holds 'pst' in the hidden SECRET column, so any
        // 'pst' in a file means the hidden column leaked.
        run({"INSERT INTO kt_exp VALUES ('1', 'a<b>&\"x', 1234.5, {d'2024-05-01'}, 42, 'pst')",
             "INSERT INTO kt_exp VALUES ('2', '', 12.5, NULL, NULL, 'pst')",
             "INSERT INTO kt_exp VALUES ('3', 'x;y', 0.25, {d'1999-12-31'}, 7, 'pst')"});
    }
    std::string path(const std::string& name) const { return files.path() + name; }
    TempDir files;
};
KERTO_DB_TEST_SUITE(ExportTest);

TEST_P(ExportTest, CsvOfCustomersQuotesWhatWouldBreakTheLine) {
    run(
        {"INSERT INTO t111 (T111_01, T111_02, T111_03, T111_04, T111_12, T111_19) VALUES "
         "('00001', 'a;b', 'say \"hi\"', concat('x', char(13), char(10), 'y'), 30, 'idegen')",
         "INSERT INTO t111 (T111_01, T111_02, T111_13) VALUES ('00002', 'Kovács', 'piros')"});
    auto b = buildTableBrowser(*db, tableNumber("t111"), "IIIII");
    ASSERT_TRUE(b);
    // The export follows the browser that buildTableBrowser made, so only its visible columns are
    // written.
    ASSERT_EQ(exportBrowser(*b, ExportMode::Csv, path("vevo.csv")), 1);
    // Visible columns only: T111_11, T111_13 to T111_18 and T111_20 stay out.
    EXPECT_EQ(slurp(path("vevo.csv")),
              kBom +
                  "Vevő azonosító;Vevőnév;Város;Utca;Irányítószám;Telefon;E-Mail;Bankszámlaszám;"
                  "Adószám;Ügyintéző;Fizetési határidő;Idegen azonosító\r\n"
                  "00001;\"a;b\";\"say \"\"hi\"\"\";\"x\r\ny\";;;;;;;" +
                  // The number as the database gives it.
                  (isMaria() ? "30" : "30,0") +
                  ";idegen\r\n"
                  "00002;Kovács;;;;;;;;;;\r\n");
}

TEST_P(ExportTest, CsvNumbersTakeTheDecimalCharacter) {
    fillExp();
    auto b = expBrowser();
    ASSERT_EQ(exportBrowser(*b, ExportMode::Csv, path("a.csv")), 1);
    // exportBrowser writes numbers with a decimal comma. NULL dates and numbers become empty
    // fields, and dates keep the ISO form.
    EXPECT_EQ(slurp(path("a.csv")), kBom +
                                        "Kód;Név;Menny;Nap;Db\r\n"
                                        "1;\"a<b>&\"\"x\";1234,5;2024-05-01;42\r\n"
                                        "2;;12,5;;\r\n"
                                        "3;\"x;y\";0,25;1999-12-31;7\r\n");
    // Without captions the header names the cursor's columns; no header at all on request.
    const std::vector<std::string> names = {"K", "QTY"};
    // With no captions, the header is the names given. The last argument picks the decimal
    // character, so '.' gives 1234.5. With false the header line is left out, but the BOM is still
    // written.
    ASSERT_EQ(writeCsv(*b->cursor, path("b.csv"), nullptr, names, true, '.'), 1);
    EXPECT_EQ(slurp(path("b.csv")), kBom + "K;QTY\r\n1;1234.5\r\n2;12.5\r\n3;0.25\r\n");
    ASSERT_EQ(writeCsv(*b->cursor, path("c.csv"), nullptr, names, false, ','), 1);
    EXPECT_EQ(slurp(path("c.csv")), kBom + "1;1234,5\r\n2;12,5\r\n3;0,25\r\n");
}

TEST_P(ExportTest, HtmlOfAnEmptyTableHasTheHeaderRowOnly) {
    auto b = expBrowser();
    ASSERT_EQ(exportBrowser(*b, ExportMode::Html, path("e.html")), 1);
    // Only the visible captions make the header row, and with no rows the table closes right after
    // it.
    EXPECT_EQ(slurp(path("e.html")),
              kStyle +
                  "<HTML>\r\n<HEAD>\r\n<META http-equiv=\"content-type\" content=\"TEXT/HTML; "
                  "charset=UTF-8\"><TITLE>Próba Kft - Próba</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                  "<TABLE class=\"export\">\r\n"
                  "<TR><TH>Kód</TH><TH>Név</TH><TH>Menny</TH><TH>Nap</TH><TH>Db</TH></TR>\r\n"
                  "</TABLE>\r\n</BODY>\r\n</HTML>\r\n");
}

TEST_P(ExportTest, HtmlCellsByColumnType) {
    fillExp();
    auto b = expBrowser();
    // The caption is escaped in the title, so the markup in it shows as text.
    b->caption = "<b>Lista</b>";
    ASSERT_EQ(exportBrowser(*b, ExportMode::Html, path("v.html")), 1);
    const std::string page = slurp(path("v.html"));
    EXPECT_NE(page.find("<TITLE>Próba Kft - &lt;b&gt;Lista&lt;/b&gt;</TITLE>"), std::string::npos);
    // Numeric cells are right-aligned with two decimals, 1234.5 giving 1234,50. Dates use dots,
    // and empty or NULL cells become &nbsp;.
    const std::string rows =
        "<TR><TD>1</TD><TD>a&lt;b&gt;&amp;&quot;x</TD><TD align=\"right\">1234,50</TD>"
        "<TD>2024.05.01</TD><TD align=\"right\">42</TD></TR>\r\n"
        "<TR><TD>2</TD><TD>&nbsp;</TD><TD align=\"right\">12,50</TD><TD>&nbsp;</TD>"
        "<TD>&nbsp;</TD></TR>\r\n"
        "<TR><TD>3</TD><TD>x;y</TD><TD align=\"right\">0,25</TD><TD>1999.12.31</TD>"
        "<TD align=\"right\">7</TD></TR>\r\n</TABLE>";
    EXPECT_NE(page.find(rows), std::string::npos) << page;
    EXPECT_EQ(page.find("pst"), std::string::npos);  // the hidden column

    // Totals of the flagged numeric columns, wide enough for any amount.
    run({"INSERT INTO kt_exp VALUES ('4', 'nagy', 98765432.5, NULL, 1, '')"});
    // Reopened and counted again so that the fourth row takes part in the totals.
    b->cursor->reopen();
    b->countRows();
    const std::vector<std::string> names = {"K", "QTY", "N"};
    const std::vector<bool> sums = {true, true, false};
    // The totals row sums QTY: 1234.5 + 12.5 + 0.25 + 98765432.5 = 98766679.75, written whole as
    // 98766679,75. K is flagged too but, being text, gets &nbsp; just as the unflagged N does.
    ASSERT_EQ(writeHtml(*b->cursor, path("s.html"), "T", nullptr, names, &sums), 1);
    EXPECT_NE(slurp(path("s.html"))
                  .find("<TR><TD>&nbsp;</TD><TD>98766679,75</TD><TD>&nbsp;</TD></TR>\r\n"
                        "</TABLE>"),
              std::string::npos);
}

TEST_P(ExportTest, MastersCarryTheirDetailsAndTheBrowsersStayPut) {
    run({"CREATE TABLE kt_head (HK VARCHAR(4), HNAME VARCHAR(20))",
         "CREATE TABLE kt_line (LK VARCHAR(4), TXT VARCHAR(20), AMT DOUBLE)",
         "INSERT INTO kt_head VALUES ('A1', 'Első')",
         "INSERT INTO kt_head VALUES ('B2', 'Második')",
         "INSERT INTO kt_line VALUES ('A1', 'alma', 1.5)",
         "INSERT INTO kt_line VALUES ('A1', 'barack', 2.25)",
         "INSERT INTO kt_line VALUES ('B2', 'citrom', 3.5)"});
    auto master = browserOver("kt_head", {column("HK", "Fej"), column("HNAME", "Név")}, "HK");
    auto detail = browserOver("kt_line",
                              {column("LK", "Fej", 'C', false), column("TXT", "Tétel"),
                               column("AMT", "Összeg", 'N'), column("*PRINTED*", "Kép")},
                              "TXT");
    // <HK> is filled from the master's current row, so each master row selects its own lines.
    detail->relationTemplate = "LK = '<HK>'";
    linkBrowsers({master.get(), detail.get()});
    master->visibleRows = detail->visibleRows = 10;
    master->fetchPage();
    // Rows count from 1, so row 2 is B2, and its detail holds only "citrom".
    master->currentRow = 2;
    requeryDetail(master.get());
    ASSERT_EQ(detail->value("TXT"), "citrom");

    ASSERT_EQ(exportBrowser(*master, ExportMode::HtmlDetail, path("d.html")), 1);
    const std::string page = slurp(path("d.html"));
    // Each master row gets its own table, with a showHide link on the first header and its detail
    // table inside it under the id tab1, tab2 and so on. The hidden LK column and the *PRINTED*
    // column stay out of the detail tables.
    const std::string body =
        "<body>\r\n"
        "<table class=\"export\">\r\n<tr><th><a href=\"javascript:void(0)\" "
        "onclick=\"showHide('tab1',this)\">Fej</a></th><th>Név</th></tr>\r\n"
        "<tr><td>A1</td><td>Első</td></tr>\r\n"
        "<table class=\"export\" id=\"tab1\"><tr><th>Tétel</th><th>Összeg</th></tr>\r\n"
        "<tr><td>alma</td><td align=\"right\">1,50</td></tr>\r\n"
        "<tr><td>barack</td><td align=\"right\">2,25</td></tr>\r\n"
        "</table>\r\n</table>\r\n"
        "<table class=\"export\">\r\n<tr><th><a href=\"javascript:void(0)\" "
        "onclick=\"showHide('tab2',this)\">Fej</a></th><th>Név</th></tr>\r\n"
        "<tr><td>B2</td><td>Második</td></tr>\r\n"
        "<table class=\"export\" id=\"tab2\"><tr><th>Tétel</th><th>Összeg</th></tr>\r\n"
        "<tr><td>citrom</td><td align=\"right\">3,50</td></tr>\r\n"
        "</table>\r\n</table>\r\n"
        "</body>\r\n</html>\r\n";
    ASSERT_GE(page.size(), body.size());
    EXPECT_EQ(page.substr(page.size() - body.size()), body);
    // rfind from position 0 returning 0 means the page begins with the stylesheet and this head.
    EXPECT_EQ(page.rfind(kStyle + "<html>\r\n<head>\r\n<meta http-equiv=\"content-type\" "
                                  "content=\"TEXT/HTML; charset=UTF-8\"><title>Próba Kft - "
                                  "Próba</title>\r\n  <script type=\"text/javascript\">\r\n",
                         0),
              0u);
    // The user still stands on the second master with its detail.
    EXPECT_EQ(master->currentRow, 2);
    EXPECT_EQ(master->value("HK"), "B2");
    // The export walked every master and detail row, yet the page, the current row and the detail
    // are as they were before it.
    EXPECT_EQ(master->pageText(0, 0), "A1");
    EXPECT_EQ(detail->value("TXT"), "citrom");
    EXPECT_EQ(detail->pageText(1, 1), "");
}

TEST_P(ExportTest, DialogSavesReportsAndRefuses) {
    fillExp();
    auto b = expBrowser();
    b->visibleRows = 10;
    b->fetchPage();
    ScriptedDialogSystem dialogs;
    // The export form, with the control ids that the kExport names below refer to.
    dialogs.addTemplate("EXPORT", {{101, ControlKind::Label, ""},
                                   {102, ControlKind::Label, ""},
                                   {201, ControlKind::Edit, ""},
                                   {301, ControlKind::Button, ""},
                                   {202, ControlKind::List, ""},
                                   {203, ControlKind::Check, ""},
                                   {303, ControlKind::Label, ""},
                                   {103, ControlKind::Label, ""},
                                   {1, ControlKind::Button, ""},
                                   {2, ControlKind::Button, ""}});
    const std::string missingFolder = path("nincs/a.csv");
    const std::string chosen = path("valasztott.csv");
    // The file chooser in the fake dialog system answers with this path.
    dialogs.files = {chosen};
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Export >> Próba");
        EXPECT_EQ(d.currentItemText(kExportMode), "Mentés mint HTML");
        // Each refused step leaves a message and the dialog open. Saving with no name gives
        // kExportNoFileName. The detail box, with no detail browser, gives kExportNoDetail and
        // stays unchecked. The missing folder gives kExportFailed.
        d.click(kExportSave);    // no file name
        d.click(kExportDetail);  // no detail browser
        EXPECT_FALSE(d.isChecked(kExportDetail));
        d.setText(kExportFileName, missingFolder);
        d.click(kExportSave);
        d.click(kExportBrowse);
        EXPECT_EQ(d.text(kExportFileName), chosen);
        // Mode 0 writes CSV, as the check on the chosen file's first bytes shows. The default mode
        // is HTML.
        d.select(kExportMode, 0);
        d.click(kExportSave);
        EXPECT_FALSE(d.control(kExportProgress)->visible);
        EXPECT_EQ(d.text(kExportStatus), "");
        // A successful export closes the dialog; the failed one before left it open.
        EXPECT_TRUE(d.ended());
    });
    registerExport();
    // The fifth rights position set to "N" refuses the export, both from the key and from command
    // 3002.
    b->rights = "IIIIN";
    b->key(kKeyF12, {false, true, false});  // no print right: nothing opens
    b->command(3002);
    EXPECT_TRUE(dialogs.runs.empty());
    b->rights = "IIIII";
    b->key(kKeyF12, {false, true, false});
    ASSERT_EQ(dialogs.runs.size(), 1u);
    EXPECT_EQ(dialogs.runs[0].result, 1);
    // The chooser starts at home, later where the last file was chosen (kept while the program
    // runs, so an earlier test may have chosen one).
    const std::string first = dialogs.saveRequests.front().first;
    EXPECT_TRUE(first == homeDirectory() + "/" || first.ends_with("/valasztott.csv")) << first;
    EXPECT_EQ(
        user.textsTitled("Üzenet"),
        (std::vector<std::string>{kExportNoFileName, kExportNoDetail, kExportFailed, kExportDone}));
    // The file starts with the BOM and the CSV header, then the first row.
    EXPECT_EQ(slurp(chosen).rfind(kBom + "Kód;Név;Menny;Nap;Db\r\n1;", 0), 0u);
    // The export leaves the fetched page as it was.
    EXPECT_EQ(b->pageText(2, 0), "3");
    EXPECT_EQ(user.statusLine, "");

    // "Bezár" closes the dialog without a word.
    user.clear();
    // The close button ends the dialog with result 0 and no message.
    dialogs.scripts.push_back([](FakeDialog& d, DialogEvents&) {
        d.click(kExportClose);
        EXPECT_TRUE(d.ended());
    });
    b->command(3002);
    EXPECT_EQ(dialogs.lastRun().result, 0);
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(ExportTest, UserBrowserNeverReadsThePassword) {
    run(
        {"INSERT INTO sys03 (SYS03_01, SYS03_02, SYS03_03) VALUES ('KTESZT', 'titkos-hash', "
         "'Teszt')"});
    // The user table's password column, SYS03_02, is neither a browser column nor a field of the
    // cursor. So neither export can hold its value or its caption, "Jelszó".
    auto b = buildTableBrowser(*db, tableNumber("sys03"), "IIIII");
    ASSERT_TRUE(b);
    for (const BrowseColumn& c : b->columns) EXPECT_NE(c.fetchName, "SYS03_02");
    EXPECT_EQ(b->cursor->fieldIndex("SYS03_02"), -1);
    ASSERT_EQ(exportBrowser(*b, ExportMode::Csv, path("u.csv")), 1);
    ASSERT_EQ(exportBrowser(*b, ExportMode::Html, path("u.html")), 1);
    for (const char* file : {"u.csv", "u.html"}) {
        const std::string text = slurp(path(file));
        EXPECT_NE(text.find("KTESZT"), std::string::npos) << file;
        EXPECT_EQ(text.find("titkos-hash"), std::string::npos) << file;
        EXPECT_EQ(text.find("Jelszó"), std::string::npos) << file;
    }
}

TEST_P(ExportTest, AFileThatCannotBeWrittenIsAFailure) {
    fillExp();
    auto b = expBrowser();
    std::filesystem::create_directories(path("mappa"));
    // Four cases that must all fail: a missing folder, a directory given as the file, and
    // /dev/full for both formats, where writes fail because the device is full.
    struct Case {
        ExportMode mode;
        std::string file;
    } cases[] = {
        {ExportMode::Csv, path("nincs/a.csv")},
        {ExportMode::Html, path("mappa")},
        {ExportMode::Csv, "/dev/full"},
        {ExportMode::Html, "/dev/full"},
    };
    for (const Case& c : cases) EXPECT_EQ(exportBrowser(*b, c.mode, c.file), 0) << c.file;
    // Without a detail browser there is nothing to write the details of.
    EXPECT_EQ(exportBrowser(*b, ExportMode::HtmlDetail, path("d.html")), 0);
}

}  // namespace
}  // namespace kerto::test
