// The system's version and the running process's identity (GetVersion, GetVersionEx,
// GetCurrentProcess, GetCurrentProcessId).
//
// The platform reports itself as version 4.0, build 1381, of the NT family, the same on every
// machine, so that whatever records the version (the header of a property set, for one) is the
// same everywhere. All calls are constant-time and may be made from any thread.
#pragma once

#include "platform/win/types.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

typedef struct _OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, *LPOSVERSIONINFOA;
typedef OSVERSIONINFOA OSVERSIONINFO;
typedef LPOSVERSIONINFOA LPOSVERSIONINFO;

extern "C" {
// The version word: major version in the low byte, minor in the next, the build number in the
// high word (its top bit clear for the NT family).
SUITE_EXPORT DWORD GetVersion();
// Fills the record; FALSE with ERROR_INVALID_PARAMETER when its size field is not the record's
// size.
SUITE_EXPORT BOOL GetVersionExA(LPOSVERSIONINFOA info);
// The pseudo handle that names the calling process in any call that takes a process handle.
SUITE_EXPORT HANDLE GetCurrentProcess();
SUITE_EXPORT DWORD GetCurrentProcessId();
}
#define GetVersionEx GetVersionExA
