// The shared core of every document kind: numbers from the counters, header and line rows,
// first-in-first-out allocation of outgoing quantities to incoming lines, the stock per
// warehouse and the item's totals and moving average, the header totals and the open months.
//
// The operations run inside a posting's bracket (documents/posting_bracket.h) and leave commit and
// rollback to it; each opens and closes its own cursors. They return 1 for success and 0 for
// failure; a failure may leave earlier writes of the transaction behind, which the bracket's
// rollback takes away.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/stock_rules.h"

namespace kerto {

class Connection;

// The values of one row, by column name. A column that was never set is not written; one set
// to the empty text is written empty (NULL for texts and dates, 0 for numbers).
class FieldValues {
  public:
    explicit FieldValues(int table);
    int table() const { return table_; }
    // False for a name the table does not have.
    bool set(std::string_view name, std::string value);
    void unset(std::string_view name);
    bool has(std::string_view name) const;
    // The value; empty when unset or unknown.
    const std::string& get(std::string_view name) const;
    // Column names in table order, with whether each is set.
    int columnCount() const { return static_cast<int>(values_.size()); }
    const char* columnName(int index) const;
    const std::optional<std::string>& value(int index) const { return values_[index]; }

  private:
    int table_;
    std::vector<std::optional<std::string>> values_;
};

// A header row of t010 (BF_01..BF_29).
class DocumentHeader : public FieldValues {
  public:
    DocumentHeader();
};
// A line row of t011 (BT_01..BT_26).
class DocumentLine : public FieldValues {
  public:
    DocumentLine();
};

// Why an operation failed, so that the entry can tell the user the right thing.
enum class PostingFailure {
    kNone,
    kNumber,        // no counter row, or the next number does not fit its width
    kSourcesShort,  // the incoming lines do not cover the quantity
    kStockShort,    // the warehouse stock is smaller than the quantity taken out
    kQuantity,      // zero, or negative outside a storno, or a source would go below zero
    kTooWide,       // a value does not fit its column
    kMissing,       // a row the operation needs is not there
    kWrite,         // the database refused a write (it has said why)
};

// Takes the next number of a document kind or counter, in the caller's transaction: one
// UPDATE adds 1 to the counter row (which then stays locked to the end of the transaction),
// and the value is read back. The number left-padded with "0" to 6 digits (codes up to "90")
// or 7; empty when the code has no row, or the number no longer fits (the counter is then
// moved on in the transaction, which the caller rolls back).
std::string nextDocumentNumber(Connection& connection, const std::string& code);

// The direction of a kind (T107_03), its name (T107_02) in `name`; empty when the kind has no
// row.
std::string lookupDocumentKind(Connection& connection, const std::string& kind,
                               std::string* name = nullptr);

struct ItemParameters {
    std::string vatCode;          // T106_01
    std::string vatPercent;       // T106_03
    std::string service;          // T109_04, "I" for a service
    std::string settlementPrice;  // T110_06
    std::string name;             // T110_02
    std::string unit;             // T110_04
};
// 1 when the item, its tariff code and the tariff's VAT code exist.
int readItemParameters(Connection& connection, const std::string& item, ItemParameters& out);

// Writes a header: mode 0 inserts, mode 1 updates the row of (BF_01, BF_02). Dates are taken
// in the display format or as "YYYY-MM-DD"; an empty partner is "00000"; on insert the totals
// are 0 and the printed flag "N" unless given, and a document paid in cash is settled (BF_15)
// by its gross unless BF_15 is given. 1 on success.
int writeDocumentHeader(Connection& connection, const DocumentHeader& header, int mode,
                        PostingFailure* failure = nullptr);

struct LineOptions {
    std::string direction;      // of the document: "0", "1" or "2"
    std::string service = "N";  // the item's service flag; a service moves no stock
    bool moveStock = true;      // false for kinds without stock effect
    bool storno = false;        // a storno line may carry a negative quantity
    bool simplified = false;    // the session's "EGYSZERU": nothing is allocated
    // The price that values the pieces for the header: "BT_06" or "BT_10" (the session's
    // "ELSZAR"); empty is "BT_10".
    std::string valuation;
};
struct LineResult {
    std::vector<DocumentLine> pieces;  // the rows written, in order
    long double net = 0;               // sum of quantity x valuation price over the pieces
    long double vat = 0;               // net x BT_07 / 100, rounded once
    PostingFailure failure = PostingFailure::kNone;
};
// Writes one entered line: BT_01..BT_25 as the caller gives them (dates in the display format
// or "YYYY-MM-DD"; BT_16 required). An outgoing line of a kind other than "01" and "07" is
// split over the incoming lines of its item and warehouse, oldest line position first: a
// piece per source, each with its own position from counter "91" (the line's BT_17 when the
// caller took the first already), the source's prices and a reference to it; the sources'
// BT_20 grow by what was taken. Lines of a cancelled or storno document are never sources.
// An incoming line with a reference (BT_23) gives its quantity back to that receipt line.
// Under "EGYSZERU", and for a service, nothing is allocated. Then the open month is registered and
// the stock moved by the full quantity. Refused without writing: quantity 0, a negative one outside
// a storno, sources that do not cover the quantity.
int writeDocumentLine(Connection& connection, const DocumentLine& line, const LineOptions& options,
                      LineResult& result);

// Moves the warehouse stock (t021, created on the first movement in) and the item's total
// stock (t110) by applyMovement. Refused without writing when the warehouse stock would go
// below zero.
int applyStockMovement(Connection& connection, const StockMovement& movement,
                       PostingFailure* failure = nullptr);

struct HeaderTotals {
    long double net = 0;
    long double vat = 0;
    long double gross = 0;
};
// Adds ("+") or subtracts (any other sign) quantity x price to BF_13 and its VAT, rounded once,
// to BF_14 of the header; the new totals in `shown`. 0 when the header is not there or the
// write fails.
int adjustHeaderTotals(Connection& connection, const std::string& kind, const std::string& number,
                       char sign, long double quantity, long double price, long double vatPercent,
                       HeaderTotals* shown = nullptr, PostingFailure* failure = nullptr);

// Gives `quantity` back to the source line (kind, position) a line took it from: the source's
// consumed quantity BT_20 falls by it (a negative quantity takes more again), and with `unmark`
// its taken mark BT_09 is cleared. Refused without writing when the source is missing or cannot
// be read, or when its consumed quantity would go below 0. 1 when written.
int giveBackToSource(Connection& connection, const std::string& kind, const std::string& position,
                     long double quantity, bool unmark = false);

// After the header's payment method (BF_12) may have changed from `previousPayment`: paid in
// cash now, the document is settled by its gross (BF_15); no longer paid in cash, nothing of
// it is settled. 1 when done (or nothing was to do).
int settleAfterPaymentChange(Connection& connection, const std::string& kind,
                             const std::string& number, const std::string& previousPayment);

// Registers the month of the date ("YYYY-MM-DD") in t121. 1 when it is registered, whether now
// or before.
int registerOpenMonth(Connection& connection, const std::string& isoDate);

// Recomputes the stock of the item in the warehouse from its opening stock (T021_04) and the
// lines that move stock (movesStock, under `simplified`), and the item's total stock from all its
// warehouses likewise. 1 when both were written.
int recomputeItemStock(Connection& connection, const std::string& warehouse,
                       const std::string& item, bool simplified);

}  // namespace kerto
