/*
 * Reads what the list generator offers from the live database and the data dictionary. It lists
 * the connection's tables, and gets a table's columns from a query that returns no rows. Tables
 * and columns are turned into the back-quoted "`table`.`column`" item text, which splitFieldItem
 * and columnExpression take apart again. describeField and fieldInfoLine turn a dictionary entry
 * into the one-line description shown to the user. Names containing any quote character are
 * refused or left out.
 */
#include "lists/table_fields.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "dict/dictionary.h"
#include "platform/user_io.h"

namespace kerto {
namespace {

// A name that can stand between identifier quotes as it is.
bool isPlainName(const std::string& name, const std::string& quote) {
    // Refuses ` " and ' in every case, and also the connection's own quote character when it has
    // one. An empty quote text skips that last check.
    if (name.empty()) return false;
    if (name.find_first_of("`\"'") != std::string::npos) return false;
    return quote.empty() || name.find(quote) == std::string::npos;
}

}  // namespace

std::vector<std::string> catalogTables(Connection& connection) {
    // The catalog is reloaded first, so tables created since the last load appear.
    connection.loadTableNames();
    return connection.tableNames();
}

std::vector<std::string> tableFieldItems(Connection& connection, const std::string& table) {
    const std::string& q = connection.quoteChar();
    if (!isPlainName(table, q)) {
        userIo().message(kMessageTitle,
                         "A tábla neve idézőjelet tartalmaz, a mezői nem olvashatók: " + table);
        return {};
    }
    // "WHERE 1 = 0" returns no rows but still describes the result columns, which is all the loop
    // reads.
    CursorGuard columns{connection, connection.openScratchCursor("SELECT * FROM " + q + table + q +
                                                                 " WHERE 1 = 0")};
    std::vector<std::string> items;
    // Result columns are numbered from 1.
    for (int n = 1; n <= columns->columnCount(); ++n) {
        const std::string& name = columns->column(n)->name;
        // A column whose name a definition could not quote is not offered.
        if (isPlainName(name, q)) items.push_back(fieldItem(table, name));
    }
    return items;
}

std::string fieldItem(const std::string& table, const std::string& column) {
    return "`" + table + "`.`" + column + "`";
}

bool splitFieldItem(const std::string& item, std::string& table, std::string& column) {
    const size_t dot = item.find("`.`");
    // Seven characters is the shortest possible item, "`a`.`b`". The first "`.`" is taken as the
    // separator.
    if (item.size() < 7 || item.front() != '`' || item.back() != '`' || dot == std::string::npos)
        return false;
    table = item.substr(1, dot - 1);
    // Example: for "`t110`.`T110_01`" (16 characters) dot is 5, so the table is substr(1, 4) =
    // "t110" and the column is substr(8, 7) = "T110_01".
    column = item.substr(dot + 3, item.size() - dot - 4);
    return !table.empty() && !column.empty();
}

std::string columnExpression(const std::string& item) {
    std::string table, column;
    // A text that is not an item is returned unchanged.
    if (!splitFieldItem(item, table, column)) return item;
    return "`" + column + "`";
}

FieldInfo describeField(const std::string& table, const std::string& column) {
    FieldInfo info;
    info.name = column;
    const int number = tableNumber(table);
    const int index = fieldIndex(number, column);
    // An unknown table or column returns with only the name set and known still false.
    if (number < 0 || index < 0) return info;
    const FieldDef& f = tableDef(number)->fields[index];
    info.caption = f.caption;
    info.mask = f.picture;
    info.type = std::string(1, f.type);
    info.length = static_cast<int>(fieldLength(f));
    info.decimals = static_cast<int>(fieldDecimals(f));
    info.known = true;
    return info;
}

std::string fieldInfoLine(const FieldInfo& info) {
    // An empty type is shown as one space, so the bracketed layout keeps its shape.
    return "[Név : " + info.name + "] - [Típus : " + (info.type.empty() ? " " : info.type) +
           "] - [Hossz : " + std::to_string(info.length) +
           "] - [Tizedesek : " + std::to_string(info.decimals) + "]";
}

}  // namespace kerto
