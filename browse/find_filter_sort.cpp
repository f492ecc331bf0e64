/*
 * Implements find, filter and sort for a table browser. Each offered column is written as a field
 * item, a fixed-position text that the dialogs store in the browser and that columnOfItem maps
 * back to a column. The three filter lines and three sort keys kept in the browser become an SQL
 * condition, a readable note and an order list, and the browser is then requeried with them. Find
 * searches the rows on the shown page first and then scans the cursor record by record, or, as a
 * filter, turns into a one-line containment filter. The dialogs read their starting state from the
 * browser and write the user's choices back to it. registerFindFilterSort hooks all three dialogs
 * into browserDialogs().
 */
#include "browse/find_filter_sort.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "browse/browser_select.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "forms/form.h"
#include "platform/dialog.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/hun_text.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// Widths of the caption and the name in a field item, in characters.
constexpr std::size_t kItemPart = 49;
// parseFieldItem reads by these positions, which fieldItem lays out: caption in characters 0–48,
// ';' at 49, fetch name in 50–98, ';' at 99, type at 100, ';' at 101, mask from 102 on.
constexpr std::size_t kItemNameAt = 50;
constexpr std::size_t kItemTypeAt = 100;
constexpr std::size_t kItemMaskAt = 102;
// The find text keeps this many characters.
constexpr std::size_t kFindTextLength = 127;

int dialectOf(const TableBrowser& b) {
    // The connection's dialect wins; without one the cursor's is used, and with neither the
    // dialect is unknown, so no dialect-specific SQL is written.
    if (b.connection) return b.connection->dialect();
    return b.cursor ? b.cursor->dialect() : kDialectUnknown;
}

// The column's name as SQL: a plain name between the identifier quotes, an expression as
// written.
std::string quotedName(const TableBrowser& b, const BrowseColumn& column) {
    return quoteColumn(column.fetchName, browserQuote(b));
}

// The offered column a field item names, or null: conditions and keys only ever
// name the browser's own columns.
const BrowseColumn* columnOfItem(const TableBrowser& b, std::string_view item) {
    // Sort keys 2 and 3 may hold kNoSortKey and filter lines may be blank; both yield no column,
    // so the composers skip them. The first offered column whose trimmed fetch name equals the
    // item's name is taken, so stale items naming removed columns drop out as well.
    if (item.empty() || item == kNoSortKey) return nullptr;
    const FieldItemParts parts = parseFieldItem(item);
    if (parts.name.empty()) return nullptr;
    for (const BrowseColumn& c : b.columns)
        if (offeredColumn(c) && trim(c.fetchName) == parts.name) return &c;
    return nullptr;
}

// A text that is none of the operators gives -1; callers clamp it to 0, which makes an unknown
// operator the first one, equality.
int operatorIndex(std::string_view text) {
    const auto& ops = filterOperators();
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (text == ops[i].text) return static_cast<int>(i);
    return -1;
}

// The connector as the user chose it; "és" when the text is none of them.
std::string connectorText(std::string_view text) {
    for (const FilterChoice& c : filterConnectors())
        if (text == c.text) return c.text;
    return filterConnectors().front().text;
}

// An unknown connector gives "and", the SQL of the first connector, so this stays paired with
// connectorText's fallback to "és".
std::string connectorSql(std::string_view text) {
    for (const FilterChoice& c : filterConnectors())
        if (text == c.text) return c.sql;
    return "and";
}

// A number as the database reads it: an optional sign, digits and at most one decimal point.
bool plainNumber(std::string_view text) {
    // A leading '-' is skipped once. A lone "-" or "." has no digit and is rejected, and "1.2.3"
    // fails at the second point. "-12.50" is accepted, "1e5" and "" are not.
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// The text of a cell as the browser shows it, for cells read from the cursor off the page:
// dates in the display form, numbers through the mask and trimmed, the rest as fetched.
std::string fetchedCellText(const BrowseColumn& column, const std::string& raw) {
    if (column.type == 'D') return transform(transform(raw, "@D", 1), "@D");
    if (column.type == 'N' && !column.mask.empty() && !trim(raw).empty())
        return trim(transform(trim(raw), column.mask));
    return raw;
}

// The text of a page cell through the default cell hook.
std::string pageCellText(TableBrowser& b, int pageRow, int column) {
    // The default cell hook reads the drawing row and column, so they are pointed at the wanted
    // cell and then put back, leaving painting state as it was.
    const int savedRow = b.drawingRow, savedColumn = b.drawingColumn;
    b.drawingRow = pageRow;
    b.drawingColumn = column;
    const CellStyle* style = b.defaultCell();
    std::string text = style ? style->text : std::string();
    b.drawingRow = savedRow;
    b.drawingColumn = savedColumn;
    return text;
}

bool pageRowEmpty(const TableBrowser& b, int pageRow) {
    // A page row with every cell empty is padding below the last record; find skips it so an empty
    // needle cannot land there.
    for (std::size_t c = 0; c < b.columns.size(); ++c)
        if (!b.pageText(pageRow, static_cast<int>(c)).empty()) return false;
    return true;
}

// The comparison of find: the cell trimmed and upper-cased unless case-sensitive (the text
// has been prepared the same way), both with their accents folded.
class Matcher {
  public:
    // The needle arrives already trimmed and, unless case-sensitive, upper-cased by findText; only
    // accent folding is left to do here. An empty needle matches every cell in both modes. In
    // prefix mode a cell shorter than the needle never matches, because compare sees a shorter
    // text.
    Matcher(const std::string& needle, bool prefix, bool caseSensitive)
        : needle_(foldAccents(needle)), prefix_(prefix), caseSensitive_(caseSensitive) {}
    bool operator()(const std::string& cell) const {
        std::string text = trim(cell);
        if (!caseSensitive_) text = upperHu(text);
        text = foldAccents(text);
        return prefix_ ? text.compare(0, needle_.size(), needle_) == 0
                       : text.find(needle_) != std::string::npos;
    }

  private:
    std::string needle_;
    bool prefix_;
    bool caseSensitive_;
};

// The saved position of the cursor := the page now shown. An action run from a key (F3)
// brings back the saved page afterwards; it is to be the page find or filter moved to.
void keepPage(TableBrowser& b) {
    // The count passed is the number of filled rows on the page, for example 20 visible rows with
    // 3 empty at the bottom saves 17.
    if (b.cursor) b.cursor->savePosition(b.visibleRows - b.emptyRowsAtBottom());
}

void repaint(TableBrowser& b) {
    if (b.host()) b.host()->repaint();
}

int alwaysEnter(Form*) {
    return 1;
}

int indexOf(const std::vector<std::string>& items, const std::string& text) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

}  // namespace

// --- field items ---

std::string fieldItem(const BrowseColumn& column) {
    // Caption and name are each fitted to kItemPart characters, so the type always sits at
    // character 100 whatever the lengths. A column without a type gets a space there.
    std::string item = fitChars(column.caption, kItemPart);
    item += ';';
    item += fitChars(column.fetchName, kItemPart);
    item += ';';
    item += column.type ? column.type : ' ';
    item += ';';
    item += column.mask;
    return item;
}

FieldItemParts parseFieldItem(std::string_view item) {
    // The positions count characters, not bytes: splitChars gives one entry per character, so
    // accented captions do not shift the name or type.
    const std::vector<std::string_view> chars = splitChars(item);
    auto join = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to && i < chars.size(); ++i) out += chars[i];
        return out;
    };
    FieldItemParts parts;
    parts.name = trim(join(kItemNameAt, kItemNameAt + kItemPart));
    // A multi-byte character at the type position is not a type; the type then stays as
    // FieldItemParts default-initialises it.
    if (chars.size() > kItemTypeAt && chars[kItemTypeAt].size() == 1)
        parts.type = chars[kItemTypeAt][0];
    parts.mask = join(kItemMaskAt, chars.size());
    return parts;
}

bool offeredColumn(const BrowseColumn& column) {
    // A column is offered only with a non-blank fetch name and an expression that is empty or does
    // not start with '*' or '('. Only offered columns are listed in the filter and sort dialogs,
    // and only they can be named by a condition or key.
    const std::string expression = trimLeft(column.expression);
    return !trim(column.fetchName).empty() &&
           (expression.empty() || (expression[0] != '*' && expression[0] != '('));
}

std::vector<std::string> fieldItems(const TableBrowser& browser) {
    // Built in column order with the same test as fieldCaptions, so item i and caption i always
    // describe the same column.
    std::vector<std::string> fieldChoices;
    for (const BrowseColumn& c : browser.columns)
        if (offeredColumn(c)) fieldChoices.push_back(fieldItem(c));
    return fieldChoices;
}

std::vector<std::string> fieldCaptions(const TableBrowser& browser) {
    std::vector<std::string> captions;
    for (const BrowseColumn& c : browser.columns) {
        if (!offeredColumn(c)) continue;
        std::string caption = trim(c.caption);
        // A column without a caption is shown by its trimmed fetch name.
        if (caption.empty()) caption = trim(c.fetchName);
        // The lists are read by position, but the user tells the fields apart by their texts.
        const std::string plain = caption;
        // Repeats are numbered from 2: two columns captioned "Név" show as "Név" and "Név (2)", a
        // third as "Név (3)".
        for (int n = 2; indexOf(captions, caption) >= 0; ++n)
            caption = plain + " (" + std::to_string(n) + ")";
        captions.push_back(caption);
    }
    return captions;
}

std::string kindWord(char type) {
    // 'C' and any unknown type fall to the default, the text kind.
    switch (type) {
        case 'N':
            return "szám";
        case 'D':
            return "dátum";
        case 'L':
            return "logikai";
        case 'M':
            return "jegyzet";
        default:
            return "szöveg";
    }
}

std::string fieldItemOf(const TableBrowser& browser, std::string_view fetchName) {
    // Unlike columnOfItem, the fetch name is compared untrimmed. An empty result means the name is
    // not an offered column.
    for (const BrowseColumn& c : browser.columns)
        if (offeredColumn(c) && c.fetchName == fetchName) return fieldItem(c);
    return {};
}

// --- filter ---

const std::vector<FilterChoice>& filterOperators() {
    // The order is fixed: index 0 is equality, the fallback for an unknown operator, and
    // kContainsOperator indexes the containment entry throughout this file.
    static const std::vector<FilterChoice> operators = {
        {"egyenlő", "="},          {"nagyobb", ">"},         {"kisebb", "<"},
        {"nagyobb egyenlő", ">="}, {"kisebb egyenlő", "<="}, {"nem egyenlő", "<>"},
        {"tartalmazza", "like"},
    };
    return operators;
}

const std::vector<FilterChoice>& filterConnectors() {
    static const std::vector<FilterChoice> connectors = {{"és", "and"}, {"vagy", "or"}};
    return connectors;
}

void setFilterLine(TableBrowser& browser, int line, const std::string& field,
                   const std::string& value, const std::string& operatorText,
                   const std::string& connectorText) {
    if (line < 0 || line > 2) return;
    const auto at = static_cast<std::size_t>(line);
    browser.filterFields[at] = field;
    browser.filterLines[at] = std::string(cutChars(value, kFilterValueLength));
    browser.filterOperators[at] = operatorText;
    browser.filterConnectors[at] = connectorText;
}

std::string filterCondition(const TableBrowser& browser, int line) {
    if (line < 0 || line > 2) return {};
    const auto at = static_cast<std::size_t>(line);
    const std::string& value = browser.filterLines[at];
    // A blank value yields no condition whatever field and operator the line holds; this is how an
    // unused line, or a line cleared in the dialog, drops out of the filter.
    if (trim(value).empty()) return {};
    const BrowseColumn* column = columnOfItem(browser, browser.filterFields[at]);
    // A field item naming no offered column also yields no condition, so every non-empty result
    // has a column. filterDescription relies on this when it dereferences the column.
    if (!column) return {};
    const std::string name = quotedName(browser, *column);
    const int index = std::max(operatorIndex(browser.filterOperators[at]), 0);
    std::string op = filterOperators()[static_cast<std::size_t>(index)].sql;
    switch (column->type) {
        case 'N': {
            // Containment means nothing for a number: it is equality.
            if (index == kContainsOperator) op = "=";
            // The value is converted to storage form first. If the result is not a plain number
            // the line is dropped instead of producing invalid SQL, so "12a" filters nothing.
            const std::string number = storageNumber(value);
            if (!plainNumber(number)) return {};
            return name + " " + op + " " + number;
        }
        case 'D': {
            if (index == kContainsOperator) op = "=";
            const std::string day = storageDate(value);
            if (day.empty()) return {};
            // An unreadable date yields no condition. A readable one becomes an ODBC date escape,
            // `name op {d '...'}`, with the value quoted by quoteValue.
            return name + " " + op + " {d" + quoteValue(day) + "}";
        }
        default: {
            // The MySQL formats compare in the program's character set.
            const std::string expression =
                dialectOf(browser) == kDialectMysql ? "CONVERT(" + name + " USING utf8mb4)" : name;
            // Containment on text is built by likeContains from the same expression, so on MySQL
            // it also compares the converted text.
            if (index == kContainsOperator) return likeContains(expression, value);
            return expression + " " + op + " " + quoteValue(value);
        }
    }
}

std::string composeUserFilter(const TableBrowser& browser) {
    std::string filter;
    for (int line = 0; line < 3; ++line) {
        const std::string condition = filterCondition(browser, line);
        if (condition.empty()) continue;
        if (!filter.empty())
            filter +=
                " " + connectorSql(browser.filterConnectors[static_cast<std::size_t>(line)]) + " ";
        filter += condition;
    }
    return filter;
}

std::string filterDescription(const TableBrowser& browser) {
    std::string text;
    for (int line = 0; line < 3; ++line) {
        // The same emptiness test as composeUserFilter, so the note lists exactly the conditions
        // in the SQL.
        if (filterCondition(browser, line).empty()) continue;
        const auto at = static_cast<std::size_t>(line);
        const BrowseColumn* column = columnOfItem(browser, browser.filterFields[at]);
        const int index = std::max(operatorIndex(browser.filterOperators[at]), 0);
        // Containment is equality for numbers and dates, as the condition has it.
        const bool equality =
            index == kContainsOperator && column->type != 'C' && column->type != 'M';
        if (!text.empty()) text += " " + connectorText(browser.filterConnectors[at]) + " ";
        text += trim(column->caption) + " " +
                filterOperators()[static_cast<std::size_t>(equality ? 0 : index)].text + " „" +
                trim(browser.filterLines[at]) + "”";
    }
    // A filled note reads "Szűrés: " followed by e.g. Név tartalmazza „Kis” és Kor nagyobb „30”;
    // with no condition it stays empty.
    return text.empty() ? text : "Szűrés: " + text;
}

int applyFilter(TableBrowser& browser) {
    // The filter and its note are rebuilt from the stored lines before the requery, which builds
    // the query from userFilter. The status line shows the note only while a filter is in force
    // and is cleared otherwise.
    browser.userFilter = composeUserFilter(browser);
    browser.filterNote = filterDescription(browser);
    const int ran = requery(browser);
    userIo().status(browser.userFilter.empty() ? std::string() : browser.filterNote);
    return ran;
}

int applyFindFilter(TableBrowser& browser, const std::string& field, const std::string& text) {
    setFilterLine(browser, 0, field, text, filterOperators()[kContainsOperator].text);
    for (int line = 1; line < 3; ++line) setFilterLine(browser, line, {}, {}, {}, {});
    return applyFilter(browser);
}

// --- sort ---

std::string composeUserSort(const TableBrowser& browser) {
    std::string sort;
    // Each key that still names an offered column adds "name asc," or "name desc,"; the trailing
    // comma is dropped, so two keys give "a asc,b desc" and no key gives an empty sort.
    for (std::size_t key = 0; key < 3; ++key) {
        const BrowseColumn* column = columnOfItem(browser, browser.sortKeys[key]);
        if (!column) continue;
        sort += quotedName(browser, *column) + (browser.sortAscending[key] ? " asc," : " desc,");
    }
    if (!sort.empty()) sort.pop_back();
    return sort;
}

int applySort(TableBrowser& browser) {
    browser.userSort = composeUserSort(browser);
    return requery(browser);
}

// --- requery ---

int requery(TableBrowser& browser) {
    // Without a cursor nothing is queried and the result is 0.
    if (!browser.cursor) return 0;
    browser.requery(composeRequery(browser));
    // The new first page becomes the saved position, and a detail browser is told about the new
    // current row. The result is 0 only when the cursor reports an ODBC error after the requery.
    keepPage(browser);
    if (browser.next) browser.propagateRowChange();
    return browser.cursor->status() == kOdbcError ? 0 : 1;
}

// --- find ---

int findText(TableBrowser& browser, int column, const std::string& text,
             const FindOptions& options) {
    TableBrowser& b = browser;
    if (!b.cursor || column < 0 || column >= static_cast<int>(b.columns.size())) return 0;
    const BrowseColumn& col = b.columns[static_cast<std::size_t>(column)];
    // The find text is cut to kFindTextLength characters and prepared as Matcher expects: trimmed
    // and, unless case-sensitive, upper-cased.
    std::string needle = trim(cutChars(text, kFindTextLength));
    if (!options.caseSensitive) needle = upperHu(needle);

    userIo().waitCursor(true);
    if (options.filter) {
        // A date that is not one filters nothing.
        if (col.type == 'D' && storageDate(needle).empty()) needle.clear();
        const int ran = applyFindFilter(b, fieldItem(col), needle);
        userIo().waitCursor(false);
        if (b.host()) b.host()->takeFocus();
        return ran;
    }

    // Prefix matching is never used for dates; a date cell is searched for the text anywhere in
    // it.
    const Matcher matches(needle, options.prefix && col.type != 'D', options.caseSensitive);
    const bool down = options.direction >= 0;
    int found = 0;  // the page row found, or -1 for a record off the page
    // Where the user stood: a search that finds nothing goes back there.
    const int startRow = b.currentRow;
    // The page as it stands is saved here, so a search that finds nothing can bring it back with
    // restorePosition.
    keepPage(b);

    // The page first, as it is shown.
    if (down) {
        // currentRow is 1-based, page rows are 0-based, hence r - 1. Downwards this starts at the
        // row below the current one and ends at the last visible row; upwards it ends at row 1.
        // The current row itself is never tested.
        for (int r = b.currentRow + 1; r <= b.visibleRows && !found; ++r)
            if (!pageRowEmpty(b, r - 1) && matches(pageCellText(b, r - 1, column))) found = r;
    } else {
        for (int r = b.currentRow - 1; r >= 1 && !found; --r)
            if (!pageRowEmpty(b, r - 1) && matches(pageCellText(b, r - 1, column))) found = r;
    }

    // Then the cursor, which stands after the page: downwards from there, upwards from the
    // row before the page.
    if (!found) {
        Cursor& cursor = *b.cursor;
        bool scanning = true;
        if (down) {
            // Downwards the scan starts at the record after the page, if there is one.
            scanning = cursor.onRow();
        } else {
            b.currentRow = 1;
            // Upwards the cursor moves back over the filled page rows plus one, for example 21
            // records when 20 rows are filled, to the record just above the page. skip returns 0
            // while it succeeds, and a failed step ends the scan.
            scanning = cursor.skip(-(b.visibleRows - b.emptyRowsAtBottom() + 1)) == 0;
        }
        while (scanning) {
            // Records off the page are compared through fetchedCellText, so the text matched is
            // formatted the way the cell would show it.
            if (matches(fetchedCellText(col, cursor.field(col.fetchName)))) {
                found = -1;
                break;
            }
            scanning = cursor.skip(down ? 1 : -1) == 0;
        }
    }

    if (found > 0) {
        b.currentRow = found;
        if (b.rowChangeHook) b.propagateRowChange();
        repaint(b);
    } else if (found < 0) {
        // The record found heads the page.
        b.currentRow = 1;
        // The cursor stands on the found record, so fetching the page from there puts it on row 1.
        // The detail browser is then told of the new row.
        b.fetchPage();
        b.propagateRowChange();
        repaint(b);
    } else {
        // Nothing was found: the page saved before the search is fetched again and the user's row
        // restored. The wait cursor is turned off before the message box so it is not shown during
        // the message.
        b.cursor->restorePosition();
        b.fetchPage();
        b.currentRow = startRow;
        repaint(b);
        userIo().waitCursor(false);
        userIo().message(kMessageTitle, kNotFoundMessage);
    }
    // The page now shown becomes the saved position, so a key action that restores it afterwards
    // keeps the page find moved to.
    keepPage(b);
    userIo().waitCursor(false);
    if (b.host()) b.host()->takeFocus();
    return found != 0 ? 1 : 0;
}

// --- dialogs ---

int findDialog(TableBrowser& browser, const std::string& initial) {
    TableBrowser& b = browser;
    if (!b.cursor || b.currentColumn < 0 || b.currentColumn >= static_cast<int>(b.columns.size()))
        return 0;
    const int column = b.currentColumn;
    const BrowseColumn& col = b.columns[static_cast<std::size_t>(column)];

    // F3 hands over the stored text of the current cell; the user sees it as the cell shows
    // it. A typed character stays as it is.
    std::string shown = initial;
    // A text equal to the cell's stored value is taken to come from F3 and is replaced by the
    // cell's display text, produced by the column's own cell hook if it has one. Drawing row and
    // column are set for the call and restored after it.
    if (initial == b.value(column)) {
        const int savedRow = b.drawingRow, savedColumn = b.drawingColumn;
        b.drawingRow = b.currentRow - 1;
        b.drawingColumn = column;
        const CellStyle* style = col.cellHook ? col.cellHook(&b) : b.defaultCell();
        shown = trim(style ? style->text : std::string());
        b.drawingRow = savedRow;
        b.drawingColumn = savedColumn;
    }

    const bool isDate = col.type == 'D';
    const bool filterable = offeredColumn(col);
    std::string text;
    FindOptions options;
    Form form;
    formCreate(
        form, "Keresés - " + b.caption + " - " + col.caption,
        [&](Form* f) {
            // The fields are read by the positions given to formAddField: 0 text, 1 first word, 2
            // case, 3 filter, 5 down. Direction is 1 when "LE" (down) is checked and -1 otherwise.
            // Filtering is never requested for a column that is not offered, even if the box reads
            // checked.
            text = f->fields[0].value;
            options.prefix = f->fields[1].value == "1";
            options.caseSensitive = f->fields[2].value == "1";
            options.filter = f->fields[3].value == "1" && filterable;
            options.direction = f->fields[5].value == "1" ? 1 : -1;
            return 0;
        },
        [&](Form* f) {
            if (!filterable) f->dialog->setEnabled(kFindFilter, false);
            // The tooltip on the filter box is shown only when the connection's "TOOLTIP"
            // parameter reads as a non-zero number.
            if (b.connection && std::atoi(parameterValue(*b.connection, "TOOLTIP").c_str()) != 0)
                f->dialog->setToolTip(kFindFilter,
                                      "A szűrő bekapcsolásával hatékonyabb a keresés.");
            return 1;
        },
        nullptr,
        [&](Form* f, int id) {
            Dialog& d = *f->dialog;
            if (id == kFindFilter) {
                // A filter has no direction, no first word and no case.
                const bool on = d.isChecked(kFindFilter);
                for (int other : {kFindFirstWord, kFindUp, kFindDown, kFindCaseSensitive})
                    d.setEnabled(other, !on);
                return 1;
            }
            if (id == kFindUp || id == kFindDown) {
                // Up and down are kept exclusive by hand: the clicked one is checked and the other
                // cleared.
                d.setChecked(kFindUp, id == kFindUp);
                d.setChecked(kFindDown, id == kFindDown);
                return 1;
            }
            return 0;
        },
        nullptr, -1, 6);
    form.mode = -1;  // a single typed character is not selected, so typing goes on after it
    form.owner = &b;
    formAddField(form, "SZOVEG", kFindLabel, isDate ? "Keresendő dátum" : "Keresendő szöveg",
                 kFindText, "", isDate ? 'D' : 'C', 30, isDate ? "@D" : "", alwaysEnter, nullptr,
                 nullptr, 0, "");
    form.fields[0].value = form.fields[0].oldValue = shown;
    // The first-word box starts checked only when the search-mode setting is "FIRST".
    const bool firstWord = setting(kSetSearchMode) == "FIRST";
    formAddField(form, "ELSOSZO", 0, "", kFindFirstWord, firstWord ? "1" : "0", 'R', 1, "",
                 alwaysEnter, nullptr, nullptr, 1, "");
    formAddField(form, "KISBETU", 0, "", kFindCaseSensitive, "0", 'R', 1, "", alwaysEnter, nullptr,
                 nullptr, 2, "");
    formAddField(form, "SZURO", 0, "", kFindFilter, "0", 'R', 1, "", alwaysEnter, nullptr, nullptr,
                 3, "");
    formAddField(form, "FEL", 0, "", kFindUp, "0", 'R', 1, "", alwaysEnter, nullptr, nullptr, 4,
                 "");
    formAddField(form, "LE", 0, "", kFindDown, "1", 'R', 1, "", alwaysEnter, nullptr, nullptr, 5,
                 "");
    formAddField(form, "", 0, "", 0, "", 'C', 0, "", nullptr, nullptr, nullptr, 6, "");
    if (formRun(form, "FINDDLG") != 1) return 0;
    return findText(b, column, text, options);
}

int filterDialog(TableBrowser& browser) {
    TableBrowser& b = browser;
    // Without any offered column there is nothing to filter on, and the dialog does not open.
    const std::vector<std::string> fieldChoices = fieldItems(b);
    if (fieldChoices.empty()) return 0;
    const std::vector<std::string> captions = fieldCaptions(b);
    std::vector<std::string> operators, connectors;
    for (const FilterChoice& c : filterOperators()) operators.push_back(c.text);
    for (const FilterChoice& c : filterConnectors()) connectors.push_back(c.text);

    const BrowseColumn* current =
        b.currentColumn >= 0 && b.currentColumn < static_cast<int>(b.columns.size())
            ? &b.columns[static_cast<std::size_t>(b.currentColumn)]
            : nullptr;
    // Control ids are (line + 1) * 100 + offset, one hundred block per line, so every line uses
    // the same offsets.
    auto id = [](int line, int offset) { return (line + 1) * 100 + offset; };

    // The value field of a line takes the picture and length of its column's type when another
    // field is chosen; a value kept from before stays whole until then.
    std::array<int, 3> shownField{-1, -1, -1};
    auto adaptValue = [&](Form* f, int line) {
        Dialog* d = f->dialog;
        if (!d) return;
        const int chosen = d->currentItem(id(line, kFilterFieldOffset));
        if (chosen < 0 || chosen >= static_cast<int>(fieldChoices.size())) return;
        // shownField holds the choice whose picture the value field carries. Choosing the same
        // field again returns early, so the typed value keeps its picture and length.
        if (chosen == shownField[static_cast<std::size_t>(line)]) return;
        shownField[static_cast<std::size_t>(line)] = chosen;
        const FieldItemParts parts = parseFieldItem(fieldChoices[static_cast<std::size_t>(chosen)]);
        FormField* value = f->field("ERTEK" + std::to_string(line + 1));
        if (!value) return;
        switch (parts.type) {
            case 'D':
                value->picture = parts.mask.empty() ? "@D" : parts.mask;
                value->width = 10;
                break;
            case 'N':
                value->picture = parts.mask;
                // For a number the width is the mask's character count minus 3 when the mask is
                // longer than 3; a 12-character mask gives 9. Otherwise it is kFilterValueLength.
                value->width = parts.mask.size() > 3 ? static_cast<int>(charCount(parts.mask)) - 3
                                                     : kFilterValueLength;
                break;
            default:
                value->picture = "@S20";
                value->width = 20;
                break;
        }
        // The edit control's limit follows the new width, and the kind text next to the line
        // follows the new type.
        d->setMaxLength(value->editId, value->width);
        d->setText(id(line, kFilterTypeOffset), kindWord(parts.type));
    };
    // Line 2 may be filled once line 1 is, line 3 once line 2 is.
    auto chainValues = [&](Form* f, int line) {
        Dialog* d = f->dialog;
        if (!d) return;
        const bool blank = trim(d->text(id(line, kFilterValueOffset))).empty();
        for (int next = line + 1; next < 3; ++next) {
            if (!blank && next > line + 1) break;
            const int valueId = id(next, kFilterValueOffset);
            if (blank) {
                d->setText(valueId, "");
                if (FormField* v = f->field("ERTEK" + std::to_string(next + 1))) v->value.clear();
            }
            d->setEnabled(valueId, !blank);
        }
    };
    // The lines as the dialog shows them, into the browser.
    auto store = [&](Form* f) {
        Dialog& d = *f->dialog;
        // A combo with no valid selection stores an empty item, which filterCondition treats as no
        // field, or for operators as equality.
        auto itemOf = [&](const std::vector<std::string>& items, int control) {
            const int at = d.currentItem(control);
            return at >= 0 && at < static_cast<int>(items.size())
                       ? items[static_cast<std::size_t>(at)]
                       : std::string();
        };
        for (int line = 0; line < 3; ++line)
            setFilterLine(
                b, line, itemOf(fieldChoices, id(line, kFilterFieldOffset)),
                d.text(id(line, kFilterValueOffset)),
                itemOf(operators, id(line, kFilterOperatorOffset)),
                line == 0 ? std::string() : itemOf(connectors, id(line, kFilterConnectorOffset)));
    };

    Form form;
    formCreate(
        form, "Szűrő beállítás - " + b.caption,
        [&](Form* f) {
            // The lines are taken from the dialog and applied on accept.
            store(f);
            applyFilter(b);
            return 0;
        },
        [&](Form* f) {
            Dialog& d = *f->dialog;
            // The kind of the field each line shows.
            for (int line = 0; line < 3; ++line) {
                // shownField was set for every line before the form runs, always to an index
                // inside fieldChoices, so it is safe as a subscript here.
                const int shown = shownField[static_cast<std::size_t>(line)];
                d.setText(
                    id(line, kFilterTypeOffset),
                    kindWord(parseFieldItem(fieldChoices[static_cast<std::size_t>(shown)]).type));
            }
            d.setEnabled(id(1, kFilterValueOffset), !trim(b.filterLines[0]).empty());
            d.setEnabled(id(2, kFilterValueOffset),
                         !trim(b.filterLines[0]).empty() && !trim(b.filterLines[1]).empty());
            return 1;
        },
        nullptr,
        [&](Form* f, int control) {
            if (control == kFilterReset) {
                Dialog& d = *f->dialog;
                for (int line = 0; line < 3; ++line) {
                    d.setText(id(line, kFilterValueOffset), "");
                    if (FormField* v = f->field("ERTEK" + std::to_string(line + 1)))
                        v->value.clear();
                }
                d.setEnabled(id(1, kFilterValueOffset), false);
                d.setEnabled(id(2, kFilterValueOffset), false);
                // Reset stores the emptied lines and applies them at once, so the browser is
                // requeried with no user filter while the dialog stays open.
                store(f);
                applyFilter(b);
                return 1;
            }
            // A field chosen (where the dialog system reports it).
            for (int line = 0; line < 3; ++line)
                if (control == id(line, kFilterFieldOffset)) {
                    adaptValue(f, line);
                    return 1;
                }
            return 0;
        },
        nullptr, -1, 11);
    form.owner = &b;

    int index = 0;
    for (int line = 0; line < 3; ++line) {
        const auto at = static_cast<std::size_t>(line);
        std::string field = b.filterFields[at];
        if (indexOf(fieldChoices, field) < 0) {
            field = fieldChoices.front();
            if (line == 0 && current && offeredColumn(*current)) field = fieldItem(*current);
        }
        shownField[at] = indexOf(fieldChoices, field);
        std::string op = b.filterOperators[at];
        if (indexOf(operators, op) < 0) {
            const bool text = current && (current->type == 'C' || current->type == 'M');
            op = line == 0 && text ? operators[kContainsOperator] : operators.front();
        }
        std::string connector = b.filterConnectors[at];
        if (indexOf(connectors, connector) < 0) connector = connectors.front();
        const std::string n = std::to_string(line + 1);

        if (line > 0)
            formAddField(form, "KAPCSOLO" + n, 0, connector, id(line, kFilterConnectorOffset),
                         choiceList(connectors), 'O', 0, "", alwaysEnter, nullptr, nullptr, index++,
                         "");
        formAddField(
            form, "MEZO" + n, 0, captions[static_cast<std::size_t>(shownField[at])],
            id(line, kFilterFieldOffset), choiceList(captions), 'O', 0, "", alwaysEnter,
            [&, line](Form* f) {
                adaptValue(f, line);
                return 1;
            },
            nullptr, index++, "");
        formAddField(form, "MUVELET" + n, 0, op, id(line, kFilterOperatorOffset),
                     choiceList(operators), 'O', 0, "", alwaysEnter, nullptr, nullptr, index++, "");
        formAddField(
            form, "ERTEK" + n, 0, "", id(line, kFilterValueOffset), b.filterLines[at], 'C',
            kFilterValueLength, "@S30", alwaysEnter,
            [&, line](Form* f) {
                if (line < 2) chainValues(f, line);
                return 1;
            },
            nullptr, index++, "");
    }
    formAddField(form, "", 0, "", 0, "", 'C', 0, "", nullptr, nullptr, nullptr, index, "");
    const int result = formRun(form, "FILTER") == 1 ? 1 : 0;
    // The closed form has cleared the status line.
    if (!b.userFilter.empty()) userIo().status(b.filterNote);
    return result;
}

namespace {

// The sort dialog: three key combos with their direction radio buttons.
class SortDialog : public DialogEvents {
  public:
    explicit SortDialog(TableBrowser& browser)
        : browser_(browser), choices_(fieldItems(browser)), captions_(fieldCaptions(browser)) {}

    void onInit(Dialog& d) override {
        d.setTitle("Rendezés >> " + browser_.caption);
        for (int key = 0; key < 3; ++key) {
            std::vector<std::string> items;
            // Keys 2 and 3 list kNoSortKey first, so their captions sit one item further down than
            // for key 1; key 1 always names a column.
            if (key > 0) items.push_back(kNoSortKey);
            items.insert(items.end(), captions_.begin(), captions_.end());
            d.setItems(id(key, kSortKeyOffset), items);
            const int previous =
                indexOf(choices_, browser_.sortKeys[static_cast<std::size_t>(key)]);
            // A stored key that is not offered selects item 0: the first column for key 1, no key
            // for keys 2 and 3.
            d.setCurrentItem(id(key, kSortKeyOffset),
                             previous < 0 ? 0 : previous + (key > 0 ? 1 : 0));
            const bool ascending = browser_.sortAscending[static_cast<std::size_t>(key)];
            d.setChecked(id(key, kSortAscendingOffset), ascending);
            d.setChecked(id(key, kSortDescendingOffset), !ascending);
        }
    }

    bool onCommand(Dialog& d, int control) override {
        for (int key = 0; key < 3; ++key) {
            const int up = id(key, kSortAscendingOffset), down = id(key, kSortDescendingOffset);
            if (control == up || control == down) {
                d.setChecked(up, control == up);
                d.setChecked(down, control == down);
                return true;
            }
        }
        if (control == kConfirmButton) {
            for (int key = 0; key < 3; ++key) {
                const auto at = static_cast<std::size_t>(key);
                // Only the ascending button is read; when neither is checked the key becomes
                // descending.
                browser_.sortAscending[at] = d.isChecked(id(key, kSortAscendingOffset));
                // Keys 2 and 3 have "nem meghatározott" first.
                const int chosen = d.currentItem(id(key, kSortKeyOffset)) - (key > 0 ? 1 : 0);
                browser_.sortKeys[at] = chosen >= 0 && chosen < static_cast<int>(choices_.size())
                                            ? choices_[static_cast<std::size_t>(chosen)]
                                            : std::string();
            }
            // The keys are applied before the dialog ends with 1, so the browser is already
            // requeried when sortDialog returns.
            applySort(browser_);
            d.end(1);
            return true;
        }
        if (control == kCancelButton) {
            d.end(0);
            return true;
        }
        return false;
    }

  private:
    static int id(int key, int offset) { return (key + 1) * 100 + offset; }

    TableBrowser& browser_;
    std::vector<std::string> choices_;   // field items, read by position
    std::vector<std::string> captions_;  // what the user sees of them
};

}  // namespace

int sortDialog(TableBrowser& browser) {
    // Without an offered column there is nothing to sort by, and 0 is returned without opening the
    // dialog.
    if (fieldItems(browser).empty()) return 0;
    SortDialog events(browser);
    return runDialog("SORT", events) == 1 ? 1 : 0;
}

void registerFindFilterSort() {
    BrowserDialogs& dialogs = browserDialogs();
    // The dialogs' results are discarded here; the browser itself has been requeried and repainted
    // by then.
    dialogs.find = [](TableBrowser& b, const std::string& initial) { findDialog(b, initial); };
    dialogs.filter = [](TableBrowser& b) { filterDialog(b); };
    dialogs.sort = [](TableBrowser& b) { sortDialog(b); };
}

}  // namespace kerto
