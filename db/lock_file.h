// The lock file beside the database ("Kerto.lck"): 64 regions of 32 bytes, region n for table
// number n. A workstation owns a table while it holds an exclusive byte-range lock on its
// region, and writes its computer name into the region so that others can see who has it. The
// lock is advisory: only the program honours it. Nothing waits: a busy region is refused at once
// and the user repeats the action.
#pragma once

#include <bitset>
#include <memory>
#include <string>

#include "platform/shared_file.h"

namespace kerto {

inline constexpr const char* kLockFileName = "Kerto.lck";
inline constexpr int kLockRegions = 64;
inline constexpr int kLockRegionSize = 32;
inline constexpr int kLockFileSize = kLockRegions * kLockRegionSize;

class LockFile {
  public:
    // Opens the file, creating it when missing; a file shorter than 2048 bytes gets 2048 blanks
    // at its start. A file that cannot be opened leaves the object unusable: every lock fails.
    explicit LockFile(std::string path);
    // Closing the file releases every region still held; their names stay in the file.
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes region n (0..63) without waiting and writes this computer's name into it. 1 on
    // success; 0 when another process or workstation holds it, when this object already holds
    // it, for a bad region number or an unusable file.
    int lockRegion(int n);
    // Blanks region n and releases it. 1 on success; 0 when this object does not hold it, so a
    // caller that releases its whole set never touches another workstation's region.
    int unlockRegion(int n);

    bool usable() const { return file_->isOpen(); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::unique_ptr<SharedFile> file_;
    std::bitset<kLockRegions> held_;
};

}  // namespace kerto
