#include "rowtable/columns.h"
#include "rowtable/table.h"

namespace rtm {

RtmNestedColumn::~RtmNestedColumn() {
    // The cache block belongs to the table and is gone by now only after all columns are;
    // the table destroys its columns before its block.
    std::vector<uint16_t> owned;
    if (Cache().cached)
        for (uint32_t row = 0; row < table_.RowsKept(); ++row)
            if (uint16_t h = static_cast<uint16_t>(CellValue(CacheCell(row)))) owned.push_back(h);
    for (uint32_t h : store_)
        if (h) owned.push_back(static_cast<uint16_t>(h));
    for (uint16_t h : owned)
        registry::Delete(h);
}

uint16_t RtmNestedColumn::Raw(uint32_t row) {
    if (IsCachedRow(row)) return static_cast<uint16_t>(CellValue(CacheCell(row)));
    const uint32_t index = StoreIndex(row);
    return index < store_.size() ? static_cast<uint16_t>(store_[index]) : 0;
}

void RtmNestedColumn::SetRawId(uint32_t row, uint16_t id) {
    if (IsCachedRow(row)) {
        SetCellValue(CacheCell(row), id);
        return;
    }
    const uint32_t index = StoreIndex(row);
    if (!id && index >= store_.size()) return;
    GrowStore(store_, index, 0u);
    store_[index] = id;
}

void RtmNestedColumn::SetValue(uint32_t row, RTM_VAL value) {
    const uint16_t handle = static_cast<uint16_t>(value);
    // Setting the table a cell already owns must not delete it.
    if (handle && row < HighWater() && Raw(row) == handle) SetRawId(row, 0);
    BeginSet(row);
    SetRawId(row, handle);
    if (!IsCachedRow(row)) GrowStore(store_, StoreIndex(row), 0u);
}

RTM_VAL RtmNestedColumn::GetValue(uint32_t row) {
    return HasValue(row) ? Raw(row) : 0;
}

RTM_VAL RtmNestedColumn::GetCopy(uint32_t row) {
    const uint16_t handle = static_cast<uint16_t>(GetValue(row));
    return handle ? rtm_append(0, handle) : 0;
}

void RtmNestedColumn::EmptyCell(uint32_t row) {
    if (row >= HighWater()) return;
    const uint16_t handle = Raw(row);
    SetRawId(row, 0);
    ResetCellFlags(row);
    if (handle) registry::Delete(handle);
}

int RtmNestedColumn::Compare(uint32_t row, RTM_VAL value) {
    return GetValue(row) == static_cast<uint16_t>(value) ? 0 : 1;
}

int RtmNestedColumn::Order(uint32_t a, uint32_t b) {
    return ThreeWay(GetValue(a), GetValue(b));
}

int RtmNestedColumn::MemoryUsed() const {
    return BaseMemory() + 81 + 4 * static_cast<int>(store_.size());
}

void RtmNestedColumn::ClearStores() {
    RtmColumn::ClearStores();
    for (uint32_t h : store_)
        if (h) registry::Delete(h);
    std::vector<uint32_t>().swap(store_);
}

} // namespace rtm
