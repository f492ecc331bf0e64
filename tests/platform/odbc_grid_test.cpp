// The grid control: what it draws from a paint, and what it tells its source.
#include "platform/qt/odbc_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_dialog_system.h"
#include "tests/platform/dialog_recorder.h"

namespace kerto {
namespace {

// A source that writes down every call and paints what it is given.
class FakeSource : public GridSource {
  public:
    // The grid calls attach with null when it lets go of the source, which is logged as "detach".
    // host is kept so tests can call back through it.
    void attach(GridHost* h) override {
        host = h;
        log.push_back(h ? "attach" : "detach");
    }
    void resize(int width, int height) override {
        log.push_back("resize " + std::to_string(width) + " " + std::to_string(height));
    }
    // Counts calls so a test can see that the grid asked for a paint. A painter callback, when
    // set, takes precedence over the fixed picture and receives the size the grid asks for.
    GridPaint paint(int width, int height) override {
        ++paints;
        return painter ? painter(width, height) : picture;
    }
    void key(int key, Modifiers m) override {
        log.push_back("key " + std::to_string(key) + test::modifierText(m));
    }
    void character(const std::string& utf8) override { log.push_back("char " + utf8); }
    void scroll(bool horizontal, ScrollCode code, int position) override {
        // The names must follow the order of the ScrollCode values, because the code is used as an
        // index into this array.
        static const char* const names[] = {"lineup",   "linedown",      "pageup",
                                            "pagedown", "thumbposition", "thumbtrack",
                                            "top",      "bottom",        "endscroll"};
        log.push_back(std::string("scroll ") + (horizontal ? "h " : "v ") +
                      names[static_cast<int>(code)] + " " + std::to_string(position));
    }
    void wheel(bool awayFromUser) override {
        log.push_back(awayFromUser ? "wheel away" : "wheel toward");
    }
    void mouse(MouseAction action, int x, int y, Modifiers m) override {
        // The names must follow the order of the MouseAction values, because the action is used as
        // an index into this array.
        static const char* const names[] = {"press", "release", "doubleclick", "rightpress",
                                            "move"};
        log.push_back(std::string("mouse ") + names[static_cast<int>(action)] + " " +
                      std::to_string(x) + " " + std::to_string(y) + test::modifierText(m));
    }
    void focus(bool in) override { log.push_back(in ? "focus in" : "focus out"); }
    // Any point below y = 20, the header row's height, gets a tip. The header gets an empty text,
    // which the test expects to hide the tip.
    std::string toolTip(int, int y) override { return y > 20 ? "Hosszú cikknév szöveggel" : ""; }

    // The calls other than painting, resizing and moving the mouse.
    std::vector<std::string> input() const {
        // Resizes and mouse moves arrive in numbers that depend on the window and the pointer, so
        // they are left out of the exact comparisons.
        std::vector<std::string> result;
        for (const std::string& entry : log) {
            if (entry.rfind("resize", 0) != 0 && entry.rfind("mouse move", 0) != 0) {
                result.push_back(entry);
            }
        }
        return result;
    }

    GridHost* host = nullptr;
    std::vector<std::string> log;
    GridPaint picture;
    std::function<GridPaint(int, int)> painter;
    int paints = 0;
};

// Every cell is 20 pixels high, the row height that the pixel checks and browsePage rely on.
GridCell cell(int x, int y, int width, const std::string& text, Color background,
              bool header = false) {
    GridCell c;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = 20;
    c.text = text;
    c.background = background;
    c.header = header;
    return c;
}

QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// A pixel counts as red when red is above 200 and green and blue are below 90, so edges blended
// with the background can still match. The bounds are inclusive on both ends.
bool hasRedPixel(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) return true;
        }
    }
    return false;
}

class OdbcGridTest : public ::testing::Test {
  protected:
    // The grid is shown and exposed before the source is set, and processEvents then delivers the
    // first resize and paint to the source.
    void SetUp() override {
        grid.resize(320, 140);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setSource(&source);
        QApplication::processEvents();
    }
    // Detaching here while both members still live is logged as "detach". The grid, declared after
    // source, is destroyed before it.
    void TearDown() override { grid.setSource(nullptr); }

    FakeSource source;
    OdbcGrid grid;
};

TEST_F(OdbcGridTest, DrawsHeaderBandsCellsMarkerAndBitmaps) {
    // The picture is filled after SetUp has painted once; the grab below paints again, so these
    // cells are what gets drawn.
    GridPaint& p = source.picture;
    p.cells.push_back(cell(0, 0, 100, "Kód", rgb(120, 160, 200), true));
    GridCell marked = cell(100, 0, 120, "×Megnevezés", rgb(250, 250, 250), true);
    marked.marker = "×";
    p.cells.push_back(marked);
    p.cells.push_back(cell(0, 20, 100, "", rgb(10, 200, 30)));
    GridCell image = cell(100, 20, 120, "", rgb(255, 255, 255));
    image.bitmap = "NOT";
    p.cells.push_back(image);
    p.gridLine = rgb(255, 0, 255);
    p.verticalMax = 10;
    p.verticalPosition = 4;
    p.horizontalMax = 3;
    p.horizontalPosition = 2;

    // grab renders the viewport now, which makes the grid ask the source for a paint.
    const QImage shot = grid.viewport()->grab().toImage();
    EXPECT_GT(source.paints, 0);
    // Header: lighter upper band, the colour itself across the middle, darker lower band;
    // the left column and the bottom row are left as they were.
    EXPECT_EQ(pixel(shot, 60, 4), QColor(131, 168, 204));
    EXPECT_EQ(pixel(shot, 60, 9), QColor(120, 160, 200));
    EXPECT_EQ(pixel(shot, 60, 10), QColor(120, 160, 200));
    EXPECT_EQ(pixel(shot, 60, 15), QColor(109, 152, 196));
    EXPECT_EQ(pixel(shot, 60, 19), QColor(Qt::white));
    EXPECT_EQ(pixel(shot, 0, 4), QColor(Qt::white));
    // Lightening stops at 255.
    EXPECT_EQ(pixel(shot, 200, 4), QColor(255, 255, 254));
    EXPECT_EQ(pixel(shot, 200, 15), QColor(239, 242, 246));
    // The marker in red at the caption's start, nothing red in the plain header.
    EXPECT_TRUE(hasRedPixel(shot, QRect(104, 2, 10, 16)));
    EXPECT_FALSE(hasRedPixel(shot, QRect(0, 0, 100, 20)));
    // Data cell: its background inside, the grid line around it.
    EXPECT_EQ(pixel(shot, 50, 30), QColor(10, 200, 30));
    // The grid line lies on the cell's edges: x = 0 on the left, y = 20 on top and x = 100 on the
    // right.
    EXPECT_EQ(pixel(shot, 0, 30), QColor(255, 0, 255));
    EXPECT_EQ(pixel(shot, 50, 20), QColor(255, 0, 255));
    EXPECT_EQ(pixel(shot, 100, 30), QColor(255, 0, 255));
    // The bitmap one pixel in from the cell's inner corner: the red cross in the middle.
    const QColor cross = pixel(shot, 102 + 7, 22 + 7);
    EXPECT_GT(cross.red(), 180);
    EXPECT_LT(cross.green(), 80);
    // The scroll bars follow the paint.
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 10);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 4);
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 3);
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 2);
}

TEST_F(OdbcGridTest, ForwardsEveryInputWithItsCodes) {
    QWidget* view = grid.viewport();
    // One notch of 120 upward is reported as away from the user, and -120 as toward.
    auto wheel = [view](int delta) {
        QWheelEvent event(QPointF(20, 30), QPointF(view->mapToGlobal(QPoint(20, 30))), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    // Each case runs an action, then compares the source's input log, without resizes and moves,
    // with the expected entries.
    const struct {
        const char* name;
        std::function<void()> act;
        // Keys reach the source as numeric codes with the modifier suffix, so Insert is "key 45"
        // and Ctrl+F12 is "key 123 c". A letter gives both a key and its character.
        std::vector<std::string> expected;
    } cases[] = {
        {"insert", [&] { QTest::keyClick(&grid, Qt::Key_Insert); }, {"key 45"}},
        {"enter", [&] { QTest::keyClick(&grid, Qt::Key_Return); }, {"key 13"}},
        {"f9", [&] { QTest::keyClick(&grid, Qt::Key_F9); }, {"key 120"}},
        {"ctrl+f12",
         [&] { QTest::keyClick(&grid, Qt::Key_F12, Qt::ControlModifier); },
         {"key 123 c"}},
        {"ctrl+home",
         [&] { QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier); },
         {"key 36 c"}},
        {"ctrl+c", [&] { QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier); }, {"key 67 c"}},
        {"tab", [&] { QTest::keyClick(&grid, Qt::Key_Tab); }, {"key 9"}},
        {"esc", [&] { QTest::keyClick(&grid, Qt::Key_Escape); }, {"key 27"}},
        {"letter", [&] { QTest::keyClick(&grid, Qt::Key_X); }, {"key 88", "char x"}},
        {"accented",
         [&] {
             // Only a press is sent, with a key code and the text "ő". The source hears just the
             // character, with no key entry.
             QTest::sendKeyEvent(QTest::Press, &grid, Qt::Key(0x150), QString::fromUtf8("ő"),
                                 Qt::NoModifier);
         },
         {"char ő"}},
        {"wheel away", [&] { wheel(120); }, {"wheel away"}},
        {"wheel toward", [&] { wheel(-120); }, {"wheel toward"}},
        {"click",
         [&] { QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30, 25)); },
         {"mouse press 30 25", "mouse release 30 25"}},
        {"shift click",
         [&] { QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 45)); },
         {"mouse press 5 45 s"}},
        {"right",
         [&] { QTest::mousePress(view, Qt::RightButton, {}, QPoint(40, 45)); },
         {"mouse rightpress 40 45"}},
        {"line down",
         [&] { grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
         {"scroll v linedown 2"}},
        {"page up",
         [&] { grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); },
         {"scroll v pageup 0"}},
        {"bottom",
         [&] { grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum); },
         {"scroll v bottom 2"}},
        {"left",
         [&] { grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); },
         {"scroll h lineup 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the paint's thumb positions.
        grid.verticalScrollBar()->setValue(1);
        grid.horizontalScrollBar()->setValue(0);
        source.log.clear();
        c.act();
        // A click gives a press and a release at viewport coordinates; a press alone gives no
        // release, and the right button is its own rightpress action. Scroll entries carry the
        // bar's value after the action: from 1 a line down gives 2, a page up stops at 0, and a
        // line left from 0 stays 0.
        EXPECT_EQ(source.input(), c.expected);
    }
    source.log.clear();
    // A double click also logs presses and releases, so only the presence of the doubleclick entry
    // is checked.
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(12, 50));
    EXPECT_NE(std::find(source.log.begin(), source.log.end(), "mouse doubleclick 12 50"),
              source.log.end());
}

TEST_F(OdbcGridTest, FocusResizeAndToolTipReachTheSource) {
    source.log.clear();
    grid.clearFocus();
    grid.setFocus();
    QApplication::processEvents();
    // clearFocus and then setFocus must reach the source as a focus out followed by a focus in.
    EXPECT_EQ(source.input(), (std::vector<std::string>{"focus out", "focus in"}));
    grid.resize(400, 200);
    QApplication::processEvents();
    // The source is told the viewport's size, not the widget's, because the frame and the scroll
    // bars take part of the widget.
    const QSize inner = grid.viewport()->size();
    EXPECT_EQ(source.log.back(),
              "resize " + std::to_string(inner.width()) + " " + std::to_string(inner.height()));

    // Over a cell whose text is cut the source gives a tip; over the header none.
    QWidget* view = grid.viewport();
    // y = 30 is below the header row, where the source gives a tip.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 30), QPointF(view->mapToGlobal(QPoint(50, 30))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Hosszú cikknév szöveggel"));
    QMouseEvent back(QEvent::MouseMove, QPointF(50, 5), QPointF(view->mapToGlobal(QPoint(50, 5))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &back);
    // The tip may hide after a delay, so the test waits up to three seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));

    // The host answers for the grid.
    source.host->copyToClipboard("T-100 ő");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("T-100 ő"));
    // Calls through the host go the other way: the grid carries them out for the source, here the
    // clipboard and the pointer shape.
    source.host->setPointer(PointerShape::ResizeColumn);
    EXPECT_EQ(view->cursor().shape(), Qt::SplitHCursor);
    source.host->setPointer(PointerShape::Arrow);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    // setSource(nullptr) calls attach with null, which is logged last.
    grid.setSource(nullptr);
    EXPECT_EQ(source.log.back(), "detach");
}

// A browse page as a browser would paint it: shaded header, a filter mark, the current cell,
// numbers on the right, images in a status column.
GridPaint browsePage(int width, int height) {
    GridPaint p;
    p.font.family = "DejaVu Sans";
    const struct {
        const char* caption;
        int width;
        bool right;
    } columns[] = {{"×Cikkszám", 90, false}, {"Megnevezés", 210, false}, {"Me.", 40, false},
                   {"Készlet", 80, true},    {"Egységár", 90, true},     {"Ny.", 30, false}};
    const char* rows[][5] = {
        {"CSAV-M6", "Csavar M6x40 horganyzott", "db", "1,250.00", "12.5000"},
        {"ANYA-M6", "Önzáró anya M6", "db", "980.00", "8.2000"},
        {"FESTEK-F", "Festék, fehér, vízbázisú", "l", "36.50", "2,450.0000"},
        {"KABEL-3X", "Kábel 3×1,5 mm² (MT)", "m", "412.00", "318.0000"},
        {"ŐRLŐ-01", "Őrlőtárcsa 125 mm", "db", "24.00", "1,120.0000"},
        {"ÜVEG-4", "Üveglap 4 mm, víztiszta", "m²", "0.00", "6,800.0000"},
        {"TÖMÍTŐ", "Tömítőszalag 19 mm × 12 m", "tek", "150.00", "410.0000"},
    };
    const char* images[] = {"OK1", "NOT", "OK2", "OK1", "PRINT1", "PRINT2", "OK1"};
    const int rowHeight = 20;
    // One row goes to the header. Height 200 gives 200 / 20 - 1 = 9 data rows, of which the last
    // two are blank because there are only seven rows of data.
    const int visibleRows = height / rowHeight - 1;
    int x = 0;
    for (std::size_t c = 0; c < std::size(columns); ++c) {
        int w = columns[c].width;
        // The last column reaches the right edge.
        if (c + 1 == std::size(columns)) w = std::max(w, width - x - 1);
        GridCell h = cell(x, 0, w, columns[c].caption, rgb(196, 206, 222), true);
        h.rightAlign = columns[c].right;
        if (c == 0) h.marker = "×";
        p.cells.push_back(h);
        for (int r = 0; r < visibleRows; ++r) {
            GridCell d = cell(x, (r + 1) * rowHeight, w, "", rgb(255, 255, 255));
            d.rightAlign = columns[c].right;
            // Rows past the seven data rows stay empty white cells.
            if (r < static_cast<int>(std::size(rows))) {
                // Columns 0 to 4 take texts from rows and column 5 takes a bitmap name from
                // images. Columns 3 and 4 are right-aligned and drawn in their own text colour.
                if (c < 5) d.text = rows[r][c];
                if (c == 5) d.bitmap = images[r];
                if (c == 3) d.textColor = rgb(128, 0, 255);
                if (c == 4) d.textColor = rgb(128, 0, 255);
            }
            // Row 2 of column 1 is painted as the current cell, white on blue.
            if (r == 2 && c == 1) {
                d.background = rgb(0, 84, 166);
                d.textColor = rgb(255, 255, 255);
            }
            p.cells.push_back(d);
        }
        x += w;
    }
    p.gridLine = rgb(230, 230, 230);
    p.verticalMax = 41;
    p.verticalPosition = 2;
    p.horizontalMax = 5;
    p.horizontalPosition = 1;
    return p;
}

TEST(TorzsDialogPicture, RendersTheGenericBrowseDialogWithAGrid) {
    QtDialogSystem system([] { return 800; });
    test::DialogRecorder events;
    // The model outlives the dialog that shows it.
    FakeSource source;
    std::unique_ptr<QtDialog> dialog = system.load("TORZS", events);
    ASSERT_TRUE(dialog);
    const struct {
        int id;
        const char* text;
    } buttons[] = {{102, "&Felvitel"}, {103, "&Módosít"}, {104, "&Töröl"},
                   {105, "&Lista"},    {106, "Kere&s"},   {107, "&Kilép"}};
    // Captions come back with their & marks as written in the template.
    for (const auto& b : buttons) EXPECT_EQ(dialog->text(b.id), b.text);
    source.painter = browsePage;
    // Only a grid control accepts the source; 102 is a button and refuses it.
    EXPECT_TRUE(system.bindGrid(*dialog, 101, &source));
    EXPECT_FALSE(system.bindGrid(*dialog, 102, &source));
    dialog->setTitle("Cikkek");
    dialog->setEnabled(104, false);
    // start shows the dialog without blocking, so the test goes on while it is open.
    dialog->start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->window()));
    dialog->setFocus(101);
    QApplication::processEvents();
    // After binding, the host names the dialog that holds the grid.
    EXPECT_EQ(source.host->dialog(), dialog.get());

    const QImage shot = dialog->window()->grab().toImage();
    // KERTO_PICTURE_DIR comes from the build, and the test expects the screenshot to save there.
    const QString path = QStringLiteral(KERTO_PICTURE_DIR "/torzs.png");
    EXPECT_TRUE(shot.save(path));
    auto* grid = dynamic_cast<OdbcGrid*>(dialog->control(101));
    ASSERT_NE(grid, nullptr);
    // The header band of the grid, found through the grid's place in the dialog.
    const QPoint origin = grid->viewport()->mapTo(dialog->window(), QPoint(0, 0));
    // The header base (196, 206, 222) plus (11, 8, 4) gives the top band, and minus gives the
    // lower band: the same steps as in the plain grid test.
    EXPECT_EQ(shot.pixelColor(origin + QPoint(150, 4)), QColor(207, 214, 226));
    EXPECT_EQ(shot.pixelColor(origin + QPoint(150, 15)), QColor(185, 198, 218));
    EXPECT_GT(source.paints, 0);

    // The pop-up menu shows the captions with their images and answers the chosen id.
    QTimer::singleShot(0, [] {
        // The menu runs its own loop inside popupMenu, so this script is queued before the call
        // and runs once the menu is open.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_FALSE(menu->actions().at(0)->icon().isNull());
        EXPECT_EQ(menu->actions().at(1)->text(), QString::fromUtf8("&Módosít\t- Enter"));
        // The first Down highlights the first entry and the second moves to 2013, which Return
        // chooses.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // popupMenu takes a position, the captions with their ids and one image name per entry, and
    // returns the chosen id.
    EXPECT_EQ(
        source.host->popupMenu(10, 30, {{2045, "&Felvitel\t- Insert"}, {2013, "&Módosít\t- Enter"}},
                               {"TBL_APPEND", "TBL_MODIFY"}),
        2013);
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
    });
    // Closing the menu without a choice gives 0.
    EXPECT_EQ(source.host->popupMenu(10, 30, {{3000, "Szűrő\t- F11"}}, {"TBL_FILTER"}), 0);
    // An id of 0 is a separator, which the keys pass over.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 3);
        EXPECT_TRUE(menu->actions().at(1)->isSeparator());
        // The separator is skipped, so two Downs reach 3002.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    EXPECT_EQ(source.host->popupMenu(
                  10, 30, {{2013, "&Módosít\t- Enter"}, {0, ""}, {3002, "Export\t- ctrl+F12"}},
                  {"TBL_MODIFY", "", "TBL_EXPORT"}),
              3002);

    // Tab in the grid: the model moves the focus on through the dialog.
    source.host->focusNextControl(false);
    // false moves forward, from the grid 101 to 102; takeFocus brings the focus back to the grid.
    EXPECT_EQ(dialog->focusedControl(), 102);
    source.host->takeFocus();
    EXPECT_EQ(dialog->focusedControl(), 101);
    dialog->end(0);
    // Ending the dialog takes the focus from the grid, and the source hears it.
    EXPECT_EQ(source.log.back(), "focus out");
}

}  // namespace
}  // namespace kerto
