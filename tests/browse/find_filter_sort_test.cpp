/*
 * Tests the find, filter and sort features of list and table browsers against a live database,
 * once per dialect the fixture suite runs. SetUp fills kt_ffs with twelve rows whose names hold
 * quotes, backslashes, percent, underscore, exclamation marks and accented letters. Each test
 * defines the list "FFS" over it, opens a browser with open() and reads the whole result with
 * keys(). The earlier tests call findText, setFilterLine, applyFilter, applySort and the compose
 * functions directly. The later tests push scripts into a ScriptedDialogSystem and press the keys
 * or send the commands that open each dialog; every script is used up by one opened dialog.
 */
#include "browse/find_filter_sort.h"

#include <gtest/gtest.h>

#include "browse/builders.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/schema.h"
#include "forms/form.h"
#include "lists/list_browser.h"
#include "rtl/named_values.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"
#include "tests/support/db_fixture.h"
#include "tests/support/fake_dialog.h"

namespace kerto::test {
namespace {

using Keys = std::vector<std::string>;

// Grid host that ignores paint, pointer, clipboard and focus-move requests; takeFocus only counts
// itself in focusTaken. dialog() returns null and popupMenu returns 0, so nothing is shown through
// the host.
struct NullHost : GridHost {
    int focusTaken = 0;
    void repaint() override {}
    void setPointer(PointerShape) override {}
    void copyToClipboard(const std::string&) override {}
    void focusNextControl(bool) override {}
    void takeFocus() override { ++focusTaken; }
    int popupMenu(int, int, const std::vector<std::pair<int, std::string>>&,
                  const std::vector<std::string>&) override {
        return 0;
    }
    Dialog* dialog() override { return nullptr; }
    int textWidth(const std::string&, const GridFont&) override { return 0; }
};

// Columns of the list "FFS": code, name, quantity, day.
constexpr int kCode = 0, kName = 1, kQuantity = 2, kDay = 3;

// Fixture shared by every parameterised test: SetUp rebuilds the data, the helpers open a browser
// over it and read back its rows, conditions and header markers.
class FindFilterSortTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The list tables are dropped with kt_ffs, and the table names are reloaded before
        // checkSchema runs, so defineList always inserts into freshly checked lista_f and lista_a.
        for (const char* t : {"kt_ffs", "lista_f", "lista_a", "sys04"}) dropTable(t);
        db->loadTableNames();
        checkSchema(*db);
        run({"CREATE TABLE kt_ffs (K VARCHAR(6), NAME VARCHAR(40), QTY DOUBLE, DAY DATE)"});
        // Rows 000008 and 000009 share the day 2024-08-15, which the sort tests use as a tie.
        // 'O''Brien' doubles the quote inside the SQL literal, and the C++ literal for row 000005
        // holds a single backslash.
        const char* rows[][4] = {
            {"000001", "Alma", "1.5", "2024-05-01"},
            {"000002", "cab kft", "12", "2024-05-02"},
            {"000003", "ab Bt", "5", "2024-06-15"},
            {"000004", "O''Brien", "7", "2024-06-20"},
            {"000005", "back\\slash", "3", "2024-07-01"},
            {"000006", "100% pamut", "20", "2024-07-10"},
            {"000007", "100 pamut", "25", "2024-08-01"},
            {"000008", "a_b", "2", "2024-08-15"},
            {"000009", "axb", "9", "2024-08-15"},
            {"000010", "Árvíztűrő tükörfúrógép", "40", "2024-09-10"},
            {"000011", "hi! ott", "11", "2024-10-01"},
            {"000012", "Zárt KFT", "100", "2024-12-24"},
        };
        std::vector<std::string> sql;
        for (const auto& r : rows)
            sql.push_back(std::string("INSERT INTO kt_ffs VALUES ('") + r[0] + "', '" + r[1] +
                          "', " + r[2] + ", {d'" + r[3] + "'})");
        run(sql);
        // Messages recorded while setting up are dropped, so each test sees only those its own
        // calls produce.
        user.clear();
    }
    void TearDown() override {
        removeValue("", 'C');
        // Dialogs registered through registerFindFilterSort in one test must not remain for the
        // next.
        browserDialogs() = {};
        DbTest::TearDown();
    }
    // The list over kt_ffs, with an optional base filter (LI1_06).
    void defineList(const std::string& baseFilter = "") {
        // The caption 'Tételek' is the one the dialog titles show. The four lista_a rows are
        // ordered '01' to '04', matching kCode to kDay. The name column is 20 wide, and the
        // quantity mask's picture "999,999.99" has ten characters; these are the limits the filter
        // dialog puts on its value edit.
        run(
            {"INSERT INTO lista_f (LI1_01, LI1_02, LI1_03, LI1_04, LI1_05, LI1_06, LI1_21, LI1_22) "
             "VALUES ('FFS', 'Tételek', 'kt_ffs', 'K', 'kt_ffs', '" +
                 baseFilter + "', 1, 1)",
             "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) "
             "VALUES ('FFS', 'Kód', '', 'C', 6, 'K', 1, '01')",
             "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) "
             "VALUES ('FFS', 'Név', '', 'C', 20, 'NAME', 1, '02')",
             "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) "
             "VALUES ('FFS', 'Mennyiség', '@N 999,999.99', 'N', 10, 'QTY', 1, '03')",
             "INSERT INTO lista_a (LI2_01, LI2_03, LI2_04, LI2_05, LI2_06, LI2_07, LI2_11, LI2_14) "
             "VALUES ('FFS', 'Nap', '@D', 'D', 10, 'DAY', 1, '04')"});
    }
    // A browser with five rows on its page.
    std::unique_ptr<TableBrowser> open() {
        std::string rights = "IIIII";
        auto b = openListBrowser(*db, rights, "FFS", false, nullptr, true);
        // A null browser is returned as it is; each caller asserts on it before using it.
        if (b) {
            b->attach(&host);
            b->resize(400, 120);
        }
        return b;
    }
    // Every code of the browser's result, in its order (the page is left as it was fetched).
    static Keys keys(TableBrowser& b, const char* column = "K") {
        Keys out;
        // A non-zero goTop means there is no row, and the result stays empty. The do-while reads
        // the current row before each skip, so the last row is kept, and it stops when skip(1)
        // reports that it ran past the end.
        if (b.cursor->goTop() != 0) return out;
        do out.push_back(b.cursor->field(column));
        while (b.cursor->skip(1) == 0);
        return out;
    }
    // The field item is the text that names a column in filter lines and sort keys; the tests pass
    // it where a dialog would.
    std::string item(const TableBrowser& b, int column) {
        return fieldItem(b.columns[static_cast<std::size_t>(column)]);
    }
    std::string q() const { return db->quoteChar(); }
    // The text form of a condition on a text column in this database's dialect.
    std::string textName(const std::string& name) const {
        std::string quoted = q() + name + q();
        // On MariaDB a text column is compared through CONVERT(... USING utf8mb4). Elsewhere it is
        // only quoted: with q() returning a double quote, NAME becomes "NAME".
        return isMaria() ? "CONVERT(" + quoted + " USING utf8mb4)" : quoted;
    }
    // The first header cell carries the markers: "×" for a user filter, "¤" for a user sort, "×¤"
    // for both and "" for neither.
    std::string firstHeaderMarker(TableBrowser& b) { return b.paint(400, 120).cells[0].marker; }
    // Each test ends by expecting zero of these, which shows that every statement it generated
    // ran.
    size_t odbcErrors() const { return user.textsTitled("ODBC error").size(); }

    NullHost host;
};
KERTO_DB_TEST_SUITE(FindFilterSortTest);

// The field item is laid out in characters, not bytes: the caption fills 49 characters and then
// ';', the name runs up to the ';' at index 99, the type sits at 100, ';' at 101, and the
// 13-character mask follows, 115 characters in all.
TEST(FieldItem, LayoutCountsCharacters) {
    BrowseColumn c;
    c.caption = "Mennyiség";
    c.fetchName = "QTY";
    c.type = 'N';
    c.mask = "@N 999,999.99";
    const std::string s = fieldItem(c);
    const auto chars = splitChars(s);
    ASSERT_EQ(chars.size(), 102u + 13u);
    EXPECT_EQ(chars[49], ";");
    EXPECT_EQ(chars[99], ";");
    EXPECT_EQ(chars[100], "N");
    EXPECT_EQ(chars[101], ";");
    // "Mennyiség" has nine characters but ten bytes, so a byte count of 10 is needed to reach its
    // end.
    EXPECT_EQ(s.substr(0, 9 + 1), "Mennyiség");  // "é" is two bytes
    const FieldItemParts parts = parseFieldItem(s);
    EXPECT_EQ(parts.name, "QTY");
    EXPECT_EQ(parts.type, 'N');
    EXPECT_EQ(parts.mask, "@N 999,999.99");
    // Computed columns and expressions are never offered.
    c.expression = "*PRINTED*";
    EXPECT_FALSE(offeredColumn(c));
    c.expression = "(QTY*2) AS D";
    EXPECT_FALSE(offeredColumn(c));
    c.expression = "QTY";
    EXPECT_TRUE(offeredColumn(c));
}

// Where the cursor stands before a find: the first row, the fifth row (four Down presses from row
// one), or the last row after End.
enum class Start { Top, FifthRow, LastPage };

// Each case opens a fresh browser. The options are used here in the order first-word,
// case-sensitive, direction (1 down, -1 up) and turn-into-filter. The page holds five rows, so a
// match beyond 000005 becomes the first row shown.
TEST_P(FindFilterSortTest, FindOnThePageAndInTheCursor) {
    defineList();
    struct Case {
        const char* what;
        Start start;
        int column;
        const char* text;
        FindOptions options;
        // Starting from the top, "ab" as a substring first hits "cab kft" (000002), while the
        // first-word option skips it for "ab Bt" (000003).
        const char* current;  // code of the current row afterwards
        const char* firstOnPage;
        bool found;
    } cases[] = {
        {"SUB matches inside",
         Start::Top,
         kName,
         "ab",
         {false, false, 1, false},
         "000002",
         "000001",
         true},
        {"FIRST needs the beginning",
         Start::Top,
         kName,
         "ab",
         {true, false, 1, false},
         "000003",
         "000001",
         true},
        {"accents folded, off the page",
         Start::Top,
         kName,
         "arvizturo",
         {false, false, 1, false},
         "000010",
         "000010",
         true},
        {"accented text finds the same",
         Start::Top,
         kName,
         "ÁRVÍZTŰRŐ tük",
         {true, false, 1, false},
         "000010",
         "000010",
         true},
        {"case-insensitive finds lower case",
         Start::Top,
         kName,
         "KFT",
         {false, false, 1, false},
         "000002",
         "000001",
         true},
        {"case-sensitive passes the lower case",
         Start::Top,
         kName,
         "KFT",
         {false, true, 1, false},
         "000012",
         "000012",
         true},
        {"case-sensitive, no such case",
         Start::Top,
         kName,
         "Kft",
         {false, true, 1, false},
         "000001",
         "000001",
         false},
        {"up from the fifth row on the page",
         Start::FifthRow,
         kName,
         "cab",
         {false, false, -1, false},
         "000002",
         "000001",
         true},
        {"up off the page",
         Start::LastPage,
         kName,
         "ab",
         {false, false, -1, false},
         "000003",
         "000003",
         true},
        {"up with a quote",
         Start::LastPage,
         kName,
         "o'b",
         {true, false, -1, false},
         "000004",
         "000004",
         true},
        // Nothing found: the page and the row stay as they were.
        {"up, not found, on the last page",
         Start::LastPage,
         kName,
         "nincs",
         {false, false, -1, false},
         "000012",
         "000008",
         false},
        {"up, not found, on the fifth row",
         Start::FifthRow,
         kName,
         "nincs",
         {false, false, -1, false},
         "000005",
         "000001",
         false},
        {"down, not found, on the fifth row",
         Start::FifthRow,
         kName,
         "nincs",
         {false, false, 1, false},
         "000005",
         "000001",
         false},
        {"down, not found, on the last page",
         Start::LastPage,
         kName,
         "nincs",
         {false, false, 1, false},
         "000012",
         "000008",
         false},
        {"a date is always contained",
         Start::Top,
         kDay,
         "05.02",
         {true, false, 1, false},
         "000002",
         "000001",
         true},
        {"a date off the page",
         Start::Top,
         kDay,
         "12.24",
         {true, false, 1, false},
         "000012",
         "000012",
         true},
        {"a number as its mask shows it",
         Start::Top,
         kQuantity,
         "100",
         {true, false, 1, false},
         "000012",
         "000012",
         true},
        {"a number on the page",
         Start::Top,
         kQuantity,
         "7.00",
         {true, false, 1, false},
         "000004",
         "000001",
         true},
    };
    for (const Case& c : cases) {
        auto b = open();
        ASSERT_TRUE(b);
        // From row 000001, four Down presses reach 000005 on the same page.
        if (c.start == Start::FifthRow)
            for (int i = 0; i < 4; ++i) b->key(kKeyDown, {});
        // With these modifiers End reaches 000012, and the page then starts at 000008, as the
        // cases that find nothing expect.
        if (c.start == Start::LastPage) b->key(kKeyEnd, {false, true, false});
        // Only the message of the find itself is checked below.
        user.clear();
        EXPECT_EQ(findText(*b, c.column, c.text, c.options), c.found ? 1 : 0) << c.what;
        EXPECT_EQ(b->value("K"), c.current) << c.what;
        EXPECT_EQ(b->pageText(0, kCode), c.firstOnPage) << c.what;
        // A failed find leaves exactly one message under "Üzenet"; a successful one leaves none.
        EXPECT_EQ(user.textsTitled("Üzenet"),
                  c.found ? Keys{} : Keys{"A keresett szöveget nem találtam!"})
            << c.what;
        EXPECT_FALSE(user.waiting) << c.what;
    }
}

TEST_P(FindFilterSortTest, FindTurnedIntoAFilter) {
    defineList();
    auto b = open();
    EXPECT_EQ(findText(*b, kName, "kft", {false, false, 1, true}), 1);
    EXPECT_EQ(b->filterLines[0], "KFT");
    EXPECT_EQ(b->filterOperators[0], "tartalmazza");
    EXPECT_EQ(b->userFilter, textName("NAME") + " like ('%KFT%') escape '!'");
    EXPECT_EQ(keys(*b), (Keys{"000002", "000012"}));
    EXPECT_EQ(firstHeaderMarker(*b), "×");

    // A date column filters on the day; a text that is no date removes the filter.
    EXPECT_EQ(findText(*b, kDay, "2024.06.15", {false, false, 1, true}), 1);
    EXPECT_EQ(b->userFilter, q() + "DAY" + q() + " = {d'2024-06-15'}");
    EXPECT_EQ(keys(*b), (Keys{"000003"}));
    findText(*b, kDay, "2024.06", {false, false, 1, true});
    EXPECT_EQ(b->filterLines[0], "");
    EXPECT_EQ(b->userFilter, "");
    EXPECT_EQ(keys(*b).size(), 12u);
    EXPECT_EQ(firstHeaderMarker(*b), "");
    EXPECT_EQ(odbcErrors(), 0u);
}

TEST_P(FindFilterSortTest, OperatorsByType) {
    defineList();
    struct Case {
        int column;
        const char* op;
        const char* value;
        Keys expected;  // empty: no condition, every row
    } cases[] = {
        {kCode, "egyenlő", "000003", {"000003"}},
        {kCode, "nagyobb", "000010", {"000011", "000012"}},
        {kCode, "kisebb egyenlő", "000002", {"000001", "000002"}},
        {kCode, "kisebb", "000002", {"000001"}},
        {kName, "tartalmazza", "pamut", {"000006", "000007"}},
        {kName, "nem egyenlő", "Alma", {}},  // checked by count below
        {kQuantity, "nagyobb", "20", {"000007", "000010", "000012"}},
        {kQuantity, "kisebb egyenlő", "2", {"000001", "000008"}},
        {kQuantity, "nagyobb egyenlő", "25", {"000007", "000010", "000012"}},
        {kQuantity, "egyenlő", "1.5", {"000001"}},
        {kQuantity, "tartalmazza", "12", {"000002"}},  // a number is never contained
        {kQuantity, "nagyobb", "abc", {}},
        {kDay, "egyenlő", "2024.06.15", {"000003"}},
        {kDay, "nagyobb egyenlő", "2024.09.10", {"000010", "000011", "000012"}},
        {kDay, "kisebb", "2024.05.02", {"000001"}},
        {kDay, "tartalmazza", "2024.08.15", {"000008", "000009"}},
        {kDay, "egyenlő", "2024.02.30", {}},
    };
    for (const Case& c : cases) {
        auto b = open();
        setFilterLine(*b, 0, item(*b, c.column), c.value, c.op);
        EXPECT_EQ(applyFilter(*b), 1) << c.op << " " << c.value;
        const Keys got = keys(*b);
        // "nem egyenlő" lists no rows in its case; it is checked only by count, 12 rows minus
        // "Alma".
        if (std::string(c.op) == "nem egyenlő") {
            EXPECT_EQ(got.size(), 11u);
        } else if (c.expected.empty()) {
            EXPECT_EQ(b->userFilter, "") << c.op << " " << c.value;
            EXPECT_EQ(got.size(), 12u) << c.op << " " << c.value;
        } else {
            EXPECT_EQ(got, c.expected) << c.op << " " << c.value;
        }
    }
    // The shapes of the conditions.
    auto b = open();
    setFilterLine(*b, 0, item(*b, kQuantity), "5", "nagyobb");
    EXPECT_EQ(filterCondition(*b, 0), q() + "QTY" + q() + " > 5");
    setFilterLine(*b, 0, item(*b, kQuantity), "5", "tartalmazza");
    EXPECT_EQ(filterCondition(*b, 0), q() + "QTY" + q() + " = 5");
    setFilterLine(*b, 0, item(*b, kName), "kft", "tartalmazza");
    // The text value is wrapped in % for "tartalmazza" and written with the escape character '!',
    // which the tests with literal wildcards rely on.
    EXPECT_EQ(filterCondition(*b, 0), textName("NAME") + " like ('%kft%') escape '!'");
    setFilterLine(*b, 0, item(*b, kDay), "2024.06.15", "nem egyenlő");
    EXPECT_EQ(filterCondition(*b, 0), q() + "DAY" + q() + " <> {d'2024-06-15'}");
    EXPECT_EQ(odbcErrors(), 0u);
}

// The connector of a line joins it to the lines before it. Conditions are joined in order without
// parentheses, so SQL's and-before-or grouping decides: "a or b and c" means a or (b and c).
TEST_P(FindFilterSortTest, ThreeLinesWithAndAndOr) {
    defineList();
    struct Line {
        int column;
        const char* op;
        const char* value;
        const char* connector;
    };
    struct Case {
        const char* what;
        Line lines[3];
        Keys expected;
    } cases[] = {
        {"(a and b) or c",
         {{kQuantity, "nagyobb", "3", ""},
          {kQuantity, "kisebb", "20", "és"},
          {kCode, "egyenlő", "000001", "vagy"}},
         {"000001", "000002", "000003", "000004", "000009", "000011"}},
        {"a or (b and c)",
         {{kName, "tartalmazza", "pamut", ""},
          {kCode, "egyenlő", "000002", "vagy"},
          {kQuantity, "nagyobb", "100", "és"}},
         {"000006", "000007"}},
        {"a line that is no date is left out with its connector",
         {{kCode, "egyenlő", "000001", ""},
          {kDay, "egyenlő", "nem dátum", "és"},
          {kCode, "egyenlő", "000002", "vagy"}},
         {"000001", "000002"}},
        {"a line without a value is left out",
         {{kCode, "kisebb", "000004", ""},
          {kCode, "egyenlő", "", "vagy"},
          {kQuantity, "nagyobb", "4", "és"}},
         {"000002", "000003"}},
    };
    for (const Case& c : cases) {
        auto b = open();
        for (int i = 0; i < 3; ++i)
            setFilterLine(*b, i, item(*b, c.lines[i].column), c.lines[i].value, c.lines[i].op,
                          c.lines[i].connector);
        EXPECT_EQ(applyFilter(*b), 1) << c.what;
        EXPECT_EQ(keys(*b), c.expected) << c.what;
    }
    auto b = open();
    setFilterLine(*b, 0, item(*b, kQuantity), "3", "nagyobb");
    setFilterLine(*b, 1, item(*b, kQuantity), "20", "kisebb", "és");
    setFilterLine(*b, 2, item(*b, kCode), "000001", "egyenlő", "vagy");
    const std::string qty = q() + "QTY" + q();
    // The code column is text, so its condition goes through textName and its value is quoted,
    // while the quantity stays a bare number.
    EXPECT_EQ(composeUserFilter(*b),
              qty + " > 3 and " + qty + " < 20 or " + textName("K") + " = '000001'");
    EXPECT_EQ(odbcErrors(), 0u);
}

// Each value must match only the names that hold it literally. Quotes, backslashes, %, _ and the
// escape character ! itself are all tested. Values shaped like SQL text match nothing, and
// afterwards the table still has its twelve rows.
TEST_P(FindFilterSortTest, TypedValuesMatchThemselvesOnly) {
    defineList();
    struct Case {
        const char* op;
        const char* value;
        Keys expected;
    } cases[] = {
        {"egyenlő", "O'Brien", {"000004"}},
        {"tartalmazza", "'", {"000004"}},
        {"tartalmazza", "\\", {"000005"}},
        {"egyenlő", "back\\slash", {"000005"}},
        {"tartalmazza", "k\\s", {"000005"}},
        {"tartalmazza", "%", {"000006"}},
        {"tartalmazza", "0%", {"000006"}},
        {"tartalmazza", "_", {"000008"}},
        {"tartalmazza", "a_b", {"000008"}},
        {"tartalmazza", "!", {"000011"}},
        {"tartalmazza", "i!", {"000011"}},
        {"egyenlő", "x' or '1'='1", {}},
        {"tartalmazza", "x' or '1'='1", {}},
        {"tartalmazza", "%'; drop table kt_ffs; --", {}},
        {"nagyobb", "'", {}},
    };
    for (const Case& c : cases) {
        auto b = open();
        setFilterLine(*b, 0, item(*b, kName), c.value, c.op);
        EXPECT_EQ(applyFilter(*b), 1) << c.value;
        if (std::string(c.op) == "nagyobb") {
            EXPECT_EQ(keys(*b).size(), 12u) << "every name sorts after a quote";
        } else {
            EXPECT_EQ(keys(*b), c.expected) << c.op << " " << c.value;
        }
    }
    EXPECT_EQ(odbcErrors(), 0u);
    EXPECT_EQ(db->count("kt_ffs", "1 = 1"), 12);
}

// Sort keys are field items, and "" means no key. Sorting by quantity descending puts 000012 (100)
// ahead of 000010 (40), and the cursor returns to row 1.
TEST_P(FindFilterSortTest, SortKeysAndDirections) {
    defineList();
    auto b = open();
    b->sortKeys = {item(*b, kQuantity), "", ""};
    b->sortAscending = {false, true, true};
    EXPECT_EQ(applySort(*b), 1);
    EXPECT_EQ(b->userSort, q() + "QTY" + q() + " desc");
    EXPECT_EQ(b->pageText(0, kCode), "000012");
    EXPECT_EQ(b->pageText(1, kCode), "000010");
    EXPECT_EQ(b->currentRow, 1);
    EXPECT_EQ(firstHeaderMarker(*b), "¤");

    // No key 2: key 1 and key 3 sort; the tie of two days goes by key 3.
    struct Case {
        bool codeAscending;
        Keys first;
    } cases[] = {
        {true, {"000012", "000011", "000010", "000008", "000009", "000007"}},
        {false, {"000012", "000011", "000010", "000009", "000008", "000007"}},
    };
    for (const Case& c : cases) {
        // The empty middle key is skipped, so the order clause holds only key 1 and key 3, joined
        // by "," with no space.
        b->sortKeys = {item(*b, kDay), kNoSortKey, item(*b, kCode)};
        b->sortAscending = {false, false, c.codeAscending};
        EXPECT_EQ(applySort(*b), 1);
        // Days descending give 12-24, 10-01, 09-10, then the tie on 08-15, where the direction of
        // the code key decides between 000008 and 000009, then 08-01.
        EXPECT_EQ(b->userSort, q() + "DAY" + q() + " desc," + q() + "K" + q() +
                                   (c.codeAscending ? " asc" : " desc"));
        Keys got = keys(*b);
        got.resize(c.first.size());
        EXPECT_EQ(got, c.first);
    }

    // A filter and a sort together mark the header with both.
    setFilterLine(*b, 0, item(*b, kQuantity), "10", "kisebb");
    applyFilter(*b);
    EXPECT_EQ(keys(*b), (Keys{"000009", "000008", "000005", "000004", "000003", "000001"}));
    EXPECT_EQ(firstHeaderMarker(*b), "×¤");
    // The markers come before the caption in the painted text of the first header cell.
    EXPECT_EQ(b->paint(400, 120).cells[0].text, "×¤Kód");
}

// The base filter QTY < 20 keeps eight rows. The user's "000001 or 000012" is put in parentheses
// and joined to it with and. Without the parentheses the or would bring back 000012, whose
// quantity is 100.
TEST_P(FindFilterSortTest, RequeryKeepsTheBaseFilterApart) {
    defineList("QTY < 20");
    auto b = open();
    EXPECT_EQ(keys(*b).size(), 8u);
    setFilterLine(*b, 0, item(*b, kCode), "000001", "egyenlő");
    setFilterLine(*b, 1, item(*b, kCode), "000012", "egyenlő", "vagy");
    EXPECT_EQ(applyFilter(*b), 1);
    // The user filter is one condition beside the base filter.
    EXPECT_EQ(keys(*b), (Keys{"000001"}));
    const std::string sql = composeRequery(*b);
    EXPECT_NE(sql.find(" where QTY < 20 and (" + b->userFilter + ") order by K"), std::string::npos)
        << sql;
    // Requerying again starts from the statement already filtered, not from it twice.
    EXPECT_EQ(composeRequery(*b), sql);
    // Emptying both values removes the user filter, while the base filter still leaves eight rows.
    setFilterLine(*b, 0, item(*b, kCode), "", "egyenlő");
    setFilterLine(*b, 1, item(*b, kCode), "", "egyenlő");
    applyFilter(*b);
    EXPECT_EQ(keys(*b).size(), 8u);
}

TEST_P(FindFilterSortTest, ATableBrowserKeepsItsKeyOrder) {
    // The table is emptied first so rows left by other tests don't count, and it is emptied again
    // at the end. The rows go in as 00003, 00001, 00002, yet the browser reads them in key order.
    run({"DELETE FROM t111", "INSERT INTO t111 (T111_01, T111_02) VALUES ('00003', 'Beta Kft')",
         "INSERT INTO t111 (T111_01, T111_02) VALUES ('00001', 'Alfa Bt')",
         "INSERT INTO t111 (T111_01, T111_02) VALUES ('00002', 'Gamma KFT')"});
    auto b = buildTableBrowser(*db, kT111, "IIIII");
    ASSERT_TRUE(b);
    b->attach(&host);
    b->resize(400, 120);
    EXPECT_EQ(keys(*b, "T111_01"), (Keys{"00001", "00002", "00003"}));
    setFilterLine(*b, 0, fieldItemOf(*b, "T111_02"), "kft", "tartalmazza");
    EXPECT_EQ(filterCondition(*b, 0), textName("T111_02") + " like ('%kft%') escape '!'");
    EXPECT_EQ(applyFilter(*b), 1);
    // Only "Gamma KFT" (00002) and "Beta Kft" (00003) contain kft; the third page row is empty.
    EXPECT_EQ(b->pageText(0, 0), "00002");
    EXPECT_EQ(b->pageText(1, 0), "00003");
    EXPECT_EQ(b->pageText(2, 0), "");
    run({"DELETE FROM t111"});
}

// --- the dialogs, driven as a user would ---

std::vector<FakeControlDef> findTemplate() {
    // Control ids the fake find dialog is built with; the labels, edit, check boxes and buttons
    // are looked up by these ids.
    return {{kFindLabel, ControlKind::Label, {}},     {kFindText, ControlKind::Edit, {}},
            {kFindFirstWord, ControlKind::Check, {}}, {kFindCaseSensitive, ControlKind::Check, {}},
            {kFindFilter, ControlKind::Check, {}},    {kFindUp, ControlKind::Check, {}},
            {kFindDown, ControlKind::Check, {}},      {kConfirmButton, ControlKind::Button, {}},
            {kCancelButton, ControlKind::Button, {}}};
}

std::vector<FakeControlDef> filterTemplate() {
    std::vector<FakeControlDef> controls;
    for (int line = 1; line <= 3; ++line) {
        const int base = line * 100;
        if (line > 1) controls.push_back({base + 10, ControlKind::List, {}});
        controls.push_back({base + 11, ControlKind::List, {}});
        controls.push_back({base + 12, ControlKind::List, {}});
        controls.push_back({base + 13, ControlKind::Edit, {}});
        controls.push_back({base + 14, ControlKind::Label, {}});
    }
    controls.push_back({kFilterReset, ControlKind::Button, {}});
    controls.push_back({kConfirmButton, ControlKind::Button, {}});
    controls.push_back({kCancelButton, ControlKind::Button, {}});
    return controls;
}

// Sort key k uses k*100+3 for its field list and k*100+4 and k*100+5 for a pair of direction
// checks that exclude each other; the dialog test ticks 105 and sees 104 cleared.
std::vector<FakeControlDef> sortTemplate() {
    std::vector<FakeControlDef> controls;
    for (int key = 1; key <= 3; ++key) {
        controls.push_back({key * 100 + 3, ControlKind::List, {}});
        controls.push_back({key * 100 + 4, ControlKind::Check, {}});
        controls.push_back({key * 100 + 5, ControlKind::Check, {}});
    }
    controls.push_back({kConfirmButton, ControlKind::Button, {}});
    controls.push_back({kCancelButton, ControlKind::Button, {}});
    return controls;
}

// Position of a text among a list control's items, or -1 when it is not there; used to choose
// items by caption.
int itemIndex(const FakeDialog& d, int id, const std::string& text) {
    const auto& items = d.control(id)->items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

TEST_P(FindFilterSortTest, FindDialogFromF3AndFromATypedLetter) {
    defineList();
    // The "SUB" search mode is why the first-word box starts unchecked.
    ScopedSetting firstWord(kSetSearchMode, "SUB");
    registerFindFilterSort();
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate("FINDDLG", findTemplate());
    auto b = open();
    b->key(kKeyRight, {});  // the name column

    // The edit starts with the current cell, "Alma" on row 000001. The typed text replaces it, the
    // match 000010 becomes row 1 of the page, and the find moves the current row to it.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Keresés - Tételek - Név");
        EXPECT_EQ(d.text(kFindLabel), "Keresendő szöveg");
        EXPECT_EQ(d.text(kFindText), "Alma");
        EXPECT_TRUE(d.isChecked(kFindDown));
        EXPECT_FALSE(d.isChecked(kFindUp));
        EXPECT_FALSE(d.isChecked(kFindFirstWord));  // the search mode is "SUB"
        EXPECT_EQ(d.focusedControl(), kFindText);
        d.type("arvizturo");  // over the selected text
        d.click(kConfirmButton);
    });
    b->key(kKeyF3, {});
    EXPECT_EQ(dialogs.lastRun().result, 1);
    EXPECT_EQ(b->value("K"), "000010");
    EXPECT_EQ(b->currentRow, 1);

    // Up, case-sensitive: "ab" in "cab kft" above; the radio buttons exclude each other.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kFindText), "a");  // the letter typed, nothing else
        d.type("b");
        d.click(kFindUp);
        EXPECT_TRUE(d.isChecked(kFindUp));
        EXPECT_FALSE(d.isChecked(kFindDown));
        d.click(kFindCaseSensitive);
        d.click(kConfirmButton);
    });
    // A typed letter opens the dialog holding only that letter. Going up from 000010
    // case-sensitively for "ab", the rows down to 000004 don't contain it, so "ab Bt" (000003) is
    // the nearest match.
    b->character("a");
    EXPECT_EQ(b->value("K"), "000003");  // "ab Bt" is the nearest above

    // Ticking the filter box turns the rest off and the text into a filter.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kFindText), "k");
        d.type("ft");
        d.click(kFindFilter);
        for (int id : {kFindFirstWord, kFindCaseSensitive, kFindUp, kFindDown})
            EXPECT_FALSE(d.isEnabled(id)) << id;
        d.click(kFindFilter);
        EXPECT_TRUE(d.isEnabled(kFindUp));
        // The box is clicked three times, so it ends ticked and the find runs as a filter.
        d.click(kFindFilter);
        d.click(kConfirmButton);
    });
    b->character("k");
    EXPECT_EQ(keys(*b), (Keys{"000002", "000012"}));
    EXPECT_EQ(firstHeaderMarker(*b), "×");

    // A date column asks for a date and shows the cell as displayed.
    b->key(kKeyHome, {false, true, false});
    b->key(kKeyRight, {});
    b->key(kKeyRight, {});
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(kFindLabel), "Keresendő dátum");
        EXPECT_EQ(d.text(kFindText), "2024.05.02");
        d.click(kCancelButton);
    });
    b->key(kKeyF3, {});
    EXPECT_TRUE(dialogs.scripts.empty());
    EXPECT_EQ(dialogs.lastRun().result, 0);
    EXPECT_TRUE(user.textsTitled("Üzenet").empty());
}

TEST_P(FindFilterSortTest, FilterDialogEndToEnd) {
    defineList();
    registerFindFilterSort();
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate("FILTER", filterTemplate());
    auto b = open();
    b->key(kKeyRight, {});  // the name column
    const std::string codeItem = item(*b, kCode);

    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Szűrő beállítás - Tételek");
        // The fields by their captions, each with the kind of its values in words.
        EXPECT_EQ(d.control(111)->items,
                  (std::vector<std::string>{"Kód", "Név", "Mennyiség", "Nap"}));
        EXPECT_EQ(d.currentItemText(111), "Név");          // the current column
        EXPECT_EQ(d.currentItemText(112), "tartalmazza");  // a text column
        EXPECT_EQ(d.currentItemText(212), "egyenlő");
        EXPECT_EQ(d.currentItemText(210), "és");
        EXPECT_EQ(d.text(114), "szöveg");
        EXPECT_FALSE(d.isEnabled(213));
        EXPECT_FALSE(d.isEnabled(313));
        // A number field takes its mask's length.
        d.setFocus(111);
        d.setCurrentItem(111, itemIndex(d, 111, "Mennyiség"));
        d.setFocus(112);
        EXPECT_EQ(d.text(114), "szám");
        EXPECT_EQ(d.control(113)->maxLength, 10);
        // Back to the name: text, 20 characters.
        d.setFocus(111);
        d.setCurrentItem(111, itemIndex(d, 111, "Név"));
        d.setFocus(113);
        EXPECT_EQ(d.control(113)->maxLength, 20);
        d.type("pamut");
        d.key(kKeyTab);
        EXPECT_TRUE(d.isEnabled(213));
        EXPECT_FALSE(d.isEnabled(313));
        d.setFocus(210);
        d.setCurrentItem(210, 1);  // "vagy"
        d.setFocus(211);
        d.setCurrentItem(211, itemIndex(d, 211, "Kód"));
        d.setFocus(213);
        d.type("000001");
        d.click(kConfirmButton);
    });
    // "pamut" or code 000001 keeps 000001, 000006 and 000007; the choices are kept in the
    // browser's filter fields for the next opening.
    EXPECT_EQ(filterDialog(*b), 1);
    EXPECT_EQ(keys(*b), (Keys{"000001", "000006", "000007"}));
    EXPECT_EQ(b->filterLines[0], "pamut");
    EXPECT_EQ(b->filterConnectors[1], "vagy");
    EXPECT_EQ(b->filterFields[1], codeItem);
    EXPECT_EQ(firstHeaderMarker(*b), "×");
    // The status line says the filter in words, and again whenever the list gets the focus.
    const std::string said = "Szűrés: Név tartalmazza „pamut” vagy Kód egyenlő „000001”";
    EXPECT_EQ(user.statusLine, said);
    user.status("Másik üzenet");
    // Losing and regaining focus writes the filter's wording back over the other message.
    b->focus(false);
    b->focus(true);
    EXPECT_EQ(user.statusLine, said);

    // Opened again (the header's menu): the last choices; "Alaphelyzet" clears.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.text(113), "pamut");
        EXPECT_EQ(d.text(213), "000001");
        EXPECT_TRUE(d.isEnabled(213));
        EXPECT_EQ(d.currentItemText(211), "Kód");
        EXPECT_EQ(d.text(214), "szöveg");
        EXPECT_EQ(d.currentItemText(210), "vagy");
        // The reset clears the browser's filter and status line at once, while the dialog is still
        // open, and the later Cancel does not bring them back, so all twelve rows return.
        d.click(kFilterReset);
        EXPECT_EQ(d.text(113), "");
        EXPECT_EQ(d.text(213), "");
        EXPECT_FALSE(d.isEnabled(213));
        EXPECT_EQ(b->userFilter, "");
        EXPECT_EQ(user.statusLine, "");
        d.click(kCancelButton);
    });
    b->command(3000);
    EXPECT_TRUE(dialogs.scripts.empty());
    EXPECT_EQ(dialogs.lastRun().result, 0);
    EXPECT_EQ(keys(*b).size(), 12u);
    EXPECT_EQ(firstHeaderMarker(*b), "");
    EXPECT_EQ(odbcErrors(), 0u);
}

// The field lists name each column as its heading does; a caption that comes twice is told
// apart by a number, one without a caption by its column's name. The kinds are words.
TEST(FieldCaptions, EveryFieldIsToldApartByItsText) {
    // The expression "(a+b)" is not offered, so five columns give four captions. A repeated
    // caption is numbered by its occurrence, counting the first: the second "Nyomtatott" becomes
    // "(2)" and the third "(3)". The column without a caption takes its name, BF_02.
    TableBrowser b;
    const std::pair<const char*, const char*> columns[] = {{"Nyomtatott", "BF_09"},
                                                           {"", "BF_02"},
                                                           {"Nyomtatott", "BT_09"},
                                                           {"Összeg", "(a+b)"},
                                                           {"Nyomtatott", "BF_19"}};
    for (const auto& [caption, name] : columns) {
        BrowseColumn c;
        c.caption = caption;
        c.fetchName = c.expression = name;
        b.columns.push_back(c);
    }
    EXPECT_EQ(fieldCaptions(b), (std::vector<std::string>{"Nyomtatott", "BF_02", "Nyomtatott (2)",
                                                          "Nyomtatott (3)"}));
    const std::pair<char, const char*> kinds[] = {
        {'C', "szöveg"}, {'N', "szám"}, {'D', "dátum"}, {'L', "logikai"}, {'M', "jegyzet"}};
    for (const auto& [type, word] : kinds) EXPECT_EQ(kindWord(type), word);
}

TEST_P(FindFilterSortTest, SortDialogEndToEnd) {
    defineList();
    registerFindFilterSort();
    ScriptedDialogSystem dialogs;
    dialogs.addTemplate("SORT", sortTemplate());
    auto b = open();

    // Key 1 starts on the first column, ascending, and keys 2 and 3 on "nem meghatározott". The
    // script sorts by day descending with code descending as key 3.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.title(), "Rendezés >> Tételek");
        EXPECT_EQ(d.control(103)->items,
                  (std::vector<std::string>{"Kód", "Név", "Mennyiség", "Nap"}));
        EXPECT_EQ(d.currentItemText(103), "Kód");
        EXPECT_EQ(d.currentItemText(203), "nem meghatározott");
        EXPECT_EQ(d.currentItemText(303), "nem meghatározott");
        EXPECT_TRUE(d.isChecked(104));
        EXPECT_FALSE(d.isChecked(105));
        d.setCurrentItem(103, itemIndex(d, 103, "Nap"));
        d.click(105);
        EXPECT_FALSE(d.isChecked(104));
        d.setCurrentItem(303, itemIndex(d, 303, "Kód"));
        d.click(305);
        d.click(kConfirmButton);
    });
    b->key(kKeyF12, {});
    EXPECT_EQ(dialogs.lastRun().result, 1);
    Keys got = keys(*b);
    got.resize(5);
    // Top five by day descending: 000012, 000011, 000010, then the 08-15 tie with code descending,
    // 000009 before 000008.
    EXPECT_EQ(got, (Keys{"000012", "000011", "000010", "000009", "000008"}));
    EXPECT_EQ(b->sortKeys[0], item(*b, kDay));
    EXPECT_EQ(b->sortKeys[1], "");
    EXPECT_EQ(firstHeaderMarker(*b), "¤");

    // Opened again through the command, the dialog shows the choices last confirmed, and key 2 is
    // still unset.
    dialogs.scripts.push_back([&](FakeDialog& d, DialogEvents&) {
        EXPECT_EQ(d.currentItemText(103), "Nap");
        EXPECT_TRUE(d.isChecked(105));
        EXPECT_EQ(d.currentItemText(203), "nem meghatározott");
        EXPECT_EQ(d.currentItemText(303), "Kód");
        EXPECT_TRUE(d.isChecked(305));
        d.click(kCancelButton);
    });
    b->command(3001);
    EXPECT_TRUE(dialogs.scripts.empty());
    EXPECT_EQ(dialogs.lastRun().result, 0);
}

}  // namespace
}  // namespace kerto::test
