/*
 * Reads issue rows from a CSV or spreadsheet file and posts them as one issue document.
 * readImportFile picks the reader by the file's extension: CSV text loses its byte order mark, is
 * converted from Windows-1250 when it is not valid UTF-8, and is split by csvTable; sheets come
 * through readSheet. Both kinds of table go through importRowsOf, which finds the header row by
 * its column names and keeps only rows with a negative quantity. importIssues checks the
 * warehouse, bearer, items and quantities, refuses the whole file if any item's stock falls short,
 * then posts the first line through postEntry and writes the rest in its alsoWrite step under the
 * same issue number.
 */
#include "documents/issue_import.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "db/connection.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "documents/amounts.h"
#include "documents/document_entry.h"
#include "documents/document_model.h"
#include "documents/issue.h"
#include "documents/line_checks.h"
#include "documents/posting.h"
#include "forms/form.h"
#include "platform/spreadsheet.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/dates.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// What the user is told of a row whose item is short: the item, its description, the day in
// the screen's date format and the quantity the warehouse holds.
std::string shortageMessage(const ImportRow& row, const std::string& day, long double stock) {
    std::string quantity;
    // The stock is shown with thousands groups and two decimals, and then trimmed.
    transform(quantity, numberText(stock, 19, 2), "@N 999,999,999.99", 0);
    return "Nincs elegendő készlet : " + trim(row.item) + " - " + trim(row.description) + " - " +
           displayDate(day) + " - " + trim(quantity);
}

// The lines and fields of a CSV text: fields split at the separator outside double quotes,
// "" inside quotes, a quoted field may hold line breaks.
ImportTable csvTable(const std::string& text, char separator) {
    // The table starts as one line with one empty field, so every character has a field to go
    // into; an empty text yields one line with one empty field.
    ImportTable table(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The line is fetched again for each character because emplace_back on the table may move
        // its lines.
        std::vector<std::string>& line = table.back();
        if (c == '"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                line.back() += '"';
                ++i;
            } else {
                // A lone quote only toggles quoting, so a"b"c reads as abc.
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            line.emplace_back();
        } else if (c == '\n' && !quoted) {
            // A trailing newline leaves a last line with one empty field, which importRowsOf skips
            // as blank.
            table.emplace_back(1);
        } else if (c != '\r' || quoted) {
            line.back() += c;
        }
    }
    return table;
}

// A decoded replacement character marks the text invalid unless its bytes really are the
// three-byte encoding of U+FFFD.
bool validUtf8(const std::string& text) {
    for (size_t i = 0, length = 0; i < text.size(); i += length)
        if (decodeUtf8(text, i, &length) == kReplacementChar &&
            text.compare(i, 3, "\xEF\xBF\xBD") != 0)
            return false;
    return true;
}

// A decimal written with a comma is read with a point.
std::string decimal(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    return text;
}

// Compares the trimmed cell with the name byte by byte, ignoring case, so " qty " matches "Qty".
bool sameName(const std::string& cell, const char* name) {
    const std::string text = trim(cell);
    if (text.size() != std::strlen(name)) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A posting date as a sheet may give it: a serial day number (a date cell the sheet left in
// the General format) becomes "YYYY-MM-DD", a date with a time of day loses the time; other
// texts stay as written.
std::string sheetDate(const std::string& cell) {
    const std::string text = trim(cell);
    // A text longer than ten characters, with dashes at positions 4 and 7 and a space or T at
    // position 10, keeps only its first ten characters.
    if (text.size() > 10 && text[4] == '-' && text[7] == '-' &&
        (text[10] == ' ' || text[10] == 'T'))
        return text.substr(0, 10);
    long double serial = 0;
    // Only texts of digits and points within days 1 to 2958465 are treated as serials; the cast
    // below drops any fraction, which is the time of day.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        !parseAmount(text, serial) || serial < 1 || serial >= 2958466)
        return text;
    // Day 1 is 1900-01-01; from day 61 on the sheets count a 29 February 1900 that never was.
    long day = static_cast<long>(serial);
    const long base = day >= 61 ? dayNumber(1899, 12, 30) : dayNumber(1899, 12, 31);
    // Day 60 is the day that never was and becomes day 59. Day 61 counted from the earlier base
    // lands on the day after day 59, so nothing is skipped.
    if (day == 60) day = 59;
    return dateIso(base + day);
}

}  // namespace

bool importRowsOf(const ImportTable& table, std::vector<ImportRow>& rows) {
    rows.clear();
    size_t head = 0;
    auto blank = [](const std::vector<std::string>& line) {
        for (const std::string& cell : line)
            if (!trim(cell).empty()) return false;
        return true;
    };
    while (head < table.size() && blank(table[head])) ++head;
    if (head == table.size()) return false;
    const std::vector<std::string>& names = table[head];
    int item = -1, description = -1, date = -1, quantity = -1;
    // Columns may stand in any order, and the first column matching each name wins.
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (item < 0 && sameName(names[i], "Item Number")) item = i;
        if (description < 0 && sameName(names[i], "Description")) description = i;
        if (date < 0 && sameName(names[i], "Posting Date")) date = i;
        if (quantity < 0 && sameName(names[i], "Qty")) quantity = i;
    }
    // Without all four columns the file counts as empty to the caller.
    if (item < 0 || description < 0 || date < 0 || quantity < 0) return false;
    for (size_t r = head + 1; r < table.size(); ++r) {
        const std::vector<std::string>& f = table[r];
        if (blank(f)) continue;
        auto at = [&](int i) {
            return i < static_cast<int>(f.size()) ? trim(f[i]) : std::string();
        };
        const std::string qty = decimal(at(quantity));
        // Only rows with a negative quantity are issues; zero and positive quantities are skipped.
        // True is returned even when no row is kept, and importIssues then reports the empty file.
        if (amountValue(qty) >= 0) continue;
        rows.push_back({at(item), at(description), sheetDate(at(date)), qty});
    }
    return true;
}

bool readImportCsv(const std::string& given, std::vector<ImportRow>& rows) {
    std::string text = given;
    // The byte order mark is removed before the UTF-8 test.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // A Hungarian spreadsheet program saves its CSV in Windows-1250, which is seldom valid UTF-8.
    if (!validUtf8(text)) text = cp1250ToUtf8(text);
    const std::string head = text.substr(0, text.find('\n'));
    // The header names no column with a separator in it, so its line tells which one is used.
    const char separator = head.find(';') != std::string::npos ? ';' : ',';
    return importRowsOf(csvTable(text, separator), rows);
}

int readImportFile(const std::string& path, const std::string& sheetName,
                   std::vector<ImportRow>& rows) {
    rows.clear();
    std::string lower = path;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool columns = false;
    // The extension is compared in lower case, so ".CSV" is read as CSV too.
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".csv") == 0) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        // The size limit applies only when the size could be read; otherwise the open below
        // decides.
        if (!ec && size > static_cast<std::uintmax_t>(kMaxImportCsvBytes)) {
            tell(kMsgImportCsvTooLarge);
            return 0;
        }
        std::ifstream file(path, std::ios::binary);
        std::string text;
        if (file) text.assign(std::istreambuf_iterator<char>(file), {});
        // A file that could not be opened is reported, while a read that stopped at end of file is
        // not.
        if (!file && !file.eof()) {
            tell(kMsgImportFileUnreadable + path);
            return 0;
        }
        columns = readImportCsv(text, rows);
    } else {
        SheetRows sheet;
        std::string error;
        if (!readSheet(path, sheetName, sheet, error)) {
            tell(error);
            return 0;
        }
        columns = importRowsOf(sheet, rows);
    }
    if (!columns) {
        tell(kMsgImportEmpty);
        return 0;
    }
    return 1;
}

int importIssueFile(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                    const std::string& path, const std::string& reference,
                    const std::string& warehouse, const std::string& bearer, PostedLine& posted) {
    posted = {};
    std::vector<ImportRow> rows;
    // The wait cursor stays on through reading and posting and is cleared on each return path.
    userIo().waitCursor(true);
    if (!readImportFile(path, parameters.issueImportSheet, rows)) {
        userIo().waitCursor(false);
        return 0;
    }
    const int done =
        importIssues(connection, locks, parameters, rows, reference, warehouse, bearer, posted);
    userIo().waitCursor(false);
    return done;
}

int importIssues(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                 const std::vector<ImportRow>& rows, const std::string& reference,
                 const std::string& warehouseCode, const std::string& bearerCode,
                 PostedLine& posted) {
    posted = {};
    if (rows.empty()) {
        tell(kMsgImportEmpty);
        return 0;
    }
    if (parameters.simplifiedRecords) {
        tell(kMsgSimplifiedRecords);
        return 0;
    }
    std::string warehouse = warehouseCode, bearer = bearerCode;
    // The warehouse is always checked, the cost bearer only when one is given; the first message
    // stops the import.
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
    for (const ImportRow& row : rows) {
        std::string quantity;
        // The row's quantity is negated into a positive amount, validated and stored in
        // `quantity`. The first refused row stops the whole file, and the refusal names its item.
        std::string refusal = checkItem(connection, row.item);
        if (refusal.empty())
            refusal = checkNumber(kT011, "BT_05", loopText(-amountValue(row.quantity)), true,
                                  kMsgBadQuantity, quantity);
        if (!refusal.empty()) {
            tell(refusal + " (" + row.item + ")");
            return 0;
        }
        // A row without a usable posting date is posted on today's date.
        const std::string day = postingDate(row.date).empty() ? todayIso() : postingDate(row.date);
        DocumentLine line;
        line.set("BT_01", kKindIssue);
        line.set("BT_03", warehouse);
        line.set("BT_04", trim(row.item));
        line.set("BT_05", quantity);
        line.set("BT_16", day);
        lines.push_back({line, &row});
        // Quantities are summed by trimmed item, so several rows of one item are weighed together
        // against its stock.
        taken[trim(row.item)] += amountValue(quantity);
    }
    bool short_ = false;
    // Every line is checked and every shortage is told before refusing; an item whose stock is
    // being counted is refused as well. An item on several rows is reported once per row.
    for (const Line& l : lines) {
        StockRow stock;
        if (!readStockRow(connection, warehouse, l.line.get("BT_04"), stock)) {
            tell(kMsgEntryFailed);
            return 0;
        }
        if (stock.counted || roundTo(taken[l.line.get("BT_04")], 4) > roundTo(stock.quantity, 4)) {
            tell(shortageMessage(*l.row, l.line.get("BT_16"), stock.quantity));
            short_ = true;
        }
    }
    if (short_) return 0;

    LineEntry entry;
    entry.header.set("BF_01", kKindIssue);
    // The issue header takes its date from the first row's day.
    entry.header.set("BF_04", lines.front().line.get("BT_16"));
    if (!trim(reference).empty()) entry.header.set("BF_18", trim(reference));
    if (!trim(bearer).empty()) entry.header.set("BF_08", trim(bearer));
    // Only the first line goes through the entry itself; the others are written by alsoWrite once
    // the issue number exists.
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
    entry.alsoWrite = [&](Connection& c, const EntryOutcome& outcome) -> int {
        // Lines from the second on get the new issue's number, plus the VAT data and settlement
        // price from the item, with "0" when the item has no price. Each line's net is added to
        // the header totals, and any failure returns 0.
        for (size_t i = 1; i < lines.size(); ++i) {
            ItemParameters itemParameters;
            if (!readItemParameters(c, lines[i].line.get("BT_04"), itemParameters)) return 0;
            DocumentLine line = lines[i].line;
            line.set("BT_02", outcome.number);
            line.set("BT_07", itemParameters.vatPercent);
            line.set("BT_18", itemParameters.vatCode);
            line.set("BT_06",
                     itemParameters.settlementPrice.empty() ? "0" : itemParameters.settlementPrice);
            LineOptions options;
            options.direction = kDirectionOut;
            options.service = itemParameters.service;
            options.simplified = parameters.simplifiedRecords;
            options.valuation = parameters.valuationColumn;
            LineResult result;
            if (!writeDocumentLine(c, line, options, result)) return 0;
            if (!adjustHeaderTotals(c, kKindIssue, outcome.number, '+', 1, result.net,
                                    amountValue(itemParameters.vatPercent)))
                return 0;
            // The positions of every written piece are collected and handed to postEntry together
            // with those of the first line.
            for (const DocumentLine& piece : result.pieces)
                positions.push_back(trim(piece.get("BT_17")));
        }
        return 1;
    };
    return postEntry(connection, locks, parameters, entry, posted, &positions);
}

}  // namespace kerto
