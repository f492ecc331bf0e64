// Order lines taken over onto a receipt: each open quantity becomes a receipt line pointing
// to its order line, and the order line is marked as taken.
#pragma once

#include <string>
#include <vector>

#include "documents/receipt.h"

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;

inline constexpr const char* kMsgTakeoverUnknownPartner = "Nem létező vevő!";
inline constexpr const char* kMsgTakeoverTargetPartner =
    "A megrendelésen és a megadott bizonylaton nem azonos a szállító!\r\nAz átvitel nem sikerült.";
inline constexpr const char* kMsgTakeoverNoTarget =
    "Nem létező számla!\r\nHa üres számlára akarja a bizonylatot átvezetni,\r\nakkor a "
    "bizonylatszámot üresen kell hagyni.";
inline constexpr const char* kMsgTakeoverFieldPartner =
    "A megrendelésen és a beviteli mezőben nem azonos a szállító!\r\nAz átvitel nem sikerült.";
inline constexpr const char* kMsgTakeoverPrinted = "Már nyomtatott bizonylat, nem bővíthető!";
inline constexpr const char* kMsgTakeoverItem = "A termékparaméterek beolvasása sikertelen!";
inline constexpr const char* kMsgTakeoverLineGone = "A megrendelés tétele már nem létezik: ";
inline constexpr const char* kMsgTakeoverNothingOpen =
    "A kiválasztott megrendelés tételekből nincs átvehető mennyiség.";

// Marks a source line (kind, position) as taken inside the caller's transaction: an order
// line ("12") counts the quantity in BT_20, gets the date in BT_08 and "I" in BT_09; a line of
// another kind gets "I" in the mark field, and with the mark field BT_25 also the quantity in
// BT_24. 1 on success.
int markSourceLineTaken(Connection& connection, const std::string& kind,
                        const std::string& position, long double quantity,
                        const std::string& isoDate, const std::string& markField = "BT_09");

// The open quantity (BT_05 - BT_20) of an order line; 0 when taken in full or missing.
long double openOrderQuantity(Connection& connection, const std::string& position);

// Takes the open quantity of each order line (by position) onto a new receipt (number empty)
// or an open receipt of the same supplier, all in one transaction; fully taken lines are
// passed over. The header values come from `target` (partner, date, payment...). 1 with the
// receipt's number and the new positions; 0 after the message.
int takeOverOrderLines(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                       const ReceiptInput& target, const std::vector<std::string>& orderPositions,
                       PostedLine& posted);

}  // namespace kerto
