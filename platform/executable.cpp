/*
 * Finds the running program's directory by reading the /proc/self/exe link, falling back to "./"
 * when that fails.
 */
#include "platform/executable.h"

#include <unistd.h>

#include <climits>

namespace kerto {

std::string executableDirectory() {
    char buffer[PATH_MAX] = {0};
    // readlink writes no terminator, so the returned length bounds the string built below.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    std::string path(buffer, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace kerto
