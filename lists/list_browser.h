// Browsers over list definitions: one header row in lista_f and its column rows in lista_a make
// a browser, with the handlers the header names bound through the action table.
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

// A browser over a list definition, or null when the user may not query it, when it does not
// exist, has no column to read or would run more than one statement (the last three after a
// message naming the list). The rights buffer takes the user's stored rights of the list and
// the builder's changes.
std::unique_ptr<TableBrowser> openListBrowser(Connection& connection, std::string& rights,
                                              const std::string& code, bool emptyDetail,
                                              const std::string* extraFilter, bool open,
                                              const std::string& user = std::string());

}  // namespace kerto
