// The trigger and procedure template library: 506 data blocks from which the data modeller
// generates referential-integrity triggers, custom triggers, physical-object statements and
// stored-procedure examples for each target system, written in its %-macro language, with the
// reference texts of that language and the datatype tables of the target systems.
//
// Block layouts (little-endian, texts zero-terminated with CR LF line ends, code page 1252):
//   trigger group head (300, 500, 600, 700, 1000, 1400, 1600, 1700, 1800, 2200, 2300): u16, the id
//     of the group's first macro-reference record; the template records follow from base + 1;
//   template record: name, text, u16 code (10000-10033; 0xFFFF for the physical objects
//     5000-5004 and 5010-5014);
//   macro-reference record (four per group): entries {name, u16 number, syntax, description,
//     inserted text}, ended by an empty name and the u16 165;
//   2000: pairs {u16 macro, u16 scope bits} ended by (165, 0); 3000: {u16 scope bit, text}
//     ended by a u16 0;
//   4000-4029: 54 entries {name, u16 width, u16 scale, u32 flags} ended by an empty name;
//   stored-procedure groups (21350, 21450, 21550, 21650, 21750, 21950, 22150, 22200, 22210,
//     22220, 22230): head u16 (base + 1); base + 1 and base + 2 {name, text}; base + 3 the drop
//     statement.
#pragma once

#include "platform/win/windows.h"

#define TRIGGERTPL_API extern "C" SUITE_EXPORT

// Flags of a datatype entry (blocks 4000-4029).
#define KDMTMPL_TYPE_TAKES_WIDTH 0x01
#define KDMTMPL_TYPE_TAKES_SCALE 0x02
#define KDMTMPL_TYPE_CHARACTER 0x04
#define KDMTMPL_TYPE_NUMERIC 0x08
#define KDMTMPL_TYPE_DATETIME 0x10
#define KDMTMPL_TYPE_LARGE 0x20
#define KDMTMPL_TYPE_SUBSTITUTED 0x40

TRIGGERTPL_API DWORD WINAPI kdmtmpl_Version(void);
// The data block of an id (the low 16 bits are used), or null when the library has none. The
// caller locks it (LockResource) to read it and takes its size from SizeofResource on this
// library.
TRIGGERTPL_API HGLOBAL WINAPI kdmtmpl_LoadTemplate(DWORD id);
