// Message boxes, questions and the status line on Qt.
#include "platform/qt/qt_user_io.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kerto {
namespace {

// Answers the next message box from inside its loop, after checking it.
void whenBox(std::function<void(QMessageBox*)> script) {
    // A zero-delay single shot runs on the next pass of the event loop, which by then is the
    // message box's own modal loop, so whenBox must be called before the call that opens the box.
    QTimer::singleShot(0, [script] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        script(box);
        // If the script left the box open, closing it with -1 keeps the test from hanging inside
        // the modal loop.
        if (box->isVisible()) box->done(-1);
    });
}

TEST(QtUserIoTest, QuestionDefaultsToNoAndMessageHasOneButton) {
    QtUserIo io;
    // Return and Escape both give false because the default is the second button, "&Nem"; only
    // clicking the first button, "&Igen", gives true.
    const struct {
        const char* name;
        std::function<void(QMessageBox*)> answer;
        bool expected;
    } cases[] = {
        {"enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, false},
        {"escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
        {"yes",
         [](QMessageBox* box) {
             QAbstractButton* yes = box->buttons().at(0);
             EXPECT_EQ(yes->text(), QString::fromUtf8("&Igen"));
             QTest::mouseClick(yes, Qt::LeftButton);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference holds because the timer fires inside askYesNo on the next line,
        // before the loop moves on.
        whenBox([&](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Üzenet"));
            EXPECT_EQ(box->text(), QString::fromUtf8("Biztosan törli?\nA tétel elvész."));
            ASSERT_EQ(box->buttons().size(), 2);
            EXPECT_EQ(box->buttons().indexOf(box->defaultButton()), 1);
            EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8("&Nem"));
            c.answer(box);
        });
        // The question is passed with "\r\n" while the box must show a single "\n", so askYesNo's
        // line-end conversion is checked here.
        EXPECT_EQ(io.askYesNo(kMessageTitle, "Biztosan törli?\r\nA tétel elvész."), c.expected);
    }

    whenBox([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "ODBC error");
        EXPECT_EQ(box->buttons().size(), 1);
        QTest::keyClick(box, Qt::Key_Return);
    });
    io.message("ODBC error", "[unixODBC] table not found");
}

TEST(QtUserIoTest, StatusLineGoesToTheSinkAndTheWaitCursorNests) {
    QtUserIo io;
    io.status("Cikkek betöltése");
    std::vector<std::string> shown;
    // The status given before the sink was set still shows up in shown, so setting a sink passes
    // it the last status given.
    io.setStatusLineSink([&](const std::string& text) { shown.push_back(text); });
    io.status("Kész");
    EXPECT_EQ(shown, (std::vector<std::string>{"Cikkek betöltése", "Kész"}));

    // After two true calls a single false already leaves no override cursor, so a repeated true
    // must not stack a second cursor on Qt's override stack.
    io.waitCursor(true);
    io.waitCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    io.waitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    std::vector<std::pair<long, long>> steps;
    io.setProgressSink([&](long done, long total) { steps.emplace_back(done, total); });
    io.progress(5, 10);
    // A zero total is passed to the sink unchanged, like any other step.
    io.progress(0, 0);
    EXPECT_EQ(steps, (std::vector<std::pair<long, long>>{{5, 10}, {0, 0}}));
}

// Qt's own windows speak Hungarian: the standard buttons of a box and the file chooser.
TEST(QtUserIoTest, QtsOwnWindowsSpeakHungarian) {
    // The standard button texts are expected in Hungarian, so the application object started by
    // the shared test environment must already carry the translation.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), "Mégse");
    EXPECT_EQ(box.button(QMessageBox::Save)->text().toStdString(), "Mentés");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").toStdString(),
              "Fájl &neve:");
}

}  // namespace
}  // namespace kerto
