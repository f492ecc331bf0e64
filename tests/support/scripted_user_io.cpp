/*
 * Records each message and question, and answers questions from a queue, with the object installed
 * as the user I/O for its lifetime.
 */
#include "tests/support/scripted_user_io.h"

namespace kerto::test {

ScriptedUserIo::ScriptedUserIo() {
    setUserIo(this);
}

ScriptedUserIo::~ScriptedUserIo() {
    setUserIo(nullptr);
}

void ScriptedUserIo::message(const std::string& title, const std::string& text) {
    messages.push_back({title, text});
    if (onMessage) onMessage(messages.back());
}

// A question is recorded like a message, but onMessage does not run for it. Answers are taken from
// the front, and an empty queue answers false.
bool ScriptedUserIo::askYesNo(const std::string& title, const std::string& text) {
    messages.push_back({title, text});
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

std::vector<std::string> ScriptedUserIo::textsTitled(const std::string& title) const {
    std::vector<std::string> out;
    for (const auto& m : messages)
        if (m.title == title) out.push_back(m.text);
    return out;
}

}  // namespace kerto::test
