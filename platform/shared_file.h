// Files that several workstations write at once: the lock file and the activity log.
#pragma once

#include <string>

namespace kerto {

// A file opened for reading and writing, created when missing (readable and writable by all, as
// the umask allows: other users of the same folder share it). Its byte-range locks belong to this
// open file: another SharedFile on the same path, in this process or another, is excluded like
// another workstation, and closing releases them.
class SharedFile {
  public:
    explicit SharedFile(const std::string& path);
    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The size in bytes, -1 when it cannot be read.
    long size() const;
    // Writes all the bytes at the offset; false when the file refuses.
    bool writeAt(const char* bytes, size_t count, long offset);
    // Reads up to count bytes at the offset; the bytes read (fewer at the end of the file).
    std::string readAt(size_t count, long offset) const;
    // An exclusive lock on the range, taken without waiting; false when someone holds it.
    bool lockRange(long offset, long length);
    bool unlockRange(long offset, long length);

  private:
    int fd_ = -1;
};

// Appends the text to the file in one write, creating the file when missing (mode as above),
// write-through. False when the file cannot be opened or written.
bool appendToFile(const std::string& path, const std::string& text);

}  // namespace kerto
