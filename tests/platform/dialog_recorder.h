// DialogEvents that write down what they hear, with optional answers for keys and characters.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace kerto::test {

// Builds the suffix that ends log entries. Shift, ctrl and alt add "s", "c" and "a" in that order,
// with a leading space only when at least one is held: Ctrl+Shift gives " sc", and no modifier
// gives an empty string, so "key 101 9" stays bare.
inline std::string modifierText(Modifiers m) {
    std::string text;
    if (m.shift) text += 's';
    if (m.ctrl) text += 'c';
    if (m.alt) text += 'a';
    return text.empty() ? text : " " + text;
}

// Each override appends its line to log before calling any handler, so tests can compare the exact
// order of events. Every handler is empty until a test sets it.
class DialogRecorder : public DialogEvents {
  public:
    void onInit(Dialog& dialog) override {
        log.push_back("init");
        if (init) init(dialog);
    }
    // With no command handler the answer is false, which leaves the command to the dialog's own
    // handling.
    bool onCommand(Dialog& dialog, int id) override {
        log.push_back("command " + std::to_string(id));
        return command ? command(dialog, id) : false;
    }
    // Logs the text of the control's current item at the moment of the double click, then the
    // modifiers. The answer is always true.
    bool onDoubleClick(Dialog& dialog, int id, Modifiers m) override {
        log.push_back("double " + std::to_string(id) + " " + dialog.currentItemText(id) +
                      modifierText(m));
        return true;
    }
    void onPosted(Dialog&, int message) override {
        log.push_back("posted " + std::to_string(message));
    }
    void onFocusIn(Dialog&, int id) override { log.push_back("focusin " + std::to_string(id)); }
    void onFocusOut(Dialog&, int id) override { log.push_back("focusout " + std::to_string(id)); }
    // The key_ handler gets no modifiers; they only show in the log entry.
    bool onKey(Dialog& dialog, int id, int key, Modifiers m) override {
        log.push_back("key " + std::to_string(id) + " " + std::to_string(key) + modifierText(m));
        return key_ ? key_(dialog, id, key) : false;
    }
    bool onChar(Dialog& dialog, int id, const std::string& c, Modifiers m) override {
        log.push_back("char " + std::to_string(id) + " " + c + modifierText(m));
        return character ? character(dialog, id, c) : false;
    }
    void onClose(Dialog&) override { log.push_back("close"); }
    // allowClose starts true, so Escape and the close box end the dialog unless a test refuses.
    bool mayClose(Dialog&) override {
        log.push_back("mayclose");
        return allowClose;
    }

    // The entries that start with the prefix, in order.
    std::vector<std::string> only(const std::string& prefix) const {
        std::vector<std::string> result;
        for (const std::string& entry : log) {
            // rfind at position 0 matches only at the start, so this is a prefix test: "char 101"
            // keeps "char 101 x" but drops "key 101 9".
            if (entry.rfind(prefix, 0) == 0) result.push_back(entry);
        }
        return result;
    }

    std::vector<std::string> log;
    std::function<void(Dialog&)> init;
    std::function<bool(Dialog&, int)> command;
    std::function<bool(Dialog&, int, int)> key_;
    std::function<bool(Dialog&, int, const std::string&)> character;
    bool allowClose = true;
};

}  // namespace kerto::test
