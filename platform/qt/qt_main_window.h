// The main window on Qt: menu bar, toolbar, three-part status bar and a background picture.
#pragma once

#include "platform/main_window.h"

namespace kerto {

// Installs the Qt main window as the one createMainWindow() makes.
void installQtMainWindow();

}  // namespace kerto
