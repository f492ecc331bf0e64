// The name of this workstation as the program shows it: written into the activity log and into
// the lock regions it holds, and compared with the computer a user is bound to at login.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kerto {

// Lock regions and log lines leave room for this many characters of a computer name.
inline constexpr std::size_t kComputerNameLength = 15;

// The host name up to its first dot, in ASCII upper case, cut to 15 characters; empty when the
// system does not tell.
std::string computerName();
// The same rule applied to a given host name.
std::string computerNameOf(std::string_view hostName);

}  // namespace kerto
