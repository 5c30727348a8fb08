// The xBase drivers' interface: three libraries, xbase_foxpro, xbase_dbase4 and xbase_clipper,
// export the same functions under the prefixes foxpro_, dbase4_ and clipper_.
//
// A host loads a driver, hands it the resource pack's module handle (*_set_rc_handle), starts
// the engine (*_serverInit), opens a database (a folder, *_serverOpenDatabase) and creates or
// opens one table at a time in it; rows are sent column by column (*_serverSet*Column, then
// *_serverSendRow) or fetched (*_serverFetchRow) and read column by column. *_serverOpenIndex
// lists the tags of an index file. Results: 0 success, 2 error, unless a function says otherwise.
//
// Blocks that cross the interface are global memory blocks (GlobalAlloc): the database handle,
// the column array that *_serverOpenTable gives, the tag array of *_serverOpenIndex and the
// texts its tags refer to. The host locks a block to read it and frees the blocks it receives.
#pragma once

#include <stdint.h>

#include "platform/win/globalmem.h"
#include "platform/win/types.h"

// Column types of xbase_column_desc.
enum xbase_column_type : int16_t {
    XBASE_NUMERIC = 0,   // N
    XBASE_CHARACTER = 1, // C
    XBASE_MEMO = 2,      // M
    XBASE_DATE = 3,      // D, text YYYYMMDD
    XBASE_FLOAT = 4,     // F
    XBASE_LOGICAL = 5,   // L, one character
    XBASE_OTHER = 6,     // any other type (reading only; created as C)
};

// One column: 40 bytes, little-endian, in arrays.
#define XBASE_COLUMN_DESC_SIZE 40
#define XBASE_COLUMN_TYPE_AT 2
#define XBASE_COLUMN_WIDTH_AT 6
#define XBASE_COLUMN_DECIMALS_AT 8
#define XBASE_COLUMN_NAME_AT 10
#define XBASE_COLUMN_NAME_SIZE 30

// One index tag: 25 bytes, little-endian, in arrays. The key and filter texts are global
// blocks of their own, named by 32-bit handles (the filter's is 0 when the tag has none).
#define XBASE_INDEX_TAG_SIZE 25
#define XBASE_TAG_FIRST_AT 0
#define XBASE_TAG_UNIQUE_AT 2
#define XBASE_TAG_DESCENDING_AT 4
#define XBASE_TAG_NAME_AT 6
#define XBASE_TAG_NAME_SIZE 11
#define XBASE_TAG_KEY_AT 17
#define XBASE_TAG_FILTER_AT 21

// The database handle is a movable block of this size; its contents are the driver's own.
#define XBASE_DB_HANDLE_SIZE 22

#define XBASE_DRIVER_VERSION 241

// Ids of the resource pack that the drivers use (texts and the overwrite dialog).
#include "resources/resourcepack/resourcepack_ids.h"

#define XBASE_DECLARE_DRIVER(p)                                                                    \
    extern "C" {                                                                                   \
    SUITE_EXPORT int16_t WINAPI p##serverVersion(void);                                            \
    SUITE_EXPORT HINSTANCE WINAPI p##set_rc_handle(HINSTANCE resources);                           \
    SUITE_EXPORT int16_t WINAPI p##serverInit(int16_t overwrite);                                  \
    SUITE_EXPORT int16_t WINAPI p##serverCleanup(void);                                            \
    SUITE_EXPORT int16_t WINAPI p##serverSetOverwrite(int16_t ignored, int16_t overwrite);         \
    SUITE_EXPORT int16_t WINAPI p##serverOpenDatabase(HGLOBAL* database, const char* directory,    \
                                                      const char* ignored1, const char* ignored2,  \
                                                      const char* ignored3);                       \
    SUITE_EXPORT int16_t WINAPI p##serverCloseDatabase(HGLOBAL database);                          \
    SUITE_EXPORT int16_t WINAPI p##serverCreateTable(HGLOBAL database, const char* name,           \
                                                     const void* columns, int32_t count);          \
    SUITE_EXPORT int16_t WINAPI p##serverOpenTable(HGLOBAL database, const char* name,             \
                                                   HGLOBAL* columns, int32_t* count);              \
    SUITE_EXPORT int16_t WINAPI p##serverCloseTable(HGLOBAL database);                             \
    SUITE_EXPORT int16_t WINAPI p##serverSetNumColumn(HGLOBAL database, int32_t value);            \
    SUITE_EXPORT int16_t WINAPI p##serverSetStrColumn(HGLOBAL database, const char* text);         \
    SUITE_EXPORT int16_t WINAPI p##serverSetLongColumn(HGLOBAL database, const char* text);        \
    SUITE_EXPORT int16_t WINAPI p##serverSendRow(HGLOBAL database);                                \
    SUITE_EXPORT int16_t WINAPI p##serverFetchRow(HGLOBAL database);                               \
    SUITE_EXPORT int16_t WINAPI p##serverNextCol(HGLOBAL database);                                \
    SUITE_EXPORT int32_t WINAPI p##serverGetNumColumn(HGLOBAL database, int32_t column);           \
    SUITE_EXPORT int16_t WINAPI p##serverGetStrColumn(HGLOBAL database, int32_t column,            \
                                                      char* buffer, int32_t size);                 \
    SUITE_EXPORT int32_t WINAPI p##serverGetColumnSize(HGLOBAL database, int32_t column);          \
    SUITE_EXPORT int16_t WINAPI p##serverOpenIndex(const char* path, const char* ignored,          \
                                                   HGLOBAL* tags, int32_t* count);                 \
    }

// _KadmoDlgCenter@4, exported by that name: centres a window on the screen.
typedef void(WINAPI* XBASE_DLG_CENTER)(HWND window);
