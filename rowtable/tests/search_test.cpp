/*
 * Checks how rows are found, compared, copied and merged through table and row handles. A helper
 * builds small three-column tables, and the tests read the results back as row numbers, cell
 * values and recorded warnings. Handle 0 plays two parts: as a result it says that nothing was
 * found or done, and as an argument it stands for no table. Cell values travel in one integer type
 * that may carry a number, a text or block pointer, or a nested table's handle, so the column's
 * type decides how a value is read.
 */
#include <cstring>

#include "fixture.h"
#include "platform/win/crtheap.h"

using Search = RowTableTest;

namespace {
// A table of (int32 id, string name, int16 code) rows.
HRTM People(std::initializer_list<std::tuple<int, const char*, int>> rows, UINT cache = 0) {
    const HRTM t = rtm_create("people", cache, 3);
    rtm_col_add(t, RTM_INT32, "Id");
    rtm_col_add(t, RTM_STRING, "Name");
    rtm_col_add(t, RTM_INT16, "Code");
    for (const auto& [id, name, code] : rows) {
        const HRTMROW r = rtm_row_add(t);
        rtm_row_set(t, r, 0, id);
        rtm_row_set(t, r, 1, reinterpret_cast<RTM_VAL>(name));
        rtm_row_set(t, r, 2, code);
    }
    return t;
}
} // namespace

TEST_F(Search, FindSkipsNullCellsButSeesUnsetOnes) {
    const HRTM t = rtm_create("t", 0, 0);
    rtm_col_add(t, RTM_INT32, "n");
    const HRTMROW r0 = rtm_row_add(t);
    const HRTMROW r1 = rtm_row_add(t);
    const HRTMROW r2 = rtm_row_add(t);
    rtm_row_set(t, r2, 0, 5); // rows 0 and 1 now read 0 without being set
    // Row 0 read the same 0 as row 1 until here. Once NULL it no longer matches, so the search for
    // 0 lands on row 1 and the count is 1, not 2.
    rtm_set_null(t, r0, 0);
    EXPECT_EQ(rtm_find_row(t, 0, 0), r1);
    EXPECT_EQ(rtm_find_row(t, 0, 5), r2);
    EXPECT_EQ(rtm_count_occurrences(t, 0, 0), 1);
    // A column that does not exist and a zero table handle give the same 0 as a search without a
    // match.
    EXPECT_EQ(rtm_find_row(t, 3, 0), 0u);
    EXPECT_EQ(rtm_find_row(0, 0, 0), 0u);
    EXPECT_EQ(rtm_count_occurrences(t, 7, 0), 0);
}

TEST_F(Search, TextSearchWithAndWithoutCase) {
    const HRTM t = People({{1, "alpha", 0}, {2, "Beta", 0}, {3, "beta", 0}}, 2);
    // Row numbers count from 0. The exact search passes over "Beta" in row 1 and stops at row 2,
    // while the search without case stops at row 1, the first in row order.
    EXPECT_EQ(rtm_get_nrow(rtm_find_row(t, 1, Text("beta"))), 2);
    EXPECT_EQ(rtm_get_nrow(rtm_find_row_no_case(t, 1, "BETA")), 1);
    EXPECT_EQ(rtm_find_row(t, 1, Text("gamma")), 0u);
    EXPECT_EQ(rtm_count_occurrences(t, 1, Text("beta")), 1);
    // Integer columns ignore case folding.
    EXPECT_EQ(rtm_get_nrow(rtm_find_row_no_case(t, 0, reinterpret_cast<const char*>(3))), 2);
}

TEST_F(Search, FindRowMulti) {
    const HRTM t = People({{5, "y", 1}, {4, "x", 1}, {5, "x", 2}, {5, "x", 3}});
    // The pairs must hold together in one row, and RTM_END_OF_PAIRS in the column field ends the
    // list. Row 0 fails on the name and row 1 on the id; rows 2 and 3 both match, and the earlier
    // one is returned.
    const RTMFINDPAIR both[] = {{0, 5}, {1, Text("x")}, {RTM_END_OF_PAIRS, 0}};
    EXPECT_EQ(rtm_get_nrow(rtm_find_row_multi(t, both)), 2);
    // A list without conditions has nothing to fail, so row 0 matches.
    const RTMFINDPAIR none[] = {{RTM_END_OF_PAIRS, 0}};
    EXPECT_EQ(rtm_get_nrow(rtm_find_row_multi(t, none)), 0);
    // Three rows hold id 5, yet the unknown column makes the whole search fail instead of being
    // passed over.
    const RTMFINDPAIR missingColumn[] = {{0, 5}, {9, 0}, {RTM_END_OF_PAIRS, 0}};
    EXPECT_EQ(rtm_find_row_multi(t, missingColumn), 0u);
    // Id 4 stands in row 1 and code 2 in row 2, so matches spread over two rows must not count.
    const RTMFINDPAIR noMatch[] = {{0, 4}, {2, 2}, {RTM_END_OF_PAIRS, 0}};
    EXPECT_EQ(rtm_find_row_multi(t, noMatch), 0u);
}

TEST_F(Search, CompareRows) {
    const HRTM t = People({{1, "a", 0}, {2, "b", 0}});
    const HRTM u = People({{1, "a", 0}});
    const HRTMROW a = rtm_nth_row(t, 0), b = rtm_nth_row(t, 1), c = rtm_nth_row(u, 0);
    EXPECT_LT(rtm_compare_rows(a, b, 0), 0);
    EXPECT_GT(rtm_compare_rows(b, a, 1), 0);
    EXPECT_EQ(rtm_compare_rows(a, c, 1), 0); // rows of two tables
    rtm_set_null(t, a, 1);
    EXPECT_LT(rtm_compare_rows(a, b, 1), 0); // "" against "b"
    rtm_set_null(t, b, 1);
    EXPECT_EQ(rtm_compare_rows(a, b, 1), 0); // both NULL
    EXPECT_TRUE(Warnings().empty());

    // A bad handle or column number gives 0, the same result as equal rows; the warning is what
    // tells them apart. The three warnings checked below follow the order of the three bad calls.
    EXPECT_EQ(rtm_compare_rows(a, b + 0x10000, 0), 0);
    EXPECT_EQ(rtm_compare_rows(a, b, 5), 0);
    // Handle c outlives its table here, and using it has to be noticed and reported.
    rtm_delete(u);
    EXPECT_EQ(rtm_compare_rows(a, c, 0), 0);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Internal error. Invalid row handle",
                                                    "Internal error. Invalid column number",
                                                    "Internal error. Reference to deleted RTM"}));
}

TEST_F(Search, RowCopyDuplicatesOwnedValues) {
    const HRTM s = rtm_create("s", 0, 0);
    rtm_col_add(s, RTM_STRING, "text");
    rtm_col_add(s, RTM_BLOB, "blob");
    rtm_col_add(s, RTM_NESTED, "child");
    rtm_col_add(s, RTM_DATETIME, "when");
    rtm_col_add(s, RTM_INT32, "n");
    const HRTMROW r = rtm_row_add(s);
    rtm_row_set(s, r, 0, Text("copied"));
    void* block = crt_malloc(4);
    std::memcpy(block, "blob", 4);
    rtm_row_set(s, r, 1, reinterpret_cast<RTM_VAL>(block));
    const HRTM child = rtm_create("kid", 0, 0);
    rtm_col_add(child, RTM_INT32, "v");
    rtm_row_set(child, rtm_row_add(child), 0, 77);
    // The cell holds the child's handle, so copying the bare number would leave two rows sharing
    // one table.
    rtm_row_set(s, r, 2, child);
    // Column 3 stays unset while column 4 is NULL; the copy has to keep these two states apart.
    rtm_set_null(s, r, 4);

    const HRTM d = rtm_create("d", 0, 0);
    for (int i = 0; i < rtm_get_ncols(s); ++i)
        rtm_col_add(d, rtm_col_type(s, i), rtm_col_name(s, i));
    const HRTMROW copy = rtm_row_copy(d, s, r);
    EXPECT_EQ(TextOf(0, copy), "copied");
    EXPECT_NE(rtm_row_val(1, copy), rtm_row_val(1, r));
    EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(rtm_row_val(1, copy)), "blob", 4), 0);
    const HRTM childCopy = static_cast<HRTM>(rtm_row_val(2, copy));
    EXPECT_NE(childCopy, child);
    EXPECT_EQ(rtm_row_val(0, rtm_nth_row(childCopy, 0)), 77);
    EXPECT_EQ(rtm_row_val(3, copy), -1); // the date without value stays unset
    EXPECT_EQ(rtm_is_null(3, copy), 0);
    EXPECT_EQ(rtm_is_null(4, copy), 1);
}

TEST_F(Search, RowCopyIntoMismatchedColumnsStoresNothingWrong) {
    const HRTM s = People({{1, "name", 2}});
    const HRTM d = rtm_create("d", 0, 0);
    rtm_col_add(d, RTM_STRING, "a"); // an int32 value must not be read as a text pointer
    rtm_col_add(d, RTM_STRING, "b");
    // The column names differ between the tables, so values go by position: the int32 finds a
    // string column and is dropped, the name fits column 1, and the code has no partner.
    const HRTMROW copy = rtm_row_copy(d, s, rtm_nth_row(s, 0));
    EXPECT_EQ(TextOf(0, copy), "");
    EXPECT_EQ(TextOf(1, copy), "name");
}

TEST_F(Search, AppendCopiesWholeTables) {
    const HRTM t = People({{1, "a", 1}, {2, "b", 2}, {3, "c", 3}});
    rtm_set_hidden(t, 2);
    // With 0 as the target a new table is made, which takes over the name, the columns and the
    // hidden mark as well as the rows.
    const HRTM copy = rtm_append(0, t);
    ASSERT_NE(copy, 0u);
    EXPECT_STREQ(rtm_name(copy), "people");
    EXPECT_EQ(rtm_get_nrows(copy), 3u);
    EXPECT_EQ(rtm_is_hidden(copy, 2), 2);
    EXPECT_EQ(TextOf(1, rtm_nth_row(copy, 2)), "c");

    EXPECT_EQ(rtm_append(copy, t), copy);
    EXPECT_EQ(rtm_get_nrows(copy), 6u);
    // The number of rows to copy has to be fixed before the first is added, or the loop would
    // chase its own new rows.
    EXPECT_EQ(rtm_append(t, t), t); // a table appended to itself doubles once
    EXPECT_EQ(rtm_get_nrows(t), 6u);

    const HRTM narrow = rtm_create("narrow", 0, 0);
    rtm_col_add(narrow, RTM_INT32, "Id");
    // One column against three is refused before a row is added, so the target stays empty.
    EXPECT_EQ(rtm_append(narrow, t), 0u);
    EXPECT_EQ(rtm_get_nrows(narrow), 0u);
    EXPECT_EQ(rtm_append(narrow, 0), narrow);
}

TEST_F(Search, AccumulateAddsNewKeysOnce) {
    const HRTM acc = rtm_create("acc", 0, 0);
    rtm_col_add(acc, RTM_STRING, "key");
    rtm_col_add(acc, RTM_INT32, "Id");
    rtm_col_add(acc, RTM_INT32, "onlyHere");
    rtm_row_set(acc, rtm_row_add(acc), 0, Text("b"));
    const HRTM in = rtm_create("in", 0, 0);
    rtm_col_add(in, RTM_INT32, "id");
    rtm_col_add(in, RTM_STRING, "KEY");
    // The accumulator already has "b", so rows "a" and "c" are added and its row count goes from 1
    // to 3. The second "a" is refused because the first one was added during the same call.
    for (auto [id, key] : {std::pair{1, "a"}, {2, "b"}, {3, "a"}, {4, "c"}}) {
        const HRTMROW r = rtm_row_add(in);
        rtm_row_set(in, r, 0, id);
        rtm_row_set(in, r, 1, Text(key));
    }
    // The key is spelled "key", "KEY" and "Key" in the three places, so columns are paired by name
    // without regard to case; their positions differ too.
    EXPECT_EQ(rtm_accumulate(acc, in, "Key"), 1);
    ASSERT_EQ(rtm_get_nrows(acc), 3u);
    EXPECT_EQ(TextOf(0, rtm_nth_row(acc, 1)), "a");
    EXPECT_EQ(rtm_row_val(1, rtm_nth_row(acc, 1)), 1); // the first input row of a key wins
    EXPECT_EQ(TextOf(0, rtm_nth_row(acc, 2)), "c");
    EXPECT_EQ(rtm_is_null(2, rtm_nth_row(acc, 2)), 1); // no partner column
    EXPECT_TRUE(Warnings().empty());

    EXPECT_EQ(rtm_accumulate(acc, 0, "key"), 0);
    EXPECT_EQ(rtm_accumulate(acc, in, "nothing"), 0);
    EXPECT_EQ(rtm_accumulate(acc, in, "id"), 1); // both have it
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "Internal error. Shape mismatch between accumulator and input rtm",
                              "Internal error. Invalid key column in 'rtm_accumulate' call"}));
}
