/*
 * Keeps each cell's value as a C runtime heap block that the column owns, in a store indexed by
 * the row number itself. SetValue takes over the caller's block, GetValue lends the stored pointer
 * and GetCopy hands out a duplicate. No length is stored, because the heap's own block size serves
 * as the value's size.
 */
#include <algorithm>
#include <cstring>

#include "platform/win/crtheap.h"
#include "rowtable/columns.h"
#include "rowtable/table.h"

namespace rtm {

namespace {
// A null block counts as size 0, so a cell without a value measures and compares as empty.
size_t BlockSize(const void* block) {
    return block ? crt_msize(block) : 0;
}
} // namespace

RtmBlobColumn::~RtmBlobColumn() {
    for (void* block : store_)
        crt_free(block);
}

void RtmBlobColumn::SetValue(uint32_t row, RTM_VAL value) {
    void* block = reinterpret_cast<void*>(value);
    // Setting the block a cell already owns must not free it.
    if (block && row < store_.size() && store_[row] == block) store_[row] = nullptr;
    BeginSet(row);
    GrowStore(store_, row, static_cast<void*>(nullptr));
    store_[row] = block;
}

RTM_VAL RtmBlobColumn::GetValue(uint32_t row) {
    if (!HasValue(row) || row >= store_.size()) return 0;
    return reinterpret_cast<RTM_VAL>(store_[row]);
}

RTM_VAL RtmBlobColumn::GetCopy(uint32_t row) {
    const void* block = reinterpret_cast<const void*>(GetValue(row));
    if (!block) return 0;
    const size_t size = crt_msize(block);
    void* copy = crt_malloc(size);
    if (copy && size) std::memcpy(copy, block, size);
    return reinterpret_cast<RTM_VAL>(copy);
}

int RtmBlobColumn::ValueSize(uint32_t row) {
    return static_cast<int>(BlockSize(reinterpret_cast<const void*>(GetValue(row))));
}

void RtmBlobColumn::EmptyCell(uint32_t row) {
    if (row >= HighWater()) return;
    if (row < store_.size()) {
        crt_free(store_[row]);
        // Nulling the slot keeps ClearStores and the destructor from freeing the block a second
        // time.
        store_[row] = nullptr;
    }
    ResetCellFlags(row);
}

namespace {
int CompareBlocks(const void* a, const void* b) {
    const size_t sa = BlockSize(a), sb = BlockSize(b);
    const size_t common = std::min(sa, sb);
    // Either pointer may be null when the common size is 0. Blocks 01 02 and 01 02 00 agree over 2
    // bytes, so the sizes decide and the shorter one sorts first.
    if (common) {
        if (int c = std::memcmp(a, b, common)) return c;
    }
    return sa < sb ? -1 : sa > sb ? 1 : 0;
}
} // namespace

int RtmBlobColumn::Compare(uint32_t row, RTM_VAL value) {
    return CompareBlocks(reinterpret_cast<const void*>(GetValue(row)),
                         reinterpret_cast<const void*>(value));
}

int RtmBlobColumn::Order(uint32_t a, uint32_t b) {
    return CompareBlocks(reinterpret_cast<const void*>(GetValue(a)),
                         reinterpret_cast<const void*>(GetValue(b)));
}

int RtmBlobColumn::MemoryUsed() const {
    int total = BaseMemory() + 81 + 4 * static_cast<int>(store_.size());
    for (const void* block : store_)
        total += static_cast<int>(BlockSize(block));
    return total;
}

void RtmBlobColumn::ClearStores() {
    RtmColumn::ClearStores();
    // EmptyAll has already nulled the slots below the high-water row; this frees blocks left at or
    // past it.
    for (void* block : store_)
        crt_free(block);
    std::vector<void*>().swap(store_);
}

} // namespace rtm
