// The receipt line change dialog ("T010BEVETUPDATE"): receipt number, line position, price
// and quantity, saved by the change of the receipt line.
#pragma once

#include <string>

namespace kerto {

class Connection;
class LockFile;

inline constexpr const char* kReceiptUpdateTemplate = "T010BEVETUPDATE";
inline constexpr const char* kReceiptUpdateCaption = "Bevét tételek módosítása";
inline constexpr int kUpdateNumberId = 201;
inline constexpr int kUpdatePositionId = 202;
inline constexpr int kUpdatePriceId = 203;
inline constexpr int kUpdateQuantityId = 204;
inline constexpr int kUpdateSaveId = 501;
inline constexpr int kUpdateExitId = 502;

// Runs the dialog with the fields given (empty: typed in); "&Ment" changes the line and closes
// the dialog when it succeeded, a refusal keeps it open. 1 when a line was changed.
int receiptLineChangeDialog(Connection& connection, LockFile& locks, const std::string& number,
                            const std::string& position, const std::string& price,
                            const std::string& quantity);

inline constexpr const char* kIssueUpdateCaption = "Kiadási mennyiség módosítása";
inline constexpr const char* kMsgQuantityLocked =
    "A mennyiség nem módosítható, mert a felhasznált mennyiség nem nulla.";

// The same dialog for an issue piece: number, position and price only shown; "&Ment" lowers
// the quantity. 1 when changed.
int issueQuantityChangeDialog(Connection& connection, LockFile& locks, const std::string& number,
                              const std::string& position, const std::string& price,
                              const std::string& quantity);

}  // namespace kerto
