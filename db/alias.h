// The database alias of the command line: a data source name, or a database file.
#pragma once

#include <string>

namespace kerto {

inline constexpr const char* kDefaultAlias = "Kerto.db";
inline constexpr size_t kMaxAliasLength = 63;

// True when the alias names a file of the embedded database (".db", ".sqlite").
bool isEmbeddedAlias(const std::string& alias);
// The alias as the connection takes it: an empty one is the default; a relative embedded
// file lives in the program's data directory.
std::string resolveAlias(const std::string& alias);
// Checks an alias before connecting: its length, and for an embedded file that its
// directory exists (it is created) and can be written. On failure the Hungarian reason.
bool checkAlias(const std::string& alias, std::string& reason);
// Checks an alias that must name an existing database: its length, and for an embedded file
// that the file exists (nothing is created). On failure the Hungarian reason, naming the file.
bool checkExistingAlias(const std::string& alias, std::string& reason);

}  // namespace kerto
