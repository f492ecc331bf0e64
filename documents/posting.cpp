/*
 * Writes document headers, lines and their side effects. FieldValues holds the optional column
 * values of one row by dictionary index, and fillCursor turns the values that are set into cursor
 * fields checked against their columns. writeDocumentLine validates a line and splits an outgoing
 * one over the oldest incoming lines that still have quantity, or ties a returned quantity to its
 * receipt line. It then inserts each piece, updates its source's consumed quantity, registers the
 * month and moves stock. Header totals, numbering, cash settlement, stock recomputation and
 * give-backs are separate entry points; none of them begins or ends a transaction.
 */
#include "documents/posting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "rtl/clock.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// get returns a reference, so an unset or unknown column needs a lasting empty string to refer to.
const std::string kEmpty;

// Every failure slot is optional; a null one just drops the reason.
void setFailure(PostingFailure* slot, PostingFailure value) {
    if (slot) *slot = value;
}

// A computed value with all the precision the column's rounding needs, rounded only there.
std::string exactText(long double value) {
    char buffer[96];
    // Fixed fifteen decimals, so 2.5 becomes "2.500000000000000"; fillCursor's columnText later
    // rounds it to the column's own decimals.
    std::snprintf(buffer, sizeof buffer, "%.15Lf", value);
    return buffer;
}

bool written(int rc) {
    return odbcOk(rc);
}

const FieldDef& fieldOf(int table, int index) {
    return tableDef(table)->fields[index];
}

// Puts the set values of the row into the cursor: numbers with their column's decimals
// (empty ones as 0), dates as "YYYY-MM-DD", empty texts and dates as NULL on update.
bool fillCursor(Cursor& cursor, const FieldValues& row, int mode, PostingFailure* failure) {
    // Cleared first because one writer is filled several times, for example for a piece's insert
    // and then its source's update, and old fields must not carry over.
    cursor.clearFields();
    for (int i = 0; i < row.columnCount(); ++i) {
        const auto& value = row.value(i);
        // An unset column is not written at all, so an update leaves it unchanged; only a set but
        // empty text becomes NULL on update.
        if (!value) continue;
        const FieldDef& def = fieldOf(row.table(), i);
        std::string text = *value;
        if (def.type == 'N') {
            long double number = 0;
            // Numbers are reparsed and reformatted by columnText to the column's decimals; an
            // unparsable or too wide number is reported as kTooWide.
            if (!parseAmount(text, number) || !columnText(row.table(), def.name, number, text)) {
                setFailure(failure, PostingFailure::kTooWide);
                return false;
            }
        } else if (def.type == 'C') {
            // Cut by one database and refused by another: neither is what was entered.
            if (charCount(text) > fieldLength(def)) {
                setFailure(failure, PostingFailure::kTooWide);
                return false;
            }
        } else if (def.type == 'D') {
            if (!trim(text).empty()) {
                // A non-blank date is normalised by postingDate; an empty result means the date
                // could not be read and the row is refused.
                text = postingDate(text);
                if (text.empty()) {
                    setFailure(failure, PostingFailure::kTooWide);
                    return false;
                }
            }
        }
        if (text.empty()) {
            // On insert an empty value is left out, so the database default applies.
            if (mode == kWriteUpdate) cursor.setNull(def.name, 1);
            continue;
        }
        cursor.setField(def.name, text);
    }
    return true;
}

std::string condition2(Connection& connection, const char* a, const std::string& va, const char* b,
                       const std::string& vb) {
    // Builds "`a` = 'va' AND `b` = 'vb'" through quoteValue and sql.
    return sql(connection, std::string("`") + a + "` = " + quoteValue(va) + " AND `" + b +
                               "` = " + quoteValue(vb));
}

// One incoming line the allocation may take from.
struct Source {
    std::string kind, number, position;
    // quantity and consumed come from BT_05 and BT_20; the two price texts are BT_06 and BT_10,
    // kept untrimmed as read.
    long double quantity = 0, consumed = 0;
    std::string settlementPrice, purchasePrice;
};

// The incoming lines of the item in the warehouse with something left, oldest first, as many
// as cover `wanted` (all of them when they do not). Read into memory and the cursor closed
// before anything is written: the writes change which rows the query selects.
std::vector<Source> readSources(Connection& connection, const std::string& warehouse,
                                const std::string& item, long double wanted, bool& ok) {
    std::vector<Source> sources;
    // Only lines of kinds 01, 06 and 07 with quantity above consumed qualify, and a line is
    // excluded when its header has BF_23 set or BF_17 equal to 'I'. Item and warehouse are fixed,
    // so the ordering is by position.
    const std::string text = sql(
        connection,
        "SELECT `BT_01`, `BT_02`, `BT_17`, `BT_05`, `BT_20`, `BT_06`, `BT_10` FROM `t011` "
        "WHERE `BT_05` > COALESCE(`BT_20`, 0) AND (`BT_01` = '01' OR `BT_01` = '06' OR "
        "`BT_01` = '07') AND `BT_03` = " +
            quoteValue(warehouse) + " AND `BT_04` = " + quoteValue(item) +
            " AND NOT EXISTS (SELECT 1 FROM `t010` WHERE `BF_01` = `BT_01` AND `BF_02` = `BT_02` "
            "AND (`BF_23` IS NOT NULL OR `BF_17` = 'I')) ORDER BY `BT_04`, `BT_17`");
    // Most issues are covered by the oldest few lines; all of them are read only when not.
    constexpr size_t kFirstRead = 32;
    std::vector<std::vector<std::string>> rows;
    // At most kFirstRead rows are read at first; fewer than that means the query had no more.
    int rc = connection.queryRows(text, rows, kFirstRead);
    ok = odbcOk(rc) || odbcNoData(rc);
    if (!ok) return sources;
    bool all = rows.size() < kFirstRead;
    long double covered = 0;
    for (size_t i = 0;; ++i) {
        if (i == rows.size()) {
            if (all) break;
            // Not covered yet: read them all and go on after the ones already taken.
            rc = connection.queryRows(text, rows);
            ok = odbcOk(rc) || odbcNoData(rc);
            // A failed full read drops the sources already gathered and leaves ok false.
            if (!ok) return {};
            all = true;
            // If the full read returns no more rows than were already handled, there is nothing
            // left.
            if (i >= rows.size()) break;
        }
        const std::vector<std::string>& row = rows[i];
        Source s{trim(row[0]),        trim(row[1]), trim(row[2]), amountValue(row[3]),
                 amountValue(row[4]), row[5],       row[6]};
        const long double available = roundDivision(s.quantity - s.consumed);
        if (available <= 0) continue;
        covered += available;
        sources.push_back(std::move(s));
        // Stops once covered reaches wanted: with wanted 10 and available 4, 3, 5 all three are
        // returned (12 covered). When all lines together cover only 6, all are returned and the
        // caller sees the shortfall.
        if (covered >= wanted) break;
    }
    return sources;
}

// A piece of the entered line: quantity and, when it consumes one, its source.
struct Piece {
    long double quantity = 0;
    // A null source means the piece updates no other line.
    const Source* source = nullptr;
};

}  // namespace

// --- FieldValues ------------------------------------------------------------------------------

FieldValues::FieldValues(int table) : table_(table), values_(fieldCount(table)) {}

bool FieldValues::set(std::string_view name, std::string value) {
    // An unknown column name stores nothing and returns false.
    const int index = fieldIndex(table_, name);
    if (index < 0) return false;
    values_[index] = std::move(value);
    return true;
}

void FieldValues::unset(std::string_view name) {
    const int index = fieldIndex(table_, name);
    if (index >= 0) values_[index].reset();
}

bool FieldValues::has(std::string_view name) const {
    const int index = fieldIndex(table_, name);
    // A value set to an empty text still counts as present.
    return index >= 0 && values_[index].has_value();
}

const std::string& FieldValues::get(std::string_view name) const {
    const int index = fieldIndex(table_, name);
    // Unknown or unset columns return the shared empty string, not an error.
    if (index < 0 || !values_[index]) return kEmpty;
    return *values_[index];
}

const char* FieldValues::columnName(int index) const {
    return fieldOf(table_, index).name;
}

// Headers are rows of t010 and lines are rows of t011.
DocumentHeader::DocumentHeader() : FieldValues(kT010) {}
DocumentLine::DocumentLine() : FieldValues(kT011) {}

// --- numbers and kinds ------------------------------------------------------------------------

std::string nextDocumentNumber(Connection& connection, const std::string& code) {
    const std::string where = sql(connection, "`T107_01` = " + quoteValue(code));
    long rows = -1;
    // The increment is the transaction's lock on the counter: whoever takes the next number
    // waits here until this transaction ends, on every workstation.
    const int rc = connection.execute(
        sql(connection, "UPDATE `t107` SET `T107_04` = COALESCE(`T107_04`, 0) + 1 WHERE ") + where,
        0, false, &rows);
    if (!odbcOk(rc) || rows != 1) return {};
    std::string value;
    if (!odbcOk(connection.queryValue(
            sql(connection, "SELECT `T107_04` FROM `t107` WHERE ") + where, value)))
        return {};
    // The counter is read back and rounded to the nearest whole number.
    const long double n = std::floor(amountValue(value) + 0.5L);
    const int width = numberWidth(code);
    // The number must be between 1 and 10^width - 1: with width 5, counter 123 gives "00123" and
    // counter 100000 gives an empty result.
    if (n < 1 || n >= std::pow(10.0L, width)) return {};
    std::string digits = std::to_string(static_cast<long long>(n));
    return std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

std::string lookupDocumentKind(Connection& connection, const std::string& kind, std::string* name) {
    std::vector<std::vector<std::string>> rows;
    // Reads the kind's row in t107 and returns T107_03, storing T107_02 in name when a name is
    // asked for; a query that does not succeed returns empty and leaves name untouched.
    if (!odbcOk(connection.queryRows(
            sql(connection,
                "SELECT `T107_02`, `T107_03` FROM `t107` WHERE `T107_01` = " + quoteValue(kind)),
            rows, 1)))
        return {};
    if (name) *name = trim(rows[0][0]);
    return trim(rows[0][1]);
}

int readItemParameters(Connection& connection, const std::string& item, ItemParameters& out) {
    std::vector<std::vector<std::string>> rows;
    // The item is joined to its t109 row by T110_03 and to the t106 row by T109_03; an item
    // without both is not found by this join, and a query that does not succeed returns 0 with out
    // unchanged.
    if (!odbcOk(connection.queryRows(
            sql(connection,
                "SELECT `T110_02`, `T110_04`, `T110_06`, `T106_01`, `T106_03`, `T109_04` FROM "
                "`t110`, `t109`, `t106` WHERE `T110_03` = `T109_01` AND `T109_03` = `T106_01` "
                "AND `T110_01` = " +
                    quoteValue(item)),
            rows, 1)))
        return 0;
    const std::vector<std::string>& row = rows[0];
    out.name = trim(row[0]);
    out.unit = trim(row[1]);
    out.settlementPrice = trim(row[2]);
    out.vatCode = trim(row[3]);
    out.vatPercent = trim(row[4]);
    out.service = trim(row[5]);
    return 1;
}

// --- header -------------------------------------------------------------------------------------

int writeDocumentHeader(Connection& connection, const DocumentHeader& header, int mode,
                        PostingFailure* failure) {
    // Works on a copy, so the caller's header keeps its values.
    DocumentHeader row = header;
    // A BF_05 that is set but blank becomes "00000" in either mode; on insert an unset one does
    // too.
    if (row.has("BF_05") && trim(row.get("BF_05")).empty()) row.set("BF_05", "00000");
    if (mode == kWriteInsert) {
        if (trim(row.get("BF_05")).empty()) row.set("BF_05", "00000");
        for (const char* total : {"BF_13", "BF_14", "BF_15"})
            if (trim(row.get(total)).empty()) row.set(total, "0");
        // A document paid in cash is settled by its gross from its first line on.
        if (trim(row.get("BF_12")) == kCashPayment && !header.has("BF_15"))
            row.set("BF_15",
                    exactText(amountValue(row.get("BF_13")) + amountValue(row.get("BF_14"))));
        if (trim(row.get("BF_09")).empty()) row.set("BF_09", "N");
    }
    CursorGuard c(connection, connection.openWriter("t010"));
    if (!c.cursor) {
        setFailure(failure, PostingFailure::kWrite);
        return 0;
    }
    if (!fillCursor(*c.cursor, row, mode, failure)) return 0;
    // The key comes from the caller's header, and write receives it in both modes.
    const std::string where =
        condition2(connection, "BF_01", header.get("BF_01"), "BF_02", header.get("BF_02"));
    if (!written(write(*c.cursor, "t010", mode, &where))) {
        setFailure(failure, PostingFailure::kWrite);
        return 0;
    }
    return 1;
}

int adjustHeaderTotals(Connection& connection, const std::string& kind, const std::string& number,
                       char sign, long double quantity, long double price, long double vatPercent,
                       HeaderTotals* shown, PostingFailure* failure) {
    // Reads the header's current net, VAT and payment method; a missing header is kMissing, any
    // other read failure kWrite.
    long double net = 0, vat = 0;
    bool cash = false;
    {
        std::vector<std::vector<std::string>> rows;
        const int rc = connection.queryRows(
            sql(connection, "SELECT `BF_13`, `BF_14`, `BF_12` FROM `t010` WHERE ") +
                condition2(connection, "BF_01", kind, "BF_02", number),
            rows, 1);
        if (!odbcOk(rc)) {
            setFailure(failure, odbcNoData(rc) ? PostingFailure::kMissing : PostingFailure::kWrite);
            return 0;
        }
        net = amountValue(rows[0][0]);
        vat = amountValue(rows[0][1]);
        cash = trim(rows[0][2]) == kCashPayment;
    }
    const long double value = quantity * price;
    // VAT is taken on this change alone and rounded once: quantity 3 at 100 with 27 percent gives
    // 300 net and 81 VAT, added with '+' and subtracted with any other sign.
    const long double valueVat = roundDivision(value * vatPercent / 100);
    const long double direction = sign == '+' ? 1 : -1;
    net += direction * value;
    vat += direction * valueVat;
    DocumentHeader row;
    row.set("BF_13", exactText(net));
    row.set("BF_14", exactText(vat));
    // Paid in cash, the document is settled by whatever it now comes to.
    if (cash) row.set("BF_15", exactText(net + vat));
    CursorGuard c(connection, connection.openWriter("t010"));
    if (!c.cursor) {
        setFailure(failure, PostingFailure::kWrite);
        return 0;
    }
    // Only BF_13, BF_14 and, for cash, BF_15 are set, so the update touches no other header
    // column.
    if (!fillCursor(*c.cursor, row, kWriteUpdate, failure)) return 0;
    const std::string where = condition2(connection, "BF_01", kind, "BF_02", number);
    if (!written(write(*c.cursor, "t010", kWriteUpdate, &where))) {
        setFailure(failure, PostingFailure::kWrite);
        return 0;
    }
    if (shown) {
        // The totals handed back are rounded to four decimals and gross is the sum of the rounded
        // parts.
        shown->net = roundTo(net, 4);
        shown->vat = roundTo(vat, 4);
        shown->gross = shown->net + shown->vat;
    }
    return 1;
}

int giveBackToSource(Connection& connection, const std::string& kind, const std::string& position,
                     long double quantity, bool unmark) {
    // The source line is found by kind and position; giving back lowers its consumed BT_20.
    const std::string where = sql(connection, "`BT_01` = " + quoteValue(trim(kind)) +
                                                  " AND `BT_17` = " + quoteValue(trim(position)));
    std::vector<std::vector<std::string>> rows;
    if (!odbcOk(connection.queryRows(sql(connection, "SELECT `BT_20` FROM `t011` WHERE ") + where,
                                     rows, 1)))
        return 0;
    // Consumed 7 less 3 gives 4; less 8 gives -1, which is refused, as is a value that does not
    // fit BT_20.
    const long double consumed = roundTo(amountValue(rows[0][0]) - quantity, 2);
    std::string text;
    if (consumed < 0 || !columnText(kT011, "BT_20", consumed, text)) return 0;
    long changed = -1;
    // Success requires exactly one changed row; with unmark the line's BT_09 is also reset to 'N'.
    return odbcOk(connection.execute(
               sql(connection, "UPDATE `t011` SET `BT_20` = " + quoteValue(text) +
                                   (unmark ? ", `BT_09` = 'N'" : "") + " WHERE ") +
                   where,
               0, false, &changed)) &&
           changed == 1;
}

int settleAfterPaymentChange(Connection& connection, const std::string& kind,
                             const std::string& number, const std::string& previousPayment) {
    std::vector<std::vector<std::string>> rows;
    if (!odbcOk(connection.queryRows(
            sql(connection, "SELECT `BF_12`, `BF_13`, `BF_14` FROM `t010` WHERE ") +
                condition2(connection, "BF_01", kind, "BF_02", number),
            rows, 1)))
        return 0;
    const bool cash = trim(rows[0][0]) == kCashPayment;
    // Nothing to settle unless the new or the previous method is cash.
    if (!cash && trim(previousPayment) != kCashPayment) return 1;
    DocumentHeader row;
    row.set("BF_01", kind);
    row.set("BF_02", number);
    // Now cash: settled at net plus VAT. Switched away from cash: settled at "0". Only the key and
    // BF_15 are set, so the update leaves other columns alone.
    row.set("BF_15", cash ? exactText(amountValue(rows[0][1]) + amountValue(rows[0][2])) : "0");
    return writeDocumentHeader(connection, row, kWriteUpdate);
}

int registerOpenMonth(Connection& connection, const std::string& isoDate) {
    const std::string day = postingDate(isoDate);
    if (day.empty()) return 0;
    // The month key is the first day of the date's month: "YYYY-MM-17" becomes "YYYY-MM-01".
    const std::string month = day.substr(0, 8) + "01";
    const std::string where = sql(connection, "`T121_01` = " + quoteValue(month));
    if (connection.count("t121", where) > 0) return 1;
    CursorGuard c(connection, connection.openWriter("t121"));
    if (!c.cursor) return 0;
    c->clearFields();
    c->setField("T121_01", month);
    if (written(write(*c.cursor, "t121", kWriteInsert, nullptr))) return 1;
    // Registered by someone else in the meantime is registered all the same.
    return connection.count("t121", where) > 0 ? 1 : 0;
}

// --- stock --------------------------------------------------------------------------------------

int applyStockMovement(Connection& connection, const StockMovement& m, PostingFailure* failure) {
    // Any other direction moves no stock and succeeds.
    if (m.direction != kDirectionIn && m.direction != kDirectionOut) return 1;
    const std::string stockWhere =
        condition2(connection, "T021_01", m.warehouse, "T021_02", m.item);
    // The item's totals and its stock row (if any) as they are before the movement.
    ItemStock totals;
    bool exists = false;
    long double stock = 0;
    {
        std::vector<std::vector<std::string>> rows;
        // A left join, so the item's totals are read even without a stock row in this warehouse; a
        // missing item is kMissing.
        const int rc = connection.queryRows(
            sql(connection,
                "SELECT `T110_05`, `T110_07`, `T110_08`, `T110_11`, `T021_01`, "
                "`T021_03` FROM `t110` LEFT JOIN `t021` ON `T021_02` = `T110_01` AND "
                "`T021_01` = " +
                    quoteValue(m.warehouse) + " WHERE `T110_01` = " + quoteValue(m.item)),
            rows, 1);
        if (!odbcOk(rc)) {
            setFailure(failure, odbcNoData(rc) ? PostingFailure::kMissing : PostingFailure::kWrite);
            return 0;
        }
        const std::vector<std::string>& row = rows[0];
        totals.stock = amountValue(row[0]);
        totals.average = amountValue(row[1]);
        totals.base = amountValue(row[2]);
        totals.purchasePrice = amountValue(row[3]);
        // The joined key column is empty exactly when the warehouse has no stock row, which
        // decides insert or update below.
        exists = !row[4].empty();
        stock = amountValue(row[5]);
    }
    // The purchase price is compared after applyMovement, so T110_11 is written only when the
    // movement changed it.
    const long double purchaseBefore = totals.purchasePrice;
    // applyMovement updates the warehouse stock and the item totals in memory; a refusal is
    // reported as kStockShort before anything is written.
    if (!applyMovement(m, stock, totals)) {
        setFailure(failure, PostingFailure::kStockShort);
        return 0;
    }

    FieldValues stockRow(kT021);
    stockRow.set("T021_03", exactText(stock));
    // A new stock row gets its key, zero in the other numeric columns and "N" in T021_06.
    if (!exists) {
        stockRow.set("T021_01", m.warehouse);
        stockRow.set("T021_02", m.item);
        for (const char* zero : {"T021_04", "T021_05", "T021_07", "T021_08"})
            stockRow.set(zero, "0");
        stockRow.set("T021_06", "N");
    }
    {
        CursorGuard c(connection, connection.openWriter("t021"));
        if (!c.cursor) {
            setFailure(failure, PostingFailure::kWrite);
            return 0;
        }
        const int mode = exists ? kWriteUpdate : kWriteInsert;
        if (!fillCursor(*c.cursor, stockRow, mode, failure)) return 0;
        if (!written(write(*c.cursor, "t021", mode, &stockWhere))) {
            setFailure(failure, PostingFailure::kWrite);
            return 0;
        }
    }

    FieldValues item(kT110);
    item.set("T110_05", exactText(totals.stock));
    // The item's T110_18 is set to today on every movement.
    item.set("T110_18", todayIso());
    // Only receipts also write average and base, and the purchase price when it moved.
    if (m.kind == kKindReceipt) {
        if (totals.purchasePrice != purchaseBefore)
            item.set("T110_11", exactText(totals.purchasePrice));
        item.set("T110_07", exactText(totals.average));
        item.set("T110_08", exactText(totals.base));
    }
    CursorGuard c(connection, connection.openWriter("t110"));
    if (!c.cursor) {
        setFailure(failure, PostingFailure::kWrite);
        return 0;
    }
    if (!fillCursor(*c.cursor, item, kWriteUpdate, failure)) return 0;
    const std::string itemWhere = sql(connection, "`T110_01` = " + quoteValue(m.item));
    if (!written(write(*c.cursor, "t110", kWriteUpdate, &itemWhere))) {
        setFailure(failure, PostingFailure::kWrite);
        return 0;
    }
    return 1;
}

int recomputeItemStock(Connection& connection, const std::string& warehouse,
                       const std::string& item, bool simplified) {
    // Opening stock plus what the documents moved in, minus what they moved out.
    auto moved = [&](const std::string& extra, bool& ok) {
        long double sum = 0;
        const std::string text = sql(
            connection,
            "SELECT `BF_03`, SUM(`BT_05`) AS `MENNY` FROM `t011`, `t010` WHERE `BT_01` = `BF_01` "
            "AND `BT_02` = `BF_02` AND `BT_04` = " +
                quoteValue(item) + extra + " AND " + movingLinesCondition(connection, simplified) +
                " GROUP BY `BF_03` ORDER BY `BF_03`");
        CursorGuard c(connection, connection.openScratchCursor(text));
        ok = c.cursor && c->isOpen();
        if (!ok) return sum;
        int rc = c->goTop();
        for (; odbcOk(rc) && c->onRow(); rc = c->skip(1)) {
            const std::string direction = trim(c->field("BF_03"));
            if (direction == kDirectionIn) sum += amountValue(c->field("MENNY"));
            if (direction == kDirectionOut) sum -= amountValue(c->field("MENNY"));
        }
        // A read that failed half way is no sum.
        if (!odbcOk(rc) && !odbcNoData(rc)) ok = false;
        return sum;
    };
    auto opening = [&](const std::string& extra, bool& ok) {
        std::string value;
        const int rc = connection.queryValue(
            sql(connection, "SELECT SUM(COALESCE(`T021_04`, 0)) FROM `t021` WHERE `T021_02` = " +
                                quoteValue(item) + extra),
            value);
        // A sum with no rows still counts as read.
        ok = odbcOk(rc) || odbcNoData(rc);
        return amountValue(value);
    };
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    const std::string inWarehouse = sql(connection, " AND `T021_01` = " + quoteValue(warehouse));
    // Warehouse stock is its opening T021_04 plus its lines' movement; total is the same over
    // every warehouse. Opening 10, in 25 and out 8 give 27.
    const long double stock =
        opening(inWarehouse, ok1) +
        moved(sql(connection, " AND `BT_03` = " + quoteValue(warehouse)), ok2);
    const long double total = opening("", ok3) + moved("", ok4);
    // All four reads must succeed before anything is written.
    if (!ok1 || !ok2 || !ok3 || !ok4) return 0;

    const std::string stockWhere = condition2(connection, "T021_01", warehouse, "T021_02", item);
    const long existing = connection.count("t021", stockWhere);
    // A negative count is a failed count, so nothing is written.
    if (existing < 0) return 0;
    const bool exists = existing > 0;
    FieldValues stockRow(kT021);
    stockRow.set("T021_03", exactText(stock));
    if (!exists) {
        stockRow.set("T021_01", warehouse);
        stockRow.set("T021_02", item);
        for (const char* zero : {"T021_04", "T021_05", "T021_07", "T021_08"})
            stockRow.set(zero, "0");
        stockRow.set("T021_06", "N");
    }
    {
        CursorGuard c(connection, connection.openWriter("t021"));
        if (!c.cursor) return 0;
        const int mode = exists ? kWriteUpdate : kWriteInsert;
        if (!fillCursor(*c.cursor, stockRow, mode, nullptr)) return 0;
        if (!written(write(*c.cursor, "t021", mode, &stockWhere))) return 0;
    }
    // Only the item's T110_05 total is written here; unlike applyStockMovement there are no
    // failure codes and T110_18 is not touched.
    FieldValues itemRow(kT110);
    itemRow.set("T110_05", exactText(total));
    CursorGuard c(connection, connection.openWriter("t110"));
    if (!c.cursor) return 0;
    if (!fillCursor(*c.cursor, itemRow, kWriteUpdate, nullptr)) return 0;
    const std::string itemWhere = sql(connection, "`T110_01` = " + quoteValue(item));
    return written(write(*c.cursor, "t110", kWriteUpdate, &itemWhere)) ? 1 : 0;
}

// --- lines --------------------------------------------------------------------------------------

int writeDocumentLine(Connection& connection, const DocumentLine& line, const LineOptions& options,
                      LineResult& result) {
    // result is reset, so a failure never leaves earlier pieces or totals in it.
    result = {};
    auto fail = [&](PostingFailure why) {
        result.failure = why;
        return 0;
    };
    const std::string quantityText = trim(line.get("BT_05"));
    // A non-blank quantity must be numeric; a blank one is read as a value and then refused as
    // zero below.
    if (!quantityText.empty() && !isNumberText(quantityText))
        return fail(PostingFailure::kQuantity);
    const long double quantity = roundTo(amountValue(quantityText), 2);
    // The quantity is rounded to two decimals and refused when loopText gives "0.0000"; a negative
    // one is allowed only for storno.
    if (loopText(quantity) == "0.0000") return fail(PostingFailure::kQuantity);
    if (quantity < 0 && !options.storno) return fail(PostingFailure::kQuantity);
    const std::string lineDate = postingDate(line.get("BT_16"));
    if (lineDate.empty()) return fail(PostingFailure::kMissing);
    // Every value must fit its column before anything is written.
    {
        std::string probe;
        if (!columnText(kT011, "BT_05", quantity, probe)) return fail(PostingFailure::kTooWide);
    }

    const std::string kind = trim(line.get("BT_01"));
    const std::string warehouse = line.get("BT_03");
    const std::string item = line.get("BT_04");
    // Allocation applies only to non-simplified, non-storno lines that are neither receipts nor
    // inventory surplus and whose service flag is not "I".
    const bool allocate = !options.simplified && kind != kKindReceipt &&
                          kind != kKindInventorySurplus && !options.storno &&
                          options.service != "I";
    // The valuation column prices result.net; BT_10 when the options name none.
    const std::string valuation = options.valuation.empty() ? "BT_10" : options.valuation;

    // The pieces, decided from what the database holds now and before any write.
    std::vector<Source> sources;
    std::vector<Piece> pieces;
    if (allocate && options.direction == kDirectionOut) {
        bool ok = false;
        sources = readSources(connection, warehouse, item, quantity, ok);
        if (!ok) return fail(PostingFailure::kWrite);
        long double remaining = quantity;
        for (const Source& s : sources) {
            // Quantity 10 over sources with 4, 3 and 5 available gives pieces of 4, 3 and 3; the
            // loop stops once the remainder is zero.
            if (loopText(remaining) == "0.0000") break;
            const long double available = roundDivision(s.quantity - s.consumed);
            const long double taken = remaining <= available ? remaining : available;
            remaining = roundTo(remaining - taken, 4);
            pieces.push_back({taken, &s});
        }
        // A shortfall is refused here, before any write.
        if (loopText(remaining) != "0.0000") return fail(PostingFailure::kSourcesShort);
    } else if (allocate && options.direction == kDirectionIn && !trim(line.get("BT_23")).empty()) {
        // Giving a consumed quantity back to the receipt line it was taken from.
        CursorGuard c(connection,
                      connection.openScratchCursor(sql(
                          connection,
                          "SELECT `BT_01`, `BT_02`, `BT_17`, `BT_05`, `BT_20`, `BT_06`, `BT_10` "
                          "FROM `t011` WHERE `BT_01` = '01' AND `BT_17` = " +
                              quoteValue(trim(line.get("BT_23"))))));
        if (!c.cursor || !c->isOpen()) return fail(PostingFailure::kWrite);
        // A found receipt line must have consumed at least the returned quantity: consumed 5 with
        // 7 returned is refused.
        if (odbcOk(c->goTop()) && c->onRow()) {
            sources.push_back({trim(c->field("BT_01")), trim(c->field("BT_02")),
                               trim(c->field("BT_17")), amountValue(c->field("BT_05")),
                               amountValue(c->field("BT_20")), c->field("BT_06"),
                               c->field("BT_10")});
            if (roundTo(sources.back().consumed - quantity, 2) < 0)
                return fail(PostingFailure::kQuantity);
            pieces.push_back({quantity, &sources.back()});
        } else {
            // An unknown receipt position still posts the line, just without a source to update.
            pieces.push_back({quantity, nullptr});
        }
    } else {
        pieces.push_back({quantity, nullptr});
    }

    // One writer serves every insert and source update of this line.
    CursorGuard writer(connection, connection.openWriter("t011"));
    if (!writer.cursor) return fail(PostingFailure::kWrite);
    bool firstPiece = true;
    for (const Piece& piece : pieces) {
        DocumentLine row = line;
        // The first piece keeps the line's own position when it has one; later pieces always get
        // new numbers from the counter.
        std::string position = firstPiece ? trim(line.get("BT_17")) : std::string();
        firstPiece = false;
        if (position.empty()) position = nextDocumentNumber(connection, kCounterLinePosition);
        if (position.empty()) return fail(PostingFailure::kNumber);
        row.set("BT_17", position);
        row.set("BT_05", exactText(piece.quantity));
        row.set("BT_16", lineDate);
        row.set("BT_26", "N");
        for (const char* zero : {"BT_12", "BT_20", "BT_24"})
            if (trim(row.get(zero)).empty()) row.set(zero, "0");
        // Outgoing pieces with a source take the source's prices and a reference to it; a
        // returning piece keeps its own prices and BT_23.
        const bool consumes = piece.source && options.direction == kDirectionOut;
        if (consumes) {
            row.set("BT_06", piece.source->settlementPrice);
            row.set("BT_10", piece.source->purchasePrice);
            row.set("BT_21", piece.source->kind);
            row.set("BT_22", piece.source->number);
            row.set("BT_23", piece.source->position);
        }
        PostingFailure why = PostingFailure::kWrite;
        if (!fillCursor(*writer.cursor, row, kWriteInsert, &why)) return fail(why);
        // The piece as stored: numbers with their columns' decimals, dates as "YYYY-MM-DD".
        for (int i = 0; i < row.columnCount(); ++i)
            if (row.value(i)) row.set(row.columnName(i), writer->field(row.columnName(i)));
        if (!written(write(*writer.cursor, "t011", kWriteInsert, nullptr)))
            return fail(PostingFailure::kWrite);
        if (piece.source) {
            // Outgoing adds to the source's consumed and returning subtracts: consumed 2 with an
            // outgoing piece of 4 gives 6.
            const long double consumed =
                piece.source->consumed + (consumes ? piece.quantity : -piece.quantity);
            FieldValues update(kT011);
            update.set("BT_20", exactText(consumed));
            if (!fillCursor(*writer.cursor, update, kWriteUpdate, &why)) return fail(why);
            const std::string where = condition2(connection, "BT_01", piece.source->kind, "BT_17",
                                                 piece.source->position);
            if (!written(write(*writer.cursor, "t011", kWriteUpdate, &where)))
                return fail(PostingFailure::kWrite);
        }
        result.net += piece.quantity * amountValue(row.get(valuation));
        result.pieces.push_back(std::move(row));
    }
    // VAT comes from the line's BT_07 percent on the summed net of all pieces, rounded once rather
    // than per piece.
    result.vat = roundDivision(result.net * amountValue(line.get("BT_07")) / 100);

    if (!registerOpenMonth(connection, lineDate)) return fail(PostingFailure::kWrite);
    if (options.moveStock &&
        movesStock(kind, options.direction, options.service, options.simplified)) {
        // Stock moves by the whole line quantity, valued with the line's own BT_06 and BT_10
        // rather than the sources' prices.
        StockMovement m{kind,
                        warehouse,
                        item,
                        quantity,
                        amountValue(line.get("BT_06")),
                        options.direction,
                        amountValue(line.get("BT_10"))};
        PostingFailure why = PostingFailure::kWrite;
        if (!applyStockMovement(connection, m, &why)) return fail(why);
    }
    return 1;
}

}  // namespace kerto
