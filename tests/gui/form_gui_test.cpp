// The form engine on the real widgets (offscreen): the password form over a real database, and
// the keys a user moves through a form with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "db/lock_file.h"
#include "db/sql_text.h"
#include "dict/dictionary.h"
#include "forms/form.h"
#include "frame/database_setup.h"
#include "frame/login.h"
#include "frame/users.h"
#include "rtl/format.h"
#include "tests/gui/gui_steps.h"
#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}

std::string focusedName() {
    return focused() ? focused()->objectName().toStdString() : "";
}

// One key event per character into the control that has the focus, as a keyboard types them.
void typeText(const std::string& text) {
    for (char32_t c : QString::fromStdString(text).toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QTest::sendKeyEvent(QTest::Press, focused(), Qt::Key_unknown, one, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focused(), Qt::Key_unknown, one, Qt::NoModifier);
    }
}

std::string times(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

struct EnterKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
constexpr EnterKey kReturn{Qt::Key_Return, Qt::NoModifier};
constexpr EnterKey kPadEnter{Qt::Key_Enter, Qt::KeypadModifier};

class PasswordGuiTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (GetParam().name != "sqlite")
            GTEST_SKIP() << "the screens are the same on every database";
        dropDictionaryTables();
        ASSERT_TRUE(setUpDatabase(*db).ok());
        user.clear();
    }
    std::string storedHash() {
        std::string hash;
        EXPECT_EQ(db->queryValue("select SYS03_02 from sys03 where SYS03_01 = 'KTESZT'", hash), 0);
        return trim(hash);
    }
};
INSTANTIATE_TEST_SUITE_P(Db, PasswordGuiTest, testing::Values(Backend{"sqlite", ""}), backendName);

// Typed key by key into the real dialog, a password of multi-byte letters as long as the field
// is taken whole and a longer one is cut at 64 characters; Enter on the focused "Rendben"
// saves it.
TEST_P(PasswordGuiTest, MultiByteLettersUpToTheWidthAndEnterOnTheButton) {
    const struct {
        std::string typed;
        std::string stored;
        EnterKey enter;
    } cases[] = {
        {times("ő", 33), times("ő", 33), kReturn},
        {times("ű", kPasswordTextLength + 1), times("ű", kPasswordTextLength), kPadEnter},
        {times("😀", kPasswordTextLength + 1), times("😀", kPasswordTextLength), kReturn},
    };
    const std::string first = "regi-jelszo";
    run({"INSERT INTO sys03 (SYS03_01, SYS03_02, SYS03_03, SYS03_13) VALUES ('KTESZT', " +
         quoteValue(hashPassword(first)) + ", 'Teszt Elek', 'alap')"});
    TempDir files;
    LockFile locks(files.path() + kLockFileName);
    std::string old = first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        whenModal([&](QWidget* dialog) {
            EXPECT_EQ(focusedName(), "c202");
            typeText(old);
            for (const char* next : {"c203", "c204"}) {
                QTest::keyClick(focused(), Qt::Key_Tab);
                EXPECT_EQ(focusedName(), next);
                typeText(c.typed);
            }
            EXPECT_EQ(dialog->findChild<QLineEdit*>("c204")->text().toStdString(), c.stored);
            // Past the style list to the button.
            QTest::keyClick(focused(), Qt::Key_Tab);
            QTest::keyClick(focused(), Qt::Key_Tab);
            ASSERT_EQ(focusedName(), "c501");
            QTest::keyClick(focused(), c.enter.key, c.enter.modifiers);
        });
        EXPECT_EQ(passwordForm(*db, locks, "KTESZT"), 1);
        EXPECT_EQ(user.textsTitled(kMessageTitle),
                  std::vector<std::string>{kPasswordChanged});
        user.clear();
        EXPECT_EQ(verifyPassword(c.stored, storedHash()), 1);
        old = c.stored;
    }
}

// Enter in a field moves to the next one and presses nothing; on a focused button it presses
// that button, once, in a dialog from a template and in a generated one alike.
TEST(FormGui, EnterMovesOnInAFieldAndPressesTheFocusedButton) {
    const struct {
        const char* what;
        bool generated;
        EnterKey enter;
        int button;
        int result;
        int saves;
    } cases[] = {
        {"template, Enter on Rendben", false, kReturn, kConfirmButton, 1, 1},
        {"template, keypad Enter on Mégse", false, kPadEnter, kCancelButton, 0, 0},
        {"generated, keypad Enter on Rendben", true, kPadEnter, kConfirmButton, 1, 1},
        {"generated, Enter on Mégse", true, kReturn, kCancelButton, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int saves = 0;
        Form form;
        formCreate(
            form, "Enter", [&](Form*) { return ++saves, 0; }, nullptr, nullptr, nullptr, nullptr,
            -1, 3);
        // The ids of the password template's fields.
        for (int i = 0; i < 3; ++i)
            formAddField(form, "F" + std::to_string(i), 102 + i, "Mező", 202 + i, "", 'C', 20, "",
                         hookAlwaysTrue, nullptr, nullptr, i, "");
        whenModal([&](QWidget* dialog) {
            EXPECT_EQ(focusedName(), "c202");
            typeText("őz");
            for (const char* next : {"c203", "c204"}) {
                QTest::keyClick(focused(), c.enter.key, c.enter.modifiers);
                EXPECT_EQ(focusedName(), next);
            }
            EXPECT_EQ(saves, 0);
            EXPECT_TRUE(dialog->isVisible());
            auto* button = dialog->findChild<QPushButton*>(QString("c%1").arg(c.button));
            ASSERT_NE(button, nullptr);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, c.enter.key, c.enter.modifiers);
        });
        const int result = c.generated ? formRunGenerated(form) : formRun(form, "PASSWORD");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(form.fields[0].value, "őz");
    }
}

}  // namespace
}  // namespace kerto::test
