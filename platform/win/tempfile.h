// Temporary files: the folder for them (GetTempPath) and unique names in a folder
// (GetTempFileName), made deterministic for tests. The folder is the one a test chose with
// SetTempDirectory, else $TMPDIR, else /tmp; it is given with a trailing slash. A name is the
// folder, up to three characters of the prefix, the unique number in upper-case hexadecimal and
// ".TMP". Asked for a new unique name, GetTempFileName starts from the low 16 bits of the platform
// clock's tick count (which a test pins) and counts up past names that exist, creating the file
// it settles on, so the same clock gives the same names.
#pragma once

#include <string>

#include "platform/win/lasterror.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

namespace platform {
// "" goes back to the default folder.
SUITE_EXPORT void SetTempDirectory(const std::string& folder);
} // namespace platform

extern "C" {
// Copies the folder with its trailing slash into the buffer and returns its length; when the
// buffer is too small (or null) returns the size needed, terminator included, and copies nothing.
SUITE_EXPORT DWORD GetTempPathA(DWORD size, LPSTR buffer);
// Builds a name in `folder` into `name` (MAX_PATH characters). With a nonzero `unique` the name
// is only built, from its low 16 bits, and that number is returned. With 0 a number is chosen as
// described above, an empty file of that name is created, and the number is returned. 0 on
// failure (ERROR_BUFFER_OVERFLOW when the folder leaves no room for a name, ERROR_FILE_EXISTS
// when every number is taken, or the error of the folder).
SUITE_EXPORT UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name);
}
#define GetTempPath GetTempPathA
#define GetTempFileName GetTempFileNameA
