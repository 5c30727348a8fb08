// Named shared memory: file-mapping objects backed by the page file (CreateFileMapping with
// INVALID_HANDLE_VALUE, OpenFileMapping, MapViewOfFile, UnmapViewOfFile, CloseHandle).
//
// A named mapping is one POSIX shared-memory object, so processes share it by name. It keeps
// Windows' lifetime: every handle and every mapped view, in any process, holds the object; the
// object and its name go away when the last of them is released, after which opening the name
// fails and creating it makes a new, zeroed object. The count of holders lives in a small header
// at the front of the shared object and changes under an exclusive file lock on it, so a creator,
// an opener and a last closer in different processes never interleave. A process that dies
// without closing leaves its holds behind (the name then outlives it).
//
// Names live in the session's name space: the environment variable SUITE_SESSION, when set, names
// the session (so that concurrent test runs never meet), else the user id does.
//
// Costs: create, open, map and the last release are a few system calls; a view maps the whole
// object. Any thread may call these: the process's handle and view tables are guarded by a lock.
#pragma once

#include "platform/win/globalmem.h" // SIZE_T
#include "platform/win/types.h"

#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#endif

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define PAGE_WRITECOPY 0x08u

#define SECTION_QUERY 0x0001u
#define SECTION_MAP_WRITE 0x0002u
#define SECTION_MAP_READ 0x0004u
#define SECTION_ALL_ACCESS 0x000F001Fu
#define FILE_MAP_COPY 0x0001u
#define FILE_MAP_WRITE SECTION_MAP_WRITE
#define FILE_MAP_READ SECTION_MAP_READ
#define FILE_MAP_ALL_ACCESS SECTION_ALL_ACCESS

struct _SECURITY_ATTRIBUTES;

extern "C" {
// Creates the named mapping of `sizeLow` bytes (the high word must be 0), or opens it when it
// exists: the handle then names the existing object, whose size stays as it was, and the last
// error is ERROR_ALREADY_EXISTS (else it is cleared). Only page-file mappings
// (file == INVALID_HANDLE_VALUE) with a name are supported; nullptr for anything else, a size of
// 0, or an object that cannot be made (last error set).
SUITE_EXPORT HANDLE CreateFileMappingA(HANDLE file, _SECURITY_ATTRIBUTES* security, DWORD protect,
                                       DWORD sizeHigh, DWORD sizeLow, LPCSTR name);
// Opens an existing named mapping; nullptr with ERROR_FILE_NOT_FOUND when no process holds one
// of that name.
SUITE_EXPORT HANDLE OpenFileMappingA(DWORD access, BOOL inherit, LPCSTR name);
// Maps the object from `offsetLow` for `bytes` bytes (0: to its end); nullptr for a bad handle,
// an offset or length beyond the object. FILE_MAP_WRITE or FILE_MAP_ALL_ACCESS give a writable
// view; FILE_MAP_READ a read-only one.
SUITE_EXPORT LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                                  SIZE_T bytes);
// Unmaps a view by the address MapViewOfFile gave; FALSE for any other address.
SUITE_EXPORT BOOL UnmapViewOfFile(LPCVOID address);
// Closes a mapping handle; FALSE with ERROR_INVALID_HANDLE for a handle that names none.
SUITE_EXPORT BOOL CloseHandle(HANDLE handle);
}
#define CreateFileMapping CreateFileMappingA
#define OpenFileMapping OpenFileMappingA
