// The generic browse dialog and the generic record form on the real Qt widgets (offscreen),
// over a real database. Pictures of both are left in the build directory for review.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "browse/browse_dialog.h"
#include "browse/builders.h"
#include "browse/find_filter_sort.h"
#include "browse/record_actions.h"
#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/schema.h"
#include "forms/form.h"
#include "tests/gui/gui_steps.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

// Fixture for the GUI tests. SetUp skips every backend but sqlite, drops the dictionary tables and
// runs checkSchema, and inserts three items. It then registers the record actions and clears user,
// whose messages several tests expect to stay empty.
class BrowseGuiTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (GetParam().name != "sqlite")
            GTEST_SKIP() << "the screens are the same on every database";
        dropDictionaryTables();
        checkSchema(*db);
        // Pressing Down once from the first row reaches FESTEK-F in two tests. The third code,
        // which starts with a non-ASCII letter, is the target of the find test.
        run(
            {"INSERT INTO t110 (T110_01, T110_02, T110_04, T110_05, T110_06, T110_28) VALUES "
             "('CSAV-M6', 'Csavar M6x40 horganyzott', 'db', 1250, 12.5, 'I')",
             "INSERT INTO t110 (T110_01, T110_02, T110_04, T110_05, T110_06, T110_28) VALUES "
             "('FESTEK-F', 'Festék, fehér, vízbázisú', 'l', 36.5, 2450, 'I')",
             "INSERT INTO t110 (T110_01, T110_02, T110_04, T110_05, T110_06, T110_28) VALUES "
             "('ÖNZÁRÓ-6', 'Önzáró anya M6', 'db', 980, 8.2, 'N')"});
        registerRecordActions();
        user.clear();
    }
};
// The screens are the same on every database.
INSTANTIATE_TEST_SUITE_P(Db, BrowseGuiTest, testing::Values(Backend{"sqlite", ""}), backendName);

TEST_P(BrowseGuiTest, BrowseDialogOverATable) {
    TableDef* items = mutableTableDef(kT110);
    // The table definition is shared, so the original append handler is saved here and restored at
    // the end. The stub only makes append available and does nothing.
    TableHandler savedAppend = items->onAppend;
    items->onAppend = [](TableBrowser*) { return 1; };
    {
        auto browser = buildTableBrowser(*db, kT110, "IIIII");
        ASSERT_TRUE(browser);
        // The callback is registered before runBrowseDialog and drives the dialog from inside that
        // call.
        whenDialogShows([&](QWidget* dialog) {
            QWidget* grid = control(dialog, 101);
            ASSERT_NE(grid, nullptr);
            grid->setFocus();
            // Down moves to the second row. Right only changes the column, so the current record
            // is still FESTEK-F when it is read.
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Right);
            QApplication::processEvents();
            EXPECT_EQ(browser->value("T110_01"), "FESTEK-F");
            EXPECT_TRUE(control(dialog, 102)->isEnabled());   // append has a handler
            EXPECT_FALSE(control(dialog, 103)->isEnabled());  // modify has none yet
            savePicture(dialog, "browse_t110.png");
            // Escape closes the dialog, and runBrowseDialog then returns 1.
            QTest::keyClick(grid, Qt::Key_Escape);
        });
        EXPECT_EQ(runBrowseDialog(*browser), 1);
        EXPECT_EQ(browser->caption, "Terméktörzs");
    }
    items->onAppend = savedAppend;
}

// On the real grid every heading fits its column: "Mennyiségi egység" over a column of five
// characters too.
TEST_P(BrowseGuiTest, EveryHeadingFitsItsColumnOnTheScreen) {
    auto browser = buildTableBrowser(*db, kT110, "IIIII");
    ASSERT_TRUE(browser);
    whenDialogShows([&](QWidget* dialog) {
        auto* grid = qobject_cast<QAbstractScrollArea*>(control(dialog, 101));
        ASSERT_NE(grid, nullptr);
        QFont font(QString::fromStdString(browser->font.family));
        font.setPixelSize(browser->font.pixelHeight);
        const QFontMetrics metrics(font);
        // 17 pixels are held back from the viewport's right edge. Any column ending at or beyond
        // that point counts as partly hidden.
        const int right = grid->viewport()->width() - 17;
        int checked = 0;
        // Scrolled column by column, each heading is seen whole once it stands left of the edge.
        for (std::size_t scrolled = 0; scrolled < browser->columns.size(); ++scrolled) {
            for (const BrowseColumn& column : browser->columns) {
                // Columns scrolled off to the left have a negative x and are skipped, as are
                // hidden ones.
                if (!column.visible || column.x < 0 || column.x + column.width >= right) continue;
                // Five pixels of each column are kept as a margin beyond the heading's text
                // advance.
                EXPECT_GE(column.width - 5,
                          metrics.horizontalAdvance(QString::fromStdString(column.caption)))
                    << column.caption;
                ++checked;
            }
            QTest::keyClick(grid, Qt::Key_Right);
            QApplication::processEvents();
        }
        // A column is counted on every pass in which it fits, so the total can exceed the number
        // of columns. More than 10 shows the check really ran.
        EXPECT_GT(checked, 10);
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_EQ(runBrowseDialog(*browser), 1);
}

// Enter on a focused button of the browse dialog presses it: "Kilép" ends the dialog.
TEST_P(BrowseGuiTest, EnterOnAFocusedButtonPressesIt) {
    auto browser = buildTableBrowser(*db, kT110, "IIIII");
    ASSERT_TRUE(browser);
    // Return and keypad Enter are each tried in their own run of the dialog.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                         std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
        // The structured bindings are copied into named captures, since a C++17 lambda cannot
        // capture them directly.
        whenDialogShows([&, key = key, modifiers = modifiers](QWidget* dialog) {
            QWidget* exit = control(dialog, 107);
            ASSERT_NE(exit, nullptr);
            // TabFocusReason gives the button focus the way keyboard navigation would.
            exit->setFocus(Qt::TabFocusReason);
            QTest::keyClick(exit, key, modifiers);
            // If the key left the dialog open, Escape on the grid closes it so runBrowseDialog
            // still returns and the test cannot hang.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "Enter on the button left the dialog open";
                QTest::keyClick(control(dialog, 101), Qt::Key_Escape);
            }
        });
        // Leaving through the exit button returns 0, whereas Escape returns 1 in the other tests.
        EXPECT_EQ(runBrowseDialog(*browser), 0);
    }
    EXPECT_TRUE(user.messages.empty());
}

// Enter on the focused "Rendben" of the find dialog searches, as a click on it does.
TEST_P(BrowseGuiTest, EnterOnTheFocusedRendbenOfTheFindDialogFinds) {
    // The registered browser dialogs are global state. They are saved here, replaced by
    // registerFindFilterSort and restored at the end.
    const BrowserDialogs saved = browserDialogs();
    registerFindFilterSort();
    auto browser = buildTableBrowser(*db, kT110, "IIIII");
    ASSERT_TRUE(browser);
    whenDialogShows([&](QWidget* dialog) {
        QWidget* grid = control(dialog, 101);
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        // This nested callback takes the find dialog that F3 opens below, while the browse dialog
        // stays up.
        whenDialogShows([&](QWidget* find) {
            QWidget* text = control(find, kFindText);
            // Focus must start in the text field, or the typed keys would land elsewhere.
            ASSERT_EQ(QApplication::focusWidget(), text);
            QTest::keyClicks(text, QStringLiteral("ÖNZ"));
            QWidget* ok = control(find, kConfirmButton);
            ok->setFocus(Qt::TabFocusReason);
            QTest::keyClick(ok, Qt::Key_Return);
            // Waits up to 1000 ms for the find dialog to close before the browser's current row is
            // read.
            EXPECT_TRUE(QTest::qWaitFor([find] { return !find->isVisible(); }, 1000));
        });
        QTest::keyClick(grid, Qt::Key_F3);
        // The search for "ÖNZ" moves the browser onto the third item.
        EXPECT_EQ(browser->value("T110_01"), "ÖNZÁRÓ-6");
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_EQ(runBrowseDialog(*browser), 1);
    EXPECT_TRUE(user.messages.empty());
    browserDialogs() = saved;
}

// The filter dialog names the fields by their headings and says the kind of the chosen one in
// a word, whole.
TEST_P(BrowseGuiTest, FilterDialogShowsHeadingsAndKinds) {
    const BrowserDialogs saved = browserDialogs();
    registerFindFilterSort();
    // Filtering comes with the print right, which a table without a list handler lacks.
    TableDef* items = mutableTableDef(kT110);
    // The original list handler is kept so that it can be restored once the test ends.
    const TableHandler savedList = items->onList;
    items->onList = [](TableBrowser*) { return 1; };
    auto browser = buildTableBrowser(*db, kT110, "IIIII");
    ASSERT_TRUE(browser);
    bool shown = false;
    whenDialogShows([&](QWidget* dialog) {
        QWidget* grid = control(dialog, 101);
        grid->setFocus();
        whenDialogShows([&](QWidget* filter) {
            shown = true;
            auto* field = control<QComboBox>(filter, 111);
            auto* kind = control<QLabel>(filter, 114);
            ASSERT_NE(field, nullptr);
            ASSERT_NE(kind, nullptr);
            EXPECT_EQ(field->currentText().toStdString(), "Termék azonosító");
            EXPECT_EQ(kind->text().toStdString(), "szöveg");
            field->setFocus();
            // Four presses of Down from the first field, "Termék azonosító", reach
            // "Raktárkészlet", whose kind is a number.
            QTest::keyClick(field, Qt::Key_Down);
            QTest::keyClick(field, Qt::Key_Down);
            QTest::keyClick(field, Qt::Key_Down);
            QTest::keyClick(field, Qt::Key_Down);
            EXPECT_EQ(field->currentText().toStdString(), "Raktárkészlet");
            // The kind label is checked only after Tab has moved focus out of the combo box.
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_EQ(kind->text().toStdString(), "szám");
            QApplication::processEvents();
            // Each line's kind shows whole, the longest word too.
            for (int id : {114, 214, 314}) {
                auto* label = control<QLabel>(filter, id);
                EXPECT_GE(label->contentsRect().width(),
                          label->fontMetrics().horizontalAdvance(label->text()))
                    << id;
                EXPECT_GE(label->contentsRect().width(),
                          label->fontMetrics().horizontalAdvance("logikai"))
                    << id;
            }
            savePicture(filter, "filter_t110.png");
            QTest::mouseClick(control(filter, kCancelButton), Qt::LeftButton);
        });
        // F11 opens the filter dialog, which the inner callback checks and cancels. Escape then
        // closes the browse dialog.
        QTest::keyClick(grid, Qt::Key_F11);
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_EQ(runBrowseDialog(*browser), 1);
    EXPECT_TRUE(shown);
    items->onList = savedList;
    browserDialogs() = saved;
}

TEST_P(BrowseGuiTest, RecordFormOfAnItem) {
    auto browser = buildTableBrowser(*db, kT110, "IIIII");
    // The browser is driven directly, without runBrowseDialog: it is sized and moved down one row
    // so the form opens on FESTEK-F.
    browser->resize(600, 400);
    browser->key(kKeyDown, {});
    ASSERT_EQ(browser->value("T110_01"), "FESTEK-F");
    whenDialogShows([&](QWidget* dialog) {
        // For kFormModify the title is the table's caption followed by " - Módosítás".
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Terméktörzs - Módosítás");
        savePicture(dialog, "record_t110.png");
        QTest::mouseClick(static_cast<QWidget*>(control(dialog, kCancelButton)), Qt::LeftButton);
    });
    // Closing the form with Cancel makes browserRecordForm return 0.
    EXPECT_EQ(browserRecordForm(browser.get(), kFormModify), 0);
    EXPECT_TRUE(user.messages.empty());
}

}  // namespace
}  // namespace kerto::test
