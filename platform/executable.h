#pragma once

#include <string>

namespace kerto {

// The directory of the running program, with a trailing '/'.
std::string executableDirectory();

}  // namespace kerto
