/*
 * Builds the takeover of supplier orders onto a receipt. Free functions read the supplier's open
 * orders, one order's open lines and the order lines already on a receipt into display rows.
 * OrderTakeover holds the typed partner, payment, receipt number and date together with those
 * three lists. It passes postings to takeOverOrderLines and give-backs to deleteReceiptLine, and
 * rereads every list after each one. TakeoverEvents forwards dialog fields and buttons to the
 * model and redraws from it. appendReceiptDialog checks a system parameter to decide whether the
 * user first chooses between typing a receipt and the takeover.
 */
#include "documents/order_takeover_dialog.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "db/sql_text.h"
#include "documents/amounts.h"
#include "documents/document_model.h"
#include "documents/line_checks.h"
#include "documents/order_takeover.h"
#include "documents/receipt.h"
#include "documents/receipt_changes.h"
#include "documents/receipt_dialogs.h"
#include "forms/form.h"
#include "platform/dialog.h"
#include "platform/user_io.h"
#include "rtl/clock.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// Money with two decimals; quantities with what they have, up to four.
std::string moneyText(const std::string& stored) {
    // The stored text is parsed, printed at width 19 with two decimals, then trimmed; for example
    // a stored price of 12.5 shows as 12.50.
    return trim(numberText(amountValue(stored), 19, 2));
}
std::string quantityText(long double value) {
    // Printed with four decimals, then trailing zeros and a bare point are cut only when a point
    // exists: 12.5000 shows as 12.5 and 3.0000 as 3.
    std::string text = trim(numberText(value, 19, 4));
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// A stored value longer than ten characters is cut to its first ten before displayDate sees it.
std::string shownDate(const std::string& stored) {
    const std::string t = trim(stored);
    return displayDate(t.size() > 10 ? t.substr(0, 10) : t);
}

// The name column of a master row, empty when there is none.
std::string masterName(Connection& connection, const char* table, const char* key,
                       const char* nameColumn, const std::string& code) {
    // Table, key and column names are pasted in between backticks; only the code goes through
    // quoteValue.
    std::string name;
    connection.queryValue(
        sql(connection, std::string("select `") + nameColumn + "` from `" + table + "` where `" +
                            key + "` = " + quoteValue(code)),
        name);
    return trim(name);
}

template <typename Row>
void readRows(Connection& connection, const std::string& text, std::vector<Row>& rows,
              bool (*fill)(Cursor&, Row&)) {
    // Runs the query through a scratch cursor and visits rows from the top until a call fails or
    // the cursor leaves its last row; rows whose fill returns false are dropped.
    CursorGuard c(connection, connection.openScratchCursor(sql(connection, text)));
    // A cursor that did not open gives an empty list rather than an error, so callers cannot tell
    // "nothing open" from a failed read.
    if (c.cursor && c->isOpen())
        for (int rc = c->goTop(); odbcOk(rc) && c->onRow(); rc = c->skip(1)) {
            Row row;
            if (fill(*c.cursor, row)) rows.push_back(std::move(row));
        }
}

}  // namespace

std::vector<OrderHeaderRow> openOrdersOf(Connection& connection, const std::string& partner) {
    std::vector<OrderHeaderRow> rows;
    // A blank partner returns an empty list without querying. The exists clause keeps only orders
    // with a line whose ordered BT_05 exceeds its taken BT_20, with NULL taken counted as 0: an
    // order whose only line has 10 ordered and 10 taken is not listed.
    if (trim(partner).empty()) return rows;
    readRows<OrderHeaderRow>(
        connection,
        "select `BF_02`, `BF_04`, `BF_13`, `BF_16` from `t010` where `BF_01` = " +
            quoteValue(kKindOrder) + " and `BF_05` = " + quoteValue(trim(partner)) +
            " and exists (select 1 from `t011` where `BT_01` = `BF_01` and `BT_02` = `BF_02` "
            "and `BT_05` > COALESCE(`BT_20`, 0)) order by `BF_02`",
        rows, [](Cursor& c, OrderHeaderRow& row) {
            row.number = trim(c.field("BF_02"));
            row.date = shownDate(c.field("BF_04"));
            row.net = moneyText(c.field("BF_13"));
            row.remark = trim(c.field("BF_16"));
            return true;
        });
    return rows;
}

std::vector<OrderLineRow> openLinesOfOrder(Connection& connection, const std::string& order) {
    std::vector<OrderLineRow> rows;
    // A blank order number lists nothing without a query.
    if (trim(order).empty()) return rows;
    // An item missing from t110 still shows its line; taking it says why it cannot go.
    readRows<OrderLineRow>(
        connection,
        "select `BT_17`, `BT_03`, `BT_04`, `BT_05`, `BT_20`, `BT_10`, `T110_02`, `T110_04` "
        "from `t011` left join `t110` on `T110_01` = `BT_04` where `BT_01` = " +
            quoteValue(kKindOrder) + " and `BT_02` = " + quoteValue(trim(order)) +
            " order by `BT_17`",
        rows, [](Cursor& c, OrderLineRow& row) {
            const long double ordered = amountValue(c.field("BT_05")),
                              taken = amountValue(c.field("BT_20"));
            // Open is rounded to four decimals before the test, for example ordered 10 and taken
            // 7.5 give 2.5, while ordered 10 and taken 10 give 0 and the row is skipped.
            const long double open = roundTo(ordered - taken, 4);
            if (open <= 0) return false;  // taken in full: nothing to offer
            row.position = trim(c.field("BT_17"));
            row.warehouse = trim(c.field("BT_03"));
            row.item = trim(c.field("BT_04"));
            row.name = trim(c.field("T110_02"));
            row.unit = trim(c.field("T110_04"));
            // All three quantities are shown through quantityText, so whole numbers carry no
            // decimals.
            row.ordered = quantityText(ordered);
            row.taken = quantityText(taken);
            row.open = quantityText(open);
            row.price = moneyText(c.field("BT_10"));
            return true;
        });
    return rows;
}

std::vector<TakenLineRow> orderLinesOnReceipt(Connection& connection, const std::string& number) {
    std::vector<TakenLineRow> rows;
    // Only receipt lines whose BT_21 holds the order kind are listed; BT_22 and BT_23 hold the
    // order number and the order line position they came from, and rows run by descending receipt
    // position.
    if (trim(number).empty()) return rows;
    readRows<TakenLineRow>(
        connection,
        "select `BT_17`, `BT_22`, `BT_23`, `BT_04`, `BT_05`, `BT_10`, `T110_02` from `t011` "
        "left join `t110` on `T110_01` = `BT_04` where `BT_01` = " +
            quoteValue(kKindReceipt) + " and `BT_02` = " + quoteValue(trim(number)) +
            " and `BT_21` = " + quoteValue(kKindOrder) + " order by `BT_17` desc",
        rows, [](Cursor& c, TakenLineRow& row) {
            row.position = trim(c.field("BT_17"));
            row.order = trim(c.field("BT_22"));
            row.orderPosition = trim(c.field("BT_23"));
            row.item = trim(c.field("BT_04"));
            row.name = trim(c.field("T110_02"));
            row.quantity = quantityText(amountValue(c.field("BT_05")));
            row.price = moneyText(c.field("BT_10"));
            return true;
        });
    return rows;
}

// Only references are kept, so the connection, lock file and parameters must outlive the model.
OrderTakeover::OrderTakeover(Connection& connection, LockFile& locks,
                             const SystemParameters& parameters)
    : connection_(connection), locks_(locks), parameters_(parameters) {}

int OrderTakeover::setPartner(const std::string& code) {
    std::string padded = trim(code);
    int accepted = 1;
    // Three outcomes: blank clears partner and name and is accepted; a code that
    // checkExistingField objects to is kept with no name and refused; otherwise the name is read
    // from t111.
    if (padded.empty()) {
        partner_.clear();
        partnerName_.clear();
    } else if (!checkExistingField(connection_, "BF_05", padded).empty()) {
        // Kept as typed, so that it lists nothing and a take is refused with the message.
        partner_ = trim(code);
        partnerName_.clear();
        accepted = 0;
    } else {
        partner_ = padded;
        partnerName_ = masterName(connection_, "t111", "T111_01", "T111_02", partner_);
    }
    // The chosen order is dropped before the reread, so no order of the previous supplier stays
    // chosen and the line list starts empty.
    chosen_ = -1;
    refresh();
    // The refusal is shown only after the lists have been reread for the refused code.
    if (!accepted) tell(kMsgTakeoverUnknownPartner);
    return accepted;
}

int OrderTakeover::setPayment(const std::string& code) {
    std::string padded = trim(code);
    // The name is cleared first, so an empty or refused code never keeps the previous method's
    // name.
    paymentName_.clear();
    if (padded.empty()) {
        payment_.clear();
        return 1;
    }
    const std::string message = checkExistingField(connection_, "BF_12", padded);
    if (!message.empty()) {
        // A refused code is still kept, so the field shows what was typed; post checks it again
        // before using it.
        payment_ = trim(code);
        tell(message);
        return 0;
    }
    payment_ = padded;
    paymentName_ = masterName(connection_, "t112", "T112_01", "T112_02", payment_);
    return 1;
}

void OrderTakeover::setNumber(const std::string& number) {
    // The number is not checked here; an unknown number just lists no taken lines, and whether
    // lines can go onto it is decided when posting.
    number_ = trim(number);
    taken_ = orderLinesOnReceipt(connection_, number_);
}

void OrderTakeover::chooseOrder(int row) {
    // Any row outside orders_, including -1, deselects and empties the line list.
    chosen_ = row >= 0 && row < static_cast<int>(orders_.size()) ? row : -1;
    lines_ = chosen_ < 0
                 ? std::vector<OrderLineRow>{}
                 : openLinesOfOrder(connection_, orders_[static_cast<size_t>(chosen_)].number);
}

void OrderTakeover::refresh() {
    // The chosen order's number is saved before orders_ is replaced and then looked up again: with
    // orders A, B, C and B chosen, if A disappears after a take B is found at row 0; if B has no
    // open lines left the choice becomes -1. With duplicate numbers the last match wins.
    const std::string order = chosen_ >= 0 && chosen_ < static_cast<int>(orders_.size())
                                  ? orders_[static_cast<size_t>(chosen_)].number
                                  : std::string();
    orders_ = openOrdersOf(connection_, partner_);
    int row = -1;
    for (size_t i = 0; i < orders_.size(); ++i)
        if (orders_[i].number == order) row = static_cast<int>(i);
    chooseOrder(row);
    // Reread after the order lists, because a successful post may have just set number_.
    taken_ = orderLinesOnReceipt(connection_, number_);
}

int OrderTakeover::post(const std::vector<std::string>& positions) {
    // No positions means nothing to post: 0 without a message.
    if (positions.empty()) return 0;
    // A refused payment method stays in the field; it must not reach a new header.
    if (std::string code = payment_; !code.empty()) {
        const std::string message = checkExistingField(connection_, "BF_12", code);
        if (!message.empty()) {
            tell(message);
            return 0;
        }
    }
    ReceiptInput target;
    target.number = number_;
    target.partner = partner_;
    target.payment = payment_;
    target.date = date_;
    PostedLine posted;
    const int done =
        takeOverOrderLines(connection_, locks_, parameters_, target, positions, posted);
    // On success number_ takes the receipt's number, so after a first take onto a new receipt
    // (blank number) later takes go onto that same receipt.
    if (done) {
        ++changes_;
        number_ = posted.number;
    }
    // The lists are reread after a refused post as well, so they always show what the database
    // holds.
    refresh();
    return done;
}

int OrderTakeover::take(const std::vector<int>& lineRows) {
    std::vector<std::string> positions;
    // Rows outside lines_ are ignored; if none are valid, post returns 0 and nothing is shown.
    for (int row : lineRows)
        if (row >= 0 && row < static_cast<int>(lines_.size()))
            positions.push_back(lines_[static_cast<size_t>(row)].position);
    return post(positions);
}

int OrderTakeover::takeAll() {
    std::vector<std::string> positions;
    // lines_ holds only lines with open quantity, so this takes all of the chosen order that is
    // left; with no order chosen the list is empty and nothing happens.
    for (const OrderLineRow& line : lines_) positions.push_back(line.position);
    return post(positions);
}

int OrderTakeover::giveBack(int takenRow) {
    // The row must index taken_; the line is deleted by the model's receipt number and the taken
    // line's receipt position, and changes_ counts only a deletion that succeeded.
    if (takenRow < 0 || takenRow >= static_cast<int>(taken_.size())) return 0;
    const int done = deleteReceiptLine(connection_, locks_, parameters_, number_,
                                       taken_[static_cast<size_t>(takenRow)].position);
    if (done) ++changes_;
    refresh();
    return done;
}

namespace {

// The dialog only forwards what was typed and chosen to the model and shows its lists.
class TakeoverEvents : public DialogEvents {
  public:
    // The dialog owns its model for as long as the dialog runs.
    TakeoverEvents(Connection& connection, LockFile& locks, const SystemParameters& parameters)
        : model_(connection, locks, parameters) {}

    int changes() const { return model_.changes(); }

    void onInit(Dialog& d) override {
        d.setTitle(kTakeoverCaption);
        d.setColumns(kTakeoverOrdersId,
                     {{"Megrendelés", 90}, {"Dátum", 90}, {"Nettó", 100}, {"Megjegyzés", 220}});
        // What a take needs to be decided on comes first; the rest is there to scroll to.
        d.setColumns(kTakeoverLinesId, {{"Termék", 80},
                                        {"Megnevezés", 120},
                                        {"Nyitott", 60},
                                        {"M.e.", 35},
                                        {"Ár", 70},
                                        {"Raktár", 45},
                                        {"Rendelt", 60},
                                        {"Átvett", 60}});
        d.setColumns(kTakeoverTakenId, {{"Termék", 70},
                                        {"Megnevezés", 100},
                                        {"Mennyiség", 72},
                                        {"Ár", 60},
                                        {"Megrendelés", 80}});
        // The date field gets today in display form and the model gets the same trimmed text, so
        // model and field agree before any typing.
        d.setText(kTakeoverDateId, displayDate(todayIso()));
        model_.setDate(trim(d.text(kTakeoverDateId)));
        // Fills the lists and number before focus goes to the partner field.
        show(d);
        d.setFocus(kTakeoverPartnerId);
    }

    void onFocusOut(Dialog& d, int id) override {
        // Only the four typed fields are pushed into the model when focus leaves them.
        if (id == kTakeoverPartnerId || id == kTakeoverPaymentId || id == kTakeoverNumberId ||
            id == kTakeoverDateId)
            takeTyped(d, id);
    }

    bool onCommand(Dialog& d, int id) override {
        switch (id) {
            case kTakeoverOrdersId: {
                const std::vector<int> rows = d.selectedRows(kTakeoverOrdersId);
                // The first selected order row, or -1 when none; the lines are reread only when
                // the choice actually changed.
                const int row = rows.empty() ? -1 : rows.front();
                if (row != model_.chosenOrder()) {
                    model_.chooseOrder(row);
                    showLines(d);
                }
                return true;
            }
            case kTakeoverTakeId:
            case kTakeoverAllId:
            case kTakeoverBackId:
                // All typed fields must be accepted before any take or give-back; a refused field
                // gets the focus and nothing is posted.
                if (!takeAllTyped(d)) return true;
                if (id == kTakeoverTakeId) model_.take(d.selectedRows(kTakeoverLinesId));
                if (id == kTakeoverAllId) model_.takeAll();
                if (id == kTakeoverBackId) {
                    const std::vector<int> rows = d.selectedRows(kTakeoverTakenId);
                    // Only the first selected taken row is given back.
                    if (!rows.empty()) model_.giveBack(rows.front());
                }
                // Redraws everything, including the receipt number a first take may have set.
                show(d);
                return true;
            case kTakeoverExitId:
                // The dialog's result is 1 only when something was posted or given back.
                d.end(model_.changes() > 0 ? 1 : 0);
                return true;
            default:
                // Other ids are reported as not handled.
                return false;
        }
    }

  private:
    // A field's text into the model when it differs from what the model holds, so that a
    // refusal is said once. 0 when the model refused it.
    int takeTyped(Dialog& d, int id) {
        const std::string text = trim(d.text(id));
        int accepted = 1;
        switch (id) {
            case kTakeoverPartnerId:
                // An unchanged text returns at once, so a refusal is not repeated on every focus
                // change.
                if (text == model_.partner()) return 1;
                accepted = model_.setPartner(text);
                // The field is rewritten with what the model holds.
                d.setText(kTakeoverPartnerId, model_.partner());
                d.setText(kTakeoverPartnerNameId, model_.partnerName());
                // A partner change rereads all lists in the model, so everything is redrawn; a
                // payment change only touches its two fields.
                show(d);
                break;
            case kTakeoverPaymentId:
                if (text == model_.payment()) return 1;
                accepted = model_.setPayment(text);
                d.setText(kTakeoverPaymentId, model_.payment());
                d.setText(kTakeoverPaymentNameId, model_.paymentName());
                break;
            case kTakeoverNumberId:
                if (text == model_.number()) return 1;
                model_.setNumber(text);
                showTaken(d);
                break;
            // The date is passed on every time, without a comparison or refusal.
            case kTakeoverDateId:
                model_.setDate(text);
                break;
        }
        return accepted;
    }

    int takeAllTyped(Dialog& d) {
        // Checked in a fixed order: partner, payment, number, date; the first refusal stops the
        // rest.
        for (int id : {kTakeoverPartnerId, kTakeoverPaymentId, kTakeoverNumberId, kTakeoverDateId})
            if (!takeTyped(d, id)) {
                d.setFocus(id);
                return 0;
            }
        return 1;
    }

    void show(Dialog& d) {
        d.setText(kTakeoverNumberId, model_.number());
        std::vector<std::vector<std::string>> rows;
        for (const OrderHeaderRow& o : model_.orders())
            rows.push_back({o.number, o.date, o.net, o.remark});
        d.setRows(kTakeoverOrdersId, rows);
        // After the rows are replaced, the chosen order is selected again so the highlight matches
        // chosenOrder.
        if (model_.chosenOrder() >= 0) d.setSelectedRows(kTakeoverOrdersId, {model_.chosenOrder()});
        showLines(d);
        showTaken(d);
    }

    void showLines(Dialog& d) {
        std::vector<std::vector<std::string>> rows;
        for (const OrderLineRow& l : model_.lines())
            rows.push_back(
                {l.item, l.name, l.open, l.unit, l.price, l.warehouse, l.ordered, l.taken});
        d.setRows(kTakeoverLinesId, rows);
    }

    void showTaken(Dialog& d) {
        std::vector<std::vector<std::string>> rows;
        for (const TakenLineRow& t : model_.taken())
            rows.push_back({t.item, t.name, t.quantity, t.price, t.order});
        d.setRows(kTakeoverTakenId, rows);
    }

    OrderTakeover model_;
};

// The choice dialog ends with the pressed button's id; only the two choice ids end it.
class ReceiptChoice : public DialogEvents {
  public:
    void onInit(Dialog& d) override {
        d.setTitle(kReceiptChoiceCaption);
        d.setFocus(kChoiceTypedId);
    }
    bool onCommand(Dialog& d, int id) override {
        if (id != kChoiceTypedId && id != kChoiceOrderId) return false;
        d.end(id);
        return true;
    }
};

}  // namespace

int orderTakeoverDialog(Connection& connection, LockFile& locks,
                        const SystemParameters& parameters) {
    TakeoverEvents events(connection, locks, parameters);
    runDialog(kTakeoverTemplate, events);
    // 1 only when the model counted at least one posting or give-back.
    return events.changes() > 0 ? 1 : 0;
}

int appendReceiptDialog(Connection& connection, LockFile& locks,
                        const SystemParameters& parameters) {
    // With ordersOnReceipts off, the receipt form opens at once and no choice is offered.
    if (!parameters.ordersOnReceipts) return newReceiptDialog(connection, locks, parameters);
    ReceiptChoice choice;
    switch (runDialog(kReceiptChoiceTemplate, choice)) {
        case kChoiceTypedId:
            return newReceiptDialog(connection, locks, parameters);
        case kChoiceOrderId:
            return orderTakeoverDialog(connection, locks, parameters);
        // Any other result, such as closing the choice dialog, writes nothing and returns 0.
        default:
            return 0;
    }
}

}  // namespace kerto
