/*
 * Drives a TableBrowser through a RecordingHost that records what it asks of the widget, with the
 * browser built from the list tables lista_f and lista_a. Before each test the fixture empties
 * those tables and recreates kt_items. fillItems generates numbered rows, defineList stores the
 * list "ITM" with four columns, and openItems opens that list, attaches the host and sizes it. The
 * tests then press keys, click, scroll and paint. They compare the page text, the current record,
 * the menus offered, the painted cells and the widths stored back into lista_a.
 */
#include "browse/table_browser.h"

#include <gtest/gtest.h>

#include "browse/action_table.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/schema.h"
#include "lists/list_browser.h"
#include "lists/master_detail.h"
#include "rtl/named_values.h"
#include "rtl/utf8.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

// A grid host that records what the browser asks of the widget.
struct RecordingHost : GridHost {
    int repaints = 0;
    // The last text the browser copied, overwritten by each copy.
    std::string clipboard;
    // The items of the most recent popup menu, kept so a test can compare the whole menu with the
    // one it expects.
    std::vector<std::pair<int, std::string>> lastMenu;
    // Returned from every popup as the chosen item; tests leave it 0 where nothing should be
    // chosen.
    int menuChoice = 0;
    void repaint() override { ++repaints; }
    void setPointer(PointerShape) override {}
    void copyToClipboard(const std::string& text) override { clipboard = text; }
    void focusNextControl(bool) override {}
    void takeFocus() override {}
    int popupMenu(int, int, const std::vector<std::pair<int, std::string>>& items,
                  const std::vector<std::string>&) override {
        lastMenu = items;
        return menuChoice;
    }
    Dialog* dialog() override { return nullptr; }
    // Eight pixels a character.
    int textWidth(const std::string& text, const GridFont&) override {
        // charCount counts characters, not bytes, so "Kód" measures 24 pixels although it is four
        // bytes.
        return 8 * static_cast<int>(charCount(text));
    }
};

class BrowserTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        dropTable("kt_items");
        dropTable("lista_f");
        dropTable("lista_a");
        dropTable("sys04");
        db->loadTableNames();
        checkSchema(*db);
        run({"CREATE TABLE kt_items (K VARCHAR(6), NAME VARCHAR(30), QTY DOUBLE, DAY DATE)"});
        // Starts each test with no recorded user messages, so StoredRightsDecide can expect
        // exactly one.
        user.clear();
    }
    void TearDown() override {
        removeValue("", 'C');
        browserDialogs() = {};
        DbTest::TearDown();
    }
    // Rows K = 000001.. with NAME "tétel n", QTY n.5 and a date.
    void fillItems(int rows) {
        // A ten-row digit table is cross-joined five times below, which gives the numbers 0 to
        // 99999 without a loop of inserts.
        dropTable("kt_digit");
        std::vector<std::string> sql = {"CREATE TABLE kt_digit (d INTEGER)"};
        for (int i = 0; i < 10; ++i)
            sql.push_back("INSERT INTO kt_digit VALUES (" + std::to_string(i) + ")");
        // Number n becomes key n + 1 padded to six digits by right(concat('00000', …), 6), with
        // QTY n + 1.5; for example n = 0 gives '000001' with QTY 1.5. Only numbers below rows are
        // kept.
        sql.push_back(
            "INSERT INTO kt_items SELECT right(concat('00000', a.d*10000 + b.d*1000 + c.d*100 + "
            "e.d*10 + "
            "f.d + 1), 6), concat('tétel ', a.d*10000 + b.d*1000 + c.d*100 + e.d*10 + f.d + 1), "
            "a.d*10000 + b.d*1000 + c.d*100 + e.d*10 + f.d + 1.5, {d'2024-05-01'} FROM kt_digit a, "
            "kt_digit b, kt_digit c, kt_digit e, kt_digit f WHERE a.d*10000 + b.d*1000 + c.d*100 + "
            "e.d*10 + f.d < " +
            std::to_string(rows));
        run(sql);
    }
    // A list "ITM" over kt_items: code, name, quantity, date; handlers as given.
    void defineList(const std::string& insertHandler = "", const std::string& exitFlag = "1") {
        // The insert handler goes into LI1_20 and the exit flag into LI1_22. Column widths are in
        // characters (6, 8, 10, 10), and LI2_16 = 0 stores no pixel width, so the browser works
        // one out.
        run(
            {"INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_07, LI1_20, LI1_21, "
             "LI1_22) VALUES ('ITM', 'Tételek', 'kt_items', 'K', 'kt_items', 'Új;;;;', '" +
                 insertHandler + "', 1, " + exitFlag + ")",
             "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14, "
             "LI2_16) "
             "VALUES ('ITM', 'Kód', '', 'C', 6, 'K', 1, '01', 0)",
             "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14, "
             "LI2_16) "
             "VALUES ('ITM', 'Név', '', 'C', 8, 'NAME', 1, '02', 0)",
             "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14, "
             "LI2_16) "
             "VALUES ('ITM', 'Mennyiség', '@N 999,999.99', 'N', 10, 'QTY', 1, '03', 0)",
             "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14, "
             "LI2_16) "
             "VALUES ('ITM', 'Nap', '@D', 'D', 10, 'DAY', 1, '04', 0)"});
    }
    // The rights are taken by value because openListBrowser may rewrite the string it is given, as
    // StoredRightsDecide shows.
    std::unique_ptr<TableBrowser> openItems(std::string rights = "IIIII") {
        auto b = openListBrowser(*db, rights, "ITM", false, nullptr, true);
        if (b) {
            b->attach(&host);
            b->resize(400, 220);  // a header and ten page rows
        }
        return b;
    }
    RecordingHost host;
};
KERTO_DB_TEST_SUITE(BrowserTest);

TEST_P(BrowserTest, BuildsFromTheListDefinition) {
    fillItems(3);
    defineList("T110APPEND");
    auto b = openItems();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->caption, "Tételek");
    EXPECT_EQ(b->columns.size(), 4u);
    EXPECT_EQ(b->columns[1].width, 90);  // 8 characters, no stored width
    EXPECT_TRUE(b->columns[2].rightAlign);
    // Insert is named and allowed; the other handlers are empty, so their rights go.
    ASSERT_NE(b->action(kKeyInsert), nullptr);
    EXPECT_EQ(b->action(kKeyInsert)->caption, "Új\t- Insert");
    EXPECT_EQ(b->action(kKeyEnter), nullptr);
    EXPECT_EQ(b->rights, "INNIN");
    EXPECT_NE(b->action(kKeyF3), nullptr);
    EXPECT_NE(b->action(kKeyEscape), nullptr);
    // Fewer rows than the page: the rest of the page is empty.
    EXPECT_EQ(b->value("K"), "000001");
    EXPECT_EQ(b->pageText(2, 1), "tétel 3");
    EXPECT_EQ(b->pageText(3, 0), "");
    // Ten page rows hold three records, which leaves 10 − 3 = 7 empty rows.
    EXPECT_EQ(b->emptyRowsAtBottom(), 7);
}

TEST_P(BrowserTest, StoredRightsDecide) {
    fillItems(3);
    defineList();
    // A stored rights row for the list and user ADMIN, all N, is expected to stop that user from
    // opening the list.
    run(
        {"INSERT INTO sys04 (SYS04_01, SYS04_02, SYS04_03, SYS04_04) VALUES ('ITM', 'ADMIN', "
         "'NNNNN', 1)"});
    std::string rights = "IIIII";
    EXPECT_EQ(openListBrowser(*db, rights, "ITM", false, nullptr, true, "ADMIN"), nullptr);
    // The stored rights are written back into the caller's string even though no browser is
    // returned.
    EXPECT_EQ(rights, "NNNNN");
    // Another user's rights are their own.
    rights = "IIIII";
    EXPECT_NE(openListBrowser(*db, rights, "ITM", false, nullptr, true, "KOVACS"), nullptr);
    rights = "IIIII";
    // No list is defined under this name, so opening it gives no browser and one message to the
    // user.
    EXPECT_EQ(openListBrowser(*db, rights, "NINCS", false, nullptr, true), nullptr);
    EXPECT_EQ(user.messages.size(), 1u);
}

TEST_P(BrowserTest, AListOverAMissingTableOpensEmpty) {
    run(
        {"INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_05) VALUES ('BAD', 'Rossz', 'x', "
         "'kt_nincs')",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) VALUES "
         "('BAD', "
         "'Oszlop', 'C', 5, 'NINCS', 1, '01')"});
    std::string rights = "IIIII";
    auto b = openListBrowser(*db, rights, "BAD", false, nullptr, true);
    ASSERT_TRUE(b);
    b->attach(&host);
    b->resize(400, 220);
    EXPECT_EQ(user.textsTitled("ODBC error").size(), 1u);
    // The missing table leaves the browser with table −1 and an empty page.
    EXPECT_EQ(b->table, -1);
    EXPECT_EQ(b->pageText(0, 0), "");
    // Every navigation key and a thumb drag are tried on the empty result before the paint below
    // checks that the header still comes out.
    for (int key : {kKeyDown, kKeyPageDown, kKeyEnd, kKeyUp, kKeyEnter})
        b->key(key, {false, true, false});
    b->scroll(false, ScrollCode::ThumbTrack, 1);
    EXPECT_FALSE(b->paint(400, 220).cells.empty());  // the header is still drawn
}

TEST_P(BrowserTest, PagingKeys) {
    fillItems(35);
    defineList();
    auto b = openItems();
    auto first = [&] { return std::atoi(b->pageText(0, 0).c_str()); };
    auto current = [&] { return std::atoi(b->value("K").c_str()); };
    struct Step {
        const char* what;
        int key;
        Modifiers m;
        int firstRow, currentRecord;
    } steps[] = {
        {"down", kKeyDown, {}, 1, 2},
        {"page down", kKeyPageDown, {}, 11, 12},
        {"page down again", kKeyPageDown, {}, 21, 22},
        {"page up", kKeyPageUp, {}, 11, 12},
        {"ctrl+end: the last full page", kKeyEnd, {false, true, false}, 26, 35},
        {"down at the end stays", kKeyDown, {}, 26, 35},
        {"ctrl+home", kKeyHome, {false, true, false}, 1, 1},
        {"up at the top stays", kKeyUp, {}, 1, 1},
    };
    for (const Step& s : steps) {
        b->key(s.key, s.m);
        EXPECT_EQ(first(), s.firstRow) << s.what;
        EXPECT_EQ(current(), s.currentRecord) << s.what;
    }
    // Down on the last page row scrolls the page by one row.
    b->key(kKeyPageDown, {});
    // From the page starting at 11 with record 11 current, nine downs reach record 20 on the last
    // page row; the tenth down moves the page to 12 and makes record 21 current.
    for (int i = 0; i < 9; ++i) b->key(kKeyDown, {});
    EXPECT_EQ(first(), 11);
    b->key(kKeyDown, {});
    EXPECT_EQ(first(), 12);
    EXPECT_EQ(current(), 21);
}

int movingHandlerCalls = 0;
int movingHandler(TableBrowser* b) {
    ++movingHandlerCalls;
    // The cursor is left at the bottom on purpose, so the test can check that the browser puts the
    // page back where it was.
    b->cursor->goBottom();  // a handler may move the cursor and commit
    b->connection->commit();
    return 1;
}

TEST_P(BrowserTest, AnActionBringsBackTheSameRows) {
    fillItems(25);
    setActionHandler("T110APPEND", movingHandler);
    defineList("T110APPEND");
    // The check runs on the first, second and third page, so restoring only the first page would
    // not pass.
    for (int pageDowns : {0, 1, 2}) {
        auto b = openItems();
        for (int i = 0; i < pageDowns; ++i) b->key(kKeyPageDown, {});
        std::string firstBefore = b->pageText(0, 0);
        movingHandlerCalls = 0;
        EXPECT_EQ(b->runAction(kKeyInsert), 1);
        EXPECT_EQ(movingHandlerCalls, 1);
        EXPECT_EQ(b->pageText(0, 0), firstBefore) << pageDowns << " pages down";
    }
    // The handler is unregistered so that later tests opening the list with this name do not call
    // it.
    setActionHandler("T110APPEND", nullptr);
}

TEST_P(BrowserTest, ThumbInPercentOnALargeResult) {
    fillItems(70000);
    defineList();
    auto b = openItems();
    EXPECT_EQ(b->cursor->rowCount(), 70000);
    // On 70000 rows the thumb works in percent: 50 lands on row 0.5 × 70000 = 35000, and the
    // scroll bar reports a maximum of 100 and a position of 50.
    b->scroll(false, ScrollCode::ThumbPosition, 50);
    EXPECT_EQ(b->pageText(0, 0), "035000");
    int maximum = 0, position = 0;
    b->verticalScroll(maximum, position);
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(position, 50);
}

TEST_P(BrowserTest, TypingOpensFindAndEscNeedsExit) {
    fillItems(3);
    defineList("", "0");
    auto b = openItems();
    std::vector<std::string> finds;
    browserDialogs().find = [&](TableBrowser&, const std::string& text) { finds.push_back(text); };
    b->character("x");
    b->character("ő");
    b->character("-");
    b->key(kKeyRight, {});
    b->character("r");  // the current cell's text
    b->key(kKeyF3, {});
    // "x" and "ő" reach the find dialog as typed, while "-" opens nothing. After moving right to
    // the name column, both "r" and F3 pass the current cell's text, "tétel 1".
    EXPECT_EQ(finds, (std::vector<std::string>{"x", "ő", "tétel 1", "tétel 1"}));
    EXPECT_FALSE(b->exitAllowed);
    // List ITM was defined here with exit flag 0, so Escape has no action.
    EXPECT_EQ(b->action(kKeyEscape), nullptr);
    b->key(kKeyEscape, {});  // nothing to end, nothing happens
    b->key(kKeyC, {false, true, false});
    EXPECT_EQ(host.clipboard, "tétel 1");
}

// The right button on a row offers the row's actions and, with the print right, the export;
// on the header the filter, the sort, the export and the print.
TEST_P(BrowserTest, TheRightButtonOffersTheExportOnRowsAndHeader) {
    fillItems(3);
    defineList("T110APPEND");
    // A list handler named: the print right stays.
    run({"UPDATE lista_f SET LI1_19 = 'ITMLIST' WHERE LI1_01 = 'ITM'"});
    int exports = 0;
    browserDialogs().exportGrid = [&](TableBrowser&) { ++exports; };
    using Items = std::vector<std::pair<int, std::string>>;
    // Row actions carry the id 2000 + key, an entry with id 0 and an empty text separates them
    // from the export, and the header commands are 3000 to 3003.
    const Items rowActions = {{2000 + kKeyInsert, "Új\t- Insert"},
                              {2000 + kKeyF3, "&Keres\t- F3"},
                              {2000 + kKeyEscape, "K&ilép\t- Esc"}};
    Items rowMenu = rowActions;
    rowMenu.push_back({0, ""});
    rowMenu.push_back({3002, "Export\t- ctrl+F12"});
    const Items headerMenu = {{3000, "Szűrő\t- F11"},
                              {3001, "Rendezés\t- F12"},
                              {3002, "Export\t- ctrl+F12"},
                              {3003, "Nyomtat\t- ctrl+F11"}};
    const struct {
        const char* what;
        std::string rights;
        // With 220 pixels shared by a header and ten rows, y = 5 falls on the header and y = 30 on
        // the first row.
        int y;
        Items menu;
        int exports;
    } cases[] = {
        {"row", "IIIII", 30, rowMenu, 1},
        {"header", "IIIII", 5, headerMenu, 1},
        {"row without the print right", "IIIIN", 30, rowActions, 0},
        {"header without the print right", "IIIIN", 5, {headerMenu[0], headerMenu[1]}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = openItems(c.rights);
        ASSERT_TRUE(b);
        exports = 0;
        host.menuChoice = c.exports ? 3002 : 0;  // the export, where it is offered
        b->mouse(MouseAction::RightPress, 10, c.y, {});
        // Without the print right, the row menu loses the separator and the export, and the header
        // menu loses both the export and the print.
        EXPECT_EQ(host.lastMenu, c.menu);
        EXPECT_EQ(exports, c.exports);
    }
}

TEST_P(BrowserTest, DraggedWidthIsStored) {
    fillItems(3);
    defineList();
    {
        // The browser lives only in this block, so the stored width in lista_a is checked after it
        // has been destroyed.
        auto b = openItems();
        b->paint(400, 220);
        ASSERT_EQ(b->columns[1].x, 70);  // the code column is 6 × 10 + 10 wide
        // Drag the border right of "Név" (the left edge of "Mennyiség") to 40 pixels further.
        int border = b->columns[2].x;
        b->mouse(MouseAction::Press, border + 1, 5, {});
        b->mouse(MouseAction::Release, border + 40, 5, {});
        // The new width runs from the column's left edge to the release point. Név starts at 70
        // and Mennyiség at 70 + 90 = 160, so releasing at 200 gives 200 − 70 = 130.
        EXPECT_EQ(b->columns[1].width, 130);
        EXPECT_TRUE(b->widthsChanged);
    }
    // The dragged width is expected in LI2_16 of the column with order '02', so that the reopened
    // list below starts at 130.
    EXPECT_EQ(db->count("lista_a", "LI2_01 = 'ITM' and LI2_14 = '02' and LI2_16 = 130"), 1);
    auto again = openItems();
    EXPECT_EQ(again->columns[1].width, 130);
}

// A column is at least as wide as its heading, the marks of a filter and a sort included,
// however narrow the list made it or the user drags it.
TEST_P(BrowserTest, EveryColumnShowsItsWholeHeading) {
    fillItems(3);
    run(
        {"INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_21, LI1_22) VALUES "
         "('NRW', 'Keskeny', 'kt_items', 'K', 'kt_items', 1, 1)",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14, "
         "LI2_16) VALUES ('NRW', 'Bizonylatszám', '', 'C', 4, 'K', 1, '01', 0)",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14, "
         "LI2_16) VALUES ('NRW', 'ÁFA%', '', 'N', 1, 'QTY', 1, '02', 0)",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14, "
         "LI2_16) VALUES ('NRW', 'Név', '', 'C', 30, 'NAME', 1, '03', 0)"});
    std::string rights = "IIIII";
    auto b = openListBrowser(*db, rights, "NRW", false, nullptr, true);
    ASSERT_TRUE(b);
    b->attach(&host);
    b->resize(600, 220);
    const auto headerWidths = [&] {
        std::vector<int> widths;
        for (const GridCell& cell : b->paint(600, 220).cells)
            if (cell.header) widths.push_back(cell.width);
        return widths;
    };
    // 8 pixels a character and 6 beside it; the last column reaches the scroll bar.
    EXPECT_EQ(headerWidths(), (std::vector<int>{13 * 8 + 6, 4 * 8 + 6, 600 - 17 - 110 - 38}));
    b->userFilter = "x";
    // A filter adds one mark character to the first heading, so it widens to 14 × 8 + 6.
    EXPECT_EQ(headerWidths()[0], 14 * 8 + 6);
    // Dragged narrower than its heading, it keeps the heading.
    const int border = b->columns[2].x;
    b->mouse(MouseAction::Press, border + 1, 5, {});
    // The release lands 30 pixels left of the column's left edge, which would give a negative
    // width, and the heading's 38 pixels still hold.
    b->mouse(MouseAction::Release, border - 30, 5, {});
    EXPECT_EQ(headerWidths()[1], 4 * 8 + 6);
}

// A drawn picture (the printed flag) shows on the rows that hold a record only: the empty rows
// below the last record stay blank.
TEST_P(BrowserTest, CellPicturesStopAtTheLastRecord) {
    fillItems(3);
    defineList();
    run(
        {"INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14, "
         "LI2_16) VALUES ('ITM', 'Nyomtatott', '', 'C', 4, '*PRINTED*', 1, '05', 0)"});
    auto b = openItems();
    ASSERT_TRUE(b);
    ASSERT_EQ(b->columns.back().caption, "Nyomtatott");
    b->key(kKeyHome, {});
    std::vector<std::string> pictures;
    for (const GridCell& cell : b->paint(2000, 220).cells)
        if (!cell.header && cell.x == b->columns.back().x) pictures.push_back(cell.bitmap);
    // Three records fill the first three rows; the seven empty rows below them get no bitmap.
    EXPECT_EQ(pictures,
              (std::vector<std::string>{"PRINT2", "PRINT2", "PRINT2", "", "", "", "", "", "", ""}));
}

TEST_P(BrowserTest, PaintingHeadersAndCells) {
    fillItems(3);
    defineList();
    auto b = openItems();
    b->userFilter = "x";
    b->userSort = "y";
    b->focused = true;
    GridPaint p = b->paint(400, 220);
    ASSERT_GE(p.cells.size(), 4u);
    // With both a filter and a sort set, the first header cell carries both marks before its
    // caption, and the next header has none.
    EXPECT_EQ(p.cells[0].text, "×¤Kód");
    EXPECT_EQ(p.cells[0].marker, "×¤");
    EXPECT_EQ(p.cells[1].marker, "");
    // The last column reaches the scroll bar.
    const GridCell& lastHeader = p.cells[3];
    // The last header ends at the 17-pixel scroll bar: 400 − 17 = 383.
    EXPECT_EQ(lastHeader.x + lastHeader.width, 400 - 17);
    // Row 1: the current cell in the cursor colours, a number formatted in purple-blue, a date.
    const GridCell& currentCell = p.cells[4];
    EXPECT_EQ(currentCell.background, b->currentBack);
    const GridCell& quantity = p.cells[6];
    // The mask "@N 999,999.99" formats 1.5 into ten right-aligned characters with two decimals.
    EXPECT_EQ(quantity.text, "      1.50");
    EXPECT_EQ(quantity.textColor, rgb(128, 0, 255));
    EXPECT_TRUE(quantity.rightAlign);
    EXPECT_EQ(p.cells[7].text, "2024.05.01");
    EXPECT_EQ(p.cells[7].textColor, rgb(0, 128, 220));
    // Without a mask a number is drawn black as stored.
    b->columns[2].mask.clear();
    p = b->paint(400, 220);
    EXPECT_EQ(p.cells[6].textColor, rgb(0, 0, 0));
    // Hidden columns are not drawn at all.
    for (auto& c : b->columns) c.visible = false;
    EXPECT_TRUE(b->paint(400, 220).cells.empty());
}

TEST_P(BrowserTest, MasterMovesTheDetail) {
    fillItems(5);
    defineList();
    dropTable("kt_lines");
    run({"CREATE TABLE kt_lines (K VARCHAR(6), LINE VARCHAR(10))",
         "INSERT INTO kt_lines VALUES ('000001', 'a1')",
         "INSERT INTO kt_lines VALUES ('000002', 'b1')",
         "INSERT INTO kt_lines VALUES ('000002', 'b2')",
         "INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_26) VALUES ('LIN', "
         "'Sorok', "
         "'kt_lines', 'LINE', 'kt_lines', '`K` = ''<K>''')",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) VALUES "
         "('LIN', "
         "'Kód', 'C', 6, 'K', 1, '01')",
         "INSERT INTO lista_a (LI2_01, LI2_03, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) VALUES "
         "('LIN', "
         "'Sor', 'C', 10, 'LINE', 1, '02')"});
    auto master = openItems();
    std::string rights = "IIIII";
    auto detail = openListBrowser(*db, rights, "LIN", true, nullptr, true);
    ASSERT_TRUE(detail);
    detail->resize(400, 220);
    EXPECT_EQ(detail->pageText(0, 1), "");  // an empty detail shows nothing yet
    // Linking alone loads nothing; propagateRowChange fills the detail's relation template `K` =
    // '<K>' with the master's current key and reloads the detail.
    linkBrowsers({master.get(), detail.get()});
    master->propagateRowChange();
    EXPECT_EQ(detail->pageText(0, 1), "a1");
    master->key(kKeyDown, {});
    EXPECT_EQ(detail->pageText(0, 1), "b1");
    EXPECT_EQ(detail->pageText(1, 1), "b2");
    // Moving the master refills the relation by itself, with no further propagate call.
    EXPECT_EQ(detail->relationFilled, "`K` = '000002'");
    master->key(kKeyDown, {});
    // The third master record has no lines in kt_lines, so the detail page goes empty.
    EXPECT_EQ(detail->pageText(0, 1), "");

    // A master value with a quote stays a value: the condition keeps its shape.
    run({"INSERT INTO kt_items (K, NAME) VALUES ('0''or''', 'idézőjel')",
         "INSERT INTO kt_lines VALUES ('0''or''', 'q1')"});
    // The quote character sorts before the digit '0', so ctrl+home lands on the new key "0'or'"
    // and not on '000001'.
    master->key(kKeyHome, {false, true, false});
    ASSERT_EQ(master->value("K"), "0'or'");
    // The quotes in the key are doubled inside the literal, so the whole value stays a single
    // string.
    EXPECT_EQ(detail->relationFilled, "`K` = '0''or'''");
    EXPECT_EQ(detail->pageText(0, 1), "q1");
    EXPECT_EQ(detail->pageText(1, 1), "");
}

}  // namespace
}  // namespace kerto::test
