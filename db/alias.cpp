/*
 * Checks and resolves the command line's database alias before a connection is made. resolveAlias
 * turns an empty alias into the default and puts a relative embedded-database file under the data
 * directory. Both checks first limit the length, then go through resolveAlias, so they test the
 * path the connection will really open. checkAlias prepares and tests a directory for a file that
 * may not exist yet, while checkExistingAlias accepts only a file already there.
 */
#include "db/alias.h"

#include <filesystem>

#include "db/connection.h"
#include "platform/paths.h"
#include "rtl/utf8.h"

namespace kerto {

bool isEmbeddedAlias(const std::string& alias) {
    std::string lower = asciiLower(alias);
    auto endsWith = [&](std::string_view suffix) {
        return lower.size() >= suffix.size() &&
               lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith(".db") || endsWith(".sqlite");
}

std::string resolveAlias(const std::string& alias) {
    std::string a = alias.empty() ? kDefaultAlias : alias;
    // Only a leading '/' counts as absolute: "x.db" is appended to the data directory's text,
    // while "/srv/x.db" is kept as it is.
    if (isEmbeddedAlias(a) && a[0] != '/') return dataDirectory() + a;
    return a;
}

namespace {

bool checkLength(const std::string& alias, std::string& reason) {
    // The limit is compared with charCount of the alias, not with its size in bytes.
    if (charCount(alias) <= kMaxAliasLength) return true;
    reason = "Az adatbázis neve túl hosszú (legfeljebb " + std::to_string(kMaxAliasLength) +
             " karakter lehet).";
    return false;
}

}  // namespace

bool checkExistingAlias(const std::string& alias, std::string& reason) {
    if (!checkLength(alias, reason)) return false;
    std::string path = resolveAlias(alias);
    // A data source name is accepted without a check; only an embedded file must exist as a
    // regular file.
    if (!isEmbeddedAlias(path) || std::filesystem::is_regular_file(path)) return true;
    reason = "Az adatbázis fájl nem található: " + path;
    return false;
}

bool checkAlias(const std::string& alias, std::string& reason) {
    if (!checkLength(alias, reason)) return false;
    std::string path = resolveAlias(alias);
    if (!isEmbeddedAlias(path)) return true;
    // The directory is everything up to and including the last '/'. With no '/', rfind gives npos,
    // npos + 1 wraps to 0, and the directory is empty.
    std::string directory = path.substr(0, path.rfind('/') + 1);
    if (!makeDirectories(directory) || !directoryWritable(directory)) {
        reason = "Az adatbázis könyvtára nem írható: " + directory;
        return false;
    }
    return true;
}

}  // namespace kerto
