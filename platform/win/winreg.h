// The registry: a tree of keys under the predefined roots HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE and HKEY_USERS, each key holding named values (the value of the empty name
// is the key's default value). Key and value names compare without regard to case.
//
// The tree is kept in one file (registry_file.h describes it): $SUITE_REGISTRY_FILE when set,
// else "registry.dat" in the Windows directory (profile.h); a test points it elsewhere with
// platform::SetRegistryFile. Every change is written at once through a temporary file and a
// rename, so the file is always whole; a change of the file made meanwhile by another program is
// read before the next call. A file that cannot be read makes every call fail with ERROR_BADDB
// and is left as it is.
//
// One lock guards the store, so calls of any thread may interleave. Costs: a call checks the
// file's identity (one stat); a change rewrites the whole file.
#pragma once

#include <string>

#include "platform/win/lasterror.h"
#include "platform/win/types.h"

DECLARE_HANDLE(HKEY);
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define REG_OPTION_NON_VOLATILE 0x0
#define REG_CREATED_NEW_KEY 0x1
#define REG_OPENED_EXISTING_KEY 0x2

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_BADDB 1009L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L

typedef struct _SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

namespace platform {
// The file of the store; an empty path goes back to the default. The next call reads it.
SUITE_EXPORT void SetRegistryFile(const std::string& path);
SUITE_EXPORT std::string RegistryFile();
// Why the file could not be read (empty when it could).
SUITE_EXPORT std::string RegistryFileError();
} // namespace platform

// Each call returns ERROR_SUCCESS or a Win32 error code. Sub-key paths separate names with
// backslashes; a key name is at most 255 characters.
extern "C" {
SUITE_EXPORT LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired,
                                   PHKEY result);
SUITE_EXPORT LSTATUS RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
SUITE_EXPORT LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass,
                                     DWORD options, REGSAM desired, LPSECURITY_ATTRIBUTES security,
                                     PHKEY result, LPDWORD disposition);
SUITE_EXPORT LSTATUS RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
SUITE_EXPORT LSTATUS RegCloseKey(HKEY key);
SUITE_EXPORT LSTATUS RegFlushKey(HKEY key);
// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED for one that has).
SUITE_EXPORT LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);
SUITE_EXPORT LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName);
// REG_SZ values keep their terminating NUL; one is added when the data lacks it.
SUITE_EXPORT LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type,
                                    const BYTE* data, DWORD size);
// With data null, only the type and the size are reported; a buffer too small gives
// ERROR_MORE_DATA and the size needed.
SUITE_EXPORT LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type,
                                      LPBYTE data, LPDWORD size);
// The default value of a sub-key (created when missing), REG_SZ only.
SUITE_EXPORT LSTATUS RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD size);
// The default value of a sub-key as text; a key without one gives the empty text.
SUITE_EXPORT LSTATUS RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LONG* size);
// Sub-keys in the order of their names (case folded).
SUITE_EXPORT LSTATUS RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD size);
SUITE_EXPORT LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD size,
                                   LPDWORD reserved, LPSTR keyClass, LPDWORD classSize,
                                   void* lastWriteTime);
SUITE_EXPORT LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize,
                                   LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
}
#define RegOpenKeyEx RegOpenKeyExA
#define RegOpenKey RegOpenKeyA
#define RegCreateKeyEx RegCreateKeyExA
#define RegCreateKey RegCreateKeyA
#define RegDeleteKey RegDeleteKeyA
#define RegDeleteValue RegDeleteValueA
#define RegSetValueEx RegSetValueExA
#define RegQueryValueEx RegQueryValueExA
#define RegSetValue RegSetValueA
#define RegQueryValue RegQueryValueA
#define RegEnumKey RegEnumKeyA
#define RegEnumKeyEx RegEnumKeyExA
#define RegEnumValue RegEnumValueA
