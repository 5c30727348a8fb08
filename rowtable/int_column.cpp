#include "rowtable/columns.h"
#include "rowtable/table.h"

namespace rtm {

void RtmIntColumn::Store(uint32_t row, int32_t value, bool grow) {
    if (IsCachedRow(row)) {
        SetCellValue(CacheCell(row), static_cast<uint32_t>(value));
        return;
    }
    const uint32_t index = StoreIndex(row);
    if (!grow && index >= store_.size()) return;
    GrowStore(store_, index, 0);
    store_[index] = value;
}

void RtmIntColumn::SetValue(uint32_t row, RTM_VAL value) {
    if (Append(row, value)) return;
    BeginSet(row);
    Store(row, Normalise(value), true);
}

void RtmIntColumn::EmptyCell(uint32_t row) {
    if (row >= HighWater()) return;
    Store(row, 0, false);
    ResetCellFlags(row);
}

int RtmIntColumn::Compare(uint32_t row, RTM_VAL value) {
    const int32_t cell = static_cast<int32_t>(GetValue(row));
    const int32_t v = Normalise(value);
    if (Type() == RTM_INT16) return cell - v;
    return cell < v ? -1 : cell > v ? 1 : 0;
}

int RtmIntColumn::Order(uint32_t a, uint32_t b) {
    return ThreeWay(GetValue(a), GetValue(b));
}

int RtmIntColumn::MemoryUsed() const {
    return BaseMemory() + 81 + 4 * static_cast<int>(store_.size());
}

void RtmIntColumn::ClearStores() {
    RtmColumn::ClearStores();
    store_.clear();
    store_.shrink_to_fit();
}

} // namespace rtm
