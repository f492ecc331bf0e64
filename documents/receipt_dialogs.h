// The receipt line change dialog ("T010BEVETUPDATE"): receipt number, line position, price
// and quantity, saved by the change of the receipt line.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;
struct ReceiptInput;

// The receipt line entry ("T010BEVETRECORD"; "T010BEVETRECORD_DAVADUD" in the reference-number
// form, whose 252 is the invoiced quantity instead of the net value).
inline constexpr const char* kReceiptLineTemplate = "T010BEVETRECORD";
inline constexpr const char* kReceiptLineReferenceTemplate = "T010BEVETRECORD_DAVADUD";
inline constexpr const char* kReceiptLineCaption = "Bevét bizonylat tételek";
inline constexpr int kLinePriceLabelId = 106;
inline constexpr int kLineWarehouseId = 203;
inline constexpr int kLineItemId = 204;
inline constexpr int kLineQuantityId = 205;
inline constexpr int kLinePriceId = 206;
inline constexpr int kLineNameId = 250;
inline constexpr int kLineUnitId = 251;
inline constexpr int kLineValueId = 252;  // net value, or the invoiced quantity
inline constexpr int kLineListId = 255;
inline constexpr int kLineSaveId = 501;
inline constexpr int kLineExitId = 502;
inline constexpr int kLineMessageId = 701;
inline constexpr const char* kPriceF1Hint = "F1-Bruttó egységárból nettó";
inline constexpr const char* kExtendTitle = "Bevét bővítés";
inline constexpr const char* kExtendQuestion =
    "Már létező nem nyomtatott bizonylat.\r\nBővíteni akarja új tételekkel?";

// The price field's label: "Elszámoló ár" when "ELSZAR" names BT_06, else "Beszerzési ár".
std::string receiptPriceLabel(const SystemParameters& parameters);
// The net unit price of a gross one: gross x 100 / (100 + VAT %), rounded as divisions are.
// Empty when the gross price is not a number.
std::string netFromGross(const std::string& gross, const std::string& vatPercent);

// The append mode's number: empty starts a new receipt; else it must name an open receipt
// and the user must agree to extend it ("Bevét bővítés"), whose header is then read into
// `header`. 1 to go on, 0 after the message or a No.
int acceptReceiptNumber(Connection& connection, std::string& number, ReceiptInput& header);

// The line entry for the receipt of `header` (number empty: a new one, numbered with its
// first line): "&Ment" posts the line through postReceiptLine, clears the line fields and
// shows the receipt's lines newest first, and afterPost hears the receipt's number; "&Kilép"
// leaves. The number of lines posted; header.number holds the receipt's number afterwards.
int receiptLineDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      ReceiptInput& header,
                      std::function<void(const std::string& number)> afterPost = {});

// The receipt header form ("T010BEVET", "T010BEVET_1024" on wide screens) in the form
// engine's modes kFormAppend, kFormModify and kFormDelete (the storno mode, where "&Tovább"
// does nothing further). Append: an empty or extendable number, "&Tovább" opens the line
// entry with the header's values. Modify: "&Tovább" saves the changed header. 1 when
// something was written.
inline constexpr const char* kReceiptHeaderTemplate = "T010BEVET";
inline constexpr const char* kReceiptHeaderCaption = "Bevét bizonylat";
inline constexpr int kHeaderNumberId = 202;
inline constexpr int kHeaderReferenceId = 218;
inline constexpr int kHeaderPartnerId = 205;
inline constexpr int kHeaderPaymentId = 212;
inline constexpr int kHeaderDateId = 204;
inline constexpr int kHeaderPerformanceId = 210;
inline constexpr int kHeaderDueId = 211;
inline constexpr int kHeaderRemarkId = 216;
inline constexpr int kHeaderNetId = 213;
inline constexpr int kHeaderVatId = 214;
inline constexpr int kHeaderGrossId = 252;
inline constexpr int kHeaderPartnerNameId = 250;
inline constexpr int kHeaderPaymentNameId = 251;
inline constexpr const char* kHeaderTotalPicture = "@N 999,999,999.99";
inline constexpr int kHeaderNextId = 501;
int receiptHeaderDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                        int mode, const std::string& number);

// The payment entry of a receipt line ("T010BEVETFIZ"): number, position, item, full and
// invoiced quantity shown; date (today when left so) and quantity typed; "&Ment" writes the
// entry and closes, a refusal keeps the dialog open. 1 when written.
inline constexpr const char* kPaymentTemplate = "T010BEVETFIZ";
inline constexpr const char* kPaymentCaption = "Bevét teljesítések";
inline constexpr int kPaymentNumberId = 201;
inline constexpr int kPaymentPositionId = 202;
inline constexpr int kPaymentQuantityId = 203;
inline constexpr int kPaymentDateId = 204;
inline constexpr int kPaymentItemId = 206;
inline constexpr int kPaymentFullId = 207;
inline constexpr int kPaymentPaidId = 208;
int paymentEntryDialog(Connection& connection, LockFile& locks, const std::string& number,
                       const std::string& position, const std::string& item,
                       const std::string& quantity, const std::string& paid);

// A new receipt from the receipt browser: the header form in append mode, the warehouse of
// "EGYRAKTAR" preset for the lines. 1 when lines were posted.
int newReceiptDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters);

inline constexpr const char* kReceiptUpdateTemplate = "T010BEVETUPDATE";
inline constexpr const char* kReceiptUpdateCaption = "Bevét tételek módosítása";
inline constexpr int kUpdateNumberId = 201;
inline constexpr int kUpdatePositionId = 202;
inline constexpr int kUpdatePriceId = 203;
inline constexpr int kUpdateQuantityId = 204;
inline constexpr int kUpdateSaveId = 501;
inline constexpr int kUpdateExitId = 502;

// What F1 opens in the number and position fields of the line change dialog; the lists live
// above this folder, so the caller hands them in. Unset: F1 opens nothing there.
struct ReceiptLineLookups {
    // The receipts: the number of the one chosen, empty when none was.
    std::function<std::string()> receipt;
    // The lines of the receipt with their warehouse and item (of every receipt when the number
    // is empty): the number and position of the line chosen, both empty when none was.
    std::function<std::pair<std::string, std::string>(const std::string& number)> line;
};

// Runs the dialog with the fields given (empty: typed in). Once the number and position name a
// stored line, the price and quantity fields show its current values to be changed. "&Ment"
// changes the line and closes the dialog when it succeeded, a refusal keeps it open. 1 when a
// line was changed.
int receiptLineChangeDialog(Connection& connection, LockFile& locks,
                            const SystemParameters& parameters, const std::string& number,
                            const std::string& position, const std::string& price,
                            const std::string& quantity, const ReceiptLineLookups& lookups = {});

inline constexpr const char* kIssueUpdateCaption = "Kiadási mennyiség módosítása";
inline constexpr const char* kMsgQuantityLocked =
    "A mennyiség nem módosítható, mert a felhasznált mennyiség nem nulla.";

// The same dialog for an issue piece: number, position and price only shown; "&Ment" lowers
// the quantity. 1 when changed.
int issueQuantityChangeDialog(Connection& connection, LockFile& locks,
                              const SystemParameters& parameters, const std::string& number,
                              const std::string& position, const std::string& price,
                              const std::string& quantity);

}  // namespace kerto
