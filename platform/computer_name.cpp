#include "platform/computer_name.h"

#include <unistd.h>

namespace kerto {

std::string computerNameOf(std::string_view hostName) {
    // A fully qualified name would not fit and differs between resolvers; the first label is
    // what the workstation calls itself.
    hostName = hostName.substr(0, hostName.find('.'));
    hostName = hostName.substr(0, kComputerNameLength);
    std::string name(hostName);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string computerName() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return {};
    return computerNameOf(host);
}

}  // namespace kerto
