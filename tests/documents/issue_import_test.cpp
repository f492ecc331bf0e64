// Issues imported from a spreadsheet (an Excel workbook or its CSV export): one document for
// all rows in one transaction, nothing when an item is short, the sheets that hold nothing to
// import, and the dialog that runs it.
#include "documents/issue_import.h"

#include <fstream>
#include <string>
#include <vector>

#include "documents/amounts.h"
#include "documents/issue.h"
#include "documents/issue_import_dialog.h"
#include "documents/line_checks.h"
#include "documents/receipt.h"
#include "forms/form.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"
#include "tests/support/fake_dialog.h"
#include "tests/support/sheet_files.h"

namespace kerto::test {
namespace {

// Fixture with one cost bearer and one receipt of 10 at 2, so each import takes from a stock of
// 10.
class IssueImportTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        useParameters({{"DAVADUD", "0"}});
        run({"INSERT INTO t104 (T104_01, T104_02) VALUES ('KV1', 'Projekt')"});
        PostedLine posted;
        ASSERT_EQ(postReceipt("10", "2", posted), 1);
        user.clear();
    }
    void TearDown() override { DocumentsTest::TearDown(); }
    // The rows as a file of the kind (".xlsx", ".xls" or ".csv", whose fields are joined by
    // ";").
    std::string sheetFile(const std::string& name, const SheetCells& rows) {
        // Files go into the test's temporary directory under the given name.
        const std::string path = files.path() + name;
        bool written = false;
        // The kind follows the name's ending; any name that does not end in .xlsx or .xls is
        // written as CSV.
        if (name.ends_with(".xlsx")) {
            written = writeXlsx(path, rows);
        } else if (name.ends_with(".xls")) {
            written = writeXls(path, rows);
        } else {
            std::ofstream out(path, std::ios::binary);
            // CSV is written as the reader takes it: ";" between fields and CRLF after each row.
            for (const auto& row : rows) {
                for (size_t i = 0; i < row.size(); ++i) {
                    std::string field = row[i].text;
                    // Only a field holding ";" or a quote is quoted, and every quote inside it is
                    // doubled.
                    if (field.find_first_of(";\"") != std::string::npos) {
                        // The search goes on two past the insert, so it skips the quote just
                        // doubled: a"b becomes a""b and is written as "a""b".
                        for (size_t q = field.find('"'); q != std::string::npos;
                             q = field.find('"', q + 2))
                            field.insert(q, "\"");
                        field = "\"" + field + "\"";
                    }
                    out << (i ? ";" : "") << field;
                }
                out << "\r\n";
            }
            // The result is the stream state after the flush, so a failed open or write shows as
            // false.
            written = static_cast<bool>(out.flush());
        }
        // A file that could not be written fails the test, but its path is still returned.
        EXPECT_TRUE(written) << path;
        return path;
    }
    TempDir files;
};
KERTO_DB_TEST_SUITE(IssueImportTest);

TEST(IssueImportCsv, ReadsTheNamedColumnsAndOnlyIssues) {
    std::vector<ImportRow> rows;
    // Only rows with a negative quantity are issues, so the row of 4 and the blank line are
    // dropped and two rows remain; "-2,5" comes back with a point, and the quoted ";" stays in the
    // description.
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
    // A comma-separated header is accepted too; with no data rows the call still succeeds and
    // leaves rows empty.
    ASSERT_TRUE(readImportCsv("Item Number,Description,Posting Date,Qty\n", rows));
    EXPECT_TRUE(rows.empty());
    // Saved in Windows-1250, as a Hungarian spreadsheet program does; a line break in quotes.
    ASSERT_TRUE(
        readImportCsv("Item Number;Description;Posting Date;Qty\n"
                      "CSAVAR;\"\xC1rv\xEDzt\xFBr\xF5\r\nt\xFCk\xF6r\";2024.05.03;-1\n",
                      rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].description, "Árvíztűrő\r\ntükör");
    // A header without Posting Date fails, and so does empty input.
    EXPECT_FALSE(readImportCsv("Item Number;Description;Qty\nX;Y;-1\n", rows));
    EXPECT_FALSE(readImportCsv("", rows));
}

// The columns are found by name wherever they stand; what a sheet gives for a date cell left
// in the General format is a day number.
TEST(IssueImportRows, ColumnsByNameAndDatesOfSheets) {
    std::vector<ImportRow> rows;
    // The header is found on the second row and its columns by name, whatever their case or
    // surrounding spaces; the extra column is passed over, and the rows of 5, 0 and "sok" are not
    // issues, which leaves five rows.
    ASSERT_TRUE(
        importRowsOf({{},
                      {"", " qty ", "ITEM NUMBER", "Megjegyzés", "posting date", "Description"},
                      {"", "-2", "CSAVAR", "x", "45415", "Csavar"},
                      {"", "-1", "ANYA", "", "2024-05-04 13:30:00", "Anya"},
                      {"", "-0.5", "ALATET", "", "2024.05.05", "Alátét"},
                      {"", "-4", "RUGO", "", "59.5", "Rugó"},
                      {"", "-3", "LAP", "", "2024-05-06T00:00:00", "Lap"},
                      {"", "5", "CSAVAR"},
                      {"", "0", "CSAVAR"},
                      {"", "sok", "CSAVAR"},
                      {}},
                     rows));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].item, "CSAVAR");
    EXPECT_EQ(rows[0].description, "Csavar");
    // The day number 45415 reads as 2024-05-03; a timestamp keeps only its date part, and a dotted
    // date is kept as typed.
    EXPECT_EQ(rows[0].date, "2024-05-03");
    EXPECT_EQ(rows[0].quantity, "-2");
    EXPECT_EQ(rows[1].date, "2024-05-04");
    EXPECT_EQ(rows[2].date, "2024.05.05");
    // The fractional day number 59.5 keeps only its day, and 1900-02-28 is the expected result.
    EXPECT_EQ(rows[3].date, "1900-02-28");
    EXPECT_EQ(rows[4].date, "2024-05-06");
    // "Quantity" is not taken for the Qty column, so no header is found and the call fails; so
    // does an empty sheet.
    EXPECT_FALSE(importRowsOf({{"Item Number", "Description", "Posting Date", "Quantity"},
                               {"CSAVAR", "Csavar", "2024-05-03", "-1"}},
                              rows));
    EXPECT_FALSE(importRowsOf({}, rows));
}

TEST_P(IssueImportTest, RowsBecomeOneIssueOrNothing) {
    std::vector<ImportRow> rows;
    ASSERT_TRUE(
        readImportCsv("Item Number;Description;Posting Date;Qty\n"
                      "CSAVAR;Csavar;2024.05.03;-2\n"
                      "CSAVAR;Csavar;2024.05.03;-3\n"
                      "CSAVAR;Csavar;2024.05.04;-1,5\n",
                      rows));
    // Together more than the stock of 10: each row of the short item is named with the stock it
    // would take from, nothing is posted.
    std::vector<ImportRow> tooMuch = rows;
    // -2, -3, -1.5 and -4 add up to 10.5, half a piece more than the 10 in stock.
    tooMuch.push_back({"CSAVAR", "Csavar", "2024.05.05", "-4"});
    const std::string before = snapshot();
    PostedLine posted;
    // Nothing is posted; each of the four rows gets a message with the date as written in the file
    // and the stock of 10.00.
    EXPECT_EQ(importIssues(*db, *locks, parameters, tooMuch, "NAV-1", "1", "KV1", posted), 0);
    ASSERT_EQ(messages().size(), 4u);
    EXPECT_EQ(messages()[3], "Nincs elegendő készlet : CSAVAR - Csavar - 2024.05.05 - 10.00");
    EXPECT_EQ(snapshot(), before);

    user.clear();
    // An empty list of rows posts nothing and gives kMsgImportEmpty.
    EXPECT_EQ(importIssues(*db, *locks, parameters, {}, "NAV-1", "1", "KV1", posted), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgImportEmpty});

    user.clear();
    // 2 + 3 + 1.5 = 6.5 pieces at 2 is 13 net and leaves 3.5 in stock; all three rows go under one
    // header with the reference and bearer given.
    ASSERT_EQ(importIssues(*db, *locks, parameters, rows, "NAV-1", "1", "KV1", posted), 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(posted.positions.size(), 3u);
    EXPECT_EQ(number("SELECT COUNT(*) FROM t010 WHERE BF_01 = '04'"), 1);
    EXPECT_EQ(value("SELECT BF_18 FROM t010 WHERE BF_01 = '04'"), "NAV-1");
    EXPECT_EQ(value("SELECT BF_08 FROM t010 WHERE BF_01 = '04'"), "KV1");
    EXPECT_EQ(number("SELECT BF_13 FROM t010 WHERE BF_01 = '04'"), 13);
    EXPECT_EQ(number("SELECT SUM(BT_05) FROM t011 WHERE BT_01 = '04'"), 6.5);
    EXPECT_EQ(number("SELECT T021_03 FROM t021"), 3.5);
}

// Three rows of a file of each kind post one issue each; a row that does not take from the
// stock is passed over.
TEST_P(IssueImportTest, EveryKindOfFileBecomesOneIssue) {
    PostedLine posted;
    // A second receipt of 20 at 2 brings the stock to 30, enough for three imports of 6.5.
    ASSERT_EQ(postReceipt("20", "2", posted), 1);
    const std::vector<SheetCell> head =
        cellsOf({"Item Number", "Description", "Posting Date", "Qty"});
    int documents = 0;
    for (const char* name : {"kiadas.xlsx", "kiadas.xls", "kiadas.csv"}) {
        SCOPED_TRACE(name);
        const bool csv = std::string(name).ends_with(".csv");
        // The CSV holds the dotted date as text, and the workbooks hold day number 45415, which
        // reads as the same day.
        const SheetCell date = csv ? SheetCell{'s', "2024.05.03"} : SheetCell{'d', "45415"};
        const std::string path =
            sheetFile(name, {head,
                             {{'s', "CSAVAR"}, {'s', "Csavar M6"}, date, {'n', "-2"}},
                             {{'s', "CSAVAR"}, {'s', "Csavar M6"}, date, {'n', "7"}},
                             {{'s', "CSAVAR"}, {'i', "Csavar M8"}, date, {'n', "-3"}},
                             {{'s', "CSAVAR"}, {'s', "Csavar; M8"}, date, {'n', "-1.5"}}});
        user.clear();
        // Each file becomes a new issue, and posted holds its number.
        ASSERT_EQ(importIssueFile(*db, *locks, parameters, path, "NAV-7", "1", "KV1", posted), 1);
        EXPECT_TRUE(messages().empty());
        ++documents;
        EXPECT_EQ(number("SELECT COUNT(*) FROM t010 WHERE BF_01 = '04'"), documents);
        const std::string where = " WHERE BF_01 = '04' AND BF_02 = '" + posted.number + "'";
        EXPECT_EQ(value("SELECT BF_18 FROM t010" + where), "NAV-7");
        // The header's date is taken from the rows.
        EXPECT_EQ(value("SELECT BF_04 FROM t010" + where).substr(0, 10), "2024-05-03");
        // A row may take from two receipts, and is stored as two lines then.
        EXPECT_GE(posted.positions.size(), 3u);
        EXPECT_EQ(number("SELECT SUM(BT_05) FROM t011 WHERE BT_01 = '04' AND BT_02 = '" +
                         posted.number + "'"),
                  6.5);
    }
    // 30 less three issues of 6.5 leaves 10.5.
    EXPECT_EQ(number("SELECT T021_03 FROM t021"), 30 - 3 * 6.5);
}

// What stops an import before anything is written, each with what the user is told.
TEST_P(IssueImportTest, FilesThatPostNothing) {
    const std::vector<SheetCell> head =
        cellsOf({"Item Number", "Description", "Posting Date", "Qty"});
    // A path that is never written, for the unreadable-file case.
    const std::string missing = files.path() + "nincs.csv";
    const std::string broken = files.path() + "serult.xlsx";
    // A file named as a workbook whose contents cannot be read as one.
    std::ofstream(broken, std::ios::binary) << std::string("PK\x03\x04", 4) << "tört";
    const std::string separators = files.path() + "pontosvesszok.csv";
    // One byte over kMaxImportCsvBytes, so the file is refused for its size.
    std::ofstream(separators, std::ios::binary) << std::string(kMaxImportCsvBytes + 1, ';');
    // Each case pairs a file with exactly the messages expected for it, in order.
    const struct {
        std::string path;
        std::vector<std::string> said;
    } cases[] = {
        {sheetFile("hiany.xlsx", {head,
                                  {{'s', "CSAVAR"}, {'s', "Csavar"}, {'d', "45415"}, {'n', "-6"}},
                                  {{'s', "CSAVAR"}, {'s', "Csavar"}, {'d', "45416"}, {'n', "-5"}}}),
         // The days in the screen's format, the quantity the warehouse holds.
         {"Nincs elegendő készlet : CSAVAR - Csavar - 2024.05.03 - 10.00",
          "Nincs elegendő készlet : CSAVAR - Csavar - 2024.05.04 - 10.00"}},
        {sheetFile("bevet.xls", {head, cellsOf({"CSAVAR", "Csavar", "2024-05-03", "4"}, 'n')}),
         {kMsgImportEmpty}},
        {sheetFile("fejlec.xlsx", {head}), {kMsgImportEmpty}},
        {sheetFile("oszlop.xlsx", {cellsOf({"Item Number", "Description", "Qty"}),
                                   cellsOf({"CSAVAR", "Csavar", "-1"}, 'n')}),
         {kMsgImportEmpty}},
        {sheetFile("ures.csv", {}), {kMsgImportEmpty}},
        {sheetFile("ismeretlen.csv", {head, cellsOf({"NINCSILYEN", "Semmi", "2024.05.03", "-1"})}),
         {std::string(kMsgUnknownItem) + " (NINCSILYEN)"}},
        {missing, {kMsgImportFileUnreadable + missing}},
        {broken, {"Az Excel munkafüzet nem olvasható: " + broken}},
        {separators, {kMsgImportCsvTooLarge}},
    };
    // One snapshot serves every case, since none of them may write.
    const std::string before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        user.clear();
        PostedLine posted;
        // Each case returns 0 and leaves the posted number empty.
        EXPECT_EQ(importIssueFile(*db, *locks, parameters, c.path, "NAV-1", "1", "KV1", posted), 0);
        EXPECT_EQ(messages(), c.said);
        EXPECT_FALSE(user.waiting);  // the arrow is back with the message
        EXPECT_EQ(posted.number, "");
        // The data stays as it was before the first case.
        EXPECT_EQ(snapshot(), before);
    }
}

// Adds the import dialog's template: reference, warehouse and bearer edits, each with a label at
// its id minus 100, plus the message line and the start and exit buttons.
class IssueImportDialogTest : public IssueImportTest {
  protected:
    void SetUp() override {
        IssueImportTest::SetUp();
        dialogs.addTemplate(kIssueImportTemplate,
                            {{kImportReferenceId - 100, ControlKind::Label, "Hivatkozási szám"},
                             {kImportReferenceId, ControlKind::Edit, ""},
                             {kImportWarehouseId - 100, ControlKind::Label, "Raktár"},
                             {kImportWarehouseId, ControlKind::Edit, ""},
                             {kImportBearerId - 100, ControlKind::Label, "Költségviselő"},
                             {kImportBearerId, ControlKind::Edit, ""},
                             {kMessageLine, ControlKind::Label, ""},
                             {kImportStartId, ControlKind::Button, "&Import"},
                             {kImportExitId, ControlKind::Button, "&Kilép"}});
    }
    // Scripts drive the import dialog, and files queues the answers its file chooser gives, in
    // order.
    ScriptedDialogSystem dialogs;
};
KERTO_DB_TEST_SUITE(IssueImportDialogTest);

// Unknown codes are refused by the fields before a file is asked for; a chooser left without
// a file changes nothing; the chosen file is posted and its number shown.
TEST_P(IssueImportDialogTest, ChosenFileIsPostedWithTheTypedHeader) {
    // With EGYRAKTAR "1" the warehouse field is prefilled with "1".
    useParameters({{"EGYRAKTAR", "1"}});
    const std::string path =
        sheetFile("nav.xlsx", {cellsOf({"Item Number", "Description", "Posting Date", "Qty"}),
                               cellsOf({"CSAVAR", "Csavar", "45415", "-4"}, 'n')});
    // The first chooser returns no file and the second returns the workbook.
    dialogs.files = {std::nullopt, path};
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), kIssueImportCaption);
        EXPECT_EQ(d.text(kImportWarehouseId), "1");
        d.setText(kImportReferenceId, "NAV-2024/5");
        // Warehouse 9 does not exist, so the start is refused on the message line and the focus
        // goes back to the warehouse field.
        d.setText(kImportWarehouseId, "9");
        d.setText(kImportBearerId, "KV1");
        d.click(kImportStartId);
        EXPECT_EQ(d.text(kMessageLine), "Nem létező raktár!");
        EXPECT_EQ(d.focusedControl(), kImportWarehouseId);
        d.setText(kImportWarehouseId, "1");
        d.setText(kImportBearerId, "KV9");
        d.click(kImportStartId);
        EXPECT_EQ(d.text(kMessageLine), "Nem létező költségviselő!");
        // The typed codes are checked before any chooser is opened.
        EXPECT_TRUE(dialogs.openRequests.empty());
        d.setText(kImportBearerId, "KV1");
        d.click(kImportStartId);  // the chooser is left without a file
        EXPECT_FALSE(d.ended());
        d.click(kImportStartId);
        // With a file chosen, the import posts and the dialog ends.
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(issueImportDialog(*db, *locks, parameters), 1);
    // Two choosers were opened: the one left without a file and the one that gave the path.
    ASSERT_EQ(dialogs.openRequests.size(), 2u);
    EXPECT_EQ(dialogs.openRequests[0].title, "Navision import kiválasztása");
    EXPECT_EQ(dialogs.openRequests[0].filter, "Excel fájlok (*.xls *.xlsx *.csv)");
    const std::string issue = value("SELECT BF_02 FROM t010 WHERE BF_01 = '04'");
    // The success message ends with the new issue's number, trimmed.
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgImportDone + trim(issue)});
    EXPECT_EQ(value("SELECT BF_18 FROM t010 WHERE BF_01 = '04'"), "NAV-2024/5");
    EXPECT_EQ(value("SELECT BF_08 FROM t010 WHERE BF_01 = '04'"), "KV1");
    // The 4 imported leave 6 of the 10 in stock.
    EXPECT_EQ(number("SELECT SUM(BT_05) FROM t011 WHERE BT_01 = '04'"), 4);

    // A refused import keeps the dialog open with what was typed; nothing more is posted.
    user.clear();
    const std::string before = snapshot();
    dialogs.files = {path, path};  // 4 more of the 6 left, then 4 again: short the second time
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.setText(kImportBearerId, "");  // no cost bearer: taken as none
        d.click(kImportStartId);
        EXPECT_TRUE(d.ended());
    });
    // Posts 4 more, which leaves 2.
    EXPECT_EQ(issueImportDialog(*db, *locks, parameters), 1);
    user.clear();
    const std::string after = snapshot();
    // The third run gets the same file again, and its 4 are more than the 2 left.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        d.click(kImportStartId);
        // The refused import keeps the dialog open, and its warehouse field reads "0001".
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(d.text(kImportWarehouseId), "0001");
        d.click(kImportExitId);
    });
    // Leaving through exit after a refusal returns 0.
    EXPECT_EQ(issueImportDialog(*db, *locks, parameters), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Nincs elegendő készlet : CSAVAR - Csavar - 2024.05.03 - 2.00"});
    EXPECT_EQ(snapshot(), after);
    // Shows that the second run did post.
    EXPECT_NE(before, after);

    // Simplified records keep no issues: the dialog does not open.
    useParameters({{"EGYSZERU", "1"}});
    user.clear();
    // Counts the runs so far, to show that no new dialog is opened.
    const size_t runs = dialogs.runs.size();
    EXPECT_EQ(issueImportDialog(*db, *locks, parameters), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgSimplifiedRecords});
    EXPECT_EQ(dialogs.runs.size(), runs);
}

}  // namespace
}  // namespace kerto::test
