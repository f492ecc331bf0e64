// The program's main window as the frame sees it: a caption, a menu bar of commands and
// popups, a toolbar, a status bar of three parts and a background picture. Qt-free; the window
// program installs the Qt one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerto {

struct MenuNode {
    std::string caption;  // with "&" accelerator marks
    int command = 0;      // 0 for a popup
    std::string bitmap;   // image file for the entry, empty for none
    std::vector<MenuNode> children;
};

struct ToolButton {
    int command = 0;
    std::string bitmap;  // image file
    std::string tooltip;
};

class MainWindowEvents {
  public:
    virtual ~MainWindowEvents() = default;
    virtual void onCommand(int command) = 0;
    // The close box or Esc in the window; true lets the window close.
    virtual bool onClose(bool escape) = 0;
};

class MainWindow {
  public:
    virtual ~MainWindow() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setMenu(const std::vector<MenuNode>& bar) = 0;
    // Buttons of width × height pixels.
    virtual void setToolbar(const std::vector<ToolButton>& buttons, int width, int height) = 0;
    // Part 0 the message, 1 the company, 2 the user.
    virtual void setStatus(int part, const std::string& text) = 0;
    virtual void setBackground(const std::string& imageFile) = 0;
    virtual void showMaximized() = 0;
    // Runs until the window closes; the exit code.
    virtual int run() = 0;
    virtual void close() = 0;
};

// The caption the program's main window was last given (print jobs name themselves after it);
// empty before there is one.
const std::string& mainWindowCaption();
void rememberMainWindowCaption(const std::string& caption);

using MainWindowFactory = std::function<std::unique_ptr<MainWindow>(MainWindowEvents&)>;
void setMainWindowFactory(MainWindowFactory factory);
// A main window, or null when no window side is running.
std::unique_ptr<MainWindow> createMainWindow(MainWindowEvents& events);

}  // namespace kerto
