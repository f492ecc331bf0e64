/*
 * Keeps one process-wide pointer to the installed UserIo; while it is null, userIo() gives a
 * terminal version that writes to standard error and ignores status, cursor and progress.
 */
#include "platform/user_io.h"

#include <cstdio>

namespace kerto {
namespace {

class TerminalUserIo : public UserIo {
  public:
    void message(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    bool askYesNo(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s (i/N) ", title.c_str(), text.c_str());
        int c = std::getchar();
        // Only the first character read decides: i or y in either case means yes, anything else,
        // end of input included, means no.
        return c == 'i' || c == 'I' || c == 'y' || c == 'Y';
    }
    void status(const std::string&) override {}
    void waitCursor(bool) override {}
    void progress(long, long) override {}
};

TerminalUserIo terminalIo;
UserIo* current = nullptr;

}  // namespace

UserIo& userIo() {
    return current ? *current : terminalIo;
}

void setUserIo(UserIo* io) {
    current = io;
}

}  // namespace kerto
