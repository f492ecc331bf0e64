// Issues from a spreadsheet (an Excel workbook or its CSV export): the rows with a negative
// quantity become the lines of one issue, posted in one transaction, and nothing at all when any
// item is short.
#pragma once

#include <string>
#include <vector>

#include "documents/receipt.h"

namespace kerto {

class Connection;
struct SystemParameters;
class LockFile;

inline constexpr const char* kMsgImportEmpty = "Üres paraméter tábla!";
inline constexpr const char* kImportTitle = "Navision import kiválasztása";
inline constexpr const char* kMsgImportFileUnreadable = "A fájl nem olvasható: ";
// A CSV file is read whole and split into cells: past this size it could take gigabytes.
inline constexpr long kMaxImportCsvBytes = 8L * 1024 * 1024;
inline constexpr const char* kMsgImportCsvTooLarge =
    "Az importfájl túl nagy: legfeljebb 8 MB olvasható be.";
inline constexpr const char* kImportFilter = "Excel fájlok (*.xls *.xlsx *.csv)";

struct ImportRow {
    std::string item;         // "Item Number"
    std::string description;  // "Description"
    std::string date;         // "Posting Date"
    std::string quantity;     // "Qty" as written (negative for an issue)
};

// A sheet as rows of cell texts (platform/spreadsheet.h), or the lines of a CSV text.
using ImportTable = std::vector<std::vector<std::string>>;

// The rows whose "Qty" is below 0; the first row that is not blank names the columns (in any
// letter case), blank rows are passed over. A "Posting Date" given as a serial day number
// becomes "YYYY-MM-DD". False when one of the four columns is missing.
bool importRowsOf(const ImportTable& table, std::vector<ImportRow>& rows);

// The same of a CSV text (UTF-8, or Windows-1250 when it is no valid UTF-8; ";" or ","
// between fields, the first line naming the columns).
bool readImportCsv(const std::string& text, std::vector<ImportRow>& rows);

// The rows of a file: a ".csv" one as CSV, any other as an Excel workbook (.xls, .xlsx),
// whose sheet of the name is read, or its first sheet when it has none of that name. 0 after
// telling the user why not: a file that cannot be read, or one without the four columns
// ("Üres paraméter tábla!").
int readImportFile(const std::string& path, const std::string& sheetName,
                   std::vector<ImportRow>& rows);

// Posts the rows as one issue of the warehouse with the reference (BF_18) and cost bearer
// (BF_08). Before anything is written each item's stock is compared with what its rows take;
// every row of a short item is reported as "Nincs elegendő készlet : item - description - date
// - quantity in stock", the date in the screen's format, and nothing is posted. No rows: "Üres
// paraméter tábla!". 1 with the issue's number.
int importIssues(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                 const std::vector<ImportRow>& rows, const std::string& reference,
                 const std::string& warehouse, const std::string& bearer, PostedLine& posted);

// The whole import of a file, as the dialog and kertoctl run it: readImportFile with the sheet
// named by the system parameter "KI_XLS", then importIssues.
int importIssueFile(Connection& connection, LockFile& locks, const SystemParameters& parameters,
                    const std::string& path, const std::string& reference,
                    const std::string& warehouse, const std::string& bearer, PostedLine& posted);

}  // namespace kerto
