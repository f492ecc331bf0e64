// Steps the tests of the real widgets share: acting inside the modal loop of the next dialog,
// finding a control by its template id, and leaving a picture of a window for review.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace kerto::test {

namespace detail {
// How a step waits for the next modal dialog: the timer's delay, whether the dialog must be
// active or only shown, and whether its pending events are done first.
struct ModalWait {
    int delayMs = 0;
    bool untilActive = false;
    bool settle = false;
};

inline void inNextModal(std::function<void(QWidget*)> script, ModalWait wait) {
    QTimer::singleShot(wait.delayMs, [script, wait] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        if (wait.untilActive)
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        else
            ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
        if (wait.settle) QApplication::processEvents();
        script(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->done(-99);
        }
    });
}
}  // namespace detail

// Runs the step on the modal dialog that is open next, once it has been shown and its pending
// events are done; a step that leaves it open fails and closes it.
inline void whenDialogShows(std::function<void(QWidget*)> step) {
    detail::inNextModal(std::move(step), {50, false, true});
}

// Runs the script inside the modal loop of the next dialog as soon as it is active; a script
// that leaves the dialog open fails, and the dialog is closed so that the test goes on.
inline void whenModal(std::function<void(QWidget*)> script) {
    detail::inNextModal(std::move(script), {0, true, false});
}

// The same as soon as the dialog is shown, for windows that do not take the focus.
inline void whenModalShown(std::function<void(QWidget*)> script) {
    detail::inNextModal(std::move(script), {0, false, false});
}

// The control of a dialog made from a template, by its id.
template <typename W = QWidget>
W* control(QWidget* dialog, int id) {
    return dialog->findChild<W*>(QString("c%1").arg(id));
}

// A picture of the window in the test's output directory.
inline void savePicture(QWidget* window, const char* name) {
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString(KERTO_PICTURE_DIR) + "/" + name));
}

}  // namespace kerto::test
