// The _l* file calls over POSIX file descriptors.
#include "platform/win/files.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kAccessMask = 0x0003;

} // namespace

extern "C" {

HFILE _lopen(LPCSTR path, int mode) {
    if (!path) return HFILE_ERROR;
    int flags;
    switch (mode & kAccessMask) {
    case OF_READ:
        flags = O_RDONLY;
        break;
    case OF_WRITE:
        flags = O_WRONLY;
        break;
    case OF_READWRITE:
        flags = O_RDWR;
        break;
    default:
        return HFILE_ERROR;
    }
    // The sharing bits of the mode have no counterpart here and are ignored.
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? HFILE_ERROR : fd;
}

HFILE _lcreat(LPCSTR path, int /*attributes*/) {
    if (!path) return HFILE_ERROR;
    int fd;
    do {
        fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? HFILE_ERROR : fd;
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
    if (count == 0) return 0;
    if (!buffer) return static_cast<UINT>(HFILE_ERROR);
    auto* out = static_cast<char*>(buffer);
    // The result must be distinguishable from HFILE_ERROR, so one call reads at most INT_MAX.
    size_t want = count > static_cast<UINT>(INT_MAX) ? static_cast<size_t>(INT_MAX) : count;
    size_t done = 0;
    while (done < want) {
        const ssize_t n = ::read(file, out + done, want - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return static_cast<UINT>(HFILE_ERROR);
        }
        if (n == 0) break; // end of file
        done += static_cast<size_t>(n);
    }
    return static_cast<UINT>(done);
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT count) {
    // Writing nothing leaves the file as it is.
    if (count == 0) return 0;
    if (!buffer) return static_cast<UINT>(HFILE_ERROR);
    size_t want = count > static_cast<UINT>(INT_MAX) ? static_cast<size_t>(INT_MAX) : count;
    size_t done = 0;
    while (done < want) {
        const ssize_t n = ::write(file, buffer + done, want - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return static_cast<UINT>(HFILE_ERROR);
        }
        if (n == 0) return static_cast<UINT>(HFILE_ERROR);
        done += static_cast<size_t>(n);
    }
    return static_cast<UINT>(done);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    int whence;
    switch (origin) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        return HFILE_ERROR;
    }
    const off_t pos = ::lseek(file, static_cast<off_t>(offset), whence);
    // A position beyond what a LONG holds cannot be reported.
    if (pos < 0 || pos > static_cast<off_t>(INT32_MAX)) return HFILE_ERROR;
    return static_cast<LONG>(pos);
}

HFILE _lclose(HFILE file) {
    // close is not retried on EINTR: the descriptor is released either way.
    return ::close(file) == 0 ? 0 : HFILE_ERROR;
}
}
