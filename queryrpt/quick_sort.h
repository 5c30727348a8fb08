// The dataset's sort: a three-way quicksort over positions 0..n-1 of a sorter that compares and
// swaps positions. Median of three picks the pivot; the range is partitioned into smaller, equal
// and larger parts; the smaller outer part is sorted by recursion and the larger one by the loop,
// so the recursion depth stays logarithmic. Every comparison and swap stays inside the range and
// every step moves a bound, so the sort ends even when the comparison is not a consistent order
// (values of different types). It is not stable.
//
// The sorter offers: int Compare(uint32_t a, uint32_t b) (<0, 0, >0), void Swap(uint32_t a,
// uint32_t b), and bool Continue(), asked after every 1000 comparisons of a level; false stops
// the sort (QuickSort then returns false).
#pragma once

#include <cstdint>

template <typename Sorter> class CQuickSort {
  public:
    explicit CQuickSort(Sorter& sorter) : s_(sorter) {}

    bool Sort(uint32_t first, uint32_t n) {
        uint32_t comparisons = 0;
        while (n > 1) {
            if (n == 2) {
                if (Compare(first, first + 1, comparisons) > 0) s_.Swap(first, first + 1);
                return Continued(comparisons);
            }
            const uint32_t last = first + n - 1;
            const uint32_t middle = first + n / 2;
            // Median of three, left at `first`.
            if (Compare(middle, last, comparisons) > 0) s_.Swap(middle, last);
            if (Compare(middle, first, comparisons) > 0)
                s_.Swap(middle, first);
            else if (Compare(first, last, comparisons) > 0)
                s_.Swap(first, last);
            if (n == 3) {
                s_.Swap(first, middle);
                return Continued(comparisons);
            }
            // Scan upward: equal elements join the block after the pivot, larger ones are
            // exchanged with the next element from the top that is not larger.
            uint32_t equalEnd = first + 1;
            uint32_t low = first + 1;
            uint32_t high = last;
            while (low <= high) {
                const int c = Compare(low, first, comparisons);
                if (c < 0) {
                    ++low;
                } else if (c == 0) {
                    if (low != equalEnd) s_.Swap(low, equalEnd);
                    ++equalEnd;
                    ++low;
                } else {
                    while (high > low && Compare(high, first, comparisons) > 0)
                        --high;
                    if (high == low) break;
                    s_.Swap(low, high);
                    --high;
                }
                if (comparisons > kCallbackComparisons && !Continued(comparisons)) return false;
            }
            // Move the equal block (pivot included) next to the larger part.
            const uint32_t equalCount = equalEnd - first;
            const uint32_t smallCount = low - equalEnd;
            const uint32_t moved = equalCount < smallCount ? equalCount : smallCount;
            for (uint32_t k = 0; k < moved; ++k)
                s_.Swap(first + k, low - moved + k);
            const uint32_t largeCount = last + 1 - low;
            if (!Continued(comparisons)) return false;
            // Recurse into the smaller part, loop on the larger one.
            if (smallCount < largeCount) {
                if (!Sort(first, smallCount)) return false;
                first = low;
                n = largeCount;
            } else {
                if (!Sort(low, largeCount)) return false;
                n = smallCount;
            }
        }
        return true;
    }

  private:
    static constexpr uint32_t kCallbackComparisons = 1000;

    int Compare(uint32_t a, uint32_t b, uint32_t& comparisons) {
        ++comparisons;
        return s_.Compare(a, b);
    }
    // Asks the sorter to go on once a level has made more than 1000 comparisons.
    bool Continued(uint32_t& comparisons) {
        if (comparisons <= kCallbackComparisons) return true;
        comparisons = 0;
        return s_.Continue();
    }

    Sorter& s_;
};

template <typename Sorter> bool QuickSort(Sorter& sorter, uint32_t n) {
    CQuickSort<Sorter> sort(sorter);
    return sort.Sort(0, n);
}
