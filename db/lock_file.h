// Lock regions: 64 of them, region n for table number n. A workstation owns a table while it
// holds its region. Nothing waits: a busy region is refused at once and the user repeats the
// action.
//
// Beside an embedded database the regions are byte ranges of the lock file named after it
// ("Kerto.lck" beside "Kerto.db", 32 bytes each): a workstation holds an exclusive range lock and writes its computer name into
// the region so that others can see who has it. On a database server the file could not reach
// the other workstations, so the regions are the server's named locks, which the server frees
// by itself when a session dies.
#pragma once

#include <bitset>
#include <memory>
#include <string>
#include <vector>

namespace kerto {

class Connection;
class SharedFile;

inline constexpr const char* kLockFileName = "Kerto.lck";
inline constexpr int kLockRegions = 64;
inline constexpr int kLockRegionSize = 32;
inline constexpr int kLockFileSize = kLockRegions * kLockRegionSize;
// Why regions without any file cannot be had.
inline constexpr const char* kNoLockFile = "Nincs zároló fájl, a zárolás nem lehetséges.";

class LockFile {
  public:
    // Regions in the file at the path, created when missing; a file shorter than 2048 bytes
    // gets 2048 blanks at its start. A file that cannot be opened leaves the object unusable:
    // every lock fails.
    explicit LockFile(std::string path);
    // Regions as named locks of the connection's server session (MariaDB, MySQL), named after
    // the connection's database. Unusable on a connection that has none.
    explicit LockFile(Connection& connection);
    // Releases every region still held (a file keeps the names in it).
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes region n (0..63) without waiting. 1 on success; 0 when another process or
    // workstation holds it, when this object already holds it, for a bad region number, an
    // unusable object, or a server that cannot or will not give the lock.
    int lockRegion(int n);
    // Releases region n. 1 on success; 0 when this object does not hold it, so a caller that
    // releases its whole set never touches another workstation's region.
    int unlockRegion(int n);
    // Takes every region of the set without waiting, all or none: 1 when all are held; else 0
    // and none of them is held, with `refused` (when given) set to the first region that could
    // not be had. On a server the whole set costs one statement.
    int lockRegions(const std::vector<int>& regions, int* refused = nullptr);
    // Releases those of the regions that this object holds.
    void unlockRegions(const std::vector<int>& regions);
    // Who holds region n as far as can be told (a computer name, a database account and host);
    // empty when it is free or unknown.
    std::string holder(int n);

    bool usable() const;
    // The lock file's path, or the server locks' name prefix.
    const std::string& path() const { return path_; }
    // Why the object is unusable, naming the path; empty when it is usable.
    std::string failure() const;

  private:
    std::string path_;
    std::unique_ptr<SharedFile> file_;
    Connection* connection_ = nullptr;
    std::bitset<kLockRegions> held_;
};

// The lock file of an embedded database file: beside it, with its name and ".lck" ("Kerto.lck"
// for "Kerto.db"), so that two databases in one folder never share their regions.
std::string lockFileName(const std::string& databaseFile);
// The lock regions of the database the connection is connected to: server locks on MariaDB
// and MySQL, else the lock file of the embedded database in the directory ("Kerto.lck" when
// the connection names no database file).
std::unique_ptr<LockFile> openLockRegions(Connection& connection, const std::string& directory);

// Takes region n; when it cannot, tells the user why: busyMessage when someone holds it, the
// lock file's trouble (naming its path) when the regions cannot be used at all. 1 or 0.
int takeRegion(LockFile& locks, int n, const std::string& busyMessage);

// Takes the set of regions, all or none; when it cannot, tells the user why as takeRegion does.
int takeRegions(LockFile& locks, const std::vector<int>& regions, const std::string& busyMessage);

// Releases a region when the scope ends, on every path.
struct RegionGuard {
    LockFile& locks;
    int region;
    ~RegionGuard() { locks.unlockRegion(region); }
};

}  // namespace kerto
