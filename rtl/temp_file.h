// Names of scratch files in the user's temporary directory.
#pragma once

#include <string>

namespace kerto {

// "%sTEMP%d.TMP" with the directory (ending in "/", the user's working directory) and the first n
// from 0 for which no such file exists. The file is not created, so two calls without a write in
// between give the same name.
std::string tempFileName(const std::string& directory);

}  // namespace kerto
