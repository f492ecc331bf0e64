// kerto: the window program. Its command line, as a whole, is the database alias.
#include <string>

#include "frame/startup.h"
#include "platform/qt/gui.h"
#include "print/preview_window.h"

int main(int argc, char** argv) {
    std::string alias;
    for (int i = 1; i < argc; ++i) alias += (i > 1 ? " " : "") + std::string(argv[i]);
    kerto::startGui(argc, argv);
    // Finished print jobs open their preview windows.
    kerto::installWindowPresenter();
    int code = kerto::runProgram(alias);
    kerto::shutdownGui();
    return code;
}
