/*
 * Reads and writes the list generator's definitions: one lista_f header row per list code, and
 * lista_a column rows keyed by code and order key. Each public writer builds its rows with
 * putHeader or putColumn, runs the insert, update or delete, and ends in finish, which commits the
 * whole unit or rolls it back with a message. insertHeaderRow and insertColumnRow only write and
 * leave the commit to their caller. So insertListDefinition stores a header and its generated
 * columns as one unit, and deleteListDefinition removes a header with all its columns.
 */
#include "lists/definition_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "lists/table_fields.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// Widths of the lista_a columns the generator fills from the dictionary.
constexpr size_t kCaptionLength = 20;  // LI2_03
constexpr size_t kMaskLength = 20;     // LI2_04
constexpr long kMaxWidth = 999;        // LI2_06 and LI2_13 have three digits

// Flags are stored as "1" or "0", never empty, so put always writes them.
const char* flag(bool on) {
    return on ? "1" : "0";
}

// A value of a row being written: an empty text is NULL, written as such by an update.
void put(Cursor& row, const char* column, const std::string& value, bool update) {
    // On insert an empty value leaves the column unset; on update it sets NULL, so a text emptied
    // in the dialog clears the stored one.
    if (value.empty()) {
        if (update) row.setNull(column, 1);
        return;
    }
    row.setField(column, value);
}

void putHeader(Cursor& row, const ListHeader& h, bool update) {
    put(row, "LI1_01", trim(h.code), update);
    put(row, "LI1_02", h.name, update);
    put(row, "LI1_03", h.table, update);
    put(row, "LI1_04", h.orderKey, update);
    put(row, "LI1_05", h.tables, update);
    put(row, "LI1_06", h.filter, update);
    put(row, "LI1_07", h.captions, update);
    put(row, "LI1_18", h.deleteHandler, update);
    put(row, "LI1_19", h.listHandler, update);
    put(row, "LI1_20", h.appendHandler, update);
    put(row, "LI1_21", flag(h.find), update);
    put(row, "LI1_22", flag(h.exit), update);
    put(row, "LI1_23", h.rowChangeHook, update);
    put(row, "LI1_25", h.colorHook, update);
    put(row, "LI1_26", h.relation, update);
    put(row, "LI1_27", h.modifyHandler, update);
    put(row, "LI1_28", h.groupKey, update);
}

void putColumn(Cursor& row, const ListColumnRow& c, bool update) {
    put(row, "LI2_01", trim(c.code), update);
    put(row, "LI2_14", trim(c.orderKey), update);
    put(row, "LI2_03", c.caption, update);
    put(row, "LI2_04", c.mask, update);
    put(row, "LI2_07", c.expression, update);
    put(row, "LI2_05", c.type, update);
    put(row, "LI2_13", c.width, update);
    put(row, "LI2_06", c.width, update);
    put(row, "LI2_08", flag(c.sum), update);
    put(row, "LI2_11", flag(c.visible), update);
    put(row, "LI2_12", flag(c.range), update);
    put(row, "LI2_18", c.help, update);
    // Every column row written, inserted or updated, gets "1" in LI2_24.
    put(row, "LI2_24", "1", update);
}

// The code is trimmed before quoting, so " AB " and "AB" address the same header.
std::string headerCondition(Connection& connection, const std::string& code) {
    return rewriteQuotes("`LI1_01` = ", connection.quoteChar()) + quoteValue(trim(code));
}

std::string columnCondition(Connection& connection, const std::string& code,
                            const std::string& orderKey) {
    const std::string& q = connection.quoteChar();
    return rewriteQuotes("`LI2_01` = ", q) + quoteValue(trim(code)) +
           rewriteQuotes(" and `LI2_14` = ", q) + quoteValue(trim(orderKey));
}

// Commits the unit when every step went well; otherwise rolls it back and says so.
int finish(Connection& connection, bool ok, const char* failure) {
    // A failed commit also ends in the rollback and the message, so 1 means the unit was stored.
    if (ok && odbcOk(connection.commit())) return 1;
    connection.rollback();
    userIo().message(kMessageTitle, failure);
    return 0;
}

// The column row a field item of the generator makes at position i.
ListColumnRow generatedColumn(const std::string& code, const std::string& item, size_t i) {
    std::string table, column;
    FieldInfo info;
    // An item that cannot be split keeps a default-constructed FieldInfo.
    if (splitFieldItem(item, table, column)) info = describeField(table, column);
    char order[16];
    // Order keys follow 3i+1 with two digits. Items 0, 1 and 2 get "01", "04" and "07", leaving
    // two free keys between generated neighbours, and item 9 gets "28".
    std::snprintf(order, sizeof order, "%02ld", static_cast<long>(3 * i + 1));
    ListColumnRow row;
    row.code = code;
    row.orderKey = order;
    // Caption and mask are cut to the 20-character widths of LI2_03 and LI2_04.
    row.caption = std::string(cutChars(info.caption, kCaptionLength));
    row.mask = std::string(cutChars(info.mask, kMaskLength));
    row.expression = columnExpression(item);
    row.type = info.type;
    // A field length of 1200 is stored as "999", and a negative one as "0".
    row.width = std::to_string(std::clamp(static_cast<long>(info.length), 0L, kMaxWidth));
    row.visible = true;
    return row;
}

}  // namespace

std::string listTableAlias(const std::string& table) {
    // A known table gives its dictionary alias. An unknown name is kept only when it fits LI1_03,
    // so a nine-character name gives an empty text.
    if (const TableDef* def = tableDef(tableNumber(table))) return def->alias;
    // LI1_03 has eight characters; a longer name could only be cut into another one.
    return charCount(table) <= 8 ? table : std::string();
}

bool readListHeader(Connection& connection, const std::string& code, ListHeader& h) {
    CursorGuard row{connection,
                    connection.openScratchCursor(
                        rewriteQuotes("select * from `lista_f` where ", connection.quoteChar()) +
                        headerCondition(connection, code))};
    // With no matching row the result is false and h is left as it was.
    if (row->status() != kOdbcSuccess) return false;
    auto text = [&](const char* column) { return trim(row->field(column)); };
    h.code = text("LI1_01");
    h.name = text("LI1_02");
    h.table = text("LI1_03");
    h.orderKey = text("LI1_04");
    h.tables = text("LI1_05");
    h.filter = text("LI1_06");
    h.captions = text("LI1_07");
    h.deleteHandler = text("LI1_18");
    h.listHandler = text("LI1_19");
    h.appendHandler = text("LI1_20");
    h.find = definitionTruth(text("LI1_21"));
    h.exit = definitionTruth(text("LI1_22"));
    h.rowChangeHook = text("LI1_23");
    h.colorHook = text("LI1_25");
    h.relation = text("LI1_26");
    h.modifyHandler = text("LI1_27");
    h.groupKey = text("LI1_28");
    return true;
}

std::vector<std::string> listColumnExpressions(Connection& connection, const std::string& code) {
    const std::string& q = connection.quoteChar();
    CursorGuard rows{
        connection, connection.openScratchCursor(
                        rewriteQuotes("select * from `lista_a` where `LI2_01` = ", q) +
                        quoteValue(trim(code)) + rewriteQuotes(" order by `LI2_01`, `LI2_14`", q))};
    std::vector<std::string> expressions;
    // Rows come in order-key order, so the expressions follow the columns' order; an unknown code
    // gives an empty vector.
    for (int rc = rows->status(); rc == kOdbcSuccess; rc = rows->skip(1))
        expressions.push_back(trim(rows->field("LI2_07")));
    return expressions;
}

bool readListColumn(Connection& connection, const std::string& code, const std::string& orderKey,
                    ListColumnRow& c) {
    CursorGuard row{connection,
                    connection.openScratchCursor(
                        rewriteQuotes("select * from `lista_a` where ", connection.quoteChar()) +
                        columnCondition(connection, code, orderKey))};
    // With no matching row the result is false and c is left unchanged.
    if (row->status() != kOdbcSuccess) return false;
    auto text = [&](const char* column) { return trim(row->field(column)); };
    c.code = text("LI2_01");
    c.orderKey = text("LI2_14");
    c.caption = text("LI2_03");
    c.mask = text("LI2_04");
    c.expression = text("LI2_07");
    c.type = text("LI2_05");
    // A width is a number however the driver writes it ("12" or "12.0").
    c.width = std::to_string(std::atol(text("LI2_06").c_str()));
    c.sum = definitionTruth(text("LI2_08"));
    c.visible = definitionTruth(text("LI2_11"));
    c.range = definitionTruth(text("LI2_12"));
    c.help = text("LI2_18");
    return true;
}

int insertListDefinition(Connection& connection, const ListHeader& header,
                         const std::vector<std::string>& fieldItems) {
    const std::string code = trim(header.code);
    // The checks run before anything is written, in this order; each refusal shows its message and
    // writes nothing.
    if (code.empty()) {
        userIo().message(kMessageTitle, "Az azonosító nem lehet üres!");
        return 0;
    }
    if (fieldItems.size() > kMaxGeneratedColumns) {
        userIo().message(kMessageTitle, "Legfeljebb " + std::to_string(kMaxGeneratedColumns) +
                                            " mező választható ki.");
        return 0;
    }
    // An existing code is refused rather than overwritten.
    if (connection.count("lista_f", headerCondition(connection, code)) > 0) {
        userIo().message(kMessageTitle, "A(z) " + code + " azonosítójú lista már létezik.");
        return 0;
    }
    bool ok = insertHeaderRow(connection, header);
    // The header went in: now its columns, all of them or none with it.
    for (size_t i = 0; ok && i < fieldItems.size(); ++i)
        ok = insertColumnRow(connection, generatedColumn(code, fieldItems[i], i));
    // finish commits the header and columns together, or rolls all of them back when any write
    // failed; the loop stops at the first failing column.
    return finish(connection, ok, kInsertFailed);
}

bool insertHeaderRow(Connection& connection, const ListHeader& header) {
    CursorGuard row{connection, connection.openWriter("lista_f")};
    // Without a writer cursor nothing is written, and the caller's finish rolls back.
    if (!row.cursor) return false;
    row->clearFields();
    putHeader(*row.cursor, header, false);
    // Every new header gets "1" in LI1_08, LI1_09 and LI1_10; putHeader does not set them.
    row->setField("LI1_08", "1");
    row->setField("LI1_09", "1");
    row->setField("LI1_10", "1");
    return odbcOk(write(*row.cursor, "lista_f", kWriteInsert, nullptr));
}

bool insertColumnRow(Connection& connection, const ListColumnRow& c) {
    CursorGuard row{connection, connection.openWriter("lista_a")};
    if (!row.cursor) return false;
    row->clearFields();
    putColumn(*row.cursor, c, false);
    return odbcOk(write(*row.cursor, "lista_a", kWriteInsert, nullptr));
}

int updateListHeader(Connection& connection, const ListHeader& header) {
    const std::string condition = headerCondition(connection, header.code);
    bool ok = false;
    {
        CursorGuard row{connection, connection.openWriter("lista_f")};
        if (row.cursor) {
            // The update writes every header column, empty texts as NULL, so fields emptied in the
            // header are cleared in the row.
            putHeader(*row.cursor, header, true);
            ok = odbcOk(write(*row.cursor, "lista_f", kWriteUpdate, &condition));
        }
    }
    return finish(connection, ok, kUpdateFailed);
}

int deleteListDefinition(Connection& connection, const std::string& code) {
    const std::string& q = connection.quoteChar();
    long rows = 0;
    // rows counts the deleted headers. A count of 0 means the code was unknown; then the columns
    // are left alone and the unit ends in the failure message.
    bool ok = odbcOk(connection.execute(rewriteQuotes("delete from `lista_f` where ", q) +
                                            headerCondition(connection, code),
                                        0, false, &rows)) &&
              rows != 0;
    ok = ok &&
         odbcOk(connection.execute(
             rewriteQuotes("delete from `lista_a` where `LI2_01` = ", q) + quoteValue(trim(code)),
             0));
    return finish(connection, ok, kDeleteFailed);
}

int insertListColumn(Connection& connection, const ListColumnRow& c) {
    // A single column is its own unit: it is inserted and committed, or rolled back with
    // kInsertFailed.
    return finish(connection, insertColumnRow(connection, c), kInsertFailed);
}

int updateListColumn(Connection& connection, const ListColumnRow& c, const std::string& formerCode,
                     const std::string& formerOrderKey) {
    // The row is found by its former code and order key, so the update can move a column to a new
    // order key.
    const std::string condition = columnCondition(connection, formerCode, formerOrderKey);
    bool ok = false;
    {
        CursorGuard row{connection, connection.openWriter("lista_a")};
        if (row.cursor) {
            putColumn(*row.cursor, c, true);
            ok = odbcOk(write(*row.cursor, "lista_a", kWriteUpdate, &condition));
        }
    }
    return finish(connection, ok, kUpdateFailed);
}

int deleteListColumn(Connection& connection, const std::string& code, const std::string& orderKey) {
    long rows = 0;
    // A delete that matches no row counts as a failure, so a column that is already gone gives the
    // kColumnDeleteFailed message.
    const bool ok = odbcOk(connection.execute(
                        rewriteQuotes("delete from `lista_a` where ", connection.quoteChar()) +
                            columnCondition(connection, code, orderKey),
                        0, false, &rows)) &&
                    rows != 0;
    return finish(connection, ok, kColumnDeleteFailed);
}

}  // namespace kerto
