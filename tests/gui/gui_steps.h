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

// Runs the step on the modal dialog that is open next, once it has been shown and its pending
// events are done; a step that leaves it open fails and closes it.
inline void whenDialogShows(std::function<void(QWidget*)> step) {
    QTimer::singleShot(50, [step] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QApplication::processEvents();
        step(dialog);
        if (auto* modal = qobject_cast<QDialog*>(dialog); modal && modal->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            modal->done(-99);
        }
    });
}

namespace detail {
inline void inNextModal(std::function<void(QWidget*)> script, bool untilActive) {
    QTimer::singleShot(0, [script, untilActive] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        if (untilActive)
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        else
            ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
        script(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->done(-99);
        }
    });
}
}  // namespace detail

// Runs the script inside the modal loop of the next dialog as soon as it is active; a script
// that leaves the dialog open fails, and the dialog is closed so that the test goes on.
inline void whenModal(std::function<void(QWidget*)> script) {
    detail::inNextModal(std::move(script), true);
}

// The same as soon as the dialog is shown, for windows that do not take the focus.
inline void whenModalShown(std::function<void(QWidget*)> script) {
    detail::inNextModal(std::move(script), false);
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
