/*
 * Reads a CSV export and posts its negative-quantity rows as one issue. readImportCsv finds the
 * four named columns in the header line, splits each following line with fieldsOf, and keeps only
 * rows whose quantity is below zero. importIssues then validates the warehouse, the bearer and
 * every row, and adds up the quantity each item takes. It refuses the whole import if any item is
 * short. The first row becomes the entry's own line, and the alsoWrite callback writes the
 * remaining rows under the issue number that enterDocumentLine assigns.
 */
#include "docs/issue_import.h"

#include <map>

#include "db/connection.h"
#include "db/lock_file.h"
#include "docs/amounts.h"
#include "docs/document_entry.h"
#include "docs/document_model.h"
#include "docs/issue.h"
#include "docs/line_checks.h"
#include "docs/posting.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// One line of CSV: fields split at the separator outside double quotes, "" inside quotes.
std::vector<std::string> fieldsOf(const std::string& line, char separator) {
    // The vector starts with one empty field, so an empty line yields one empty field and a
    // trailing separator yields an empty last field. For x;"a;""b""" the fields are x and a;"b".
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // Inside quotes, a doubled quote adds one literal quote and skips its partner. Any
            // other quote toggles the quoted state and is not kept.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    for (std::string& f : fields) f = trim(f);
    return fields;
}

// A decimal written with a comma is read with a point.
std::string decimal(std::string text) {
    // Every comma becomes a point, so -2,5 reads as -2.5. This only suits fields that hold a
    // single number.
    for (char& c : text)
        if (c == ',') c = '.';
    return text;
}

}  // namespace

bool readImportCsv(const std::string& given, std::vector<ImportRow>& rows) {
    rows.clear();
    std::string text = given;
    // Drops this three-byte prefix when the text starts with it, so the first column name compares
    // equal.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    size_t end = text.find('\n');
    const std::string head = text.substr(0, end);
    // The separator is a semicolon when the header line has one anywhere, and a comma otherwise.
    // The same separator is used for every data line.
    const char separator = head.find(';') != std::string::npos ? ';' : ',';
    const std::vector<std::string> names = fieldsOf(head, separator);
    int item = -1, description = -1, date = -1, quantity = -1;
    // When a name appears twice, the later column wins.
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (names[i] == "Item Number") item = i;
        if (names[i] == "Description") description = i;
        if (names[i] == "Posting Date") date = i;
        if (names[i] == "Qty") quantity = i;
    }
    if (item < 0 || description < 0 || date < 0 || quantity < 0) return false;
    // Each pass starts just after the previous newline. The last line runs to the end of the text,
    // and a final newline leaves an empty line that is skipped.
    while (end != std::string::npos) {
        const size_t start = end + 1;
        end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (trim(line).empty()) continue;
        const std::vector<std::string> f = fieldsOf(line, separator);
        // Short lines read their missing columns as empty text instead of indexing out of range.
        auto at = [&](int i) { return i < static_cast<int>(f.size()) ? f[i] : std::string(); };
        const std::string qty = decimal(at(quantity));
        // Rows with zero or positive quantities are skipped without notice.
        if (amountValue(qty) >= 0) continue;
        rows.push_back({at(item), at(description), at(date), qty});
    }
    return true;
}

int importIssues(Connection& connection, LockFile& locks, const std::vector<ImportRow>& rows,
                 const std::string& reference, const std::string& warehouseCode,
                 const std::string& bearerCode, PostedLine& posted) {
    posted = {};
    if (rows.empty()) {
        tell(kMsgImportEmpty);
        return 0;
    }
    if (simplifiedRecords()) {
        tell(kMsgSimplifiedRecords);
        return 0;
    }
    // Local copies are needed because checkExistingField takes the codes as non-const strings.
    std::string warehouse = warehouseCode, bearer = bearerCode;
    std::string message = checkExistingField(connection, "BT_03", warehouse);
    if (message.empty() && !trim(bearer).empty())
        message = checkExistingField(connection, "BF_08", bearer);
    if (!message.empty()) {
        tell(message);
        return 0;
    }

    // What each row takes, and every item whose stock does not cover its rows.
    struct Line {
        DocumentLine line;
        const ImportRow* row;
    };
    std::vector<Line> lines;
    std::map<std::string, long double> taken;
    // The first row that fails the item or quantity check stops the import, and its item code is
    // added to the message. No stock is read before every row has passed.
    for (const ImportRow& row : rows) {
        std::string quantity;
        std::string refusal = checkItem(connection, row.item);
        if (refusal.empty())
            refusal = checkNumber(kT011, "BT_05", loopText(-amountValue(row.quantity)), true,
                                  kMsgBadQuantity, quantity);
        if (!refusal.empty()) {
            tell(refusal + " (" + row.item + ")");
            return 0;
        }
        // A date that does not convert falls back to today.
        const std::string day = postingDate(row.date).empty() ? todayIso() : postingDate(row.date);
        DocumentLine line;
        line.set("BT_01", kKindIssue);
        line.set("BT_03", warehouse);
        line.set("BT_04", trim(row.item));
        line.set("BT_05", quantity);
        line.set("BT_16", day);
        lines.push_back({line, &row});
        // taken sums every row of the same trimmed item, so rows of 2 and 3 of one item are
        // compared as 5 against its stock.
        taken[trim(row.item)] += amountValue(quantity);
    }
    bool short_ = false;
    // Each row is compared using its item's total, so a short item is reported once for every one
    // of its rows. All reports are shown before the import is refused.
    for (const Line& l : lines) {
        StockRow stock;
        readStockRow(connection, warehouse, l.line.get("BT_04"), stock);
        if (stock.counted || roundTo(taken[l.line.get("BT_04")], 4) > roundTo(stock.quantity, 4)) {
            tell("Nincs elegendő készlet : " + l.row->item + " - " + l.row->description + " - " +
                 l.row->date + " - " + l.row->quantity);
            short_ = true;
        }
    }
    if (short_) return 0;

    LineEntry entry;
    entry.header.set("BF_01", kKindIssue);
    // The issue's header date is the first row's date.
    entry.header.set("BF_04", lines.front().line.get("BT_16"));
    if (!trim(reference).empty()) entry.header.set("BF_18", trim(reference));
    if (!trim(bearer).empty()) entry.header.set("BF_08", trim(bearer));
    entry.line = lines.front().line;
    entry.regions = lockSetIssue();
    entry.messages.tablesBusy = kMsgIssueTablesBusy;
    // The stock asked again on what is committed once the posting holds the others off.
    entry.recheck = [&](Connection& c, const std::string&) -> std::string {
        for (const auto& [item, quantity] : taken) {
            StockRow stock;
            if (!readStockRow(c, warehouse, item, stock)) return kMsgEntryFailed;
            if (stock.counted) return kMsgItemCounted;
            if (roundTo(quantity, 4) > roundTo(stock.quantity, 4)) return kMsgNotEnoughStock;
        }
        return {};
    };
    std::vector<std::string> positions;
    // Writes rows after the first under the number in the outcome. VAT and price come from each
    // item's parameters, with "0" used when the item has no settlement price. Each row also adds
    // its net value to the header totals. Returning 0 at any step stops the remaining rows.
    entry.alsoWrite = [&](Connection& c, const EntryOutcome& outcome) -> int {
        for (size_t i = 1; i < lines.size(); ++i) {
            ItemParameters parameters;
            if (!readItemParameters(c, lines[i].line.get("BT_04"), parameters)) return 0;
            DocumentLine line = lines[i].line;
            line.set("BT_02", outcome.number);
            line.set("BT_07", parameters.vatPercent);
            line.set("BT_18", parameters.vatCode);
            line.set("BT_06",
                     parameters.settlementPrice.empty() ? "0" : parameters.settlementPrice);
            LineOptions options;
            options.direction = kDirectionOut;
            options.service = parameters.service;
            LineResult result;
            if (!writeDocumentLine(c, line, options, result)) return 0;
            if (!adjustHeaderTotals(c, kKindIssue, outcome.number, '+', 1, result.net,
                                    amountValue(parameters.vatPercent)))
                return 0;
            for (const DocumentLine& piece : result.pieces)
                positions.push_back(trim(piece.get("BT_17")));
        }
        return 1;
    };
    const int done = enterDocumentLine(connection, locks, entry, posted.outcome);
    posted.busy = posted.outcome.busy;
    if (!done) return 0;
    posted.number = posted.outcome.number;
    for (const DocumentLine& piece : posted.outcome.line.pieces)
        posted.positions.push_back(trim(piece.get("BT_17")));
    // The first row's positions come first, then those written by alsoWrite, so the list follows
    // the row order.
    posted.positions.insert(posted.positions.end(), positions.begin(), positions.end());
    return 1;
}

}  // namespace kerto
