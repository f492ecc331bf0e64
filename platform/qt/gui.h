// Starting and stopping the window side of the program. Qt-free, so the program's start-up
// code can call it without Qt headers.
#pragma once

#include <functional>
#include <string>

namespace kerto {

// Creates the application object and puts the Qt user io and dialog system in force.
// Returns 1, or 0 when the window side is already running. argc and argv must outlive it.
int startGui(int& argc, char** argv);
// Runs the event loop until the application quits; its exit code.
int runGuiLoop();
// Takes back the user io and dialog system and deletes the application object.
void shutdownGui();
bool guiRunning();

// Where status-line texts go once the main window has its status bar.
void setStatusLineSink(std::function<void(const std::string&)> sink);
// Where progress goes once the main window has a bar for it.
void setProgressSink(std::function<void(long, long)> sink);

// Graphic print jobs (page files, PDF) in a program without a window: an offscreen application
// object when there is none, and the page graphics installed. 1 when they are there.
int startHeadlessPrinting();
void stopHeadlessPrinting();

}  // namespace kerto
