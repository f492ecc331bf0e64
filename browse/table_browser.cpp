/*
 * Shows a window of a database cursor's rows as a grid and turns keys, scroll bar, wheel and mouse
 * input into cursor moves. fetchPage copies `visibleRows` rows from the cursor's current row into
 * `page_`, and `currentRow` is the 1-based line of that page that holds the focus. The move
 * methods position the cursor, then fetch again. Actions and resizes bracket their work with
 * savePosition/restorePosition so the page returns. Browsers linked through next/previous form a
 * master-detail chain that propagateRowChange walks. paint turns the page into GridPaint cells,
 * and storeWidths writes dragged column widths back to the list definition.
 */
#include "browse/table_browser.h"

#include <algorithm>
#include <cstdlib>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "platform/dialog.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// Room the vertical scroll bar takes from the grid's width.
constexpr int kScrollBarWidth = 16;
// Counts up to this are shown record by record on the scroll bar, larger ones in percent.
constexpr long kRecordScrollLimit = 65536;
// How near (pixels) a press must be to a column border to drag it.
constexpr int kBorderGrip = 3;
// Rough width of a character of the grid font, for deciding whether a text is cut.
constexpr int kAverageCharWidth = 7;

// pageText returns cells by reference, so the empty answer for a cell outside the page needs
// static storage; a temporary would dangle.
const std::string kEmpty;

// A column name without the back-quotes a list's expression writes it between.
std::string_view bareName(std::string_view name) {
    // The size check keeps a lone "`" unchanged instead of cutting it to a negative length;
    // "`NEV`" becomes "NEV".
    if (name.size() >= 2 && name.front() == '`' && name.back() == '`')
        return name.substr(1, name.size() - 2);
    return name;
}

// Codes from 10000 up are what scroll() writes into lastCode for the horizontal bar (10000 plus
// the ScrollCode); key() uses this to skip the row-change walk for moves that keep the row.
bool isHorizontalCode(int code) {
    return code == kKeyLeft || code == kKeyRight || code >= 10000;
}

}  // namespace

// A function-local static, built on first use and shared by every browser; its dialog members may
// stay empty, so each caller checks one before calling it.
BrowserDialogs& browserDialogs() {
    static BrowserDialogs dialogs;
    return dialogs;
}

// "\x01…", "1…" and "T…" are true, and so is any text atol reads as -1; "", "0", "F" and "2" are
// false.
bool definitionTruth(const std::string& text) {
    if (text.empty()) return false;
    if (text[0] == '\x01' || text[0] == '1' || text[0] == 'T') return true;
    return std::atol(text.c_str()) == -1;
}

TableBrowser::TableBrowser() = default;

// Widths are saved only for builder-owned browsers. A neighbour's link is cleared only while it
// still points back here, so a chain already relinked is left alone.
TableBrowser::~TableBrowser() {
    if (builderOwned) storeWidths();
    if (connection && cursor) connection->closeCursor(cursor);
    if (next && next->previous == this) next->previous = nullptr;
    if (previous && previous->next == this) previous->next = nullptr;
}

// --- reading the current row ---

const std::string& TableBrowser::pageText(int pageRow, int column) const {
    // Rows or columns outside the page give the empty text, so currentRow 0 (index -1) or a page
    // not yet fetched reads as empty instead of failing.
    if (pageRow < 0 || pageRow >= static_cast<int>(page_.size())) return kEmpty;
    const auto& row = page_[static_cast<size_t>(pageRow)];
    if (column < 0 || column >= static_cast<int>(row.size())) return kEmpty;
    return row[static_cast<size_t>(column)];
}

// Compares bare names, so "`NEV`" in a list matches a request for "NEV". The first matching column
// wins; no match gives an empty string.
std::string TableBrowser::value(std::string_view fetchName) const {
    // The actions ask for plain names; a list's columns may carry back-quotes.
    for (size_t c = 0; c < columns.size(); ++c)
        if (bareName(columns[c].fetchName) == bareName(fetchName))
            return pageText(currentRow - 1, static_cast<int>(c));
    return {};
}

std::string TableBrowser::value(int column) const {
    return pageText(currentRow - 1, column);
}

// An out-of-range currentColumn, such as -1, gives an empty name.
std::string TableBrowser::currentFetchName() const {
    if (currentColumn < 0 || currentColumn >= static_cast<int>(columns.size())) return {};
    return columns[static_cast<size_t>(currentColumn)].fetchName;
}

// A line past the end of the data holds only empty cells, so this is also true there and when
// there are no columns.
bool TableBrowser::currentRowEmpty() const {
    for (size_t c = 0; c < columns.size(); ++c)
        if (!pageText(currentRow - 1, static_cast<int>(c)).empty()) return false;
    return true;
}

// --- page ---

void TableBrowser::clearPage() {
    // The rows keep their size, so the page shape stays. A pageFirst_ of -1 makes verticalScroll
    // count from record 1.
    for (auto& row : page_)
        for (auto& text : row) text.clear();
    pageFirst_ = -1;
}

// Reads from the cursor's current row down, skipping once after each row, so a full page leaves
// the cursor on the row just below it; moveVertical's offsets count from there. When a skip fails
// the loop stops, and the remaining lines keep the empty strings assigned first.
void TableBrowser::fetchPage() {
    if (visibleRows < 1) return;
    page_.resize(static_cast<size_t>(visibleRows));
    for (auto& row : page_) row.assign(columns.size(), std::string());
    pageFirst_ = -1;
    if (!cursor || !cursor->onRow()) return;
    pageFirst_ = cursor->rowNumber();
    for (int r = 0; r < visibleRows; ++r) {
        auto& row = page_[static_cast<size_t>(r)];
        for (size_t c = 0; c < columns.size(); ++c) {
            // The text is shortened to the byte length of cutChars' 255-character prefix, so memo
            // columns alone keep long texts.
            std::string text = cursor->field(columns[c].fetchName);
            // A cell holds 255 characters, a memo much more.
            if (columns[c].type != 'M' && text.size() > 255)
                text.resize(cutChars(text, 255).size());
            row[c] = std::move(text);
        }
        if (cursor->skip(1) != 0) break;
    }
}

void TableBrowser::holdCursorRow() {
    if (page_.empty()) page_.resize(1);
    currentRow = 1;
    auto& row = page_.front();
    row.assign(columns.size(), std::string());
    if (!cursor || !cursor->onRow()) return;
    for (size_t c = 0; c < columns.size(); ++c) row[c] = cursor->field(columns[c].fetchName);
}

// Counts the all-empty lines from currentRow (at least 1) to the page's end. Example: 10 lines, 7
// filled, currentRow 3 gives 3. Lines above currentRow are not counted.
int TableBrowser::emptyRowsAtBottom() const {
    int empty = 0;
    for (int r = std::max(currentRow, 1); r <= visibleRows; ++r) {
        bool allEmpty = true;
        for (size_t c = 0; c < columns.size() && allEmpty; ++c)
            if (!pageText(r - 1, static_cast<int>(c)).empty()) allEmpty = false;
        if (allEmpty) ++empty;
    }
    return empty;
}

// Fetches from wherever the cursor stands, so callers first put it back on the page's first row,
// as runAction does with restorePosition.
void TableBrowser::refresh() {
    fetchPage();
    if (host_) host_->repaint();
}

void TableBrowser::countRows() {
    if (cursor) cursor->countRows();
}

void TableBrowser::requery(const std::string& sql) {
    if (!cursor) return;
    cursor->reopen(sql);
    countRows();
    currentRow = 1;
    fetchPage();
    if (host_) host_->repaint();
}

// An unknown count (below 0) shows a fixed thumb: maximum 2, position 1. Below kRecordScrollLimit
// there is one step per record: 500 rows, pageFirst_ 41 and currentRow 3 give record 43, position
// 42 and maximum 499. Larger counts use percent, which keeps the values within int: record 50000
// of 100000 gives 50.
void TableBrowser::verticalScroll(int& maximum, int& position) const {
    long count = cursor ? cursor->rowCount() : -1;
    if (count < 0) {
        maximum = 2;
        position = 1;
        return;
    }
    long record = pageFirst_ > 0 ? pageFirst_ + currentRow - 1 : 1;
    if (count < kRecordScrollLimit) {
        maximum = static_cast<int>(std::max(count - 1, 0L));
        position = static_cast<int>(std::clamp(record - 1, 0L, std::max(count - 1, 0L)));
    } else {
        maximum = 100;
        position = static_cast<int>(std::clamp(record * 100 / count, 0L, 100L));
    }
}

// --- actions ---

const BrowseAction* TableBrowser::action(int key) const {
    for (const BrowseAction& a : actions)
        if (a.key == key) return &a;
    return nullptr;
}

// Returns 0 without touching the cursor when no action or handler is bound to the key, and 1 after
// a handler ran. The focus goes back to the grid after the page is reread.
int TableBrowser::runAction(int key) {
    const BrowseAction* a = action(key);
    if (!a || !a->handler) return 0;
    lastCode = 0;
    // The same rows come back on the page afterwards: the cursor returns to the first one.
    if (cursor) cursor->savePosition(visibleRows - emptyRowsAtBottom());
    a->handler(this);
    if (cursor) cursor->restorePosition();
    refresh();
    if (host_) host_->takeFocus();
    return 1;
}

void TableBrowser::endDialog(int result) {
    if (dialog) dialog->end(result);
}

// --- movement ---

void TableBrowser::moveVertical(int code, Modifiers modifiers) {
    if (!cursor) return;
    // Taken before any move; it says how many lines of the current page hold no record, so the
    // backward skips count only the rows really read.
    int empty = emptyRowsAtBottom();
    switch (code) {
        case kKeyUp:
            if (currentRow > 1) {
                --currentRow;
                return;
            }
            // With 10 lines and the page starting at record 21, the cursor stands on 31; skipping
            // back 11 lands on 20, the new first row.
            cursor->skip(-(visibleRows + 1 - empty));
            break;
        case kKeyDown:
            // The page ends at its last row; below the last record there is nothing to reach.
            if (currentRow < visibleRows) {
                // On a short last page Down stops at the last filled line; on a full page (empty
                // 0) it moves freely to the bottom.
                if (currentRow < visibleRows - empty || empty == 0) ++currentRow;
                return;
            }
            if (!cursor->onRow()) return;  // the last record is on the page already
            // The cursor is one row below the page; going back visibleRows-1 makes the page start
            // one record later (first 21 becomes 22 with 10 lines).
            cursor->skip(-(visibleRows - 1));
            break;
        case kKeyPageUp:
            if (odbcNoData(cursor->skip(-(2 * visibleRows - empty)))) currentRow = 1;
            break;
        case kKeyPageDown:
            // The cursor already stands on the next page's first row. Past the end it steps back
            // to the last record, which then begins the page.
            if (!cursor->onRow()) {
                cursor->skip(-1);
                currentRow = 1;
            }
            break;
        case kKeyHome:
            if (!modifiers.ctrl) return;
            cursor->goTop();
            currentRow = 1;
            break;
        case kKeyEnd:
            if (!modifiers.ctrl) return;
            // The last page, full where there are enough rows, on its last record.
            cursor->goBottom();
            cursor->skip(-(visibleRows - 1));
            fetchPage();
            currentRow = std::max(1, visibleRows - emptyRowsAtBottomFromTop());
            return;
        default:
            return;
    }
    // Reached only by the cases that moved the cursor; moves inside the page returned earlier
    // without a fetch.
    fetchPage();
}

// emptyRowsAtBottom counts from currentRow, so it is set to 1 for the call to count the whole
// page, then restored. Example: 10 lines, 4 filled gives 6.
int TableBrowser::emptyRowsAtBottomFromTop() const {
    int saved = currentRow;
    auto* self = const_cast<TableBrowser*>(this);
    self->currentRow = 1;
    int empty = emptyRowsAtBottom();
    self->currentRow = saved;
    return empty;
}

// Left and Right skip hidden columns and do nothing at either edge. Home and End take the first
// and last column by index and scroll there too; with Ctrl they belong to moveVertical.
void TableBrowser::moveHorizontal(int code, Modifiers modifiers) {
    int count = static_cast<int>(columns.size());
    if (count == 0) return;
    auto visibleAt = [&](int c) {
        return c >= 0 && c < count && columns[static_cast<size_t>(c)].visible;
    };
    switch (code) {
        case kKeyLeft: {
            int c = currentColumn - 1;
            while (c >= 0 && !visibleAt(c)) --c;
            if (c < 0) return;
            currentColumn = c;
            if (currentColumn < firstColumn) firstColumn = currentColumn;
            break;
        }
        case kKeyRight: {
            int c = currentColumn + 1;
            while (c < count && !visibleAt(c)) ++c;
            if (c >= count) return;
            currentColumn = c;
            // Lays out with the current firstColumn so the new column's x shows whether it ends
            // past the grid's width; if so, or if it lies left of firstColumn, the column becomes
            // the first shown.
            layoutColumns(width_);
            const BrowseColumn& col = columns[static_cast<size_t>(c)];
            if (c < firstColumn || col.x + col.width > width_) firstColumn = currentColumn;
            break;
        }
        case kKeyHome:
            if (modifiers.ctrl) return;
            currentColumn = firstColumn = 0;
            break;
        case kKeyEnd:
            if (modifiers.ctrl) return;
            currentColumn = firstColumn = count - 1;
            break;
    }
}

void TableBrowser::key(int code, Modifiers modifiers) {
    // busy is set while paint runs. moving makes scroll() ignore the scroll bar messages the move
    // itself may cause until the call ends.
    if (busy) return;
    lastCode = code;
    moving = true;
    // The print right is the letter 'I' at kRightPrint in the rights text. Without it, F11 opens
    // neither print nor filter, and Ctrl+F12 does not export; plain F12 (sort) needs no right.
    bool print = rights.size() > kRightPrint && rights[kRightPrint] == 'I';
    auto& dialogs = browserDialogs();
    switch (code) {
        case kKeyUp:
        case kKeyDown:
        case kKeyPageUp:
        case kKeyPageDown:
            moveVertical(code, modifiers);
            break;
        case kKeyHome:
        case kKeyEnd:
            if (modifiers.ctrl)
                moveVertical(code, modifiers);
            else
                moveHorizontal(code, modifiers);
            break;
        case kKeyLeft:
        case kKeyRight:
            moveHorizontal(code, modifiers);
            break;
        case kKeyTab:
            if (host_) host_->focusNextControl(modifiers.shift);
            break;
        case kKeyEscape:
            if (exitAllowed) endDialog(1);
            break;
        case kKeyF11:
            if (print && modifiers.ctrl && dialogs.printGrid) dialogs.printGrid(*this);
            if (print && !modifiers.ctrl && dialogs.filter) dialogs.filter(*this);
            break;
        case kKeyF12:
            if (modifiers.ctrl && print && dialogs.exportGrid) dialogs.exportGrid(*this);
            if (!modifiers.ctrl && dialogs.sort) dialogs.sort(*this);
            break;
        default:
            // Ctrl+C copies the focused cell of the focused line; any other key goes to the bound
            // actions.
            if (code == kKeyC && modifiers.ctrl) {
                if (host_) host_->copyToClipboard(value(currentColumn));
            } else {
                runAction(code);
            }
            break;
    }
    if (!isHorizontalCode(code)) propagateRowChange();
    moving = false;
    if (host_) host_->repaint();
}

void TableBrowser::character(const std::string& utf8) {
    if (busy || utf8.empty()) return;
    // Only the first code point counts. ASCII letters, digits and the listed accented letters
    // start a find; a lowercase 'r' passes the focused cell's value instead of the typed letter.
    char32_t c = decodeUtf8(utf8, 0);
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  std::u32string_view(U"ÖÜÓŐÚÉÁŰÍöüóőúéáűí").find(c) != std::u32string_view::npos;
    if (!letter || !browserDialogs().find) return;
    browserDialogs().find(*this, c == 'r' ? value(currentColumn) : utf8);
}

void TableBrowser::scroll(bool horizontal, ScrollCode code, int position) {
    // Ignored while painting or while a key's move is in progress, so a bar update during key()
    // does not move the page again.
    if (busy || moving) return;
    if (horizontal) {
        // Both line and page steps move exactly one column, since moveHorizontal steps by one.
        lastCode = 10000 + static_cast<int>(code);
        if (code == ScrollCode::LineUp || code == ScrollCode::PageUp) moveHorizontal(kKeyLeft, {});
        if (code == ScrollCode::LineDown || code == ScrollCode::PageDown)
            moveHorizontal(kKeyRight, {});
        if (host_) host_->repaint();
        return;
    }
    scrollPosition = position;
    switch (code) {
        case ScrollCode::LineUp:
            key(kKeyUp, {});
            return;
        case ScrollCode::LineDown:
            key(kKeyDown, {});
            return;
        case ScrollCode::PageUp:
            key(kKeyPageUp, {});
            return;
        case ScrollCode::PageDown:
            key(kKeyPageDown, {});
            return;
        case ScrollCode::ThumbPosition:
        case ScrollCode::ThumbTrack: {
            long count = cursor ? cursor->rowCount() : -1;
            if (count < 1) return;
            moving = true;
            currentRow = 1;
            cursor->goTo(count < kRecordScrollLimit ? position + 1 : count * position / 100);
            fetchPage();
            propagateRowChange();
            moving = false;
            if (host_) host_->repaint();
            return;
        }
        default:
            return;
    }
}

void TableBrowser::wheel(bool awayFromUser) {
    if (busy) return;
    // One row per wheel step, through key() so the row-change walk and repaint happen too.
    key(awayFromUser ? kKeyUp : kKeyDown, {});
}

// --- mouse ---

int TableBrowser::columnAt(int x) const {
    for (int c = firstColumn; c < static_cast<int>(columns.size()); ++c) {
        const BrowseColumn& col = columns[static_cast<size_t>(c)];
        if (!col.visible || col.width <= 0) continue;
        if (x >= col.x && x < col.x + col.width) return c;
    }
    return -1;
}

void TableBrowser::mouse(MouseAction action, int x, int y, Modifiers modifiers) {
    (void)modifiers;
    bool header = y < rowHeight;
    switch (action) {
        case MouseAction::Press: {
            int c = columnAt(x);
            if (c < 0) return;
            const BrowseColumn& col = columns[static_cast<size_t>(c)];
            if (header) {
                // A press within kBorderGrip of a column's left edge grabs the border; column 0
                // has no border on its left.
                if (c > 0 && x - col.x < kBorderGrip) {
                    resizingColumn = c;
                    resizeStartX = col.x;
                    if (host_) host_->setPointer(PointerShape::ResizeColumn);
                }
                return;
            }
            // A press just inside a left border, where a header press would grab it, does not
            // select the cell.
            if (x - col.x <= kBorderGrip) return;
            currentColumn = c;
            int row = y / rowHeight;
            if (row >= 1 && row <= visibleRows && row != currentRow) {
                currentRow = row;
                propagateRowChange();
            }
            if (host_) host_->repaint();
            return;
        }
        case MouseAction::Release: {
            if (resizingColumn <= 0) return;
            // The column left of the border grows (or shrinks) by the distance dragged.
            int left = resizingColumn - 1;
            while (left > 0 && !columns[static_cast<size_t>(left)].visible) --left;
            BrowseColumn& col = columns[static_cast<size_t>(left)];
            col.width = std::max(1, col.width + (x - resizeStartX));
            widthsChanged = true;
            resizingColumn = 0;
            if (host_) {
                host_->setPointer(PointerShape::Arrow);
                host_->repaint();
            }
            return;
        }
        case MouseAction::DoubleClick:
            if (header) {
                if (rights.size() > kRightPrint && rights[kRightPrint] == 'I' &&
                    browserDialogs().filter)
                    browserDialogs().filter(*this);
            } else {
                runAction(kKeyEnter);
            }
            return;
        case MouseAction::RightPress:
            popupMenu(x, y, header);
            return;
        case MouseAction::Move:
            return;
    }
}

// Menu ids are 2000 plus the key for actions and 3000–3003 for filter, sort, export and print; id
// 0 with empty text is a separator. images runs in step with items, one entry per item.
void TableBrowser::popupMenu(int x, int y, bool header) {
    if (!host_) return;
    std::vector<std::pair<int, std::string>> items;
    std::vector<std::string> images;
    if (header) {
        items = {{3000, "Szűrő\t- F11"}, {3001, "Rendezés\t- F12"}};
        images = {"TBL_FILTER", "TBL_SORT"};
        if (rights.size() > kRightPrint && rights[kRightPrint] == 'I') {
            items.push_back({3002, "Export\t- ctrl+F12"});
            items.push_back({3003, "Nyomtat\t- ctrl+F11"});
            images.push_back("TBL_EXPORT");
            images.push_back("TBL_PRINT");
        }
    } else {
        for (const BrowseAction& a : actions) {
            items.push_back({2000 + a.key, a.caption});
            switch (a.key) {
                case kKeyInsert:
                    images.push_back("TBL_APPEND");
                    break;
                case kKeyEnter:
                    images.push_back("TBL_MODIFY");
                    break;
                case kKeyDelete:
                    images.push_back("TBL_DELETE");
                    break;
                case kKeyF9:
                    images.push_back("TBL_PRINT");
                    break;
                case kKeyF3:
                    images.push_back("TBL_FIND");
                    break;
                case kKeyEscape:
                    images.push_back("TBL_EXIT");
                    break;
                default:
                    images.push_back("");
                    break;
            }
        }
        // The rows can be exported from where the user clicks them, after the actions.
        if (rights.size() > kRightPrint && rights[kRightPrint] == 'I') {
            if (!items.empty()) {
                items.push_back({0, ""});
                images.push_back("");
            }
            items.push_back({3002, "Export\t- ctrl+F12"});
            images.push_back("TBL_EXPORT");
        }
    }
    int chosen = host_->popupMenu(x, y, items, images);
    if (chosen) command(chosen);
}

// Escape with exit allowed and no Escape action ends the dialog; runAction then finds no action
// and returns without a refresh.
void TableBrowser::command(int id) {
    auto& dialogs = browserDialogs();
    if (id < 3000) {
        int code = id - 2000;
        if (code == kKeyEscape && exitAllowed && !action(code)) endDialog(1);
        runAction(code);
        return;
    }
    if (id == 3000 && dialogs.filter) dialogs.filter(*this);
    if (id == 3001 && dialogs.sort) dialogs.sort(*this);
    if (id == 3002 && dialogs.exportGrid) dialogs.exportGrid(*this);
    if (id == 3003 && dialogs.printGrid) dialogs.printGrid(*this);
}

// Gaining focus clears the flag on every browser before and after in the chain, so only one paints
// its current cell in the focused colours.
void TableBrowser::focus(bool in) {
    focused = in;
    if (in) {
        for (TableBrowser* b = next; b; b = b->next) b->focused = false;
        for (TableBrowser* b = previous; b; b = b->previous) b->focused = false;
    }
    if (host_) host_->repaint();
}

// --- master and detail ---

void TableBrowser::propagateRowChange() {
    for (TableBrowser* b = this; b; b = b->next) {
        if (b->rowChangeHook) b->rowChangeHook(b);
        if (b->builderOwned && b->next && !b->rowChangeHook) {
            if (b->currentRowEmpty()) {
                b->next->clearPage();
            } else if (b->next->cursor) {
                b->next->cursor->goTop();
                b->next->fetchPage();
            }
            if (b->next->host_) b->next->host_->repaint();
        }
    }
}

// --- widths ---

void TableBrowser::storeWidths() {
    // Runs only with a list code, changed widths and a connection; visible columns without an
    // orderKey are not written.
    if (listCode.empty() || !widthsChanged || !connection) return;
    const std::string& q = connection->quoteChar();
    bool ok = true;
    for (const BrowseColumn& col : columns) {
        if (!col.visible || col.orderKey.empty()) continue;
        // The width is clamped to 0–9999 and formatted in 4 places, then trimmed: 120 becomes
        // "120".
        std::string width = numberText(static_cast<long>(std::clamp(col.width, 0, 9999)), 4);
        std::string sql = "update " + q + "lista_a" + q + " set " + q + "LI2_16" + q + " = " +
                          trim(width) + " where " + q + "LI2_01" + q + " = " +
                          quoteValue(listCode) + " and " + q + "LI2_14" + q + " = " +
                          quoteValue(col.orderKey);
        if (!odbcOk(connection->execute(sql, 0, true))) {
            ok = false;
            break;
        }
    }
    // A failed commit has been shown and rolled back; the widths are tried again next time.
    if (ok)
        ok = odbcOk(connection->commit());
    else
        connection->rollback();
    // Stays true when the update or commit failed, so a later call writes the widths again.
    widthsChanged = !ok;
}

// --- grid ---

void TableBrowser::attach(GridHost* host) {
    host_ = host;
}

void TableBrowser::resize(int width, int height) {
    width_ = width;
    height_ = height;
    // The header takes one row: height 230 and rowHeight 20 give 10 lines, and there is always at
    // least 1.
    int rows = std::max(height / rowHeight - 1, 1);
    if (rows == visibleRows && !page_.empty()) return;
    // A new page size: the same first row is fetched again.
    if (cursor && !page_.empty()) cursor->savePosition(visibleRows - emptyRowsAtBottom());
    bool hadPage = !page_.empty();
    visibleRows = rows;
    page_.clear();
    if (cursor && hadPage) cursor->restorePosition();
    currentRow = std::clamp(currentRow, 1, visibleRows);
    fetchPage();
}

// Hidden columns get width 0 here for good. Columns left of firstColumn get x -1 and take no room.
// Example: widths 100, 80, 120, width 250 give x 0, 100, 180 and two fitting columns.
void TableBrowser::layoutColumns(int width) {
    int x = 0;
    fittingColumns = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        BrowseColumn& col = columns[c];
        if (!col.visible) col.width = 0;
        if (static_cast<int>(c) < firstColumn) {
            col.x = -1;
            continue;
        }
        col.x = x;
        x += col.width;
        if (col.width > 0 && x <= width) ++fittingColumns;
    }
}

GridPaint TableBrowser::paint(int width, int height) {
    (void)height;
    GridPaint out;
    out.font = font;
    // Without grid lines the line colour is white.
    out.gridLine = gridLines ? rgb(230, 230, 230) : rgb(255, 255, 255);
    verticalScroll(out.verticalMax, out.verticalPosition);
    out.horizontalMax = std::max(static_cast<int>(columns.size()) - 1, 0);
    out.horizontalPosition = currentColumn;
    // The scroll values are filled even without a cursor, so the bars have something to show.
    if (!cursor) return out;
    busy = true;
    width_ = width;
    layoutColumns(width);
    // The last visible column reaches the scroll bar, neither more nor less.
    int limit = width - (kScrollBarWidth + 1);
    for (int c = static_cast<int>(columns.size()) - 1; c >= firstColumn; --c) {
        BrowseColumn& col = columns[static_cast<size_t>(c)];
        if (col.width <= 0) continue;
        if (col.x + col.width < limit) {
            col.width = limit - col.x;
        } else {
            col.width = limit - col.x;
            if (col.width < 0) col.width = limit;
        }
        break;
    }
    std::string marker;
    // The filter and sort signs go before the caption of the first painted column only.
    if (!userFilter.empty()) marker += "×";
    if (!userSort.empty()) marker += "¤";
    bool first = true;
    for (int c = firstColumn; c < static_cast<int>(columns.size()); ++c) {
        const BrowseColumn& col = columns[static_cast<size_t>(c)];
        if (col.width <= 0 || col.x >= width) continue;
        GridCell cell;
        cell.x = col.x;
        cell.y = 0;
        cell.width = col.width;
        cell.height = rowHeight;
        cell.header = true;
        cell.text = (first ? marker : std::string()) + col.caption;
        cell.marker = first ? marker : std::string();
        cell.textColor = col.headerText;
        cell.background = col.headerBack;
        cell.rightAlign = col.rightAlign;
        out.cells.push_back(std::move(cell));
        first = false;
    }
    for (int r = 0; r < visibleRows; ++r) {
        for (int c = firstColumn; c < static_cast<int>(columns.size()); ++c) {
            const BrowseColumn& col = columns[static_cast<size_t>(c)];
            if (col.width <= 0 || col.x >= width) continue;
            // A cell hook or defaultCell reads drawingRow and drawingColumn to know which cell it
            // styles, so they are set before each call.
            drawingColumn = c;
            drawingRow = r;
            const CellStyle* style = col.cellHook ? col.cellHook(this) : defaultCell();
            GridCell cell;
            cell.x = col.x;
            cell.y = (r + 1) * rowHeight;
            cell.width = col.width;
            cell.height = rowHeight;
            cell.rightAlign = col.rightAlign;
            cell.text = style ? style->text : std::string();
            cell.bitmap = style ? style->bitmap : std::string();
            cell.italic = style && style->italic;
            bool current = r == currentRow - 1 && c == currentColumn;
            // The current cell ignores the style's colours: focus colours when focused, else grey.
            // A null style leaves text and colours at GridCell's defaults.
            if (current && focused) {
                cell.textColor = currentText;
                cell.background = currentBack;
            } else if (current) {
                cell.textColor = rgb(100, 100, 100);
                cell.background = rgb(230, 230, 230);
            } else if (style) {
                cell.textColor = style->textColor;
                cell.background = style->background;
            }
            out.cells.push_back(std::move(cell));
        }
    }
    busy = false;
    return out;
}

const CellStyle* TableBrowser::defaultCell() {
    // style_ is a member that each call overwrites, so the returned pointer holds only until the
    // next cell.
    style_ = CellStyle{};
    const BrowseColumn& col = columns[static_cast<size_t>(drawingColumn)];
    bool hookText = false;
    // colorHook is asked twice, with colorSelector 0 for the text colour and 1 for the background.
    // Its colours then win over the type colours below.
    if (colorHook) {
        colorSelector = 0;
        style_.textColor = colorHook(this);
        colorSelector = 1;
        style_.background = colorHook(this);
        colorSelector = 0;
        hookText = true;
    }
    const std::string& stored = pageText(drawingRow, drawingColumn);
    // Memo cells show their first 64 characters.
    style_.text = col.type == 'M' ? std::string(cutChars(stored, 64)) : stored;
    // Type colours and formatting apply only to columns with a mask. An empty number stays empty,
    // a logical column keeps its text, and dates are formatted twice with "@D" instead of with the
    // mask.
    if (!col.mask.empty()) {
        switch (col.type) {
            case 'N':
                if (!hookText) style_.textColor = rgb(128, 0, 255);
                if (!style_.text.empty()) style_.text = transform(trim(style_.text), col.mask);
                break;
            case 'L':
                if (!hookText) style_.textColor = rgb(0, 0, 255);
                break;
            case 'D':
                if (!hookText) style_.textColor = rgb(0, 128, 220);
                style_.text = transform(transform(style_.text, "@D", 1), "@D");
                break;
            default:
                style_.text = transform(style_.text, col.mask);
                break;
        }
    }
    return &style_;
}

std::string TableBrowser::toolTip(int x, int y) {
    // The header row gives the caption. Body lines outside the page or columns other than C, D and
    // N give no tooltip.
    if (!tooltipsOn) return {};
    int c = columnAt(x);
    if (c < 0) return {};
    const BrowseColumn& col = columns[static_cast<size_t>(c)];
    int row = y / rowHeight;
    if (row == 0) return col.caption;
    if (row > visibleRows || (col.type != 'C' && col.type != 'D' && col.type != 'N')) return {};
    std::string text = pageText(row - 1, c);
    if (col.type == 'D') text = transform(transform(text, "@D", 1), "@D");
    if (col.type == 'N' && !col.mask.empty() && !text.empty())
        text = trim(transform(trim(text), col.mask));
    // Only a text the column cuts off needs a tooltip.
    if (static_cast<int>(charCount(text)) * kAverageCharWidth <= col.width - 4) return {};
    return text;
}

}  // namespace kerto
