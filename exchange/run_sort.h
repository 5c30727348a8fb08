// The run sort of the association list and of record numbers: up to 256 elements are sorted in
// one piece by a quicksort; more are sorted in runs of 256 (the last one shorter), and the
// sorted prefix is then merged with the next run, run by run. When a merge finds two elements
// equal it takes the one of the next run first. After each run is sorted and after each merge
// step, `busy` is called (the libraries switch the mouse cursor there).
//
// `compare(a, b)` returns a negative, zero or positive number. The sort stays within its array
// whatever the comparison returns. Costs O(n log n) comparisons for the runs' sorts on average
// (O(256^2) per run at worst) and O(n^2 / 256) element moves for the merges.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace exchange {

constexpr size_t kSortRun = 256;

namespace detail {

// Quicksort of [lo, hi) with the middle element as pivot; every index is checked against the
// range, so an inconsistent comparison cannot lead it outside.
template <class T, class Compare>
void QuickSort(T* v, ptrdiff_t lo, ptrdiff_t hi, Compare& compare) {
    while (hi - lo > 1) {
        std::swap(v[lo + (hi - lo) / 2], v[hi - 1]);
        const T& pivot = v[hi - 1];
        ptrdiff_t store = lo;
        for (ptrdiff_t i = lo; i < hi - 1; ++i) {
            if (compare(v[i], pivot) < 0) std::swap(v[i], v[store++]);
        }
        std::swap(v[store], v[hi - 1]);
        // Recurse into the smaller side, loop on the larger one: the depth stays logarithmic.
        if (store - lo < hi - store - 1) {
            QuickSort(v, lo, store, compare);
            lo = store + 1;
        } else {
            QuickSort(v, store + 1, hi, compare);
            hi = store;
        }
    }
}

} // namespace detail

template <class T, class Compare, class Busy>
void RunSort(std::vector<T>& v, Compare compare, Busy busy) {
    const size_t n = v.size();
    if (n <= kSortRun) {
        detail::QuickSort(v.data(), 0, static_cast<ptrdiff_t>(n), compare);
        busy();
        return;
    }
    for (size_t start = 0; start < n; start += kSortRun) {
        const size_t end = start + kSortRun < n ? start + kSortRun : n;
        detail::QuickSort(v.data(), static_cast<ptrdiff_t>(start), static_cast<ptrdiff_t>(end),
                          compare);
        busy();
    }
    std::vector<T> merged;
    merged.reserve(n);
    for (size_t runStart = kSortRun; runStart < n; runStart += kSortRun) {
        const size_t runEnd = runStart + kSortRun < n ? runStart + kSortRun : n;
        merged.clear();
        size_t a = 0, b = runStart;
        while (a < runStart && b < runEnd) {
            // Equal elements: the next run's comes first.
            if (compare(v[b], v[a]) <= 0)
                merged.push_back(std::move(v[b++]));
            else
                merged.push_back(std::move(v[a++]));
        }
        while (a < runStart)
            merged.push_back(std::move(v[a++]));
        while (b < runEnd)
            merged.push_back(std::move(v[b++]));
        std::move(merged.begin(), merged.end(), v.begin());
        busy();
    }
}

} // namespace exchange
