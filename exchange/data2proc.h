// data2proc: the data-to-process exchange library. The data modeller hands entities and their
// attributes to the process modeller in an ".eax" file: it opens a writer, appends entity and
// attribute records one by one, and closes the writer, which fills in the record counts and
// puts the file in the place of the target.
//
// The file (little-endian): the magic "EAtoZL" (mode 0) or "AAtoZL" (any other mode) with its
// zero byte, a u16 format version 0, the u32 numbers of entity and of attribute records, then
// the records in the order appended. A record is a tag byte (0 entity, 1 attribute), its body
// (entity: two text slots and three i32 values, 20 bytes; attribute: four text slots and four
// i32 values, 32 bytes) and the counted texts of its nonzero slots in slot order. A text slot is
// 1 when the text is given and 0 when not; a counted text is a u16 length that counts the
// terminating zero byte, then the text and the zero.
//
// The writer works on a temporary file beside the target (name.eax gives name.Tax) until
// eax_close; the target is replaced only then, and whenever that fails the data stays in the
// temporary file, which the message names. Messages are centred boxes captioned "KDtoZL.DLL".
// Plain C functions, also reachable by name through GetProcAddress; one caller thread.
#pragma once

#include <stdint.h>

#include "platform/win/types.h"

#define DATA2PROC_API extern "C" SUITE_EXPORT

// An open ".eax" file; owned by the library from eax_open to eax_close.
typedef struct eax_writer eax_writer;

// Opens a writer for `target` in the given mode. Null with *status 1 when the temporary file
// cannot be created, or the target's path is too short to give one (message 10015 shown); null
// with *status 2 when the header cannot be written; else *status 0.
DATA2PROC_API eax_writer* eax_open(HWND owner, const char* target, int* status, short mode);
// Appends an entity record (texts may be null): 0, or 2 when the record could not be written
// (a text longer than 65534 characters cannot be); a record that failed is not counted.
DATA2PROC_API int eax_ent(eax_writer* writer, const char* name, const char* secondText,
                          int32_t value1, int32_t value2, int32_t value3);
// Appends an attribute record: 0, or 2 as for eax_ent.
DATA2PROC_API int eax_ea(eax_writer* writer, const char* text1, const char* text2,
                         const char* text3, const char* text4, int32_t value1, int32_t value2,
                         int32_t value3, int32_t value4);
// Writes the counts and replaces the target: 0; 3 when the temporary file cannot be reopened;
// 2 when the counts cannot be written; -1 when the replacement failed (after its message).
// The writer is freed in every case.
DATA2PROC_API int eax_close(eax_writer* writer);
