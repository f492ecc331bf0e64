// Stock documents as a new user enters them, from the first login on a new database: the
// master data typed into the record forms of the menu, a receipt and an issue typed into their
// dialogs, and the rows and stock they leave behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/odbc_api.h"
#include "db/return_codes.h"
#include "documents/amounts.h"
#include "documents/issue_dialogs.h"
#include "documents/receipt_changes.h"
#include "documents/receipt_dialogs.h"
#include "forms/form.h"
#include "frame/startup.h"
#include "print/preview_model.h"
#include "print/preview_window.h"
#include "reports/document_print.h"
#include "rtl/clock.h"
#include "rtl/format.h"
#include "tests/gui/e2e_player.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

constexpr const char* kPassword = "raktar-jelszo";
constexpr int kListGrid = 101;      // the master-data list
constexpr int kDocumentGrid = 115;  // the first list of the document windows
constexpr int kLineGrid = 116;      // the second: the lines of the document chosen in the first
constexpr int kListPrint = 105;     // the list's print button, F9

const Window kReceipts{"Bevét bizonylatok", "LISTA_BR3"};
const Window kReceiptHeader{"Bevét bizonylat - Felvitel", "T010BEVET"};
const Window kReceiptLines{kReceiptLineCaption, "T010BEVETRECORD"};
const Window kLineChange{kReceiptUpdateCaption, "T010BEVETUPDATE"};
// From the list a receipt prints with its payment entries.
const Window kPrint{kPaymentsPrintTitle, kDocumentPrintTemplate};
const Window kPreview{QString(kPreviewCaption) + "*"};
const Window kIssues{"Kiadások", "LISTA_BR2"};
const Window kIssueHeader{"Kiadás - Felvitel", "T010KI"};
const Window kIssueLines{kIssueLineCaption, "T010BEVETRECORD"};

// Today as typed into a date field: its digits.
QString todayTyped() {
    return QString::fromStdString(todayIso()).remove('-');
}

// Waits until the field of the window is empty again: the record or line was saved.
Player::Step emptied(Window window, int field) {
    return [window, field] {
        QLineEdit* edit = controlOf<QLineEdit>(window.open(), field);
        return edit && edit->text().trimmed().isEmpty();
    };
}

// Waits until the window's line list shows this many lines.
Player::Step linesShown(Window window, int count) {
    return [window, count] {
        auto* lines = controlOf<QTreeWidget>(window.open(), kLineListId);
        return lines && lines->topLevelItemCount() == count;
    };
}

// One record through the menu's master data: Insert in the list, the fields typed, "Rendben",
// then the append form and the list left.
void addRecord(Player& player, const char* entry, const char* list,
               std::vector<std::pair<int, QString>> fields) {
    const Window form = Window(QString::fromUtf8(list) + " - Felvitel");
    player.add(menu(entry));
    player.add(keyIn(list, kListGrid, Qt::Key_Insert));
    player.add(typeDialog(form, fields, kConfirmButton));
    player.add(emptied(form, fields.front().first));
    player.add(clickIn(form, kCancelButton));
    player.add(closeWindow(list));
}

// What a new user sets up before the first receipt: a VTSZ number (a VAT rate exists on a new
// database), two items and a supplier.
void enterMasterData(Player& player) {
    addRecord(player, "VTSZ/SZJ számok", "VTSZ/SZJ",
              {{201, "7318"}, {202, "Csavarok, anyák"}, {203, "1"}, {204, "N"}});
    addRecord(player, "Terméktörzs", "Terméktörzs",
              {{201, "CSAVAR"}, {202, "Csavar M6x40"}, {203, "7318"}, {204, "db"}});
    addRecord(player, "Terméktörzs", "Terméktörzs",
              {{201, "ANYA"}, {202, "Anya M6"}, {203, "7318"}, {204, "db"}});
    addRecord(player, "Vevőtörzs", "Vevőtörzs",
              {{201, "00001"}, {202, "Vas és Társa Kft."}, {203, "Pécs"}});
}

struct TypedLine {
    QString item, quantity, price;
};

// A receipt from the receipts' list: Insert, the header typed, "Tovább" to the line entry,
// each line typed and saved, then the line entry, the header and the list left.
void enterReceipt(Player& player, const std::vector<TypedLine>& lines) {
    player.add(menu("Bevét bizonylatok"));
    player.add(keyIn(kReceipts, kDocumentGrid, Qt::Key_Insert));
    player.add(typeDialog(kReceiptHeader,
                          {{kHeaderPartnerId, "00001"},
                           {kHeaderPaymentId, "01"},
                           {kHeaderDateId, todayTyped()},
                           {kHeaderPerformanceId, todayTyped()},
                           {kHeaderDueId, todayTyped()}},
                          kHeaderNextId));
    int count = 0;
    for (const TypedLine& line : lines) {
        std::vector<std::pair<int, QString>> typed = {
            {kLineItemId, line.item}, {kLineQuantityId, line.quantity}, {kLinePriceId, line.price}};
        if (count == 0) typed.insert(typed.begin(), {kLineWarehouseId, "0001"});
        player.add(typeDialog(kReceiptLines, typed, kLineSaveId));
        player.add(linesShown(kReceiptLines, ++count));
    }
    player.add(clickIn(kReceiptLines, kLineExitId));
    player.add(closeWindow(kReceipts));
}

// An issue of one line from the issues' list, likewise.
void enterIssue(Player& player, const QString& item, const QString& quantity) {
    player.add(menu("Kiadások"));
    player.add(keyIn(kIssues, kDocumentGrid, Qt::Key_Insert));
    player.add(clickIn(kIssueHeader, kIssueNextId));
    player.add(typeDialog(
        kIssueLines, {{kLineWarehouseId, "0001"}, {kLineItemId, item}, {kLineQuantityId, quantity}},
        kLineSaveId));
    player.add(linesShown(kIssueLines, 1));
    player.add(clickIn(kIssueLines, kLineExitId));
    player.add(closeWindow(kIssues));
}

// In the receipts' list, the current line of the receipt changed to the typed price and
// quantity ("Módosít" is Enter in the lines' list), the warning answered.
void changeLine(Player& player, const QString& price, const QString& quantity) {
    player.add(keyIn(kReceipts, kLineGrid, Qt::Key_Return));
    player.add(typeDialog(kLineChange, {{kUpdatePriceId, price}, {kUpdateQuantityId, quantity}},
                          kUpdateSaveId));
}

// The database after the program has left it.
class Books {
  public:
    explicit Books(const std::string& alias) : db_(alias, "", "", 1) {
        ensureOdbcBound();
        EXPECT_TRUE(odbcOk(db_.connect()));
    }
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> read;
        const int rc = db_.queryRows(sql, read);
        EXPECT_TRUE(odbcOk(rc) || odbcNoData(rc)) << sql;
        for (auto& row : read)
            for (auto& value : row) value = trim(value);
        return read;
    }
    // A number as it is stored, to two decimals.
    static std::string amount(const std::string& stored) {
        return trim(numberText(amountValue(stored), 19, 2));
    }

  private:
    Connection db_;
};

TEST(DocumentsEndToEnd, AReceiptAndAnIssueTypedInLandInTheBooks) {
    TempDir dir;
    const std::string alias = dir.path() + "bizonylatok.db";
    ASSERT_TRUE(initDatabase(alias, kPassword));
    Player player;
    logIn(player, "ADMIN", kPassword);
    enterMasterData(player);
    enterReceipt(player, {{"CSAVAR", "10", "100"}, {"ANYA", "5", "20"}});
    enterIssue(player, "CSAVAR", "4");
    leaveProgram(player);
    player.start();
    EXPECT_EQ(runKerto(alias), 0);
    EXPECT_TRUE(player.finished());

    Books books(alias);
    using Rows = std::vector<std::vector<std::string>>;
    const std::string today = todayIso();
    EXPECT_EQ(books.rows("select T109_01, T109_02, T109_03 from t109"),
              (Rows{{"7318", "Csavarok, anyák", "1"}}));
    EXPECT_EQ(books.rows("select T111_01, T111_02, T111_03 from t111"),
              (Rows{{"00001", "Vas és Társa Kft.", "Pécs"}}));
    // Headers: the receipt from the supplier paid in cash, and the issue.
    Rows headers =
        books.rows("select BF_01, BF_05, BF_12, BF_04, BF_13, BF_14 from t010 order by BF_01");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0][0], "01");
    EXPECT_EQ(headers[0][1], "00001");
    EXPECT_EQ(headers[0][2], "01");
    EXPECT_EQ(headers[0][3].substr(0, 10), today);
    EXPECT_EQ(Books::amount(headers[0][4]), "1100.00");
    EXPECT_EQ(Books::amount(headers[0][5]), "297.00");
    EXPECT_EQ(headers[1][0], "04");
    EXPECT_EQ(Books::amount(headers[1][4]), "400.00");
    // Lines: two received, one issued.
    Rows lines =
        books.rows("select BT_01, BT_03, BT_04, BT_05, BT_10 from t011 order by BT_01, BT_17");
    for (auto& line : lines)
        for (std::size_t i = 3; i < line.size(); ++i) line[i] = Books::amount(line[i]);
    EXPECT_EQ(lines, (Rows{{"01", "0001", "CSAVAR", "10.00", "100.00"},
                           {"01", "0001", "ANYA", "5.00", "20.00"},
                           {"04", "0001", "CSAVAR", "4.00", "100.00"}}));
    // The books agree: each stock row is what came in less what went out, and so is the item's.
    Rows stock = books.rows("select T021_01, T021_02, T021_03 from t021 order by T021_02");
    for (auto& row : stock) row[2] = Books::amount(row[2]);
    EXPECT_EQ(stock, (Rows{{"0001", "ANYA", "5.00"}, {"0001", "CSAVAR", "6.00"}}));
    EXPECT_EQ(books.rows("select T021_01, T021_02 from t021 where T021_03 <> (select "
                         "coalesce(sum(case when BT_01 = '01' then BT_05 else -BT_05 end), 0) "
                         "from t011 where BT_03 = T021_01 and BT_04 = T021_02)"),
              Rows{});
    Rows items = books.rows("select T110_01, T110_05, T110_07 from t110 order by T110_01");
    for (auto& row : items)
        for (std::size_t i = 1; i < row.size(); ++i) row[i] = Books::amount(row[i]);
    EXPECT_EQ(items, (Rows{{"ANYA", "5.00", "20.00"}, {"CSAVAR", "6.00", "100.00"}}));
}

// The books as the checks of the period compare them.
std::vector<std::vector<std::string>> snapshot(const std::string& alias) {
    Books books(alias);
    std::vector<std::vector<std::string>> all;
    for (const char* sql :
         {"select * from t010 order by BF_01, BF_02", "select * from t011 order by BT_01, BT_17",
          "select * from t021 order by T021_01, T021_02", "select * from t110 order by T110_01"})
        for (auto& row : books.rows(sql)) all.push_back(row);
    return all;
}

std::string periodYear(int offset) {
    return std::to_string(std::stoi(todayIso().substr(0, 4)) + offset);
}

bool storePeriod(const std::string& alias, const std::string& year) {
    return storeParameter(alias, "KID_START", year + "0101") &&
           storeParameter(alias, "KID_END", year + "1231");
}

// A line of a receipt of this year is changed and another deleted from the receipts' list
// while the accounting period is this year; once the period is last year, both are refused
// with the period's message and the books stay as they were.
TEST(DocumentsEndToEnd, ReceiptLinesChangeOnlyInTheAccountingPeriod) {
    TempDir dir;
    const std::string alias = dir.path() + "idoszak.db";
    ASSERT_TRUE(initDatabase(alias, kPassword));
    ASSERT_TRUE(storePeriod(alias, periodYear(0)));
    {
        Player player;
        logIn(player, "ADMIN", kPassword);
        enterMasterData(player);
        enterReceipt(player, {{"CSAVAR", "10", "100"}, {"ANYA", "5", "20"}});
        player.add(menu("Bevét bizonylatok"));
        changeLine(player, "120", "8");
        player.add(answerBox("&Igen"));  // the change reaches every issue of the line
        player.add(keyIn(kReceipts, kLineGrid, Qt::Key_Down));
        player.add(keyIn(kReceipts, kLineGrid, Qt::Key_Delete));
        player.add(answerBox("&Igen"));
        player.add(closeWindow(kReceipts));
        leaveProgram(player);
        player.start();
        EXPECT_EQ(runKerto(alias), 0);
        EXPECT_TRUE(player.finished());
    }
    {
        Books books(alias);
        using Rows = std::vector<std::vector<std::string>>;
        Rows lines = books.rows("select BT_04, BT_05, BT_10 from t011");
        for (auto& line : lines)
            for (std::size_t i = 1; i < line.size(); ++i) line[i] = Books::amount(line[i]);
        EXPECT_EQ(lines, (Rows{{"CSAVAR", "8.00", "120.00"}}));
        Rows stock = books.rows("select T021_02, T021_03 from t021 order by T021_02");
        for (auto& row : stock) row[1] = Books::amount(row[1]);
        EXPECT_EQ(stock, (Rows{{"ANYA", "0.00"}, {"CSAVAR", "8.00"}}));
        Rows totals = books.rows("select BF_13 from t010");
        ASSERT_EQ(totals.size(), 1u);
        EXPECT_EQ(Books::amount(totals[0][0]), "960.00");
    }

    ASSERT_TRUE(storePeriod(alias, periodYear(-1)));
    const auto before = snapshot(alias);
    std::string changeRefused, deleteRefused;
    {
        Player player;
        logIn(player, "ADMIN", kPassword);
        player.add(menu("Bevét bizonylatok"));
        changeLine(player, "150", "3");
        player.add(readBox(changeRefused));
        player.add(closeWindow(kLineChange));
        player.add(keyIn(kReceipts, kLineGrid, Qt::Key_Delete));
        player.add(readBox(deleteRefused));
        player.add(closeWindow(kReceipts));
        leaveProgram(player);
        player.start();
        EXPECT_EQ(runKerto(alias), 0);
        EXPECT_TRUE(player.finished());
    }
    const std::string last = periodYear(-1);
    EXPECT_EQ(changeRefused,
              "Könyvelési időszakon kívüli dátum : " + last + ".01.01-" + last + ".12.31");
    EXPECT_EQ(deleteRefused, kMsgOutsidePeriod);
    EXPECT_EQ(snapshot(alias), before);
}

// What a command-line tool prints for the file; empty when it cannot be run.
std::string toolOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput().toStdString();
}

// The PDF files in the folder.
QStringList pdfFiles(const std::string& folder) {
    QStringList found;
    for (const QFileInfo& f : QDir(QString::fromStdString(folder)).entryInfoList({"*.pdf"}))
        found << f.absoluteFilePath();
    return found;
}

// The receipt's print from its list: the print dialog confirmed, the preview shown, and the
// preview's PDF written under the name the file dialog offers in the user's home folder.
TEST(DocumentsEndToEnd, AReceiptPrintedFromItsListReachesThePreviewAndAPdf) {
    TempDir dir;
    const std::string alias = dir.path() + "nyomtatas.db";
    ASSERT_TRUE(initDatabase(alias, kPassword));
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(dir.path()));
    bool previewShown = false;
    Player player;
    logIn(player, "ADMIN", kPassword);
    enterMasterData(player);
    enterReceipt(player, {{"CSAVAR", "10", "100"}, {"ANYA", "5", "20"}});
    player.add(menu("Bevét bizonylatok"));
    player.add(clickIn(kReceipts, kListPrint));
    player.add(clickIn(kPrint, kConfirmButton));
    player.add(inDialog(kPreview, [&](QWidget*) { previewShown = true; }));
    player.add(clickTool(kPreview, kPreviewPdf));
    player.add(acceptFileDialog(kPdfSaveTitle));
    player.add([&dir] { return kPreview.open() && !pdfFiles(dir.path()).isEmpty(); });
    player.add(clickTool(kPreview, kPreviewExit));
    player.add(closeWindow(kReceipts));
    leaveProgram(player);
    player.start();
    EXPECT_EQ(runKerto(alias), 0);
    EXPECT_TRUE(player.finished());
    qputenv("HOME", home);
    EXPECT_TRUE(previewShown);

    const QStringList pdfs = pdfFiles(dir.path());
    ASSERT_EQ(pdfs.size(), 1);
    const QString pdf = pdfs.front();
    const std::string info = toolOutput("pdfinfo", {pdf});
    ASSERT_NE(info.find("Pages:"), std::string::npos) << info;
    EXPECT_GE(std::stoi(info.substr(info.find("Pages:") + 6)), 1);
    const auto numbers = Books(alias).rows("select BF_02 from t010");
    ASSERT_EQ(numbers.size(), 1u);
    const std::string text = toolOutput("pdftotext", {"-layout", pdf, "-"});
    EXPECT_NE(text.find(numbers[0][0]), std::string::npos) << text;
    EXPECT_NE(text.find("Csavar M6x40"), std::string::npos) << text;
}

}  // namespace
}  // namespace kerto::test
