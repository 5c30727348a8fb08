#include <cstring>

#include "fixture.h"

using Iterating = RowTableTest;

namespace {
HRTM Numbers(std::initializer_list<std::pair<int, const char*>> rows) {
    const HRTM t = rtm_create("numbers", 0, 2);
    rtm_col_add(t, RTM_INT32, "n");
    rtm_col_add(t, RTM_STRING, "s");
    for (const auto& [n, s] : rows) {
        const HRTMROW r = rtm_row_add(t);
        rtm_row_set(t, r, 0, n);
        rtm_row_set(t, r, 1, reinterpret_cast<RTM_VAL>(s));
    }
    return t;
}

std::vector<int> Walk(HRTMITER it) {
    std::vector<int> rows;
    while (HRTMROW r = rtm_iter_get(it))
        rows.push_back(rtm_get_nrow(r));
    return rows;
}
} // namespace

TEST_F(Iterating, FiltersSelectRowsAndNewRowsStayUnseen) {
    const HRTM t = Numbers({{1, "a"}, {2, "b"}, {1, "c"}, {1, "a"}});
    HRTMITER it = rtm_iter_create(t);
    rtm_row_set(t, rtm_row_add(t), 0, 1); // after the iterator was made
    EXPECT_EQ(Walk(it), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(rtm_iter_add_int_filter(it, 0, 1), 1);
    EXPECT_EQ(rtm_iter_add_string_filter(it, 1, "a"), 1);
    EXPECT_EQ(Walk(it), std::vector<int>{}); // position is at the end until reset
    rtm_iter_reset(it);
    EXPECT_EQ(Walk(it), (std::vector<int>{0, 3}));
    rtm_iter_destroy(it);

    EXPECT_EQ(rtm_iter_create(0), nullptr);
    EXPECT_EQ(rtm_iter_get(nullptr), 0u);
    rtm_iter_destroy(nullptr);
    rtm_iter_reset(nullptr);
}

TEST_F(Iterating, AtMostFiveFilters) {
    const HRTM t = Numbers({{1, "a"}, {2, "a"}});
    HRTMITER it = rtm_iter_create(t);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rtm_iter_add_filter(it, 1, Text("a")), 1);
    EXPECT_EQ(rtm_iter_add_filter(it, 0, 2), 0);
    EXPECT_EQ(Walk(it), (std::vector<int>{0, 1})); // the sixth was not kept
    rtm_iter_destroy(it);
    EXPECT_EQ(rtm_iter_add_filter(nullptr, 0, 0), 0);
}

TEST_F(Iterating, FilterOnAMissingColumnPassesNothing) {
    const HRTM t = Numbers({{1, "a"}});
    HRTMITER it = rtm_iter_create(t);
    rtm_iter_add_filter(it, 7, 0);
    EXPECT_EQ(rtm_iter_get(it), 0u);
    rtm_iter_destroy(it);
}

TEST_F(Iterating, IteratorOutlivingItsTableReturnsNothing) {
    const HRTM t = Numbers({{1, "a"}, {2, "b"}});
    HRTMITER it = rtm_iter_create(t);
    rtm_delete(t);
    const HRTM other = Numbers({{3, "c"}}); // takes the same slot
    ASSERT_EQ(other, t);
    EXPECT_EQ(rtm_iter_get(it), 0u);
    rtm_iter_destroy(it);
}

TEST_F(Iterating, GatheredTextKeepsItsEnd) {
    const HRTM t = Numbers({{1, "abc"}, {2, "def"}});
    char buffer[16] = "untouched";
    EXPECT_STREQ(rtm_get_text(t, 1, buffer, 4), "def");
    EXPECT_STREQ(rtm_get_text(t, 1, buffer, 10), "abcdef");
    EXPECT_STREQ(rtm_get_text(t, 1, buffer, 1), "");
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(rtm_get_text(t, 0, buffer, 10), nullptr);
    EXPECT_EQ(rtm_get_text(t, 1, buffer, 0), nullptr);
    EXPECT_EQ(rtm_get_text(t, 1, nullptr, 10), nullptr);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(rtm_get_text(0, 1, buffer, 10), nullptr);

    HRTMITER it = rtm_iter_create(t);
    rtm_iter_add_filter(it, 0, 2);
    EXPECT_STREQ(rtm_iter_get_text(it, 1, buffer, 16), "def");
    EXPECT_EQ(Walk(it), std::vector<int>{1}); // left reset
    rtm_iter_destroy(it);
}

TEST_F(Iterating, SortOrdersStablyByKeyColumns) {
    const HRTM t = Numbers({{3, "x"}, {1, "b"}, {2, "a"}, {1, "a"}, {3, "a"}});
    EXPECT_EQ(rtm_sort(t, 0, -1, -1), 1);
    std::vector<int> order;
    for (UINT i = 0; i < 5; ++i)
        order.push_back(rtm_get_nrow(rtm_nth_row(t, i)));
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 0, 4}));

    EXPECT_EQ(rtm_sort(t, 0, 1, -1), 1);
    order.clear();
    for (UINT i = 0; i < 5; ++i)
        order.push_back(rtm_get_nrow(rtm_nth_row(t, i)));
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 4, 0}));

    // Rows added after sorting cannot be reached by position until the next sort.
    rtm_row_add(t);
    EXPECT_EQ(rtm_nth_row(t, 5), 0u);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(rtm_sort(0, 0, -1, -1), 1);

    HRTMITER it = rtm_iter_create(t);
    EXPECT_EQ(rtm_iter_sort(it, 1), 1);
    std::vector<std::string> texts;
    while (HRTMROW r = rtm_iter_get(it))
        texts.push_back(TextOf(1, r));
    EXPECT_EQ(texts, (std::vector<std::string>{"", "a", "a", "a", "b", "x"}));
    rtm_iter_destroy(it);
    EXPECT_EQ(rtm_iter_sort(nullptr, 0), 0);
}

TEST_F(Iterating, SortByDatesPutsEmptyDatesFirst) {
    const HRTM t = rtm_create("d", 0, 0);
    rtm_col_add(t, RTM_DATETIME, "when");
    RTMDATETIME late{}, early{};
    late.year = 120;
    early.year = 90;
    rtm_row_set(t, rtm_row_add(t), 0, reinterpret_cast<RTM_VAL>(&late));
    rtm_row_add(t);
    rtm_row_set(t, rtm_row_add(t), 0, reinterpret_cast<RTM_VAL>(&early));
    rtm_sort(t, 0, -1, -1);
    EXPECT_EQ(rtm_get_nrow(rtm_nth_row(t, 0)), 1);
    EXPECT_EQ(rtm_get_nrow(rtm_nth_row(t, 1)), 2);
    EXPECT_EQ(rtm_get_nrow(rtm_nth_row(t, 2)), 0);
}
