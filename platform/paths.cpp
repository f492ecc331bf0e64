/*
 * Computes the program's home, data and scratch directories from environment variables and system
 * defaults, and creates or checks directories.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kerto {

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; the password database is asked next, then "/tmp" is used.
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return "/tmp";
}

std::string dataDirectory() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg)
        base = xdg;
    else
        base = homeDirectory() + "/.local/share";
    return base + "/kerto/";
}

bool makeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Errors are ignored; the result is whether a directory exists afterwards, so an existing one
    // counts as success.
    return std::filesystem::is_directory(path, ec);
}

bool directoryWritable(const std::string& path) {
    // An empty path tests the current directory; search permission is required too.
    return access(path.empty() ? "." : path.c_str(), W_OK | X_OK) == 0;
}

std::string scratchDirectory(const std::string& configured) {
    std::string dir = configured;
    if (dir.empty()) {
        std::error_code ec;
        dir = std::filesystem::temp_directory_path(ec).string();
        if (ec || dir.empty()) dir = "/tmp";
    }
    // dir is never empty here, so back() is defined.
    if (dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace kerto
