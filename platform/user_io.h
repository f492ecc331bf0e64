// How business code talks to the person at the screen. The window program installs an
// implementation over Qt, kertoctl one over the terminal, tests a scripted one.
#pragma once

#include <string>

namespace kerto {

class UserIo {
  public:
    virtual ~UserIo() = default;
    // A message box with one OK button ("Üzenet", "ODBC error", ...).
    virtual void message(const std::string& title, const std::string& text) = 0;
    // A Yes/No question whose second button (No) is the default; true for Yes.
    virtual bool askYesNo(const std::string& title, const std::string& text) = 0;
    // The text of the status line.
    virtual void status(const std::string& text) = 0;
    // Hourglass on or off; the arrow cursor comes back with false.
    virtual void waitCursor(bool on) = 0;
    // Progress of a long piece of work; total 0 hides the indicator.
    virtual void progress(long done, long total) = 0;
};

// The implementation in force. Until one is installed, messages go to standard error.
UserIo& userIo();
// Installs an implementation (not owned); null brings back the terminal one.
void setUserIo(UserIo* io);

// The title of ordinary message boxes.
inline constexpr const char* kMessageTitle = "Üzenet";

}  // namespace kerto
