// The item filter engine: a short filter text over one string, number or time item is compiled
// once into a graph of tests and then applied to items one at a time.
//
// A filter text starts with a type line ("$$$string", "$$$number" or "$$$time") and goes on with
// an expression in that type's vocabulary. The four functions are reachable by name and by the
// ordinals 1 to 4 through GetProcAddress. Errors come back as text in a buffer that the caller
// supplies (cut to its size, always terminated) and as null or 0 results; nothing is raised.
//
// The library keeps its scanner, parser and error state in module state: calls must not overlap.
#pragma once

#include <stdint.h>

#include "platform/win/types.h"

#define HNFILTER_API extern "C" SUITE_EXPORT

// A compiled filter.
typedef struct HnFilter* HNFILTER;

// The item word, pointer-sized: for a string filter a pointer to a zero-terminated text (a null
// text pointer counts as a missing item); for a number filter a signed 32-bit integer (the low 32
// bits of the word); for a time filter a count of seconds since 1970-01-01 00:00 UTC.
typedef intptr_t HNFILTERITEM;

// Does nothing; a host may call it first.
HNFILTER_API void WINAPI HnFilterInit(void);
// Compiles a filter text. Returns null when the text has an error; the message is then copied to
// the buffer. With a buffer size of 0 (or less) the buffer is neither emptied nor filled.
HNFILTER_API HNFILTER WINAPI HnFilterCreate(const char* text, char* errorBuffer, int errorSize);
// 1 when the item passes, 0 when it does not or the evaluation failed (then the buffer holds the
// message, such as "Divide by zero"). A null item pointer is a missing item.
HNFILTER_API int WINAPI HnFilterApply(HNFILTER filter, const HNFILTERITEM* item, char* errorBuffer,
                                      int errorSize);
// Releases a filter; the handle must not be used again. A null handle is ignored.
HNFILTER_API void WINAPI HnFilterDestroy(HNFILTER filter);
