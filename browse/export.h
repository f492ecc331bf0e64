// Export of a browser: its rows as a CSV text, as an HTML page with one table, or, for a master
// with a detail browser, as an HTML page where every master row carries its detail rows in a
// table a click shows or hides. The writers walk the cursor from the first row to the end and
// leave it where it stood; progress goes to the user's progress indicator and status line.
//
// CSV files are UTF-8 with a byte order mark, values holding ";", '"', CR or LF quoted with
// inner quotes doubled. HTML pages are UTF-8 and say so; every text is escaped.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Cursor;
class TableBrowser;

// The columns an export or print of a browser writes: the visible ones (hidden columns may
// hold what must not leave the program).
struct ExportColumns {
    std::vector<std::string> captions;
    std::vector<std::string> fetchNames;
    std::vector<bool> sums;
};
ExportColumns exportColumns(const TableBrowser& browser);

// Writes the rows of the cursor. Captions may be null: the header then shows the cursor's
// column names. Numeric columns get `decimal` in place of their first ".". 1 on success; 0 when
// the file cannot be created, a write or the close fails, or the rows cannot be read.
int writeCsv(Cursor& cursor, const std::string& path, const std::vector<std::string>* captions,
             const std::vector<std::string>& fetchNames, bool header, char decimal);

// Writes the page with the title and one table. With sums (one flag per column), a last row
// holds the totals of the flagged numeric columns. 1 / 0 as writeCsv.
int writeHtml(Cursor& cursor, const std::string& path, const std::string& title,
              const std::vector<std::string>* captions, const std::vector<std::string>& fetchNames,
              const std::vector<bool>* sums);

// Writes every master row with the detail rows that belong to it (the detail browser, the
// master's next, is queried for each master row through the master's row-change hook). The
// master and its detail show the same rows afterwards. 1 / 0 as writeCsv.
int writeHtmlDetail(const std::string& path, const std::string& title, TableBrowser& master);

enum class ExportMode { Csv, Html, HtmlDetail };

// An export of the browser as the export dialog runs it: the visible columns with their
// captions, the page title "<company> - <caption>", CSV with a header and ",". The browser
// shows the same rows afterwards. 1 / 0 as writeCsv.
int exportBrowser(TableBrowser& browser, ExportMode mode, const std::string& path);

// The "EXPORT" dialog over the browser.
int exportDialog(TableBrowser& browser);

// The messages of the export.
inline constexpr const char* kExportDone = "A táblázat exportja sikeresen lefutott!";
inline constexpr const char* kExportFailed = "A táblázat exportja sikertelen!";
inline constexpr const char* kExportNoDetail = "Nincs alárendelt táblázat!";
inline constexpr const char* kExportNoFileName = "A fájnév kitöltése kötelező!";

// Ids of the "EXPORT" dialog.
inline constexpr int kExportFileName = 201;
inline constexpr int kExportBrowse = 301;
inline constexpr int kExportMode = 202;
inline constexpr int kExportDetail = 203;
inline constexpr int kExportProgress = 303;
inline constexpr int kExportStatus = 103;
inline constexpr int kExportSave = 1;
inline constexpr int kExportClose = 2;

// Puts the export dialog into browserDialogs().
void registerExport();

}  // namespace kerto
