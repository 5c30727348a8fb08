// The last-error code, kept per thread as the system keeps it, and the errno translation used by
// the kernel file calls.
#include "platform/win/lasterror.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

// Whether the folder part of a path exists; a bare name lives in the current folder.
bool FolderExists(const char* path) {
    if (!path) return false;
    const std::string p(path);
    const size_t cut = p.find_last_of('/');
    if (cut == std::string::npos) return true;
    const std::string folder = cut == 0 ? "/" : p.substr(0, cut);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

extern "C" {

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD error) {
    lastError = error;
}
}

namespace platform {

DWORD ErrorFromErrno(int error, const char* path) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return FolderExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace platform
