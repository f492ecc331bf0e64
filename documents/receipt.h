// Receipts: a line typed into the receipt dialog posted as one entry, and the receipt line's
// own changes: deletion, the change of quantity and price, the payment entries, and the lines
// taken over from an order.
#pragma once

#include <string>
#include <vector>

#include "documents/document_entry.h"

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;

inline constexpr const char* kMsgLockFailed = "Sikertelen zárolás!";
inline constexpr const char* kMsgPriceRequired = "A beszerzési ár kitöltése kötelező!";
inline constexpr const char* kMsgInvoicedTooMuch =
    "Számlázott mennyiség nem lehet nagyobb mint a raktárra vett mennyiség!";
inline constexpr const char* kMsgPaymentOver =
    "Az aktuális teljesítéssel átlépi a teljes mennyiséget!";
inline constexpr const char* kMsgPaymentLineMissing = "A tétel nem létezik!";
inline constexpr const char* kMsgPaymentBusy =
    "A táblázatok zárolása sikertelen, kérem próbálja ismét!";
inline constexpr const char* kMsgPaymentEntryFailed =
    "A tétel felvitele sikertelen, kérem értesítse a program szerzőjét!";
inline constexpr const char* kMsgPaymentDeleteFailed =
    "A tétel törlése sikertelen, kérem értesítse a program szerzőjét!";
inline constexpr const char* kMsgStornoSuffix = " - Stornó";

// What the receipt dialogs collect for one line.
struct ReceiptInput {
    std::string number;           // empty: a new receipt; else an open receipt to extend
    std::string date;             // BF_04 (display format or YYYY-MM-DD); empty: today
    std::string performanceDate;  // BF_10
    std::string dueDate;          // BF_11
    std::string partner;          // BF_05
    std::string payment;          // BF_12
    std::string remark;           // BF_16
    std::string reference;        // BF_18
    std::string warehouse;        // BT_03
    std::string item;             // BT_04
    std::string quantity;         // BT_05
    std::string price;            // BT_10, the purchase price
    std::string invoiced;  // the invoiced quantity of the reference-number form; "" or 0: none
};

struct PostedLine {
    std::string number;                  // the document's number
    std::vector<std::string> positions;  // BT_17 of the stored pieces
    EntryOutcome outcome;
    bool busy = false;  // refused because a lock region was held elsewhere
};

// Runs the entry through enterDocumentLine and fills `posted` from its outcome: the number, the
// pieces of the entry's own line, then the positions the entry's extra lines stored (read after
// the entry ran). 1 when posted.
int postEntry(Connection& connection, LockFile& locks, const SystemParameters& parameters,
              LineEntry& entry, PostedLine& posted,
              const std::vector<std::string>* morePositions = nullptr);

// The dialog's checks of a receipt line, without asking or showing: empty when it passes,
// else the message. Values are written back as they will be stored (codes padded).
// withStock: the stock row too (the posting asks it inside its bracket instead).
std::string checkReceiptLine(Connection& connection, const SystemParameters& parameters,
                             ReceiptInput& input, bool withStock = true);

// Posts one receipt line: the checks above, then the entry in the receipt's lock set with the
// settlement price from the item and the payment entry of an invoiced quantity, all in one
// transaction. 1 with `posted` filled; 0 after the message.
int postReceiptLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                    const ReceiptInput& input, PostedLine& posted);

// A payment entry written inside the caller's transaction: BT_12 of the receipt line grows by
// the quantity (never above BT_05), and a t012 row with its own position from counter "91".
// Empty on success, else the message.
std::string writePaymentEntry(Connection& connection, const std::string& number,
                              const std::string& position, const std::string& quantity,
                              const std::string& date);

// Payment entries of a receipt line in their own bracket: 1 when written, 0 after the message.
int addPaymentEntry(Connection& connection, LockFile& locks, const std::string& number,
                    const std::string& position, const std::string& quantity,
                    const std::string& date);
int deletePaymentEntry(Connection& connection, LockFile& locks, const std::string& number,
                       const std::string& position, const std::string& entry);

}  // namespace kerto
