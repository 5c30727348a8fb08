// Whole files replaced through a fixed temporary name and a rename, under a lock on that
// temporary file (file_replace.h).
#include "platform/win/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// How often a write removes what stood under its temporary name before it gives up: each removal
// is of something no writer of this system leaves there (a link, a file with two names, another
// user's file), so only someone making such things as fast as they go runs out of them.
constexpr int kMostRemovals = 64;

// Keeps errno across clean-up calls that may change it.
class KeptErrno {
  public:
    KeptErrno() : saved_(errno) {}
    ~KeptErrno() { errno = saved_; }
    KeptErrno(const KeptErrno&) = delete;
    KeptErrno& operator=(const KeptErrno&) = delete;

  private:
    int saved_;
};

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

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The process's umask, read without changing it where the system says it (changing it, even for
// a moment, would give a file another thread creates meanwhile the wrong mode).
mode_t CurrentUmask() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask & 0777);
    }
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Why something that is not a file cannot be written as one.
int NotAFileError(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : EEXIST;
}

// The lock of one file's writers: the temporary file beside it, opened and locked (flock), known
// to be a plain file of this user with that one name. Unless it was renamed over the file, the
// lock removes it (while still holding it) as it goes.
class WriterLock {
  public:
    explicit WriterLock(std::string temporary) : temporary_(std::move(temporary)) {}
    ~WriterLock() {
        if (fd_ < 0) return;
        KeptErrno kept;
        ::unlink(temporary_.c_str());
        ::close(fd_);
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // False with errno set when the temporary file cannot be had. A temporary file made here
    // takes `mode` (less the umask): the mode of the file it will replace, so that another user
    // who may read that file may also open this one to wait for its lock.
    bool Take(mode_t mode) {
        int removals = 0;
        for (;;) {
            int fd = ::open(temporary_.c_str(),
                            O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
            if (fd < 0 && errno == EACCES) {
                // Another user's file (of a writer at work, or left): a lock on it is still a
                // lock, and once it is had the file is removed and made anew. When there is no
                // file, it is the folder that may not be written.
                fd = ::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0 && errno != ELOOP) errno = EACCES;
            }
            if (fd < 0) {
                if (errno == EINTR) continue;
                // A symbolic link (ELOOP) or a socket (ENXIO) under the name: never opened
                // through, removed.
                if ((errno != ELOOP && errno != ENXIO) || !Remove(&removals)) return false;
                continue;
            }
            while (::flock(fd, LOCK_EX) != 0) {
                if (errno == EINTR) continue;
                KeptErrno kept;
                ::close(fd);
                return false;
            }
            // Still the file under the name? A writer that held it before may have renamed it
            // over the file, or removed it after failing.
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) != 0) {
                KeptErrno kept;
                ::close(fd);
                return false;
            }
            if (::lstat(temporary_.c_str(), &named) != 0) {
                const int error = errno;
                ::close(fd);
                if (error == ENOENT) continue;
                errno = error;
                return false;
            }
            if (named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
                ::close(fd);
                continue;
            }
            // A pipe, a device, a file with another name (whose contents a write would change
            // through this one) or another user's file: removed while it is locked, not written.
            const bool ours = S_ISREG(held.st_mode) && held.st_nlink == 1 &&
                              held.st_uid == ::geteuid() &&
                              (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
            if (!ours) {
                const bool removed = Remove(&removals);
                KeptErrno kept;
                ::close(fd);
                if (!removed) return false;
                continue;
            }
            // A leftover is taken over: it may hold the start of an interrupted write.
            if (::ftruncate(fd, 0) != 0) {
                KeptErrno kept;
                ::unlink(temporary_.c_str());
                ::close(fd);
                return false;
            }
            fd_ = fd;
            return true;
        }
    }

    // Writes the pieces with the mode, flushes them and renames the file over `target`.
    template <class Pieces>
    bool Commit(const Pieces& pieces, mode_t mode, const std::string& target, struct stat* result) {
        if (::fchmod(fd_, mode) != 0) return false;
        for (std::string_view piece : pieces)
            if (!WriteAll(fd_, piece)) return false;
        if (::fsync(fd_) != 0) return false;
        if (result && ::fstat(fd_, result) != 0) return false;
        if (::rename(temporary_.c_str(), target.c_str()) != 0) return false;
        // The lock goes with the close: a writer waiting for it finds its file renamed away.
        ::close(fd_);
        fd_ = -1;
        SyncFolder(target);
        return true;
    }

  private:
    bool Remove(int* removals) {
        if (++*removals > kMostRemovals) {
            errno = EBUSY;
            return false;
        }
        return ::unlink(temporary_.c_str()) == 0 || errno == ENOENT;
    }

    // Makes the rename durable, as the file's bytes are. A folder that may not be read cannot be
    // opened for that; the write has happened all the same.
    static void SyncFolder(const std::string& target) {
        const std::string folder = FolderOf(target);
        const int fd =
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }

    std::string temporary_;
    int fd_ = -1;
};

enum class Read { Ok, Missing, Failed };

// Reads the file whole into `current`, without waiting on a pipe or device and without following
// a link (the name was followed to its end before).
Read ReadCurrent(const std::string& path, size_t largest, CurrentFile* current) {
    current->exists = false;
    current->contents.clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == ENOENT ? Read::Missing : Read::Failed;
    struct stat& st = current->status;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > largest) {
        const int error = S_ISREG(st.st_mode) ? EFBIG : NotAFileError(st.st_mode);
        ::close(fd);
        errno = error;
        return Read::Failed;
    }
    // One byte more than the file's length, so that its end is seen without growing the text
    // unless the file grew meanwhile.
    std::string& text = current->contents;
    size_t filled = 0;
    text.resize(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        if (filled == text.size()) {
            if (text.size() > largest) {
                ::close(fd);
                text.clear();
                errno = EFBIG;
                return Read::Failed;
            }
            text.resize(text.size() * 2);
        }
        const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            KeptErrno kept;
            ::close(fd);
            text.clear();
            return Read::Failed;
        }
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(filled);
    current->exists = true;
    return Read::Ok;
}

mode_t NewFileMode() {
    return 0666 & ~CurrentUmask();
}

// The mode a temporary file is made with (open applies the umask): the permission bits of the
// file it is to replace, those of a new file when there is none.
mode_t CreationMode(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    return 0666;
}

} // namespace

std::string ReplacementPath(const std::string& path) {
    return path + ".writing";
}

bool WrittenPath(const std::string& path, std::string* written) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string name = path;
    for (int followed = 0;; ++followed) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(name.c_str(), target, sizeof target);
        if (n < 0) {
            // No link (EINVAL), or nothing at all under the name: the name is written.
            if (errno != EINVAL && errno != ENOENT) return false;
            *written = std::move(name);
            return true;
        }
        if (static_cast<size_t>(n) >= sizeof target) {
            errno = ENAMETOOLONG;
            return false;
        }
        if (n == 0) {
            errno = ENOENT;
            return false;
        }
        if (followed == kMaxLinksFollowed) {
            errno = ELOOP;
            return false;
        }
        // A relative link is relative to the folder that holds it.
        const std::string_view next(target, static_cast<size_t>(n));
        name = next.front() == '/' ? std::string(next) : FolderOf(name).append(next);
    }
}

mode_t ReplacementMode(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return NewFileMode();
}

bool GiveReplacementMode(const std::string& temporary, const std::string& target) {
    return ::chmod(temporary.c_str(), ReplacementMode(target)) == 0;
}

bool ReplaceFileContents(const std::string& path, std::initializer_list<std::string_view> pieces) {
    std::string target;
    if (!WrittenPath(path, &target)) return false;
    WriterLock lock(ReplacementPath(target));
    if (!lock.Take(CreationMode(target))) return false;
    // The mode the file has now, when it is a file; a new one takes the umask.
    struct stat st {};
    mode_t mode;
    if (::lstat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = NotAFileError(st.st_mode);
            return false;
        }
        mode = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = NewFileMode();
    } else {
        return false;
    }
    return lock.Commit(pieces, mode, target, nullptr);
}

bool UpdateFileContents(const std::string& path, const FileChanger& change, size_t largest,
                        struct stat* result) {
    std::string target;
    if (!WrittenPath(path, &target)) return false;
    CurrentFile current;
    std::string contents;
    WriterLock lock(ReplacementPath(target));
    // Where the lock cannot be had nothing can be written; a change that writes nothing needs no
    // lock, so the file is read and the change asked all the same.
    const bool locked = lock.Take(CreationMode(target));
    const int lockError = errno;
    if (ReadCurrent(target, largest, &current) == Read::Failed) return false;
    switch (change(current, &contents)) {
    case FileChange::Keep:
        if (result) *result = current.status;
        return true;
    case FileChange::Refuse:
        errno = ECANCELED;
        return false;
    case FileChange::Write:
        break;
    }
    if (!locked) {
        errno = lockError;
        return false;
    }
    const mode_t mode = current.exists ? current.status.st_mode & 07777 : NewFileMode();
    // The old contents are let go before the new ones are written, so that a write holds no more
    // than the two at once.
    current.contents = std::string();
    const std::string_view pieces[] = {contents};
    return lock.Commit(pieces, mode, target, result);
}

} // namespace platform
