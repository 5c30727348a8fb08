// RtmIterator: walks the rows a table had when the iterator was made, in the order of its
// permutation, returning the rows that pass up to five equality filters. A table's ordering
// iterator (rtm_sort) is one too.
#pragma once

#include <cstdint>
#include <vector>

#include "rowtable/rowtable.h"

namespace rtm {

class RtmTable;

class RtmIterator {
  public:
    static constexpr int kMaxFilters = 5;

    explicit RtmIterator(RtmTable& table);

    void Reset() {
        position_ = 0;
        limit_ = static_cast<int32_t>(permutation_.size());
    }
    bool AddFilter(int column, RTM_VAL value);
    bool HasFilters() const { return filterCount_ > 0; }
    // Next row passing every filter; 0 at the end or when the table is gone.
    HRTMROW Next();
    // Row n of the order (the n-th passing row when there are filters); 0 when there is none.
    HRTMROW Nth(uint32_t n);
    // Stable sort of the permutation by up to three key columns (-1 = none), each by its column
    // type's order; false only when the table is gone.
    bool Sort(int key1, int key2, int key3);
    // The table the iterator walks, or nullptr when it was deleted.
    RtmTable* Table() const;

  private:
    bool Passes(RtmTable& table, uint32_t row) const;

    int32_t position_ = 0;
    uint16_t tableIndex_;
    uint64_t tableSerial_;
    std::vector<uint16_t> permutation_;
    int32_t limit_ = 0;
    struct Filter {
        int column = 0;
        RTM_VAL value = 0;
    };
    Filter filters_[kMaxFilters];
    int filterCount_ = 0;
};

} // namespace rtm
