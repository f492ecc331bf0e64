// The keyboard on the real widgets (offscreen): every window's access keys point at one control
// each, Alt with a letter never types it, Enter presses the focused button, and the focus is
// back in the window that opened a dialog as soon as the dialog closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dict/dictionary.h"
#include "forms/form.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_dialog_system.h"
#include "platform/qt/qt_user_io.h"
#include "tests/gui/gui_steps.h"
#include "tests/gui/mnemonics.h"
#include "tests/platform/dialog_recorder.h"

namespace kerto::test {
namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}

const int kFormModes[] = {kFormAppend, kFormModify, kFormDelete, kFormQuery};

// The confirm button as the form engine labels it in the mode.
void labelAsForm(QtDialog& dialog, int mode) {
    Form form;
    formCreate(form, "", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 0);
    form.mode = mode;
    form.initDialog(dialog);
}

// Every template, in every mode a form may run it in, and every record form laid out from the
// dictionary: no access key is taken twice in one window.
TEST(AccessKeys, EachKeyOfEveryDialogPointsAtOneControl) {
    // At this width every template name loads its own file, the "_1024" ones too.
    QtDialogSystem system([] { return 800; });
    std::vector<std::string> clashes;
    const QStringList files = QDir(QStringLiteral(":/dialogs")).entryList({QStringLiteral("*.ui")});
    ASSERT_GT(files.size(), 60);
    for (const QString& file : files) {
        const std::string name = file.chopped(3).toStdString();
        for (int mode : kFormModes) {
            DialogRecorder events;
            std::unique_ptr<QtDialog> dialog = system.load(name, events);
            ASSERT_TRUE(dialog) << name;
            labelAsForm(*dialog, mode);
            const auto found = windowKeyClashes(
                dialog->window(), QString::fromStdString(name + " mode " + std::to_string(mode)));
            clashes.insert(clashes.end(), found.begin(), found.end());
        }
    }
    for (int table = 0; table < kTableCount; ++table) {
        const TableDef* def = tableDef(table);
        if (def->dialog[0] == '\0' || system.hasTemplate(def->dialog)) continue;
        std::vector<GeneratedField> fields;
        for (int n = 0; n < fieldCount(table); ++n) {
            const FieldDef& f = def->fields[n];
            if (f.inForm != 1) continue;
            fields.push_back(
                {static_cast<int>(f.labelId), f.caption, static_cast<int>(f.editId), 10, f.type});
        }
        for (int mode : kFormModes) {
            DialogRecorder events;
            std::unique_ptr<QtDialog> dialog = system.build(def->caption, fields, events);
            labelAsForm(*dialog, mode);
            const auto found =
                windowKeyClashes(dialog->window(),
                                 QString::fromStdString(std::string(def->name) +
                                                        " generated mode " + std::to_string(mode)));
            clashes.insert(clashes.end(), found.begin(), found.end());
        }
    }
    for (const std::string& clash : clashes) ADD_FAILURE() << clash;
}

// Alt with a letter is an access key: one the window has presses its button, one it lacks
// types nothing into the field, whatever the field's picture.
TEST(AccessKeys, AltWithALetterNeverTypesIt) {
    for (const char* picture : {"", "@S20!"}) {
        SCOPED_TRACE(picture);
        int saves = 0;
        Form form;
        formCreate(
            form, "Alt", [&](Form*) { return ++saves, 0; }, nullptr, nullptr, nullptr, nullptr, -1,
            1);
        formAddField(form, "A", 102, "A", 202, "", 'C', 20, picture, hookAlwaysTrue, nullptr,
                     nullptr, 0, "");
        whenModal([&](QWidget* dialog) {
            QWidget* edit = control(dialog, 202);
            ASSERT_EQ(focused(), edit);
            QTest::keyClicks(edit, "ab");
            QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier);
            QTest::keyClick(edit, Qt::Key_Odiaeresis, Qt::AltModifier);
            EXPECT_EQ(control<QLineEdit>(dialog, 202)->text().toStdString(),
                      picture[0] ? "AB" : "ab");
            EXPECT_EQ(saves, 0);
            // "&Rendben", pressed as a click is shown.
            QTest::keyClick(edit, Qt::Key_R, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 2000));
        });
        EXPECT_EQ(formRun(form, "PASSWORD"), 1);
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(form.fields[0].value, picture[0] ? "AB" : "ab");
    }
}

// However a dialog or a message box closes, the window that opened it is active again at once,
// with the focus on the control that had it: the next key lands there.
TEST(FocusReturn, TheOpenerHasTheFocusBackAsSoonAsADialogCloses) {
    const struct {
        const char* what;
        bool messageBox;
        std::function<void(QWidget*)> close;
    } cases[] = {
        {"Esc in a form", false,
         [](QWidget* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); }},
        {"a click on Mégse", false,
         [](QWidget* d) { QTest::mouseClick(control(d, kCancelButton), Qt::LeftButton); }},
        {"Enter on Rendben", false,
         [](QWidget* d) {
             control(d, kConfirmButton)->setFocus();
             QTest::keyClick(d->focusWidget(), Qt::Key_Return);
         }},
        {"Enter in a message box", true, [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }},
    };
    QWidget opener;
    auto* first = new QLineEdit(&opener);
    auto* second = new QLineEdit(&opener);
    second->move(0, 40);
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        second->setFocus();
        second->clear();
        whenDialogShows(c.close);
        if (c.messageBox) {
            QtUserIo screen;
            screen.message(kMessageTitle, "Üzenet");
        } else {
            Form form;
            formCreate(form, "Jelszó", nullptr, nullptr, nullptr, nullptr, nullptr, -1, 1);
            formAddField(form, "A", 102, "A", 202, "", 'C', 20, "", hookAlwaysTrue, nullptr,
                         nullptr, 0, "");
            formRun(form, "PASSWORD");
        }
        // What the event loop does next, before any key the user types.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &opener);
        EXPECT_EQ(focused(), second);
        QTest::keyClick(opener.windowHandle(), 'x');
        EXPECT_EQ(second->text().toStdString(), "x");
        EXPECT_EQ(first->text().toStdString(), "");
    }
}

}  // namespace
}  // namespace kerto::test
