// A new receipt from the receipt browser: the choice between typing a receipt and taking it
// over from a supplier's orders ("T010BEVETSELECT"), and the takeover dialog
// ("T010BEVETATVESZ") with its model: the supplier's open orders above, the chosen order's
// open lines below, the order lines already on the target receipt beside them.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;

inline constexpr const char* kReceiptChoiceTemplate = "T010BEVETSELECT";
inline constexpr const char* kReceiptChoiceCaption = "Bevét bizonylat felvitel";
inline constexpr int kChoiceTypedId = 1;  // "&1. Bevét felvitel", the default
inline constexpr int kChoiceOrderId = 2;  // "&2. Bevét felvitel megrendelésből"

inline constexpr const char* kTakeoverTemplate = "T010BEVETATVESZ";
inline constexpr const char* kTakeoverCaption = "Adatátvétel megrendelésből bevét bizonylatra";
inline constexpr int kTakeoverNumberId = 202;
inline constexpr int kTakeoverDateId = 204;
inline constexpr int kTakeoverPartnerId = 205;
inline constexpr int kTakeoverPaymentId = 212;
inline constexpr int kTakeoverPartnerNameId = 250;
inline constexpr int kTakeoverPaymentNameId = 251;
inline constexpr int kTakeoverOrdersId = 255;  // the supplier's orders with open lines
inline constexpr int kTakeoverLinesId = 256;   // the chosen order's open lines
inline constexpr int kTakeoverTakenId = 257;   // order lines on the target receipt
inline constexpr int kTakeoverTakeId = 503;    // ">"
inline constexpr int kTakeoverAllId = 504;     // ">>"
inline constexpr int kTakeoverBackId = 505;    // "<"
inline constexpr int kTakeoverExitId = 502;

// An order header with something left to take.
struct OrderHeaderRow {
    std::string number, date, net, remark;
};
// An order line with its open quantity (ordered BT_05 less taken BT_20).
struct OrderLineRow {
    std::string position, warehouse, item, name, unit, ordered, taken, open, price;
};
// A receipt line taken from an order line.
struct TakenLineRow {
    std::string position, order, orderPosition, item, name, quantity, price;
};

// The supplier's orders (kind "12") that still have an open line, by number.
std::vector<OrderHeaderRow> openOrdersOf(Connection& connection, const std::string& partner);
// The order's lines whose open quantity is above 0, by position.
std::vector<OrderLineRow> openLinesOfOrder(Connection& connection, const std::string& order);
// The lines of the receipt that were taken from order lines, newest first.
std::vector<TakenLineRow> orderLinesOnReceipt(Connection& connection, const std::string& number);

// What the takeover dialog shows and does, without a window. The setters take what was typed
// and answer 0 after showing the refusal; every posting goes through takeOverOrderLines and
// the receipt line deletion, so a refusal writes nothing.
class OrderTakeover {
  public:
    OrderTakeover(Connection& connection, LockFile& locks, const SystemParameters& parameters);

    // The supplier, padded as stored; unknown: "Nem létező vevő!" and empty lists. Empty is
    // accepted and lists nothing.
    int setPartner(const std::string& code);
    // The payment method of a new receipt; unknown codes are refused.
    int setPayment(const std::string& code);
    // The target receipt: empty for a new one (numbered by the first take).
    void setNumber(const std::string& number);
    // The date of a new receipt (display form or YYYY-MM-DD); empty: today.
    void setDate(const std::string& date) { date_ = date; }

    const std::string& partner() const { return partner_; }
    const std::string& partnerName() const { return partnerName_; }
    const std::string& payment() const { return payment_; }
    const std::string& paymentName() const { return paymentName_; }
    const std::string& number() const { return number_; }
    const std::string& date() const { return date_; }

    const std::vector<OrderHeaderRow>& orders() const { return orders_; }
    const std::vector<OrderLineRow>& lines() const { return lines_; }
    const std::vector<TakenLineRow>& taken() const { return taken_; }
    // The order whose lines are listed; -1 for none.
    int chosenOrder() const { return chosen_; }
    void chooseOrder(int row);

    // ">": the open quantity of the listed lines given (rows of lines()) in one transaction;
    // ">>": every open line of the chosen order. 1 when posted; the number is the receipt's
    // afterwards and the lists are read again.
    int take(const std::vector<int>& lineRows);
    int takeAll();
    // "<": the taken line (row of taken()) deleted from the receipt after asking, which gives
    // its quantity back to the order line. 1 when deleted.
    int giveBack(int takenRow);

    // Postings and give-backs done so far.
    int changes() const { return changes_; }
    // Reads the three lists again, keeping the chosen order when it is still listed.
    void refresh();

  private:
    int post(const std::vector<std::string>& positions);

    Connection& connection_;
    LockFile& locks_;
    const SystemParameters& parameters_;
    std::string partner_, partnerName_, payment_, paymentName_, number_, date_;
    std::vector<OrderHeaderRow> orders_;
    std::vector<OrderLineRow> lines_;
    std::vector<TakenLineRow> taken_;
    int chosen_ = -1;
    int changes_ = 0;
};

// The takeover dialog. 1 when something was written.
int orderTakeoverDialog(Connection& connection, LockFile& locks,
                        const SystemParameters& parameters);

// "T010BEVET_APPEND": with the system parameter "MEGREND" non-zero the choice dialog first
// (1: the header form in append mode, 2: the takeover, closed: nothing); otherwise the header
// form at once. 1 when something was written.
int appendReceiptDialog(Connection& connection, LockFile& locks,
                        const SystemParameters& parameters);

}  // namespace kerto
