#include "platform/shared_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kerto {
namespace {

// Open-file-description locks: they belong to the open file, not to the process, so closing
// another descriptor of the same file does not drop them.
bool setRange(int fd, long offset, long length, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(length);
    range.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

}  // namespace

// Not write-through: what is written into a region only tells who holds it, and a sync per
// region would cost more than the posting it guards. Other processes see it at once anyway.
SharedFile::SharedFile(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {}

SharedFile::~SharedFile() {
    if (fd_ >= 0) ::close(fd_);
}

long SharedFile::size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

bool SharedFile::writeAt(const char* bytes, size_t count, long offset) {
    if (fd_ < 0) return false;
    while (count > 0) {
        const ssize_t n = ::pwrite(fd_, bytes, count, static_cast<off_t>(offset));
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

std::string SharedFile::readAt(size_t count, long offset) const {
    std::string bytes(count, '\0');
    if (fd_ < 0) return {};
    const ssize_t n = ::pread(fd_, bytes.data(), count, static_cast<off_t>(offset));
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
}

bool SharedFile::lockRange(long offset, long length) {
    return fd_ >= 0 && setRange(fd_, offset, length, F_WRLCK);
}

bool SharedFile::unlockRange(long offset, long length) {
    return fd_ >= 0 && setRange(fd_, offset, length, F_UNLCK);
}

bool appendToFile(const std::string& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_DSYNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // One write with O_APPEND: lines of other workstations land before or after this one,
    // never inside it.
    const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
    return written == static_cast<ssize_t>(text.size());
}

}  // namespace kerto
