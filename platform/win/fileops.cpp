// OpenFile, DeleteFile, MoveFile and CopyFile over POSIX calls.
#include "platform/win/fileops.h"

#include "platform/win/filesearch.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct FaultHook {
    platform::FileCallFault fault = nullptr;
    void* context = nullptr;
};

FaultHook& Hook() {
    static FaultHook hook;
    return hook;
}

// True when a test's hook makes this call fail; the error is then set.
bool Faulted(const char* call, const char* path) {
    const FaultHook& h = Hook();
    if (!h.fault) return false;
    const DWORD error = h.fault(call, path, h.context);
    if (error == ERROR_SUCCESS) return false;
    SetLastError(error);
    return true;
}

bool FailWith(DWORD error) {
    SetLastError(error);
    return false;
}

bool FailErrno(const char* path) {
    return FailWith(platform::ErrorFromErrno(errno, path));
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool IsDirectory(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// A file opened for reading, or -1 with the error set. It is opened without waiting and its
// kind looked at on the open descriptor: a folder, pipe, socket or device is refused at once
// (ERROR_ACCESS_DENIED) instead of being read, or waited on for a writer.
int OpenFileForReading(const char* path) {
    const int fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        FailErrno(path);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        FailWith(ERROR_ACCESS_DENIED);
        return -1;
    }
    return fd;
}

// True when the path names a file that can be opened for reading. It is opened without waiting
// and its kind looked at on the open descriptor before anything is read, so a pipe, socket or
// device in its place is refused at once (ERROR_ACCESS_DENIED, as for a directory) instead of
// waiting for a writer, and a file replaced between a look and the open is not misjudged.
bool ReadableFileExists(const char* path) {
    const int fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return FailErrno(path);
    struct stat st {};
    const bool file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return file || FailWith(ERROR_ACCESS_DENIED);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void FillInfo(LPOFSTRUCT info, const char* path, DWORD error) {
    if (!info) return;
    std::memset(info, 0, sizeof *info);
    info->cBytes = static_cast<BYTE>(sizeof *info);
    info->fFixedDisk = 1;
    info->nErrCode = static_cast<WORD>(error);
    std::string full = path ? path : "";
    if (!full.empty() && full[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) full = std::string(cwd) + "/" + full;
    }
    std::strncpy(info->szPathName, full.c_str(), OFS_MAXPATHNAME - 1);
}

HFILE OpenFileFailed(LPOFSTRUCT info, const char* path) {
    FillInfo(info, path, GetLastError());
    return HFILE_ERROR;
}

bool CopyFileImpl(const char* existing, const char* target, bool failIfExists) {
    const int from = OpenFileForReading(existing);
    if (from < 0) return false;
    struct stat source {};
    ::fstat(from, &source);
    // Opened without waiting: a pipe in the target's place with nobody reading it fails at once.
    const int to =
        OpenRetrying(target, O_WRONLY | O_CREAT | O_NONBLOCK | (failIfExists ? O_EXCL : 0),
                     source.st_mode & 0777);
    if (to < 0) {
        const int error = errno;
        ::close(from);
        return FailWith(error == EEXIST ? ERROR_FILE_EXISTS
                                        : platform::ErrorFromErrno(error, target));
    }
    // Only a file is replaced: a folder, pipe or device in the target's place is neither
    // written nor, should the copy fail, removed.
    struct stat dest {};
    if (::fstat(to, &dest) != 0 || !S_ISREG(dest.st_mode)) {
        ::close(from);
        ::close(to);
        return FailWith(ERROR_ACCESS_DENIED);
    }
    // Truncating the target first would destroy a source that is the same file.
    if (dest.st_dev == source.st_dev && dest.st_ino == source.st_ino) {
        ::close(from);
        ::close(to);
        return FailWith(ERROR_SHARING_VIOLATION);
    }
    const bool ok = ::ftruncate(to, 0) == 0 && platform::CopyBytes(from, to);
    const int error = errno;
    ::close(from);
    const bool closed = ::close(to) == 0;
    if (!ok || !closed) {
        ::unlink(target); // a partial copy is not left behind
        return FailWith(platform::ErrorFromErrno(ok ? ENOSPC : error, target));
    }
    return true;
}

} // namespace

namespace platform {

bool CopyBytes(int from, int to) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(n))) return false;
    }
}

void SetFileCallFault(FileCallFault fault, void* context) {
    Hook().fault = fault;
    Hook().context = context;
}

} // namespace platform

extern "C" {

HFILE OpenFile(LPCSTR path, LPOFSTRUCT info, UINT style) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return OpenFileFailed(info, path);
    }
    if (Faulted("OpenFile", path)) return OpenFileFailed(info, path);
    // A bare name of a file to be opened or tested is searched for as Windows does; creating
    // and deleting act on the current directory only.
    std::string found;
    if (!(style & (OF_CREATE | OF_DELETE)) && platform::IsBareFileName(path)) {
        found = platform::SearchFileOnPath(path);
        if (found.empty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return OpenFileFailed(info, path);
        }
        path = found.c_str();
    }
    if (style & OF_DELETE) {
        if (!DeleteFileA(path)) return OpenFileFailed(info, path);
        FillInfo(info, path, ERROR_SUCCESS);
        return 1;
    }
    if (style & OF_EXIST) {
        if (!ReadableFileExists(path)) return OpenFileFailed(info, path);
        FillInfo(info, path, ERROR_SUCCESS);
        return 1;
    }
    HFILE file;
    if (style & OF_CREATE) {
        file = OpenRetrying(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (file < 0) {
            FailErrno(path);
            return OpenFileFailed(info, path);
        }
    } else {
        if ((style & 3) == 3) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return OpenFileFailed(info, path);
        }
        file = _lopen(path, style & 3); // the access bits; errno tells why it failed
        if (file < 0) {
            FailErrno(path);
            return OpenFileFailed(info, path);
        }
    }
    if (IsDirectory(file)) {
        ::close(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return OpenFileFailed(info, path);
    }
    FillInfo(info, path, ERROR_SUCCESS);
    return file;
}

BOOL DeleteFileA(LPCSTR path) {
    if (!path) return FailWith(ERROR_INVALID_PARAMETER);
    if (Faulted("DeleteFile", path)) return FALSE;
    struct stat st {};
    if (::lstat(path, &st) != 0) return FailErrno(path);
    if (S_ISDIR(st.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
    if (::unlink(path) != 0) return FailErrno(path);
    return TRUE;
}

BOOL MoveFileA(LPCSTR existing, LPCSTR target) {
    if (!existing || !target) return FailWith(ERROR_INVALID_PARAMETER);
    if (Faulted("MoveFile", existing)) return FALSE;
    struct stat source {};
    if (::lstat(existing, &source) != 0) return FailErrno(existing);
    if (::renameat2(AT_FDCWD, existing, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return TRUE;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system that cannot rename without replacing: look first.
        struct stat st {};
        if (::lstat(target, &st) == 0) return FailWith(ERROR_ALREADY_EXISTS);
        if (::rename(existing, target) == 0) return TRUE;
        error = errno;
    }
    if (error == EXDEV && S_ISREG(source.st_mode)) {
        // Another file system: a file moves as a copy followed by the deletion of the original.
        if (!CopyFileImpl(existing, target, true)) {
            if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (::unlink(existing) != 0) {
            const int unlinkError = errno;
            ::unlink(target);
            return FailWith(platform::ErrorFromErrno(unlinkError, existing));
        }
        return TRUE;
    }
    // The source exists, so a missing entry is the target's folder.
    if (error == ENOENT || error == ENOTDIR) return FailWith(ERROR_PATH_NOT_FOUND);
    return FailWith(platform::ErrorFromErrno(error, target));
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return MoveFileA(existing, target);
    if (!existing || !target) return FailWith(ERROR_INVALID_PARAMETER);
    if (Faulted("MoveFileEx", existing)) return FALSE;
    struct stat source {
    }, st{};
    if (::lstat(existing, &source) != 0) return FailErrno(existing);
    // A directory is never replaced by a file.
    if (::lstat(target, &st) == 0 && S_ISDIR(st.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
    // Within one file system the target is replaced in one step: it is the old file or the new,
    // never neither.
    if (::rename(existing, target) == 0) return TRUE;
    const int error = errno;
    if (error == EXDEV && S_ISREG(source.st_mode)) {
        if (!CopyFileImpl(existing, target, false)) return FALSE;
        ::unlink(existing);
        return TRUE;
    }
    if (error == ENOENT || error == ENOTDIR) return FailWith(ERROR_PATH_NOT_FOUND);
    return FailWith(platform::ErrorFromErrno(error, target));
}

BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists) {
    if (!existing || !target) return FailWith(ERROR_INVALID_PARAMETER);
    if (Faulted("CopyFile", existing)) return FALSE;
    return CopyFileImpl(existing, target, failIfExists != 0) ? TRUE : FALSE;
}
}

extern "C" DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size) {
    struct stat st {};
    if (!longPath || ::stat(longPath, &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    const size_t length = std::strlen(longPath);
    if (!shortPath || size <= length) return static_cast<DWORD>(length + 1);
    std::memmove(shortPath, longPath, length + 1);
    return static_cast<DWORD>(length);
}
