/*
 * Every message and status text passes through translate, which only cuts it to a length;
 * statusMessage also keeps the shown text in STATUSBARMSG.
 */
#include "frame/messages.h"

#include "platform/user_io.h"
#include "rtl/named_values.h"
#include "rtl/utf8.h"

namespace kerto {

std::string translate(const std::string& text, size_t maximumLength) {
    return maximumLength ? std::string(cutChars(text, maximumLength)) : text;
}

void messageBox(const std::string& text) {
    userIo().message(translate(kMessageTitle), translate(text));
}

void statusMessage(const std::string& text) {
    std::string shown = translate(text, 63);
    setText("STATUSBARMSG", shown);
    userIo().status(shown);
}

}  // namespace kerto
