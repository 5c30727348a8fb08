// ReplaceFileContents: a whole new file through a fixed temporary name and a rename.
#include "platform/win/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The folder of the target, locked for the time of one replacement: writers of files in it wait
// for each other, so that one never removes the temporary file of another that is still writing
// it. Closing it releases the lock.
class LockedFolder {
  public:
    explicit LockedFolder(const std::string& path) {
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
    }
    ~LockedFolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool Locked() const { return fd_ >= 0; }
    // Makes a rename in the folder durable, as the file's bytes are.
    void Sync() const { ::fsync(fd_); }

  private:
    int fd_ = -1;
};

} // namespace

std::string ReplacementPath(const std::string& path) {
    return path + ".writing";
}

bool ReplaceFileContents(const std::string& path, std::initializer_list<std::string_view> pieces) {
    const LockedFolder folder(path);
    if (!folder.Locked()) return false;

    // The mode the file has now, when it is a file; a new one takes the umask at its creation.
    struct stat st {};
    const bool replacing = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const mode_t mode = replacing ? (st.st_mode & 07777) : 0666;

    // What an interrupted earlier write left goes first. The temporary file is then made anew
    // (never opened through a link left under its name).
    const std::string temporary = ReplacementPath(path);
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return false;
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return false;

    bool ok = !replacing || ::fchmod(fd, mode) == 0; // the umask narrowed what open gave
    for (std::string_view piece : pieces)
        ok = ok && WriteAll(fd, piece);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok; // a close that succeeds leaves errno as it was
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int failure = errno;
        ::unlink(temporary.c_str());
        errno = failure;
        return false;
    }
    folder.Sync();
    return true;
}

} // namespace platform
