// Find, filter and sort of a browser: the three dialogs ("FINDDLG", "FILTER", "SORT") and the
// model functions behind them, which tests call without dialogs.
//
// Filter and sort keep their choices in the browser (filter lines, sort keys), compose the
// user filter and user sort texts from them and re-execute the browser's statement. Every
// value typed into find or filter enters SQL through quoteValue; column names come from the
// browser's own columns, never from typed text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "browse/browser_select.h"
#include "browse/table_browser.h"

namespace kerto {

// Ids of the find dialog "FINDDLG".
inline constexpr int kFindLabel = 101;
inline constexpr int kFindText = 102;
inline constexpr int kFindFirstWord = 103;
inline constexpr int kFindCaseSensitive = 104;
inline constexpr int kFindFilter = 105;
inline constexpr int kFindUp = 106;
inline constexpr int kFindDown = 107;

// Ids of the filter dialog "FILTER": line n (1..3) has its controls at n*100 + the offset.
inline constexpr int kFilterReset = 101;
inline constexpr int kFilterConnectorOffset = 10;  // lines 2 and 3
inline constexpr int kFilterFieldOffset = 11;
inline constexpr int kFilterOperatorOffset = 12;
inline constexpr int kFilterValueOffset = 13;
inline constexpr int kFilterTypeOffset = 14;

// Ids of the sort dialog "SORT": key n (1..3) has its combo at n*100 + 3 and its radio buttons
// "Növekvő" at n*100 + 4 and "Csökkenő" at n*100 + 5.
inline constexpr int kSortKeyOffset = 3;
inline constexpr int kSortAscendingOffset = 4;
inline constexpr int kSortDescendingOffset = 5;

// The first item of sort keys 2 and 3.
inline constexpr const char* kNoSortKey = "nem meghatározott";
inline constexpr const char* kNotFoundMessage = "A keresett szöveget nem találtam!";
// Filter values keep this many characters.
inline constexpr int kFilterValueLength = 30;

// --- field items ---

// The text of one field combo item: the caption in 49 characters, ";", the fetch name in 49
// characters, ";", the type, ";", the mask (widths count characters).
std::string fieldItem(const BrowseColumn& column);

struct FieldItemParts {
    std::string name;  // fetch name, trimmed
    char type = 0;     // 0 when the text is too short
    std::string mask;
};
FieldItemParts parseFieldItem(std::string_view item);

// Whether a column may be filtered or sorted on: not a computed column ("*...") or an
// expression in parentheses.
bool offeredColumn(const BrowseColumn& column);
// The field items of the offered columns, in column order.
std::vector<std::string> fieldItems(const TableBrowser& browser);
// The field item of the column with the fetch name; empty when none is offered.
std::string fieldItemOf(const TableBrowser& browser, std::string_view fetchName);
// What the field lists show the user, in the order of fieldItems: each offered column's caption
// (its name when it has none), a caption that comes again numbered " (2)", " (3)", ...
std::vector<std::string> fieldCaptions(const TableBrowser& browser);
// The kind of a column's values in words: "szöveg", "szám", "dátum", "logikai", "jegyzet".
std::string kindWord(char type);

// --- filter ---

struct FilterChoice {
    const char* text;  // as the combo shows it
    const char* sql;
};
// "egyenlő" "=", "nagyobb" ">", "kisebb" "<", "nagyobb egyenlő" ">=", "kisebb egyenlő" "<=",
// "nem egyenlő" "<>", "tartalmazza" "like"; index 6 is the contains operator.
const std::vector<FilterChoice>& filterOperators();
inline constexpr int kContainsOperator = 6;
// "és" "and", "vagy" "or".
const std::vector<FilterChoice>& filterConnectors();

// Sets filter line `line` (0..2) of the browser; the value keeps 30 characters.
void setFilterLine(TableBrowser& browser, int line, const std::string& field,
                   const std::string& value, const std::string& operatorText,
                   const std::string& connectorText = "és");

// The condition of filter line `line` (0..2); empty when the line has no value, its field is
// not one of the browser's offered columns, or its value is not a valid number or date.
std::string filterCondition(const TableBrowser& browser, int line);
// The conditions of the lines joined by their connectors. A line without a condition is left
// out together with its connector.
std::string composeUserFilter(const TableBrowser& browser);
// The lines that make conditions, in words for the status line ("Szűrés: Név tartalmazza
// „kft” és Mennyiség nagyobb „10”"); empty when none does.
std::string filterDescription(const TableBrowser& browser);
// The user filter from the lines, then requery; the status line says the filter in words (or
// is cleared). 1 when the statement ran.
int applyFilter(TableBrowser& browser);
// Line 1 := (field, text, contains), lines 2 and 3 emptied; then applyFilter.
int applyFindFilter(TableBrowser& browser, const std::string& field, const std::string& text);

// --- sort ---

// The ORDER BY list of the sort keys: each key's name in the identifier quote with " asc" or
// " desc", joined by commas; empty keys (and "nem meghatározott") are skipped.
std::string composeUserSort(const TableBrowser& browser);
// The user sort from the keys, then requery. 1 when the statement ran.
int applySort(TableBrowser& browser);

// --- requery ---

// Re-executes the browser's cursor with composeRequery (browser_select.h), shows the first
// page and moves the details. 1 when the statement ran.
int requery(TableBrowser& browser);

// --- find ---

struct FindOptions {
    bool prefix = false;  // the cell begins with the text ("FIRST"); else it contains it ("SUB")
    bool caseSensitive = false;
    int direction = 1;    // +1 down, -1 up
    bool filter = false;  // turn the text into a filter on the column instead
};

// Looks for the text in column `column`, from the row after (or before) the current one: the
// page first, compared as the default cell hook shows the cells, then the cursor. Accents are
// folded on both sides. A match becomes the current row; without one the browser keeps the
// page and the row it stood on and shows kNotFoundMessage. 1 when found (or filtered), 0
// otherwise.
int findText(TableBrowser& browser, int column, const std::string& text,
             const FindOptions& options);

// --- dialogs ---

// The find dialog over the current column. `initial` is the character the user typed, or the
// current cell's stored text (F3), which the dialog shows as the cell displays it.
int findDialog(TableBrowser& browser, const std::string& initial);
int filterDialog(TableBrowser& browser);
int sortDialog(TableBrowser& browser);

// Puts the three dialogs into browserDialogs().
void registerFindFilterSort();

}  // namespace kerto
