#include "platform/main_window.h"

namespace kerto {
namespace {
MainWindowFactory& factory() {
    static MainWindowFactory f;
    return f;
}
}  // namespace

void setMainWindowFactory(MainWindowFactory f) {
    factory() = std::move(f);
}

std::unique_ptr<MainWindow> createMainWindow(MainWindowEvents& events) {
    return factory() ? factory()(events) : nullptr;
}

}  // namespace kerto
