/*
 * Prints stock documents (a `t010` header with its `t011` lines) as a report of `W` columns,
 * either graphic or as a text job. `DocumentPrint` reads one head, then runs a job over one or
 * several document numbers through a `Sheet`. Each page gets the head and a column header, and the
 * last page gets the total and signature lines. When the presenter reports the job as printed,
 * `markPrinted` sets each shown document's `BF_09`, but only if its line count and highest `BT_17`
 * still match what the print showed. `printDocumentDialog` asks either for one number or, for kind
 * "04" with reference numbers, for a range checked against a date and a cost bearer.
 */
#include "reports/document_print.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/lock_file.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "forms/form.h"
#include "platform/paths.h"
#include "platform/user_io.h"
#include "print/print_device.h"
#include "rtl/format.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// The grid's column count; every column position below is laid out within it.
constexpr int W = kDocumentPrintWidth;
constexpr const char* kAmountPicture = "@N 999,999,999.99";
// An amount the column's picture cannot hold is shown through this one, in full.
constexpr const char* kWideAmountPicture = "@N 999,999,999,999,999,999.99";
constexpr int kAmountWidth = 14;

constexpr const char* kHeaderReceiptSettlement =
    "RAK CIKKSZÁM             CIKK MEGNEVEZÉS                                    ÁFA      "
    "MENNYISÉG M.E.         ELSZ.ÁR          ÉRTÉK";
constexpr const char* kHeaderReceiptPurchase =
    "RAK CIKKSZÁM             CIKK MEGNEVEZÉS                                    ÁFA      "
    "MENNYISÉG M.E.         BESZ.ÁR          ÉRTÉK";
constexpr const char* kHeaderOtherSettlement =
    "RAK CIKKSZÁM             CIKK MEGNEVEZÉS                            FŐKÖNYV ÁFA      "
    "MENNYISÉG M.E.         ELSZ.ÁR          ÉRTÉK";
constexpr const char* kHeaderOtherPurchase =
    "RAK CIKKSZÁM             CIKK MEGNEVEZÉS                            FŐKÖNYV ÁFA      "
    "MENNYISÉG M.E.         BESZ.ÁR          ÉRTÉK";
// The issue range puts the document number in front and gives the name fewer columns.
constexpr const char* kHeaderRangeSettlement =
    "SORSZÁM  RAKT CIKKSZÁM            CIKK MEGNEVEZÉS                   FŐKÖNYV ÁFA      "
    "MENNYISÉG M.E.         ELSZ.ÁR          ÉRTÉK";
constexpr const char* kHeaderRangePurchase =
    "SORSZÁM  RAKT CIKKSZÁM            CIKK MEGNEVEZÉS                   FŐKÖNYV ÁFA      "
    "MENNYISÉG M.E.         BESZ.ÁR          ÉRTÉK";

long double numeric(const std::string& text) {
    return std::strtold(text.c_str(), nullptr);
}

// A value rounded to two decimals, as it is printed and added up.
long double cents(long double value) {
    // The number goes through its two-decimal text and back, so sums add exactly what is printed.
    return numeric(numberText(value, 30, 2));
}

// An amount through the column's picture; one too wide for it in full.
std::string amountText(long double value) {
    const std::string plain = trim(numberText(value, 30, 2));
    std::string shown = transform(plain, kAmountPicture);
    // A '#' in the picture's result marks a value too wide for it. The wider picture then shows
    // it, trimmed, so it is longer than `kAmountWidth`.
    if (shown.find('#') == std::string::npos) return shown;
    return trim(transform(plain, kWideAmountPicture));
}

bool sameQuantity(const std::string& a, const std::string& b) {
    // Both sides are rounded to cents and then compared within half a cent: "2.004" and "2" count
    // as the same.
    return std::fabs(static_cast<double>(cents(numeric(a)) - cents(numeric(b)))) < 0.005;
}

// What the page head of one document shows.
struct Head {
    std::string kind;
    std::string number;  // or the range "first-last"
    std::string kindName;
    std::string date;  // display form
    std::string partner;
    std::string costCentre, costCentreName;
    std::string costType, costTypeName;
    std::string costBearer, costBearerName;
    bool receipt = false;
};

// The name (column 2) of a master row by its key; empty when there is none.
std::string masterName(Connection& connection, int table, const std::string& code) {
    // A blank code skips the query; a failed query also gives an empty name. Field 0 of the table
    // definition is the key and field 1 the name.
    if (trim(code).empty()) return {};
    const TableDef* def = tableDef(table);
    const std::string sql =
        rewriteQuotes("select `" + std::string(def->fields[1].name) + "` from `" + def->name +
                          "` where `" + def->fields[0].name + "` = ",
                      connection.quoteChar()) +
        quoteValue(code);
    std::string value;
    if (!odbcOk(connection.queryValue(sql, value))) return {};
    return value;
}

std::string documentCondition(Connection& connection, const char* kindColumn,
                              const char* numberColumn, const std::string& kind,
                              const std::string& number) {
    const std::string& q = connection.quoteChar();
    // Identifiers are rewritten to the connection's quote character and the values go through
    // `quoteValue`, giving "kind = 'x' and number = 'y'".
    return rewriteQuotes(std::string("`") + kindColumn + "` = ", q) + quoteValue(kind) +
           rewriteQuotes(std::string(" and `") + numberColumn + "` = ", q) + quoteValue(number);
}

// The lines a print showed of one document: what the printed flag is checked against.
struct Printed {
    std::string kind;
    std::string number;
    long lines = 0;
    std::string lastPosition;  // highest BT_17
};

// The rows and columns of the job. Graphic jobs say each text in its cell; a text job collects
// a row first and writes it once, so that a value printed in full over the blanks before it
// never pushes the rest of the row onto a line of its own.
class Sheet {
  public:
    Sheet(PrintDevice& device, bool text) : device_(device), text_(text) {}

    void say(long row, long column, const std::string& text, const PrintFont* font) {
        // Marks cover one row only: saying on a new row resets them, so `occupied` answers only
        // for the row said last.
        if (row != usedRow_) {
            used_.assign(W, false);
            usedRow_ = row;
        }
        if (text_) {
            // A text job writes a collected row as soon as another row is said. A row said again
            // after that starts a fresh line on the device.
            if (row != row_) flush();
            row_ = row;
            if (cells_.empty()) cells_.assign(W, " ");
        }
        long at = column;
        // Each piece from `splitChars` takes one column. Pieces past `W` are dropped; pieces left
        // of column 0 are skipped but still advance, so only the tail shows.
        for (std::string_view c : splitChars(text)) {
            if (at >= W) break;
            if (at >= 0) {
                // Only what shows counts: the blanks an amount is padded with leave room.
                if (c != " ") used_[static_cast<std::size_t>(at)] = true;
                if (text_) cells_[static_cast<std::size_t>(at)] = std::string(c);
            }
            ++at;
        }
        // A graphic job gets the whole text at the column, uncut by `W`.
        if (!text_) device_.say(row, column, text, "", font);
    }
    // True when something was said on the row in a column from `from` up to before `to`.
    bool occupied(long row, long from, long to) const {
        if (row != usedRow_) return false;
        for (long at = std::max(0L, from); at < to && at < W; ++at)
            if (used_[static_cast<std::size_t>(at)]) return true;
        return false;
    }
    // Bytes said as they are (the printer's page start).
    void raw(long row, const std::string& bytes) {
        // Any collected row is written first, so the page start bytes come before the page's rows.
        flush();
        device_.say(row, 0, bytes);
    }
    void flush() {
        if (!text_ || row_ < 0) return;
        std::string line;
        for (const std::string& c : cells_) line += c;
        // Trailing blanks are trimmed, and a row of blanks still becomes an empty line.
        device_.say(row_, 0, trimRight(line));
        row_ = -1;
        cells_.clear();
    }

  private:
    PrintDevice& device_;
    bool text_;
    long row_ = -1;
    std::vector<std::string> cells_;
    long usedRow_ = -1;
    std::vector<bool> used_;
};

class DocumentPrint {
  public:
    DocumentPrint(Connection& connection, const SystemParameters& parameters,
                  const PrinterSettings& settings, int mode, bool range)
        : connection_(connection), settings_(settings), mode_(mode), range_(range) {
        const std::string& face = settings.font;
        // All three fonts are 7 pt at the device resolution; only weight and slant differ.
        const int pixels = fontPixels(7, kDeviceDpi);
        normal_ = {face, pixels, 400, false, false};
        italic_ = {face, pixels, 400, true, false};
        bold_ = {face, pixels, 700, false, false};
        // The valuation column chooses both the price column (`BT_06` or `BT_10`) and the header
        // wording.
        settlement_ = parameters.valuationColumn == "BT_06";
    }

    // Reads the head of the document; false when the header query has no row.
    bool readHead(const std::string& kind, const std::string& number, Head& head) {
        const std::string& q = connection_.quoteChar();
        head = Head{};
        head.kind = kind;
        // Kind "01" is a receipt: it joins the partners, has no cost row and may print payments.
        head.receipt = kind == "01";
        // A receipt whose partner is missing from the partners still prints.
        const std::string sql =
            head.receipt
                ? rewriteQuotes(
                      "select * from `t010` left outer join `t111` on `BF_05` = "
                      "`T111_01` inner join `t107` on `BF_01` = `T107_01` where ",
                      q)
                : rewriteQuotes(
                      "select * from `t010` inner join `t107` on `BF_01` = `T107_01` where ", q);
        CursorGuard header{
            connection_, connection_.openScratchCursor(
                             sql + documentCondition(connection_, "BF_01", "BF_02", kind, number))};
        // No header row, or a failed query, gives false and nothing is printed.
        if (header->status() != kOdbcSuccess) return false;
        head.number = header->field("BF_02");
        head.kindName = trim(header->field("T107_02"));
        head.date = displayDate(header->field("BF_04"));
        // Only the receipt query joins `t111`; for other kinds the column is absent and the
        // partner stays empty.
        head.partner = header->fieldIndex("T111_02") >= 0 ? trim(header->field("T111_02")) : "";
        head.costCentre = trim(header->field("BF_06"));
        head.costType = trim(header->field("BF_07"));
        head.costBearer = trim(header->field("BF_08"));
        head.costCentreName = masterName(connection_, kT102, head.costCentre);
        head.costTypeName = masterName(connection_, kT101, head.costType);
        head.costBearerName = masterName(connection_, kT104, head.costBearer);
        return true;
    }

    // The job over the documents; what each printed document showed goes to `printed`.
    PrintOutcome run(const std::string& title, const std::string& textFile, const Head& head,
                     const std::vector<std::string>& numbers, std::vector<Printed>& printed) {
        const bool text = !settings_.graphic();
        PrintDevice device;
        // A text job's file goes into the scratch directory of the settings' working directory; a
        // graphic job passes an empty path.
        const std::string textPath =
            text ? scratchDirectory(settings_.workDirectory) + textFile : "";
        if (!device.create(title, true, W, true, textPath, settings_.lines, settings_)) return {};
        if (!device.startDoc(title)) return {};
        Sheet sheet(device, text);
        head_ = head;
        // At least 20 rows per page, whatever the device reports.
        lines_ = device.linesPerPage() > 20 ? device.linesPerPage() : 20;
        row_ = lines_;  // the first line starts a page
        long double total = 0;
        for (const std::string& number : numbers) {
            Printed shown{head.kind, number, 0, {}};
            // A document without lines is skipped and never recorded, so it is never marked
            // printed.
            if (!printLines(device, sheet, number, shown, total)) continue;
            printed.push_back(shown);
        }
        if (printed.empty()) return PrintOutcome::Nothing;
        // The total and the signatures stay together on one page.
        if (row_ + 6 >= lines_) newPage(device, sheet);
        long row = row_ + 1;
        sheet.say(row, 0, "ÖSSZESEN :", &normal_);
        // Column 117 is the value column, so the total ends under the line values.
        sayAmount(sheet, row, 117, total, &bold_);
        row += 4;
        const std::string rule(35, '-');
        sheet.say(row, 0, rule, &normal_);
        // The right rule starts at `W` - 35 so it ends in the last column, as "ÁTVETTE" does at
        // `W` - 7.
        sheet.say(row, W - 35, rule, &normal_);
        sheet.say(row + 1, 0, "ÁTADTA", &normal_);
        sheet.say(row + 1, W - 7, "ÁTVETTE", &normal_);
        // The last collected row of a text job must be written before the page closes.
        sheet.flush();
        device.endPage();
        // The preview may stay open for long; it holds no snapshot of the database meanwhile.
        connection_.refreshSnapshot();
        if (!device.finish()) return PrintOutcome::Nothing;
        // Shown means the presenter closed without printing; only Printed lets `markAll` set the
        // flags.
        return device.printed() ? PrintOutcome::Printed : PrintOutcome::Shown;
    }

  private:
    bool printLines(PrintDevice& device, Sheet& sheet, const std::string& number, Printed& shown,
                    long double& total) {
        const std::string& q = connection_.quoteChar();
        CursorGuard lines{
            connection_,
            connection_.openCursor(
                rewriteQuotes("select * from `t011` inner join `t110` on `BT_04` = `T110_01` "
                              "where ",
                              q) +
                documentCondition(connection_, "BT_01", "BT_02", head_.kind, number) +
                rewriteQuotes(" order by `BT_17`", q))};
        int rc = lines->goTop();
        // A document with no lines, or a failed query, is reported as not printed.
        if (!odbcOk(rc)) return false;
        const char* priceColumn = settlement_ ? "BT_06" : "BT_10";
        const bool receipt = head_.receipt;
        for (; odbcOk(rc); rc = lines->skip(1)) {
            // The page check comes before each line; `newPage` moves `row_` to two rows below the
            // column header.
            if (row_ >= lines_) newPage(device, sheet);
            const Cursor& l = *lines.cursor;
            const std::string& quantity = l.field("BT_05");
            const long double price = numeric(l.field(priceColumn));
            // Each line value is rounded before it is added, so the total equals the sum of the
            // printed values.
            const long double value = cents(numeric(quantity) * price);
            total += value;
            int at = 0;
            // In a range, the document number takes column 0 and every following column moves
            // right by 9.
            if (range_) {
                sheet.say(row_, 0, number, &normal_);
                at = 9;
            }
            sheet.say(row_, at, l.field("BT_03"), &normal_);
            sheet.say(row_, at + 5, l.field("T110_01"), &normal_);
            if (range_)
                sheet.say(row_, 35, transform(l.field("T110_02"), "@S33"), &normal_);
            else
                sheet.say(row_, 26,
                          receipt ? l.field("T110_02") : transform(l.field("T110_02"), "@S42"),
                          &normal_);
            // The `T110_22` column at 69 is printed only for non-receipts, whose names are limited
            // by "@S42" to leave room for it.
            if (!receipt) sheet.say(row_, 69, transform(l.field("T110_22"), "@S8"), &normal_);
            sheet.say(row_, 77, transform(trim(l.field("BT_07")), "@N 999"), &normal_);
            // A quantity that differs from `BT_12` at cent precision prints in bold.
            const bool paid = sameQuantity(quantity, l.field("BT_12"));
            sayAmount(sheet, row_, 81, numeric(quantity), paid ? &normal_ : &bold_);
            sheet.say(row_, 96, l.field("T110_04"), &normal_);
            sayAmount(sheet, row_, 102, price, &normal_);
            sayAmount(sheet, row_, 117, value, &normal_);
            ++row_;
            ++shown.lines;
            const std::string position = trim(l.field("BT_17"));
            // Keeps the greatest trimmed `BT_17` seen; `markPrinted` compares it with the
            // database's maximum.
            if (position > shown.lastPosition) shown.lastPosition = position;
            // Payments follow their own receipt line, and only in the payments mode.
            if (mode_ == kPrintWithPayments && receipt)
                printPayments(device, sheet, number, position);
        }
        return shown.lines > 0;
    }

    // The payment entries of a receipt line, three to a row in italic.
    void printPayments(PrintDevice& device, Sheet& sheet, const std::string& number,
                       const std::string& position) {
        const std::string& q = connection_.quoteChar();
        CursorGuard payments{
            connection_, connection_.openScratchCursor(
                             rewriteQuotes("select * from `t012` where ", q) +
                             documentCondition(connection_, "BB_01", "BB_02", number, position) +
                             rewriteQuotes(" order by `BB_05`", q))};
        int slot = 0;
        static constexpr int kSlots[] = {10, 40, 70};
        for (int rc = payments->goTop(); odbcOk(rc); rc = payments->skip(1)) {
            // A new page starts only at the start of a row, so three entries on a row are never
            // split.
            if (slot == 0 && row_ >= lines_) newPage(device, sheet);
            const std::string entry =
                trim(transform(trim(numberText(numeric(payments->field("BB_03")), 30, 2)),
                               kAmountPicture)) +
                "->" + displayDate(payments->field("BB_04")) + ";";
            sheet.say(row_, kSlots[slot], entry, &italic_);
            if (++slot == 3) {
                slot = 0;
                ++row_;
            }
        }
        // A row left with one or two entries is closed, so the next line starts below it.
        if (slot != 0) ++row_;
    }

    // An amount ends where its column ends. One too wide for the column's picture starts
    // further left; where that would run into the value before it, it drops the thousands
    // separators instead.
    void sayAmount(Sheet& sheet, long row, int column, long double value, const PrintFont* font) {
        std::string text = amountText(value);
        // An amount ends in column `column` + 13. At 102, a 17-character wide amount starts at 99.
        // If anything shows in columns 99..101, the separators are dropped and the start is
        // computed again.
        long start = column + kAmountWidth - static_cast<long>(charCount(text));
        if (start < column && sheet.occupied(row, start, column)) {
            text = trim(numberText(value, 30, 2));
            start = column + kAmountWidth - static_cast<long>(charCount(text));
        }
        sheet.say(row, start, text, font);
    }

    void newPage(PrintDevice& device, Sheet& sheet) {
        sheet.flush();
        // Each page except the first closes the one before; `run` closes the last.
        if (page_ > 0) device.endPage();
        device.newPage();
        ++page_;
        const bool text = !settings_.graphic();
        const bool costs = !head_.receipt;
        // Receipts have no cost row, so their column header sits at row 5 instead of 7.
        const long headerRow = costs ? 7 : 5;
        if (text) {
            // A text job starts every page with the printer's page start bytes on row 0.
            sheet.raw(0, settings_.pageStart);
        } else {
            // The head's bands, drawn first: they are filled white.
            const int lh = device.lineHeight();
            std::vector<long> bands = {1, 3};
            if (costs) bands.push_back(5);
            bands.push_back(headerRow);
            for (long band : bands)
                device.box(0, static_cast<int>(band * lh - lh / 4), device.printableWidth(),
                           static_cast<int>((band + 1) * lh + lh / 4), 0xFFFFFF);
        }
        sheet.say(1, 1, trim(setting(kSetCegnev)), &normal_);
        std::string name = head_.kindName;
        if (mode_ == kPrintWithPayments && head_.receipt) name += " - Teljesítések";
        const long nameLength = static_cast<long>(charCount(name));
        // The kind name is centred; one longer than the grid starts at column 0.
        sheet.say(1, nameLength < W ? (W - nameLength) / 2 : 0, name, &normal_);
        char pageText[32];
        // Page 3 gives "0003.LAP" at `W` - 9.
        std::snprintf(pageText, sizeof pageText, "%04ld%s", page_, ".LAP");
        sheet.say(1, W - 9, pageText, &normal_);

        sheet.say(3, 1, "BIZONYLAT DÁTUM :", &normal_);
        sheet.say(3, 19, head_.date, &normal_);
        if (range_) {
            sheet.say(3, W - 30, "BIZONYLATSZÁM :", &normal_);
            sheet.say(3, W - 14, head_.number, &normal_);
        } else {
            sheet.say(3, W / 3 + 2, "PARTNER :", &normal_);
            // The name stops before the number.
            sheet.say(
                3, W / 3 + 12,
                std::string(cutChars(head_.partner, static_cast<std::size_t>(W - 24 - W / 3 - 12))),
                &normal_);
            sheet.say(3, W - 23, "BIZONYLATSZÁM :", &normal_);
            sheet.say(3, W - 7, head_.number, &normal_);
        }
        if (costs) {
            // A range shows only the cost bearer, which is the same for every document in it.
            if (!range_) {
                sheet.say(5, 1, "KÖLTSÉGHELY :", &normal_);
                sheet.say(5, 15, head_.costCentre, &normal_);
                sheet.say(5, 24, transform(head_.costCentreName, "@S15"), &normal_);
                sheet.say(5, W / 3 + 2, "KÖLTSÉGNEM :", &normal_);
                sheet.say(5, W / 3 + 15, head_.costType, &normal_);
                sheet.say(5, W / 3 + 24, transform(head_.costTypeName, "@S15"), &normal_);
            }
            sheet.say(5, 2 * W / 3 + 4, "KÖLTSÉGVISELŐ :", &normal_);
            sheet.say(5, 2 * W / 3 + 20, head_.costBearer, &normal_);
            sheet.say(5, 2 * W / 3 + 29, transform(head_.costBearerName, "@S15"), &normal_);
        }
        const std::string rule(W, '-');
        // Text jobs draw the rules as dashes; graphic pages have the filled bands instead.
        if (text) sheet.say(headerRow - 1, 0, rule, &normal_);
        const char* header = range_ ? (settlement_ ? kHeaderRangeSettlement : kHeaderRangePurchase)
                             : head_.receipt
                                 ? (settlement_ ? kHeaderReceiptSettlement : kHeaderReceiptPurchase)
                                 : (settlement_ ? kHeaderOtherSettlement : kHeaderOtherPurchase);
        sheet.say(headerRow, 0, header, &normal_);
        if (text) sheet.say(headerRow + 1, 0, rule, &normal_);
        row_ = headerRow + 2;
    }

    Connection& connection_;
    const PrinterSettings& settings_;
    int mode_;
    bool range_;
    bool settlement_ = false;
    Head head_;
    PrintFont normal_, italic_, bold_;
    long lines_ = 0;
    long row_ = 0;
    long page_ = 0;
};

// BF_09 := "I" for a document whose lines are still the ones printed, under the headers' lock
// region; the write and the commit are checked, and anything else leaves the flag as it was.
int markPrinted(Connection& connection, LockFile& locks, const Printed& shown) {
    // Without the region lock, the function returns 0 and the flag stays as it was.
    if (!takeRegion(locks, kT010, kPrintedFlagBusy)) return 0;
    RegionGuard guard{locks, kT010};
    // The refresh makes the count and maximum below read the current lines, not the job's earlier
    // snapshot.
    connection.refreshSnapshot();
    const std::string lines =
        documentCondition(connection, "BT_01", "BT_02", shown.kind, shown.number);
    std::string last;
    const long count = connection.count("t011", lines);
    const int rc = connection.queryValue(
        rewriteQuotes("select max(`BT_17`) from `t011` where ", connection.quoteChar()) + lines,
        last);
    if (count < 0 || !odbcOk(rc)) {
        connection.rollback();
        userIo().message(kMessageTitle, kPrintedFlagFailed);
        return 0;
    }
    // Lines added, removed or renumbered since the print make the printed copy stale, and it is
    // not marked.
    if (count != shown.lines || trim(last) != shown.lastPosition) {
        connection.rollback();
        userIo().message(kMessageTitle, kPrintedFlagStale);
        return 0;
    }
    const std::string condition =
        documentCondition(connection, "BF_01", "BF_02", shown.kind, shown.number);
    int written = 0;
    {
        // The writer lives only in this block, so its cursor is released before rollback or
        // commit.
        CursorGuard header{connection, connection.openWriter("t010")};
        if (header.cursor) {
            header->setField("BF_09", "I");
            written = odbcOk(write(*header.cursor, "t010", kWriteUpdate, &condition)) ? 1 : 0;
        }
    }
    if (!written) {
        connection.rollback();
        userIo().message(kMessageTitle, kPrintedFlagFailed);
        return 0;
    }
    // A failed commit has rolled back and said so.
    return odbcOk(connection.commit()) ? 1 : 0;
}

PrintOutcome markAll(Connection& connection, LockFile& locks, PrintOutcome outcome,
                     const std::vector<Printed>& printed) {
    // Only a job the presenter printed is marked. A failed document makes the outcome
    // `PrintedUnmarked`, and the rest are still tried.
    if (outcome != PrintOutcome::Printed) return outcome;
    for (const Printed& shown : printed)
        if (!markPrinted(connection, locks, shown)) outcome = PrintOutcome::PrintedUnmarked;
    return outcome;
}

bool headerExists(Connection& connection, const std::string& kind, const std::string& number) {
    return connection.count("t010", documentCondition(connection, "BF_01", "BF_02", kind, number)) >
           0;
}

// The dictionary's hooks of a document header column (the cost bearer's check and lookup).
const FieldDef* headerField(const char* name) {
    const TableDef* def = tableDef(kT010);
    // The field list ends with an entry whose type is 0.
    for (const FieldDef* f = def->fields; f->type != 0; ++f)
        if (std::string(f->name) == name) return f;
    return nullptr;
}

int alwaysEnter(Form*) {
    return 1;
}

}  // namespace

std::string documentNumberText(const std::string& typed) {
    std::string number = trim(typed);
    // Only a short number of digits is padded: "42" becomes "000042". Empty, six or more
    // characters, or any non-digit is returned trimmed.
    if (number.empty() || number.size() >= 6 ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return number;
    return std::string(6 - number.size(), '0') + number;
}

PrintOutcome printDocument(Connection& connection, LockFile& locks,
                           const SystemParameters& parameters, const PrinterSettings& settings,
                           const std::string& kind, const std::string& number, int mode,
                           const std::string& title) {
    DocumentPrint print(connection, parameters, settings, mode, false);
    Head head;
    if (!print.readHead(kind, number, head)) return PrintOutcome::Nothing;
    std::vector<Printed> printed;
    // The header's own number is printed and marked, not the typed one.
    const PrintOutcome outcome = print.run(title, kDocumentTextFile, head, {head.number}, printed);
    return markAll(connection, locks, outcome, printed);
}

PrintOutcome printIssueRange(Connection& connection, LockFile& locks,
                             const SystemParameters& parameters, const PrinterSettings& settings,
                             const std::string& first, const std::string& last,
                             const std::string& date, const std::string& costBearer,
                             std::string* refusal) {
    const std::string& q = connection.quoteChar();
    std::vector<std::string> numbers;
    bool mixed = false;
    {
        CursorGuard headers{
            connection,
            connection.openScratchCursor(rewriteQuotes("select * from `t010` where `BF_01` = ", q) +
                                         quoteValue("04") + rewriteQuotes(" and `BF_02` >= ", q) +
                                         quoteValue(first) + rewriteQuotes(" and `BF_02` <= ", q) +
                                         quoteValue(last) + rewriteQuotes(" order by `BF_02`", q))};
        // The range compares numbers as strings, which matches numerically because the dialog pads
        // them to six digits.
        for (int rc = headers->goTop(); odbcOk(rc); rc = headers->skip(1)) {
            // One header with a different date or cost bearer refuses the whole range.
            if (isoDate(headers->field("BF_04")) != isoDate(date) ||
                trim(headers->field("BF_08")) != trim(costBearer))
                mixed = true;
            numbers.push_back(headers->field("BF_02"));
        }
    }
    auto refuse = [&](const char* why) {
        if (refusal) *refusal = why;
        userIo().message(kMessageTitle, why);
        return PrintOutcome::Nothing;
    };
    if (mixed) return refuse(kRangeMixed);
    if (numbers.empty()) return refuse(kRangeNotPrintable);
    DocumentPrint print(connection, parameters, settings, kPrintDocument, true);
    Head head;
    // The head comes from the first document; its number is replaced by "first-last" for the page
    // head.
    if (!print.readHead("04", numbers.front(), head)) return refuse(kRangeNotPrintable);
    head.number = numbers.front() + "-" + numbers.back();
    std::vector<Printed> printed;
    const PrintOutcome outcome =
        print.run(kDocumentPrintTitle, kIssueRangeTextFile, head, numbers, printed);
    // No printable lines in any document counts as a refusal, even after an empty job ran.
    if (printed.empty()) return refuse(kRangeNotPrintable);
    return markAll(connection, locks, outcome, printed);
}

PrintOutcome printDocumentDialog(Connection& connection, LockFile& locks,
                                 const SystemParameters& parameters, const std::string& kind,
                                 const std::string& number, int mode) {
    PrintOutcome outcome = PrintOutcome::Nothing;
    const PrinterSettings settings = readPrinterSettings(connection, parameters);
    Form form;
    // Kind "04" with reference numbers uses the range dialog: two numbers, a date and a cost
    // bearer.
    if (kind == "04" && parameters.referenceNumbers) {
        formCreate(
            form, kDocumentPrintTitle,
            [&](Form* f) {
                if (f->dialog) f->dialog->setText(kMessageLine, "");
                std::string refusal;
                outcome = printIssueRange(
                    connection, locks, parameters, settings, documentNumberText(f->fields[0].value),
                    documentNumberText(f->fields[1].value), storageDate(f->fields[2].value),
                    trim(f->fields[3].value), &refusal);
                // A refused range keeps the dialog open for other numbers.
                return refusal.empty() ? 0 : 1;
            },
            nullptr, nullptr, nullptr, nullptr, -1, 4);
        form.connection = &connection;
        // The cost bearer's check and lookup come from the dictionary; an absent field gives empty
        // hooks.
        const FieldDef* bearer = headerField("BF_08");
        formAddField(form, "BF_02A", kFirstNumberLabel, "Első bizonylatszám", kFirstNumberEdit,
                     number, 'C', 6, "@S6 999999", alwaysEnter, nullptr, nullptr, 0, "");
        formAddField(form, "BF_02B", kLastNumberLabel, "Utolsó bizonylatszám", kLastNumberEdit,
                     number, 'C', 6, "@S6 999999", alwaysEnter, nullptr, nullptr, 1, "");
        formAddField(form, "BF_04", kDateLabel, "Bizonylat dátum", kDateEdit, "", 'D', 10, "@D",
                     alwaysEnter, nullptr, nullptr, 2, "");
        formAddField(form, "BF_08", kCostBearerLabel, "Költségviselő", kCostBearerEdit, "", 'C', 8,
                     "@S8!", alwaysEnter, bearer ? FormHook(bearer->valid) : FormHook(),
                     bearer ? FormHook(bearer->help) : FormHook(), 3, "");
        formRun(form, kIssueRangeTemplate);
        return outcome;
    }
    const std::string title =
        mode == kPrintWithPayments ? kPaymentsPrintTitle : kDocumentPrintTitle;
    formCreate(
        form, title,
        [&](Form* f) {
            if (f->dialog) f->dialog->setText(kMessageLine, "");
            outcome = printDocument(connection, locks, parameters, settings, kind,
                                    documentNumberText(f->fields[0].value), mode, title);
            // Always 0, unlike the range dialog, which returns 1 on a refusal.
            return 0;
        },
        nullptr, nullptr, nullptr, nullptr, -1, 1);
    form.connection = &connection;
    formAddField(
        form, "BF_02", kNumberLabel, "Bizonylatszám", kNumberEdit, number, 'C', 6, "@S6 999999",
        alwaysEnter,
        [&connection, kind](Form* f) {
            // The typed number is padded and written back to the dialog, then refused with
            // `kNoSuchDocument` when no header has it.
            FormField& field = f->fields[static_cast<std::size_t>(f->current)];
            field.value = documentNumberText(field.value);
            if (f->dialog) f->writeField(f->current);
            if (headerExists(connection, kind, field.value)) return 1;
            f->message = kNoSuchDocument;
            return 0;
        },
        nullptr, 0, "");
    formRun(form, kDocumentPrintTemplate);
    return outcome;
}

int documentPrintFunction(Connection& connection, LockFile& locks,
                          const SystemParameters& parameters, const std::string&,
                          const std::string& rights, const std::string& arg1, const std::string&,
                          int) {
    // Rights need at least five characters with 'I' at positions 3 and 4; otherwise no dialog
    // opens and 0 is returned.
    if (rights.size() < 5 || rights[3] != 'I' || rights[4] != 'I') return 0;
    // A blank argument prints receipts (kind "01").
    const std::string kind = trim(arg1).empty() ? "01" : trim(arg1);
    const PrintOutcome outcome =
        printDocumentDialog(connection, locks, parameters, kind, "", kPrintDocument);
    return outcome == PrintOutcome::Nothing ? 0 : 1;
}

}  // namespace kerto
