#include "rowtable/iterator.h"

#include <algorithm>
#include <numeric>

#include "rowtable/table.h"

namespace rtm {

RtmIterator::RtmIterator(RtmTable& table)
    : tableIndex_(table.Index()), tableSerial_(table.Serial()),
      permutation_(std::min(table.RowCount(), kMaxRows)) {
    std::iota(permutation_.begin(), permutation_.end(), uint16_t{0});
    Reset();
}

RtmTable* RtmIterator::Table() const {
    RtmTable* table = registry::Lookup(tableIndex_);
    return table && table->Serial() == tableSerial_ ? table : nullptr;
}

bool RtmIterator::AddFilter(int column, RTM_VAL value) {
    if (filterCount_ >= kMaxFilters) return false;
    filters_[filterCount_++] = Filter{column, value};
    return true;
}

// A filter on a column that does not exist lets no row pass.
bool RtmIterator::Passes(RtmTable& table, uint32_t row) const {
    for (int i = 0; i < filterCount_; ++i) {
        RtmColumn* column = table.Column(filters_[i].column);
        if (!column || column->Compare(row, filters_[i].value) != 0) return false;
    }
    return true;
}

HRTMROW RtmIterator::Next() {
    RtmTable* table = Table();
    if (!table) return 0;
    while (position_ < limit_) {
        const uint32_t row = permutation_[position_++];
        // Rows removed since the iterator was made are no longer returned.
        if (row >= table->RowCount()) continue;
        if (Passes(*table, row)) return MakeRow(tableIndex_, row);
    }
    return 0;
}

HRTMROW RtmIterator::Nth(uint32_t n) {
    if (!HasFilters()) {
        if (n >= static_cast<uint32_t>(limit_) || !Table()) return 0;
        return MakeRow(tableIndex_, permutation_[n]);
    }
    Reset();
    HRTMROW row = 0;
    for (uint32_t i = 0; i <= n; ++i)
        if (!(row = Next())) break;
    return row;
}

bool RtmIterator::Sort(int key1, int key2, int key3) {
    RtmTable* table = Table();
    if (!table) return false;
    std::vector<RtmColumn*> keys;
    for (int key : {key1, key2, key3}) {
        if (key == -1) continue;
        // A key that names no column does not take part.
        if (RtmColumn* column = table->Column(key)) keys.push_back(column);
    }
    std::stable_sort(permutation_.begin(), permutation_.end(), [&](uint16_t a, uint16_t b) {
        for (RtmColumn* column : keys)
            if (int c = column->Order(a, b)) return c < 0;
        return false;
    });
    Reset();
    return true;
}

} // namespace rtm
