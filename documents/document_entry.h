// The three postings the document dialogs run: adding a line (the calling order every kind
// follows, with its own lock set and messages), deleting a line with the reversal of all it
// moved, and writing back a changed header.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "documents/posting.h"

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;

inline constexpr const char* kMsgItemParameters = "A termék paraméterek beolvasása sikertelen!";
inline constexpr const char* kMsgTablesBusy = "A táblák zárolása sikertelen!";
inline constexpr const char* kMsgNumbering =
    "A következő bizonylatszám képzése hibás!\r\nKérem értesítse a program szerzőjét!";
inline constexpr const char* kMsgEntryFailed = "A tétel felvitele sikertelen!\r\nPróbálja újra!";
inline constexpr const char* kMsgNotEnoughStock = "Nincs ekkora készlet!";

inline constexpr const char* kMsgDeleteQuestion = "Biztos, hogy törölni akarja a tételt?";
inline constexpr const char* kMsgDeleteTitle = "Tétel törlés";
inline constexpr const char* kMsgLinePrinted = "Már nyomtatatott tétel, nem törölhető!";
inline constexpr const char* kMsgLineBusy = "A tétel zárolása sikertelen, kérem próbálja ismét!";
inline constexpr const char* kMsgDeleteFailed = "A tétel törlése sikertelen";

inline constexpr const char* kMsgHeaderBusy = "A tétel zárolása sikertelen.";
inline constexpr const char* kMsgChangeFailed = "A módosítás sikertelen.";

// The messages of an entry; each kind may name its own.
struct EntryMessages {
    std::string itemParameters = kMsgItemParameters;
    std::string tablesBusy = kMsgTablesBusy;
    std::string numbering = kMsgNumbering;
    std::string entryFailed = kMsgEntryFailed;
    std::string notEnoughStock = kMsgNotEnoughStock;
};

// The lock sets of the kinds: every entry holds headers, lines and counters; kinds that move
// stock add the stock and the items; receipts and issues also their tariffs (and receipts
// their payments).
std::vector<int> lockSetWithoutStock();  // 12, 13, 22
std::vector<int> lockSetWithStock();     // 12, 13, 16, 22, 25
std::vector<int> lockSetIssue();         // 12, 13, 16, 22, 24, 25
std::vector<int> lockSetReceipt();       // 14, 12, 13, 16, 22, 24, 25

struct EntryOutcome {
    std::string number;   // the document's number (new or extended)
    LineResult line;      // the pieces written, their net and VAT
    HeaderTotals totals;  // the header's totals after the entry
    bool busy = false;    // refused because a lock region was held elsewhere
};

struct LineEntry {
    // BF_01 the kind; BF_02 empty for a new document, else the document to extend. The other
    // header values are written with a new document only.
    DocumentHeader header;
    // BT_03, BT_04, BT_05 and the prices as entered; BT_01, BT_02, BT_17 are filled in. BT_16
    // defaults to the header's date, BT_07 and BT_18 to the item's VAT, BT_06 to the item's
    // settlement price.
    DocumentLine line;
    std::vector<int> regions = lockSetWithStock();
    EntryMessages messages;
    LineOptions options;  // direction and service flag are filled in
    // Further writes of the kind in the same transaction (a receipt's payment entry), after
    // the line and the header; 0 rolls the whole entry back with the entry's message.
    std::function<int(Connection&, const EntryOutcome&)> alsoWrite;
    // The dialog's checks asked again inside the bracket, on what is committed once this
    // posting holds the others off (number: the document's, new or extended). A non-empty
    // answer is the refusal's message: the entry rolls back and shows it.
    std::function<std::string(Connection&, const std::string& number)> recheck;
};

// Adds one line to a new or an open document as one posting: the item's parameters, the lock
// set, the first line position as the first write, the document number of a new document,
// the line with its allocation and stock movement, the header (new) or its totals (existing),
// commit. Any failure rolls everything back, shows its message and returns 0. The session's
// parameters decide allocation and, unless the entry names one, the valuation price.
int enterDocumentLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      LineEntry& entry, EntryOutcome& outcome);

// Deletes one line (kind, number, position) after asking, and reverses what it moved: the
// stock in the opposite direction, the consumed quantity of its source line (or, with
// resetSourceMark, the source's mark BT_09), the header totals. 1 when deleted.
int deleteDocumentLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                       const std::string& kind, const std::string& number,
                       const std::string& position, bool resetSourceMark = false);

// Writes the user's header fields back onto an open document (the totals, the printed flag
// and the direction stay as the postings left them). 1 on success.
int writeBackHeader(Connection& connection, LockFile& locks, const DocumentHeader& header);

}  // namespace kerto
