#include "db/lock_file.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <utility>

#include "db/alias.h"
#include "db/connection.h"
#include "db/sql_text.h"
#include "platform/computer_name.h"
#include "platform/shared_file.h"
#include "platform/user_io.h"
#include "rtl/format.h"

namespace kerto {
namespace {

static_assert(kComputerNameLength < kLockRegionSize, "a region holds the name and its zero byte");

// The server's limit on a lock name.
constexpr std::size_t kMaxLockName = 64;

long regionOffset(int n) {
    return static_cast<long>(n) * kLockRegionSize;
}

bool validRegion(int n) {
    return n >= 0 && n < kLockRegions;
}


// "<database>.kerto.": the locks of one database exclude each other, those of another database
// on the same server do not.
std::string serverLockPrefix(Connection& connection) {
    std::string database;
    if (!odbcOk(connection.queryValue("SELECT DATABASE()", database)) || database.empty())
        return {};
    const std::string suffix = ".kerto.";
    const std::size_t room = kMaxLockName - suffix.size() - 2;  // two digits of the region
    if (database.size() > room) database.resize(room);
    return database + suffix;
}

}  // namespace

LockFile::LockFile(std::string path)
    : path_(std::move(path)), file_(std::make_unique<SharedFile>(path_)) {
    if (!file_->isOpen()) return;
    // A complete file may hold the names of workstations that are working right now.
    if (file_->size() >= kLockFileSize) return;
    char blanks[kLockFileSize];
    std::memset(blanks, ' ', sizeof blanks);
    file_->writeAt(blanks, sizeof blanks, 0);
}

LockFile::LockFile(Connection& connection) : connection_(&connection) {
    if (connection.isConnected() && connection.dialect() == kDialectMysql)
        path_ = serverLockPrefix(connection);
}

LockFile::~LockFile() {
    // Server locks belong to the session, which outlives this object.
    if (connection_)
        for (int n = 0; n < kLockRegions; ++n)
            if (held_.test(static_cast<std::size_t>(n))) unlockRegion(n);
}

bool LockFile::usable() const {
    if (connection_) return !path_.empty() && connection_->isConnected();
    return file_ && file_->isOpen();
}

std::string LockFile::failure() const {
    if (usable()) return {};
    if (connection_)
        return "Az adatbázis-kiszolgáló zárolásai nem használhatók (a kapcsolat nem él, vagy "
               "nincs kiválasztott adatbázis).";
    if (path_.empty()) return kNoLockFile;
    return "A zároló fájl nem nyitható meg: " + path_;
}

int LockFile::lockRegion(int n) {
    if (!usable() || !validRegion(n)) return 0;
    // A range lock would grant an owner its own region again, a named lock too; callers expect
    // a second request to be refused like anyone else's.
    if (held_.test(static_cast<std::size_t>(n))) return 0;
    if (connection_) {
        // 1 taken, 0 held by another session, NULL or an error: refused all the same.
        std::string answer;
        const std::string name = quoteValue(path_ + std::to_string(n));
        if (!odbcOk(connection_->queryValue("SELECT GET_LOCK(" + name + ", 0)", answer)) ||
            answer != "1")
            return 0;
        held_.set(static_cast<std::size_t>(n));
        return 1;
    }
    if (!file_->lockRange(regionOffset(n), kLockRegionSize)) return 0;
    held_.set(static_cast<std::size_t>(n));

    char region[kLockRegionSize];
    std::memset(region, ' ', sizeof region);
    const std::string name = computerName();
    std::memcpy(region, name.data(), name.size());
    region[name.size()] = '\0';
    // The name only tells who holds the region; the lock stands even if it cannot be written.
    file_->writeAt(region, sizeof region, regionOffset(n));
    return 1;
}

int LockFile::unlockRegion(int n) {
    if (!validRegion(n) || !held_.test(static_cast<std::size_t>(n))) return 0;
    if (connection_) {
        held_.reset(static_cast<std::size_t>(n));
        // A session that was lost has lost its locks with it: nothing is left to release.
        std::string answer;
        const std::string name = quoteValue(path_ + std::to_string(n));
        return odbcOk(connection_->queryValue("SELECT RELEASE_LOCK(" + name + ")", answer)) &&
                       answer == "1"
                   ? 1
                   : 0;
    }
    if (!usable()) return 0;
    // Blank while still holding the range: once released, another workstation may already
    // have written its own name there.
    char region[kLockRegionSize];
    std::memset(region, ' ', sizeof region);
    file_->writeAt(region, sizeof region, regionOffset(n));
    if (!file_->unlockRange(regionOffset(n), kLockRegionSize)) return 0;
    held_.reset(static_cast<std::size_t>(n));
    return 1;
}

int LockFile::lockRegions(const std::vector<int>& regions, int* refused) {
    if (refused) *refused = -1;
    if (!connection_) {
        std::vector<int> taken;
        for (int n : regions) {
            if (!lockRegion(n)) {
                unlockRegions(taken);
                if (refused) *refused = n;
                return 0;
            }
            taken.push_back(n);
        }
        return 1;
    }
    for (int n : regions)
        if (!usable() || !validRegion(n) || held_.test(static_cast<std::size_t>(n))) {
            if (refused) *refused = n;
            return 0;
        }
    if (regions.empty()) return 1;
    // One answer digit a region: 1 taken, 0 held by another session, 2 refused by the server.
    std::string query = "SELECT CONCAT(";
    for (std::size_t i = 0; i < regions.size(); ++i)
        query += std::string(i ? ", " : "") + "IFNULL(GET_LOCK(" +
                 quoteValue(path_ + std::to_string(regions[i])) + ", 0), 2)";
    query += ")";
    std::string answer;
    const bool asked = odbcOk(connection_->queryValue(query, answer));
    int first = -1;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (asked && i < answer.size() && answer[i] == '1')
            held_.set(static_cast<std::size_t>(regions[i]));
        else if (first < 0)
            first = regions[i];
    }
    if (first < 0) return 1;
    unlockRegions(regions);
    if (refused) *refused = first;
    return 0;
}

void LockFile::unlockRegions(const std::vector<int>& regions) {
    if (!connection_) {
        for (auto it = regions.rbegin(); it != regions.rend(); ++it) unlockRegion(*it);
        return;
    }
    std::string query;
    for (int n : regions) {
        if (!validRegion(n) || !held_.test(static_cast<std::size_t>(n))) continue;
        held_.reset(static_cast<std::size_t>(n));
        query += std::string(query.empty() ? "SELECT CONCAT(" : ", ") + "IFNULL(RELEASE_LOCK(" +
                 quoteValue(path_ + std::to_string(n)) + "), 2)";
    }
    // A session that was lost has lost its locks with it: nothing is left to release.
    std::string answer;
    if (!query.empty()) connection_->queryValue(query + ")", answer);
}

std::string LockFile::holder(int n) {
    if (!usable() || !validRegion(n)) return {};
    if (!connection_) {
        std::string region = file_->readAt(kLockRegionSize, regionOffset(n));
        region.resize(std::strlen(region.c_str()));
        return trim(region);
    }
    std::string session;
    const std::string name = quoteValue(path_ + std::to_string(n));
    if (!odbcOk(connection_->queryValue("SELECT IS_USED_LOCK(" + name + ")", session)) ||
        !isDigits(session))
        return {};
    // The account and host of that session, where this account may see other sessions.
    std::string who;
    connection_->queryValue(
        "SELECT CONCAT(USER, '@', HOST) FROM information_schema.PROCESSLIST WHERE ID = " + session,
        who);
    return who.empty() ? "kapcsolat " + session : who;
}

std::string lockFileName(const std::string& databaseFile) {
    const std::string stem = std::filesystem::path(databaseFile).stem().string();
    return stem.empty() ? std::string(kLockFileName) : stem + ".lck";
}

std::unique_ptr<LockFile> openLockRegions(Connection& connection, const std::string& directory) {
    if (connection.dialect() == kDialectMysql) return std::make_unique<LockFile>(connection);
    const std::string& source = connection.dataSource();
    const std::string name = isEmbeddedAlias(source) ? lockFileName(source) : kLockFileName;
    return std::make_unique<LockFile>(directory + name);
}

int takeRegion(LockFile& locks, int n, const std::string& busyMessage) {
    if (locks.lockRegion(n)) return 1;
    const std::string failure = locks.failure();
    userIo().waitCursor(false);
    userIo().message(kMessageTitle, failure.empty() ? busyMessage : failure);
    return 0;
}

int takeRegions(LockFile& locks, const std::vector<int>& regions, const std::string& busyMessage) {
    if (locks.lockRegions(regions)) return 1;
    const std::string failure = locks.failure();
    userIo().waitCursor(false);
    userIo().message(kMessageTitle, failure.empty() ? busyMessage : failure);
    return 0;
}

}  // namespace kerto
