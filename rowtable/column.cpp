/*
 * Maintains the state that column classes share: flags, the high-water row and the place in the
 * table's row cache. Releasing values is left to each class's EmptyCell, which EmptyAll calls for
 * the rows below the high-water row.
 */
#include "rowtable/column.h"

#include <algorithm>

#include "rowtable/table.h"

namespace rtm {

RtmColumn::RtmColumn(RtmTable& table, int type, std::string name)
    : table_(table), type_(type), name_(std::move(name)) {}

// Only the marks move. BeginSet releases nothing at or past the high-water row, so cells above the
// limit must be emptied beforehand.
void RtmColumn::LowerHighWater(uint32_t limit) {
    highWater_ = std::min(highWater_, limit);
    cache_.cachedHighWater = std::min<int>(cache_.cachedHighWater, static_cast<int>(limit));
}

namespace {
void ApplyFlags(uint8_t& flags, uint8_t bits, FlagMode mode) {
    switch (mode) {
    case FlagMode::Or:
        flags |= bits;
        break;
    case FlagMode::AndNot:
        flags &= static_cast<uint8_t>(~bits);
        break;
    case FlagMode::Assign:
        flags = bits;
        break;
    }
}
} // namespace

// Flag bytes that already exist keep their bits; uncached rows without one read the new column
// flags.
void RtmColumn::ChangeColumnFlags(uint8_t bits, FlagMode mode) {
    ApplyFlags(columnFlags_, bits, mode);
}

void RtmColumn::ChangeCellFlags(uint32_t row, uint8_t bits, FlagMode mode) {
    ApplyFlags(FlagByte(row), bits, mode);
}

uint8_t* RtmColumn::GrowFlagStore(uint32_t end) {
    if (end > rowFlags_.size()) rowFlags_.resize(end, columnFlags_);
    return rowFlags_.data();
}

uint32_t RtmColumn::FirstFreshStoreRow(uint32_t first) const {
    return std::max({first, highWater_, CachedRows()});
}

uint8_t& RtmColumn::GrowFlagByte(uint32_t index) {
    GrowStore(rowFlags_, index, columnFlags_);
    return rowFlags_[index];
}

void RtmColumn::AttachToCache(int cellOffset, int stringOffset) {
    cache_.cached = 1;
    cache_.cellOffset = cellOffset;
    cache_.stringNext = stringOffset;
    cache_.stringLeft = CacheStringBytes();
    cache_.cachedHighWater = 0;
    // Store indexes shift with this count: with 10 rows kept, row 12 moves from index 12 to 2, so
    // the stores must be empty by now.
    cachedRows_ = table_.RowsKept();
    cacheCells_ = table_.CacheBlock() + cellOffset;
}

void RtmColumn::DetachFromCache() {
    cache_ = RtmCacheDescriptor{};
    cachedRows_ = 0;
    cacheCells_ = nullptr;
}

void RtmColumn::EmptyAll() {
    for (uint32_t row = highWater_; row-- > 0;)
        EmptyCell(row);
    // Reset only after the loop, since an EmptyCell may ignore rows at or past the mark.
    highWater_ = 0;
    cache_.cachedHighWater = 0;
    rowFlags_.clear();
}

void RtmColumn::ClearStores() {
    EmptyAll();
    rowFlags_.shrink_to_fit();
}

// Single-byte writes suit cells 5 bytes apart, which need not be aligned for a 32-bit store. The
// flag byte in cell[0] is left alone.
void RtmColumn::SetCellValue(uint8_t* cell, uint32_t value) {
    cell[1] = static_cast<uint8_t>(value);
    cell[2] = static_cast<uint8_t>(value >> 8);
    cell[3] = static_cast<uint8_t>(value >> 16);
    cell[4] = static_cast<uint8_t>(value >> 24);
}

void RtmColumn::ResetCellFlags(uint32_t row, uint8_t keep) {
    uint8_t& flags = FlagByte(row);
    // With column flags 0x01, old flags 0x06 and keep 0x02, the result is 0x03.
    flags = static_cast<uint8_t>(columnFlags_ | (flags & keep));
}

int RtmColumn::BaseMemory() const {
    return static_cast<int>(name_.size() + rowFlags_.size() + 1);
}

} // namespace rtm
