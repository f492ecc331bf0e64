/*
 * Writes a browser's rows to a CSV file, an HTML table, or an HTML page in which each master row
 * is followed by its detail rows. It also runs the export dialog that chooses among these. The
 * writers gather text in OutputFile's buffer, which is flushed when it reaches 64 KiB and checked
 * on close. Progress reports at most once per whole percent, and KeptPosition saves and restores
 * the cursor around a writer. exportBrowser picks the writer, and the dialog installs
 * DialogProgress as the user IO for the length of the export. A result is 1 only when the file
 * closed cleanly and reading stopped at end of data.
 */
#include "browse/export.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "browse/table_browser.h"
#include "db/column_kind.h"
#include "db/cursor.h"
#include "db/return_codes.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/user_io.h"
#include "rtl/dates.h"
#include "rtl/format.h"
#include "rtl/markup.h"
#include "rtl/settings.h"

namespace kerto {
namespace {

// Bytes gathered before one write: a call per value would dominate big exports.
constexpr std::size_t kFlushSize = 1 << 16;

// The output file: created or truncated; every write and the close are checked, so that a full
// disk is a failure and not a short file reported as written.
class OutputFile {
  public:
    // "w+b" creates or truncates the file, and binary mode writes "\r\n" unchanged. The extra 4096
    // bytes leave room for the row appended before flushIfFull checks the size, since the buffer
    // may pass kFlushSize by one row.
    explicit OutputFile(const std::string& path) : file_(std::fopen(path.c_str(), "w+b")) {
        buffer_.reserve(kFlushSize + 4096);
    }
    ~OutputFile() {
        // Only close flushes; the destructor just releases the handle, so every writer calls close
        // to get its result.
        if (file_) std::fclose(file_);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool opened() const { return file_ != nullptr; }
    std::string& text() { return buffer_; }
    void flushIfFull() {
        if (buffer_.size() >= kFlushSize) flush();
    }
    // True when every byte reached the file and it closed cleanly.
    bool close() {
        flush();
        // flush does nothing without a file, so a file that never opened reports false.
        if (!file_) return false;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return ok_ && closed;
    }

  private:
    void flush() {
        if (!file_ || buffer_.empty()) return;
        // A short write marks the file as failed, but the buffer is still cleared; later writes go
        // on, and the failure stays in ok_ until close reports it.
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) ok_ = false;
        buffer_.clear();
    }

    std::FILE* file_;
    std::string buffer_;
    bool ok_ = true;
};

// The record number and the count on the status line and the progress indicator. The count is
// known once the cursor has counted; without it nothing is shown. The indicator moves in whole
// percents, so the screen is touched at most a hundred times however long the export is.
class Progress {
  public:
    // The row count is read once here; a cursor that has not counted gives 0 or less, and then
    // step shows nothing.
    explicit Progress(const Cursor& cursor) : count_(cursor.rowCount()) {}
    // Clears the bar and the status text only if step ever showed them.
    ~Progress() {
        if (shown_) {
            userIo().progress(0, 0);
            userIo().status("");
        }
    }
    void step(long record) {
        if (count_ <= 0) return;
        // Example: with a count of 250, record 3 gives 300 / 250 = 1 and record 4 gives 400 / 250
        // = 1, so record 4 is skipped. The last record is always shown, so the status ends at
        // "250/250".
        const long percent = record * 100 / count_;
        if (shown_ && percent == percent_ && record != count_) return;
        percent_ = percent;
        shown_ = true;
        userIo().progress(percent, 100);
        char text[48];
        std::snprintf(text, sizeof text, "%ld/%ld", record, count_);
        userIo().status(text);
    }

  private:
    long count_;
    long percent_ = -1;
    bool shown_ = false;
};

// The cursor goes back to where it stood however the writer ends.
class KeptPosition {
  public:
    // The saved position is restored in the destructor, on every return path of the writer.
    KeptPosition(Cursor& cursor, long adjust) : cursor_(cursor) { cursor_.savePosition(adjust); }
    ~KeptPosition() { cursor_.restorePosition(); }
    KeptPosition(const KeptPosition&) = delete;
    KeptPosition& operator=(const KeptPosition&) = delete;

  private:
    Cursor& cursor_;
};

void appendCsvValue(std::string& out, const std::string& value) {
    // A value without ';', a double quote, CR or LF is written bare. Any other value is quoted
    // with its inner quotes doubled, so a"b becomes "a""b".
    if (value.find_first_of(";\"\r\n") == std::string::npos) {
        out += value;
        return;
    }
    out += '"';
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A number with two decimals and "," as its sign. Wide enough for any amount the program
// keeps: a narrower text would turn a big value into "0.00".
std::string twoDecimals(long double value) {
    // Only the first '.' becomes ','; for example, a text of 1234.50 becomes 1234,50.
    std::string text = trim(numberText(value, 19, 2));
    if (auto dot = text.find('.'); dot != std::string::npos) text[dot] = ',';
    return text;
}

// The upper flag picks the tag case: table exports use upper case and the detail page uses lower
// case. An empty value becomes &nbsp;.
void htmlCell(std::string& out, const std::string& value, ColumnKind kind, bool upper) {
    const char* open = upper ? "<TD>" : "<td>";
    const char* openRight = upper ? "<TD align=\"right\">" : "<td align=\"right\">";
    const char* close = upper ? "</TD>" : "</td>";
    if (value.empty()) {
        out += open;
        out += "&nbsp;";
        out += close;
        return;
    }
    if (kind == ColumnKind::Date) {
        int year = 0, month = 0, day = 0;
        out += open;
        // A date is parsed through dayFromCompact and splitDay and written as YYYY.MM.DD; a value
        // that does not parse is written escaped, as it stands.
        if (splitDay(dayFromCompact(value), year, month, day)) {
            char text[48];
            std::snprintf(text, sizeof text, "%04ld.%02ld.%02ld", static_cast<long>(year),
                          static_cast<long>(month), static_cast<long>(day));
            out += text;
        } else {
            appendMarkupEscaped(out, value);
        }
        out += close;
        return;
    }
    if (kind == ColumnKind::Numeric) {
        out += openRight;
        // A numeric value without '.' is written as it stands; one with '.' is reformatted to two
        // decimals with ','. Both are right-aligned.
        if (value.find('.') == std::string::npos)
            appendMarkupEscaped(out, value);
        else
            out += twoDecimals(std::strtold(value.c_str(), nullptr));
        out += close;
        return;
    }
    out += open;
    appendMarkupEscaped(out, value);
    out += close;
}

// The kind of each column from the cursor's column types.
std::vector<ColumnKind> kindsOf(const Cursor& cursor, const std::vector<std::string>& names) {
    std::vector<ColumnKind> kinds;
    kinds.reserve(names.size());
    // Each column's kind is looked up once per export, not once per row.
    for (const std::string& name : names) kinds.push_back(columnKind(cursor.fieldType(name)));
    return kinds;
}

// The header text of column i: its caption, or the cursor's name of the column.
std::string headerText(const Cursor& cursor, const std::vector<std::string>* captions,
                       const std::vector<std::string>& names, std::size_t i) {
    // The caption is used when one exists at that index; otherwise the cursor's column name, and
    // if the cursor has no such column, the fetch name.
    if (captions && i < captions->size()) return (*captions)[i];
    const CursorColumn* c = cursor.column(cursor.fieldIndex(names[i]));
    return c ? c->name : names[i];
}

// Rows read from the first to the end; an error while reading is a failure, the end is not.
bool readToEnd(int rc) {
    // The loops stop at the first code that is not OK, so only no-data means the end was reached;
    // any other code there is a read error.
    return odbcNoData(rc);
}

int csvRows(Cursor& cursor, const std::string& path, const std::vector<std::string>* captions,
            const std::vector<std::string>& names, bool header, char decimal) {
    OutputFile file(path);
    if (!file.opened()) return 0;
    std::string& out = file.text();
    out += "\xEF\xBB\xBF";
    if (header) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) out += ';';
            appendCsvValue(out, headerText(cursor, captions, names, i));
        }
        out += "\r\n";
    }
    const std::vector<ColumnKind> kinds = kindsOf(cursor, names);
    Progress progress(cursor);
    long record = 0;
    int rc = cursor.goTop();
    std::string value;
    for (; odbcOk(rc); rc = cursor.skip(1)) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) out += ';';
            value = cursor.field(names[i]);
            // In numeric columns the first '.' becomes the decimal character. exportBrowser passes
            // ',', so "12.5" becomes "12,5", which stays unquoted because ',' is not a trigger for
            // quoting and the separator is ';'.
            if (kinds[i] == ColumnKind::Numeric)
                if (auto dot = value.find('.'); dot != std::string::npos) value[dot] = decimal;
            appendCsvValue(out, value);
        }
        out += "\r\n";
        file.flushIfFull();
        progress.step(++record);
    }
    const bool closed = file.close();
    // Both conditions must hold: the file closed with every byte written, and reading ended at
    // no-data.
    return closed && readToEnd(rc) ? 1 : 0;
}

constexpr const char* kStyle =
    "<style type=\"text/css\">table.export {  border-width: 1px;  border-spacing: ;  "
    "border-style: outset;  border-color: black;  border-collapse: collapse;  "
    "background-color: white;}table.export th {  border-width: 1px;  padding: 3px;  "
    "border-style: dotted;  border-color: red;  background-color: #f0f0f0;}table.export td {  "
    "border-width: 1px;  padding: 3px;  border-style: dotted;  border-color: red;  align: "
    "\"right\";}</style>";

int htmlRows(Cursor& cursor, const std::string& path, const std::string& title,
             const std::vector<std::string>* captions, const std::vector<std::string>& names,
             const std::vector<bool>* sums) {
    OutputFile file(path);
    if (!file.opened()) return 0;
    std::string& out = file.text();
    out += kStyle;
    out +=
        "<HTML>\r\n<HEAD>\r\n<META http-equiv=\"content-type\" content=\"TEXT/HTML; "
        "charset=UTF-8\"><TITLE>";
    appendMarkupEscaped(out, title);
    out += "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<TABLE class=\"export\">\r\n<TR>";
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += "<TH>";
        appendMarkupEscaped(out, headerText(cursor, captions, names, i));
        out += "</TH>";
    }
    out += "</TR>\r\n";
    const std::vector<ColumnKind> kinds = kindsOf(cursor, names);
    std::vector<long double> totals(names.size(), 0);
    // A column is summed only when sums is given, the index is in range, its flag is set and the
    // column is numeric.
    auto summed = [&](std::size_t i) {
        return sums && i < sums->size() && (*sums)[i] && kinds[i] == ColumnKind::Numeric;
    };
    Progress progress(cursor);
    long record = 0;
    int rc = cursor.goTop();
    for (; odbcOk(rc); rc = cursor.skip(1)) {
        out += "<TR>";
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& value = cursor.field(names[i]);
            htmlCell(out, value, kinds[i], true);
            // The totals are parsed from the raw field text, not from the formatted cell.
            if (summed(i)) totals[i] += std::strtold(value.c_str(), nullptr);
        }
        out += "</TR>\r\n";
        file.flushIfFull();
        progress.step(++record);
    }
    // The totals row appears only when sums is given; exportBrowser passes nullptr, so browser
    // HTML exports have no totals row.
    if (sums) {
        out += "<TR>";
        for (std::size_t i = 0; i < names.size(); ++i)
            out += summed(i) ? "<TD>" + twoDecimals(totals[i]) + "</TD>" : "<TD>&nbsp;</TD>";
        out += "</TR>\r\n";
    }
    out += "</TABLE>\r\n</BODY>\r\n</HTML>\r\n";
    const bool closed = file.close();
    return closed && readToEnd(rc) ? 1 : 0;
}

// The columns of a browser the detail page shows: visible, and not computed ("*").
std::vector<std::size_t> detailColumns(const TableBrowser& b) {
    // A '*' in the fetch name marks a computed column; visible computed columns are still left out
    // of the detail page.
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < b.columns.size(); ++i)
        if (b.columns[i].visible && b.columns[i].fetchName.find('*') == std::string::npos)
            shown.push_back(i);
    return shown;
}

void detailCells(std::string& out, const TableBrowser& b, const std::vector<std::size_t>& shown,
                 const std::vector<ColumnKind>& kinds) {
    out += "<tr>";
    for (std::size_t k = 0; k < shown.size(); ++k)
        htmlCell(out, b.cursor->field(b.columns[shown[k]].fetchName), kinds[k], false);
    out += "</tr>\r\n";
}

std::vector<ColumnKind> browserKinds(const TableBrowser& b, const std::vector<std::size_t>& shown) {
    std::vector<ColumnKind> kinds;
    for (std::size_t i : shown)
        kinds.push_back(columnKind(b.cursor->fieldType(b.columns[i].fetchName)));
    return kinds;
}

constexpr const char* kDetailHead =
    "</title>\r\n  <script type=\"text/javascript\">\r\n    function showHide(sElementId, "
    "oCtrl){\r\n      var oEl = document.getElementById(sElementId);\r\n      "
    "if(oEl.style.display == \"block\" || oEl.style.display == \"\") {\r\n        "
    "oEl.style.display = \"none\";\r\n      } else {\r\n        oEl.style.display = "
    "\"block\";\r\n      }\r\n    }\r\n  </script>\r\n</head>\r\n<body>\r\n";

int htmlDetailRows(const std::string& path, const std::string& title, TableBrowser& master) {
    TableBrowser* detail = master.next;
    // The detail is the browser linked as next; both browsers need a cursor, or nothing is
    // written.
    if (!master.cursor || !detail || !detail->cursor) return 0;
    OutputFile file(path);
    if (!file.opened()) return 0;
    std::string& out = file.text();
    out += kStyle;
    out +=
        "<html>\r\n<head>\r\n<meta http-equiv=\"content-type\" content=\"TEXT/HTML; "
        "charset=UTF-8\"><title>";
    appendMarkupEscaped(out, title);
    out += kDetailHead;

    const std::vector<std::size_t> masterShown = detailColumns(master);
    const std::vector<std::size_t> detailShown = detailColumns(*detail);
    const std::vector<ColumnKind> masterKinds = browserKinds(master, masterShown);
    std::vector<ColumnKind> detailKinds;
    Cursor& cursor = *master.cursor;
    Progress progress(cursor);
    long record = 0;
    // A read error in any detail fails the whole result, but writing continues through the
    // remaining master rows.
    bool detailRead = true;
    int rc = cursor.goTop();
    for (; odbcOk(rc); rc = cursor.skip(1)) {
        // The record number ties the link in the first header cell to its detail table: the third
        // master row toggles "tab3".
        ++record;
        out += "<table class=\"export\">\r\n<tr>";
        for (std::size_t k = 0; k < masterShown.size(); ++k) {
            const std::string& caption = master.columns[masterShown[k]].caption;
            if (k == 0) {
                out += "<th><a href=\"javascript:void(0)\" onclick=\"showHide('tab" +
                       std::to_string(record) + "',this)\">";
                appendMarkupEscaped(out, caption);
                out += "</a></th>";
            } else {
                out += "<th>";
                appendMarkupEscaped(out, caption);
                out += "</th>";
            }
        }
        out += "</tr>\r\n";
        detailCells(out, master, masterShown, masterKinds);

        // The detail follows this row as it follows the row the user stands on.
        master.holdCursorRow();
        if (master.rowChangeHook) master.rowChangeHook(&master);
        // The detail column kinds are taken once, after the first row change, from the detail
        // cursor as it stands then.
        if (detailKinds.empty()) detailKinds = browserKinds(*detail, detailShown);

        out += "<table class=\"export\" id=\"tab" + std::to_string(record) + "\"><tr>";
        for (std::size_t i : detailShown) {
            out += "<th>";
            appendMarkupEscaped(out, detail->columns[i].caption);
            out += "</th>";
        }
        out += "</tr>\r\n";
        int drc = detail->cursor->goTop();
        for (; odbcOk(drc); drc = detail->cursor->skip(1)) {
            detailCells(out, *detail, detailShown, detailKinds);
            file.flushIfFull();
        }
        if (!readToEnd(drc)) detailRead = false;
        // Each master row closes both its detail table and its own table.
        out += "</table>\r\n</table>\r\n";
        file.flushIfFull();
        progress.step(record);
    }
    out += "</body>\r\n</html>\r\n";
    const bool closed = file.close();
    return closed && readToEnd(rc) && detailRead ? 1 : 0;
}

// How far back the cursor goes before an operation over a browser, so that the page shows the
// same rows afterwards (as after an action).
long pageAdjust(const TableBrowser& b) {
    // This is the same adjustment that posted uses for actions, so the page shows the same rows
    // afterwards.
    return b.visibleRows - b.emptyRowsAtBottom();
}

}  // namespace

// Only visible columns are taken, and the three vectors stay parallel, one entry per column.
ExportColumns exportColumns(const TableBrowser& b) {
    ExportColumns columns;
    for (const BrowseColumn& c : b.columns) {
        if (!c.visible) continue;
        columns.captions.push_back(c.caption);
        columns.fetchNames.push_back(c.fetchName);
        columns.sums.push_back(c.sum);
    }
    return columns;
}

int writeCsv(Cursor& cursor, const std::string& path, const std::vector<std::string>* captions,
             const std::vector<std::string>& fetchNames, bool header, char decimal) {
    KeptPosition kept(cursor, 0);
    return csvRows(cursor, path, captions, fetchNames, header, decimal);
}

int writeHtml(Cursor& cursor, const std::string& path, const std::string& title,
              const std::vector<std::string>* captions, const std::vector<std::string>& fetchNames,
              const std::vector<bool>* sums) {
    KeptPosition kept(cursor, 0);
    return htmlRows(cursor, path, title, captions, fetchNames, sums);
}

int writeHtmlDetail(const std::string& path, const std::string& title, TableBrowser& master) {
    if (!master.cursor) return 0;
    // The current row is saved before the export and restored after it, followed by a refresh,
    // because the export moves the master cursor and the detail.
    const int row = master.currentRow;
    int result = 0;
    {
        KeptPosition kept(*master.cursor, pageAdjust(master));
        result = htmlDetailRows(path, title, master);
    }
    master.currentRow = row;
    master.refresh();
    // The detail back to the row the user stands on.
    if (master.next && master.rowChangeHook) master.rowChangeHook(&master);
    return result;
}

int exportBrowser(TableBrowser& b, ExportMode mode, const std::string& path) {
    if (!b.cursor) return 0;
    // The title is the kSetCegnev setting, " - " and the browser caption.
    const std::string title = setting(kSetCegnev) + " - " + b.caption;
    if (mode == ExportMode::HtmlDetail) return writeHtmlDetail(path, title, b);
    const ExportColumns columns = exportColumns(b);
    int result = 0;
    {
        KeptPosition kept(*b.cursor, pageAdjust(b));
        // The CSV gets a header row and ',' as its decimal character; the HTML gets no totals row.
        result =
            mode == ExportMode::Csv
                ? csvRows(*b.cursor, path, &columns.captions, columns.fetchNames, true, ',')
                : htmlRows(*b.cursor, path, title, &columns.captions, columns.fetchNames, nullptr);
    }
    // The refresh runs after KeptPosition has put the cursor back.
    b.refresh();
    return result;
}

namespace {

// The writers' progress shown in the dialog's bar and status text; messages and questions go
// on to the user as before.
class DialogProgress : public UserIo {
  public:
    DialogProgress(Dialog& dialog, UserIo& outer) : dialog_(dialog), outer_(outer) {}
    void message(const std::string& title, const std::string& text) override {
        outer_.message(title, text);
    }
    bool askYesNo(const std::string& title, const std::string& text) override {
        return outer_.askYesNo(title, text);
    }
    // Status text goes to the dialog's status control; the progress is shown as a whole percent
    // and is ignored when the total is 0.
    void status(const std::string& text) override { dialog_.setText(kExportStatus, text); }
    void waitCursor(bool on) override { outer_.waitCursor(on); }
    void progress(long done, long total) override {
        if (total > 0) dialog_.setText(kExportProgress, std::to_string(done * 100 / total));
    }

  private:
    Dialog& dialog_;
    UserIo& outer_;
};

// The folder the save chooser opened last, while the program runs.
std::string& lastExportPath() {
    // Starts at the home directory with "/" appended, and is replaced by each path the user
    // chooses.
    static std::string path = homeDirectory() + "/";
    return path;
}

class ExportDialog : public DialogEvents {
  public:
    explicit ExportDialog(TableBrowser& browser) : browser_(browser) {}

    void onInit(Dialog& d) override {
        d.setTitle("Export >> " + browser_.caption);
        d.setItems(kExportMode, {"Mentés formázott szövegként (CSV)", "Mentés mint HTML"});
        // HTML (item 1) is preselected.
        d.setCurrentItem(kExportMode, 1);
        d.setChecked(kExportDetail, false);
        d.setVisible(kExportProgress, false);
        d.setText(kExportStatus, "");
    }

    bool onCommand(Dialog& d, int id) override {
        switch (id) {
            case kExportBrowse: {
                const std::string chosen = fileSaveDialog(lastExportPath(), "Mentés mint ...");
                if (!chosen.empty()) {
                    lastExportPath() = chosen;
                    d.setText(kExportFileName, chosen);
                }
                return true;
            }
            case kExportDetail:
                // The detail export needs a next browser; without one the box is unchecked again
                // with a message. While the box is checked, the mode is forced to HTML and
                // disabled.
                if (d.isChecked(kExportDetail)) {
                    if (!browser_.next) {
                        d.setChecked(kExportDetail, false);
                        userIo().message(kMessageTitle, kExportNoDetail);
                        return true;
                    }
                    d.setCurrentItem(kExportMode, 1);
                    d.setEnabled(kExportMode, false);
                } else {
                    d.setEnabled(kExportMode, true);
                }
                return true;
            case kExportSave:
                // Done once the rows are written; after a failure the user may try again.
                if (save(d)) d.end(1);
                return true;
            case kExportClose:
                d.end(0);
                return true;
            default:
                return false;
        }
    }

  private:
    // 1 when the rows were written.
    int save(Dialog& d) {
        const std::string path = trim(d.text(kExportFileName));
        if (path.empty()) {
            userIo().message(kMessageTitle, kExportNoFileName);
            d.setFocus(kExportFileName);
            return 0;
        }
        // Detail is chosen only while the box is checked and a next browser exists; otherwise item
        // 0 means CSV and any other item means HTML.
        ExportMode mode = d.isChecked(kExportDetail) && browser_.next ? ExportMode::HtmlDetail
                          : d.currentItem(kExportMode) == 0           ? ExportMode::Csv
                                                                      : ExportMode::Html;
        UserIo& outer = userIo();
        outer.waitCursor(true);
        d.setText(kExportProgress, "0");
        d.setVisible(kExportProgress, true);
        int result = 0;
        {
            DialogProgress shown(d, outer);
            // The writers report through userIo(), so while the export runs, progress and status
            // go to this dialog; the previous user IO is set back before shown is destroyed.
            setUserIo(&shown);
            result = exportBrowser(browser_, mode, path);
            setUserIo(&outer);
        }
        d.setVisible(kExportProgress, false);
        d.setText(kExportStatus, "");
        outer.waitCursor(false);
        // The result message comes after the bar is hidden and the wait cursor is off.
        outer.message(kMessageTitle, result ? kExportDone : kExportFailed);
        return result ? 1 : 0;
    }

    TableBrowser& browser_;
};

}  // namespace

int exportDialog(TableBrowser& browser) {
    ExportDialog events(browser);
    return runDialog("EXPORT", events);
}

void registerExport() {
    // Whatever asks, the rows leave the program only with the print right.
    browserDialogs().exportGrid = [](TableBrowser& b) {
        // Only a rights string long enough to hold kRightPrint, with 'I' at that position, opens
        // the dialog; in every other case nothing happens and nothing is said.
        if (b.rights.size() > kRightPrint && b.rights[kRightPrint] == 'I') exportDialog(b);
    };
}

}  // namespace kerto
