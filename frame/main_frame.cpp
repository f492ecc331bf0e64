/*
 * Builds the main window and routes its events. create reads the LOG flag, may show a quote, loads
 * the user's menu items and turns them into a menu bar with unique access keys and a toolbar, then
 * fills the status bar, picks a background picture and shows the window maximized. run enters the
 * window's message loop. Each menu command goes to runMenuCommand with the items loaded in create,
 * so create must come first; after each command the session parameters are read again.
 */
#include "frame/main_frame.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#include "db/connection.h"
#include "db/cursor.h"
#include "db/parameters.h"
#include "frame/activity_log.h"
#include "frame/dispatcher.h"
#include "frame/messages.h"
#include "platform/user_io.h"
#include "rtl/format.h"
#include "rtl/named_values.h"
#include "rtl/settings.h"
#include "rtl/utf8.h"

namespace kerto {

void showStartupQuote(Connection& connection) {
    if (parameterValue(connection, "HUMOR") != "1") return;
    long count = connection.count("sys10", "");
    if (count <= 0) return;
    Cursor* quotes = connection.openScratchCursor("select * from sys10");
    // Any row of the table, however many it has.
    static std::mt19937 random(std::random_device{}());
    // random() % count gives 0 to count-1, and goTo takes 1-based rows, hence the + 1: with 5
    // quotes the row is 1 to 5. The generator is seeded only once per process.
    long row = static_cast<long>(random() % static_cast<unsigned long>(count)) + 1;
    if (quotes->goTo(row) == 0) {
        std::string text = trim(quotes->field(1));
        if (!text.empty()) messageBox(text);
    }
    connection.closeCursor(quotes);
}

MainFrame::MainFrame(Connection& connection, SystemParameters& parameters)
    : connection_(connection), parameters_(parameters), user_(parameters.user) {}

void MainFrame::statusMessage(const std::string& text) {
    kerto::statusMessage(text);
}

bool MainFrame::create(const std::string& caption) {
    window_ = createMainWindow(*this);
    if (!window_) return false;
    // A LOG value that is missing or not a number reads as 0, so nothing is logged.
    bool logging = std::atoi(parameterValue(connection_, "LOG").c_str()) != 0;
    showStartupQuote(connection_);
    setting(kSetOemToAnsi, parameterValue(connection_, "OEMTOANSI"));

    if (logging) logLine("Menü felépítése.");
    std::string style = styleDirectory(textValue("STILUS_DIR"), textValue("STILUS"));
    items_ = loadMenuItems(connection_, user_, style);
    if (logging) {
        for (const MenuItem& item : items_) logLine(item.caption);
        logLine("Menü kiírása.");
    }
    window_->setCaption(caption);
    rememberMainWindowCaption(caption);
    // Access keys are handed out after pruning, so hidden popups take no letters from visible
    // entries.
    std::vector<MenuNode> bar = buildMenuTree(items_);
    giveMnemonics(bar);
    window_->setMenu(bar);
    if (logging) logLine("Toolbar felépítése.");
    std::vector<ToolButton> buttons = buildToolbar(items_);
    if (logging)
        for (const ToolButton& b : buttons) logLine(b.tooltip);
    // A toolbar position missing from the settings reads as 0.
    window_->setToolbar(buttons, std::atoi(setting(kSetToolbarX, "").c_str()),
                        std::atoi(setting(kSetToolbarY, "").c_str()));

    setText("STATUSBARMSG", "");
    window_->setStatus(1, setting(kSetCegnev, ""));
    window_->setStatus(2, "Bejelentkezett felhasználó : " + user_);
    std::string background = style + "hatter.bmp";
    if (!std::filesystem::exists(background)) {
        background = style + "hatter.jpg";
        setText("HATTER_FN", background);
    }
    window_->setBackground(background);
    window_->showMaximized();
    return true;
}

int MainFrame::run() {
    // Without a window (create failed or was never called) the exit status is 0.
    return window_ ? window_->run() : 0;
}

void MainFrame::onCommand(int command) {
    userIo().waitCursor(false);
    runMenuCommand(connection_, parameters_, user_, items_, command);
    // User and work directory come from the login and TMP_DIR, not from the parameter table, so
    // they are carried into the fresh copy by hand.
    SystemParameters fresh;
    fresh.user = parameters_.user;
    fresh.workDirectory = parameters_.workDirectory;
    // A parameter the command changed holds from the next command on; a failed read keeps
    // what the session had.
    if (readSystemParameters(connection_, fresh)) parameters_ = std::move(fresh);
}

bool MainFrame::onClose(bool escape) {
    // Closing says goodbye with a quote; Esc leaves at once.
    if (!escape) showStartupQuote(connection_);
    return true;
}

}  // namespace kerto
