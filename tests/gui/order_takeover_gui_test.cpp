// The takeover of order lines onto a receipt ("T010BEVETATVESZ") on the real widgets
// (offscreen): the supplier typed, an order and its line chosen with the mouse, ">" posting
// it. A picture of it is left in the build directory for review.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "documents/amounts.h"
#include "documents/order_takeover_dialog.h"
#include "rtl/named_values.h"
#include "tests/documents/documents_fixture.h"
#include "tests/gui/gui_steps.h"

namespace kerto::test {
namespace {

// Clicks the middle of the row's rectangle in the viewport, so the choice goes through the tree's
// own mouse handling as a user's click would. The row must be on screen for the click to land on
// it.
void clickRow(QTreeWidget* tree, int row) {
    const QRect cell = tree->visualItemRect(tree->topLevelItem(row));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Runs on SQLite only. It seeds one supplier, one order of that supplier and two lines of that
// order, then clears the scripted user's record.
class OrderTakeoverGuiTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        if (GetParam().name != "sqlite")
            GTEST_SKIP() << "the screens are the same on every database";
        useParameters({{"DAVADUD", "0"}});
        // The first line has BT_05 8 and BT_20 3, and the test expects 5 in its third column. The
        // second line has BT_05 2 and BT_20 0.
        run({"INSERT INTO t111 (T111_01, T111_02) VALUES ('00001', 'Kovács és Társa Kft.')",
             "INSERT INTO t010 (BF_01, BF_02, BF_03, BF_04, BF_05, BF_09, BF_13, BF_16) VALUES "
             "('12', '000001', '0', '2024-04-01', '00001', 'N', 52, 'Tavaszi rendelés')",
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
             "VALUES ('12', '000001', '0001', 'CSAVAR', 8, 4, '2024-04-01', '0000051', 3)",
             "INSERT INTO t011 (BT_01, BT_02, BT_03, BT_04, BT_05, BT_10, BT_16, BT_17, BT_20) "
             "VALUES ('12', '000001', '0001', 'URES', 2, 10, '2024-04-01', '0000053', 0)"});
        // Whatever the seeding left in the scripted user's record would otherwise count against
        // the check on messages at the end.
        user.clear();
    }
};
INSTANTIATE_TEST_SUITE_P(Db, OrderTakeoverGuiTest, testing::Values(Backend{"sqlite", ""}),
                         backendName);

TEST_P(OrderTakeoverGuiTest, OrderAndLineChosenWithTheMouseAreTaken) {
    // The callback runs while orderTakeoverDialog below shows its window. The exit click at the
    // end closes the window and lets that call return.
    whenDialogShows([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(),
                  "Adatátvétel megrendelésből bevét bizonylatra");
        auto* partner = control<QLineEdit>(dialog, kTakeoverPartnerId);
        ASSERT_NE(partner, nullptr);
        EXPECT_TRUE(partner->hasFocus());
        // Only "1" is typed, yet leaving the field with Tab fills in the name of supplier '00001'.
        QTest::keyClicks(partner, "1");
        QTest::keyClick(partner, Qt::Key_Tab);
        EXPECT_EQ(control<QLineEdit>(dialog, kTakeoverPartnerNameId)->text().toStdString(),
                  "Kovács és Társa Kft.");
        auto* orders = control<QTreeWidget>(dialog, kTakeoverOrdersId);
        auto* lines = control<QTreeWidget>(dialog, kTakeoverLinesId);
        auto* taken = control<QTreeWidget>(dialog, kTakeoverTakenId);
        ASSERT_TRUE(orders && lines && taken);
        // Listing the supplier's orders happens when the supplier field is left. The lines list
        // stays empty until an order is chosen.
        ASSERT_EQ(orders->topLevelItemCount(), 1);
        EXPECT_EQ(lines->topLevelItemCount(), 0);

        clickRow(orders, 0);
        ASSERT_EQ(lines->topLevelItemCount(), 2);
        // 5 here matches the first line's BT_05 8 less its BT_20 3.
        EXPECT_EQ(lines->topLevelItem(0)->text(2).toStdString(), "5");
        clickRow(lines, 0);
        // Taking the selected line moves it from the lines list to the taken list and gives the
        // receipt a number.
        QTest::mouseClick(control<QAbstractButton>(dialog, kTakeoverTakeId), Qt::LeftButton);
        EXPECT_EQ(lines->topLevelItemCount(), 1);
        EXPECT_EQ(taken->topLevelItemCount(), 1);
        EXPECT_FALSE(control<QLineEdit>(dialog, kTakeoverNumberId)->text().isEmpty());

        // Lets pending repaints run, so the grabbed picture shows the lists as they now stand.
        QApplication::processEvents();
        QImage shot = dialog->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QString(KERTO_PICTURE_DIR) + "/order_takeover.png"));
        QTest::mouseClick(control<QAbstractButton>(dialog, kTakeoverExitId), Qt::LeftButton);
    });
    EXPECT_EQ(orderTakeoverDialog(*db, *locks, parameters), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    // One line was written onto a receipt, and BT_20 of the order line rose from 3 to its full 8.
    EXPECT_EQ(number("SELECT COUNT(*) FROM t011 WHERE BT_01 = '01'"), 1);
    EXPECT_EQ(number("SELECT BT_20 FROM t011 WHERE BT_17 = '0000051'"), 8);
}

}  // namespace
}  // namespace kerto::test
