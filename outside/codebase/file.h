// A file opened by path: positioned reads and writes, size and truncation, closed with the
// object. Reads and writes retry until done or failed; a short read at the end of the file gives
// the bytes that were there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace codebase {

class File {
  public:
    File() = default;
    explicit File(int fd) : fd_(fd) {}
    ~File();
    File(File&& other) noexcept : fd_(other.fd_), readOnly_(other.readOnly_) { other.fd_ = -1; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens for reading and writing, or for reading alone when writing is refused. errno is
    // left as the failed open left it.
    static File Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    bool ReadOnly() const { return readOnly_; }
    int fd() const { return fd_; }

    // Bytes read (fewer at the end of the file); -1 on an error.
    long ReadAt(uint64_t offset, void* data, size_t size) const;
    bool WriteAt(uint64_t offset, const void* data, size_t size);
    uint64_t Size() const;
    bool Truncate(uint64_t size);
    void Close();

  private:
    int fd_ = -1;
    bool readOnly_ = false;
};

// Whether a path names an existing file.
bool FileExists(const std::string& path);
// The path with its extension replaced ("a/b.dbf", ".fpt" gives "a/b.fpt"); the extension is
// upper case when the path's own extension is.
std::string WithExtension(const std::string& path, const char* lowerExtension);
// The path as given, or with the extension's other case when only that exists.
std::string ExistingCase(const std::string& path);
// The file name without folder and extension ("a/b.dbf" gives "b").
std::string BaseName(const std::string& path);

} // namespace codebase
