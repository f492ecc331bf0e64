// Gives the focus back, the moment a modal window closes, to the window that had it when the
// modal one opened, and to the control in it that had it. Left to itself the window manager
// takes its time, and may choose another window: keys typed meanwhile would reach a toolbar or
// the menu bar instead of the window the user is working in.
#pragma once

#include <QPointer>
#include <QWidget>

namespace kerto {

class FocusReturn {
  public:
    // Notes the active window and its focus control.
    FocusReturn();
    // Gives the focus back, unless that was done already.
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    // The window noted; null when none was active.
    QWidget* window() const { return window_.data(); }
    // Gives the focus back once: not when the window is gone or hidden by now, nor when
    // another window that is still open has taken it.
    void restore();

  private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
    bool restored_ = false;
};

}  // namespace kerto
