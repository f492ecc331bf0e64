#include "browse/print_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/action_table.h"
#include "browse/table_browser.h"
#include "db/column_kind.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/parameters.h"
#include "db/return_codes.h"
#include "platform/paths.h"
#include "print/print_device.h"
#include "rtl/format.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {
namespace {

// The rows of the page header; the data follow.
constexpr long kHeaderRows = 5;

// One printed column: where it starts, how wide it is and how its values are shown.
struct GridColumn {
    std::size_t index = 0;  // into the browser's columns
    std::string fetchName;
    std::string caption;
    std::string mask;
    char type = 'C';
    bool sum = false;
    bool printable = true;  // long texts and byte strings are not printed
    int width = 0;
    int x = 0;
    long double total = 0;
};

std::string todayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char compact[48];
    std::snprintf(compact, sizeof compact, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return transform(compact, "@D");
}

// A number as the column shows it: through its mask, or plain when the mask cannot hold it.
std::string numberCell(const std::string& value, const std::string& mask) {
    if (mask.empty()) return trim(value);
    std::string shown = transform(value, mask);
    if (shown.find_first_not_of("# ") == std::string::npos && !trim(value).empty())
        return trim(value);
    return shown;
}

std::string cellText(const GridColumn& c, const std::string& value) {
    if (c.type == 'N') return numberCell(value, c.mask);
    if (c.type == 'D') return transform(value, "@D");
    return c.mask.empty() ? value : transform(value, c.mask);
}

// A total at a width that holds any amount, through the column's mask where that holds it.
std::string totalText(const GridColumn& c) {
    return trim(numberCell(numberText(c.total, 19, 2), c.mask));
}

class GridPrint {
  public:
    GridPrint(TableBrowser& browser, const PrinterSettings& settings)
        : browser_(browser), cursor_(*browser.cursor), settings_(settings) {}

    int run() {
        measure();
        PrintDevice device;
        std::string textPath;
        if (!settings_.graphic())
            textPath = scratchDirectory(settings_.workDirectory) + kGridJobName + ".prn";
        if (!device.create(browser_.caption, true, lineWidth_, true, textPath, settings_.lines,
                           settings_))
            return 0;
        if (lineWidth_ == 200) device.setLandscape();
        if (!device.startDoc(browser_.caption)) return 0;
        font_.face = settings_.font;
        font_.weight = 400;
        font_.pixelHeight = fontPixels(lineWidth_ == 80 ? 12 : 7, device.pixelsPerInchX());
        const long lines =
            device.linesPerPage() > kHeaderRows ? device.linesPerPage() : kHeaderRows + 1;

        long row = lines;  // the first row starts a page
        bool pageOpen = false;
        auto breakIfFull = [&] {
            if (row < lines) return;
            if (pageOpen) device.endPage();
            device.newPage();
            pageOpen = true;
            header(device, ++page_);
            row = kHeaderRows;
        };
        bool anySum = false;
        for (GridColumn& c : columns_) {
            c.total = 0;
            anySum = anySum || c.sum;
        }
        int rc = cursor_.goTop();
        for (; odbcOk(rc); rc = cursor_.skip(1)) {
            breakIfFull();
            for (GridColumn& c : columns_) {
                if (c.x >= lineWidth_ || !c.printable) continue;
                const std::string& value = cursor_.field(c.fetchName);
                if (c.sum) c.total += std::strtold(value.c_str(), nullptr);
                say(device, row, c, cellText(c, value));
            }
            ++row;
        }
        if (anySum) {
            breakIfFull();
            device.say(row, 0, "Összesen", "", &font_);
            for (const GridColumn& c : columns_)
                if (c.sum && c.x < lineWidth_) say(device, row, c, totalText(c), true);
        }
        if (pageOpen) device.endPage();
        return device.finish() ? 1 : 0;
    }

  private:
    // Column widths in characters from the captions, masks and values; the line width from
    // their sum.
    void measure() {
        for (std::size_t i = 0; i < browser_.columns.size(); ++i) {
            const BrowseColumn& b = browser_.columns[i];
            if (!b.visible) continue;
            GridColumn c;
            c.index = i;
            c.fetchName = b.fetchName;
            c.caption = b.caption;
            c.mask = b.mask;
            c.type = b.type;
            c.sum = b.sum;
            c.printable = columnKind(cursor_.fieldType(b.fetchName)) != ColumnKind::Long;
            c.width = static_cast<int>(charCount(c.caption));
            if (c.type == 'N' && static_cast<int>(charCount(c.mask)) - 3 > c.width)
                c.width = static_cast<int>(charCount(c.mask)) - 3;
            columns_.push_back(std::move(c));
        }
        int rc = cursor_.goTop();
        for (; odbcOk(rc); rc = cursor_.skip(1)) {
            for (GridColumn& c : columns_) {
                const std::string& value = cursor_.field(c.fetchName);
                if (c.sum) c.total += std::strtold(value.c_str(), nullptr);
                if (c.type == 'N' && !c.mask.empty()) continue;
                // A number without a mask is shown as it is stored.
                const int length = static_cast<int>(charCount(c.type == 'N' ? trim(value) : value));
                if (c.type == 'D') {
                    if (length > c.width) c.width = std::max(c.width, 10);
                } else if (length > c.width) {
                    c.width = length;
                }
            }
        }
        // A total is never cut: its column is as wide as it.
        for (GridColumn& c : columns_)
            if (c.sum) c.width = std::max(c.width, static_cast<int>(charCount(totalText(c))));
        int used = 0;
        for (GridColumn& c : columns_) {
            c.x = used;
            used += c.width + 1;
        }
        lineWidth_ = gridLineWidth(used);
    }

    void header(PrintDevice& device, long page) {
        device.say(0, 0, settings_.graphic() ? std::string() : settings_.pageStart, "", &font_);
        // Long names are cut before the date and the page number: on a character printer a
        // text running into them would push the rest of the page down a line.
        const std::string company = setting(kSetCegnev) + " " + kGridJobName;
        device.say(1, 0, std::string(cutChars(company, static_cast<std::size_t>(lineWidth_ - 11))),
                   "", &font_);
        device.say(1, lineWidth_ - 10, todayText(), "", &font_);
        const std::string caption(
            cutChars(browser_.caption, static_cast<std::size_t>(lineWidth_ - 18)));
        const int captionLength = static_cast<int>(charCount(caption));
        device.say(2, std::max(0, (lineWidth_ - captionLength) / 2), caption, "", &font_);
        char number[32];
        std::snprintf(number, sizeof number, "%04ld%s", page, ".LAP");
        device.say(2, lineWidth_ - 8, number, "", &font_);
        for (const GridColumn& c : columns_)
            if (c.x < lineWidth_) device.say(3, c.x, c.caption, "", &font_);
        device.say(4, 0, std::string(static_cast<std::size_t>(lineWidth_), '-'), "", &font_);
    }

    // Numbers stand at the right edge of their column, other values at its left.
    void say(PrintDevice& device, long row, const GridColumn& c, const std::string& text,
             bool number = false) {
        int x = c.x;
        if (number || c.type == 'N') {
            const int length = static_cast<int>(charCount(text));
            if (length < c.width) x += c.width - length;
            device.say(row, x, text, "", &font_);
            return;
        }
        // A mask may pad a text past the column's width; on a text job the blanks would carry
        // the line past the next column and break it.
        const std::string shown = trimRight(text);
        device.say(row, x, std::string(cutChars(shown, static_cast<std::size_t>(c.width))), "",
                   &font_);
    }

    TableBrowser& browser_;
    Cursor& cursor_;
    const PrinterSettings& settings_;
    std::vector<GridColumn> columns_;
    int lineWidth_ = 80;
    long page_ = 0;
    PrintFont font_;
};

bool& printing() {
    static bool running = false;
    return running;
}

int printHandler(TableBrowser* browser) {
    return browser ? printGrid(*browser) : 0;
}

}  // namespace

int gridLineWidth(int used) {
    if (used <= 80) return 80;
    if (used <= 132) return 132;
    return 200;
}

int printGrid(TableBrowser& browser, const PrinterSettings& settings) {
    // The preview runs a loop of its own, in which the grid can ask again.
    if (printing() || !browser.cursor) return 0;
    printing() = true;
    const int row = browser.currentRow;
    browser.cursor->savePosition(browser.visibleRows - browser.emptyRowsAtBottom());
    int result = 0;
    {
        GridPrint print(browser, settings);
        result = print.run();
    }
    browser.cursor->restorePosition();
    browser.currentRow = row;
    browser.refresh();
    printing() = false;
    return result;
}

int printGrid(TableBrowser& browser) {
    if (printing() || !browser.cursor) return 0;
    Connection& connection =
        browser.connection ? *browser.connection : browser.cursor->connection();
    // A browser opened without the session's parameters prints with the default settings.
    const SystemParameters none;
    const PrinterSettings settings =
        readPrinterSettings(connection, browser.parameters ? *browser.parameters : none);
    return printGrid(browser, settings);
}

void registerPrintGrid() {
    setActionHandler("ODBCTORZSLIST", printHandler);
    browserDialogs().printGrid = [](TableBrowser& b) {
        if (b.rights.size() > kRightPrint && b.rights[kRightPrint] == 'I') printGrid(b);
    };
}

}  // namespace kerto
