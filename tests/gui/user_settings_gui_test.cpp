// The user settings dialog "USERDEF" on the real widgets (offscreen) over a real database: the
// rights grid with rows selected by the mouse, "Módo&sít" writing the five check boxes into
// them, the print modes. A picture of it is left in the build directory for review.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <map>

#include "db/cursor.h"
#include "db/lock_file.h"
#include "db/sql_text.h"
#include "frame/database_setup.h"
#include "frame/login.h"
#include "frame/user_settings_dialog.h"
#include "rtl/format.h"
#include "tests/gui/gui_steps.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

// Fails the test when no button carries this id, naming the id in the message; being an ASSERT
// inside a void helper, it returns only from this helper, so the caller carries on after a missing
// button.
void click(QWidget* dialog, int id) {
    auto* button = control<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the centre of the row's rectangle on the viewport, not the item itself, so the tree's own
// mouse handling applies the modifiers: a plain click replaces the selection, while Ctrl adds the
// row to it.
void clickRow(QTreeWidget* tree, int row, Qt::KeyboardModifiers modifiers) {
    const QRect cell = tree->visualItemRect(tree->topLevelItem(row));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, cell.center());
}

// Joins the five rights columns of one row, starting at kRightsFirstColumn, into one string, one
// letter per column, such as "INNIN".
std::string rightsOf(QTreeWidget* tree, int row) {
    std::string out;
    for (int column = kRightsFirstColumn; column < kRightsFirstColumn + 5; ++column)
        out += tree->topLevelItem(row)->text(column).toStdString();
    return out;
}

// Each test starts on freshly built dictionary tables with two users, KADMIN and KTESZT, whose
// password is the hash of "jelszo" and who are granted every right. The suite runs only on the
// sqlite backend and skips on the others.
class UserSettingsGuiTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (GetParam().name != "sqlite")
            GTEST_SKIP() << "the screens are the same on every database";
        dropDictionaryTables();
        ASSERT_TRUE(setUpDatabase(*db).ok());
        for (const char* id : {"KADMIN", "KTESZT"}) {
            run({std::string("INSERT INTO sys03 (SYS03_01, SYS03_02, SYS03_03, SYS03_08, "
                             "SYS03_09, SYS03_11, SYS03_13) VALUES (") +
                 quoteValue(id) + ", " + quoteValue(hashPassword("jelszo")) +
                 ", 'Teszt Elek', 'DC', 'ESC/P', 'LPT1', 'alap')"});
            ASSERT_EQ(grantAllRights(*db, id), 1);
        }
        // Turns every rights row of KTESZT into NNNII, so any row the dialog does not touch must
        // still read NNNII after saving.
        run({"UPDATE sys04 SET SYS04_03 = 'NNNII' WHERE SYS04_02 = 'KTESZT'"});
        // Drops the messages gathered while setting up, so the test's check of user.messages sees
        // only what the dialog said.
        user.clear();
    }

    // Maps each program code (SYS04_01) of the user to its trimmed rights string. The loop runs
    // while status and skip return 0, and a code met twice keeps its last row.
    std::map<std::string, std::string> rightsRows(const std::string& id) {
        std::map<std::string, std::string> out;
        Cursor* rows =
            db->openScratchCursor("select * from sys04 where SYS04_02 = " + quoteValue(id));
        for (int rc = rows->status(); rc == 0; rc = rows->skip(1))
            out[trim(rows->field("SYS04_01"))] = trim(rows->field("SYS04_03"));
        db->closeCursor(rows);
        return out;
    }
};
INSTANTIATE_TEST_SUITE_P(Db, UserSettingsGuiTest, testing::Values(Backend{"sqlite", ""}),
                         backendName);

TEST_P(UserSettingsGuiTest, RowsSelectedWithTheMouseTakeTheFiveCheckBoxes) {
    TempDir files;
    LockFile locks(files.path() + kLockFileName);
    // The grid must show one row per menu row in sys01, and after saving, the user must have
    // exactly as many stored rights rows.
    const long menuRows = db->count("sys01", "");
    std::string first, third;
    whenDialogShows([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Felhasználó adatai");
        auto* tree = control<QTreeWidget>(dialog, kUdRights);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->columnCount(), 8);
        EXPECT_EQ(tree->headerItem()->text(0).toStdString(), "Program");
        EXPECT_EQ(tree->headerItem()->text(7).toStdString(), "DOS-os azonosító");
        EXPECT_EQ(tree->columnWidth(0), 150);
        EXPECT_EQ(tree->columnWidth(3), 40);
        EXPECT_EQ(tree->columnWidth(6), 80);
        ASSERT_EQ(tree->topLevelItemCount(), menuRows);
        EXPECT_EQ(control<QLineEdit>(dialog, kUdIdentifier)->text().toStdString(), "KTESZT");
        EXPECT_EQ(control<QLineEdit>(dialog, kUdPassword)->text().toStdString(), "");
        EXPECT_EQ(control<QLineEdit>(dialog, kUdPassword)->echoMode(), QLineEdit::Password);

        // A click and a Ctrl+click select two rows.
        clickRow(tree, 0, Qt::NoModifier);
        // Rows 0 and 2 end up selected and row 1 does not, so the write below must land on those
        // two rows only.
        clickRow(tree, 2, Qt::ControlModifier);
        EXPECT_EQ(tree->selectedItems().size(), 2);
        click(dialog, kUdAppend);
        click(dialog, kUdQuery);
        EXPECT_TRUE(control<QCheckBox>(dialog, kUdAppend)->isChecked());
        // Writes the current check boxes into the selected rows only: rows 0 and 2 change to
        // INNIN, while row 1 keeps the NNNII set up in the fixture.
        click(dialog, kUdSetRights);
        EXPECT_EQ(rightsOf(tree, 0), "INNIN");
        EXPECT_EQ(rightsOf(tree, 1), "NNNII");
        EXPECT_EQ(rightsOf(tree, 2), "INNIN");
        // The program codes of the two changed rows are kept so the stored rows can be checked
        // once the dialog has closed.
        first = tree->topLevelItem(0)->text(kRightsCodeColumn).toStdString();
        third = tree->topLevelItem(2)->text(kRightsCodeColumn).toStdString();

        // Text printing opens the printer, the port and the conversion; DC closes them again.
        EXPECT_FALSE(control(dialog, kUdPort)->isEnabled());
        click(dialog, kUdPrintText);
        EXPECT_TRUE(control(dialog, kUdPort)->isEnabled());
        EXPECT_TRUE(control(dialog, kUdPrinter)->isEnabled());
        EXPECT_TRUE(control(dialog, kUdConversion)->isEnabled());
        // Focus and a round of events let the dialog settle before the picture is grabbed and
        // saved into KERTO_PICTURE_DIR.
        tree->setFocus();
        QApplication::processEvents();
        QImage shot = dialog->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QString(KERTO_PICTURE_DIR) + "/userdef.png"));
        click(dialog, kUdPrintDc);
        EXPECT_FALSE(control(dialog, kUdPort)->isEnabled());

        click(dialog, kUdSave);
    });
    // The lambda supplies the identifier the dialog shows, which the identifier field check inside
    // the script confirms. Saving makes the call return 1.
    EXPECT_EQ(userSettingsDialog(*db, locks, "KADMIN", "IIIII", [] { return "KTESZT"; }), 1);
    EXPECT_TRUE(user.messages.empty());
    const auto rows = rightsRows("KTESZT");
    EXPECT_EQ(static_cast<long>(rows.size()), menuRows);
    // Each stored row reads INNIN when its code is one of the two remembered ones and NNNII
    // otherwise.
    for (const auto& [code, rights] : rows)
        EXPECT_EQ(rights, code == first || code == third ? "INNIN" : "NNNII") << code;
}

}  // namespace
}  // namespace kerto::test
