// The main window of the program: built from the menu table for the logged-in user, with its
// toolbar, status bar, background picture and start-up quote; commands go to the dispatcher.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/menu.h"
#include "platform/main_window.h"

namespace kerto {

class Connection;
struct SystemParameters;

// The product line of the window caption.
inline constexpr const char* kProductCaption = "Kertonyilvántartás - 1.62 - Kerto fejlesztők";

class MainFrame : public MainWindowEvents {
  public:
    // The parameters are the session's: the frame reads them again after every command, so
    // that a changed parameter holds from the next command on.
    MainFrame(Connection& connection, SystemParameters& parameters);
    // Builds the window (quote, menu, toolbar, status bar, background); false without a window
    // side.
    bool create(const std::string& caption);
    int run();

    void onCommand(int command) override;
    bool onClose(bool escape) override;

    const std::vector<MenuItem>& items() const { return items_; }
    MainWindow* window() { return window_.get(); }
    // The status line message (part 1 of the status bar).
    void statusMessage(const std::string& text);

  private:
    Connection& connection_;
    SystemParameters& parameters_;
    std::string user_;
    std::vector<MenuItem> items_;
    std::unique_ptr<MainWindow> window_;
};

// The start-up quote: a random row of sys10 when the parameter "HUMOR" is "1".
void showStartupQuote(Connection& connection);

}  // namespace kerto
