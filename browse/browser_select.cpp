/*
 * Writes a browser's SELECT from its parts. selectOf gathers the parts from the browser,
 * composeSelect writes them with the identifier quote, and composeRequery chains both for a
 * browser that has a cursor.
 */
#include "browse/browser_select.h"

#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/sql_text.h"
#include "rtl/format.h"

namespace kerto {

std::string composeSelect(const BrowserSelect& parts, const std::string& quote) {
    // Columns are joined by bare commas, each passed through quoteColumn.
    std::string sql = parts.distinct ? "select DISTINCT " : "select ";
    bool first = true;
    for (const std::string& column : parts.columns) {
        if (!first) sql += ",";
        sql += quoteColumn(column, quote);
        first = false;
    }
    sql += " from " + trim(rewriteNameQuotes(parts.tables, quote));
    std::vector<std::string> conditions;
    for (const std::string& c : parts.conditions) conditions.push_back(rewriteNameQuotes(c, quote));
    const std::string where = andConditions(conditions);
    // The where clause is left out when the joined conditions are empty.
    if (!where.empty()) sql += " where " + where;
    const std::string group = trim(rewriteNameQuotes(parts.groupKey, quote));
    if (!group.empty()) sql += " group by " + group;
    // Order precedence is the user sort, then the order key, then the group key. For example, with
    // no user sort and the order key "`T110_01`", the result ends in " order by " and T110_01 in
    // the connection's quote.
    std::string order = trim(rewriteNameQuotes(parts.userSort, quote));
    if (order.empty()) order = trim(rewriteNameQuotes(parts.orderKey, quote));
    // Groups come in the order of their key unless the definition says otherwise.
    if (order.empty()) order = group;
    if (!order.empty()) sql += " order by " + order;
    return sql;
}

BrowserSelect selectOf(const TableBrowser& browser) {
    BrowserSelect parts;
    parts.distinct = browser.distinct;
    for (const BrowseColumn& c : browser.columns) {
        // Computed columns ("*...") are drawn by their hooks, not read.
        if (!c.expression.empty() && c.expression[0] == '*') continue;
        parts.columns.push_back(c.expression);
    }
    parts.tables = browser.tableList;
    // Always three condition slots, any of which may be empty.
    parts.conditions = {browser.baseFilter, browser.relationFilled, browser.userFilter};
    parts.groupKey = browser.groupKey;
    parts.orderKey = browser.orderKey;
    parts.userSort = browser.userSort;
    return parts;
}

// Static, so the returned reference stays valid after the call.
const std::string& browserQuote(const TableBrowser& browser) {
    static const std::string backQuote = "`";
    if (browser.connection) return browser.connection->quoteChar();
    if (browser.cursor) return browser.cursor->quoteChar();
    return backQuote;
}

std::string composeRequery(const TableBrowser& browser) {
    // With no cursor there is nothing to re-execute.
    if (!browser.cursor) return {};
    return composeSelect(selectOf(browser), browserQuote(browser));
}

}  // namespace kerto
