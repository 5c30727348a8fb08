// The largest block of memory the engine takes for one work buffer: the in-memory part of a row
// file, a row index, the sort keys of one sort. A buffer that would be larger, or that cannot be
// allocated, makes its owner fall back to its file form (the row file spills to disk, the index
// moves to its temporary file, the sort keys go to a key file). Tests lower the limit to reach
// those fallbacks with small data.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

size_t WorkBufferLimit();
// 0 restores the default (1 GiB).
void SetWorkBufferLimit(size_t bytes);
// Whether a buffer of that many bytes may be taken (count x size without overflow).
bool WorkBufferAllows(size_t count, size_t size);
