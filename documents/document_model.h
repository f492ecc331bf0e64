// The stock documents' vocabulary: kinds and counters, their number widths and directions,
// the lock regions of the document tables, the states of a document, and the messages that
// belong to them. Every document kind and report speaks these names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dict/dictionary.h"

namespace kerto {

class Connection;

// Document kinds (BF_01, BT_01, T107_01).
inline constexpr const char* kKindReceipt = "01";
// The payment method (BF_12) of cash: such a document is settled in full (BF_15 = its gross).
inline constexpr const char* kCashPayment = "01";
inline constexpr const char* kKindIssue = "04";
inline constexpr const char* kKindReturn = "06";
inline constexpr const char* kKindInventorySurplus = "07";
inline constexpr const char* kKindInventoryShortage = "08";
inline constexpr const char* kKindInvoice = "11";
inline constexpr const char* kKindOrder = "12";
inline constexpr const char* kKindDeliveryNote = "20";
inline constexpr const char* kKindCostBudget = "23";
inline constexpr const char* kKindInvoiceLike = "53";

// Counters that number other things than documents.
inline constexpr const char* kCounterLinePosition = "91";   // BT_17, BB_05
inline constexpr const char* kCounterLedgerPosting = "92";  // ledger posting numbers
inline constexpr const char* kCounterCashEntry = "93";      // BE_09
inline constexpr const char* kCounterCashVoucherIn = "51";
inline constexpr const char* kCounterCashVoucherOut = "52";

// Directions of stock movement (T107_03, BF_03).
inline constexpr const char* kDirectionNone = "0";
inline constexpr const char* kDirectionIn = "1";
inline constexpr const char* kDirectionOut = "2";

// "1" <-> "2"; anything else unchanged.
std::string invertedDirection(std::string_view direction);
// The digits of a number of the code: 6 for document kinds (codes up to "90"), 7 for the
// counters above.
int numberWidth(std::string_view code);
// True for the kinds whose lines later issues may consume ("01", "06", "07").
bool isIncomingKind(std::string_view kind);

// Lock regions, one per table number of the dictionary.
inline constexpr int kRegionHeaders = kT010;     // 12
inline constexpr int kRegionLines = kT011;       // 13
inline constexpr int kRegionPayments = kT012;    // 14
inline constexpr int kRegionCash = kT014;        // 15
inline constexpr int kRegionStock = kT021;       // 16
inline constexpr int kRegionKinds = kT107;       // 22
inline constexpr int kRegionTariffs = kT109;     // 24
inline constexpr int kRegionItems = kT110;       // 25
inline constexpr int kRegionOpenMonths = kT121;  // 34
// The regions of a change to stored lines that moves stock: headers, lines, stock, items.
inline const std::vector<int> kLineChangeRegions = {kRegionHeaders, kRegionLines, kRegionStock,
                                                    kRegionItems};

// Messages of the document states.
inline constexpr const char* kMsgPrintedNoChange = "Már nyomtatott bizonylat nem módosítható!";
inline constexpr const char* kMsgPrintedNoDelete = "Már nyomtatott bizonylat nem törölhető!";

// Shows a refusal or a failure to the user (the wait cursor ends first).
void tell(const std::string& text);

// 1 when the header (kind, number) does not exist or is printed (BF_09 "I"), else 0. A
// failed read counts as locked: nothing may be changed on a document that cannot be seen.
// The same read gives the header's direction (BF_03) when asked for.
int isDocumentLocked(Connection& connection, const std::string& kind, const std::string& number,
                     std::string* direction = nullptr);
// True when the document was cancelled by a storno (BF_23 set) or is a storno (BF_17 "I").
bool isDocumentStorned(std::string_view bf23, std::string_view bf17);

}  // namespace kerto
