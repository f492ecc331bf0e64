/*
 * Prints two stock reports through ReportJob, whose heading callbacks run on each new page and
 * read state that the print loops set beforehand. The ledger report reads the nonblank ledger
 * accounts of the items and the warehouses in range, then runs one grouped query over the
 * stock-moving lines up to the period end. It splits those sums per warehouse into an opening
 * (lines before the period) and per-month, per-kind movements by account, and prints a page run
 * per warehouse with a balance row after each month. The average report lists each item in range
 * at stock times a unit price chosen from the parameters, and ends with their total.
 */
#include "reports/stock_value.h"

#include <cstdio>
#include <map>
#include <vector>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "documents/amounts.h"
#include "documents/posting.h"
#include "documents/stock_rules.h"
#include "platform/user_io.h"
#include "reports/report_frame.h"
#include "rtl/format.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

constexpr const char* kLedgerPicture = "@N 99,999,999,999";
constexpr const char* kAmountPicture = "@N 999,999,999.99";
constexpr const char* kWideTotalPicture = "@N 9,999,999,999,999.99";

// The value is formatted with two decimals in 40 characters, trimmed, then passed through the
// picture.
std::string shown(long double value, const char* picture) {
    return transform(trim(numberText(value, 40, 2)), picture);
}

// An item range as the heading says it; an open end ("", or the sentinel above every code) is
// said in words.
std::string itemRangeText(const std::string& from, const std::string& to) {
    // Example: from "" to twenty 'Z's gives "mind"; from "A1" to "" gives "A1 - az utolsóig".
    const bool openEnd =
        to.empty() || (to.size() >= 20 && to.find_first_not_of('Z') == std::string::npos);
    if (from.empty() && openEnd) return "mind";
    return (from.empty() ? std::string("az elsőtől") : from) + " - " +
           (openEnd ? std::string("az utolsóig") : to);
}

// A '#' in the formatted text is taken to mean the number did not fit its picture;
// printStockAtAverage then switches to the wider picture.
bool overflows(const std::string& text) {
    return text.find('#') != std::string::npos;
}

// Pads by character count rather than bytes, so account codes with accented letters line up; text
// as wide or wider is left unchanged.
std::string rightAligned(const std::string& text, int width) {
    const int length = static_cast<int>(charCount(text));
    return length >= width ? text
                           : std::string(static_cast<std::size_t>(width - length), ' ') + text;
}

struct KindMonth {
    std::string name;
    // Indexed like accounts; sized to the account count when its key is first seen.
    std::vector<long double> values;  // per account, signed
};

}  // namespace

// 39 columns for the month and document label, then 14 per account plus one total column; 3
// accounts give 39 + 14 * 4 = 95.
int stockLedgerColumns(int accounts) {
    return 39 + 14 * (accounts + 1);
}

// Widths up to 80 keep 12 points; 95 columns print at 7.
double stockLedgerPoints(int columns) {
    if (columns >= 81 && columns <= 132) return 7;
    if (columns >= 133 && columns <= 159) return 9;
    if (columns >= 161) return 7;
    return 12;
}

int printStockLedger(Connection& connection, const SystemParameters& parameters,
                     const std::string& warehouseFrom, const std::string& warehouseTo,
                     const std::string& periodStart, const std::string& periodEnd,
                     const std::string& shownStart, const std::string& shownEnd) {
    // Accounts come sorted and trimmed, and a code that is blank after trimming is skipped; an
    // account's position here is its column slot.
    std::vector<std::string> accounts;
    {
        CursorGuard c(connection, connection.openScratchCursor(sql(
                                      connection,
                                      "SELECT DISTINCT `T110_22` FROM `t110` WHERE `T110_22` <> '' "
                                      "ORDER BY `T110_22`")));
        if (!c.cursor || !c->isOpen()) return 0;
        int rc = c->goTop();
        for (; odbcOk(rc) && c->onRow(); rc = c->skip(1)) {
            const std::string account = trim(c->field(1));
            if (!account.empty()) accounts.push_back(account);
        }
        // A read error other than end of data ends the report with 0 and no message.
        if (!odbcOk(rc) && !odbcNoData(rc)) return 0;
    }
    if (accounts.empty()) {
        userIo().message(kMessageTitle, kMsgNoAccounts);
        return 0;
    }
    std::map<std::string, std::size_t> accountIndex;
    for (std::size_t i = 0; i < accounts.size(); ++i) accountIndex[accounts[i]] = i;
    const int n = static_cast<int>(accounts.size());
    const int width = stockLedgerColumns(n);
    // With 3 accounts the accounts start at columns 39, 53 and 67, the total at 81, and the last
    // ends at the width 95.
    const auto columnOf = [](std::size_t i) { return 39 + 14 * static_cast<int>(i); };
    const int totalColumn = 39 + 14 * n;

    struct Warehouse {
        std::string code, name;
    };
    // Codes are kept untrimmed to bound the lines query; their trimmed form keys the sums.
    std::vector<Warehouse> warehouses;
    {
        CursorGuard c(
            connection,
            connection.openScratchCursor(
                sql(connection, "SELECT `T108_01`, `T108_02` FROM `t108` WHERE `T108_01` >= " +
                                    quoteValue(warehouseFrom) + " AND `T108_01` <= " +
                                    quoteValue(warehouseTo) + " ORDER BY `T108_01`")));
        if (!c.cursor || !c->isOpen()) return 0;
        for (int rc = c->goTop(); odbcOk(rc) && c->onRow(); rc = c->skip(1))
            warehouses.push_back({c->field(1), trim(c->field(2))});
    }

    ReportJob job(connection, parameters, kStockLedgerCaption, width, 6, "KeszletErtek.prn");
    if (!job.start(stockLedgerPoints(width))) return 0;
    userIo().waitCursor(true);
    const std::string& column = parameters.valuationColumn;
    const std::string moving = movingLinesCondition(connection, parameters.simplifiedRecords);
    std::vector<long double> balances(accounts.size());
    std::string warehouseName;
    bool firstPage = true;
    // Prints each account's value in its column and their sum in the total column; it does not
    // advance the row.
    const auto sayValues = [&](const std::vector<long double>& values) {
        long double sum = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            job.say(columnOf(i), shown(values[i], kLedgerPicture));
            sum += values[i];
        }
        job.say(totalColumn, shown(sum, kLedgerPicture));
    };
    // The job calls this on every new page, so warehouseName and firstPage must be set before
    // forcePage. The opening row appears only on a warehouse's first page.
    job.heading = [&](ReportJob& j) {
        j.standardHeading("P2A", "KÉSZLETÉRTÉK NYILVÁNTARTÁS", true);
        j.sayAt(3, 0, "Raktár               :");
        j.sayAt(3, 23, warehouseName, true);
        j.sayAt(4, 0, "Feldolgozott időszak :");
        j.sayAt(4, 23, shownStart + "-" + shownEnd, true);
        j.setRow(5);
        j.rule();
        j.say(0, "Év-hónap Bizonylat");
        for (std::size_t i = 0; i < accounts.size(); ++i)
            j.say(columnOf(i), rightAligned(accounts[i], 14));
        j.nextRow();
        j.rule();
        if (firstPage) {
            j.say(0, "Nyitó ->");
            sayValues(balances);
            j.nextRow();
            j.rule();
            firstPage = false;
        }
    };
    // One pass over the lines of the whole warehouse range, by warehouse, day, kind and
    // account: a pass per warehouse and phase would read a million lines six times. Whole months
    // are summed here so that no dialect's date functions are needed; the lines before the
    // period make the opening, the rest the turnover.
    struct Sums {
        std::vector<long double> opening;
        // (year * 100 + month, kind) -> movements per account.
        std::map<std::pair<long, std::string>, KindMonth> months;
    };
    // Each listed warehouse gets a zeroed opening in advance; lines whose warehouse or account is
    // not in these maps are skipped.
    std::map<std::string, Sums> sums;
    for (const Warehouse& w : warehouses) sums[trim(w.code)].opening.assign(accounts.size(), 0);
    userIo().status("Nyitó értékek gyűjtése...");
    bool ok = true;
    // Without warehouses no query runs, ok stays true and the job finishes with no warehouse
    // pages.
    if (!warehouses.empty()) {
        CursorGuard c(
            connection,
            connection.openScratchCursor(sql(
                connection,
                "SELECT `BT_03`, `BT_16`, `BT_01`, `T107_02`, `BF_03`, `T110_22`, SUM(`" + column +
                    "` * `BT_05`) AS `ERTEK` FROM `t011` INNER JOIN `t010` ON `BF_01` = `BT_01` "
                    "AND `BF_02` = `BT_02` INNER JOIN `t110` ON `T110_01` = `BT_04` INNER JOIN "
                    "`t107` ON `T107_01` = `BT_01` WHERE " +
                    moving + " AND `T110_22` <> '' AND `BT_03` >= " +
                    quoteValue(warehouses.front().code) + " AND `BT_03` <= " +
                    quoteValue(warehouses.back().code) + " AND `BT_16` <= {d'" + periodEnd +
                    "'} GROUP BY `BT_03`, `BT_16`, `BT_01`, `T107_02`, `BF_03`, `T110_22`")));
        ok = c.cursor && c->isOpen();
        int rc = ok ? c->goTop() : -1;
        for (; ok && odbcOk(rc) && c->onRow(); rc = c->skip(1)) {
            auto warehouse = sums.find(trim(c->field("BT_03")));
            auto account = accountIndex.find(trim(c->field("T110_22")));
            if (warehouse == sums.end() || account == accountIndex.end()) continue;
            const long double value = amountValue(c->field("ERTEK"));
            // A BF_03 of "1" adds the value; any other direction subtracts it.
            const long double signedValue = trim(c->field("BF_03")) == "1" ? value : -value;
            // The first ten characters are compared as text with periodStart; for "YYYY-MM-DD"
            // text order is date order.
            const std::string day = c->field("BT_16").substr(0, 10);
            if (day < periodStart) {
                warehouse->second.opening[account->second] += signedValue;
                continue;
            }
            // The key year * 100 + month sorts the map chronologically, and within a month by kind
            // code.
            const long month =
                std::atol(day.substr(0, 4).c_str()) * 100 + std::atol(day.substr(5, 2).c_str());
            // The kind's name is taken from the first row that creates its entry.
            KindMonth& k = warehouse->second.months[{month, trim(c->field("BT_01"))}];
            if (k.values.empty()) {
                k.values.assign(accounts.size(), 0);
                k.name = trim(c->field("T107_02"));
            }
            k.values[account->second] += signedValue;
        }
        // A read that breaks off is no shorter report.
        if (ok && !odbcOk(rc) && !odbcNoData(rc)) ok = false;
    }
    userIo().status("Forgalom feldolgozása...");
    for (const Warehouse& w : warehouses) {
        if (!ok) break;
        warehouseName = w.name;
        // The entry exists because every listed warehouse was pre-created above.
        const Sums& sum = sums[trim(w.code)];
        // Balances restart from this warehouse's opening, so the first-page heading shows the
        // opening and each month adds to it.
        balances = sum.opening;
        const auto& months = sum.months;
        firstPage = true;
        job.forcePage();
        char label[96];
        // The inner loop prints every kind of one month, then one balance row. For example, an
        // opening of 100 with kinds of +30 and -10 prints 30, -10 and then a balance of 120.
        for (auto it = months.begin(); it != months.end();) {
            const long month = it->first.first;
            for (; it != months.end() && it->first.first == month; ++it) {
                job.checkPage();
                for (std::size_t i = 0; i < balances.size(); ++i)
                    balances[i] += it->second.values[i];
                // snprintf cuts the label to fit the 96-byte buffer, so a long kind name is
                // shortened rather than overrunning.
                std::snprintf(label, sizeof label, "%ld.%02ld %s", month / 100, month % 100,
                              it->second.name.c_str());
                job.say(0, label);
                sayValues(it->second.values);
                job.nextRow();
            }
            job.nextRow();
            job.checkPage();
            std::snprintf(label, sizeof label, "%ld.%02ld Egyenleg ->", month / 100, month % 100);
            job.say(0, label);
            sayValues(balances);
            job.nextRow(2);
        }
        // A warehouse without turnover still shows its opening.
        if (months.empty()) job.checkPage();
    }
    userIo().status("");
    userIo().waitCursor(false);
    // After a failed read the status and cursor are reset, but the job is not finished and 0 is
    // returned.
    if (!ok) return 0;
    return job.finish();
}

int printStockAtAverage(Connection& connection, const SystemParameters& parameters,
                        const std::string& itemFrom, const std::string& itemTo) {
    CursorGuard c(connection,
                  connection.openScratchCursor(sql(
                      connection,
                      "SELECT `T110_01`, `T110_02`, `T110_04`, `T110_05`, `T110_06`, `T110_07`, "
                      "`T110_11` FROM `t110` WHERE `T110_01` >= " +
                          quoteValue(itemFrom) + " AND `T110_01` <= " + quoteValue(itemTo) +
                          " ORDER BY `T110_01`")));
    if (!c.cursor || !c->isOpen()) return 0;
    int rc = c->goTop();
    // Any error other than end of data gives 0; an empty range gives a message and 0.
    if (!odbcOk(rc) && !odbcNoData(rc)) return 0;
    if (!c->onRow()) {
        userIo().message(kMessageTitle, kMsgNoRows);
        return 0;
    }
    const bool simplified = parameters.simplifiedRecords;
    const bool settlement = parameters.valuationColumn == "BT_06";
    // Simplified records use T110_07; otherwise valuation by BT_06 uses T110_06, and anything else
    // uses T110_11. The heading at priceHeading follows the same choice.
    const char* priceColumn = simplified ? "T110_07" : settlement ? "T110_06" : "T110_11";

    // A fixed 132-column layout printed at 7 points.
    ReportJob job(connection, parameters, kStockAverageCaption, 132, 2, "t110KeszletErtek.prn");
    if (!job.start(7)) return 0;
    userIo().waitCursor(true);
    // Each heading stands over its values: texts at their column, numbers ending where the
    // 14 characters of their picture end.
    const auto overNumbers = [](ReportJob& j, int column, const std::string& heading) {
        // The heading ends where its number's 14 characters end: "Készlet érték" has 13
        // characters, so at column 108 it starts at 109.
        j.say(column + 14 - static_cast<int>(charCount(heading)), heading);
    };
    const std::string priceHeading = simplified ? "Átlagár" : settlement ? "Elsz.ár" : "Ut.Besz.ár";
    job.heading = [&](ReportJob& j) {
        j.standardHeading("", "Készlet érték a terméktörzsből");
        j.sayAt(4, 0, "Termék : " + itemRangeText(itemFrom, itemTo));
        j.setRow(5);
        j.rule();
        j.say(0, "Termék");
        j.say(21, "Megnevezés");
        overNumbers(j, 72, "Készlet menny.");
        j.say(87, "M.E.");
        overNumbers(j, 93, priceHeading);
        overNumbers(j, 108, "Készlet érték");
        j.nextRow();
        j.rule();
    };
    long double total = 0;
    for (; odbcOk(rc) && c->onRow(); rc = c->skip(1)) {
        job.checkPage();
        const long double stock = amountValue(c->field("T110_05"));
        const long double price = amountValue(c->field(priceColumn));
        // The total adds the unrounded products, so it can differ from the sum of the printed
        // values.
        const long double value = stock * price;
        total += value;
        // The @S pictures cut the code to 10 characters and the name to 50 to keep the columns.
        job.say(0, transform(c->field("T110_01"), "@S10"));
        job.say(21, transform(c->field("T110_02"), "@S50"));
        job.say(72, shown(stock, kAmountPicture));
        job.say(87, transform(c->field("T110_04"), "@S5"));
        job.say(93, shown(price, kAmountPicture));
        job.say(108, shown(value, kAmountPicture));
        userIo().status(trim(c->field("T110_02")));
        job.nextRow();
    }
    // A broken read is noted here, but the total row is still printed before 0 is returned without
    // finishing the job.
    const bool failed = !odbcOk(rc) && !odbcNoData(rc);
    job.nextRow(1);
    job.checkPage();
    job.say(0, "Készletérték :");
    // A total is never cut: it widens to the left, still ending under its column.
    const std::string totalText = shown(total, kAmountPicture);
    // The wide picture has 20 characters against 14; starting at 102 instead of 108, both end at
    // column 122.
    if (overflows(totalText))
        job.say(102, shown(total, kWideTotalPicture));
    else
        job.say(108, totalText);
    userIo().status("");
    userIo().waitCursor(false);
    if (failed) return 0;
    return job.finish();
}

}  // namespace kerto
