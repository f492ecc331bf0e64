/*
 * Keeps the installed main-window factory and the last caption in function-local statics, so the
 * frame can create its window and read the caption without depending on the window side.
 */
#include "platform/main_window.h"

namespace kerto {
namespace {
MainWindowFactory& factory() {
    static MainWindowFactory f;
    return f;
}
std::string& caption() {
    static std::string text;
    return text;
}
}  // namespace

const std::string& mainWindowCaption() {
    return caption();
}

void rememberMainWindowCaption(const std::string& text) {
    caption() = text;
}

void setMainWindowFactory(MainWindowFactory f) {
    factory() = std::move(f);
}

std::unique_ptr<MainWindow> createMainWindow(MainWindowEvents& events) {
    // With no factory installed the result is null.
    return factory() ? factory()(events) : nullptr;
}

}  // namespace kerto
