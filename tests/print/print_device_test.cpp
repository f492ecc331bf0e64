/*
 * Tests PrintDevice, which turns say, box and line calls into either a character stream written to
 * a file or recorded graphic pages. A job goes through create, startDoc, then newPage, says and
 * endPage for graphic pages, and finish. An empty file path makes a graphic job whose pages are
 * written as BT####.pic files into a per-job directory through the installed PageCanvas factory,
 * while a path makes a text job. The tests cover column rounding, the exact bytes of text jobs,
 * font metrics at 600 pixels per inch, direct printing through a recording printer, the presenter
 * hand-off, stale directory cleanup and pixel checks of rendered pages.
 */
#include "print/print_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFontMetrics>
#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/qt/qt_page_graphics.h"
#include "rtl/settings.h"
#include "tests/print/print_test_support.h"

namespace kerto {
namespace {

namespace fs = std::filesystem;
using test::PrintScratch;
using test::readWholeFile;

class PrintDeviceTest : public ::testing::Test {
  protected:
    // Runs one text job into O100.prn and returns the file's bytes. EXPECT is used instead of
    // ASSERT because ASSERT can only return from a void function.
    std::string textJob(int columns, const std::function<void(PrintDevice&)>& says) {
        const std::string path = scratch.dir.path() + "O100.prn";
        PrintDevice device;
        EXPECT_EQ(device.create("Lista", true, columns, true, path, 66), 1);
        EXPECT_EQ(device.startDoc("Lista"), 1);
        says(device);
        EXPECT_EQ(device.finish(), 1);
        return readWholeFile(path);
    }

    PrintScratch scratch;
    test::ScriptedUserIo user;
};

// A graphic job, with an empty path, raises anything below 80 columns to 80 and keeps larger
// counts. A text job rounds 60 to 80 up to 80, 81 to 132 up to 132, and keeps counts above 132,
// such as 133 and 200.
TEST_F(PrintDeviceTest, ColumnCountsOfGraphicAndTextJobs) {
    const struct {
        bool text;
        int asked;
        int used;
    } cases[] = {
        {false, 60, 80},  {false, 80, 80},  {false, 132, 132}, {false, 200, 200},
        {true, 60, 80},   {true, 79, 80},   {true, 80, 80},    {true, 81, 132},
        {true, 100, 132}, {true, 132, 132}, {true, 133, 133},  {true, 200, 200},
    };
    for (const auto& c : cases) {
        PrintDevice device;
        ASSERT_EQ(device.create("Lista", true, c.asked, true,
                                c.text ? scratch.dir.path() + "a.prn" : "", 60),
                  1);
        EXPECT_EQ(device.columns(), c.used) << (c.text ? "text " : "graphic ") << c.asked;
        EXPECT_EQ(device.isText(), c.text);
    }
}

// The character printer's stream: line feeds, a new line when a column lies behind the text,
// a page break when a row lies above, and lines cut at the column count.
TEST_F(PrintDeviceTest, TextSayWritesTheCharacterStream) {
    using Says = std::function<void(PrintDevice&)>;
    const std::string thirty(30, 'x');
    const struct {
        const char* what;
        int columns;
        Says says;
        std::string bytes;
    } cases[] = {
        {"column 10 after 30 on the same row", 80,
         [&](PrintDevice& d) {
             d.say(0, 0, thirty);
             d.say(0, 10, "B");
         },
         thirty + "\r\n" + std::string(10, ' ') + "B"},
        {"the next say on that line goes on from there", 80,
         [&](PrintDevice& d) {
             d.say(0, 0, thirty);
             d.say(0, 10, "B");
             d.say(1, 12, "C");
         },
         thirty + "\r\n" + std::string(10, ' ') + "B C"},
        {"a row above starts a new page on its first line", 80,
         [](PrintDevice& d) {
             d.say(2, 0, "A");
             d.say(1, 5, "B");
         },
         "\r\n\r\nA\r\n\x1b\x0c\r\n     B"},
        {"rows below are line feeds", 80,
         [](PrintDevice& d) {
             d.say(0, 0, "A");
             d.say(3, 2, "B");
         },
         "A\r\n\r\n\r\n  B"},
        {"columns further on the same row are padded", 80,
         [](PrintDevice& d) {
             d.say(0, 0, "AB");
             d.say(0, 5, "C");
         },
         "AB   C"},
        {"cut at the column count", 80, [](PrintDevice& d) { d.say(0, 75, "0123456789"); },
         std::string(75, ' ') + "01234"},
        {"132 columns", 100, [](PrintDevice& d) { d.say(0, 130, "0123"); },
         std::string(130, ' ') + "01"},
        {"padding is capped at the column count", 80, [](PrintDevice& d) { d.say(0, 500, "X"); },
         std::string(80, ' ')},
        {"Hungarian letters in the printer's code page", 80,
         [](PrintDevice& d) { d.say(0, 0, "őŐáÁéű"); }, "\xf5\xd5\xe1\xc1\xe9\xfb"},
        {"a picture formats the value", 80, [](PrintDevice& d) { d.say(0, 0, "T", "@L"); }, "I"},
        {"control bytes pass as they are", 80,
         [](PrintDevice& d) { d.say(0, 0, std::string("\x1b@\x0f\xc8", 4)); },
         std::string("\x1b@\x0f\xc8", 4)},
    };
    // A fresh job per case means the file holds only that case's bytes.
    for (const auto& c : cases) EXPECT_EQ(textJob(c.columns, c.says), c.bytes) << c.what;
}

// Stands in for the page files where only the calls matter.
struct CanvasCalls {
    struct Call {
        std::string kind;
        int x = 0;
        int top = 0;
        std::string text;
    };
    std::vector<Call> calls;
};

// Records each text and cell draw instead of painting. beginPage still writes a small file so that
// the page path exists for the device.
class CallCanvas : public PageCanvas {
  public:
    explicit CallCanvas(CanvasCalls& calls) : calls_(calls) {}
    CanvasFontMetrics metrics(const CanvasFont& font) override {
        // Fixed metrics built from the font's pixel height keep the expected numbers independent
        // of installed fonts.
        return {font.pixelHeight + 13, font.pixelHeight, 2};
    }
    int beginPage(const std::string& path, const PageGeometry&) override {
        std::ofstream(path) << "page";
        return 1;
    }
    int endPage() override { return 1; }
    void drawText(int x, int top, std::string_view text, const CanvasFont&, unsigned) override {
        calls_.calls.push_back({"text", x, top, std::string(text)});
    }
    void drawCells(int x, int top, int, std::string_view text, const CanvasFont&,
                   unsigned) override {
        calls_.calls.push_back({"cells", x, top, std::string(text)});
    }
    void drawLine(int, int, int, int) override {}
    void drawBox(int, int, int, int, unsigned, bool) override {}

  private:
    CanvasCalls& calls_;
};

// At 132 columns a say at column 125 keeps only the cells 125 to 131, seven characters. The cut
// counts characters, so seven two-byte UTF-8 letters survive whole. A say with the trailing true
// flag is drawn as plain text and not cut, and a say at column 132 draws nothing at all, which
// leaves three calls.
TEST_F(PrintDeviceTest, GridSayDropsTheCellsPastTheLastColumn) {
    CanvasCalls calls;
    // Pages of the following job go to the recording canvas instead of page files.
    setPageCanvasFactory([&calls] { return std::make_unique<CallCanvas>(calls); });
    PrintDevice device;
    ASSERT_EQ(device.create("Lista", true, 132, true, "", 0), 1);
    ASSERT_EQ(device.startDoc("Lista"), 1);
    ASSERT_EQ(device.newPage(), 1);
    device.say(2, 125, "ABCDEFGHIJKLMNOPQRST");
    device.say(3, 125, "őőőőőőőőőőőőőőőőőőőő");
    device.say(4, 125, "ABCDEFGHIJKLMNOPQRST", "", nullptr, 0, true);
    device.say(5, 132, "A");
    ASSERT_EQ(calls.calls.size(), 3u);
    EXPECT_EQ(calls.calls[0].kind, "cells");
    EXPECT_EQ(calls.calls[0].text, "ABCDEFG");
    // Cells are placed at column * cellWidth across and row * lineHeight down.
    EXPECT_EQ(calls.calls[0].x, 125 * device.cellWidth());
    EXPECT_EQ(calls.calls[0].top, 2 * device.lineHeight());
    EXPECT_EQ(calls.calls[1].text, "őőőőőőő");  // characters, not bytes
    EXPECT_EQ(calls.calls[2].kind, "text");
    EXPECT_EQ(calls.calls[2].text, "ABCDEFGHIJKLMNOPQRST");
}

// Each job records into its own directory under kerto-preview/ with mode 0700, and its pages are
// numbered BT0001.pic upward. destroy removes that job's files and directory and clears its page
// list, while the other job keeps its pages.
TEST_F(PrintDeviceTest, JobsRecordIntoDirectoriesOfTheirOwn) {
    PrintDevice first;
    PrintDevice second;
    test::recordPages(first, 2, false, scratch.settings());
    test::recordPages(second, 3, false, scratch.settings());
    const std::string root = scratch.dir.path() + "kerto-preview/";
    for (PrintDevice* device : {&first, &second}) {
        // rfind with position 0 only matches at the start, so this is a prefix test.
        EXPECT_EQ(device->directory().rfind(root, 0), 0u) << device->directory();
        struct stat st {};
        ASSERT_EQ(stat(device->directory().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    EXPECT_NE(first.directory(), second.directory());
    ASSERT_EQ(second.pages().size(), 3u);
    EXPECT_EQ(second.pages()[0], second.directory() + "BT0001.pic");
    EXPECT_EQ(second.pages()[2], second.directory() + "BT0003.pic");
    for (const std::string& page : second.pages()) EXPECT_GT(fs::file_size(page), 0u) << page;

    // The directory and page list are copied before destroy because destroy empties pages().
    const std::string directory = second.directory();
    const std::vector<std::string> pages = second.pages();
    second.destroy();
    for (const std::string& page : pages) EXPECT_FALSE(fs::exists(page)) << page;
    EXPECT_FALSE(fs::exists(directory));
    EXPECT_TRUE(second.pages().empty());
    EXPECT_TRUE(fs::exists(first.pages()[1]));  // the other job keeps its pages
    EXPECT_TRUE(user.messages.empty());
}

// At 600 pixels per inch the printable area is 4725 by 6780, swapped for landscape. The line
// height comes from an unhinted Liberation Mono at fontPixels(points, 600), and a page holds
// height / lineHeight - 2 lines. Cell width is width / columns, for example 4725 / 80 = 59.
TEST_F(PrintDeviceTest, MetricsComeFromTheFontWithoutAPrinter) {
    const struct {
        int columns;
        bool landscape;
        int points;
    } cases[] = {{80, false, 12}, {60, false, 12}, {132, false, 7}, {132, true, 7}, {200, true, 7}};
    for (const auto& c : cases) {
        PrintDevice device;
        ASSERT_EQ(
            device.create("Lista", true, c.columns, true, "", 0, scratch.settings("Courier New")),
            1);
        if (c.landscape) device.setLandscape();
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPixelSize(fontPixels(c.points, 600));
        font.setHintingPreference(QFont::PreferNoHinting);
        const int lineHeight = QFontMetrics(font).lineSpacing();
        const int width = c.landscape ? 6780 : 4725;
        const int height = c.landscape ? 4725 : 6780;
        EXPECT_EQ(device.pixelsPerInchX(), 600);
        EXPECT_EQ(device.printableWidth(), width);
        EXPECT_EQ(device.printableHeight(), height);
        EXPECT_EQ(device.lineHeight(), lineHeight) << c.columns;
        EXPECT_EQ(device.linesPerPage(), height / lineHeight - 2) << c.columns;
        EXPECT_EQ(device.cellWidth(), width / device.columns()) << c.columns;
    }
    // 12 points at 600 dpi are 12 * 600 / 72 = 100 pixels; 7 points give 58.33, truncated to 58.
    EXPECT_EQ(fontPixels(12, 600), 100);
    EXPECT_EQ(fontPixels(7, 600), 58);
}

// Without a default printer a direct job fails in startDoc with a message, while a preview job
// does not need a printer. With a default printer the recording printer receives one job named
// after startDoc's argument, with both pages and landscape set.
TEST_F(PrintDeviceTest, DirectPrintingNeedsADefaultPrinter) {
    test::PrinterScript script;
    test::useRecordingPrinter(script);
    {
        PrintDevice device;
        ASSERT_EQ(device.create("Szállítólevél", false, 80, true, "", 0), 1);
        EXPECT_EQ(device.startDoc("Szállítólevél"), 0);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].title, "Üzenet");
        EXPECT_EQ(user.messages[0].text, "Nincs alapértelmezett nyomtató!");
    }
    user.clear();
    {
        PrintDevice preview;  // a preview needs no printer
        ASSERT_EQ(preview.create("Lista", true, 80, true, "", 0), 1);
        EXPECT_EQ(preview.startDoc("Lista"), 1);
        EXPECT_TRUE(user.messages.empty());
    }
    script.hasDefault = true;
    PrintDevice device;
    ASSERT_EQ(device.create("Szállítólevél", false, 132, true, "", 0), 1);
    device.setLandscape();
    ASSERT_EQ(device.startDoc("Szállítólevél 12"), 1);
    for (int page = 1; page <= 2; ++page) {
        // Each page after the first ends the previous one before starting its own, and the last
        // page is ended before finish.
        if (page > 1) device.endPage();
        device.newPage();
        device.say(1, 1, "Tétel");
    }
    device.endPage();
    EXPECT_EQ(device.finish(), 1);
    ASSERT_EQ(script.jobs.size(), 1u);
    EXPECT_EQ(script.jobs[0].name, "Szállítólevél 12");
    EXPECT_EQ(script.jobs[0].pages, (std::vector<std::string>{"BT0001.pic", "BT0002.pic"}));
    EXPECT_TRUE(script.landscapes.back());
    EXPECT_TRUE(device.printed());
    EXPECT_TRUE(user.messages.empty());
}

// finish returns whatever the presenter returns, 7 here. For a graphic job the open page is ended
// first, so one page file exists when the presenter runs.
TEST_F(PrintDeviceTest, FinishHandsTheJobToThePresenter) {
    std::vector<std::string> presented;
    setPrintPresenter([&presented](PrintDevice& device) {
        presented.push_back(device.isText() ? readWholeFile(device.textPath())
                                            : std::to_string(device.pages().size()));
        return 7;
    });
    PrintDevice graphic;
    ASSERT_EQ(graphic.create("Lista", true, 80, true, "", 0), 1);
    ASSERT_EQ(graphic.startDoc("Lista"), 1);
    ASSERT_EQ(graphic.newPage(), 1);
    graphic.say(0, 0, "Összesen");
    EXPECT_EQ(graphic.finish(), 7);  // the open page is ended first
    EXPECT_EQ(presented, (std::vector<std::string>{"1"}));
    EXPECT_TRUE(fs::exists(graphic.pages()[0]));
    presented.clear();
    PrintDevice text;
    ASSERT_EQ(text.create("Lista", true, 80, true, scratch.dir.path() + "b.prn", 66), 1);
    ASSERT_EQ(text.startDoc("Lista"), 1);
    text.say(0, 0, "Összesen");
    EXPECT_EQ(text.finish(), 7);
    // The file is complete when the presenter reads it.
    EXPECT_EQ(presented, (std::vector<std::string>{"\xd6sszesen"}));
}

// Only the job directory that is 30 hours old and holds a BT page file is removed, so the count is
// 1. A fresh directory and an old one holding a file of another name stay. A root that does not
// exist gives 0.
TEST_F(PrintDeviceTest, StaleJobDirectoriesAreRemoved) {
    const fs::path root = scratch.dir.path() + std::string("kerto-preview");
    const auto make = [&](const char* name, const char* file, bool old) {
        fs::create_directories(root / name);
        std::ofstream(root / name / file) << "x";
        if (old)
            fs::last_write_time(root / name,
                                fs::file_time_type::clock::now() - std::chrono::hours(30));
    };
    make("oldjob", "BT0001.pic", true);
    make("newjob", "BT0001.pic", false);
    make("foreign", "levél.txt", true);
    EXPECT_EQ(removeStalePreviewDirectories(scratch.dir.path()), 1);
    EXPECT_FALSE(fs::exists(root / "oldjob"));
    EXPECT_TRUE(fs::exists(root / "newjob" / "BT0001.pic"));
    EXPECT_TRUE(fs::exists(root / "foreign" / "levél.txt"));
    EXPECT_EQ(removeStalePreviewDirectories(scratch.dir.path() + "nincs/"), 0);
}

// Dark pixels of the rendered page in a band of rows: the starts of the dark runs.
std::vector<int> darkRunStarts(const QImage& image, int y0, int y1) {
    // A column is dark if any pixel in rows y0 to y1 has a gray level below 100. Each run's
    // starting x is recorded once, when a dark column follows a light one.
    std::vector<int> starts;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        bool dark = false;
        for (int y = y0; y < y1 && !dark; ++y) dark = qGray(image.pixel(x, y)) < 100;
        if (dark && !inRun) starts.push_back(x);
        inRun = dark;
    }
    return starts;
}

// The page is rendered 4725 pixels wide, the printable width, so image x can be compared directly
// with multiples of cellWidth. Only the middle third of each text line is sampled, which keeps
// neighbouring lines and boxes out of the bands.
TEST_F(PrintDeviceTest, RecordedTextLandsOnTheGrid) {
    PrintDevice device;
    ASSERT_EQ(device.create("Rács", true, 132, true, "", 0, scratch.settings("Courier New")), 1);
    ASSERT_EQ(device.startDoc("Rács"), 1);
    ASSERT_EQ(device.newPage(), 1);
    device.say(0, 0, "|         |         |");
    device.say(0, 131, "|");
    // A proportional face keeps the grid too.
    PrintFont wide{"DejaVu Sans", fontPixels(7, 600), 700, false, false};
    device.say(2, 0, "|W|i|", "", &wide);
    device.say(4, 0, "Árvíztűrő tükörfúrógép — összesen: 1 234,50", "", nullptr, 0x0000C0);
    device.box(0, 6 * device.lineHeight(), 40 * device.cellWidth(), 9 * device.lineHeight(),
               0xFFFFFF);
    device.roundBox(45 * device.cellWidth(), 6 * device.lineHeight(), 90 * device.cellWidth(),
                    9 * device.lineHeight(), 0xE0E0FF);
    device.drawLine(10 * device.lineHeight(), 0, 10 * device.lineHeight(), device.printableWidth());
    ASSERT_EQ(device.endPage(), 1);

    const QImage page = renderPageFile(device.pages()[0], device.pageGeometry(), 4725);
    ASSERT_FALSE(page.isNull());
    const int cell = device.cellWidth();
    const int line = device.lineHeight();
    // A bar sits in the middle of its cell, so its run starts within the cell.
    const std::vector<int> bars = darkRunStarts(page, line / 3, line * 2 / 3);
    ASSERT_EQ(bars.size(), 4u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // The first three bars are at columns 0, 10 and 20, and the lone bar is at column 131.
        const int column = i < 3 ? static_cast<int>(i) * 10 : 131;
        EXPECT_GE(bars[i], column * cell) << i;
        EXPECT_LT(bars[i], (column + 1) * cell) << i;
    }
    const std::vector<int> proportional =
        darkRunStarts(page, 2 * line + line / 3, 2 * line + line * 2 / 3);
    // The proportional bold face still starts each character in its cell: the first bar is in cell
    // 0 and the last, the fifth character, is in cell 4.
    ASSERT_GE(proportional.size(), 3u);
    EXPECT_LT(proportional[0], cell);
    EXPECT_GE(proportional.back(), 4 * cell);
    EXPECT_LT(proportional.back(), 5 * cell);

    // To be looked at: the page at screen size.
    renderPageFile(device.pages()[0], device.pageGeometry(), 1200)
        .save(QStringLiteral(KERTO_PICTURE_DIR "/print_grid_page.png"));
    page.copy(0, 0, 1800, 11 * line)
        .save(QStringLiteral(KERTO_PICTURE_DIR "/print_grid_detail.png"));
}

// Says on one line go out together, but never above a filled box drawn after them.
TEST_F(PrintDeviceTest, AFilledBoxCoversWhatWasSaidBeforeIt) {
    // Forty rows each get three says, then a white-filled box is drawn over part of them, and one
    // more say goes inside it. Says made before the box must not show through, while later ones,
    // and parts of the same rows outside the box, still print.
    PrintDevice device;
    ASSERT_EQ(device.create("Lista", true, 132, true, "", 0), 1);
    ASSERT_EQ(device.startDoc("Lista"), 1);
    ASSERT_EQ(device.newPage(), 1);
    for (long row = 0; row < 40; ++row) {
        device.say(row, 0, "Cikk " + std::to_string(row));
        device.say(row, 20, "Árvíztűrő tükörfúrógép");
        device.say(row, 118, "1 234 567,89");
    }
    const int line = device.lineHeight();
    const int cell = device.cellWidth();
    device.box(10 * cell, 5 * line, 60 * cell, 10 * line, 0xFFFFFF);
    device.say(7, 25, "a dobozban");
    ASSERT_EQ(device.endPage(), 1);
    const QImage page = renderPageFile(device.pages()[0], device.pageGeometry(), 4725);
    ASSERT_FALSE(page.isNull());
    // Inside the box only what was said after it.
    const auto darkIn = [&](int row, int fromCell, int toCell) {
        // Crops half a line around the middle of a row across the given cells and reports whether
        // any dark run is in it.
        return !darkRunStarts(page.copy(fromCell * cell, row * line + line / 4,
                                        (toCell - fromCell) * cell, line / 2),
                              0, line / 2)
                    .empty();
    };
    EXPECT_FALSE(darkIn(6, 20, 42));
    EXPECT_TRUE(darkIn(7, 25, 35));
    EXPECT_FALSE(darkIn(8, 20, 42));
    EXPECT_TRUE(darkIn(12, 20, 42));
    // Columns 118 to 130 of row 6 lie outside the box and keep their text, so only the covered
    // part of the line is hidden.
    EXPECT_TRUE(darkIn(6, 118, 130));
    renderPageFile(device.pages()[0], device.pageGeometry(), 1200)
        .save(QStringLiteral(KERTO_PICTURE_DIR "/print_box_page.png"));
}

TEST_F(PrintDeviceTest, NothingIsDrawnOutsideAPageOrOnAnUnusableDevice) {
    // Without a canvas factory create fails, and every later call on that device returns 0.
    // installQtPageGraphics restores the factory for the next device.
    setPageCanvasFactory(nullptr);
    PrintDevice device;
    EXPECT_EQ(device.create("Lista", true, 80, true, "", 0), 0);
    EXPECT_EQ(device.startDoc("Lista"), 0);
    EXPECT_EQ(device.say(0, 0, "x"), 0);
    EXPECT_EQ(device.newPage(), 0);
    installQtPageGraphics();
    PrintDevice usable;
    ASSERT_EQ(usable.create("Lista", true, 80, true, "", 0), 1);
    // Even on a usable device, a say before newPage draws nothing and returns 0.
    EXPECT_EQ(usable.say(0, 0, "x"), 0);  // no page started
}

}  // namespace
}  // namespace kerto
