#include "db/lock_file.h"

#include <cstring>
#include <utility>

#include "platform/computer_name.h"

namespace kerto {
namespace {

static_assert(kComputerNameLength < kLockRegionSize, "a region holds the name and its zero byte");

long regionOffset(int n) {
    return static_cast<long>(n) * kLockRegionSize;
}

bool validRegion(int n) {
    return n >= 0 && n < kLockRegions;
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

LockFile::~LockFile() = default;

int LockFile::lockRegion(int n) {
    if (!usable() || !validRegion(n)) return 0;
    // The range lock would grant an owner its own region again; callers expect a second
    // request to be refused like anyone else's.
    if (held_.test(n)) return 0;
    if (!file_->lockRange(regionOffset(n), kLockRegionSize)) return 0;
    held_.set(n);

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
    if (!usable() || !validRegion(n) || !held_.test(n)) return 0;
    // Blank while still holding the range: once released, another workstation may already
    // have written its own name there.
    char region[kLockRegionSize];
    std::memset(region, ' ', sizeof region);
    file_->writeAt(region, sizeof region, regionOffset(n));
    if (!file_->unlockRange(regionOffset(n), kLockRegionSize)) return 0;
    held_.reset(n);
    return 1;
}

}  // namespace kerto
