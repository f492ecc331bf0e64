#include "documents/storno.h"

#include <cstdio>
#include <vector>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "db/writer.h"
#include "dict/dictionary.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/line_checks.h"
#include "documents/posting.h"
#include "documents/posting_bracket.h"
#include "documents/stock_rules.h"
#include "platform/log_sink.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// Every column of the rows the query selects, in row order.
template <typename Row>
bool readRows(Connection& connection, const std::string& text, std::vector<Row>& rows) {
    CursorGuard c(connection, connection.openScratchCursor(text));
    if (!c.cursor || !c->isOpen()) return false;
    int rc = c->goTop();
    for (; odbcOk(rc) && c->onRow(); rc = c->skip(1)) {
        Row row;
        for (int i = 0; i < row.columnCount(); ++i)
            row.set(row.columnName(i), c->field(row.columnName(i)));
        rows.push_back(std::move(row));
    }
    return odbcOk(rc) || odbcNoData(rc);
}

// Kinds whose BT_20 counts what was taken from the line: incoming lines and orders.
bool keepsConsumed(const std::string& kind) {
    return isIncomingKind(kind) || kind == kKindOrder;
}

}  // namespace

int stornoDocument(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                   const std::string& kindIn, const std::string& numberIn,
                   std::string* stornoNumber) {
    if (!userIo().askYesNo(kMsgStornoTitle, kMsgStornoQuestion)) return 0;
    PostingBracket bracket(connection, locks,
                           {kRegionHeaders, kRegionLines, kRegionStock, kRegionItems, kRegionKinds},
                           kMsgStornoBusy);
    if (!bracket.held()) return 0;
    const std::string kind = trim(kindIn);
    const std::string number = trim(numberIn);
    if (!bracket.orderPostings()) return bracket.fail(kMsgStornoFailed);

    std::vector<DocumentHeader> headers;
    std::vector<DocumentLine> lines;
    if (!readRows(connection,
                  sql(connection, "SELECT * FROM `t010` WHERE `BF_01` = " + quoteValue(kind) +
                                      " AND `BF_02` = " + quoteValue(number)),
                  headers) ||
        !readRows(connection,
                  sql(connection, "SELECT * FROM `t011` WHERE `BT_01` = " + quoteValue(kind) +
                                      " AND `BT_02` = " + quoteValue(number) + " ORDER BY `BT_17`"),
                  lines))
        return bracket.fail(kMsgStornoFailed);
    if (headers.empty() || lines.empty()) return bracket.fail(kMsgStornoMissing);
    const DocumentHeader& original = headers.front();
    if (!trim(original.get("BF_23")).empty()) return bracket.fail(kMsgStornoAlready);
    if (trim(original.get("BF_17")) == "I") return bracket.fail(kMsgStornoOfStorno);
    // A return is undone by deleting its lines, which gives the issue its quantity back.
    if (kind == kKindReturn) return bracket.fail(kMsgStornoReturn);

    std::string direction = trim(original.get("BF_03"));
    if (direction.empty()) direction = lookupDocumentKind(connection, kind);

    // Everything that refuses the storno is decided before the first write.
    struct Plan {
        std::string service;
        bool moves = false;
    };
    std::vector<Plan> plans;
    for (const DocumentLine& line : lines) {
        const std::string name =
            kind + "-" + number + "-" + trim(line.get("BT_17")) + " " + trim(line.get("BT_04"));
        ItemParameters item;
        if (!readItemParameters(connection, trim(line.get("BT_04")), item))
            return bracket.fail(std::string(kMsgStornoFailed) + "\r\n" + name);
        if ((isIncomingKind(kind) && roundTo(amountValue(line.get("BT_20")), 2) > 0) ||
            roundTo(amountValue(line.get("BT_24")), 2) > 0)
            return bracket.fail(kMsgStornoConsumed);
        Plan plan{item.service,
                  movesStock(kind, direction, item.service, parameters.simplifiedRecords)};
        if (plan.moves) {
            StockRow stock;
            if (!readStockRow(connection, line.get("BT_03"), line.get("BT_04"), stock))
                return bracket.fail(std::string(kMsgStornoFailed) + "\r\n" + name);
            if (stock.counted) return bracket.fail(kMsgStornoCounted);
        }
        plans.push_back(plan);
    }

    const std::string newNumber = nextDocumentNumber(connection, kind);
    if (newNumber.empty()) return bracket.fail(kMsgStornoFailed);
    DocumentHeader header = original;
    header.set("BF_02", newNumber);
    header.set("BF_03", direction);
    header.set("BF_09", "N");
    header.set("BF_17", "I");
    header.set("BF_18", number);
    header.set("BF_19", "0");
    header.set("BF_24", "0");
    header.set("BF_23", "");
    // The counter-document has not been posted to the ledger yet.
    header.set("BF_20", "N");
    // The counter-document takes back the totals and what was settled of them.
    for (const char* total : {"BF_13", "BF_14", "BF_15"}) {
        std::string text;
        if (!columnText(kT010, total, -amountValue(original.get(total)), text))
            return bracket.fail(kMsgStornoFailed);
        header.set(total, text);
    }
    if (!writeDocumentHeader(connection, header, kWriteInsert))
        return bracket.fail(kMsgStornoFailed);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const DocumentLine& source = lines[i];
        const std::string name =
            kind + "-" + number + "-" + trim(source.get("BT_17")) + " " + trim(source.get("BT_04"));
        const std::string lineFailed = std::string(kMsgStornoFailed) + "\r\n" + name;
        const long double quantity = amountValue(source.get("BT_05"));
        DocumentLine line = source;
        line.set("BT_02", newNumber);
        line.set("BT_17", "");
        std::string negated;
        if (!columnText(kT011, "BT_05", -quantity, negated)) return bracket.fail(lineFailed);
        line.set("BT_05", negated);
        line.set("BT_20", "0");
        line.set("BT_24", "0");
        LineOptions options;
        options.direction = direction;
        options.service = plans[i].service;
        options.moveStock = plans[i].moves;
        options.storno = true;
        options.simplified = parameters.simplifiedRecords;
        options.valuation = parameters.valuationColumn;
        LineResult result;
        if (!writeDocumentLine(connection, line, options, result)) return bracket.fail(lineFailed);

        // The quantity goes back to the very line it was taken from.
        const std::string sourceKind = trim(source.get("BT_21"));
        const std::string sourcePosition = trim(source.get("BT_23"));
        if (sourcePosition.empty() || !keepsConsumed(sourceKind)) continue;
        if (!giveBackToSource(connection, sourceKind, sourcePosition, quantity))
            return bracket.fail(lineFailed);
    }

    // Conditioned on its being empty, so that of two stornos only one can mark it.
    long changed = -1;
    if (!odbcOk(connection.execute(
            sql(connection, "UPDATE `t010` SET `BF_23` = {d'" + todayIso() +
                                "'} WHERE `BF_01` = " + quoteValue(kind) +
                                " AND `BF_02` = " + quoteValue(number) + " AND `BF_23` IS NULL"),
            0, false, &changed)) ||
        changed != 1)
        return bracket.fail(kMsgStornoFailed);
    if (!bracket.commit()) return bracket.fail(kMsgStornoFailed);
    char text[128];
    std::snprintf(text, sizeof text, kMsgStornoLog, number.c_str(), newNumber.c_str());
    logText(text);
    if (stornoNumber) *stornoNumber = newNumber;
    return 1;
}

}  // namespace kerto
