/*
 * Messages, Yes/No questions, the status line, the wait cursor and progress, shown with Qt
 * widgets. The last status text is kept, so a sink set later shows it at once. waiting_ keeps each
 * override cursor paired with one restore, and the destructor restores a cursor left on. Progress
 * goes to the sink when one is set; otherwise it goes to a dialog made on first use and deleted
 * when the total is zero or below.
 */
#include "platform/qt/qt_user_io.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <climits>

#include "platform/qt/focus_return.h"
#include "platform/qt/qt_text.h"

namespace kerto {

QtUserIo::~QtUserIo() {
    if (waiting_) QApplication::restoreOverrideCursor();
    // QPointer turns null when the dialog is destroyed elsewhere, so this deletes nothing then.
    delete progressWindow_.data();
}

void QtUserIo::message(const std::string& title, const std::string& text) {
    FocusReturn back;
    // Only this exact title gets the critical icon; every other title shows as information.
    const bool odbc = title == "ODBC error";
    QMessageBox box(odbc ? QMessageBox::Critical : QMessageBox::Information, toQString(title),
                    toDisplayText(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool QtUserIo::askYesNo(const std::string& title, const std::string& text) {
    FocusReturn back;
    QMessageBox box(QMessageBox::Question, toQString(title), toDisplayText(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("&Igen"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nem"), QMessageBox::NoRole);
    // Enter on a confirmation must not delete or post anything by accident.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Escape clicks No, so only a click on Yes returns true.
    return box.clickedButton() == yes;
}

void QtUserIo::status(const std::string& text) {
    statusText_ = text;
    if (statusSink_) statusSink_(text);
}

void QtUserIo::setStatusLineSink(StatusSink sink) {
    statusSink_ = std::move(sink);
    if (statusSink_) statusSink_(statusText_);
}

void QtUserIo::waitCursor(bool on) {
    // A repeated call with the same value does nothing, so each override cursor is restored
    // exactly once.
    if (on == waiting_) return;
    waiting_ = on;
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtUserIo::progress(long done, long total) {
    if (progressSink_) {
        progressSink_(done, total);
        return;
    }
    if (total <= 0) {
        delete progressWindow_.data();
        return;
    }
    if (!progressWindow_) {
        progressWindow_ = new QProgressDialog(QApplication::activeWindow());
        progressWindow_->setWindowTitle(QStringLiteral("Feldolgozás"));
        progressWindow_->setCancelButton(nullptr);
        // The dialog appears only when the work lasts longer than half a second.
        progressWindow_->setMinimumDuration(500);
        progressWindow_->setWindowModality(Qt::NonModal);
        progressWindow_->setAutoClose(false);
        progressWindow_->setAutoReset(false);
    }
    // The bar counts in int; long totals are scaled down to fit.
    const long scale = total / INT_MAX + 1;
    // A total of 5,000,000,000 gives a scale of 5,000,000,000 / 2,147,483,647 + 1 = 3, and a
    // maximum of 1,666,666,666.
    progressWindow_->setMaximum(static_cast<int>(total / scale));
    // done is capped at total, so the bar never passes its maximum.
    progressWindow_->setValue(static_cast<int>(std::min(done, total) / scale));
    // The work runs on the window thread; let the bar paint without taking user input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace kerto
