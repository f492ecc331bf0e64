// The person at the screen, on Qt: message boxes, Yes/No questions with No as default, the
// status line through a sink the main window sets, the wait cursor and a progress indicator.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "platform/user_io.h"

class QProgressDialog;

namespace kerto {

class QtUserIo : public UserIo {
  public:
    using StatusSink = std::function<void(const std::string&)>;
    using ProgressSink = std::function<void(long, long)>;

    QtUserIo() = default;
    ~QtUserIo() override;
    QtUserIo(const QtUserIo&) = delete;
    QtUserIo& operator=(const QtUserIo&) = delete;

    void message(const std::string& title, const std::string& text) override;
    bool askYesNo(const std::string& title, const std::string& text) override;
    void status(const std::string& text) override;
    void waitCursor(bool on) override;
    void progress(long done, long total) override;

    // The main window's status bar; until one is set the text is only kept.
    void setStatusLineSink(StatusSink sink);
    // A progress bar of the main window; without one a small window shows the progress.
    void setProgressSink(ProgressSink sink) { progressSink_ = std::move(sink); }
    const std::string& statusText() const { return statusText_; }
    bool waiting() const { return waiting_; }

  private:
    StatusSink statusSink_;
    ProgressSink progressSink_;
    std::string statusText_;
    bool waiting_ = false;
    QPointer<QProgressDialog> progressWindow_;
};

}  // namespace kerto
