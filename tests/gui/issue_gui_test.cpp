// The issue header form and its line entry on the real widgets (offscreen): the reference
// field hidden outside the reference-number mode, the names beside the codes, the read-only
// price, and the totals shown in the header form as the line entry posts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "db/lock_file.h"
#include "documents/issue_dialogs.h"
#include "documents/receipt.h"
#include "forms/form.h"
#include "frame/database_setup.h"
#include "rtl/named_values.h"
#include "tests/gui/gui_steps.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

// Looks the line edit up by its object name; null when the dialog has no such child.
QLineEdit* edit(QWidget* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(name);
}

// "?" stands for a missing field, so a wrong name fails the comparison instead of dereferencing
// null.
std::string text(QWidget* dialog, const char* name) {
    QLineEdit* e = edit(dialog, name);
    return e ? e->text().toStdString() : "?";
}

// The Tab after the keys moves the focus on, and the test reads the field's companion value only
// after it; a failed assert returns from this helper alone, so the caller goes on.
void typeInto(QWidget* dialog, const char* name, const QString& typed) {
    QLineEdit* e = edit(dialog, name);
    ASSERT_NE(e, nullptr) << name;
    e->setFocus();
    QTest::keyClicks(e, typed);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Offscreen issue tests on SQLite only, over a fresh database with one item, one place named
// "Műhely" and a received stock of that item to issue from.
class IssueGuiTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (GetParam().name != "sqlite")
            GTEST_SKIP() << "the screens are the same on every database";
        dropDictionaryTables();
        ASSERT_TRUE(setUpDatabase(*db).ok());
        run(
            {"INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES ('T1', 'Áru', '1', "
             "'N')",
             "INSERT INTO t110 (T110_01, T110_02, T110_03, T110_04) VALUES ('CSAVAR', 'Csavar', "
             "'T1', 'db')",
             "INSERT INTO t102 (T102_01, T102_02) VALUES ('KH1', 'Műhely')"});
        parameters = sessionParameters(
            *db, {{"DAVADUD", "0"}, {"EGYSZERU", "0"}, {"ELSZAR", "BT_10"}, {"EGYRAKTAR", "0001"}});
        // Held by pointer so that TearDown releases the lock file before the base fixture tears
        // the database down.
        locks = std::make_unique<LockFile>(files.path() + kLockFileName);
        ReceiptInput in;
        in.warehouse = "0001";
        in.item = "CSAVAR";
        in.quantity = "6";
        in.price = "2";
        PostedLine posted;
        // Receives 6 of CSAVAR at price 2, the stock and price the line entry later reads; the
        // messages are cleared so the test sees only its own.
        ASSERT_EQ(postReceiptLine(*db, *locks, parameters, in, posted), 1);
        user.clear();
    }
    void TearDown() override {
        locks.reset();
        removeValue("", 'C');
        DbTest::TearDown();
    }
    TempDir files;
    std::unique_ptr<LockFile> locks;
    SystemParameters parameters;
};
INSTANTIATE_TEST_SUITE_P(Db, IssueGuiTest, testing::Values(Backend{"sqlite", ""}), backendName);

TEST_P(IssueGuiTest, HeaderFormOpensTheLineEntryAndShowsItsTotals) {
    whenModal([&](QWidget* header) {
        EXPECT_EQ(header->windowTitle().toStdString(), "Kiadás - Felvitel");
        EXPECT_FALSE(edit(header, "c418")->isVisible());
        EXPECT_FALSE(header->findChild<QLabel*>("c318")->isVisible());
        EXPECT_TRUE(edit(header, "c255")->isReadOnly());
        typeInto(header, "c206", "KH1");
        EXPECT_EQ(text(header, "c255"), "Műhely");
        // Armed before the header's button is clicked: that click does not return until the line
        // entry closes, so this script runs inside the line entry's own loop.
        whenModal([&](QWidget* lines) {
            // Opened from a click in the header form: the line entry takes the keyboard.
            QApplication::setActiveWindow(lines);
            ASSERT_TRUE(QTest::qWaitForWindowActive(lines));
            EXPECT_EQ(lines->windowTitle().toStdString(), kIssueLineCaption);
            EXPECT_EQ(lines->findChild<QLabel*>("c106")->text().toStdString(), "Ut.besz.ár");
            EXPECT_TRUE(edit(lines, "c206")->isReadOnly());
            typeInto(lines, "c204", "CSAVAR");
            EXPECT_EQ(text(lines, "c250"), "Csavar");
            typeInto(lines, "c205", "4");
            // Price 2 from the receipt times the 4 typed gives 8.00.
            EXPECT_EQ(text(lines, "c252"), "8.00");
            QTest::mouseClick(lines->findChild<QPushButton*>("c501"), Qt::LeftButton);
            // A posted line lands in the list and the code field is emptied for the next one.
            EXPECT_EQ(lines->findChild<QTreeWidget*>("c255")->topLevelItemCount(), 1);
            EXPECT_EQ(text(lines, "c204"), "");
            // Live totals in the header form underneath.
            EXPECT_EQ(text(header, "c213"), "8.00");
            EXPECT_TRUE(
                lines->grab().toImage().save(QString(KERTO_PICTURE_DIR) + "/issue_lines.png"));
            EXPECT_TRUE(
                header->grab().toImage().save(QString(KERTO_PICTURE_DIR) + "/issue_header.png"));
            // Closing the line entry lets the header's click return; the header's own button is
            // pressed next.
            QTest::mouseClick(lines->findChild<QPushButton*>("c502"), Qt::LeftButton);
        });
        QTest::mouseClick(header->findChild<QPushButton*>("c501"), Qt::LeftButton);
    });
    EXPECT_EQ(issueHeaderDialog(*db, *locks, parameters, kFormAppend, {}), 1);
    // The message is streamed only when the check fails, so front() is read only when there is a
    // message.
    EXPECT_TRUE(user.messages.empty()) << user.messages.front().text;
    std::string count;
    // The issue must have left exactly one row of that kind.
    db->queryValue("select COUNT(*) from t011 where BT_01 = '04'", count);
    EXPECT_EQ(count, "1");
}

}  // namespace
}  // namespace kerto::test
