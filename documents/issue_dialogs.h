// The issue entry dialogs: the header form ("T010KI") in its append, modify and storno modes
// with the line entry it opens, and the reference-number form ("T010KIDAVADUD") that holds
// header and line in one dialog, with its modify form ("T010KIDAVADUDMOD").
#pragma once

#include <functional>
#include <string>

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;
struct IssueInput;

inline constexpr const char* kIssueHeaderTemplate = "T010KI";
inline constexpr const char* kIssueCaption = "Kiadás";
inline constexpr int kIssueNumberId = 202;
inline constexpr int kIssueDateId = 204;
inline constexpr int kIssueCentreId = 206;
inline constexpr int kIssueTypeId = 207;
inline constexpr int kIssueBearerId = 208;
inline constexpr int kIssueRemarkId = 216;
inline constexpr int kIssueNetId = 213;
inline constexpr int kIssueVatId = 214;
inline constexpr int kIssueGrossId = 252;
inline constexpr int kIssueTypeNameId = 254;
inline constexpr int kIssueCentreNameId = 255;
inline constexpr int kIssueBearerNameId = 256;
inline constexpr int kIssueReferenceId = 418;
inline constexpr int kIssueNextId = 501;
inline constexpr int kIssueExitId = 502;

inline constexpr const char* kIssueLineCaption = "Kiadás tételek";
inline constexpr const char* kIssueExtendTitle = "Kiadás bizonylat bővítés";
inline constexpr const char* kIssueExtendQuestion =
    "Már létező nem nyomtatott számlaszám.\r\nBővíteni akarja új tételekkel?";

// The issue line's price field only shows: "Elszámoló ár" when "ELSZAR" names BT_06, else the
// item's last purchase price "Ut.besz.ár".
std::string issuePriceLabel(const SystemParameters& parameters);

// Totals of an issue as the header form shows them (two decimals, gross = net + VAT).
struct IssueTotals {
    std::string net, vat, gross;
};
// The totals summed from the issue's lines, valued by the price column of "ELSZAR" as the
// header's are; zero for an issue without lines.
IssueTotals issueLineTotals(Connection& connection, const SystemParameters& parameters,
                            const std::string& number);

// The append mode's number: empty starts a new issue; else it must name an open issue and the
// user must agree to extend it ("Kiadás bizonylat bővítés"); its header is then read into
// `header`. 1 to go on, 0 after the message or a No.
int acceptIssueNumber(Connection& connection, std::string& number, IssueInput& header);

// The line entry ("T010BEVETRECORD" captioned "Kiadás tételek") for the issue of `header`
// (number empty: a new one, numbered with its first line). The item is checked when its field
// is left; "&Ment" posts the line through postIssueLine, clears the line fields, shows the
// issue's lines newest first and calls `posted` with the issue's number. The number of lines
// posted.
int issueLineDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                    IssueInput& header,
                    const std::function<void(const std::string& number)>& posted = {});

// The header form in the form engine's modes kFormAppend, kFormModify and kFormDelete. Append:
// an empty or extendable number, "&Tovább" opens the line entry, whose postings show the
// totals here as they grow. Modify: "&Tovább" saves the changed header and moves its lines'
// date. Storno: "&Tovább" closes and changes nothing. 1 when something was written.
int issueHeaderDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      int mode, const std::string& number);

// The reference-number form: reference, date, cost bearer and remark with the line's fields
// in one dialog. The reference is looked up before the first line ("Már létező hivatkozási
// szám.\r\nFolytassam?"); the header fields are fixed once the issue has its first line. The
// number of lines posted.
inline constexpr const char* kIssueReferenceTemplate = "T010KIDAVADUD";
inline constexpr const char* kIssueReferenceModifyTemplate = "T010KIDAVADUDMOD";
inline constexpr int kReferenceNumberId = 402;
inline constexpr int kReferenceDateId = 404;
inline constexpr int kReferenceBearerId = 408;
inline constexpr int kReferenceRemarkId = 416;
inline constexpr const char* kMsgReferenceChecking = "Hivatkozási szám ellenőrzés...";
inline constexpr const char* kMsgReferenceExists = "Már létező hivatkozási szám.\r\nFolytassam?";
int issueReferenceDialog(Connection& connection, LockFile& locks,
                         const SystemParameters& parameters);

// The reference-number form's modify dialog: the number shown, the header fields saved as the
// header form's modify mode saves them. 1 when saved.
int issueReferenceModifyDialog(Connection& connection, LockFile& locks, const std::string& number);

// A new issue from the issue browser: refused in simplified records, else the reference-number
// form when "DAVADUD" is set, the header form otherwise, with the warehouse of "EGYRAKTAR"
// preset. 1 when lines were posted.
int newIssueDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters);
// The modify dialog of the issue's form: the reference-number modify form or the header form.
int changeIssueDialog(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                      const std::string& number);

}  // namespace kerto
