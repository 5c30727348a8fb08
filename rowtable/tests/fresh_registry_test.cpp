// The table list depends on the registry's slots, so it runs in a program of its own that starts
// with an empty registry.
#include "fixture.h"

TEST(FreshRegistry, ListDescribesLiveTablesInSlotOrder) {
    desk::SetQuiet(true);
    // Before any table exists the list is empty.
    HRTM list = rtm_rtm_list();
    EXPECT_EQ(list, 1u);
    EXPECT_EQ(rtm_get_nrows(list), 0u);
    rtm_delete(list);

    const HRTM first = rtm_create("", 10, 0);
    ASSERT_EQ(first, 1u);
    rtm_col_add(first, RTM_INT32, "n");
    for (int i = 0; i < 3; ++i)
        rtm_row_add(first);
    const HRTM second = rtm_create("second", 0, 0);
    list = rtm_rtm_list();
    EXPECT_STREQ(rtm_name(list), "RTM List");
    EXPECT_EQ(rtm_col_index(list, "Rows In Cache"), 3);
    EXPECT_STREQ(rtm_col_name(list, 4), "Size");
    ASSERT_EQ(rtm_get_nrows(list), 2u); // the list took a new slot and is not listed
    const HRTMROW r0 = rtm_nth_row(list, 0);
    EXPECT_EQ(rtm_row_val(0, r0), static_cast<RTM_VAL>(first));
    EXPECT_STREQ(reinterpret_cast<const char*>(rtm_row_val(1, r0)), "[unnamed]");
    EXPECT_EQ(rtm_row_val(2, r0), 3);
    EXPECT_EQ(rtm_row_val(3, r0), 3);
    EXPECT_GT(rtm_row_val(4, r0), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(rtm_row_val(1, rtm_nth_row(list, 1))), "second");

    rtm_delete(list);
    rtm_delete(first);
    list = rtm_rtm_list(); // takes slot 1 and lists itself
    ASSERT_EQ(rtm_get_nrows(list), 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(rtm_row_val(1, rtm_nth_row(list, 0))), "RTM List");
    EXPECT_EQ(rtm_row_val(0, rtm_nth_row(list, 1)), static_cast<RTM_VAL>(second));
    rtm_memory_dump();
    EXPECT_GT(rtm_memory_used(), 0);
    rtm_delete(list);
    rtm_delete(second);
}
