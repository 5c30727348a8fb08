// The library interface of the report painter's libraries as this library calls it: the
// functions it binds by name from the module of a release, their records and callbacks. Only
// the fields the wizard reads are relied on; the records keep the interface's layout.
#pragma once

#include "platform/win/types.h"

// A session of the interface; 0 is none.
typedef DWORD HPBORCA;

// The entry type of a DataWindow.
#define PBORCA_DATAWINDOW 1

// What PBORCA_LibraryEntryInformation fills.
struct PBORCA_ENTRYINFO {
    char szComments[256];
    LONG lCreateTime;
    LONG lObjectSize;
    LONG lSourceSize;
};

// One entry of a library's directory, valid during the callback.
struct PBORCA_DIRENTRY {
    char szComments[256];
    LONG lCreateTime;
    LONG lEntrySize;
    LPCSTR lpszEntryName;
    int otEntryType;
};

// One error of a compiled source, valid during the callback.
struct PBORCA_COMPERR {
    int iLevel;
    LPCSTR lpszMessageNumber;
    LPCSTR lpszMessageText;
    UINT iLineNumber;
    UINT iColumnNumber;
};

typedef void(WINAPI* PBORCA_LISTPROC)(PBORCA_DIRENTRY* entry, LPVOID userData);
typedef void(WINAPI* PBORCA_ERRPROC)(PBORCA_COMPERR* error, LPVOID userData);

typedef HPBORCA(WINAPI* PBORCA_SESSIONOPEN)();
typedef int(WINAPI* PBORCA_SESSIONSETLIBRARYLIST)(HPBORCA session, LPSTR* libraryNames, int count);
typedef int(WINAPI* PBORCA_SESSIONSETCURRENTAPPL)(HPBORCA session, LPCSTR applicationLibrary,
                                                  LPCSTR applicationName);
typedef int(WINAPI* PBORCA_LIBRARYCREATE)(HPBORCA session, LPCSTR library, LPCSTR comment);
typedef int(WINAPI* PBORCA_LIBRARYDIRECTORY)(HPBORCA session, LPCSTR library, LPSTR commentBuffer,
                                             int commentBufferSize, PBORCA_LISTPROC callback,
                                             LPVOID userData);
typedef int(WINAPI* PBORCA_LIBRARYENTRYINFORMATION)(HPBORCA session, LPCSTR library,
                                                    LPCSTR entryName, int entryType,
                                                    PBORCA_ENTRYINFO* information);
typedef int(WINAPI* PBORCA_LIBRARYENTRYEXPORT)(HPBORCA session, LPCSTR library, LPCSTR entryName,
                                               int entryType, LPSTR buffer, LONG bufferSize);
typedef int(WINAPI* PBORCA_COMPILEENTRYIMPORT)(HPBORCA session, LPCSTR library, LPCSTR entryName,
                                               int entryType, LPCSTR comment, LPCSTR source,
                                               LONG sourceLength, PBORCA_ERRPROC callback,
                                               LPVOID userData);
