// Row tables: named in-memory tables of typed columns, addressed by small integer handles.
//
// The library's whole interface is this flat set of rtm_* functions. Callers in other modules bind
// them by ordinal (2 to 62) through GetProcAddress; programs linked against the library call them
// directly. Misuse is reported in a warning message box captioned "RTM" and answered with a neutral
// result (0, -1, an empty string or a null handle); there are no error codes.
#pragma once

#include <stdint.h>

#include "platform/win/files.h"
#include "platform/win/types.h"

#define RTM_API extern "C" SUITE_EXPORT

// Handle of a table: its registry index (1 to 32767) in the low 16 bits; 0 is the null handle.
typedef uint32_t HRTM;
// Handle of a row: row number << 16 | table index.
typedef uint32_t HRTMROW;
// Iterator over the rows of a table.
typedef struct RtmIteratorHandle* HRTMITER;
// A cell value: an integer, a text pointer, a date record pointer, a heap block pointer or a
// nested table handle, by column type. Pointer-sized.
typedef intptr_t RTM_VAL;

enum RtmColumnType {
    RTM_INT16 = 0,    // signed 16-bit; stored from the low 16 bits, read back sign-extended
    RTM_INT32 = 1,    // signed 32-bit
    RTM_STRING = 2,   // const char*, copied by the table
    RTM_DATETIME = 3, // const RTMDATETIME*, copied by the table; reads -1 when the cell is empty
    RTM_BLOB = 4,     // block from crt_malloc; the table takes it over and frees it
    RTM_NESTED = 5,   // HRTM of a table that the cell owns and deletes with itself
};

enum RtmCellFlags {
    RTM_FLAG_NULL = 0x01,
    RTM_FLAG_LIBRARY = 0x04, // reserved to the library: never set or clear it
};

enum RtmColumnFlags {
    RTM_COL_INIT_NULL = 0x01, // cells start NULL
    RTM_COL_HIDDEN = 0x02,    // table viewers do not show the column
};

// A broken-down date and time: nine signed 32-bit fields in this order.
typedef struct RTMDATETIME {
    int32_t second;
    int32_t minute;
    int32_t hour;
    int32_t day;     // day of month, 1-31
    int32_t month;   // 0-11
    int32_t year;    // years since 1900
    int32_t weekday; // 0 = Sunday
    int32_t yearday; // 0-365
    int32_t isdst;
} RTMDATETIME;

// One (column, value) pair of rtm_find_row_multi; a pair with column RTM_END_OF_PAIRS ends the
// list.
typedef struct RTMFINDPAIR {
    int column;
    RTM_VAL value;
} RTMFINDPAIR;
#define RTM_END_OF_PAIRS 0x7FFF

// Row filter of rtm_read and rtm_write: nonzero keeps the row.
typedef int(CALLBACK* RTMROWFILTER)(HRTMROW row, void* userData);

// Tables
RTM_API HRTM rtm_create(const char* name, UINT rowsInCache, int initialColumns);
RTM_API HRTM rtm_find(const char* name);
RTM_API HRTM rtm_find_next(const char* prefix, int firstIndex);
RTM_API void rtm_delete(HRTM table);
RTM_API void rtm_rename(HRTM table, const char* name);
RTM_API const char* rtm_name(HRTM table);
RTM_API UINT rtm_get_nrows(HRTM table);
RTM_API int rtm_get_ncols(HRTM table);
RTM_API void rtm_set_empty(HRTM table);
RTM_API void rtm_truncate(HRTM table, UINT rows);

// Columns
RTM_API int rtm_col_add(HRTM table, int type, const char* name);
RTM_API int rtm_col_index(HRTM table, const char* name);
RTM_API int rtm_col_exists(HRTM table, const char* name);
RTM_API int rtm_col_type(HRTM table, int column);
RTM_API const char* rtm_col_name(HRTM table, int column);
RTM_API void rtm_col_rename(HRTM table, int column, const char* name);
RTM_API void rtm_col_init_null(HRTM table, int column);
RTM_API int rtm_set_hidden(HRTM table, int column);
RTM_API int rtm_is_hidden(HRTM table, int column);

// Rows
RTM_API HRTMROW rtm_row_add(HRTM table);
RTM_API HRTMROW rtm_row_next(HRTM table, HRTMROW row);
RTM_API HRTMROW rtm_row_prev(HRTM table, HRTMROW row);
RTM_API HRTMROW rtm_nth_row(HRTM table, UINT n);
RTM_API int rtm_get_nrow(HRTMROW row);
RTM_API HRTM rtm_get_hrtm(HRTMROW row);

// Cells
RTM_API void rtm_row_set(HRTM table, HRTMROW row, int column, RTM_VAL value);
RTM_API RTM_VAL rtm_row_val(int column, HRTMROW row);
RTM_API int rtm_row_val_size(int column, HRTMROW row);
RTM_API void rtm_string_cat(HRTM table, HRTMROW row, int column, const char* text);
RTM_API int rtm_set_null(HRTM table, HRTMROW row, int column);
RTM_API int rtm_is_null(int column, HRTMROW row);
RTM_API int rtm_is_flag_set(int column, HRTMROW row, int bits);
RTM_API int rtm_set_flag(HRTM table, HRTMROW row, int column, int bits, int set);

// Searching, copying, accumulating
RTM_API HRTMROW rtm_find_row(HRTM table, int column, RTM_VAL value);
RTM_API HRTMROW rtm_find_row_no_case(HRTM table, int column, const char* text);
RTM_API HRTMROW rtm_find_row_multi(HRTM table, const RTMFINDPAIR* pairs);
RTM_API int rtm_count_occurrences(HRTM table, int column, RTM_VAL value);
RTM_API int rtm_compare_rows(HRTMROW a, HRTMROW b, int column);
RTM_API HRTMROW rtm_row_copy(HRTM destination, HRTM source, HRTMROW sourceRow);
RTM_API HRTM rtm_append(HRTM destination, HRTM source);
RTM_API int rtm_accumulate(HRTM accumulator, HRTM input, const char* keyColumn);

// Ordering and iterating
RTM_API int rtm_sort(HRTM table, int key1, int key2, int key3);
RTM_API HRTMITER rtm_iter_create(HRTM table);
RTM_API void rtm_iter_destroy(HRTMITER iter);
RTM_API void rtm_iter_reset(HRTMITER iter);
RTM_API int rtm_iter_sort(HRTMITER iter, int column);
RTM_API HRTMROW rtm_iter_get(HRTMITER iter);
RTM_API int rtm_iter_add_filter(HRTMITER iter, int column, RTM_VAL value);
RTM_API int rtm_iter_add_int_filter(HRTMITER iter, int column, int value);
RTM_API int rtm_iter_add_string_filter(HRTMITER iter, int column, const char* text);
RTM_API char* rtm_iter_get_text(HRTMITER iter, int column, char* buffer, int size);
RTM_API char* rtm_get_text(HRTM table, int column, char* buffer, int size);

// Table files
RTM_API int rtm_write(HFILE file, HRTM table, int tableId, int firstRow, int lastRow,
                      RTMROWFILTER filter, void* userData);
RTM_API int rtm_write_begin(HFILE file, HRTM table, int tableId);
RTM_API int rtm_write_row(HRTMROW row);
RTM_API int rtm_write_end(HRTM table);
RTM_API int rtm_read(HFILE file, HRTM* table, int expectedId, RTMROWFILTER filter, void* userData);

// Resources and diagnostics
RTM_API HRTM rtm_load_from_resource(const char* name, HINSTANCE module);
RTM_API HRTM rtm_rtm_list(void);
RTM_API int rtm_memory_used(void);
RTM_API void rtm_memory_dump(void);
