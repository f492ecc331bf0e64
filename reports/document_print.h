// The general print of a stock document: the dialog that asks for its number, the 132-column
// layout through the print device (a head on every page, one row per line, the total and the
// signatures), and the printed flag that freezes the document once a job really went out.
// Callers pass plain values (kind, number); nothing here reads a browser.
#pragma once

#include <string>

namespace kerto {

class Connection;
class LockFile;
struct SystemParameters;
struct PrinterSettings;

inline constexpr const char* kDocumentPrintTemplate = "P21BIZONYLAT";
inline constexpr const char* kIssueRangeTemplate = "P21BIZONYLATDAVADUD";
inline constexpr const char* kDocumentPrintTitle = "Bizonylat nyomtatás";
inline constexpr const char* kPaymentsPrintTitle = "Bevét bizonylat teljesítések";
inline constexpr const char* kNoSuchDocument = "Nem létező bizonylatszám!";
inline constexpr const char* kRangeMixed =
    "A megadott bizonylatok nem egy költségviselőhöz és dátumhoz tartoznak.";
inline constexpr const char* kRangeNotPrintable = "A megadott bizonylatszámok nem nyomtathatóak!";
// The flag is not written when region 12 is held elsewhere or the lines changed meanwhile.
inline constexpr const char* kPrintedFlagBusy =
    "A bizonylat zárolása sikertelen, a nyomtatott jelzés nem írható!";
inline constexpr const char* kPrintedFlagStale =
    "A bizonylat a nyomtatás óta megváltozott, nem jelölhető nyomtatottnak!";
inline constexpr const char* kPrintedFlagFailed = "A nyomtatott jelzés írása sikertelen!";

inline constexpr const char* kDocumentTextFile = "bizonylat.prn";
inline constexpr const char* kIssueRangeTextFile = "kiadas_bizonylat.prn";
inline constexpr int kDocumentPrintWidth = 132;

// Modes of the print: a receipt with its payment entries under each line, or the document.
inline constexpr int kPrintWithPayments = 0;
inline constexpr int kPrintDocument = 1;

// The control ids of the dialogs' fields.
inline constexpr int kNumberLabel = 101;
inline constexpr int kNumberEdit = 201;
inline constexpr int kFirstNumberLabel = 101;
inline constexpr int kFirstNumberEdit = 201;
inline constexpr int kLastNumberLabel = 102;
inline constexpr int kLastNumberEdit = 202;
inline constexpr int kDateLabel = 103;
inline constexpr int kDateEdit = 203;
inline constexpr int kCostBearerLabel = 104;
inline constexpr int kCostBearerEdit = 204;

// What a print came to.
enum class PrintOutcome : int {
    Nothing = 0,  // no such document, no lines, or the job could not be made
    Shown = 1,    // the job was handed on (preview closed, saved to a file): nothing changes
    Printed = 2,  // the job reached a printer or the port, and the document is marked printed
    PrintedUnmarked = 3,  // printed, but the flag could not be written (a message said why)
};

// The print of one document (kind, number) with the given printer settings: a graphic job for
// the print mode "DC", else the text job "bizonylat.prn" in the user's working directory. The job
// is finished through the print presenter; when the device then reports it printed, BF_09 becomes
// "I" under the headers' lock region, as long as the document still has the lines that were
// printed.
PrintOutcome printDocument(Connection& connection, LockFile& locks,
                           const SystemParameters& parameters, const PrinterSettings& settings,
                           const std::string& kind, const std::string& number, int mode,
                           const std::string& title = kDocumentPrintTitle);

// The issues numbered first to last (kind "04") in one job ("kiadas_bizonylat.prn" for a text
// job). They must share the date (stored form) and the cost bearer given; each one printed is
// marked as printed. kRangeMixed or kRangeNotPrintable in `refusal` when nothing was printed
// for that reason.
PrintOutcome printIssueRange(Connection& connection, LockFile& locks,
                             const SystemParameters& parameters, const PrinterSettings& settings,
                             const std::string& first, const std::string& last,
                             const std::string& date, const std::string& costBearer,
                             std::string* refusal = nullptr);

// The dialog: "P21BIZONYLAT" with the number preset (kind "04" under the system parameter
// "DAVADUD": "P21BIZONYLATDAVADUD" with a number range, date and cost bearer), confirming
// prints with the current user's printer settings. The outcome of the last print, Nothing when
// the dialog was closed.
PrintOutcome printDocumentDialog(Connection& connection, LockFile& locks,
                                 const SystemParameters& parameters, const std::string& kind,
                                 const std::string& number, int mode);

// The menu function "P21_BIZONYLAT(kind)": kind from arg1 ("01" when empty), the dialog when
// the rights allow listing (positions 4 and 5 "I"). 1 when something was printed or shown.
int documentPrintFunction(Connection& connection, LockFile& locks,
                          const SystemParameters& parameters, const std::string& user,
                          const std::string& rights, const std::string& arg1,
                          const std::string& arg2, int command);

// A document number as stored: digits left-padded with "0" to 6; other texts unchanged.
std::string documentNumberText(const std::string& typed);

}  // namespace kerto
