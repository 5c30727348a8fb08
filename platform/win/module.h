// Modules: every library and program of the suite registers itself as a module when it is
// loaded. A module has a handle, a name ("rowtable"), the resource image compiled from its
// resources.rc, and an export table through which GetProcAddress resolves names and ordinals.
#pragma once

#include "platform/win/types.h"

namespace platform {

struct ModuleExport {
    WORD ordinal;     // 0 = exported by name only
    const char* name; // nullptr = exported by ordinal only
    FARPROC proc;
};

// The handle of the module this code is compiled into (each module has its own copy of this
// function, compiled from module_entry.cpp).
__attribute__((visibility("hidden"))) HMODULE ThisModule();

// Called by module_entry.cpp when a module is loaded and unloaded. A program registering
// itself takes over the program's record if one was made before (same handle).
SUITE_EXPORT HMODULE RegisterModule(const char* name, bool isProgram, const BYTE* resBegin,
                                    const BYTE* resEnd);
// The same, with the address of something inside the module's file, by which the registry finds
// the file's path (GetModuleFileName) and its folder (where LoadLibrary also looks).
SUITE_EXPORT HMODULE RegisterModuleAt(const char* name, bool isProgram, const BYTE* resBegin,
                                      const BYTE* resEnd, const void* anchor);
SUITE_EXPORT void UnregisterModule(HMODULE module);
// Adds exports to a module's table; later entries with a known ordinal or name replace earlier
// ones.
SUITE_EXPORT void RegisterModuleExports(HMODULE module, const ModuleExport* exports, size_t count);

// Called by a module's start-up code (a static constructor) when the module cannot run, as a
// library entry point answers FALSE: LoadLibrary then unloads it again and returns nullptr.
SUITE_EXPORT void FailModuleStart(HMODULE module);

// The module's name as registered ("rowtable"), or nullptr for an unknown handle.
SUITE_EXPORT const char* ModuleName(HMODULE module);
// The module's resource image (a .res file image); empty when it has no resources.
SUITE_EXPORT void ModuleResourceImage(HMODULE module, const BYTE** begin, size_t* size);
// Folds a file or module name to the registry key: no folder, no ".so"/".dll"/".exe", no "lib"
// prefix on a ".so" name, lower case. "C:\\bin\\RowTable.DLL" and "librowtable.so" both give
// "rowtable"; "library.dll" gives "library".
SUITE_EXPORT void ModuleKey(const char* name, char* out, size_t outSize);

} // namespace platform

extern "C" {
// Loads a module by name ("rowtable", "rowtable.dll", "librowtable.so"): an already loaded
// module is found by name, otherwise lib<name>.so is loaded from the program's folder.
SUITE_EXPORT HMODULE LoadLibraryA(LPCSTR name);
SUITE_EXPORT BOOL FreeLibrary(HMODULE module);
// nullptr gives the running program's module.
SUITE_EXPORT HMODULE GetModuleHandleA(LPCSTR name);
// By name, or by ordinal when the name is MAKEINTRESOURCE(ordinal).
SUITE_EXPORT FARPROC GetProcAddress(HMODULE module, LPCSTR name);
SUITE_EXPORT DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
}
#define LoadLibrary LoadLibraryA
#define GetModuleHandle GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA
