#include "documents/verify.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "db/connection.h"
#include "db/parameters.h"
#include "db/row_reader.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/stock_replay.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// Amounts compared to the cent: a header's VAT may be rounded once for an entry of several
// pieces where the check rounds each piece.
constexpr long double kCent = 0.01L;
// An average to its fourth decimal, give or take the last one: a posting reads the stored
// average back through a binary double, which can tip a half-way rounding the replay does not.
constexpr long double kAverageStep = 0.00015L;

std::string four(long double value) {
    return numberText(value, 0, 4);
}

bool differs(long double stored, long double expected, long double tolerance = 0.00005L) {
    return std::fabs(stored - expected) > tolerance;
}

class Checker {
  public:
    Checker(Connection& connection, const SystemParameters& parameters,
            std::vector<Violation>& out)
        : connection_(connection), parameters_(parameters), out_(out) {}

    bool run() {
        return checkStock() && checkConsumption() && checkHeaders() && checkCounters() &&
               checkPositions() && checkStornoPairs();
    }

  private:
    void add(const char* check, std::string key, std::string stored, std::string expected) {
        out_.push_back({check, std::move(key), std::move(stored), std::move(expected)});
    }

    std::string sqlText(const std::string& text) { return sql(connection_, text); }

    // Stock rows, item totals and averages against the replay of the lines.
    bool checkStock() {
        StockReplay replay;
        if (!replayStock(connection_, parameters_.simplifiedRecords, replay)) return false;
        for (const ReplayedRow& row : replay.rows) {
            const std::string key = trim(row.warehouse) + "/" + trim(row.item);
            const std::string expected = storedText(kT021, "T021_03", row.stock);
            if (!row.exists) {
                if (roundTo(row.stock, 4) != 0) add(kCheckStock, key, "", trim(expected));
                continue;
            }
            if (row.stored != expected) add(kCheckStock, key, trim(row.stored), trim(expected));
            if (!parameters_.simplifiedRecords && amountValue(row.stored) < 0)
                add(kCheckNegative, key, trim(row.stored), "0");
        }
        for (const std::string& key : replay.order) {
            const ReplayedItem& item = replay.items.at(trim(key));
            if (differs(item.stored.stock, item.replayed.stock))
                add(kCheckItemStock, trim(key), four(item.stored.stock),
                    four(item.replayed.stock));
            if (differs(item.stored.average, item.replayed.average, kAverageStep))
                add(kCheckAverage, trim(key), four(item.stored.average),
                    four(item.replayed.average));
        }
        for (const std::string& name : replay.skipped) add(kCheckRefused, name, "", "");
        return true;
    }

    // Per incoming line: what it gave equals the pieces that name it, within 0 and its
    // quantity; and no older source of a warehouse's item stays open while a newer one gave.
    bool checkConsumption() {
        struct Named {
            long double taken = 0;
            bool givenBack = false;  // a storno or a return names it
        };
        std::unordered_map<std::string, Named> named;  // by "kind-position"
        {
            RowReader r(connection_);
            if (!r.execute(sqlText("SELECT `BT_21`, `BT_23`, `BF_03`, `BT_05` FROM `t011` INNER "
                                   "JOIN `t010` ON `BF_01` = `BT_01` AND `BF_02` = `BT_02` WHERE "
                                   "`BT_23` IS NOT NULL AND `BT_23` <> ''")))
                return false;
            while (r.next()) {
                const std::string key = trim(r.column(1)) + "-" + trim(r.column(2));
                const bool in = trim(r.column(3)) == kDirectionIn;
                const long double quantity = amountValue(r.column(4));
                Named& n = named[key];
                n.taken += in ? -quantity : quantity;
                if (in || quantity < 0) n.givenBack = true;
            }
            if (r.failed()) return false;
        }
        struct Source {
            std::string name;
            long double quantity = 0, consumed = 0;
            bool explained = false;
        };
        std::map<std::string, std::vector<Source>> byStock;  // "warehouse/item", entry order
        RowReader r(connection_);
        if (!r.execute(sqlText("SELECT `BT_01`, `BT_02`, `BT_17`, `BT_03`, `BT_04`, `BT_05`, "
                               "`BT_20` FROM `t011` INNER JOIN `t010` ON `BF_01` = `BT_01` AND "
                               "`BF_02` = `BT_02` WHERE `BF_03` = '1' ORDER BY `BT_17`")))
            return false;
        while (r.next()) {
            const std::string kind = trim(r.column(1));
            const std::string number = trim(r.column(2));
            const std::string position = trim(r.column(3));
            const std::string stock = trim(r.column(4)) + "/" + trim(r.column(5));
            const long double quantity = amountValue(r.column(6));
            const long double consumed = amountValue(r.column(7));
            if (!isIncomingKind(kind)) continue;
            const std::string name = kind + "-" + number + "-" + position;
            const auto it = named.find(kind + "-" + position);
            const long double taken = it == named.end() ? 0 : it->second.taken;
            if (differs(consumed, taken)) add(kCheckConsumed, name, four(consumed), four(taken));
            const long double top = quantity > 0 ? quantity : 0;
            if (roundTo(consumed, 4) < 0 || roundTo(consumed - top, 4) > 0)
                add(kCheckConsumedRange, name, four(consumed), "0.." + four(top));
            if (quantity > 0)
                byStock[stock].push_back(
                    {name, quantity, consumed, it != named.end() && it->second.givenBack});
        }
        if (r.failed()) return false;
        for (const auto& [stock, sources] : byStock) checkFifo(sources);
        return true;
    }

    template <typename Sources>
    void checkFifo(const Sources& sources) {
        // The newest source that gave anything: every older one must be used up.
        std::size_t newest = sources.size();
        for (std::size_t i = sources.size(); i-- > 0;)
            if (roundTo(sources[i].consumed, 4) > 0) {
                newest = i;
                break;
            }
        if (newest == sources.size()) return;
        for (std::size_t i = 0; i < newest; ++i) {
            const auto& s = sources[i];
            if (roundTo(s.quantity - s.consumed, 4) > 0 && !s.explained)
                add(kCheckFifo, s.name, four(s.consumed), four(s.quantity));
        }
    }

    // Header totals against their lines; lines without a header; posting headers without lines.
    bool checkHeaders() {
        std::vector<ReplayedTotals> totals;
        if (!replayHeaderTotals(connection_, parameters_.valuationColumn, totals)) return false;
        std::map<std::pair<std::string, std::string>, const ReplayedTotals*> byHeader;
        for (const ReplayedTotals& t : totals) byHeader[{trim(t.kind), trim(t.number)}] = &t;
        {
            RowReader r(connection_);
            if (!r.execute(sqlText("SELECT `BF_01`, `BF_02`, `BF_03`, `BF_13`, `BF_14` FROM "
                                   "`t010` ORDER BY `BF_01`, `BF_02`")))
                return false;
            while (r.next()) {
                const std::string kind = trim(r.column(1));
                const std::string number = trim(r.column(2));
                const std::string direction = trim(r.column(3));
                const long double net = amountValue(r.column(4));
                const long double vat = amountValue(r.column(5));
                const std::string key = kind + "-" + number;
                const auto it = byHeader.find({kind, number});
                if (it == byHeader.end()) {
                    // The inventory closing writes both of its headers even when one of them
                    // has nothing to hold.
                    const bool posting = direction == kDirectionIn || direction == kDirectionOut;
                    const bool closing =
                        kind == kKindInventorySurplus || kind == kKindInventoryShortage;
                    if (posting && !closing) add(kCheckEmptyHeader, key, "0", "1..");
                    if (differs(net, 0, kCent)) add(kCheckHeaderNet, key, four(net), four(0));
                    if (differs(vat, 0, kCent)) add(kCheckHeaderVat, key, four(vat), four(0));
                    continue;
                }
                const ReplayedTotals& t = *it->second;
                if (differs(net, t.net, kCent)) add(kCheckHeaderNet, key, four(net), four(t.net));
                if (differs(vat, t.vat, kCent)) add(kCheckHeaderVat, key, four(vat), four(t.vat));
            }
            if (r.failed()) return false;
        }
        RowReader r(connection_);
        if (!r.execute(sqlText("SELECT `BT_01`, `BT_02`, `BT_17` FROM `t011` WHERE NOT EXISTS "
                               "(SELECT 1 FROM `t010` WHERE `BF_01` = `BT_01` AND `BF_02` = "
                               "`BT_02`)")))
            return false;
        while (r.next()) {
            const std::string kind = trim(r.column(1));
            const std::string number = trim(r.column(2));
            add(kCheckOrphanLine, kind + "-" + number + "-" + trim(r.column(3)), "", "");
        }
        return !r.failed();
    }

    // Every counter of t107 at least the highest number given of its kind; the line position
    // counter at least the highest position.
    bool checkCounters() {
        std::map<std::string, long double> highest;
        {
            RowReader r(connection_);
            if (!r.execute(sqlText("SELECT `BF_01`, `BF_02` FROM `t010`"))) return false;
            while (r.next()) {
                const std::string kind = trim(r.column(1));
                const std::string number = trim(r.column(2));
                if (number.empty() || !isDigits(number)) continue;
                long double& top = highest[kind];
                top = std::max(top, amountValue(number));
            }
            if (r.failed()) return false;
        }
        {
            RowReader r(connection_);
            if (!r.execute(sqlText("SELECT MAX(`BT_17`) FROM `t011`"))) return false;
            if (r.next()) {
                const std::string position = trim(r.column(1));
                if (!position.empty() && isDigits(position))
                    highest[kCounterLinePosition] = amountValue(position);
            }
            if (r.failed()) return false;
        }
        RowReader r(connection_);
        if (!r.execute(sqlText("SELECT `T107_01`, `T107_04` FROM `t107`"))) return false;
        while (r.next()) {
            const std::string kind = trim(r.column(1));
            const long double counter = amountValue(r.column(2));
            const auto it = highest.find(kind);
            if (it != highest.end() && counter < it->second)
                add(kCheckCounter, kind, numberText(counter, 0, 0), numberText(it->second, 0, 0));
        }
        return !r.failed();
    }

    bool checkPositions() {
        RowReader r(connection_);
        if (!r.execute(sqlText("SELECT `BT_17`, COUNT(*) FROM `t011` GROUP BY `BT_17` HAVING "
                               "COUNT(*) > 1 ORDER BY `BT_17`")))
            return false;
        while (r.next()) {
            const std::string position = trim(r.column(1));
            add(kCheckDuplicatePosition, position, trim(r.column(2)), "1");
        }
        return !r.failed();
    }

    // A cancelled document has its counter-document: a header of its kind that names it.
    bool checkStornoPairs() {
        RowReader r(connection_);
        if (!r.execute(sqlText(
                "SELECT `BF_01`, `BF_02` FROM `t010` AS `o` WHERE `BF_23` IS NOT NULL AND "
                "(`BF_17` IS NULL OR `BF_17` <> 'I') AND NOT EXISTS (SELECT 1 FROM `t010` AS "
                "`s` WHERE `s`.`BF_01` = `o`.`BF_01` AND `s`.`BF_17` = 'I' AND `s`.`BF_18` = "
                "`o`.`BF_02`) ORDER BY `BF_01`, `BF_02`")))
            return false;
        while (r.next()) {
            const std::string kind = trim(r.column(1));
            add(kCheckStornoPair, kind + "-" + trim(r.column(2)), "", "");
        }
        return !r.failed();
    }

    Connection& connection_;
    const SystemParameters& parameters_;
    std::vector<Violation>& out_;
};

std::string csvField(const std::string& text) {
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

int verifyBooks(Connection& connection, const SystemParameters& parameters,
                std::vector<Violation>& violations) {
    violations.clear();
    // One transaction from the first read to the last: every check sees the same books.
    connection.rollback();
    Checker checker(connection, parameters, violations);
    const bool whole = checker.run();
    connection.rollback();
    userIo().status("");
    return whole ? 1 : 0;
}

std::string violationCount(const std::vector<Violation>& violations) {
    if (violations.empty()) return kMsgVerifyClean;
    char count[96];
    std::snprintf(count, sizeof count, kMsgVerifyFound, static_cast<long>(violations.size()));
    return count;
}

std::string violationReport(const std::vector<Violation>& violations) {
    std::string text;
    for (const Violation& v : violations)
        text += v.check + "\t" + v.key + "\t" + v.stored + "\t" + v.expected + "\n";
    return text + violationCount(violations) + "\n";
}

std::string violationCsv(const std::vector<Violation>& violations) {
    std::string text = "\xEF\xBB\xBFSor;Ellenőrzés;Kulcs;Tárolt;Elvárt\r\n";
    long row = 0;
    for (const Violation& v : violations)
        text += std::to_string(++row) + ";" + csvField(v.check) + ";" + csvField(v.key) + ";" +
                csvField(v.stored) + ";" + csvField(v.expected) + "\r\n";
    return text;
}

}  // namespace kerto
