// Where the program keeps its own files on this machine.
#pragma once

#include <string>

namespace kerto {

// The program's data directory: $XDG_DATA_HOME/kerto/ or ~/.local/share/kerto/, with a
// trailing '/'. Not created here.
std::string dataDirectory();
// The user's home directory, without a trailing '/'.
std::string homeDirectory();
// Creates a directory and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);
// True when the process may create files in the directory.
bool directoryWritable(const std::string& path);
// The directory for the program's scratch files: the configured one (the user's working
// directory), else the system's temporary directory, never the current one; with a trailing '/'.
std::string scratchDirectory(const std::string& configured);

}  // namespace kerto
