// Pieces the receipt and issue entry dialogs share: the list of the document's lines under the
// line fields, and the switch of the reference-number form.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/keys.h"

namespace kerto {

class Connection;
struct SystemParameters;

// The line list's columns, the price column captioned as the dialog's price field.
std::vector<TableColumn> documentLineColumns(const std::string& priceCaption);

// The lines of the document (kind, number), newest first: warehouse, item, name, quantity,
// unit and the listed price. None for an empty number or a failed read.
// The price column is the session's valuation column.
std::vector<std::vector<std::string>> documentLineRows(Connection& connection,
                                                       const SystemParameters& parameters,
                                                       const std::string& kind,
                                                       const std::string& number);

// F1 in an edit control of a plain dialog: the lookup bound to the dictionary column runs on a
// form of that one field, as it would in a form, and its answer goes into the control. False
// when the column has no lookup. The session's parameters let the lookup offer the append.
bool lookUpColumn(Dialog& d, Connection& connection, const SystemParameters& parameters, int id,
                  int table, const char* column, Modifiers modifiers);

// A stored date as the postings take it back ("YYYY-MM-DD" without a time part).
std::string storedDay(const std::string& text);

}  // namespace kerto
