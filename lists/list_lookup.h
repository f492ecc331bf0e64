// The lookup over a list definition: "HELP_TABLE" showing a list, from which the user picks a
// row and gets the values under its fetch names.
#pragma once

#include <memory>
#include <string>

namespace kerto {

class Connection;
class TableBrowser;

// The browser of a list lookup: the list definition with the rights "NINII" and the extra
// filter, read at once; Enter becomes "Kiválaszt" and selects ("HELPSELECT"). Null when the
// list cannot be shown.
std::unique_ptr<TableBrowser> buildListLookup(Connection& connection, const std::string& listCode,
                                              const std::string& extraFilter);

// The list lookup: the value of the chosen row under the fetch name given as `returnSpec`;
// with ";" in it, each of its (at most five) names' values followed by ";".
std::string openListLookup(Connection& connection, const std::string& listCode,
                           const std::string& returnSpec, bool placeRight,
                           const std::string& extraFilter);

}  // namespace kerto
