// Resources of a module, read from the .res image embedded in it. Names and types are either
// strings (compared without regard to case, as the resource compiler stores them in upper case)
// or integer ids made with MAKEINTRESOURCE.
#pragma once

#include "platform/win/types.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

extern "C" {
SUITE_EXPORT HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
SUITE_EXPORT HGLOBAL LoadResource(HMODULE module, HRSRC resource);
SUITE_EXPORT DWORD SizeofResource(HMODULE module, HRSRC resource);
SUITE_EXPORT LPVOID LockResource(HGLOBAL loaded);
SUITE_EXPORT BOOL FreeResource(HGLOBAL loaded);
// Copies string `id` of the module's string table, converted to code page 1252, into the buffer
// (cut to size - 1 characters, always terminated). Returns the number of characters copied;
// 0 when the string does not exist.
SUITE_EXPORT int LoadStringA(HMODULE module, UINT id, LPSTR buffer, int size);
}
#define FindResource FindResourceA
#define LoadString LoadStringA
