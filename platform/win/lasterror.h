// The calling thread's last-error code (GetLastError/SetLastError) and the Win32 error codes
// that the platform's kernel calls report. Calls that fail set the code; calls that succeed
// leave it as it was, except where a call documents otherwise.
#pragma once

#include "platform/win/types.h"

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DRIVE 15L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_DISK_FULL 112L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L

extern "C" {
SUITE_EXPORT DWORD GetLastError();
SUITE_EXPORT void SetLastError(DWORD error);
}

namespace platform {
// The Win32 code for an errno value of a failed file call on `path`: a missing file is
// ERROR_FILE_NOT_FOUND, but ERROR_PATH_NOT_FOUND when its folder is missing too.
__attribute__((visibility("hidden"))) DWORD ErrorFromErrno(int error, const char* path);
} // namespace platform
