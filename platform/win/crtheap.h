// The C run-time heap shared by the suite's modules and their callers.
//
// Blocks remember their exact requested size: crt_msize gives back exactly what was asked for,
// which the row table library relies on when it takes a block's size from the heap
// (malloc_usable_size would report the allocator's rounded-up size instead).
#pragma once

#include "platform/win/types.h"

extern "C" {
SUITE_EXPORT void* crt_malloc(size_t size);
SUITE_EXPORT void* crt_calloc(size_t count, size_t size);
SUITE_EXPORT void* crt_realloc(void* block, size_t size);
SUITE_EXPORT void crt_free(void* block);
// Exact size of a block from this heap; 0 for nullptr.
SUITE_EXPORT size_t crt_msize(const void* block);
// Nonzero when the pointer is the start of a live block of this heap (checked by a tag word).
SUITE_EXPORT int crt_is_heap_block(const void* block);
}
