// Whole files replaced through a fixed temporary name and a rename, under a lock on that
// temporary file (file_replace.h).
#include "platform/win/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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

// Why something that is not a file cannot be written as one.
int NotAFileError(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : EEXIST;
}

std::atomic<WriteStepHook> stepHook{nullptr};

void Step(WriteStep step) {
    if (const WriteStepHook hook = stepHook.load(std::memory_order_relaxed)) hook(step);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The access ACL's extended attribute: copied with the mode, so that a replaced file admits those
// it admitted.
constexpr const char* kAccessAcl = "system.posix_acl_access";

// Gives the temporary file `fd` the permission bits and the access ACL of the file it replaces.
bool TakeAccessOf(int fd, const std::string& target, mode_t mode) {
    std::string acl;
    ssize_t size = ::lgetxattr(target.c_str(), kAccessAcl, nullptr, 0);
    while (size > 0) {
        acl.resize(static_cast<size_t>(size));
        size = ::lgetxattr(target.c_str(), kAccessAcl, acl.data(), acl.size());
        if (size >= 0) {
            acl.resize(static_cast<size_t>(size));
            break;
        }
        if (errno != ERANGE) return false;
        size = ::lgetxattr(target.c_str(), kAccessAcl, nullptr, 0);
    }
    if (size < 0 && errno != ENODATA && errno != ENOTSUP) return false;
    if (!acl.empty()) {
        if (::fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) != 0) return false;
    } else if (::fremovexattr(fd, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP) {
        // The temporary file took the folder's default ACL; the file it replaces had none.
        return false;
    }
    return ::fchmod(fd, mode) == 0;
}

// The lock of one file's writers: the temporary file beside it, made anew, locked (flock) and
// still under its name. Unless it was renamed over the file, the lock removes it (while still
// holding it) as it goes.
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
    // takes `mode` (less the umask, or as the folder's default ACL says): the mode of the file it
    // will replace, so that another user who may read that file may also open this one to wait
    // for its lock. `clears` says whether a link or socket under the name is removed (under the
    // clearing lock) or makes the lock fail with EEXIST.
    bool Take(mode_t mode, bool clears = true) {
        int removals = 0;
        for (;;) {
            bool made = true;
            int fd = ::open(temporary_.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
            if (fd < 0 && errno == EEXIST) {
                made = false;
                fd = ::open(temporary_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0 && errno == EACCES) {
                    // Another user's file (of a writer at work, or left): a lock on it is still
                    // a lock, and once it is had the file is removed and made anew.
                    fd = ::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                    if (fd < 0 && errno != ELOOP && errno != ENOENT) errno = EACCES;
                }
                if (fd < 0 && errno == ENOENT) continue; // gone meanwhile
            }
            if (fd < 0) {
                if (errno == EINTR) continue;
                // A symbolic link (ELOOP) or a socket (ENXIO) under the name: never opened
                // through, and removed only under the clearing lock.
                if (errno != ELOOP && errno != ENXIO) return false;
                if (!clears) {
                    errno = EEXIST;
                    return false;
                }
                if (!ClearUnlockable(&removals)) return false;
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
            if (!SameFile(named, held)) {
                ::close(fd);
                continue;
            }
            // What this writer did not make (a killed writer's leftover), a pipe, a device, a
            // file with another name (whose contents a write would change through this one) or
            // another user's file: removed while it is locked, never written. Only what is not
            // this user's own file counts against the bound: leftovers are removed one by one.
            const bool plain = S_ISREG(held.st_mode) && held.st_nlink == 1 &&
                               held.st_uid == ::geteuid() &&
                               (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
            if (!plain || !made) {
                const bool removed = plain ? Unlink() : Remove(&removals);
                KeptErrno kept;
                ::close(fd);
                if (!removed) return false;
                continue;
            }
            fd_ = fd;
            // The clearing lock (the one that does not clear) is no step of a write.
            if (clears) Step(WriteStep::Locked);
            return true;
        }
    }

    // Writes the contents with `write`, gives the file the access of the file it replaces (when
    // `replaced` is given; a new file keeps what its creation gave it), flushes it and renames it
    // over `target`.
    bool Commit(const ContentsWriter& write, const struct stat* replaced, const std::string& target,
                struct stat* result) {
        if (!write(fd_)) return false;
        Step(WriteStep::Written);
        if (replaced && !TakeAccessOf(fd_, target, replaced->st_mode & 07777)) return false;
        if (::fsync(fd_) != 0) return false;
        Step(WriteStep::Flushed);
        if (result && ::fstat(fd_, result) != 0) return false;
        if (::rename(temporary_.c_str(), target.c_str()) != 0) return false;
        Step(WriteStep::Renamed);
        // The lock goes with the close: a writer waiting for it finds its file renamed away.
        ::close(fd_);
        fd_ = -1;
        SyncFolder(target);
        return true;
    }

  private:
    bool Unlink() { return ::unlink(temporary_.c_str()) == 0 || errno == ENOENT; }

    bool Remove(int* removals) {
        if (++*removals > kMostRemovals) {
            errno = EBUSY;
            return false;
        }
        return Unlink();
    }

    // Removes the link or socket under the temporary name. Writers that found it take turns
    // under the clearing lock, and each removes it only when it is still what that writer saw:
    // once one removed it, another writer's temporary file may stand there, locked and in use.
    // True when the name may be tried again.
    bool ClearUnlockable(int* removals) {
        // The thing is held open (as a path only) until the end, so that its inode cannot be
        // freed and given to a file made meanwhile, which would then pass for it.
        const int pinned = ::open(temporary_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (pinned < 0) return errno == ENOENT;
        struct stat seen {};
        const bool unlockable =
            ::fstat(pinned, &seen) == 0 && (S_ISLNK(seen.st_mode) || S_ISSOCK(seen.st_mode));
        bool ok = true;
        if (unlockable) {
            Step(WriteStep::WillClear);
            WriterLock clearing(temporary_ + ".clearing");
            struct stat now {};
            if (!clearing.Take(0600, false)) {
                ok = false;
            } else if (::lstat(temporary_.c_str(), &now) != 0) {
                ok = errno == ENOENT;
            } else if (SameFile(now, seen)) {
                Step(WriteStep::Clearing);
                ok = Remove(removals);
            }
        }
        KeptErrno kept;
        ::close(pinned);
        return ok;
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

// The mode a temporary file is made with (open applies the umask): the permission bits of the
// file it is to replace, those of a new file when there is none.
mode_t CreationMode(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    return 0666;
}

// Whether an open may follow the link `link` (whose status is `status`), by the rule the kernel
// can apply to links in shared folders: in a folder that is sticky and writable by all, only a
// link of the follower or of the folder's owner is followed. False with errno set otherwise.
bool MayFollow(const std::string& link, const struct stat& status) {
    const std::string folder = FolderOf(link);
    struct stat held {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &held) != 0) return false;
    const bool shared = (held.st_mode & S_ISVTX) && (held.st_mode & S_IWOTH);
    if (!shared || status.st_uid == ::geteuid() || status.st_uid == held.st_uid) return true;
    errno = EACCES;
    return false;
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
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 && errno != ENOENT) return false;
        if (status.st_nlink == 0 || !S_ISLNK(status.st_mode)) {
            // Nothing under the name, or no link: the name is written.
            *written = std::move(name);
            return true;
        }
        // The link is judged before it is read: another user cannot put a link of theirs in the
        // place of one the rule lets be followed (the folder is sticky where the rule matters).
        if (!MayFollow(name, status)) return false;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(name.c_str(), target, sizeof target);
        if (n < 0) return false;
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

void SetWriteStepHook(WriteStepHook hook) {
    stepHook.store(hook, std::memory_order_relaxed);
}

bool ReplaceFileWith(const std::string& path, const ContentsWriter& write) {
    std::string target;
    if (!WrittenPath(path, &target)) return false;
    WriterLock lock(ReplacementPath(target));
    if (!lock.Take(CreationMode(target))) return false;
    // The file there now, when it is a file: it gives the new one its access.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = NotAFileError(st.st_mode);
            return false;
        }
        return lock.Commit(write, &st, target, nullptr);
    }
    if (errno != ENOENT) return false;
    return lock.Commit(write, nullptr, target, nullptr);
}

bool ReplaceFileContents(const std::string& path, std::initializer_list<std::string_view> pieces) {
    return ReplaceFileWith(path, [&](int fd) {
        for (std::string_view piece : pieces)
            if (!WriteAll(fd, piece)) return false;
        return true;
    });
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
    // The old contents are let go before the new ones are written, so that a write holds no more
    // than the two at once.
    current.contents = std::string();
    return lock.Commit([&](int fd) { return WriteAll(fd, contents); },
                       current.exists ? &current.status : nullptr, target, result);
}

} // namespace platform
