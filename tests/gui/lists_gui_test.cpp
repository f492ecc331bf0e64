// The linked lists and the list generator on the real widgets (offscreen), over a real
// database. Pictures of both are left in the build directory for review.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "browse/table_browser.h"
#include "db/connection.h"
#include "db/lock_file.h"
#include "db/schema.h"
#include "lists/definition_store.h"
#include "lists/list_functions.h"
#include "lists/list_generator.h"
#include "lists/starter_lists.h"
#include "platform/qt/odbc_grid.h"
#include "rtl/named_values.h"
#include "tests/gui/gui_steps.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

using Texts = std::vector<std::string>;

// Drives the linked-list browser and the list generator through their real dialogs over an SQLite
// database. The database is seeded with starter lists, two t114 rows, two t115 rows under '0001'
// and one t110 row in each of those. Each test registers a whenDialogShows callback before calling
// listBrowse3 or runListGenerator; the callback checks and works the modal dialog, then closes it
// so the call returns. The test then checks the result, the stored rows and that no message
// reached the user. browserOf yields null unless the control is an OdbcGrid whose source is a
// TableBrowser.
TableBrowser* browserOf(QWidget* dialog, int grid) {
    auto* g = control<OdbcGrid>(dialog, grid);
    return g ? dynamic_cast<TableBrowser*>(g->source()) : nullptr;
}

// Reads one column from the top of the current page, stopping at visibleRows or at the first empty
// cell, so a grid with no rows gives an empty list and a blank cell ends the list early.
Texts shown(const TableBrowser& b, int column) {
    Texts texts;
    for (int row = 0; row < b.visibleRows && !b.pageText(row, column).empty(); ++row)
        texts.push_back(b.pageText(row, column));
    return texts;
}

// One key event per character, as a keyboard types them (accented letters too).
void typeText(QWidget* widget, const std::string& text) {
    // toUcs4 yields one code point per step, so an accented letter is one press and one release
    // carrying its text with Key_unknown; the widget sees typed text rather than a key code, and
    // "7771" gives four pairs.
    for (char32_t c : QString::fromStdString(text).toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, one, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, one, Qt::NoModifier);
    }
}

// The matching item is scrolled into view first, since its rectangle only lies under the viewport
// when it is shown; with no exact match (-1, -1) is returned, so the click lands outside every
// item.
QPoint itemCenter(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) return {-1, -1};
    list->scrollToItem(found.first());
    return list->visualItemRect(found.first()).center();
}

class ListsGuiTest : public DbTest {
  protected:
    // The dictionary tables are dropped so checkSchema builds them again, the starter lists must
    // store at least one row, and the session parameters are read only after all the seeding.
    void SetUp() override {
        DbTest::SetUp();
        if (GetParam().name != "sqlite")
            GTEST_SKIP() << "the screens are the same on every database";
        dropDictionaryTables();
        checkSchema(*db);
        ASSERT_GT(seedStarterLists(*db), 0);
        run({"INSERT INTO t114 (T114_01, T114_02) VALUES ('0001', 'Fém')",
             "INSERT INTO t114 (T114_01, T114_02) VALUES ('0002', 'Fa')",
             "INSERT INTO t115 (T115_01, T115_02, T115_03) VALUES ('0001', '0001', 'Csavarok')",
             "INSERT INTO t115 (T115_01, T115_02, T115_03) VALUES ('0001', '0002', 'Anyák')",
             "INSERT INTO t110 (T110_01, T110_02, T110_04, T110_05, T110_16, T110_17) VALUES "
             "('CS-M6', 'Csavar M6x40 horganyzott', 'db', 1250, '0001', '0001')",
             "INSERT INTO t110 (T110_01, T110_02, T110_04, T110_05, T110_16, T110_17) VALUES "
             "('ANYA-M6', 'Önzáró anya M6', 'db', 980, '0001', '0002')"});
        parameters = sessionParameters(*db);
        user.clear();
    }
    void TearDown() override {
        removeValue("", 'C');
        DbTest::TearDown();
    }
    SystemParameters parameters;
};
INSTANTIATE_TEST_SUITE_P(Db, ListsGuiTest, testing::Values(Backend{"sqlite", ""}), backendName);

// The main grid starts on t114 '0001', whose two t115 rows fill the subgroup grid, and the product
// grid follows the first subgroup, so only CS-M6 shows. Down to '0002', which has no t115 rows,
// empties both details; back up, Down in the subgroup grid moves to 'Anyák', and the product grid
// shows ANYA-M6.
TEST_P(ListsGuiTest, ThreeLinkedListsFollowTheFirst) {
    LockFile locks{std::string()};
    whenDialogShows([&](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "LISTA_BR3");
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Termék főcsoportok");
        EXPECT_EQ(control<QGroupBox>(dialog, 112)->title().toStdString(), "Termék alcsoportok");
        TableBrowser* mains = browserOf(dialog, 115);
        TableBrowser* subs = browserOf(dialog, 116);
        TableBrowser* items = browserOf(dialog, 183);
        ASSERT_TRUE(mains && subs && items);
        // The posted first row change has filled the details.
        EXPECT_EQ(shown(*subs, 2), (Texts{"Csavarok", "Anyák"}));
        EXPECT_EQ(shown(*items, 0), Texts{"CS-M6"});
        EXPECT_EQ(QApplication::focusWidget(), control(dialog, 115));
        EXPECT_FALSE(control(dialog, 102)->isEnabled());
        EXPECT_TRUE(control(dialog, 106)->isEnabled());
        savePicture(dialog, "lists_br3.png");

        QTest::keyClick(control(dialog, 115), Qt::Key_Down);
        EXPECT_EQ(shown(*subs, 2), Texts{});
        EXPECT_EQ(shown(*items, 0), Texts{});
        QTest::keyClick(control(dialog, 115), Qt::Key_Up);
        control(dialog, 116)->setFocus();
        QTest::keyClick(control(dialog, 116), Qt::Key_Down);
        EXPECT_EQ(shown(*items, 0), Texts{"ANYA-M6"});
        // Clicking control 107 closes the window, after which listBrowse3 returns 1.
        QTest::mouseClick(control(dialog, 107), Qt::LeftButton);
    });
    EXPECT_EQ(listBrowse3(*db, locks, parameters, "ADMIN", "IIIII", "120;121;122", "LISTA_BR3", 34),
              1);
    EXPECT_TRUE(user.messages.empty());
}

// A new list from the table's fields: Ctrl and Alt with the double click fill the relation
// and the order, a plain double click chooses the field.
TEST_P(ListsGuiTest, GeneratorTakesFieldsByDoubleClicks) {
    whenDialogShows([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Listagenerátor");
        auto* tables = control<QListWidget>(dialog, 121);
        auto* fields = control<QListWidget>(dialog, 122);
        auto* chosen = control<QListWidget>(dialog, 123);
        ASSERT_TRUE(tables && fields && chosen);
        EXPECT_TRUE(control<QCheckBox>(dialog, 112)->isChecked());
        // Double-clicking t110 puts its quoted name into 128 and lists its quoted fields in 122,
        // T110_01 first.
        QTest::mouseDClick(tables->viewport(), Qt::LeftButton, Qt::NoModifier,
                           itemCenter(tables, "t110"));
        EXPECT_EQ(control<QLineEdit>(dialog, 128)->text().toStdString(), "`t110`");
        ASSERT_GT(fields->count(), 3);
        EXPECT_EQ(fields->item(0)->text().toStdString(), "`t110`.`T110_01`");

        QTest::mouseDClick(fields->viewport(), Qt::LeftButton, Qt::ControlModifier,
                           itemCenter(fields, "`t110`.`T110_16`"));
        QTest::mouseDClick(fields->viewport(), Qt::LeftButton, Qt::AltModifier,
                           itemCenter(fields, "`t110`.`T110_02`"));
        EXPECT_EQ(control<QLineEdit>(dialog, 125)->text().toStdString(), "`t110`.`T110_16`");
        EXPECT_EQ(control<QLineEdit>(dialog, 127)->text().toStdString(), "`t110`.`T110_02`");
        // A single click only describes the field in 124: T110_05 is numeric, 12 long with 2
        // decimals.
        QTest::mouseClick(fields->viewport(), Qt::LeftButton, Qt::NoModifier,
                          itemCenter(fields, "`t110`.`T110_05`"));
        EXPECT_EQ(control<QLabel>(dialog, 124)->text().toStdString(),
                  "[Név : T110_05] - [Típus : N] - [Hossz : 12] - [Tizedesek : 2]");
        for (const char* item : {"`t110`.`T110_01`", "`t110`.`T110_02`"})
            QTest::mouseDClick(fields->viewport(), Qt::LeftButton, Qt::NoModifier,
                               itemCenter(fields, item));
        EXPECT_EQ(chosen->count(), 2);
        control<QLineEdit>(dialog, 125)->setText("`T110_16` = '<T114_01>'");
        control(dialog, 134)->setFocus();
        typeText(control(dialog, 134), "7771");
        // The code field takes three characters, so the fourth typed '1' is dropped.
        EXPECT_EQ(control<QLineEdit>(dialog, 134)->text().toStdString(), "777");
        control(dialog, 129)->setFocus();
        typeText(control(dialog, 129), "Főcsoport termékei");
        savePicture(dialog, "lists_generator.png");
        QTest::mouseClick(control(dialog, 135), Qt::LeftButton);
    });
    EXPECT_EQ(runListGenerator(*db, EditMode::Append, ""), 1);
    // Inside the SQL literal the quotes are doubled, so the stored relation is `T110_16` =
    // '<T114_01>' as typed into 125, and the order keeps the field chosen with Alt.
    EXPECT_EQ(db->count("lista_f",
                        "LI1_01 = '777' and LI1_02 = 'Főcsoport termékei' and LI1_26 = "
                        "'`T110_16` = ''<T114_01>''' and LI1_04 = '`t110`.`T110_02`'"),
              1);
    // The chosen columns are stored without the table prefix: `t110`.`T110_01` becomes `T110_01`.
    EXPECT_EQ(listColumnExpressions(*db, "777"), (Texts{"`T110_01`", "`T110_02`"}));
    EXPECT_TRUE(user.messages.empty());
}

}  // namespace
}  // namespace kerto::test
