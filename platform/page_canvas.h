// Page files and printers of graphic print jobs. Qt-free: the window side (platform/qt) installs
// the implementations; the print device, printing and PDF output reach them through here, and
// tests put a recording printer in place of the real one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kerto {

// A font sized in device pixels of the reference page.
struct CanvasFont {
    std::string face;
    int pixelHeight = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
};

// Device pixels; line spacing is height + leading.
struct CanvasFontMetrics {
    int height = 0;
    int ascent = 0;
    int leading = 0;
};

// The area a page file was recorded on, in device pixels, and its orientation.
struct PageGeometry {
    int width = 0;
    int height = 0;
    bool landscape = false;
};

// Records one page at a time into a page file. Coordinates are device pixels of the reference
// page; colours are 0x00BBGGRR.
class PageCanvas {
  public:
    virtual ~PageCanvas() = default;
    // Metrics of a font as drawn on the page; no printer is asked.
    virtual CanvasFontMetrics metrics(const CanvasFont& font) = 0;
    // Starts a page that will be written to `path`; 0 when it cannot start.
    virtual int beginPage(const std::string& path, const PageGeometry& geometry) = 0;
    // Writes the page file; 0 when it cannot be written (the file is then not left behind).
    virtual int endPage() = 0;
    // Text whose line box starts at `top` (the baseline lies one ascent below it).
    virtual void drawText(int x, int top, std::string_view text, const CanvasFont& font,
                          unsigned colour) = 0;
    // Character i of the text drawn in the cell starting at x + i * cellWidth.
    virtual void drawCells(int x, int top, int cellWidth, std::string_view text,
                           const CanvasFont& font, unsigned colour) = 0;
    // Solid black pen, width 1.
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    // Outlined with the pen, filled with the colour; rounded corners are 50 x 50 ellipses.
    virtual void drawBox(int left, int top, int right, int bottom, unsigned fillColour,
                         bool rounded) = 0;
};

// What the print dialog chose: pages (1-based, inclusive) and copies.
struct PrintChoice {
    int from = 1;
    int to = 9999;
    int copies = 1;
};

// A printer that replays page files, one spooler job at a time.
class PagePrinter {
  public:
    virtual ~PagePrinter() = default;
    // The print dialog (range 1 to 9999 allowed, no selection, no print to file), with the
    // choice preset; the orientation is set afterwards. False when the user cancelled.
    virtual bool choose(PrintChoice& choice, bool landscape) = 0;
    // The system's default printer, silently; false when there is none.
    virtual bool chooseDefault(bool landscape) = 0;
    // Starts one job of one copy; 0 when it cannot start (lastError() says why).
    virtual int beginJob(const std::string& name) = 0;
    // A page file scaled from the geometry into the page rectangle, on a page of its own; 0 when
    // the file is missing or unreadable (no page is used for it).
    virtual int printPage(const std::string& pageFile, const PageGeometry& geometry) = 0;
    // Ends the job; 0 when the job failed.
    virtual int endJob() = 0;
    virtual std::string lastError() const = 0;
};

using PageCanvasFactory = std::function<std::unique_ptr<PageCanvas>()>;
using PagePrinterFactory = std::function<std::unique_ptr<PagePrinter>()>;
// Writes the page files as the pages of one PDF (unreadable ones skipped); 1, or 0 when the
// file cannot be written.
using PdfPageWriter =
    std::function<int(const std::vector<std::string>& pages, const PageGeometry& geometry,
                      const std::string& title, const std::string& path)>;

// The installed implementations; null without one (graphic jobs are then unusable).
std::unique_ptr<PageCanvas> makePageCanvas();
std::unique_ptr<PagePrinter> makePagePrinter();
const PdfPageWriter& pdfPageWriter();
// Installs an implementation; an empty one removes it.
void setPageCanvasFactory(PageCanvasFactory factory);
void setPagePrinterFactory(PagePrinterFactory factory);
void setPdfPageWriter(PdfPageWriter writer);

}  // namespace kerto
