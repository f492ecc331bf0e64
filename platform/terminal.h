// Reading from the terminal for the command-line program.
#pragma once

#include <string>

namespace kerto {

// Asks on standard error and reads one line from standard input without echoing it when
// standard input is a terminal. False at the end of the input.
bool readSecret(const std::string& prompt, std::string& secret);

}  // namespace kerto
