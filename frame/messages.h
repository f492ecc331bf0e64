// The message routines of the whole program: the standard message box, the status line and the
// translation hook.
#pragma once

#include <string>

namespace kerto {

// The text unchanged, cut to the maximum length (characters; 0 for no limit). A translation
// table would be consulted here; none is registered.
std::string translate(const std::string& text, size_t maximumLength = 0);
// The standard box titled "Üzenet".
void messageBox(const std::string& text);
// The status line message: at most 63 characters, kept in "STATUSBARMSG".
void statusMessage(const std::string& text);

}  // namespace kerto
