// The preview of graphic jobs: template by screen, titles, paging, zoom and the second page,
// missing page files, and where the pages land in the area.
#include "print/preview_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "print/print_device.h"
#include "print/text_preview_model.h"

namespace kerto {
namespace {

namespace fs = std::filesystem;

// The cases pin where the template changes: 800x600 gets the plain name, 1024x768 through 1280x800
// get the 1024 one, and 1280x1024 and 1920x950 get the 1280 one. 1920x949 falls back to 1024, so a
// height of 950 is needed for the largest template even on a wide screen. 640x480, smaller than
// 800x600, also gets the 1024 template rather than the plain one.
TEST(PreviewTemplate, FollowsTheScreen) {
    struct Case {
        int width, height;
        const char* name;
    } cases[] = {
        {800, 600, "EMF_PREVIEW"},        {1024, 768, "EMF_PREVIEW_1024"},
        {1152, 864, "EMF_PREVIEW_1024"},  {1280, 800, "EMF_PREVIEW_1024"},
        {1280, 1024, "EMF_PREVIEW_1280"}, {1920, 950, "EMF_PREVIEW_1280"},
        {1920, 949, "EMF_PREVIEW_1024"},  {640, 480, "EMF_PREVIEW_1024"},
    };
    // The streamed size names the failing screen in the report, because all cases share one
    // assertion.
    for (const Case& c : cases)
        EXPECT_EQ(previewTemplate(c.width, c.height), c.name) << c.width << "x" << c.height;
}

// The ids are not in ascending order: 109 and 110 come before 108, which is last.
TEST(PreviewToolbar, CommandsInOrderWithPdfBeforeExit) {
    std::vector<int> ids;
    for (const DialogToolButton& b : previewButtons()) ids.push_back(b.command);
    EXPECT_EQ(ids, (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 109, 110, 108}));
    // Index 8 holds command 109, so this ties the PDF bitmap and tooltip to that id and checks its
    // place before the last two buttons.
    EXPECT_EQ(previewButtons()[8].bitmap, "PDF");
    EXPECT_EQ(previewButtons()[8].tooltip, "Mentés PDF-be");
    EXPECT_EQ(previewButtons()[5].tooltip, "Nagyítás/Kicsinyítés");
}

// Each test gets its own temporary directory, named from the gtest random seed and the test name,
// so repeated or parallel runs do not share page files. TearDown removes it with everything
// written into it.
class PreviewModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() /
                     ("kerto-preview-test-" +
                      std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    // n page files BT0001.pic...; the pages listed in `missing` are not written.
    std::vector<std::string> pages(int n, std::vector<int> missing = {}) {
        std::vector<std::string> paths;
        for (int i = 1; i <= n; ++i) {
            char name[32];
            // %04d pads the page number to four digits, so page 12 becomes BT0012.pic.
            std::snprintf(name, sizeof name, "BT%04d.pic", i);
            const std::string path = (directory_ / name).string();
            // A missing page still gets its path pushed below, so the model receives a path whose
            // file does not exist. Each written file holds "page i", so it is never empty.
            if (std::find(missing.begin(), missing.end(), i) == missing.end())
                std::ofstream(path) << "page " << i;
            paths.push_back(path);
        }
        return paths;
    }

    fs::path directory_;
};

// The title shows the page as index plus one over the count: two Next commands from index 0 on
// twelve pages reach index 2, shown as 3/12.
TEST_F(PreviewModelTest, TitlesFollowThePage) {
    PreviewModel one(pages(1), kPrintableWidth, kPrintableHeight);
    EXPECT_EQ(one.title(), "Nyomtatási kép - 1/1.oldal");
    PreviewModel twelve(pages(12), kPrintableWidth, kPrintableHeight);
    twelve.command(kPreviewNext);
    twelve.command(kPreviewNext);
    EXPECT_EQ(twelve.title(), "Nyomtatási kép - 3/12.oldal");
}

// Prev on the first page keeps index 0, and Next after Last on three pages keeps index 2, so
// paging clamps at both ends instead of wrapping.
TEST_F(PreviewModelTest, PagingStopsAtBothEnds) {
    PreviewModel model(pages(3), kPrintableWidth, kPrintableHeight);
    model.command(kPreviewPrev);
    EXPECT_EQ(model.index(), 0);
    EXPECT_EQ(model.firstView().file, (directory_ / "BT0001.pic").string());
    model.command(kPreviewLast);
    model.command(kPreviewNext);
    EXPECT_EQ(model.index(), 2);
    EXPECT_EQ(model.title(), "Nyomtatási kép - 3/3.oldal");
    EXPECT_EQ(model.firstView().file, (directory_ / "BT0003.pic").string());
    model.command(kPreviewFirst);
    EXPECT_EQ(model.index(), 0);
}

// In a 1000-wide area a single page has no second view, and zooming places it so that its right
// edge ends before x 500, the middle of the area. A zoomed page fits the area, so neither scroll
// bar appears.
TEST_F(PreviewModelTest, ZoomOnOnePageShowsItAloneInTheLeftHalf) {
    PreviewModel model(pages(1), kPrintableWidth, kPrintableHeight);
    model.resize(1000, 700);
    EXPECT_FALSE(model.hasSecondView());
    model.command(kPreviewZoom);
    const AreaPaint paint = model.paint();
    ASSERT_EQ(paint.pages.size(), 1u);
    EXPECT_LT(paint.pages[0].x + paint.pages[0].width, 500);
    EXPECT_FALSE(paint.verticalBar);
    EXPECT_FALSE(paint.horizontalBar);
}

// With four pages the second view exists before zooming but is not visible. Zoom shows pages 1 and
// 2, with the second page starting at or after the middle, x 500.
TEST_F(PreviewModelTest, ZoomShowsTwoPagesSideBySide) {
    PreviewModel model(pages(4), kPrintableWidth, kPrintableHeight);
    model.resize(1000, 700);
    ASSERT_TRUE(model.hasSecondView());
    EXPECT_FALSE(model.secondView().visible);
    model.command(kPreviewZoom);
    const AreaPaint paint = model.paint();
    ASSERT_EQ(paint.pages.size(), 2u);
    EXPECT_EQ(paint.pages[0].file, (directory_ / "BT0001.pic").string());
    EXPECT_EQ(paint.pages[1].file, (directory_ / "BT0002.pic").string());
    EXPECT_GE(paint.pages[1].x, 500);
    EXPECT_LE(paint.pages[0].y + paint.pages[0].height, 700);
    // Page proportions are kept.
    EXPECT_NEAR(static_cast<double>(paint.pages[0].height) / paint.pages[0].width,
                static_cast<double>(kPrintableHeight) / kPrintableWidth, 0.01);
    // Next advances by one page, not by a pair, so the right half now shows page 3 instead of page
    // 4.
    model.command(kPreviewNext);
    EXPECT_EQ(model.paint().pages[1].file, (directory_ / "BT0003.pic").string());
}

// On the last of three pages there is no following page, so zoom draws only page 3, in the left
// half.
TEST_F(PreviewModelTest, LastThenZoomLeavesTheRightHalfEmpty) {
    PreviewModel model(pages(3), kPrintableWidth, kPrintableHeight);
    model.resize(1000, 700);
    model.command(kPreviewLast);
    model.command(kPreviewZoom);
    const AreaPaint paint = model.paint();
    ASSERT_EQ(paint.pages.size(), 1u);
    EXPECT_EQ(paint.pages[0].file, (directory_ / "BT0003.pic").string());
    EXPECT_LT(paint.pages[0].x, 500);
}

// Page 2's file is not written. At index 0 this makes hasSecondView false although there are three
// pages, so the second view depends on that file and not only on the page count.
TEST_F(PreviewModelTest, MissingPageIsHiddenAndPagingGoesOn) {
    PreviewModel model(pages(3, {2}), kPrintableWidth, kPrintableHeight);
    model.resize(800, 600);
    EXPECT_FALSE(model.hasSecondView());  // page 2 is not there
    model.command(kPreviewNext);
    // The title still counts the missing page, while its view is hidden and paint lists no page to
    // draw.
    EXPECT_EQ(model.title(), "Nyomtatási kép - 2/3.oldal");
    EXPECT_FALSE(model.firstView().visible);
    EXPECT_TRUE(model.paint().pages.empty());
    model.command(kPreviewNext);
    EXPECT_TRUE(model.firstView().visible);
    EXPECT_EQ(model.paint().pages.size(), 1u);
}

// Unzoomed, a page is as wide as the area minus a margin on each side: 800 - 2 * kMargin. The
// vertical bar runs from 0 to kPrintableHeight, so scroll positions are measured in page units,
// not in screen pixels.
TEST_F(PreviewModelTest, NormalPageFillsTheWidthAndScrolls) {
    PreviewModel model(pages(2), kPrintableWidth, kPrintableHeight);
    model.resize(800, 600);
    AreaPaint paint = model.paint();
    ASSERT_EQ(paint.pages.size(), 1u);
    EXPECT_EQ(paint.pages[0].width, 800 - 2 * PreviewModel::kMargin);
    EXPECT_TRUE(paint.verticalBar);
    EXPECT_EQ(paint.verticalMax, kPrintableHeight);
    const int top = paint.pages[0].y;
    // The first argument false selects the vertical bar (true is horizontal). Scrolling to the
    // bar's maximum brings the page bottom plus one margin to the area's bottom, 600.
    model.scroll(false, kPrintableHeight);
    paint = model.paint();
    // At the end of the bar the bottom of the page is in sight.
    EXPECT_EQ(paint.pages[0].y + paint.pages[0].height + PreviewModel::kMargin, 600);
    model.command(kPreviewLeftTop);
    EXPECT_EQ(model.paint().pages[0].y, top);
    // The arrow keys move a twentieth of the page and stop at the top.
    model.key(kKeyDown, {});
    // One Down moves by kPrintableHeight / 20. Two Ups from there would go below zero, but the
    // position stops at 0.
    EXPECT_EQ(model.paint().verticalPosition, kPrintableHeight / 20);
    model.key(kKeyUp, {});
    model.key(kKeyUp, {});
    EXPECT_EQ(model.paint().verticalPosition, 0);
}

// Passing height before width makes the page landscape. A landscape page gets no second view even
// with two pages, and zoom makes it 1.5 times its normal width, truncated by integer division
// (normalWidth * 3 / 2), which needs scroll bars in both directions.
TEST_F(PreviewModelTest, LandscapeZoomIsWiderAndScrollsBothWays) {
    PreviewModel model(pages(2), kPrintableHeight, kPrintableWidth);
    model.resize(800, 600);
    EXPECT_TRUE(model.landscape());
    EXPECT_FALSE(model.hasSecondView());
    const int normalWidth = model.paint().pages[0].width;
    model.command(kPreviewZoom);
    const AreaPaint paint = model.paint();
    ASSERT_EQ(paint.pages.size(), 1u);
    EXPECT_EQ(paint.pages[0].width, normalWidth * 3 / 2);
    EXPECT_TRUE(paint.verticalBar);
    EXPECT_TRUE(paint.horizontalBar);
    // With true the horizontal bar moves. At its maximum the page's right edge plus one margin
    // meets the area's right side, 800.
    model.scroll(true, kPrintableHeight);
    EXPECT_EQ(model.paint().pages[0].x + model.paint().pages[0].width + PreviewModel::kMargin, 800);
}

// A double-click turns zoom on from the left half. A second double-click, made in the right half
// where the second page is shown, turns it off again, and paint draws one page.
TEST_F(PreviewModelTest, DoubleClickTogglesZoom) {
    PreviewModel model(pages(2), kPrintableWidth, kPrintableHeight);
    model.resize(1000, 700);
    model.doubleClick(100, 100);
    EXPECT_TRUE(model.zoomed());
    EXPECT_TRUE(model.secondView().visible);
    model.doubleClick(700, 100);
    EXPECT_FALSE(model.zoomed());
    EXPECT_EQ(model.paint().pages.size(), 1u);
}

// With no pages the model reports empty, paging returns false, and paint has nothing to draw even
// after a resize.
TEST_F(PreviewModelTest, EmptyJobHasNothingToShow) {
    PreviewModel model({}, kPrintableWidth, kPrintableHeight);
    model.resize(800, 600);
    EXPECT_TRUE(model.empty());
    EXPECT_FALSE(model.command(kPreviewNext));
    EXPECT_TRUE(model.paint().pages.empty());
}

// Text preview ------------------------------------------------------------------------------

std::string numberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "sor " + std::to_string(i) + "\r\n";
    return text;
}

TEST(TextPreviewModel, KeysMoveByLineScreenAndColumn) {
    TextPreviewModel model(numberedLines(100), 80, "Courier New");
    model.resize(600, 18 * 20);  // 20 lines a screen
    EXPECT_EQ(model.visibleLines(), 22);
    model.key(kKeyDown, {});
    EXPECT_EQ(model.topLine(), 1);
    model.key(kKeyUp, {});
    model.key(kKeyUp, {});
    EXPECT_EQ(model.topLine(), 0);
    model.key(kKeyPageDown, {});
    EXPECT_EQ(model.topLine(), 20);
    model.key(kKeyPageUp, {});
    EXPECT_EQ(model.topLine(), 0);
    model.key(kKeyEnd, Modifiers{false, true, false});
    EXPECT_EQ(model.topLine(), 80);  // the last screen
    EXPECT_EQ(model.shownLines().front(), "sor 81");
    model.key(kKeyPageDown, {});
    EXPECT_EQ(model.topLine(), 80);
    model.key(kKeyHome, Modifiers{false, true, false});
    EXPECT_EQ(model.topLine(), 0);

    model.key(kKeyLeft, {});
    EXPECT_EQ(model.column(), 0);
    model.key(kKeyEnd, {});
    EXPECT_EQ(model.column(), 80);
    model.key(kKeyHome, {});
    EXPECT_EQ(model.column(), 0);
}

// A height of 180 gives screens of 10 lines, so each toolbar command matches a key. Next goes to
// 10, Last to 100 - 10 = 90, Prev back one screen to 80, and First to 0.
TEST(TextPreviewModel, ToolbarCommandsAreTheKeys) {
    TextPreviewModel model(numberedLines(100), 80, "Courier New");
    model.resize(600, 18 * 10);
    model.command(kTextNext);
    EXPECT_EQ(model.topLine(), 10);
    model.command(kTextLast);
    EXPECT_EQ(model.topLine(), 90);
    model.command(kTextPrev);
    EXPECT_EQ(model.topLine(), 80);
    model.command(kTextFirst);
    EXPECT_EQ(model.topLine(), 0);
}

// position() is a byte offset into the text, and the bar shows it as a percentage of the text's
// size. The text is 9 * 7 + 90 * 8 + 9 = 792 bytes, so two lines down are 14 bytes, and 14 * 100 /
// 792 truncates to 1.
TEST(TextPreviewModel, ScrollBarShowsThePercentageOfTheFile) {
    const std::string text = numberedLines(100);
    TextPreviewModel model(text, 80, "Courier New");
    model.resize(600, 180);
    model.key(kKeyDown, {});
    model.key(kKeyDown, {});
    EXPECT_EQ(model.position(), 2 * 7);  // "sor 1\r\n" and "sor 2\r\n"
    EXPECT_EQ(model.paint().verticalPosition, static_cast<int>(14 * 100 / text.size()));
    // Setting the bar to 50 moves the view to about half the file, and percent() lands within 2 of
    // it.
    model.scroll(false, 50);
    EXPECT_NEAR(model.percent(), 50, 2);
}

// The escape and form feed bytes before the first CR LF are dropped, which leaves the first shown
// line empty. One Right hides the first ten characters, "Árvíztűrő" and its space, so a sideways
// step is ten columns wide.
TEST(TextPreviewModel, DecodesCp1250AndDropsControlBytes) {
    // "Árvíztűrő" in CP1250 after a form feed with ESC, then a sideways shift by Right.
    const std::string bytes = "\x1b\x0c\r\n\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p\r\n";
    TextPreviewModel model(bytes, 80, "Courier New");
    model.resize(600, 180);
    ASSERT_GE(model.shownLines().size(), 2u);
    EXPECT_EQ(model.shownLines()[0], "");
    EXPECT_EQ(model.shownLines()[1], "Árvíztűrő tükörfúrógép");
    model.key(kKeyRight, {});
    EXPECT_EQ(model.shownLines()[1], "tükörfúrógép");
}

// The font size follows the column count: 80 columns give a 15-pixel font, and 132 columns a
// 9-pixel one with weight 700.
TEST(TextPreviewModel, FontFollowsTheColumns) {
    EXPECT_EQ(TextPreviewModel("x", 80, "Courier New").font().pixelHeight, 15);
    EXPECT_EQ(TextPreviewModel("x", 132, "Courier New").font().pixelHeight, 9);
    EXPECT_EQ(TextPreviewModel("x", 132, "Courier New").font().weight, 700);
}

// An empty file is reported as empty: keys return false, no lines are painted and there is no
// vertical bar.
TEST(TextPreviewModel, EmptyFileShowsNothing) {
    TextPreviewModel model("", 80, "Courier New");
    model.resize(600, 180);
    EXPECT_TRUE(model.empty());
    EXPECT_FALSE(model.key(kKeyDown, {}));
    EXPECT_TRUE(model.paint().lines.empty());
    EXPECT_FALSE(model.paint().verticalBar);
}

}  // namespace
}  // namespace kerto
