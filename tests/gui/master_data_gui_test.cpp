// The templates of master-data maintenance on the real widgets (offscreen): every record
// template holds the controls its table's fields need, the browse templates their grid and
// buttons; pictures of a "TORZS" window and of a record form are left for review.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "browse/lookup.h"
#include "browse/master_data.h"
#include "browse/record_actions.h"
#include "db/lock_file.h"
#include "dict/dictionary.h"
#include "forms/form.h"
#include "forms/picture.h"
#include "frame/database_setup.h"
#include "frame/dictionary_hooks.h"
#include "frame/login.h"
#include "platform/qt/odbc_grid.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_dialog_system.h"
#include "rtl/named_values.h"
#include "tests/gui/gui_steps.h"
#include "tests/platform/dialog_recorder.h"
#include "tests/support/db_fixture.h"
#include "tests/support/dictionary_guard.h"

namespace kerto::test {
namespace {

// The record templates of the master tables and the tables drawn in them.
const char* const kRecordTemplates[] = {"SYS01", "SYS07", "HELP_TEXT", "T004", "T106", "T107",
                                        "T108",  "T109",  "T110",      "T111", "T112", "T113",
                                        "T114",  "T115",  "T116",      "T117", "T120", "T122"};

// Checks the master-data templates and windows. The template tests load through QtDialogSystem at
// fixed widths: each listed record template needs a QLabel and a fitting edit for every form
// field, no edit for other fields, and the buttons and message line. TORZS and TORZS2 need grid
// 101 and six labelled buttons at both widths. The fixture seeds two t111 customers, registers
// record actions and dictionary hooks and opens lock regions. Each test nests whenDialogShows
// callbacks, each registered before the key that opens its dialog, and closes its windows so
// masterDataFunction returns 1.
TEST(MasterTemplates, EveryRecordTemplateHoldsTheControlsOfItsTablesFields) {
    QtDialogSystem system([] { return 1024; });
    int tables = 0;
    for (int table = 0; table < kTableCount; ++table) {
        const TableDef* def = tableDef(table);
        // Tables are counted, not templates: several tables can name one template, so it is loaded
        // once for each table that uses it.
        const std::string name = def->dialog;
        if (std::find(std::begin(kRecordTemplates), std::end(kRecordTemplates), name) ==
            std::end(kRecordTemplates))
            continue;
        SCOPED_TRACE(def->name);
        ++tables;
        DialogRecorder events;
        std::unique_ptr<QtDialog> dialog = system.load(name, events);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->window()->objectName().toStdString(), name);
        for (int n = 0; n < fieldCount(table); ++n) {
            const FieldDef& f = def->fields[n];
            SCOPED_TRACE(f.name);
            // A field kept out of the form must have no edit control in the template.
            if (f.inForm != 1) {
                EXPECT_EQ(dialog->control(static_cast<int>(f.editId)), nullptr);
                continue;
            }
            EXPECT_NE(qobject_cast<QLabel*>(dialog->control(static_cast<int>(f.labelId))), nullptr);
            QWidget* edit = dialog->control(static_cast<int>(f.editId));
            // A memo field ('M') needs a multi-line plain text edit, and any other type a
            // single-line edit.
            if (f.type == 'M')
                EXPECT_NE(qobject_cast<QPlainTextEdit*>(edit), nullptr);
            else
                EXPECT_NE(qobject_cast<QLineEdit*>(edit), nullptr);
        }
        // Every record template's confirm and cancel buttons carry these exact texts, with R and M
        // as access keys.
        EXPECT_EQ(dialog->text(kConfirmButton), "&Rendben");
        EXPECT_EQ(dialog->text(kCancelButton), "&Mégse");
        EXPECT_NE(qobject_cast<QLabel*>(dialog->control(kMessageLine)), nullptr);
        // The name of the VAT code is shown beside it.
        if (name == "T109") {
            EXPECT_NE(qobject_cast<QLabel*>(dialog->control(105)), nullptr);
        }
        // A picture of each template, once, for review.
        if (def->name == std::string("t101") || def->name == std::string("t102") ||
            def->name == std::string("t104"))
            continue;
        // The window is shown and waited on until exposed, so grab captures drawn widgets; end(0)
        // closes it before the next table.
        dialog->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->window()));
        const QImage shot = dialog->window()->grab().toImage();
        EXPECT_TRUE(shot.save(QString(KERTO_PICTURE_DIR) + "/template_" +
                              QString::fromStdString(name) + ".png"));
        dialog->end(0);
    }
    // t004, t101, t102 and t104 share one template.
    EXPECT_EQ(tables, static_cast<int>(std::size(kRecordTemplates)) + 3);
}

TEST(MasterTemplates, BrowseTemplatesHoldTheGridAndTheButtonsInBothSizes) {
    const std::pair<int, const char*> buttons[] = {{102, "&Felvitel"}, {103, "&Módosít"},
                                                   {104, "&Töröl"},    {105, "&Lista"},
                                                   {106, "Kere&s"},    {107, "&Kilép"}};
    // At 800 the plain template loads and above it the "_1024" one, as the object name shows.
    for (int width : {800, 1024}) {
        QtDialogSystem sized([width] { return width; });
        for (const std::string name : {"TORZS", "TORZS2"}) {
            SCOPED_TRACE(name + " " + std::to_string(width));
            DialogRecorder events;
            std::unique_ptr<QtDialog> dialog = sized.load(name, events);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->window()->objectName().toStdString(),
                      name + (width > 800 ? "_1024" : ""));
            EXPECT_NE(dynamic_cast<OdbcGrid*>(dialog->control(101)), nullptr);
            // Each id must be a QPushButton with exactly this text, '&' marking its access key.
            for (const auto& [id, text] : buttons) {
                EXPECT_NE(qobject_cast<QPushButton*>(dialog->control(id)), nullptr) << id;
                EXPECT_EQ(dialog->text(id), text);
            }
        }
    }
}

// SetUp seeds customer 00001 with a tax number and 00002 without, binds the record actions and
// dictionary hooks the windows call, and opens the lock regions in the fixture's directory.
class MasterDataGuiTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (GetParam().name != "sqlite")
            GTEST_SKIP() << "the screens are the same on every database";
        dropDictionaryTables();
        ASSERT_TRUE(setUpDatabase(*db).ok());
        run(
            {"INSERT INTO t111 (T111_01, T111_02, T111_03, T111_04, T111_05, T111_09) VALUES "
             "('00001', 'Kovács és Társa Kft.', 'Pécs', 'Rákóczi út 12.', '7621', "
             "'12345678-2-02')",
             "INSERT INTO t111 (T111_01, T111_02, T111_03, T111_04, T111_05) VALUES "
             "('00002', 'Szabó Építőipari Bt.', 'Győr', 'Baross Gábor út 3.', '9021')"});
        registerRecordActions();
        bindDictionaryHooks();
        locks = openLockRegions(*db, dir->path());
        parameters = sessionParameters(*db);
        user.clear();
    }
    void TearDown() override {
        // The lock regions are closed first, before the base fixture's teardown.
        locks.reset();
        removeValue("", 'C');
        DbTest::TearDown();
    }
    // As a member, unbound is built before SetUp and destroyed after TearDown, around every hook
    // binding the test makes.
    DictionaryGuard unbound;
    std::unique_ptr<LockFile> locks;
    SystemParameters parameters;
};
INSTANTIATE_TEST_SUITE_P(Db, MasterDataGuiTest, testing::Values(Backend{"sqlite", ""}),
                         backendName);

TEST_P(MasterDataGuiTest, CustomersInTheBrowseWindowAndTheirRecordForm) {
    // Grid 101 is focused before its keys are sent; Enter opens the record form of the first
    // customer in modify mode, with the key field 201 disabled.
    whenDialogShows([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Vevőtörzs");
        QWidget* grid = control(dialog, 101);
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        // Pending events are handled so the grid has drawn its rows before the picture is taken.
        QApplication::processEvents();
        savePicture(dialog, "torzs_t111.png");
        // Enter opens the record form of the row.
        whenDialogShows([](QWidget* form) {
            EXPECT_EQ(form->windowTitle().toStdString(), "Vevőtörzs - Módosítás");
            EXPECT_EQ(qobject_cast<QLineEdit*>(control(form, 202))->text().toStdString(),
                      "Kovács és Társa Kft.");
            EXPECT_FALSE(control(form, 201)->isEnabled());
            savePicture(form, "record_t111.png");
            QTest::mouseClick(control(form, kCancelButton), Qt::LeftButton);
        });
        QTest::keyClick(grid, Qt::Key_Return);
        // Escape closes the browse window once the form is gone, so masterDataFunction returns 1.
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_EQ(masterDataFunction(*db, *locks, parameters, "ADMIN", "IIIII", "t111", "TORZS", 0), 1);
    EXPECT_TRUE(user.messages.empty());
}

// F1 in the VAT code of a new VTSZ number opens its lookup: nothing is said of the empty field
// meanwhile, and the code chosen is taken without a message, the rate's name beside it.
TEST_P(MasterDataGuiTest, ACodeChosenWithF1IsTakenWithoutAMessage) {
    // Each starts as "?", so a callback that never runs leaves a value that fails the checks
    // against the empty message.
    std::string whileOpen = "?", afterwards = "?", name;
    whenDialogShows([&](QWidget* dialog) {
        QWidget* grid = control(dialog, 101);
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        whenDialogShows([&](QWidget* form) {
            EXPECT_EQ(form->windowTitle().toStdString(), "VTSZ/SZJ - Felvitel");
            auto* vat = control<QLineEdit>(form, 203);
            auto* message = control<QLabel>(form, kMessageLine);
            ASSERT_TRUE(vat && message);
            vat->setFocus();
            QApplication::processEvents();
            // Runs while the lookup is open, so the message line read here shows what the form
            // said of the still empty field.
            whenDialogShows([&](QWidget* lookup) {
                whileOpen = message->text().toStdString();
                QWidget* rates = control(lookup, kLookupGrid);
                rates->setFocus();
                QTest::keyClick(rates, Qt::Key_Return);  // "1" Általános
            });
            QTest::keyClick(vat, Qt::Key_F1);
            QApplication::processEvents();
            // Enter on the first rate gives code '1'; its name appears in label 105 and the
            // message line stays empty.
            EXPECT_EQ(vat->text().toStdString(), "1");
            afterwards = message->text().toStdString();
            name = control<QLabel>(form, 105)->text().toStdString();
            QTest::mouseClick(control(form, kCancelButton), Qt::LeftButton);
        });
        // Insert on the grid opens the append form, and Escape afterwards closes the browse
        // window.
        QTest::keyClick(grid, Qt::Key_Insert);
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_EQ(masterDataFunction(*db, *locks, parameters, "ADMIN", "IIIII", "t109", "TORZS", 0), 1);
    EXPECT_EQ(whileOpen, "");
    EXPECT_EQ(afterwards, "");
    EXPECT_EQ(name, "Általános");
    EXPECT_TRUE(user.messages.empty());
}

// Insert in the lookup of the VAT code, on the real grid: the append form of the VAT rates
// opens with the code typed into the field, and the rate stored there is the field's value.
TEST_P(MasterDataGuiTest, InsertInTheLookupAddsTheTypedCode) {
    // A sys03 row for ADMIN is stored and all rights are granted to kAdministrator before the run;
    // at least one right must be written.
    run({"INSERT INTO sys03 (SYS03_01, SYS03_03) VALUES ('ADMIN', 'Rendszergazda')"});
    ASSERT_GT(grantAllRights(*db, kAdministrator), 0);
    std::string keyShown, vatAfter, name;
    whenDialogShows([&](QWidget* dialog) {
        QWidget* grid = control(dialog, 101);
        grid->setFocus();
        whenDialogShows([&](QWidget* form) {
            auto* vat = control<QLineEdit>(form, 203);
            vat->setFocus();
            // The code '6' is typed before F1, so Insert in the lookup opens the VAT rate append
            // form with '6' already in its key field 201.
            QTest::keyClicks(vat, "6");
            whenDialogShows([&](QWidget* lookup) {
                QWidget* rates = control(lookup, kLookupGrid);
                rates->setFocus();
                whenDialogShows([&](QWidget* append) {
                    EXPECT_EQ(append->windowTitle().toStdString(), "ÁFA% - Felvitel");
                    keyShown = control<QLineEdit>(append, 201)->text().toStdString();
                    auto* rateName = control<QLineEdit>(append, 202);
                    rateName->setFocus();
                    QTest::keyClicks(rateName, "Egyedi");
                    auto* rate = control<QLineEdit>(append, 203);
                    rate->setFocus();
                    QTest::keyClicks(rate, "12");
                    // Confirm stores rate '6' named 'Egyedi' at 12; once that is processed, Cancel
                    // closes the append form.
                    QTest::mouseClick(control(append, kConfirmButton), Qt::LeftButton);
                    QApplication::processEvents();
                    QTest::mouseClick(control(append, kCancelButton), Qt::LeftButton);
                });
                QTest::keyClick(rates, Qt::Key_Insert);
            });
            QTest::keyClick(vat, Qt::Key_F1);
            QApplication::processEvents();
            // The new code stays in the field, and the new rate's name appears beside it in label
            // 105.
            vatAfter = vat->text().toStdString();
            name = control<QLabel>(form, 105)->text().toStdString();
            QTest::mouseClick(control(form, kCancelButton), Qt::LeftButton);
        });
        QTest::keyClick(grid, Qt::Key_Insert);
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_EQ(masterDataFunction(*db, *locks, parameters, "ADMIN", "IIIII", "t109", "TORZS", 0), 1);
    EXPECT_EQ(keyShown, "6");
    EXPECT_EQ(vatAfter, "6");
    EXPECT_EQ(name, "Egyedi");
    EXPECT_EQ(db->count("t106", "T106_01 = '6' and T106_02 = 'Egyedi'"), 1);
    EXPECT_TRUE(user.messages.empty());
}

// A letter typed with the keyboard into the customer's numeric code stays out of it, and the
// form's message line says why until a digit is taken.
TEST_P(MasterDataGuiTest, ALetterInTheCustomerCodeIsSaid) {
    std::string typed, said, left;
    whenDialogShows([&](QWidget* dialog) {
        QWidget* grid = control(dialog, 101);
        grid->setFocus();
        whenDialogShows([&](QWidget* form) {
            auto* code = control<QLineEdit>(form, 201);
            auto* message = control<QLabel>(form, kMessageLine);
            code->setFocus();
            // Both letters are refused, so the field stays empty and the message line holds the
            // refusal read next.
            QTest::keyClicks(code, "SZ");
            said = message->text().toStdString();
            QTest::keyClicks(code, "09");
            typed = code->text().toStdString();
            // Tab leaves the field; the message read after it shows whether leaving added
            // anything.
            QTest::keyClick(code, Qt::Key_Tab);
            left = message->text().toStdString();
            QTest::mouseClick(control(form, kCancelButton), Qt::LeftButton);
        });
        QTest::keyClick(grid, Qt::Key_Insert);
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_EQ(masterDataFunction(*db, *locks, parameters, "ADMIN", "IIIII", "t111", "TORZS", 0), 1);
    EXPECT_EQ(typed, "09");
    EXPECT_EQ(said, kRefusedDigitPlace);
    EXPECT_EQ(left, "");  // 00009 is a new code: leaving says nothing more
}

}  // namespace
}  // namespace kerto::test
