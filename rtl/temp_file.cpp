#include "rtl/temp_file.h"

#include <filesystem>
#include <system_error>

namespace kerto {

std::string tempFileName(const std::string& directory) {
    for (long n = 0;; ++n) {
        std::string name = directory + "TEMP" + std::to_string(n) + ".TMP";
        // A name whose state cannot be read counts as free: the caller's write reports the
        // problem, where counting on would never end.
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::path(name), error)) return name;
    }
}

}  // namespace kerto
