// The Windows search for a file given by its bare name, as OpenFile makes it: the current
// directory, the Windows directory, the system directory, then every folder of the PATH
// environment variable, in this order. Host file systems tell letter case apart and Windows'
// do not, so within each folder a file whose name differs from the one asked for only in case
// (code page 1252 case rules) is found too, when no file has the exact name.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace platform {
// The folder that stands for the Windows system directory: "system" inside the Windows
// directory (profile.h) unless a test points it elsewhere; it is not created.
SUITE_EXPORT std::string SystemDirectory();
SUITE_EXPORT void SetSystemDirectory(const std::string& folder);

// True for a name without a folder part (no slash, backslash or drive colon), which is the
// kind of name that is searched for.
SUITE_EXPORT bool IsBareFileName(const char* name);

// The full path of the first file of that bare name on the search path (folders above), or an
// empty text when there is none. Folders and other non-files of that name are passed over.
SUITE_EXPORT std::string SearchFileOnPath(const std::string& name);
} // namespace platform

extern "C" {
SUITE_EXPORT UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
}
#define GetSystemDirectory GetSystemDirectoryA
