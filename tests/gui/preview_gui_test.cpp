// The preview windows on the real widgets (offscreen): recorded pages drawn into the page area,
// the toolbar with its pictures, zoom by button and by double click, the text preview's lines.
// Pictures are left for review.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "platform/qt/named_bitmap.h"
#include "platform/qt/page_area_widget.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_dialog_system.h"
#include "print/preview_model.h"
#include "print/preview_window.h"
#include "print/print_device.h"
#include "print/text_preview_model.h"
#include "rtl/named_values.h"
#include "tests/gui/gui_steps.h"
#include "tests/support/db_fixture.h"
#include "tests/support/scripted_user_io.h"

namespace kerto::test {
namespace {

// A page as the device records one: a frame, a heading and numbered rows on the reference page.
std::string writePage(const std::string& directory, int number) {
    // The picture is recorded in page units. The frame runs to one less than the printable width
    // and height so its border stays inside the page.
    QPicture picture;
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawRect(0, 0, kPrintableWidth - 1, kPrintableHeight - 1);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(100);
    painter.setFont(font);
    painter.drawText(200, 300, QStringLiteral("Készletérték - %1. oldal").arg(number));
    font.setPixelSize(70);
    painter.setFont(font);
    // Sixty rows, 100 units apart from y 500. The last row's baseline is at 500 + 59 * 100 = 6400.
    for (int row = 0; row < 60; ++row)
        painter.drawText(200, 500 + row * 100,
                         QStringLiteral("%1  Cikk %2   %3 db")
                             .arg(row + 1, 3)
                             .arg(number * 100 + row)
                             .arg(row * 7, 5));
    // The recording must be finished before the picture can be saved.
    painter.end();
    char name[32];
    // Page 3 gives "BT0003.pic". The name is appended straight to the directory, so the directory
    // string must already end with its separator.
    std::snprintf(name, sizeof name, "BT%04d.pic", number);
    const std::string path = directory + name;
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    return path;
}

// Installs the preview toolbar at 32 pixels, binds the page area to the model and titles the
// window from the model. Every command id is recorded, and the title follows the model whenever
// the model reports a change. onCommand returns true for every id.
class PreviewEvents : public DialogEvents {
  public:
    explicit PreviewEvents(PreviewModel& model) : model_(model) {}
    void onInit(Dialog& dialog) override {
        dialog.setToolbar(previewButtons(), 32, "");
        EXPECT_TRUE(bindArea(dialog, kPreviewArea, &model_));
        dialog.setTitle(model_.title());
    }
    bool onCommand(Dialog& dialog, int id) override {
        commands.push_back(id);
        if (model_.command(id)) dialog.setTitle(model_.title());
        return true;
    }
    std::vector<int> commands;

  private:
    PreviewModel& model_;
};

TEST(PreviewGui, PagesToolbarAndZoom) {
    TempDir folder;
    std::vector<std::string> pages;
    for (int n = 1; n <= 3; ++n) pages.push_back(writePage(folder.path(), n));
    // Three recorded pages, with the model sized to the printable area.
    PreviewModel model(pages, kPrintableWidth, kPrintableHeight);
    PreviewEvents events(model);
    QtDialogSystem dialogs([] { return 1024; });
    std::unique_ptr<QtDialog> dialog = dialogs.load(previewTemplate(1024, 768), events);
    ASSERT_NE(dialog, nullptr);
    dialog->window()->resize(980, 660);
    dialog->start();
    // Waiting until the window is exposed gives the page area its real size before its scroll bars
    // are checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->window()));
    EXPECT_EQ(dialog->window()->windowTitle().toStdString(), "Nyomtatási kép - 1/3.oldal");

    ASSERT_NE(dialog->toolbar(), nullptr);
    const QList<QAction*> actions = dialog->toolbar()->actions();
    // Ten buttons, each with a picture, and the tenth is Kilép.
    ASSERT_EQ(actions.size(), 10);
    for (QAction* action : actions)
        EXPECT_FALSE(action->icon().isNull()) << action->toolTip().toStdString();
    EXPECT_EQ(actions[9]->toolTip().toStdString(), "Kilép");
    auto* area = dynamic_cast<PageAreaWidget*>(dialog->control(kPreviewArea));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // In the unzoomed view the vertical range equals the printable height.
    EXPECT_EQ(area->verticalScrollBar()->maximum(), kPrintableHeight);
    savePicture(dialog->window(), "preview_page1.png");

    actions[2]->trigger();  // NEXT
    EXPECT_EQ(dialog->window()->windowTitle().toStdString(), "Nyomtatási kép - 2/3.oldal");
    actions[5]->trigger();  // ZOOM
    // Lets the layout catch up, so the scroll bars reflect the zoomed view.
    QApplication::processEvents();
    EXPECT_TRUE(model.zoomed());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    // On page 2 of 3 the zoomed view paints two pages together.
    EXPECT_EQ(model.paint().pages.size(), 2u);
    savePicture(dialog->window(), "preview_zoomed.png");

    // A double click on the pages leaves zoom without passing through onCommand. So the recorded
    // commands still hold only Next and Zoom.
    QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(model.zoomed());
    EXPECT_EQ(events.commands, (std::vector<int>{kPreviewNext, kPreviewZoom}));
    dialog->end(0);
}

TEST(PreviewGui, StyleBitmapsInAnyCaseBeforeTheBuiltIn) {
    TempDir style;
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The file is named "first.BMP" but looked up as "FIRST", so the name is matched in any case.
    ASSERT_TRUE(red.save(QString::fromStdString(style.path() + "first.BMP"), "BMP"));
    const QImage fromStyle = styleBitmap(style.path(), "FIRST").toImage();
    EXPECT_EQ(fromStyle.pixelColor(10, 10), QColor(Qt::red));
    // No file in the style: the built-in one.
    EXPECT_EQ(styleBitmap(style.path(), "LAST").toImage(), namedBitmap("LAST").toImage());
    EXPECT_FALSE(namedBitmap("LAST").isNull());
    EXPECT_TRUE(styleBitmap(style.path(), "NOSUCH").isNull());

    // On a toolbar the colour of the top left pixel is see-through.
    QImage framed(64, 64, QImage::Format_RGB32);
    framed.fill(Qt::magenta);
    // A 32-pixel blue square sits in a magenta frame 16 pixels wide. So the top left pixel is
    // magenta and the centre is blue.
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x) framed.setPixelColor(x, y, Qt::blue);
    // Saved as "Zoom.bmp", which feeds the sixth toolbar button.
    ASSERT_TRUE(framed.save(QString::fromStdString(style.path() + "Zoom.bmp"), "BMP"));
    struct Events : DialogEvents {
        std::string style;
        void onInit(Dialog& dialog) override { dialog.setToolbar(previewButtons(), 32, style); }
    } events;
    events.style = style.path();
    QtDialogSystem dialogs([] { return 1024; });
    std::unique_ptr<QtDialog> dialog = dialogs.load(kTextPreviewTemplate, events);
    ASSERT_NE(dialog, nullptr);
    dialog->start();
    // At 32 pixels the 64-pixel picture is halved. Pixel (2, 2) reads the magenta frame, which
    // becomes see-through. Pixel (16, 16) reads the blue square at (32, 32), which keeps its
    // colour.
    const QImage icon = dialog->toolbar()->actions()[5]->icon().pixmap(32, 32).toImage();
    EXPECT_EQ(qAlpha(icon.pixel(2, 2)), 0);
    EXPECT_EQ(QColor(icon.pixel(16, 16)), QColor(Qt::blue));
    dialog->end(0);
}

TEST(PreviewGui, TextPreviewDrawsTheLines) {
    std::string text;
    // Eighty lines ended by CR LF, more than one screen holds, so paging can move the top line.
    for (int i = 1; i <= 80; ++i)
        text +=
            "Sor " + std::to_string(i) + "  \xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p\r\n";
    TextPreviewModel model(text, 80, "Courier New");
    struct Events : DialogEvents {
        explicit Events(TextPreviewModel& m) : model(m) {}
        void onInit(Dialog& dialog) override {
            dialog.setToolbar(textPreviewButtons(), 32, "");
            bindArea(dialog, kTextPreviewArea, &model);
            dialog.setTitle(kPreviewCaption);
        }
        // Only keys that reach the text area go to the model. The model's answer decides whether
        // the key counts as handled.
        bool onKey(Dialog&, int id, int key, Modifiers modifiers) override {
            return id == kTextPreviewArea && model.key(key, modifiers);
        }
        TextPreviewModel& model;
    } events(model);
    QtDialogSystem dialogs([] { return 1024; });
    std::unique_ptr<QtDialog> dialog = dialogs.load(kTextPreviewTemplate, events);
    ASSERT_NE(dialog, nullptr);
    dialog->start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->window()));
    QWidget* area = dialog->control(kTextPreviewArea);
    ASSERT_NE(area, nullptr);
    // The key clicks need the area to hold the focus.
    area->setFocus();
    // Page Down moves the top line past 10, and Ctrl+Home brings it back to 0.
    QTest::keyClick(area, Qt::Key_PageDown);
    EXPECT_GT(model.topLine(), 10);
    QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(model.topLine(), 0);
    savePicture(dialog->window(), "text_preview.png");
    dialog->end(0);
}

TEST(PreviewGui, TheRecordedPagesOfAJobInThePreviewWindow) {
    TempDir temporary;
    PrinterSettings settings;
    settings.workDirectory = temporary.path();
    ScriptedUserIo user;
    PrintDevice device;
    ASSERT_EQ(device.create("Készletérték", true, 80, true, "", 0, settings), 1);
    ASSERT_EQ(device.startDoc("Készletérték"), 1);
    // Each page after the first closes the one before it. The endPage after the loop closes the
    // third, so three pages are recorded.
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) device.endPage();
        device.newPage();
        device.say(0, 0,
                   "Készletérték                                        " + std::to_string(page) +
                       ". oldal");
        device.box(0, device.lineHeight() * 2, device.printableWidth() - 1, device.lineHeight() * 3,
                   0xFFFFFF);
        for (int row = 4; row < 50; ++row)
            device.say(row, 0,
                       "  " + std::to_string(page * 100 + row) + "   Árvíztűrő tükörfúrógép   " +
                           std::to_string(row * 13) + ",00");
    }
    device.endPage();
    ASSERT_EQ(device.finish(), 1);

    // Runs while showPreview shows its modal window. Kilép closes the window so showPreview can
    // return 1.
    whenModalShown([&](QWidget* window) {
        EXPECT_EQ(window->windowTitle().toStdString(), "Nyomtatási kép - 1/3.oldal");
        auto* toolbar = window->findChild<QToolBar*>();
        ASSERT_NE(toolbar, nullptr);
        const QList<QAction*> actions = toolbar->actions();
        ASSERT_EQ(actions.size(), 10);
        window->resize(900, 640);
        QApplication::processEvents();
        savePicture(window, "preview_job.png");
        // Jumping to the last page retitles the window to 3/3.
        actions[3]->trigger();  // LAST
        EXPECT_EQ(window->windowTitle().toStdString(), "Nyomtatási kép - 3/3.oldal");
        actions[5]->trigger();  // ZOOM: the last page alone on the left
        QApplication::processEvents();
        savePicture(window, "preview_job_last_zoomed.png");
        actions[9]->trigger();  // EXIT
    });
    EXPECT_EQ(showPreview(device), 1);
    EXPECT_TRUE(user.messages.empty());
}

TEST(PreviewGui, ALandscapeJobZoomedScrollsBothWays) {
    TempDir temporary, style;
    PrinterSettings settings;
    settings.workDirectory = temporary.path();
    // The style's arrow cursor is the pages' cursor.
    QImage arrow(32, 32, QImage::Format_ARGB32);
    arrow.fill(Qt::transparent);
    for (int i = 0; i < 16; ++i) arrow.setPixelColor(i, i, Qt::black);
    ASSERT_TRUE(arrow.save(QString::fromStdString(style.path() + "arrow.cur"), "PNG"));
    setText("STILUS_DIR", style.path());
    ScriptedUserIo user;
    PrintDevice device;
    ASSERT_EQ(device.create("Fekvő lista", true, 132, true, "", 0, settings), 1);
    device.setLandscape();
    ASSERT_EQ(device.startDoc("Fekvő lista"), 1);
    device.newPage();
    for (int row = 0; row < 40; ++row)
        device.say(row, 0,
                   std::string(static_cast<size_t>(row % 10) * 10, '.') + "Sor " +
                       std::to_string(row + 1) + " - fekvő oldal, 132 oszlop");
    device.endPage();
    ASSERT_EQ(device.finish(), 1);

    whenModalShown([&](QWidget* window) {
        window->resize(900, 640);
        QApplication::processEvents();
        auto* toolbar = window->findChild<QToolBar*>();
        ASSERT_NE(toolbar, nullptr);
        toolbar->actions()[5]->trigger();  // ZOOM
        QApplication::processEvents();
        auto* area = window->findChild<PageAreaWidget*>();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(area->verticalScrollBar()->isVisible());
        // On a landscape page the width is the printable height, so the zoomed horizontal range
        // ends there.
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), kPrintableHeight);
        EXPECT_EQ(area->viewport()->cursor().shape(), Qt::BitmapCursor);
        // Scrolling to half the range must hold after the events run, so the area does not reset
        // the position.
        area->horizontalScrollBar()->setValue(kPrintableHeight / 2);
        QApplication::processEvents();
        EXPECT_EQ(area->horizontalScrollBar()->value(), kPrintableHeight / 2);
        savePicture(window, "preview_landscape_zoomed.png");
        toolbar->actions()[9]->trigger();
    });
    EXPECT_EQ(showPreview(device), 1);
    // The style directory is removed again so later tests see no STILUS_DIR.
    removeValue("STILUS_DIR", 'C');
}

TEST(PreviewGui, TheTextPreviewOfATextJob) {
    TempDir temporary;
    ScriptedUserIo user;
    PrintDevice device;
    // A text job written to a .prn file in the temporary folder. Its preview shows text lines
    // rather than recorded pages.
    ASSERT_EQ(device.create("Lista", true, 80, false, temporary.path() + "O100.prn", 66), 1);
    ASSERT_EQ(device.startDoc("Lista"), 1);
    device.say(0, 0, "Készletlista                                      1. oldal");
    for (int row = 2; row < 60; ++row)
        device.say(row, 0,
                   "  " + std::to_string(1000 + row) + "  Árvíztűrő tükörfúrógép  " +
                       std::to_string(row * 3) + " db");
    ASSERT_EQ(device.finish(), 1);
    whenModalShown([&](QWidget* window) {
        EXPECT_EQ(window->windowTitle().toStdString(), "Nyomtatási kép");
        auto* toolbar = window->findChild<QToolBar*>();
        ASSERT_NE(toolbar, nullptr);
        // The text preview has seven buttons, the seventh being exit, and its title carries no
        // page count.
        EXPECT_EQ(toolbar->actions().size(), 7);
        savePicture(window, "text_preview_job.png");
        toolbar->actions()[6]->trigger();  // EXIT
    });
    EXPECT_EQ(showTextPreview(device, device.columns()), 1);
    EXPECT_TRUE(user.messages.empty());
}

}  // namespace
}  // namespace kerto::test
