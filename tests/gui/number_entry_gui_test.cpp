// Numbers typed key by key into the record forms of the master tables, on the real widgets
// (offscreen): what was typed is what the row holds, or the form says why a key was refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "browse/master_data.h"
#include "browse/record_actions.h"
#include "db/lock_file.h"
#include "forms/form.h"
#include "frame/database_setup.h"
#include "frame/dictionary_hooks.h"
#include "rtl/named_values.h"
#include "tests/gui/gui_steps.h"
#include "tests/support/db_fixture.h"
#include "tests/support/dictionary_guard.h"

namespace kerto::test {
namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}

std::string textOf(QWidget* dialog, int id) {
    if (auto* edit = control<QLineEdit>(dialog, id)) return edit->text().toStdString();
    if (auto* label = control<QLabel>(dialog, id)) return label->text().toStdString();
    return "?";
}

// A click into the field, then its text key by key, as a user enters it.
void typeInto(QWidget* dialog, int id, const char* text) {
    QWidget* edit = control(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(focused(), edit) << id;
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

class NumberEntryGuiTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (GetParam().name != "sqlite")
            GTEST_SKIP() << "the screens are the same on every database";
        dropDictionaryTables();
        ASSERT_TRUE(setUpDatabase(*db).ok());
        run({"INSERT INTO t106 (T106_01, T106_02, T106_03) VALUES ('C', 'Általános', 27)",
             "INSERT INTO t109 (T109_01, T109_02, T109_03, T109_04) VALUES "
             "('7318', 'Csavarok', 'C', 'N')",
             "INSERT INTO t114 (T114_01, T114_02) VALUES ('0001', 'Vasáru')",
             "INSERT INTO t115 (T115_01, T115_02, T115_03) VALUES ('0001', '0002', 'Csavar')"});
        registerRecordActions();
        bindDictionaryHooks();
        locks = openLockRegions(*db, dir->path());
        parameters = sessionParameters(*db);
        user.clear();
    }
    void TearDown() override {
        locks.reset();
        removeValue("", 'C');
        DbTest::TearDown();
    }
    // The new item's column as a number; NaN when there is no such item.
    long double stored(const std::string& column) {
        std::string value;
        if (db->queryValue("select " + column + " from t110 where T110_01 = 'CSAV-M6'", value) != 0)
            return NAN;
        return std::strtold(value.c_str(), nullptr);
    }
    // Opens the item master, appends one item through its form with the script, and closes
    // both windows again.
    void appendItem(const std::function<void(QWidget*)>& typeNumbers) {
        whenDialogShows([&](QWidget* browse) {
            QWidget* grid = control(browse, 101);
            ASSERT_NE(grid, nullptr);
            grid->setFocus();
            whenDialogShows([&](QWidget* form) {
                const std::pair<int, const char*> item[] = {{201, "CSAV-M6"}, {202, "Csavar M6"},
                                                            {203, "7318"},    {204, "DB"},
                                                            {216, "0001"},    {217, "0002"}};
                for (const auto& [id, text] : item) typeInto(form, id, text);
                typeNumbers(form);
                QTest::mouseClick(control(form, kConfirmButton), Qt::LeftButton);
                // The append form stays open for the next item.
                EXPECT_EQ(textOf(form, kMessageLine), "");
                EXPECT_EQ(textOf(form, 201), "");
                QTest::mouseClick(control(form, kCancelButton), Qt::LeftButton);
            });
            QTest::keyClick(grid, Qt::Key_Insert);
            QTest::keyClick(grid, Qt::Key_Escape);
        });
        EXPECT_EQ(masterDataFunction(*db, *locks, parameters, "ADMIN", "IIIII", "t110", "TORZS", 0),
                  1);
    }

    DictionaryGuard unbound;
    std::unique_ptr<LockFile> locks;
    SystemParameters parameters;
};
INSTANTIATE_TEST_SUITE_P(Db, NumberEntryGuiTest, testing::Values(Backend{"sqlite", ""}),
                         backendName);

// Every key of the number reaches the field and the row: the first one no longer fills the
// field to its width and shuts out the rest.
TEST_P(NumberEntryGuiTest, NumbersTypedIntoTheItemFormAreStoredAsTyped) {
    const struct {
        int edit;
        const char* typed;
        const char* shown;
        const char* column;
        long double stored;
    } cases[] = {
        {221, "12.50", "         12.50", "T110_21", 12.5L},
        {206, "1234567.89", "  1,234,567.8900", "T110_06", 1234567.89L},
        {212, "-3", " -3", "T110_12", -3},
        {219, "25", "         25.00", "T110_19", 25},
        {220, "100", "        100.00", "T110_20", 100},
        {211, ",75", "          0.7500", "T110_11", 0.75L},
    };
    appendItem([&](QWidget* form) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.column);
            typeInto(form, c.edit, c.typed);
            EXPECT_EQ(textOf(form, c.edit), c.shown);
            EXPECT_EQ(textOf(form, kMessageLine), "");
        }
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_NEAR(static_cast<double>(stored(c.column)), static_cast<double>(c.stored), 1e-9);
    }
    EXPECT_TRUE(user.messages.empty());
}

// A key the field's picture has no room for is refused, and the message line says why; the
// keys before it stay.
TEST_P(NumberEntryGuiTest, AKeyTheFieldHasNoRoomForIsRefusedWithItsReason) {
    const struct {
        int edit;
        const char* typed;
        const char* shown;
        const char* message;
        const char* column;
        long double stored;
    } cases[] = {
        {212, "1234", "123", "A szám legfeljebb 3 egész jegyű lehet.", "T110_12", 123},
        {221, "1.259", "          1.25", "A szám legfeljebb 2 tizedesjegyű lehet.", "T110_21",
         1.25L},
        {213, "5-", "          5.00", "Az előjel csak a szám elé írható.", "T110_13", 5},
        {219, "7x", "          7.00", "Ebbe a mezőbe csak számjegy, előjel és tizedesjel írható.",
         "T110_19", 7},
    };
    appendItem([&](QWidget* form) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.column);
            typeInto(form, c.edit, c.typed);
            EXPECT_EQ(textOf(form, c.edit), c.shown);
            EXPECT_EQ(textOf(form, kMessageLine), c.message);
        }
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_NEAR(static_cast<double>(stored(c.column)), static_cast<double>(c.stored), 1e-9);
    }
}

}  // namespace
}  // namespace kerto::test
