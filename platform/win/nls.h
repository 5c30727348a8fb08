// Locale comparison of ANSI text (code page 1252, en-US word sort), as the system compares text
// for users: letters alphabetically whatever their case and accents, then accents, then case
// (lower case first); digits before letters, symbols before digits; control characters carry no
// weight; hyphens and apostrophes count only when everything else is equal. VarBstrCmp uses the
// same rules. Comparing allocates nothing; sort keys (LCMapStringA) compare byte by byte in the
// same order.
#pragma once

#include "platform/win/types.h"

#define NORM_IGNORECASE 0x00000001u
#define NORM_IGNORENONSPACE 0x00000002u
#define NORM_IGNORESYMBOLS 0x00000004u
#define SORT_STRINGSORT 0x00001000u
#define LCMAP_SORTKEY 0x00000400u

#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT 0x0400u
#endif

extern "C" {
// Lengths of -1 run to the NUL. Returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 for a
// null text with a nonzero length.
SUITE_EXPORT int CompareStringA(DWORD locale, DWORD flags, LPCSTR a, int lengthA, LPCSTR b,
                                int lengthB);
// -1, 0 or 1 by CompareStringA of the user locale, case-sensitive or not; a null text sorts
// before any other.
SUITE_EXPORT int lstrcmpA(LPCSTR a, LPCSTR b);
SUITE_EXPORT int lstrcmpiA(LPCSTR a, LPCSTR b);
// With LCMAP_SORTKEY (and any of the comparison flags above): the sort key of the text, a byte
// string that compares with memcmp as CompareStringA compares the texts under the same flags;
// it ends with a 0 byte, which the length returned counts. A destination length of 0 asks for
// the length; a destination too small gives 0 (ERROR_INSUFFICIENT_BUFFER). Other mappings are not
// offered (0, ERROR_INVALID_PARAMETER).
SUITE_EXPORT int LCMapStringA(DWORD locale, DWORD flags, LPCSTR source, int sourceLength,
                              LPSTR destination, int destinationLength);
}
#define CompareString CompareStringA
#define lstrcmp lstrcmpA
#define lstrcmpi lstrcmpiA
#define LCMapString LCMapStringA
