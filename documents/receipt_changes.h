// Changes of a stored receipt line: its deletion with everything it moved, and the change of
// its quantity and price that reaches the issue and return lines taken from it.
#pragma once

#include <string>

#include "documents/posting.h"

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;

inline constexpr const char* kMsgOutsidePeriod = "Könyvelési időszakon kívüli dátum!";
inline constexpr const char* kMsgReceiptDeleteTitle = "Bevét törlés";
inline constexpr const char* kMsgLineNotDeletable = "A tétel nem törölhető!";
inline constexpr const char* kMsgReceiptDeleteFailed = "A tétel törlése sikertelen";
inline constexpr const char* kMsgLineMissing = "Nem létező tétel.";
inline constexpr const char* kMsgBelowConsumed =
    "A felhasznált mennyiségnél nem lehet kevesebbet beállítani.";
inline constexpr const char* kMsgReceiptChangeTitle = "Bevét tétel módosítása";
inline constexpr const char* kMsgReceiptChangeQuestion =
    "Figyelem az igenlő válasz után, a program módosítani fogja bizonylat nélkül, az összes, a "
    "kiválaszott tételhez tartozó kiadás és visszavét bizonylatot. Ez a módosítás visszamenőleg "
    "módosíthatja a főkönyvhöz tartozó listákat is. Egészen biztos, hogy folytatni akarja a "
    "módosítást?";
inline constexpr const char* kMsgReceiptChangeFailed = "A módosítás sikertelen.";

// True when the date (any of the program's forms) lies within the accounting period of the
// system parameters "KID_START" and "KID_END"; false for an invalid date or period.
bool inAccountingPeriod(const SystemParameters& parameters, const std::string& date);
// "Könyvelési időszakon kívüli dátum : <start>-<end>".
std::string outsidePeriodMessage(const SystemParameters& parameters);

// Deletes a receipt line after asking: the source line it was taken from gets its quantity
// back and its mark cleared, the stock goes out again, the header totals and the line's
// payment entries go. Refused for a printed receipt, a consumed line, a counted stock row or
// a date outside the accounting period. 1 when deleted.
int deleteReceiptLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      const std::string& number, const std::string& position);

// The purchase price and the quantity of a receipt line as stored (trimmed), for a change to
// start from. False when there is no such line.
bool readReceiptLineValues(Connection& connection, const std::string& number,
                           const std::string& position, std::string& price, std::string& quantity);

// Sets quantity and purchase price of a receipt line after asking; the issue lines taken from
// it and the return lines taken from those get the new price (their totals stay), the stock
// is recomputed from the documents, the receipt's totals follow the line, and the activity
// log records the change. One transaction. 1 when changed.
int changeReceiptLine(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      const std::string& number, const std::string& position,
                      const std::string& price, const std::string& quantity);

// The modify mode of a receipt's or an issue's header dialog: writes the user's header fields
// (totals, printed flag and direction stay) and moves the date of all its lines to the
// header's date, in one transaction under the header and line regions. 1 when saved.
int saveChangedHeader(Connection& connection, LockFile& locks, const DocumentHeader& header);

}  // namespace kerto
