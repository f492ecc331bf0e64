/*
 * Records a print job either as a text file for the character printer or as page files for the
 * page printer. create chooses the kind from whether a text path is given; startDoc, then newPage
 * and say, drawLine or box per page, and finally finish must run in that order. finish either
 * prints the recorded pages directly or hands the device to the installed presenter. destroy
 * deletes the recorded pages and the job's directory, and create calls it first, so one device can
 * be reused for job after job. readPrinterSettings and removeStalePreviewDirectories are free
 * helpers for the user's printer settings and for directories left by earlier jobs.
 */
#include "print/print_device.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/cursor_guard.h"
#include "db/parameters.h"
#include "db/printer_codes.h"
#include "db/sql_text.h"
#include "platform/page_canvas.h"
#include "platform/paths.h"
#include "platform/user_io.h"
#include "rtl/code_pages.h"
#include "rtl/format.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

constexpr std::size_t kTitleLength = 259;
constexpr const char* kPreviewFolder = "kerto-preview/";
constexpr const char* kNoDefaultPrinter = "Nincs alapértelmezett nyomtató!";
constexpr const char* kDefaultPrintFont = "Courier New";
// Text jobs: a page break, and a line end.
constexpr char kPageBreak[] = {0x1B, 0x0C, 0x0D, 0x0A};
constexpr char kLineEnd[] = {0x0D, 0x0A};

PrintPresenter& presenterSlot() {
    // An empty presenter means that finish only reports success.
    static PrintPresenter presenter;
    return presenter;
}

// The program's texts in the printer's code page. Bytes that are not UTF-8 are the printer's
// own control bytes (decoded from sys05) and reach the file as they are.
std::string printerBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = 0;
        const char32_t cp = decodeUtf8(text, pos, &len);
        // A single undecodable byte is copied as it is; any code point with no byte in the
        // printer's code page becomes '?'.
        if (cp == kReplacementChar && len == 1) {
            out += text[pos];
        } else {
            const int byte = unicodeToCp1250(cp);
            out += byte < 0 ? '?' : static_cast<char>(byte);
        }
        pos += len;
    }
    return out;
}

// The folder of every job's directory under a temporary directory (the system's when empty).
std::string previewRoot(const std::string& dir) {
    return scratchDirectory(dir) + kPreviewFolder;
}

bool isOn(const std::string& flag) {
    const std::string f = trim(flag);
    // After trimming, only "T", "t", "1" and "I" count as on; everything else, including an empty
    // flag, is off.
    return f == "T" || f == "t" || f == "1" || f == "I";
}

}  // namespace

struct PrintDevice::TextStream {
    std::FILE* file = nullptr;
    // Once a write fails, failed stays set and every later write is skipped until startDoc resets
    // it.
    bool failed = false;

    ~TextStream() { close(); }
    void write(const char* bytes, std::size_t size) {
        if (!file || failed || size == 0) return;
        if (std::fwrite(bytes, 1, size, file) != size) failed = true;
    }
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }
    // Flushes and closes; false when any write failed.
    bool close() {
        // Closing twice is harmless: the second call only reports whether any write failed.
        if (!file) return !failed;
        if (std::fflush(file) != 0 || std::ferror(file)) failed = true;
        if (std::fclose(file) != 0) failed = true;
        file = nullptr;
        return !failed;
    }
};

int fontPixels(double points, int pixelsPerInch) {
    // For example, 12 points at 300 pixels per inch give 50 pixels.
    return static_cast<int>(std::lround(points * pixelsPerInch / 72.0));
}

PrintDevice::PrintDevice() = default;

PrintDevice::~PrintDevice() {
    destroy();
}

int PrintDevice::create(const std::string& title, bool preview, int columns, bool characterGrid,
                        const std::string& textPath, int textLines,
                        const PrinterSettings& settings) {
    // Clearing first removes any earlier job's pages and directory, so re-creating a device starts
    // from nothing.
    destroy();
    workDirectory_ = settings.workDirectory;
    fontFace_ = trim(settings.font);
    title_ = std::string(cutChars(title, kTitleLength));
    preview_ = preview;
    characterGrid_ = characterGrid;
    if (!textPath.empty()) {
        textPath_ = textPath;
        port_ = setting(kSetPrinterTo);
        currentLine_ = 0;
        currentColumn_ = 0;
        // Widths from 81 to 132 are raised to 132 and anything below 80 becomes 80: 100 columns
        // give 132, while 200 stay 200.
        if (columns < 80)
            columns_ = 80;
        else if (columns > 80 && columns <= 132)
            columns_ = 132;
        else
            columns_ = columns;
        linesPerPage_ = textLines;
        text_ = std::make_unique<TextStream>();
        usable_ = true;
        return 1;
    }

    columns_ = std::max(80, columns);
    canvas_ = makePageCanvas();
    if (!canvas_) return 0;  // no way to record pages here: startDoc fails
    // The metrics depend on the column count, so columns_ must be set before this call.
    computeMetrics();
    if (!preview_) {
        printer_ = makePagePrinter();
        // The printer is chosen now so that startDoc can refuse at once; printDirect chooses it
        // again before printing.
        defaultPrinter_ = printer_ && printer_->chooseDefault(landscape_);
    }

    // Each job records into a fresh directory of its own that nobody else can read.
    const std::string root = previewRoot(workDirectory_);
    if (!makeDirectories(root)) {
        userIo().message(kMessageTitle, "Az ideiglenes könyvtár nem hozható létre: " + root);
        return 0;
    }
    std::string pattern = root + "XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the new directory's
    // path.
    if (!mkdtemp(pattern.data())) {
        userIo().message(kMessageTitle, "Az ideiglenes könyvtár nem hozható létre: " + root);
        return 0;
    }
    directory_ = pattern + "/";
    usable_ = true;
    return 1;
}

void PrintDevice::destroy() {
    // A page still open is closed before its file is removed.
    if (pageOpen_ && canvas_) canvas_->endPage();
    pageOpen_ = false;
    std::error_code ec;
    for (const std::string& page : pages_) std::filesystem::remove(page, ec);
    if (!directory_.empty()) std::filesystem::remove(directory_, ec);  // only when empty
    pages_.clear();
    directory_.clear();
    text_.reset();
    canvas_.reset();
    printer_.reset();
    title_.clear();
    docName_.clear();
    textPath_.clear();
    port_.clear();
    // Every flag and counter goes back to its starting value, so usable_ is false until the next
    // create.
    preview_ = characterGrid_ = landscape_ = printed_ = usable_ = false;
    defaultPrinter_ = writeFailed_ = false;
    columns_ = 80;
    linesPerPage_ = lineHeight_ = cellWidth_ = fontHeight_ = 0;
    leftMargin_ = topMargin_ = 0;
    pageCounter_ = currentLine_ = currentColumn_ = 0;
}

int PrintDevice::startDoc(const std::string& name) {
    if (!usable_) return 0;
    if (isText()) {
        // A second startDoc starts a fresh file: "w+b" truncates whatever an earlier run wrote.
        text_->close();
        text_->failed = false;
        text_->file = std::fopen(textPath_.c_str(), "w+b");
        if (!text_->file) {
            userIo().message(kMessageTitle, "A nyomtatási fájl nem hozható létre: " + textPath_);
            return 0;
        }
        return 1;
    }
    if (!preview_) {
        if (!defaultPrinter_) {
            userIo().message(kMessageTitle, kNoDefaultPrinter);
            return 0;
        }
        // Only a direct job keeps the name; printDirect uses the title when it is empty.
        docName_ = name;
    }
    return 1;
}

int PrintDevice::newPage() {
    if (!usable_) return 0;
    // Text jobs count pages too, but their page breaks come from sayText when the row goes
    // backwards.
    ++pageCounter_;
    if (isText()) return 1;
    if (pageOpen_) endPage();
    char name[32];
    // The counter is zero-padded, so page 7 records as "BT0007.pic"; removeStalePreviewDirectories
    // matches this pattern.
    std::snprintf(name, sizeof name, "BT%04ld.pic", pageCounter_);
    const std::string path = directory_ + name;
    if (!canvas_->beginPage(path, pageGeometry())) {
        reportWriteFailure(path);
        return 0;
    }
    pages_.push_back(path);
    pageOpen_ = true;
    return 1;
}

int PrintDevice::endPage() {
    // Nothing to end counts as success.
    if (!usable_ || isText() || !pageOpen_) return 1;
    pageOpen_ = false;
    if (canvas_->endPage()) return 1;
    // A page that could not be written is no page of the job.
    const std::string path = pages_.back();
    pages_.pop_back();
    reportWriteFailure(path);
    return 0;
}

int PrintDevice::finish() {
    if (!usable_) return 0;
    if (isText()) {
        if (!text_->close()) {
            userIo().message(kMessageTitle, "A nyomtatási fájl nem írható: " + textPath_);
            return 0;
        }
    } else {
        // Any page that failed earlier makes the whole job fail, even when the last page was
        // written.
        if (pageOpen_ && !endPage()) return 0;
        if (writeFailed_) return 0;
        // A direct job goes to the printer and never reaches the presenter.
        if (!preview_) return printDirect();
    }
    const PrintPresenter& presenter = printPresenter();
    return presenter ? presenter(*this) : 1;
}

int PrintDevice::printDirect() {
    if (!defaultPrinter_ || !printer_) {
        userIo().message(kMessageTitle, kNoDefaultPrinter);
        return 0;
    }
    // The orientation may have changed since the printer was chosen.
    if (!printer_->chooseDefault(landscape_)) {
        userIo().message(kMessageTitle, kNoDefaultPrinter);
        return 0;
    }
    if (!printer_->beginJob(docName_.empty() ? title_ : docName_)) {
        userIo().message("GetLastError", printer_->lastError());
        return 0;
    }
    // Pages print in the order they were recorded.
    for (const std::string& page : pages_) printer_->printPage(page, pageGeometry());
    if (!printer_->endJob()) {
        userIo().message("GetLastError", printer_->lastError());
        return 0;
    }
    // printed_ is set only after the job has ended without error.
    printed_ = true;
    return 1;
}

void PrintDevice::reportWriteFailure(const std::string& path) {
    // Only the first failed page is reported; later ones just keep writeFailed_ set.
    if (!writeFailed_) userIo().message(kMessageTitle, "A nyomtatási oldal nem írható: " + path);
    writeFailed_ = true;
}

int PrintDevice::say(long row, long column, const std::string& text, const std::string& picture,
                     const PrintFont* font, unsigned colour, bool wholeString) {
    if (!usable_) return 0;
    // An empty picture leaves the text as it is.
    const std::string shown = picture.empty() ? text : transform(text, picture);
    if (isText()) return sayText(row, column, shown);
    return sayGraphic(row, column, shown, font, colour, wholeString);
}

int PrintDevice::sayGraphic(long row, long column, const std::string& text, const PrintFont* font,
                            unsigned colour, bool wholeString) {
    if (!pageOpen_) return 0;
    CanvasFont used = defaultFont_;
    if (font) {
        // An empty face or a non-positive height falls back to the default font, while weight,
        // italic and underline are always taken from the given font.
        used.face = font->face.empty() ? defaultFont_.face : font->face;
        used.pixelHeight = font->pixelHeight > 0 ? font->pixelHeight : defaultFont_.pixelHeight;
        used.weight = font->weight;
        used.italic = font->italic;
        used.underline = font->underline;
    }
    // Rows and columns are converted through the line height and cell width from computeMetrics.
    const int y = static_cast<int>(row * lineHeight_) + topMargin_;
    const int x = static_cast<int>(column * cellWidth_) + leftMargin_;
    if (characterGrid_ && !wholeString) {
        // Cells from the last column on are dropped, so that columns stay aligned.
        const long room = columns_ - column;
        if (room <= 0) return 1;
        canvas_->drawCells(x, y, cellWidth_, cutChars(text, static_cast<std::size_t>(room)), used,
                           colour);
    } else {
        canvas_->drawText(x, y, text, used, colour);
    }
    return 1;
}

int PrintDevice::sayText(long row, long column, const std::string& text) {
    if (!text_ || !text_->file) return 0;
    if (column < 0) column = 0;
    long lineFeeds = 0;
    // A row above the current one starts a new page, where the new row is counted from the top.
    if (row < currentLine_) {
        // The page's last line ends before the form feed, as every other line does.
        text_->write(kLineEnd, sizeof kLineEnd);
        text_->write(kPageBreak, sizeof kPageBreak);
        currentLine_ = 0;
        currentColumn_ = 0;
    } else {
        lineFeeds = row - currentLine_;
        if (lineFeeds != 0) currentColumn_ = 0;
    }
    long padding;
    // Going back on the same line ends that line and starts the text on the next one, so rows
    // drift one line lower.
    if (column < currentColumn_) {
        text_->write(kLineEnd, sizeof kLineEnd);
        ++currentLine_;
        currentColumn_ = 0;  // the new line starts at its first column
        padding = column;
    } else {
        padding = column - currentColumn_;
    }
    // Padding and then the whole line are capped at the column count.
    padding = std::min<long>(padding, columns_);
    for (long i = 0; i < lineFeeds; ++i) text_->write(kLineEnd, sizeof kLineEnd);
    std::string line(static_cast<std::size_t>(padding), ' ');
    line += printerBytes(text);
    if (line.size() > static_cast<std::size_t>(columns_)) line.resize(columns_);
    text_->write(line);
    currentLine_ += lineFeeds;
    currentColumn_ += static_cast<long>(line.size());
    return text_->failed ? 0 : 1;
}

void PrintDevice::drawLine(int y1, int x1, int y2, int x2) {
    if (!usable_ || isText() || !pageOpen_) return;
    // The arguments come as y then x, and the canvas takes x then y.
    canvas_->drawLine(x1 + leftMargin_, y1 + topMargin_, x2 + leftMargin_, y2 + topMargin_);
}

void PrintDevice::box(int left, int top, int right, int bottom, unsigned fillColour) {
    if (!usable_ || isText() || !pageOpen_) return;
    canvas_->drawBox(left + leftMargin_, top + topMargin_, right + leftMargin_, bottom + topMargin_,
                     fillColour, false);
}

void PrintDevice::roundBox(int left, int top, int right, int bottom, unsigned fillColour) {
    if (!usable_ || isText() || !pageOpen_) return;
    canvas_->drawBox(left + leftMargin_, top + topMargin_, right + leftMargin_, bottom + topMargin_,
                     fillColour, true);
}

void PrintDevice::setLandscape() {
    landscape_ = true;
    // Landscape swaps the printable sides, so the line count and cell width are worked out again.
    if (!isText() && canvas_) computeMetrics();
}

int PrintDevice::printableWidth() const {
    return (landscape_ ? kPrintableHeight : kPrintableWidth) - leftMargin_;
}

int PrintDevice::printableHeight() const {
    return (landscape_ ? kPrintableWidth : kPrintableHeight) - topMargin_;
}

PageGeometry PrintDevice::pageGeometry() const {
    // The page is always the full printable size, with its sides swapped for landscape, and no
    // margin is subtracted.
    return PageGeometry{landscape_ ? kPrintableHeight : kPrintableWidth,
                        landscape_ ? kPrintableWidth : kPrintableHeight, landscape_};
}

CanvasFont PrintDevice::defaultFont() const {
    return defaultFont_;
}

void PrintDevice::computeMetrics() {
    // Jobs of at most 80 columns use 12 points and wider ones use 7, in the configured face or
    // Courier New.
    const std::string face = fontFace_.empty() ? std::string(kDefaultPrintFont) : fontFace_;
    defaultFont_ =
        CanvasFont{face, fontPixels(columns_ <= 80 ? 12 : 7, kDeviceDpi), 400, false, false};
    const CanvasFontMetrics m = canvas_->metrics(defaultFont_);
    fontHeight_ = std::max(1, m.height);
    lineHeight_ = std::max(1, m.height + m.leading);
    // Two lines of the page are kept free.
    linesPerPage_ = printableHeight() / lineHeight_ - 2;
    // Integer division: any width left over after the last whole cell stays unused.
    cellWidth_ = printableWidth() / columns_;
}

void setPrintPresenter(PrintPresenter presenter) {
    // Replaces any presenter set before; finish always uses the one in force when it runs.
    presenterSlot() = std::move(presenter);
}

const PrintPresenter& printPresenter() {
    return presenterSlot();
}

PrinterSettings readPrinterSettings(Connection& connection, const SystemParameters& parameters) {
    PrinterSettings settings;
    settings.workDirectory = parameters.workDirectory;
    settings.font = parameters.printFont;
    const std::string& userId = parameters.user;
    const std::string& q = connection.quoteChar();
    {
        const std::string sql =
            rewriteQuotes(
                "select `SYS03_08`, `SYS03_09`, `SYS03_10`, `SYS03_11` from `sys03` "
                "where `SYS03_01` = ",
                q) +
            quoteValue(userId);
        CursorGuard row{connection, connection.openScratchCursor(sql)};
        // Without a row for the user, mode, printer, port and convert keep their defaults.
        if (row->status() == 0 && row->columnCount() > 0) {
            settings.mode = trim(row->field("SYS03_08"));
            settings.printer = trim(row->field("SYS03_09"));
            settings.convert = isOn(row->field("SYS03_10"));
            settings.port = trim(row->field("SYS03_11"));
        }
    }
    // The conversion flag governs the port output it is named after as well.
    setting(kSet852To437, settings.convert ? "1" : "0");
    setting(kSetTxtKonvert, settings.convert ? "1" : "0");
    // A port from the table becomes the setting; without one, the port already in the setting is
    // used.
    if (!settings.port.empty())
        setting(kSetPrinterTo, settings.port);
    else
        settings.port = setting(kSetPrinterTo);
    if (settings.printer.empty()) return settings;

    // Reset followed by condensed on, decoded once for the whole job.
    settings.pageStart = printerCodes(connection, settings.printer, 13, 5);
    const std::string lines = printerCodes(connection, settings.printer, 14, kRawPrinterCode);
    // Only a positive number replaces the default line count; text that is not a number gives 0
    // and is ignored.
    const int n = std::atoi(trim(lines).c_str());
    if (n > 0) settings.lines = n;
    return settings;
}

int removeStalePreviewDirectories(const std::string& tmpDirectory, long maxAgeSeconds) {
    const std::string dir = previewRoot(tmpDirectory);
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto limit = fs::file_time_type::clock::now() - std::chrono::seconds(maxAgeSeconds);
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::error_code e;
        // Symbolic links are never followed, and entries that cannot be checked are skipped.
        if (!entry.is_directory(e) || entry.is_symlink(e)) continue;
        // Directories written after the cut-off are left alone, which protects jobs still running.
        if (entry.last_write_time(e) > limit || e) continue;
        // Only the page files a job leaves; anything else keeps the directory.
        for (const auto& file : fs::directory_iterator(entry.path(), e)) {
            std::error_code f;
            const std::string name = file.path().filename().string();
            // Only names of ten characters, "BT", four characters, then ".pic", such as
            // "BT0007.pic", are removed.
            if (name.size() == 10 && name.rfind("BT", 0) == 0 && name.compare(6, 4, ".pic") == 0 &&
                file.is_regular_file(f))
                fs::remove(file.path(), f);
        }
        // The directory is removed only when it is empty by now; a failed remove is not counted.
        if (fs::remove(entry.path(), e)) ++removed;
    }
    return removed;
}

}  // namespace kerto
