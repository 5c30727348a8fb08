// The tables behind the stored table file data/sample_tables.rtm, and the writes that made it.
//
// MakeSampleTables builds them in a registry without tables (so the nested tables get the same
// handles, which the file carries as their ids); WriteSampleTables writes them one after another in
// the order ReadSampleTables expects. They cover every column type, NULL and empty cells, column
// flags, cell flags that do not travel, rows kept in the row cache (texts in its string areas and
// on the heap), nested tables in cached and uncached rows, row ranges, row filters, a sorted table
// and an incremental write.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/crtheap.h"
#include "rowtable/rowtable.h"

namespace sample {

constexpr int kMixedRows = 300;

struct Tables {
    HRTM mixed = 0;  // every column type, rows in cache
    HRTM sorted = 0; // ordered by rtm_sort
    HRTM bare = 0;   // no name, one column, no rows
};

inline RTM_VAL Val(const void* p) {
    return reinterpret_cast<RTM_VAL>(p);
}

// A small table of (int16 n, string name) to hang in a nested cell.
inline HRTM Kid(int n) {
    const HRTM kid = rtm_create(("kid" + std::to_string(n)).c_str(), 0, 2);
    rtm_col_add(kid, RTM_INT16, "n");
    rtm_col_add(kid, RTM_STRING, "name");
    for (int i = 0; i <= n % 3; ++i) {
        const HRTMROW r = rtm_row_add(kid);
        rtm_row_set(kid, r, 0, n * 10 + i);
        rtm_row_set(kid, r, 1, Val(("kid row " + std::to_string(i)).c_str()));
    }
    return kid;
}

// The mixed table of the stored file has kMixedRows rows; larger ones follow the same pattern.
inline HRTM MakeMixed(int rows = kMixedRows) {
    const HRTM t = rtm_create("mixed", 20, 6);
    rtm_col_add(t, RTM_INT16, "small");
    rtm_col_add(t, RTM_INT32, "big");
    rtm_col_add(t, RTM_STRING, "text");
    rtm_col_add(t, RTM_DATETIME, "when");
    rtm_col_add(t, RTM_BLOB, "bytes");
    rtm_col_add(t, RTM_NESTED, "kids");
    rtm_col_init_null(t, 1);
    rtm_set_hidden(t, 2);
    for (int i = 0; i < rows; ++i) {
        const HRTMROW r = rtm_row_add(t);
        if (i % 7 != 3) rtm_row_set(t, r, 0, i * 37 - 5000);
        if (i % 5 != 1)
            rtm_row_set(t, r, 1, static_cast<int32_t>(i % 2 ? -int64_t(i) * 1000003 : i * 7919));
        // Texts from empty to longer than a cache string area or a short-string buffer.
        if (i % 11 != 4) rtm_row_set(t, r, 2, Val(std::string(i % 41, char('a' + i % 26)).c_str()));
        if (i % 4 != 2) {
            const RTMDATETIME d{i % 60,      i % 59, i % 24,  1 + i % 28, i % 12,
                                80 + i % 50, i % 7,  i % 366, i % 2};
            rtm_row_set(t, r, 3, Val(&d));
        }
        if (i % 3 == 0) {
            const size_t size = static_cast<size_t>(i % 19);
            auto* block = static_cast<unsigned char*>(crt_malloc(size));
            for (size_t k = 0; k < size; ++k)
                block[k] = static_cast<unsigned char>(i + k * 31);
            rtm_row_set(t, r, 4, Val(block));
        }
        if (i % 29 == 2) rtm_row_set(t, r, 5, Kid(i));
        // NULL cells, with and without a value before.
        if (i % 13 == 6) rtm_set_null(t, r, 0);
        if (i % 17 == 9) rtm_set_null(t, r, 2);
        if (i % 23 == 10) rtm_set_null(t, r, 3);
        // Cell flags of the caller's own do not travel.
        if (i % 9 == 5) rtm_set_flag(t, r, 1, 0x10 | 0x02, 1);
        // Cached texts that grow move to the heap.
        if (i % 6 == 1) rtm_string_cat(t, r, 2, "+tail");
    }
    return t;
}

inline HRTM MakeSorted() {
    const HRTM t = rtm_create("sorted", 0, 2);
    rtm_col_add(t, RTM_STRING, "key");
    rtm_col_add(t, RTM_INT32, "n");
    for (int i = 0; i < 50; ++i) {
        const HRTMROW r = rtm_row_add(t);
        char key[16];
        std::snprintf(key, sizeof key, "k%02d", (i * 17) % 50);
        rtm_row_set(t, r, 0, Val(key));
        rtm_row_set(t, r, 1, i);
    }
    rtm_sort(t, 0, -1, -1);
    return t;
}

inline Tables MakeSampleTables() {
    Tables s;
    s.mixed = MakeMixed();
    s.sorted = MakeSorted();
    s.bare = rtm_create("", 0, 1);
    rtm_col_add(s.bare, RTM_INT32, "only");
    return s;
}

// Keeps the rows whose row number is not a multiple of 3.
inline int CALLBACK NotThirds(HRTMROW row, void*) {
    return rtm_get_nrow(row) % 3 != 0;
}

// The rows of the mixed table that the incremental write stores, in its order.
constexpr int kIncrementalRows[] = {299, 0, 250, 19, 20, 21, 7};

// The writes of the stored file; 1 when all of them succeeded.
inline int WriteSampleTables(HFILE file, const Tables& s) {
    int ok = rtm_write(file, s.mixed, 1, -1, -1, nullptr, nullptr);
    ok &= rtm_write(file, s.mixed, 2, 5, 250, NotThirds, nullptr);
    ok &= rtm_write(file, s.sorted, 3, 10, -1, nullptr, nullptr);
    ok &= rtm_write(file, s.bare, 4, -1, -1, nullptr, nullptr);
    ok &= rtm_write_begin(file, s.mixed, 5);
    for (int row : kIncrementalRows)
        ok &= rtm_write_row(rtm_nth_row(s.mixed, static_cast<UINT>(row)));
    ok &= rtm_write_end(s.mixed);
    return ok;
}

} // namespace sample
