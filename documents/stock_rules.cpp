#include "documents/stock_rules.h"

#include "db/connection.h"
#include "db/sql_text.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/posting.h"

namespace kerto {
namespace {

bool takenOverKind(std::string_view kind) {
    return kind == kKindInvoice || kind == kKindDeliveryNote || kind == kKindCostBudget ||
           kind == kKindInvoiceLike;
}

}  // namespace

bool movesStock(std::string_view kind, std::string_view direction, std::string_view service,
                bool simplified) {
    if (direction != kDirectionIn && direction != kDirectionOut) return false;
    if (service == "I" || kind == kKindOrder) return false;
    if (takenOverKind(kind)) return simplified;
    return true;
}

std::string movingLinesCondition(Connection& connection, bool simplified) {
    std::string text = "`BF_03` IN ('1', '2') AND `BT_01` <> '12'";
    if (!simplified) text += " AND `BT_01` NOT IN ('11', '20', '23', '53')";
    text +=
        " AND NOT EXISTS (SELECT 1 FROM `t110`, `t109` WHERE `T110_01` = `BT_04` AND "
        "`T110_03` = `T109_01` AND `T109_04` = 'I')";
    return rewriteQuotes("(" + text + ")", connection.quoteChar());
}

bool applyMovement(const StockMovement& m, long double& warehouseStock, ItemStock& item) {
    const bool in = m.direction == kDirectionIn;
    if (!in && m.direction != kDirectionOut) return true;
    const long double delta = in ? m.quantity : -m.quantity;
    // Compared at the stored two decimals: the stock never goes below zero.
    if (roundTo(warehouseStock + delta, 2) < 0) return false;
    warehouseStock += delta;
    const long double before = item.stock;
    item.stock += delta;
    if (m.kind == kKindReceipt) {
        if (m.purchasePrice > 0 && in && m.quantity > 0) item.purchasePrice = m.purchasePrice;
        // The moving average over what is in stock after the movement: issues lower the
        // stock without changing the average, so the quantity base of the receipts alone
        // would not do.
        const long double newValue = before * item.average + delta * m.purchasePrice;
        item.average = roundTo(item.stock, 2) == 0 ? 0 : newValue / item.stock;
        item.base += delta;
    }
    return true;
}

}  // namespace kerto
