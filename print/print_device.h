// The print device: every printed report addresses its page as rows and character columns and
// says texts there; the device records graphic pages as page files for the preview, or writes a
// character printer's text stream into a ".prn" file. Qt-free: drawing and page files are the
// platform's (platform/page_canvas).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/page_canvas.h"

namespace kerto {

class Connection;
struct SystemParameters;

// A user's printer settings (the user row and its character printer's row).
struct PrinterSettings {
    std::string mode;       // SYS03_08: exactly "DC" is graphic, anything else a text job
    std::string printer;    // SYS03_09: key into sys05 by SYS05_02
    bool convert = false;   // SYS03_10 "T"
    std::string port;       // SYS03_11, "LPT1" when empty
    std::string pageStart;  // SYS05_13 + SYS05_05 decoded into bytes
    int lines = 66;         // SYS05_14: lines per page of a text job
    // Where the job's files go (the user's working directory; empty: the system's temporary
    // one) and the face of graphic pages (PRINT_FONT; empty: the device's own).
    std::string workDirectory;
    std::string font;
    bool graphic() const { return mode == "DC"; }
};
// Reads the settings of the session's user; also sets SET_852TO437, SET_TXT_KONVERT and, when
// the port is not empty, SET_PRINTER_TO. A missing user or printer row leaves the defaults.
PrinterSettings readPrinterSettings(Connection& connection, const SystemParameters& parameters);

// A font of a graphic job: a face (PRINT_FONT; empty for it; the faces of other systems are
// replaced by the installed ones), its height in device pixels (0 for the grid's), weight and
// style.
struct PrintFont {
    std::string face;
    int pixelHeight = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
};
// Points converted into device pixels at the device's pixelsPerInchX.
int fontPixels(double points, int pixelsPerInch);

// The reference page of graphic jobs: A4 at 600 units per inch with a 5 mm border.
inline constexpr int kDeviceDpi = 600;
inline constexpr int kPrintableWidth = 4725;
inline constexpr int kPrintableHeight = 6780;

class PageCanvas;   // platform: records one page file
class PagePrinter;  // platform: a printer for direct printing

class PrintDevice {
  public:
    PrintDevice();
    ~PrintDevice();  // destroy()
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    // textPath empty: a graphic job (preview or straight to the printer); otherwise a text job
    // written into that file with textLines lines per page. The job's page files go below the
    // settings' working directory, its pages take their face. Returns 1, or 0 when unusable.
    int create(const std::string& title, bool preview, int columns, bool characterGrid,
               const std::string& textPath, int textLines,
               const PrinterSettings& settings = PrinterSettings());
    // Releases everything and deletes every recorded page file and the job's empty directory.
    void destroy();
    int startDoc(const std::string& name);
    int newPage();
    int endPage();
    // Hands the finished job to the presenter (the preview window, a PDF writer, ...).
    int finish();

    int say(long row, long column, const std::string& text, const std::string& picture = "",
            const PrintFont* font = nullptr, unsigned colour = 0, bool wholeString = false);
    void drawLine(int y1, int x1, int y2, int x2);
    void box(int left, int top, int right, int bottom, unsigned fillColour);
    void roundBox(int left, int top, int right, int bottom, unsigned fillColour);
    void setLandscape();
    int printableWidth() const;
    int printableHeight() const;
    int pixelsPerInchX() const { return kDeviceDpi; }

    // What the preview, printing and mail read.
    bool isText() const { return !textPath_.empty(); }
    bool isPreview() const { return preview_; }
    bool landscape() const { return landscape_; }
    bool printed() const { return printed_; }
    void setPrinted() { printed_ = true; }
    const std::string& title() const { return title_; }
    const std::vector<std::string>& pages() const { return pages_; }
    const std::string& directory() const { return directory_; }
    const std::string& textPath() const { return textPath_; }
    const std::string& port() const { return port_; }
    // The working directory and the face the job was made with.
    const std::string& workDirectory() const { return workDirectory_; }
    const std::string& fontFace() const { return fontFace_; }
    int columns() const { return columns_; }
    int linesPerPage() const { return linesPerPage_; }
    int lineHeight() const { return lineHeight_; }
    int cellWidth() const { return cellWidth_; }
    long pageCount() const { return pageCounter_; }
    // The reference area the pages are recorded on (4725 x 6780, swapped in landscape).
    PageGeometry pageGeometry() const;
    // PRINT_FONT at the grid's size (12 pt up to 80 columns, else 7 pt), in device pixels.
    CanvasFont defaultFont() const;

  private:
    int sayGraphic(long row, long column, const std::string& text, const PrintFont* font,
                   unsigned colour, bool wholeString);
    int sayText(long row, long column, const std::string& text);
    void computeMetrics();
    int printDirect();
    void reportWriteFailure(const std::string& path);

    std::string title_;
    std::string directory_;  // the job's own directory, ending in "/"
    std::vector<std::string> pages_;
    std::string textPath_;
    std::string port_;
    std::string workDirectory_;
    std::string fontFace_;
    bool preview_ = false;
    bool characterGrid_ = false;
    bool landscape_ = false;
    bool printed_ = false;
    bool usable_ = false;
    int columns_ = 80;
    int linesPerPage_ = 0;
    int lineHeight_ = 0;
    int cellWidth_ = 0;
    int fontHeight_ = 0;
    int leftMargin_ = 0;
    int topMargin_ = 0;
    long pageCounter_ = 0;
    long currentLine_ = 0;
    long currentColumn_ = 0;
    bool pageOpen_ = false;
    bool defaultPrinter_ = false;
    bool writeFailed_ = false;
    std::string docName_;
    CanvasFont defaultFont_;
    std::unique_ptr<PageCanvas> canvas_;
    std::unique_ptr<PagePrinter> printer_;
    struct TextStream;
    std::unique_ptr<TextStream> text_;
};

// What finish() does with a finished job: the window program shows the preview (graphic) or
// the text preview; kertoctl writes a PDF or copies the text file; tests record. Returns the
// presenter's result; without one, finish() returns 1 and shows nothing.
using PrintPresenter = std::function<int(PrintDevice&)>;
void setPrintPresenter(PrintPresenter presenter);
const PrintPresenter& printPresenter();

// Removes the job directories under tmpDirectory + "kerto-preview/" (the system's temporary
// directory when empty) that are older than maxAgeSeconds, with the page files a crashed run
// left in them; a directory holding anything else stays. The number removed.
int removeStalePreviewDirectories(const std::string& tmpDirectory, long maxAgeSeconds = 86400);

}  // namespace kerto
