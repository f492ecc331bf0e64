// The lookup and the description windows on the real widgets (offscreen): where the lookup
// stands on the screen, and what the help windows show. Pictures are left for review.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>

#include "browse/description.h"
#include "browse/lookup.h"
#include "db/connection.h"
#include "frame/database_setup.h"
#include "rtl/named_values.h"
#include "tests/gui/gui_steps.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

// Opens the table lookup and the description windows over an SQLite database built by
// setUpDatabase with one more t108 row. Each modal window is worked from a whenModalShown callback
// registered before the call that opens it. The lookup runs twice, once placed at the right and
// once centred; Down and Enter pick the second row, so openTableLookup returns '0002'. The
// description test checks that a plain text is read-only in a monospace font and that an HTML text
// is rendered. Each window is closed by a click or Esc, so showDescription and showRichDescription
// return 1.
class LookupGuiTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (GetParam().name != "sqlite")
            GTEST_SKIP() << "the screens are the same on every database";
        dropDictionaryTables();
        ASSERT_TRUE(setUpDatabase(*db).ok());
        // The warehouse 0001 "Központi raktár" comes with the database.
        run({"INSERT INTO t108 (T108_01, T108_02) VALUES ('0002', 'Bolt')"});
        user.clear();
    }
    void TearDown() override {
        removeValue("", 'C');
        DbTest::TearDown();
    }
};
INSTANTIATE_TEST_SUITE_P(Db, LookupGuiTest, testing::Values(Backend{"sqlite", ""}), backendName);

TEST_P(LookupGuiTest, PlacedLookupMeetsTheRightEdgeOfTheScreen) {
    for (const bool placeRight : {true, false}) {
        int right = 0, edge = 0;
        whenModalShown([&](QWidget* dialog) {
            // Pending events are handled first, so the frame geometry read next is the one the
            // window was placed at.
            QApplication::processEvents();
            right = dialog->frameGeometry().right();
            edge = dialog->screen()->availableGeometry().right();
            EXPECT_EQ(dialog->windowTitle().toStdString(), "Raktár");
            if (placeRight) savePicture(dialog, "lookup_t108.png");
            QWidget* grid = control(dialog, kLookupGrid);
            ASSERT_NE(grid, nullptr);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        EXPECT_EQ(openTableLookup(*db, kT108, 1, placeRight, ""), "0002");
        // Placed right, the frame's right edge meets the right edge of the screen's available area
        // exactly; otherwise it stays left of it.
        if (placeRight)
            EXPECT_EQ(right, edge);
        else
            EXPECT_LT(right, edge);  // centred
    }
    EXPECT_TRUE(user.messages.empty());
}

TEST_P(LookupGuiTest, DescriptionsShowPlainTextInTheHelpFontAndHtmlFormatted) {
    // The help font is set to 'Terminal', yet the text is expected in DejaVu Sans Mono at 15
    // pixels.
    setText("HELP_FONT", "Terminal");
    whenModalShown([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Raktár");
        auto* text = control<QPlainTextEdit>(dialog, kDescriptionText);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_TRUE(text->toPlainText().startsWith("A raktár négyjegyű kódja"));
        EXPECT_EQ(text->font().family().toStdString(), "DejaVu Sans Mono");
        EXPECT_EQ(text->font().pixelSize(), 15);
        EXPECT_TRUE(control(dialog, kDescriptionPrint)->isVisible());
        savePicture(dialog, "desc_raktar.png");
        QTest::mouseClick(control(dialog, kDescriptionClose), Qt::LeftButton);
    });
    EXPECT_EQ(showDescription(*db, nullptr, "RAKTÁR"), 1);

    whenModalShown([](QWidget* dialog) {
        auto* text = control<QTextBrowser>(dialog, kDescriptionText);
        ASSERT_NE(text, nullptr);
        // The tags are gone: the heading and the paragraph come out as two lines of plain text.
        EXPECT_EQ(text->toPlainText().toStdString(), "Cím\nEgy félkövér szó.");
        EXPECT_TRUE(control(dialog, kDescriptionPrint)->isVisible());
        savePicture(dialog, "desc_rtf.png");
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(showRichDescription("Formázott", "<h1>Cím</h1><p>Egy <b>félkövér</b> szó.</p>"), 1);
    EXPECT_TRUE(user.messages.empty());
}

}  // namespace
}  // namespace kerto::test
