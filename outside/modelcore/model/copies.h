// Blocks that the model core hands out as copies for the caller to release: allocated among
// the kdm memory blocks (allocator.cpp) with a mark, so that their releases can be counted.
#pragma once

namespace modelcore {

// A zero-filled kdm block of size bytes, counted as a copy made.
void* AllocCopyBlock(unsigned long size);

struct CopyCounts {
    long made = 0;
    long released = 0;
    long refused = 0; // kdmFreeMem of an address that is no live block
};
CopyCounts GetCopyCounts();
// A release that the core refused elsewhere (uds_delete of a list it keeps).
void CountRefusedRelease();

} // namespace modelcore
