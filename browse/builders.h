// Building browsers: from a list definition (lista_f and lista_a) or from a dictionary table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browse/table_browser.h"

namespace kerto {

class Connection;

// One column row of a list definition, as the builder uses it.
struct ListColumn {
    std::string caption;     // LI2_03
    std::string mask;        // LI2_04
    std::string type;        // LI2_05
    std::string width;       // LI2_06, characters
    std::string expression;  // LI2_07
    std::string sum;         // LI2_08
    std::string visible;     // LI2_11
    std::string orderKey;    // LI2_14
    std::string pixelWidth;  // LI2_16
};

// The parts of a list header that make its statement.
struct ListQuery {
    std::string tables;    // LI1_05
    std::string filter;    // LI1_06
    std::string orderKey;  // LI1_04
    std::string groupKey;  // LI1_28
};

// The SELECT of a list through composeSelect: its columns (computed ones left out, a
// "DISTINCT" row as keyword), tables, filter and the caller's extra filter, the placeholder
// condition of an empty detail, grouping and order. Names go into the connection's quote.
std::string composeListSelect(const std::vector<ListColumn>& columns, const ListQuery& query,
                              const std::string& quote, bool emptyDetail,
                              const std::string* extraFilter);

// A browser over a list definition, or null when the user may not query it (or it does not
// exist). The rights buffer takes the stored rights and the builder's changes.
std::unique_ptr<TableBrowser> openListBrowser(Connection& connection, std::string& rights,
                                              const std::string& code, bool emptyDetail,
                                              const std::string* extraFilter, bool open);

// The generic browser over a dictionary table in the order of its primary key, its statement
// executed at once unless `open` is false (a caller that changes the statement first).
std::unique_ptr<TableBrowser> buildTableBrowser(Connection& connection, int table,
                                                std::string rights, bool open = true);

// Chains browsers as master and details; a master without a row-change hook re-queries its
// detail from its current row.
void linkBrowsers(const std::vector<TableBrowser*>& browsers);
// The row-change hook that re-queries a detail from its master's current row: the relation
// filled, then the statement of composeRequery.
int requeryDetail(TableBrowser* master);
// The relation template of a detail with the master's current values put in: "<NAME>" stands
// for the master column whose expression is NAME. A value inside a string literal has its
// delimiters doubled; elsewhere it becomes a literal of its own. Quoted names are left alone.
std::string fillRelation(const std::string& relation, const TableBrowser& master);

}  // namespace kerto
