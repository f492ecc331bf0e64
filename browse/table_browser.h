// A browser: the grid over one cursor, with its columns, the page of row texts shown, the
// user's rights and the actions bound to keys. It is the model behind the grid control:
// navigation, painting and input are computed here; the widget only draws and forwards.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browse/browse_types.h"
#include "platform/grid.h"

namespace kerto {

class Connection;
class Cursor;
class Dialog;
class LockFile;
struct SystemParameters;
struct LookupState;

// Rights positions: append, modify, delete, query, print.
enum Right {
    kRightAppend = 0,
    kRightModify = 1,
    kRightDelete = 2,
    kRightQuery = 3,
    kRightPrint = 4
};

class TableBrowser : public GridSource {
  public:
    TableBrowser();
    ~TableBrowser() override;
    TableBrowser(const TableBrowser&) = delete;
    TableBrowser& operator=(const TableBrowser&) = delete;

    // --- definition ---
    int table = -1;  // data-dictionary table, -1 when none
    std::string caption;
    std::string rights = "IIIII";
    bool findAllowed = false;
    bool exitAllowed = false;
    std::string listCode;
    std::string baseFilter;
    std::string relationTemplate;
    std::string relationFilled;
    std::string tableList;
    bool distinct = false;  // the list reads distinct rows
    std::string orderKey;
    std::string groupKey;
    std::string userFilter;  // set by the filter dialog; marked in the header
    std::string userSort;    // set by the sort dialog; marked in the header
    // The filter lines, kept for the next opening of the filter dialog: the value typed, the
    // field item, the operator text and the connector text (line 1 has no connector).
    std::array<std::string, 3> filterLines;
    std::array<std::string, 3> filterFields;
    std::array<std::string, 3> filterOperators;
    std::array<std::string, 3> filterConnectors;
    std::array<std::string, 3> sortKeys;  // field items; empty: no key
    std::array<bool, 3> sortAscending{true, true, true};
    std::string lastFormKey;
    int editMode = 0;  // 0 append, 1 modify, 2 delete
    // "APP", "MOD" or "DEL" while an editor of the list generator runs over this browser.
    std::string returnSpec;

    Connection* connection = nullptr;
    Cursor* cursor = nullptr;  // owned through the connection; closed with the browser
    // The lock regions of the database, from the program function that opened the browser;
    // handlers that post take their regions here. Null: every region is refused.
    LockFile* locks = nullptr;
    // The session's parameters, from the same program function; handlers that post or open
    // document dialogs need them.
    const SystemParameters* parameters = nullptr;
    // Set while the browser is shown as a lookup: what to return and where (browse/lookup.h).
    LookupState* lookup = nullptr;
    std::vector<BrowseColumn> columns;
    std::vector<BrowseAction> actions;
    BrowseHandler rowChangeHook = nullptr;
    ColorHook colorHook = nullptr;
    BrowseHandler initHook = nullptr;
    int colorSelector = 0;  // 0: the colour hook is asked for the text colour, 1 background
    int drawingRow = 0;     // page row (0-based) and column being drawn
    int drawingColumn = 0;

    // --- geometry and state ---
    int rowHeight = 20;
    int visibleRows = 0;
    int currentRow = 1;  // 1-based page row of the current cell
    int currentColumn = 0;
    int firstColumn = 0;  // leftmost displayed column
    int fittingColumns = 0;
    bool busy = false;
    bool moving = false;
    int lastCode = 0;
    int scrollPosition = 0;
    int resizingColumn = 0;  // column whose left border is being dragged, 0 none
    int resizeStartX = 0;
    bool widthsChanged = false;
    bool focused = false;
    bool tooltipsOn = false;
    bool gridLines = true;
    bool builderOwned = false;
    bool dialogChild = false;
    Color currentText = rgb(255, 255, 255);
    Color currentBack = rgb(64, 128, 128);
    GridFont font;
    std::vector<std::string> bitmaps;  // the cell images list builders load

    TableBrowser* next = nullptr;      // detail
    TableBrowser* previous = nullptr;  // master

    // The dialog and grid the browser is bound to.
    Dialog* dialog = nullptr;
    int gridId = 0;

    // --- reading the current row (the page row of the current cell) ---
    // The value in the column whose fetch name is given, with or without back-quotes: "BT_05"
    // matches the column `BT_05` of a list too. Empty when no column has it.
    std::string value(std::string_view fetchName) const;
    std::string value(int column) const;  // by column index, empty out of range
    std::string currentFetchName() const;
    // Page text of a cell (0-based page row), empty outside the page.
    const std::string& pageText(int pageRow, int column) const;
    bool currentRowEmpty() const;

    // --- operations ---
    // Runs the action bound to the key, keeping the same rows on the page. 1 when one ran.
    int runAction(int key);
    const BrowseAction* action(int key) const;
    // Reads the page from the cursor's current row on; the cursor is left after the last row.
    void fetchPage();
    // Rows at the bottom of the page, from the current row down, whose every text is empty.
    int emptyRowsAtBottom() const;
    // Makes the cursor's row the current row of the page, the cursor staying where it is, so
    // that what reads the current row (hooks, the detail's relation) sees that row.
    void holdCursorRow();
    // Clears the page, fetches it again from the cursor's place and repaints.
    void refresh();
    // Counts the rows for the scroll bar (the cursor keeps the count).
    void countRows();
    // The vertical scroll range and thumb for the current count and record.
    void verticalScroll(int& maximum, int& position) const;
    // Reruns the statement text and shows its first page.
    void requery(const std::string& sql);
    // The row-change propagation along the next links.
    void propagateRowChange();
    void clearPage();
    // Stores dragged column widths into the list definition.
    void storeWidths();
    // Ends the dialog the grid is in (Esc, the exit action).
    void endDialog(int result);

    // --- GridSource ---
    void attach(GridHost* host) override;
    void resize(int width, int height) override;
    GridPaint paint(int width, int height) override;
    void key(int key, Modifiers modifiers) override;
    void character(const std::string& utf8) override;
    void scroll(bool horizontal, ScrollCode code, int position) override;
    void wheel(bool awayFromUser) override;
    void mouse(MouseAction action, int x, int y, Modifiers modifiers) override;
    void focus(bool in) override;
    std::string toolTip(int x, int y) override;

    // The cell style of the default cell hook for the drawing row and column.
    const CellStyle* defaultCell();
    GridHost* host() const { return host_; }
    int width() const { return width_; }

  private:
    void layoutColumns(int width);
    int columnAt(int x) const;
    void moveVertical(int key, Modifiers modifiers);
    void moveHorizontal(int key, Modifiers modifiers);
    int emptyRowsAtBottomFromTop() const;
    void popupMenu(int x, int y, bool header);

  public:
    // A command of the grid's pop-up menu: 2000 + key runs that action; 3000 filter, 3001 sort,
    // 3002 export, 3003 print.
    void command(int id);

  private:
    std::vector<std::vector<std::string>> page_;
    long pageFirst_ = -1;  // record number of the first page row, -1 when unknown
    GridHost* host_ = nullptr;
    int width_ = 400;
    int height_ = 450;
    CellStyle style_;
};

// Hooks the browser calls into dialogs built elsewhere (find, filter, sort, export, print).
// Unset ones do nothing.
struct BrowserDialogs {
    std::function<void(TableBrowser&, const std::string& text)> find;
    std::function<void(TableBrowser&)> filter;
    std::function<void(TableBrowser&)> sort;
    std::function<void(TableBrowser&)> exportGrid;
    std::function<void(TableBrowser&)> printGrid;
};
BrowserDialogs& browserDialogs();

// A logical column of a list definition: true when it begins with the byte 0x01, "1" or "T",
// or reads as -1.
bool definitionTruth(const std::string& text);

}  // namespace kerto
