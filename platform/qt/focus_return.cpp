/*
 * Notes the active window and its focused control at construction, and brings both back once,
 * either on an explicit restore or at destruction. QPointer members become null when their widget
 * is deleted, so restore checks a window or control that has since gone.
 */
#include "platform/qt/focus_return.h"

#include <QApplication>

namespace kerto {

FocusReturn::FocusReturn() : window_(QApplication::activeWindow()) {
    QWidget* focus = QApplication::focusWidget();
    // A focus widget in some other window is not noted, so restore never moves the focus across
    // windows.
    if (focus && focus->window() == window_.data()) focus_ = focus;
}

FocusReturn::~FocusReturn() {
    restore();
}

void FocusReturn::restore() {
    // restored_ is set before any check, so the destructor after an explicit restore does nothing,
    // even if that restore gave up.
    if (restored_) return;
    restored_ = true;
    QWidget* window = window_.data();
    if (!window || !window->isVisible()) return;
    QWidget* active = QApplication::activeWindow();
    // A different visible window that is now active keeps the focus.
    if (active && active != window && active->isVisible()) return;
    window->activateWindow();
    QWidget* focus = focus_.data();
    if (focus && focus->window() == window && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace kerto
