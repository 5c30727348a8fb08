// Profile (INI) files with the Windows rules: section and key names compare without regard to
// case, values are trimmed, a null key deletes a section and a null value deletes a key, and a
// file named without a folder lives in the "Windows directory" (a per-user folder, see below).
#pragma once

#include <string>

#include "platform/win/types.h"

namespace platform {
// The folder that stands for the Windows directory: $XDG_CONFIG_HOME/modelsuite (default
// ~/.config/modelsuite), created on first use; a test points it elsewhere.
SUITE_EXPORT std::string WindowsDirectory();
SUITE_EXPORT void SetWindowsDirectory(const std::string& folder);
// The whole value that GetPrivateProfileStringA gives for a section and key, however long, from
// one read of the file: for callers that would otherwise grow a buffer and read again until the
// value fits. The default (its trailing blanks cut) when the key is missing or either name null.
SUITE_EXPORT std::string ReadProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                           LPCSTR file);
} // namespace platform

extern "C" {
SUITE_EXPORT DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                            LPSTR buffer, DWORD size, LPCSTR file);
SUITE_EXPORT UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
SUITE_EXPORT BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
SUITE_EXPORT DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file);
// The same on the file "win.ini" in the Windows directory.
SUITE_EXPORT DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                     DWORD size);
SUITE_EXPORT UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
SUITE_EXPORT BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);
SUITE_EXPORT UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
}
#define GetPrivateProfileString GetPrivateProfileStringA
#define GetPrivateProfileInt GetPrivateProfileIntA
#define WritePrivateProfileString WritePrivateProfileStringA
#define GetProfileString GetProfileStringA
#define GetProfileInt GetProfileIntA
#define WriteProfileString WriteProfileStringA
