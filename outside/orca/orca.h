// The library interface of the report-painter libraries (the "ORCA" functions), as our stand-in
// offers it: the records and callbacks of its functions, their results, and the types of the
// functions that a client binds by name with GetProcAddress. Each of the three modules
// pborc040, pborc050 and pborc60 (one per release) exports the same functions under their plain
// names:
//
//   PBORCA_SessionOpen ()                                              -> session, 0 = failure
//   PBORCA_SessionClose (session)
//   PBORCA_SessionSetLibraryList (session, names, count)               -> result
//   PBORCA_SessionSetCurrentAppl (session, application library, application name) -> result
//   PBORCA_LibraryCreate (session, library, comment)                   -> result
//   PBORCA_LibraryDirectory (session, library, comment buffer, buffer size, callback, user data)
//   PBORCA_LibraryEntryInformation (session, library, entry name, entry type, information)
//   PBORCA_LibraryEntryExport (session, library, entry name, entry type, buffer, buffer size)
//   PBORCA_CompileEntryImport (session, library, entry name, entry type, comment, source,
//                              source length, compile-error callback, user data)
//
// A session is a small nonzero number, never an address. Sizes and lengths are 32-bit. Texts
// are code page 1252, terminated by a zero; a source is counted by its length instead.
#pragma once

#include "platform/win/types.h"

typedef DWORD OrcaSession;

// Entry types.
enum : int { ORCA_ENTRY_APPLICATION = 0, ORCA_ENTRY_DATAWINDOW = 1 };

// Results of the functions: 0 success, a negative number the failure.
enum : int {
    ORCA_OK = 0,
    ORCA_BAD_ARGUMENT = -1,     // a null or too long argument, an unknown entry type
    ORCA_ALREADY_SET = -2,      // the library list or current application asked for is set already
    ORCA_NO_LIBRARY = -3,       // the library file cannot be found or read
    ORCA_BAD_LIBRARY = -4,      // the file is not a library of this format, or is damaged
    ORCA_NO_ENTRY = -5,         // no entry of that name and type
    ORCA_BUFFER_TOO_SMALL = -6, // the source and its terminating zero do not fit the buffer
    ORCA_COMPILE_ERRORS = -7,   // the source has errors (each reported through the callback)
    ORCA_NO_APPLICATION = -8,   // no current application, or the library holds no such one
    ORCA_NOT_IN_LIST = -9,      // the library is not on the session's library list
    ORCA_LIBRARY_EXISTS = -10,  // a file of that name exists already
    ORCA_WRITE_FAILED = -11,    // the library file could not be written
    ORCA_BAD_SESSION = -12,     // the session is not open
};

// Lengths the interface keeps to.
enum : int { ORCA_MAX_NAME = 63, ORCA_MAX_COMMENT = 255, ORCA_MAX_PATH = 259 };

// Filled by PBORCA_LibraryEntryInformation.
struct OrcaEntryInformation {
    char comment[ORCA_MAX_COMMENT + 1]; // the entry's comment
    LONG createTime;                    // seconds since 1 January 1970 (platform clock)
    LONG objectSize;                    // bytes of the compiled object
    LONG sourceSize;                    // bytes of the source
};

// One entry of a library, handed to the directory callback; valid during the call only.
struct OrcaDirectoryEntry {
    char comment[ORCA_MAX_COMMENT + 1];
    LONG createTime;
    LONG entrySize; // bytes of source and object together
    LPCSTR name;    // at most ORCA_MAX_NAME characters
    int entryType;
};

// One error found in a source, handed to the compile-error callback; valid during the call.
struct OrcaCompileError {
    int level;            // 1 error (the stand-in reports no warnings)
    LPCSTR messageNumber; // "DW01" ...; the list is in outside/orca/README.md
    LPCSTR messageText;   // what is wrong
    UINT line;            // from 1
    UINT column;          // from 1
};

typedef void(WINAPI* OrcaDirectoryCallback)(OrcaDirectoryEntry* entry, LPVOID userData);
typedef void(WINAPI* OrcaCompileErrorCallback)(OrcaCompileError* error, LPVOID userData);

// The functions as a client binds them.
typedef OrcaSession(WINAPI* OrcaSessionOpenProc)();
typedef void(WINAPI* OrcaSessionCloseProc)(OrcaSession session);
typedef int(WINAPI* OrcaSessionSetLibraryListProc)(OrcaSession session, LPSTR* libraryNames,
                                                   int count);
typedef int(WINAPI* OrcaSessionSetCurrentApplProc)(OrcaSession session, LPCSTR applicationLibrary,
                                                   LPCSTR applicationName);
typedef int(WINAPI* OrcaLibraryCreateProc)(OrcaSession session, LPCSTR library, LPCSTR comment);
typedef int(WINAPI* OrcaLibraryDirectoryProc)(OrcaSession session, LPCSTR library,
                                              LPSTR commentBuffer, int commentBufferSize,
                                              OrcaDirectoryCallback callback, LPVOID userData);
typedef int(WINAPI* OrcaLibraryEntryInformationProc)(OrcaSession session, LPCSTR library,
                                                     LPCSTR entryName, int entryType,
                                                     OrcaEntryInformation* information);
typedef int(WINAPI* OrcaLibraryEntryExportProc)(OrcaSession session, LPCSTR library,
                                                LPCSTR entryName, int entryType, LPSTR buffer,
                                                LONG bufferSize);
typedef int(WINAPI* OrcaCompileEntryImportProc)(OrcaSession session, LPCSTR library,
                                                LPCSTR entryName, int entryType, LPCSTR comment,
                                                LPCSTR source, LONG sourceLength,
                                                OrcaCompileErrorCallback callback, LPVOID userData);
