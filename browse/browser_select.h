// The SELECT of a browser. One composer writes it for a list's first statement, for the
// requery after a filter or a sort and for a detail's requery when its master moves, so that
// they cannot disagree about which conditions and which order a browser has.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class TableBrowser;

struct BrowserSelect {
    bool distinct = false;
    // As the definition writes them: column names (quoted or not, perhaps with their table) or
    // expressions ("sum(BT_05) AS OSSZ").
    std::vector<std::string> columns;
    std::string tables;
    // Joined by AND: the base filter, the filled relation, the user filter, ...
    std::vector<std::string> conditions;
    std::string groupKey;
    std::string orderKey;  // the definition's order; the group key when it has none
    std::string userSort;  // replaces the order when set
};

// The statement of the parts. A plain column name gets the quote character; an expression
// stays as written. Names between back-quotes or double quotes outside literals get the quote
// character everywhere.
std::string composeSelect(const BrowserSelect& parts, const std::string& quote);

// The parts of the browser's statement now: its columns and tables, its base filter, filled
// relation and user filter, its group key, and its user sort or else its order key.
BrowserSelect selectOf(const TableBrowser& browser);
// The identifier quote of the browser's connection (or cursor); a back-quote without either.
const std::string& browserQuote(const TableBrowser& browser);
// The statement that re-executes the browser; empty when it has no cursor.
std::string composeRequery(const TableBrowser& browser);

}  // namespace kerto
