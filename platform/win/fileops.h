// Kernel calls on whole files: OpenFile (open, create, delete or test for a file by name),
// DeleteFile, MoveFile, MoveFileEx and CopyFile, with the Win32 rules that callers rely on: a
// directory is never opened or deleted as a file (ERROR_ACCESS_DENIED), MoveFile does not replace
// an existing file (ERROR_ALREADY_EXISTS) but moves a file to another file system by copying it,
// MoveFileEx replaces its target when told to, CopyFile replaces the target unless told not to
// (ERROR_FILE_EXISTS) and refuses to copy a file onto itself. Paths are the host's paths. A failing
// call sets the last error (lasterror.h).
//
// A test may make these calls fail on purpose (SetFileCallFault), to reach a caller's handling
// of errors that the machine cannot be made to produce, such as a refused permission for root.
#pragma once

#include "platform/win/files.h"
#include "platform/win/lasterror.h"

#define OF_EXIST 0x4000
#define OF_CREATE 0x1000
#define OF_DELETE 0x0200

#define OFS_MAXPATHNAME 128

#define MOVEFILE_REPLACE_EXISTING 0x00000001

typedef struct _OFSTRUCT {
    BYTE cBytes;     // size of the structure
    BYTE fFixedDisk; // nonzero: the file is on a fixed disk (always 1 here)
    WORD nErrCode;   // the Win32 error of a failed call
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME]; // the file's full path, cut to fit
} OFSTRUCT, *LPOFSTRUCT;

namespace platform {
// Consulted first by each call above with the call's name ("OpenFile", "DeleteFile", "MoveFile",
// "CopyFile") and its first path: a nonzero result makes the call fail with that error without
// touching any file. nullptr removes the hook.
typedef DWORD (*FileCallFault)(const char* call, const char* path, void* context);
SUITE_EXPORT void SetFileCallFault(FileCallFault fault, void* context);

// Copies the bytes of the open file `from`, from where it stands to its end, into the open file
// `to`. False with errno set when a read or a write fails.
SUITE_EXPORT bool CopyBytes(int from, int to);
} // namespace platform

extern "C" {
// A bare file name (no folder) is searched for, except by OF_CREATE and OF_DELETE, on the
// Windows search path (filesearch.h: current, Windows and system directory, then PATH; names
// matched ignoring case); the structure then holds the full path found.
// By style: OF_EXIST opens the file for reading and closes it again (returns 1; a folder, FIFO,
// socket or device is no file, ERROR_ACCESS_DENIED, found without waiting on it); OF_DELETE
// deletes it (returns 1); OF_CREATE creates or truncates it; otherwise OF_READ, OF_WRITE or
// OF_READWRITE open it. An open file is returned as an HFILE for the _l* calls. HFILE_ERROR on
// failure, with the error also in the structure's nErrCode. The structure may be null.
SUITE_EXPORT HFILE OpenFile(LPCSTR path, LPOFSTRUCT info, UINT style);
SUITE_EXPORT BOOL DeleteFileA(LPCSTR path);
SUITE_EXPORT BOOL MoveFileA(LPCSTR existing, LPCSTR target);
// With MOVEFILE_REPLACE_EXISTING an existing target file is replaced (in one step within a file
// system); without it, as MoveFileA. The fault hook sees it as "MoveFileEx".
SUITE_EXPORT BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);
SUITE_EXPORT BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists);
// The short (8.3) form of an existing path. Host file systems keep no short names, so the short
// form of a path is the path itself. Returns its length; when the buffer is too small, the size
// needed with the NUL (nothing is copied); 0 with ERROR_FILE_NOT_FOUND for a missing path.
SUITE_EXPORT DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size);
}
#define DeleteFile DeleteFileA
#define MoveFile MoveFileA
#define MoveFileEx MoveFileExA
#define CopyFile CopyFileA
#define GetShortPathName GetShortPathNameA
