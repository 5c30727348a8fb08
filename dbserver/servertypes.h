// Server types and core-library strings: the Ext* functions hand their arguments to the core
// library's server-type calls unchanged and return its results; ExtNewKdmString makes a text in a
// core-library memory block; AbbreviateName shortens an identifier for the servers that limit
// their names.
#pragma once

#include <stdint.h>

#include "platform/win/types.h"

struct APPSERVERINFO;

#define DBSERVER_API extern "C" SUITE_EXPORT

// Where a function takes a server handle, a server-type handle or the object library's
// current-connection pointer may be passed; it is handed on unchanged.
DBSERVER_API void* ExtFindServerTypeByName(const char* name);
DBSERVER_API void* ExtFindServerTypeByNdx(unsigned short index); // 0-based
DBSERVER_API unsigned short ExtGetServerTypeCount(void);
DBSERVER_API const char* ExtGetAppServerName(void* server);
DBSERVER_API unsigned short ExtGetAppServerDBMS(void* server);
DBSERVER_API int ExtGetAppServerFormat(void* server);
DBSERVER_API long ExtGetAppServerFirstError(void* server);
DBSERVER_API const char* ExtGetAppServerRunCommand(void* server);
DBSERVER_API const char* ExtGetAppServerCommand(void* server, int command);
DBSERVER_API const char* ExtGetAppServerDatabaseString(void* server);
DBSERVER_API const char* ExtGetAppServerSizeString(void* server);
DBSERVER_API short ExtisRqxSqlError(void* server, long number);
// connection: a core-library connection handle.
DBSERVER_API const char* ExtAppServerGetDbmsName(uint32_t connection);
DBSERVER_API const APPSERVERINFO* ExtAppServerGetInfo(uint32_t connection);

// A core-library string holding `text`. With keepEmpty 0 a NULL or empty text gives NULL and
// leaves `old` alone (it stays the caller's); otherwise `old` is freed and a new block holds the
// text ("" for NULL).
DBSERVER_API void* ExtNewKdmString(void* old, const char* text, int keepEmpty);

// The only mode: every word keeps characters from both of its ends.
#define ABBREVIATE_KEEP_ENDS 1

// Shortens `source`, words joined by `separator` (and '_'), to at most maxLength characters in
// `destination` (room for maxLength + 1 bytes), giving each word a share of the room and keeping
// its first and last characters. A source that fits is copied unchanged. Returns destination.
DBSERVER_API char* AbbreviateName(const char* source, char* destination, int maxLength,
                                  char separator, int mode);
