// The count entry: "Leltár" chooses the warehouse and an optional ledger account, "Leltár
// tételek" takes the counted quantity of one item after the other, proposing the next item of
// the warehouse that is not counted yet. The closing's form posts the counts.
#pragma once

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;

inline constexpr const char* kCountTemplate = "T021LELTARROG";
inline constexpr const char* kCountCaption = "Leltár";
inline constexpr int kCountWarehouseId = 201;
inline constexpr int kCountAccountId = 202;
inline constexpr int kCountNextId = 501;
inline constexpr int kCountExitId = 502;

inline constexpr const char* kCountRecordTemplate = "T021LELTARROGRECORD";
inline constexpr const char* kCountRecordCaption = "Leltár tételek";
inline constexpr int kCountItemId = 201;
inline constexpr int kCountNameId = 202;
inline constexpr int kCountQuantityId = 203;
inline constexpr int kCountUnitId = 204;
inline constexpr int kCountPriceId = 205;
inline constexpr int kCountValueId = 206;
inline constexpr int kCountListId = 253;
inline constexpr int kCountSaveId = 501;
inline constexpr int kCountRecordExitId = 502;

inline constexpr const char* kClosingTemplate = "T021LELTARZAR";
inline constexpr const char* kClosingCaption = "Leltár zárás";
inline constexpr int kClosingWarehouseId = 201;
inline constexpr int kClosingAccountId = 202;
inline constexpr int kClosingDateId = 203;
inline constexpr const char* kMsgBadDate = "Hibás dátum!";

// Runs the count; the number of items saved.
int inventoryCountDialog(Connection& connection, LockFile& locks,
                         const SystemParameters& parameters);

// "Leltár zárás": warehouse, optional ledger account and document date; "&Tovább" closes the
// inventory, and the dialog stays open after a refusal. 1 when a closing was committed.
int inventoryClosingDialog(Connection& connection, LockFile& locks,
                           const SystemParameters& parameters);

}  // namespace kerto
