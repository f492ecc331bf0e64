// A stand-in for the person at the screen: records every message and answers questions
// from a queue, so tests can assert the exact texts a user would see.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/user_io.h"

namespace kerto::test {

class ScriptedUserIo : public UserIo {
  public:
    struct Message {
        std::string title;
        std::string text;
    };

    ScriptedUserIo();            // installs itself
    ~ScriptedUserIo() override;  // puts the terminal back

    void message(const std::string& title, const std::string& text) override;
    bool askYesNo(const std::string& title, const std::string& text) override;
    void status(const std::string& text) override { statusLine = text; }
    void waitCursor(bool on) override { waiting = on; }
    void progress(long done, long total) override { lastProgress = {done, total}; }

    std::vector<Message> messages;  // every message box and question, in order
    std::deque<bool> answers;       // answers to questions; empty means No
    std::string statusLine;
    bool waiting = false;
    std::pair<long, long> lastProgress{0, 0};
    // Runs while a message is on the screen, before the user closes it.
    std::function<void(const Message&)> onMessage;

    // Messages with the given title.
    std::vector<std::string> textsTitled(const std::string& title) const;
    void clear() { messages.clear(); }
};

}  // namespace kerto::test
