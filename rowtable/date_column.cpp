/*
 * Keeps one date record per row in a vector indexed by the row number itself, while the cell flags
 * decide whether a row has a value. SetValue copies the caller's record in; GetValue hands out a
 * pointer into the vector, good only until the store grows or is cleared. Compare and Order read
 * cells through GetValue and stop at the first field that differs.
 */
#include <algorithm>
#include <climits>
#include <cstring>

#include "rowtable/columns.h"
#include "rowtable/table.h"

namespace rtm {

namespace {
// A date value of null or -1 is a date without value.
bool IsNoDate(RTM_VAL value) {
    return value == 0 || value == -1;
}

// The fields a date comparison looks at, in order.
int32_t RtmDateField(const RTMDATETIME& d, int i) {
    switch (i) {
    case 0:
        return d.year;
    case 1:
        return d.yearday;
    case 2:
        return d.hour;
    case 3:
        return d.minute;
    default:
        return d.second;
    }
}

int Difference(int32_t a, int32_t b) {
    const int64_t d = int64_t(a) - int64_t(b);
    // The 64-bit subtraction cannot overflow; the clamp then fits it to int: 2000000000 minus
    // -2000000000 gives 2147483647. The floor of INT_MIN + 1 keeps the result negatable.
    return static_cast<int>(std::clamp<int64_t>(d, INT_MIN + 1, INT_MAX));
}
} // namespace

void RtmDateColumn::SetValue(uint32_t row, RTM_VAL value) {
    RTMDATETIME record{};
    const bool noDate = IsNoDate(value);
    // Copied before BeginSet and the resize, since value may point into this very store, as
    // GetValue's result does.
    if (!noDate) std::memcpy(&record, reinterpret_cast<const void*>(value), sizeof record);
    BeginSet(row);
    if (noDate) {
        // Nothing to copy: the cell holds no date.
        ChangeCellFlags(row, RTM_FLAG_NULL, FlagMode::Or);
        return;
    }
    // Rounds up to a multiple of 16: row 0 gives 64 records, row 64 gives 128.
    if (row >= store_.size()) store_.resize((size_t(row) + 64) / 16 * 16, RTMDATETIME{});
    store_[row] = record;
}

RTM_VAL RtmDateColumn::GetValue(uint32_t row) {
    if (!HasValue(row) || row >= store_.size()) return -1;
    return reinterpret_cast<RTM_VAL>(&store_[row]);
}

void RtmDateColumn::EmptyCell(uint32_t row) {
    if (row >= HighWater()) return;
    ResetCellFlags(row);
}

// Note the sign: the argument's field minus the cell's field.
int RtmDateColumn::Compare(uint32_t row, RTM_VAL value) {
    const RTM_VAL cell = GetValue(row);
    if (IsNoDate(cell) || IsNoDate(value)) return 1;
    const auto& a = *reinterpret_cast<const RTMDATETIME*>(cell);
    const auto& b = *reinterpret_cast<const RTMDATETIME*>(value);
    for (int i = 0; i < 5; ++i)
        if (int d = Difference(RtmDateField(b, i), RtmDateField(a, i))) return d;
    return 0;
}

// Dates without value first, then ascending.
int RtmDateColumn::Order(uint32_t a, uint32_t b) {
    const RTM_VAL x = GetValue(a), y = GetValue(b);
    // Gives -1 when only a lacks a date, 1 when only b does, 0 when both do.
    if (IsNoDate(x) || IsNoDate(y)) return int(!IsNoDate(x)) - int(!IsNoDate(y));
    const auto& p = *reinterpret_cast<const RTMDATETIME*>(x);
    const auto& q = *reinterpret_cast<const RTMDATETIME*>(y);
    for (int i = 0; i < 5; ++i)
        if (int d = Difference(RtmDateField(p, i), RtmDateField(q, i))) return d;
    return 0;
}

int RtmDateColumn::MemoryUsed() const {
    return BaseMemory() + 69 + 36 * static_cast<int>(store_.size());
}

void RtmDateColumn::ClearStores() {
    RtmColumn::ClearStores();
    decltype(store_)().swap(store_);
}

} // namespace rtm
