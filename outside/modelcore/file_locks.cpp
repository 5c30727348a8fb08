// FileLocks: bytes of a lock file locked through open file descriptions.
#include "outside/modelcore/file_locks.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace modelcore {
namespace {

// The byte of a key: the first number above the second, so that the locks of one first number
// (a repository) lie together. An offset is a signed 64-bit number: the first number's high bit
// chooses the file instead (FileOf).
off_t OffsetOf(uint32_t key1, uint32_t key2) {
    return static_cast<off_t>((static_cast<uint64_t>(key1 & 0x7FFFFFFFu) << 32) | key2);
}

// The lock file of a database file for a key.
std::string FileOf(const std::string& database, uint32_t key1) {
    return FileLocks::LockFileOf(database) + ((key1 & 0x80000000u) ? "-high" : "");
}

struct flock Range(short type, uint32_t key1, uint32_t key2) {
    struct flock range;
    std::memset(&range, 0, sizeof range);
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = OffsetOf(key1, key2);
    range.l_len = 1;
    return range;
}

std::string Why(const std::string& what, const std::string& file) {
    return what + " " + file + ": " + std::strerror(errno);
}

} // namespace

FileLocks::~FileLocks() {
    ReleaseAll();
}

std::string FileLocks::LockFileOf(const std::string& database) {
    return database + "-sessions";
}

int FileLocks::Open(const std::string& file, bool create, std::string* error) {
    auto it = files_.find(file);
    if (it != files_.end()) return it->second;
    // Readable and writable by whoever may use the database beside it: the umask decides, as
    // it does for the database files.
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0666);
    if (fd < 0) {
        const int failure = errno;
        if (error) *error = Why("Cannot open the lock file", file);
        errno = failure;
        return -1;
    }
    files_[file] = fd;
    return fd;
}

bool FileLocks::Hold(const std::string& database, uint32_t key1, uint32_t key2, bool* taken,
                     std::string* error) {
    *taken = false;
    const std::string file = FileOf(database, key1);
    auto held = held_.find({key1, key2});
    if (held != held_.end() && held->second == file) {
        *taken = true;
        return true;
    }
    const int fd = Open(file, true, error);
    if (fd < 0) return false;
    struct flock range = Range(F_WRLCK, key1, key2);
    if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        if (errno == EAGAIN || errno == EACCES) return true; // another holds it
        if (error) *error = Why("Cannot lock in", file);
        return false;
    }
    held_[{key1, key2}] = file;
    *taken = true;
    return true;
}

void FileLocks::Release(uint32_t key1, uint32_t key2) {
    auto held = held_.find({key1, key2});
    if (held == held_.end()) return;
    auto file = files_.find(held->second);
    if (file != files_.end()) {
        struct flock range = Range(F_UNLCK, key1, key2);
        ::fcntl(file->second, F_OFD_SETLK, &range);
    }
    held_.erase(held);
}

bool FileLocks::HeldElsewhere(const std::string& database, uint32_t key1, uint32_t key2, bool* held,
                              std::string* error) {
    *held = false;
    const std::string file = FileOf(database, key1);
    std::string why;
    const int fd = Open(file, false, &why);
    if (fd < 0) {
        if (errno == ENOENT) return true; // nobody has locked anything there yet
        if (error) *error = why;
        return false;
    }
    // The lock this object's own description holds does not conflict with it: only another
    // open file's lock is reported.
    struct flock range = Range(F_WRLCK, key1, key2);
    if (::fcntl(fd, F_OFD_GETLK, &range) != 0) {
        if (error) *error = Why("Cannot test a lock in", file);
        return false;
    }
    *held = range.l_type != F_UNLCK;
    return true;
}

void FileLocks::ReleaseAll() {
    held_.clear();
    for (auto& [file, fd] : files_)
        ::close(fd); // the last descriptor of each description: its locks go with it
    files_.clear();
}

} // namespace modelcore
