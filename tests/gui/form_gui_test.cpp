// The form engine on the real widgets (offscreen): the keys a user moves through a form with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dict/dictionary.h"
#include "forms/form.h"

namespace kerto::test {
namespace {

// Runs the script inside the modal loop of the next dialog. A script that leaves the dialog
// open fails, and the dialog is closed so that the test goes on.
void whenModal(std::function<void(QWidget*)> script) {
    QTimer::singleShot(0, [script] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        script(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->done(-99);
        }
    });
}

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

struct EnterKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
constexpr EnterKey kReturn{Qt::Key_Return, Qt::NoModifier};
constexpr EnterKey kPadEnter{Qt::Key_Enter, Qt::KeypadModifier};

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
