// Dialogs from templates and field lists, driven through real widgets on the offscreen platform.
#include "platform/qt/qt_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "platform/qt/odbc_grid.h"
#include "platform/qt/qt_dialog_system.h"
#include "tests/platform/dialog_recorder.h"

namespace kerto {
namespace {

using test::DialogRecorder;

// Runs the script inside the modal loop of the next dialog; a script that leaves the dialog
// open has it ended with -99 so that a failing test does not hang.
void whenModal(std::function<void(QWidget*)> script) {
    // A zero-delay timer fires on the next pass of the event loop, which is the modal loop the
    // caller is about to enter, so the script sees the dialog already shown.
    QTimer::singleShot(0, [script] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed ASSERT returns from this lambda only; with no modal widget there is nothing to
        // end.
        ASSERT_NE(modal, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
        script(modal);
        // Only a QDialog that is still visible gets ended, so a script that ended the dialog keeps
        // that result.
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
            dialog->done(-99);
        }
    });
}

// The press and the release both carry the text. With the default Qt::Key_unknown, only the text
// tells the control what was typed.
void sendText(QWidget* widget, const QString& text, Qt::Key key = Qt::Key_unknown) {
    QTest::sendKeyEvent(QTest::Press, widget, key, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, text, Qt::NoModifier);
}

// One key event per character, as a keyboard types them.
void typeText(QWidget* widget, const std::string& text) {
    // toUcs4 yields code points, so a character beyond the BMP, which takes two UTF-16 units, goes
    // as one event.
    for (char32_t c : QString::fromStdString(text).toUcs4())
        sendText(widget, QString::fromUcs4(&c, 1));
}

// Builds inputs just over a limit, such as 65 "ő" against a limit of 64.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

class QtDialogTest : public ::testing::Test {
  protected:
    // A shown dialog of the test template with the focus in the name field.
    std::unique_ptr<QtDialog> started(DialogRecorder& events) {
        std::unique_ptr<QtDialog> dialog = system.load("TESZT", events);
        // load returns null for a template it cannot find, and the caller's ASSERT_TRUE stops on
        // it.
        if (!dialog) return dialog;
        dialog->start();
        // The window must be active, not only shown, for key clicks to reach the focused control.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog->window()));
        dialog->setFocus(101);
        // Delivers the focus events now, so that a test clearing the log afterwards does not see
        // them arrive late.
        QApplication::processEvents();
        return dialog;
    }
    QWidget* w(QtDialog& dialog, int id) { return dialog.control(id); }

    // The screen width is 800, which selects the base templates; the WideScreen test shows that
    // 801 already takes the _1024 variant.
    QtDialogSystem system{[] { return 800; }};
};

TEST_F(QtDialogTest, TemplateControlsAreFoundByIdAndKeepWhatIsSetInThem) {
    DialogRecorder events;
    std::unique_ptr<QtDialog> dialog = system.load("TESZT", events);
    ASSERT_TRUE(dialog);
    // The ids exist right after load, before start.
    for (int id : {101, 102, 103, 104, 105, 106, 107, 108, 201, 701, 501, 502}) {
        EXPECT_TRUE(dialog->hasControl(id)) << id;
    }
    EXPECT_FALSE(dialog->hasControl(999));
    // An id with no control reads as empty text.
    EXPECT_EQ(dialog->text(999), "");
    EXPECT_EQ(dialog->title(), "Teszt");
    EXPECT_EQ(dialog->text(501), "&Rendben");

    const struct {
        int id;
        std::string text;
    } cases[] = {
        {101, "Árvíztűrő tükörfúrógép"},
        {102, "első sor\nmásodik sor"},
        {103, "Aktív ő"},
        {106, "Címke: ŐŰ"},
        {107, "Rádió"},
        {701, "Hibás kód!"},
    };
    for (const auto& c : cases) {
        dialog->setText(c.id, c.text);
        EXPECT_EQ(dialog->text(c.id), c.text) << c.id;
    }
    // Windows line ends from business texts show as plain new lines.
    dialog->setText(701, "első\r\nmásodik");
    EXPECT_EQ(dialog->text(701), "első\nmásodik");

    dialog->setEnabled(108, false);
    EXPECT_FALSE(dialog->isEnabled(108));
    dialog->setEnabled(108, true);
    EXPECT_TRUE(dialog->isEnabled(108));
    dialog->setChecked(103, true);
    EXPECT_TRUE(dialog->isChecked(103));
    dialog->setTitle("Cikkek - Módosítás");
    EXPECT_EQ(dialog->title(), "Cikkek - Módosítás");

    // Both controls take items. setText picks the item with that text, so "liter" moves the
    // current item from 1 to 2.
    for (int id : {104, 105}) {
        dialog->setItems(id, {"db", "kg", "liter"});
        dialog->setCurrentItem(id, 1);
        EXPECT_EQ(dialog->currentItem(id), 1) << id;
        EXPECT_EQ(dialog->currentItemText(id), "kg") << id;
        dialog->setText(id, "liter");
        EXPECT_EQ(dialog->currentItem(id), 2) << id;
        EXPECT_EQ(dialog->text(id), "liter") << id;
    }

    // Caret and selection count characters, also past a character outside the BMP.
    dialog->setText(101, "ő😀bcd");
    dialog->setCaret(101, 2);
    EXPECT_EQ(dialog->caret(101), 2);
    // The dialog's caret 2 is after the emoji. QLineEdit counts UTF-16 units, one for "ő" and two
    // for the emoji, so it reads 3.
    EXPECT_EQ(qobject_cast<QLineEdit*>(w(*dialog, 101))->cursorPosition(), 3);
    dialog->setSelection(101, 1, 3);
    int start = -1, length = -1;
    dialog->selection(101, start, length);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 3);
    // In the memo the new line counts as one character, so start 3 is just after it, before "ő".
    dialog->setText(102, "ab\nőc");
    dialog->setSelection(102, 3, 2);
    dialog->selection(102, start, length);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 2);

    // The limit counts characters: a longer text is cut after its fifth character, not in the
    // middle of one.
    dialog->setMaxLength(101, 5);
    // "ő😀bcd" is five characters in six UTF-16 units and is kept whole.
    EXPECT_EQ(dialog->text(101), "ő😀bcd");
    dialog->setText(101, "😀😀😀😀😀😀");
    EXPECT_EQ(dialog->text(101), "😀😀😀😀😀");
    // The foreground goes to the palette's Text role and the background to Base, as read back
    // below.
    dialog->setColors(101, rgb(255, 0, 0), rgb(0, 0, 128), false);
    const QPalette palette = w(*dialog, 101)->palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base), QColor(0, 0, 128));
    // FontSpec gives the face, weight, pixel size and italic flag. Weight 700 reads back as
    // QFont::Bold.
    dialog->setFont(101, FontSpec{"DejaVu Sans", 700, 15, true});
    const QFont font = w(*dialog, 101)->font();
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    dialog->setToolTip(101, "Nagybetűs, maximum 8 karakter.");
    EXPECT_EQ(w(*dialog, 101)->toolTip(), QString::fromUtf8("Nagybetűs, maximum 8 karakter."));
}

TEST_F(QtDialogTest, TypedCharacterReachesOnCharAndARefusedOneStaysOut) {
    const struct {
        const char* name;
        int answer;  // 0 pass, 1 refuse, 2 the model writes the text itself
        const char* expected;
    } cases[] = {{"pass", 0, "aő"}, {"refuse", 1, "a"}, {"rewrite", 2, "AŐ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRecorder events;
        // Any non-zero answer returns true, so the control does not insert the letter itself.
        // Answer 2 then writes "a" plus "ő" as "AŐ" with the caret after it.
        events.character = [&](Dialog& d, int id, const std::string& ch) {
            if (c.answer == 2) {
                d.setText(id, d.text(id) == "a" && ch == "ő" ? "AŐ" : d.text(id));
                d.setCaret(id, 2);
            }
            return c.answer != 0;
        };
        std::unique_ptr<QtDialog> dialog = started(events);
        ASSERT_TRUE(dialog);
        dialog->setText(101, "a");
        dialog->setCaret(101, 1);
        // With the caret at 1, the letter goes after "a".
        sendText(w(*dialog, 101), QString::fromUtf8("ő"), Qt::Key(0x150));
        EXPECT_EQ(events.only("char"), std::vector<std::string>{"char 101 ő"});
        // A letter without a virtual key of its own does not reach onKey.
        EXPECT_TRUE(events.only("key").empty());
        EXPECT_EQ(dialog->text(101), c.expected);
        dialog->end(0);
    }
}

TEST_F(QtDialogTest, TabAndEnterReachOnKeyFirst) {
    DialogRecorder events;
    bool swallow = true;
    // Answering true swallows the key. The flag is read at each key, so flipping it below changes
    // the answer without a new dialog.
    events.key_ = [&](Dialog&, int, int) { return swallow; };
    std::unique_ptr<QtDialog> dialog = started(events);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->focusedControl(), 101);
    events.log.clear();

    // Swallowed: the focus stays and the default button is not pressed.
    QTest::keyClick(w(*dialog, 101), Qt::Key_Tab);
    QTest::keyClick(w(*dialog, 101), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(w(*dialog, 101), Qt::Key_Return);
    QTest::keyClick(w(*dialog, 101), Qt::Key_F1);
    QTest::keyClick(w(*dialog, 101), Qt::Key_Escape);
    // Backtab arrives as Tab, 9, with the shift suffix. Return is 13, F1 is 112 and Escape is 27.
    EXPECT_EQ(events.log, (std::vector<std::string>{"key 101 9", "key 101 9 s", "key 101 13",
                                                    "key 101 112", "key 101 27"}));
    EXPECT_EQ(dialog->focusedControl(), 101);
    EXPECT_TRUE(dialog->window()->isVisible());

    // Passed on: Tab moves the focus (the old control hears it first), Enter presses the
    // default button.
    swallow = false;
    events.log.clear();
    QTest::keyClick(w(*dialog, 101), Qt::Key_Tab);
    // In this template Tab goes from 101 to 108. The key is heard first, then the focus out and
    // the focus in.
    EXPECT_EQ(dialog->focusedControl(), 108);
    EXPECT_EQ(events.log, (std::vector<std::string>{"key 101 9", "focusout 101", "focusin 108"}));
    events.log.clear();
    QTest::keyClick(w(*dialog, 108), Qt::Key_Return);
    // Return on 108 is offered as a key, then presses 501, the default button.
    EXPECT_EQ(events.log, (std::vector<std::string>{"key 108 13", "command 501"}));

    // The model moves the focus itself.
    events.log.clear();
    // false moves forward, as Tab did, here from 108 to 102; true moves back.
    dialog->focusNext(false);
    EXPECT_EQ(dialog->focusedControl(), 102);
    dialog->focusNext(true);
    EXPECT_EQ(dialog->focusedControl(), 108);
    EXPECT_EQ(events.log, (std::vector<std::string>{"focusout 108", "focusin 102", "focusout 102",
                                                    "focusin 108"}));
    dialog->end(0);
}

TEST_F(QtDialogTest, MemoTakesEnterAsACharacterAndCtrlEnterAsANewLine) {
    DialogRecorder events;
    std::unique_ptr<QtDialog> dialog = started(events);
    ASSERT_TRUE(dialog);
    dialog->setFocus(102);
    events.log.clear();
    bool refuseEnter = true;
    // Refusing only the carriage return leaves plain Enter with no effect on the text.
    events.character = [&](Dialog&, int, const std::string& c) { return refuseEnter && c == "\r"; };
    QTest::keyClick(w(*dialog, 102), Qt::Key_X);
    QTest::keyClick(w(*dialog, 102), Qt::Key_Return);
    QTest::keyClick(w(*dialog, 102), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(w(*dialog, 102), Qt::Key_Y);
    QTest::keyClick(w(*dialog, 102), Qt::Key_Backspace);
    // Enter arrives as "\r", Ctrl+Enter as "\n" with the c suffix, and Backspace as "\b". With
    // "\r" refused and "y" removed by Backspace, the text is "x\n".
    EXPECT_EQ(events.only("char"),
              (std::vector<std::string>{"char 102 x", "char 102 \r", "char 102 \n c", "char 102 y",
                                        "char 102 \b"}));
    EXPECT_EQ(dialog->text(102), "x\n");
    // Enter in a memo never presses the default button.
    EXPECT_TRUE(events.only("command").empty());

    // A memo of at most three characters takes no more.
    dialog->setText(102, "");
    dialog->setMaxLength(102, 3);
    for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D}) {
        QTest::keyClick(w(*dialog, 102), key);
    }
    // The memo ignores the fourth key.
    EXPECT_EQ(dialog->text(102), "abc");
    dialog->end(0);
}

TEST_F(QtDialogTest, ButtonClickReachesOnCommandAndEndGivesTheResult) {
    DialogRecorder events;
    // 501 only logs, while 502 ends the dialog with 7, which run returns.
    events.command = [](Dialog& d, int id) {
        if (id == 502) d.end(7);
        return true;
    };
    whenModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>("c501"), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QPushButton*>("c502"), Qt::LeftButton);
    });
    EXPECT_EQ(system.run("TESZT", events), 7);
    EXPECT_EQ(events.only("command"), (std::vector<std::string>{"command 501", "command 502"}));
    // init is the first entry and close the last, after both commands.
    EXPECT_EQ(events.log.front(), "init");
    EXPECT_EQ(events.log.back(), "close");
}

TEST_F(QtDialogTest, EscapeAsksMayCloseAndEndsWithZero) {
    DialogRecorder events;
    // runDialog goes through the system registered here. It is cleared at the end, so the global
    // no longer points at this fixture's system.
    setDialogSystem(&system);
    whenModal([](QWidget* modal) { QTest::keyClick(modal->focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(runDialog("TESZT", events), 0);
    // Escape is offered as one key, then asks mayClose. The recorder allows it, so the dialog ends
    // with 0.
    EXPECT_EQ(events.only("key").size(), 1u);
    const std::vector<std::string> closing = {"mayclose", "close"};
    EXPECT_EQ(std::vector<std::string>(events.log.end() - 2, events.log.end()), closing);

    // A model that refuses keeps the dialog; the close box asks the same question.
    DialogRecorder keeper;
    keeper.allowClose = false;
    Dialog* running = nullptr;
    // init keeps the running dialog, so the script can end it after the refusals.
    keeper.init = [&](Dialog& d) { running = &d; };
    whenModal([&](QWidget* modal) {
        QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
        modal->close();
        // Escape and the close box each asked mayClose and were refused, so the window stays.
        EXPECT_TRUE(modal->isVisible());
        // end closes without asking: two mayclose entries from the refusals and one close.
        running->end(3);
    });
    EXPECT_EQ(runDialog("TESZT", keeper), 3);
    EXPECT_EQ(keeper.only("mayclose").size(), 2u);
    EXPECT_EQ(keeper.only("close").size(), 1u);

    // An unknown template name makes runDialog return -1 without showing anything.
    EXPECT_EQ(runDialog("NINCS_ILYEN", events), -1);
    setDialogSystem(nullptr);
}

// The export dialog's controls by id; its progress bar takes and gives its value as text.
TEST_F(QtDialogTest, ExportTemplateHasItsControlsAndAProgressBar) {
    DialogRecorder events;
    std::unique_ptr<QtDialog> dialog = system.load("EXPORT", events);
    ASSERT_TRUE(dialog);
    for (int id : {101, 102, 201, 301, 202, 203, 303, 103, 1})
        EXPECT_TRUE(dialog->hasControl(id)) << id;
    EXPECT_EQ(dialog->text(301), "?");
    EXPECT_EQ(dialog->text(1), "&Ment");
    // The progress bar reads its text as a number: "42" sets value 42 and reads back as "42".
    dialog->setText(303, "42");
    EXPECT_EQ(dialog->text(303), "42");
    EXPECT_EQ(qobject_cast<QProgressBar*>(w(*dialog, 303))->value(), 42);
}

TEST_F(QtDialogTest, ReceiptLineChangeTemplateHasItsControls) {
    DialogRecorder events;
    std::unique_ptr<QtDialog> dialog = system.load("T010BEVETUPDATE", events);
    ASSERT_TRUE(dialog);
    for (int id : {201, 202, 203, 204, 501, 502}) EXPECT_TRUE(dialog->hasControl(id)) << id;
    EXPECT_EQ(dialog->text(501), "&Ment");
    EXPECT_EQ(dialog->title(), "Bevét tételek módosítása");
}

// The inventory count and closing templates: every id their code uses, the list a tree with
// the columns the count fills.
TEST_F(QtDialogTest, InventoryTemplatesHaveTheirControls) {
    const struct {
        const char* name;
        const char* title;
        std::vector<int> ids;
    } cases[] = {
        {"T021LELTARROG", "Leltár", {201, 202, 501, 502}},
        {"T021LELTARROGRECORD", "Leltár tételek", {201, 202, 203, 204, 205, 206, 253, 501, 502}},
        {"T021LELTARZAR", "Leltár zárás", {101, 201, 102, 202, 103, 203, 501, 502, 701}},
    };
    DialogRecorder events;
    for (const auto& c : cases) {
        std::unique_ptr<QtDialog> dialog = system.load(c.name, events);
        ASSERT_TRUE(dialog) << c.name;
        EXPECT_EQ(dialog->title(), c.title);
        for (int id : c.ids) EXPECT_TRUE(dialog->hasControl(id)) << c.name << " " << id;
    }
    // A second load of the same template gives a separate dialog. Its table 253 takes columns and
    // rows, and rowTexts gives one row by index.
    std::unique_ptr<QtDialog> record = system.load("T021LELTARROGRECORD", events);
    record->setColumns(253, {{"Termék", 90}, {"Megnevezés", 160}});
    record->setRows(253, {{"CSAVAR", "Csavar"}, {"URES", "Üres"}});
    EXPECT_EQ(record->rowCount(253), 2);
    EXPECT_EQ(record->rowTexts(253, 1), (std::vector<std::string>{"URES", "Üres"}));
}

// The period forms of the reports: two dates, the itemised check box of the second, the button
// that runs the report.
TEST_F(QtDialogTest, PeriodTemplatesHaveTheirControls) {
    const struct {
        const char* name;
        std::vector<int> ids;
        const char* button;
    } cases[] = {
        {"DATUMTOLIG", {103, 203, 104, 204, 501, 502, 701}, "&Nyomtat"},
        {"DATUMTOLIG2", {103, 203, 104, 204, 205, 501, 502, 701}, "&Lista"},
    };
    DialogRecorder events;
    for (const auto& c : cases) {
        std::unique_ptr<QtDialog> dialog = system.load(c.name, events);
        ASSERT_TRUE(dialog) << c.name;
        for (int id : c.ids) EXPECT_TRUE(dialog->hasControl(id)) << c.name << " " << id;
        // The button caption differs between the two period forms, while 103 and 104 share theirs.
        EXPECT_EQ(dialog->text(501), c.button) << c.name;
        EXPECT_EQ(dialog->text(103), "Kezdő") << c.name;
        EXPECT_EQ(dialog->text(104), "Záró") << c.name;
    }
}

TEST_F(QtDialogTest, ReceiptLineEntryTemplatesHaveTheirControls) {
    for (const char* name : {"T010BEVETRECORD", "T010BEVETRECORD_DAVADUD"}) {
        SCOPED_TRACE(name);
        DialogRecorder events;
        std::unique_ptr<QtDialog> dialog = system.load(name, events);
        ASSERT_TRUE(dialog);
        // Both variants must carry the same ids and title.
        for (int id : {106, 203, 204, 205, 206, 250, 251, 252, 255, 501, 502, 701})
            EXPECT_TRUE(dialog->hasControl(id)) << id;
        EXPECT_EQ(dialog->title(), "Bevét bizonylat tételek");
        dialog->setColumns(255, {{"Raktár", 50}, {"Termék", 80}});
        dialog->setRows(255, {{"1", "CSAVAR"}, {"1", "ANYA"}});
        EXPECT_EQ(dialog->rowCount(255), 2);
    }
}

TEST_F(QtDialogTest, ReceiptHeaderTemplatesHaveTheirControls) {
    for (const char* name : {"T010BEVET", "T010BEVET_1024"}) {
        SCOPED_TRACE(name);
        DialogRecorder events;
        std::unique_ptr<QtDialog> dialog = system.load(name, events);
        ASSERT_TRUE(dialog);
        for (int id :
             {202, 218, 205, 250, 212, 251, 204, 210, 211, 216, 213, 214, 252, 501, 502, 701})
            EXPECT_TRUE(dialog->hasControl(id)) << id;
        EXPECT_EQ(dialog->text(501), "&Tovább");
    }
}

// The issue templates: every id the issue dialogs address, names beside the codes read-only.
TEST_F(QtDialogTest, IssueTemplatesHaveTheirControls) {
    const struct {
        const char* name;
        const char* title;
        std::vector<int> ids, names;
    } cases[] = {
        {"T010KI",
         "Kiadás",
         {202, 204, 206, 207, 208, 216, 418, 318, 213, 214, 252, 501, 502, 701},
         {254, 255, 256}},
        {"T010KIDAVADUD",
         "Kiadás tételek",
         {418, 404, 408, 416, 203, 204, 205, 206, 106, 501, 502, 701},
         {250, 256}},
        {"T010KIDAVADUDMOD", "Kiadás", {402, 418, 404, 408, 416, 501, 502, 701}, {256}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRecorder events;
        std::unique_ptr<QtDialog> dialog = system.load(c.name, events);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->title(), c.title);
        for (int id : c.ids) EXPECT_TRUE(dialog->hasControl(id)) << id;
        // Each name field must be a line edit that the template sets read-only.
        for (int id : c.names) {
            auto* edit = qobject_cast<QLineEdit*>(dialog->control(id));
            ASSERT_NE(edit, nullptr) << id;
            EXPECT_TRUE(edit->isReadOnly()) << id;
        }
    }
}

TEST_F(QtDialogTest, ReceiptPaymentTemplateHasItsControls) {
    DialogRecorder events;
    std::unique_ptr<QtDialog> dialog = system.load("T010BEVETFIZ", events);
    ASSERT_TRUE(dialog);
    for (int id : {201, 202, 203, 204, 206, 207, 208, 501, 502, 701})
        EXPECT_TRUE(dialog->hasControl(id)) << id;
    EXPECT_EQ(dialog->title(), "Bevét teljesítések");
}

TEST_F(QtDialogTest, ReceiptChoiceAndTakeoverTemplatesHaveTheirControls) {
    DialogRecorder events;
    std::unique_ptr<QtDialog> choice = system.load("T010BEVETSELECT", events);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->title(), "Bevét bizonylat felvitel");
    EXPECT_EQ(choice->text(1), "&1. Bevét felvitel");
    EXPECT_EQ(choice->text(2), "&2. Bevét felvitel megrendelésből");
    for (const char* name : {"T010BEVETATVESZ", "T010BEVETATVESZ_1024"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<QtDialog> takeover = system.load(name, events);
        ASSERT_TRUE(takeover);
        EXPECT_EQ(takeover->title(), "Adatátvétel megrendelésből bevét bizonylatra");
        for (int id : {202, 204, 205, 212, 250, 251, 255, 256, 257, 502, 503, 504, 505, 701})
            EXPECT_TRUE(takeover->hasControl(id)) << id;
        // Buttons 503 to 505 are told apart by their captions.
        EXPECT_EQ(takeover->text(503), ">");
        EXPECT_EQ(takeover->text(504), ">>");
        EXPECT_EQ(takeover->text(505), "<");
    }
}

// Rows the user chooses in a table are a command of the table; rows the program sets or
// selects are not.
TEST_F(QtDialogTest, ChosenTableRowsAreACommand) {
    DialogRecorder events;
    std::unique_ptr<QtDialog> dialog = system.load("T010BEVETATVESZ", events);
    ASSERT_TRUE(dialog);
    dialog->setColumns(255, {{"Megrendelés", 90}});
    dialog->setRows(255, {{"000001"}, {"000002"}});
    // setRows and setSelectedRows are program calls: as checked below, they give no command even
    // when the selection changes.
    dialog->setSelectedRows(255, {0});
    dialog->setRows(255, {{"000001"}, {"000002"}, {"000003"}});
    dialog->setSelectedRows(255, {1});
    EXPECT_TRUE(events.only("command").empty());
    auto* table = dialog->window()->findChild<QTreeWidget*>("c255");
    ASSERT_NE(table, nullptr);
    // setCurrentItem on the widget acts as a user's choice. It gives one command 255 and leaves
    // that row as the only one selected.
    table->setCurrentItem(table->topLevelItem(2));
    EXPECT_EQ(events.only("command"), std::vector<std::string>{"command 255"});
    EXPECT_EQ(dialog->selectedRows(255), std::vector<int>{2});
}

TEST_F(QtDialogTest, WideScreenTakesThe1024VariantWhenThereIsOne) {
    // Any width above 800 takes the _1024 file where one exists, even 801. TESZT has none and
    // keeps its base file at 1280, and an unknown name gives an empty path.
    const struct {
        int width;
        const char* name;
        const char* path;
    } cases[] = {
        {1024, "TORZS", ":/dialogs/TORZS_1024.ui"},
        {801, "TORZS", ":/dialogs/TORZS_1024.ui"},
        {800, "TORZS", ":/dialogs/TORZS.ui"},
        {1280, "TESZT", ":/dialogs/TESZT.ui"},
        {1280, "NINCS", ""},
    };
    for (const auto& c : cases) {
        QtDialogSystem sized([&] { return c.width; });
        EXPECT_EQ(sized.screenWidth(), c.width);
        EXPECT_EQ(sized.templatePath(c.name).toStdString(), c.path) << c.width << c.name;
    }
    DialogRecorder events;
    QtDialogSystem wide([] { return 1024; });
    std::unique_ptr<QtDialog> big = wide.load("TORZS", events);
    std::unique_ptr<QtDialog> small = system.load("TORZS", events);
    ASSERT_TRUE(big && small);
    // The loaded window's object name tells which file was used.
    EXPECT_EQ(big->window()->objectName(), "TORZS_1024");
    EXPECT_EQ(small->window()->objectName(), "TORZS");
    EXPECT_GT(big->window()->width(), small->window()->width());
}

// A list box tells the user's choice as a command of the list, not the program's own; a double
// click tells the item and the modifier keys of the click.
TEST_F(QtDialogTest, ListChoicesAndDoubleClicksWithTheirModifiers) {
    DialogRecorder events;
    std::unique_ptr<QtDialog> dialog = started(events);
    ASSERT_TRUE(dialog);
    // Program changes to the list's items and choice give no command.
    dialog->setItems(105, {"Központi", "Bolt", "Műhely"});
    dialog->setCurrentItem(105, 0);
    dialog->setText(105, "Bolt");
    EXPECT_TRUE(events.only("command").empty());
    auto* list = qobject_cast<QListWidget*>(w(*dialog, 105));
    ASSERT_NE(list, nullptr);
    // Scrolls first so the third item's rectangle is on screen and the click lands on it.
    list->scrollToItem(list->item(2));
    const QPoint third = list->visualItemRect(list->item(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_EQ(events.only("command"), std::vector<std::string>{"command 105"});
    EXPECT_EQ(dialog->currentItemText(105), "Műhely");

    const struct {
        Qt::KeyboardModifiers qt;
        const char* logged;
    } cases[] = {
        {Qt::NoModifier, "double 105 Műhely"},
        {Qt::ControlModifier, "double 105 Műhely c"},
        {Qt::ShiftModifier, "double 105 Műhely s"},
        {Qt::AltModifier, "double 105 Műhely a"},
    };
    for (const auto& c : cases) {
        // Each double click logs the current item's text and the modifier suffix, so the entries
        // differ only in their last letter.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, c.qt, third);
        ASSERT_FALSE(events.only("double").empty());
        EXPECT_EQ(events.only("double").back(), c.logged);
    }
    EXPECT_EQ(events.only("double").size(), 4u);
    // Below the last item nothing is chosen.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(4, list->viewport()->height() - 2));
    // A point two pixels above the bottom of the viewport is below the three items, and it adds no
    // double entry.
    EXPECT_EQ(events.only("double").size(), 4u);
    dialog->end(0);
}

// A message the dialog posts to itself while it is being built arrives once it shows, and
// never after it ended.
TEST_F(QtDialogTest, PostedMessagesArriveAfterTheDialogShows) {
    DialogRecorder events;
    // Both messages are posted from init; the script below checks that they arrive, in order, once
    // the modal loop runs.
    events.init = [](Dialog& d) {
        d.post(1025);
        d.post(1026);
    };
    std::unique_ptr<QtDialog> dialog = system.load("TESZT", events);
    ASSERT_TRUE(dialog);
    events.command = [](Dialog& d, int id) {
        if (id == 501) d.end(1);
        return true;
    };
    whenModal([&](QWidget* modal) {
        QApplication::processEvents();
        EXPECT_EQ(events.only("posted"), (std::vector<std::string>{"posted 1025", "posted 1026"}));
        // This message is posted just before the click that ends the dialog. Even after execute
        // and another processEvents, it never arrives: the count stays 2.
        dialog->post(1027);
        QTest::mouseClick(modal->findChild<QPushButton*>("c501"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog->execute(), 1);
    QApplication::processEvents();
    EXPECT_EQ(events.log.front(), "init");
    EXPECT_EQ(events.only("posted").size(), 2u);
}

TEST_F(QtDialogTest, ReadOnlyEditsKeepTheirTextAndOtherControlsAreDisabled) {
    DialogRecorder events;
    std::unique_ptr<QtDialog> dialog = started(events);
    ASSERT_TRUE(dialog);
    dialog->setText(101, "Marad");
    dialog->setReadOnly(101, true);
    // A read-only edit stays enabled and keeps its text, while the list is disabled instead.
    dialog->setReadOnly(105, true);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(w(*dialog, 101))->isReadOnly());
    EXPECT_TRUE(dialog->isEnabled(101));
    EXPECT_FALSE(dialog->isEnabled(105));
    dialog->setFocus(101);
    // Typed text is dropped while the edit is read-only and appended once that is cleared.
    typeText(w(*dialog, 101), "x");
    EXPECT_EQ(dialog->text(101), "Marad");
    dialog->setReadOnly(101, false);
    typeText(w(*dialog, 101), "x");
    EXPECT_EQ(dialog->text(101), "Maradx");
    // hasTemplate answers without loading a dialog.
    EXPECT_TRUE(system.hasTemplate("TESZT"));
    EXPECT_FALSE(system.hasTemplate("NINCS_ILYEN"));
    dialog->end(0);
}

// The list templates have every control the list dialogs address, of the kind they need, in
// both sizes.
TEST_F(QtDialogTest, ListTemplatesHaveTheirControls) {
    struct Template {
        const char* name;
        std::vector<int> grids, boxes, lists, edits, checks, buttons;
    };
    const Template templates[] = {
        {"LISTA_BR2", {115, 116}, {113, 112}, {}, {}, {}, {102, 103, 104, 105, 106, 107}},
        {"LISTA_BR3", {115, 116, 183}, {113, 112, 193}, {}, {}, {}, {102, 103, 104, 105, 106, 107}},
        {"LISTA_BR4",
         {115, 116, 183, 202},
         {113, 112, 193, 201},
         {},
         {},
         {},
         {102, 103, 104, 105, 106, 107}},
        {"LISTAGENERATOR",
         {},
         {},
         {121, 122, 123},
         {125, 126, 127, 136, 128, 129, 130, 131, 132, 133, 241, 242, 118, 134},
         {112, 113},
         {135}},
        {"LISTA_A", {}, {}, {}, {121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131}, {}, {151}},
    };
    for (int width : {800, 1024}) {
        QtDialogSystem sized([width] { return width; });
        for (const Template& t : templates) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(width));
            DialogRecorder events;
            std::unique_ptr<QtDialog> dialog = sized.load(t.name, events);
            ASSERT_TRUE(dialog);
            // Only the LISTA_BR templates have a wide variant; at 1024 the others keep their base
            // name. rfind at 0 is a prefix test.
            const bool wide = width > 800 && std::string(t.name).rfind("LISTA_BR", 0) == 0;
            EXPECT_EQ(dialog->window()->objectName().toStdString(),
                      std::string(t.name) + (wide ? "_1024" : ""));
            // Each id must exist and be of the kind listed. A null cast fails for a missing
            // control as well as for a wrong kind.
            for (int id : t.grids)
                EXPECT_NE(dynamic_cast<OdbcGrid*>(dialog->control(id)), nullptr) << id;
            for (int id : t.boxes)
                EXPECT_NE(qobject_cast<QGroupBox*>(dialog->control(id)), nullptr) << id;
            for (int id : t.lists)
                EXPECT_NE(qobject_cast<QListWidget*>(dialog->control(id)), nullptr) << id;
            for (int id : t.edits)
                EXPECT_NE(qobject_cast<QLineEdit*>(dialog->control(id)), nullptr) << id;
            for (int id : t.checks)
                EXPECT_NE(qobject_cast<QCheckBox*>(dialog->control(id)), nullptr) << id;
            for (int id : t.buttons)
                EXPECT_NE(qobject_cast<QPushButton*>(dialog->control(id)), nullptr) << id;
        }
    }
}

TEST_F(QtDialogTest, GeneratedDialogHasItsIds) {
    DialogRecorder events;
    // Each field gives a label id, caption, control id, length and kind. Kinds 'C', 'M' and 'R'
    // give a line edit, a memo and a check box, as checked below.
    const std::vector<GeneratedField> fields = {
        {201, "Kód", 101, 8, 'C'},
        {202, "Megjegyzés", 102, 40, 'M'},
        {203, "Aktív", 103, 1, 'R'},
    };
    std::unique_ptr<QtDialog> dialog = system.build("Raktárak - Felvitel", fields, events);
    // Besides the field ids, the dialog adds 501, 502 and 701.
    for (int id : {201, 202, 203, 101, 102, 103, 501, 502, 701}) {
        EXPECT_TRUE(dialog->hasControl(id)) << id;
    }
    EXPECT_TRUE(qobject_cast<QLineEdit*>(dialog->control(101)));
    EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(dialog->control(102)));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog->control(103)));
    EXPECT_EQ(dialog->text(202), "Megjegyzés");
    EXPECT_EQ(dialog->text(501), "&Rendben");
    EXPECT_EQ(dialog->text(502), "&Mégse");
    EXPECT_EQ(dialog->title(), "Raktárak - Felvitel");

    // It runs like a template dialog.
    events.command = [](Dialog& d, int id) {
        d.end(id == 501 ? 1 : 0);
        return true;
    };
    whenModal([](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>("c101");
        // keyClicks sends one key per character, so onChar hears "K" and "1" separately.
        QTest::keyClicks(edit, "K1");
        QTest::mouseClick(modal->findChild<QPushButton*>("c501"), Qt::LeftButton);
    });
    EXPECT_EQ(system.runGenerated("Raktárak", fields, events), 1);
    // runGenerated runs the dialog modally and returns the value passed to end.
    EXPECT_EQ(events.only("char 101"), (std::vector<std::string>{"char 101 K", "char 101 1"}));
}

TEST_F(QtDialogTest, LengthLimitsCountCharacters) {
    enum Action { kType, kOneKey, kPaste, kSet };
    // In a paste case, the room left decides what goes in. A limit of 5 with "ab" leaves 3, so
    // only "őűé" of "őűéáí" is put in at caret 1, giving "aőűéb". The memo with limit 4 leaves 2,
    // giving "aőőb".
    const struct {
        const char* what;
        int id;  // 101 line edit, 102 memo
        int limit;
        std::string before;
        int caret;  // -1: at the end
        Action action;
        std::string input;
        std::string after;
    } cases[] = {
        {"two-byte letters within the limit", 101, 64, "", -1, kType, repeated("ő", 33),
         repeated("ő", 33)},
        {"two-byte letters past the limit", 101, 64, "", -1, kType, repeated("ő", 65),
         repeated("ő", 64)},
        {"letters beyond the BMP, two UTF-16 units each", 101, 64, "", -1, kType, repeated("😀", 65),
         repeated("😀", 64)},
        {"a full field takes a letter over its selection", 101, 3, "őűé", -2, kType, "x", "x"},
        {"a paste keeps what fits, where it goes", 101, 5, "ab", 1, kPaste, "őűéáí", "aőűéb"},
        {"a paste of letters beyond the BMP", 101, 4, "", -1, kPaste, repeated("😀", 6),
         repeated("😀", 4)},
        {"the program's text is cut at a character", 101, 3, "", -1, kSet, "ő😀éá", "ő😀é"},
        {"a memo counts characters", 102, 4, "", -1, kType, "ő😀abc", "ő😀ab"},
        {"a key that types several characters", 101, 2, "", -1, kOneKey, "őű😀", "őű"},
        {"a paste into a memo keeps what fits", 102, 4, "ab", 1, kPaste, "őőőőőő", "aőőb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRecorder events;
        std::unique_ptr<QtDialog> dialog = started(events);
        ASSERT_TRUE(dialog);
        dialog->setFocus(c.id);
        // The limit is set before the starting text, which fits it in every case.
        dialog->setMaxLength(c.id, c.limit);
        dialog->setText(c.id, c.before);
        // A caret of -2 selects the first three characters, so the typed letter replaces them.
        if (c.caret == -2)
            dialog->setSelection(c.id, 0, 3);
        else if (c.caret >= 0)
            dialog->setCaret(c.id, c.caret);
        QWidget* control = w(*dialog, c.id);
        const QString input = QString::fromStdString(c.input);
        switch (c.action) {
            case kType:
                typeText(control, c.input);
                break;
            case kOneKey:
                // Each character is checked on its own, as if typed alone; the events hear
                // the one past the limit too, which they may take in place of the control.
                sendText(control, input);
                EXPECT_EQ(events.only("char"),
                          (std::vector<std::string>{"char 101 ő", "char 101 ű", "char 101 😀"}));
                break;
            case kPaste:
                QGuiApplication::clipboard()->setText(input);
                // Only one of the two casts succeeds, so the paste goes to the case's control.
                if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->paste();
                if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->paste();
                break;
            case kSet:
                dialog->setText(c.id, c.input);
                break;
        }
        EXPECT_EQ(dialog->text(c.id), c.after);
        dialog->end(0);
    }
}

TEST_F(QtDialogTest, TemplateLengthsCountCharacters) {
    DialogRecorder events;
    // The lengths here come from the template itself, with no setMaxLength call.
    std::unique_ptr<QtDialog> dialog = system.load("PASSWORD", events);
    ASSERT_TRUE(dialog);
    dialog->start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog->window()));
    // The user id takes 8 characters and the passwords 64, as the template says.
    const struct {
        // 33 "ő" stays below 202's limit of 64 and is kept whole; 203 counts each emoji as one of
        // its 64.
        int id;
        std::string typed;
        std::string kept;
    } cases[] = {
        {201, repeated("ő", 9), repeated("ő", 8)},
        {202, repeated("ő", 33), repeated("ő", 33)},
        {203, repeated("😀", 65), repeated("😀", 64)},
    };
    for (const auto& c : cases) {
        dialog->setFocus(c.id);
        typeText(w(*dialog, c.id), c.typed);
        EXPECT_EQ(dialog->text(c.id), c.kept) << c.id;
    }
    dialog->end(0);
}

// A table control (a tree widget without branches) takes columns and rows of texts, several
// selected rows, and a row's texts changed in place; an edit shows a placeholder that is no text.
TEST_F(QtDialogTest, TableControlRowsSelectionAndPlaceholder) {
    DialogRecorder events;
    std::unique_ptr<QtDialog> dialog = system.load("USERDEF", events);
    ASSERT_TRUE(dialog);
    // Columns are given as caption and width pairs, and the widths are applied as given.
    dialog->setColumns(111, {{"Név", 120}, {"Jog", 40}, {"Kód", 60}});
    auto* table = qobject_cast<QTreeWidget*>(w(*dialog, 111));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->headerItem()->text(0).toStdString(), "Név");
    EXPECT_EQ(table->columnWidth(0), 120);
    EXPECT_EQ(table->columnWidth(2), 60);
    // ExtendedSelection lets several rows be selected at once, as setSelectedRows does below.
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::ExtendedSelection);

    dialog->setRows(111, {{"első", "I", "01"}, {"második", "N", "02"}, {"harmadik", "I", "03"}});
    EXPECT_EQ(dialog->rowCount(111), 3);
    EXPECT_EQ(dialog->rowTexts(111, 1), (std::vector<std::string>{"második", "N", "02"}));
    // Row 3 is past the last of the three rows and gives no texts.
    EXPECT_TRUE(dialog->rowTexts(111, 3).empty());
    // Out-of-range indices such as 7 are dropped, and the rows come back in row order, {0, 2}.
    dialog->setSelectedRows(111, {2, 0, 7});
    EXPECT_EQ(dialog->selectedRows(111), (std::vector<int>{0, 2}));
    // With fewer texts than columns, only the first columns change; the third keeps "03".
    dialog->setRowTexts(111, 2, {"harmadik", "N"});
    EXPECT_EQ(dialog->rowTexts(111, 2), (std::vector<std::string>{"harmadik", "N", "03"}));
    // New rows replace the old ones and clear the selection.
    dialog->setRows(111, {{"új"}});
    EXPECT_EQ(dialog->rowCount(111), 1);
    EXPECT_TRUE(dialog->selectedRows(111).empty());
    // Calls on a control that is no table do nothing.
    dialog->setRows(103, {{"x"}});
    EXPECT_EQ(dialog->rowCount(103), 0);

    dialog->setPlaceholder(143, "GEPNEV");
    // text reads the edit's own text, so the placeholder reads as "".
    EXPECT_EQ(qobject_cast<QLineEdit*>(w(*dialog, 143))->placeholderText().toStdString(), "GEPNEV");
    EXPECT_EQ(dialog->text(143), "");
}

TEST_F(QtDialogTest, EnterPressesTheFocusedPushButtonInEveryDialog) {
    const std::vector<GeneratedField> fields = {{201, "Kód", 101, 8, 'C'},
                                                {202, "Megjegyzés", 102, 40, 'M'}};
    // Templates with default buttons, with buttons that are no default, browse dialogs with
    // their grid, record forms, and a generated dialog.
    for (const char* name : {"TESZT", "PASSWORD", "TORZS", "TORZS2", "T110", "T113", "FILTER",
                             "FINDDLG", "SORT", "LOGIN", "ADMINPASS", "USERDEF", "EXPORT", ""}) {
        SCOPED_TRACE(name);
        DialogRecorder events;
        // An empty name selects the dialog built from fields instead of a template.
        std::unique_ptr<QtDialog> dialog =
            *name ? system.load(name, events) : system.build("Generált", fields, events);
        ASSERT_TRUE(dialog);
        dialog->start();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog->window()));
        int pressed = 0;
        // findChildren also returns buttons without an id. controlId gives 0 for those, and they
        // are skipped along with disabled or hidden ones.
        for (QPushButton* button : dialog->window()->findChildren<QPushButton*>()) {
            const int id = dialog->controlId(button);
            if (id == 0 || !button->isEnabled() || !button->isVisible()) continue;
            // Return and keypad Enter must both log key 13 and press the focused button, not the
            // default one.
            for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                                 std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
                dialog->setFocus(id);
                ASSERT_EQ(dialog->focusedControl(), id);
                events.log.clear();
                QTest::keyClick(button, key, modifiers);
                EXPECT_EQ(events.only("command"),
                          std::vector<std::string>{"command " + std::to_string(id)})
                    << id << " " << key;
                EXPECT_EQ(events.only("key"),
                          std::vector<std::string>{"key " + std::to_string(id) + " 13"});
            }
            ++pressed;
        }
        // Each dialog must have at least one button pressed this way.
        EXPECT_GE(pressed, 1);
        // No command handler ends the dialog, so it is still open after every press.
        EXPECT_TRUE(dialog->window()->isVisible());
        dialog->end(0);
    }

    // A held Enter presses once; on a check box Enter is still the default button's.
    DialogRecorder events;
    std::unique_ptr<QtDialog> dialog = started(events);
    ASSERT_TRUE(dialog);
    dialog->setFocus(502);
    events.log.clear();
    // One plain press and two auto-repeat presses, before a single release, must give exactly one
    // command.
    for (bool autoRepeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(w(*dialog, 502), &press);
    }
    QTest::keyRelease(w(*dialog, 502), Qt::Key_Return);
    EXPECT_EQ(events.only("command"), std::vector<std::string>{"command 502"});
    dialog->setFocus(103);
    events.log.clear();
    QTest::keyClick(w(*dialog, 103), Qt::Key_Return);
    // Enter on check box 103 leaves it unchecked and presses the default button 501.
    EXPECT_FALSE(dialog->isChecked(103));
    EXPECT_EQ(events.only("command"), std::vector<std::string>{"command 501"});

    // A button without an id is pressed too, and not the default button in its place.
    auto* extra = new QPushButton(QStringLiteral("Egyéb"), dialog->window());
    // The button has no id, so the dialog has no command to log for it.
    extra->setAutoDefault(false);
    extra->show();
    int clicks = 0;
    QObject::connect(extra, &QPushButton::clicked, [&clicks] { ++clicks; });
    extra->setFocus(Qt::TabFocusReason);
    events.log.clear();
    QTest::keyClick(extra, Qt::Key_Enter, Qt::KeypadModifier);
    // The key clicks the button once, and no default button is pressed in its place.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events.only("command").empty());
    dialog->end(0);
}

TEST_F(QtDialogTest, DateChooserTakesTheDayOnlyWithTheButton) {
    // The date goes in and comes back as year-month-day text, and the calendar opens on that day.
    std::string date = "2024-02-10";
    whenModal([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QString::fromUtf8("Dátum kiválasztás"));
        auto* calendar = modal->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), QDate(2024, 2, 10));
        // 2024 is a leap year, so the 29th of February is a valid day to choose.
        calendar->setSelectedDate(QDate(2024, 2, 29));
        // Only the button named "choose" takes the chosen day.
        auto* button = modal->findChild<QPushButton*>("choose");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8("&Kiválaszt"));
        QTest::mouseClick(button, Qt::LeftButton);
    });
    // chooseDate returns true and rewrites the string only when the button was pressed.
    EXPECT_TRUE(system.chooseDate(date));
    EXPECT_EQ(date, "2024-02-29");

    whenModal([](QWidget* modal) {
        modal->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2030, 1, 1));
        modal->close();
    });
    // Closing the chooser returns false and leaves the string as it was, not the 2030 day that was
    // selected.
    EXPECT_FALSE(system.chooseDate(date));
    EXPECT_EQ(date, "2024-02-29");
}

}  // namespace
}  // namespace kerto
