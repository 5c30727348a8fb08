#include "fixture.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"

using ResourceTables = RowTableTest;

TEST_F(ResourceTables, LoadsRowsUpToTheEmptyRow) {
    const HRTM t = rtm_load_from_resource("PEOPLE", GetModuleHandleA(nullptr));
    ASSERT_NE(t, 0u);
    EXPECT_STREQ(rtm_name(t), "People");
    EXPECT_EQ(rtm_col_type(t, 0), RTM_STRING);
    EXPECT_EQ(rtm_col_type(t, 1), RTM_INT16);
    ASSERT_EQ(rtm_get_nrows(t), 2u);
    EXPECT_EQ(TextOf(0, rtm_nth_row(t, 1)), "b");
    EXPECT_EQ(rtm_row_val(1, rtm_nth_row(t, 1)), 2);
    // The temporary column table is gone; only the loaded table lives.
    EXPECT_EQ(rtm_find("rtm_col_info"), 0u);
    EXPECT_EQ(rtm_find_next("", 1), t);
    EXPECT_EQ(rtm_find_next("", static_cast<int>(t) + 1), 0u);
}

TEST_F(ResourceTables, FirstRowAlwaysBelongs) {
    const HRTM t = rtm_load_from_resource("empty_first", GetModuleHandleA(nullptr));
    ASSERT_NE(t, 0u);
    EXPECT_EQ(rtm_get_nrows(t), 1u);
}

TEST_F(ResourceTables, BadResourcesLeaveNoTable) {
    for (const char* name : {"CUT_SHORT", "NO_END", "MISSING_COLS", "MISSING_DATA", "NOTHING"}) {
        EXPECT_EQ(rtm_load_from_resource(name, GetModuleHandleA(nullptr)), 0u) << name;
        EXPECT_EQ(rtm_find_next("", 1), 0u) << name;
    }
    // The library's own module has no such resource.
    EXPECT_EQ(rtm_load_from_resource("PEOPLE", GetModuleHandleA("rowtable")), 0u);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ResourceTables, WarningTextsStandInTheStringTable) {
    HMODULE module = GetModuleHandleA("rowtable");
    ASSERT_NE(module, nullptr);
    char text[128];
    ASSERT_GT(LoadStringA(module, 18103, text, sizeof text), 0);
    EXPECT_STREQ(text, "Internal error. Null RTM handle");
    ASSERT_GT(LoadStringA(module, 18116, text, sizeof text), 0);
    EXPECT_STREQ(text, "Invalid RTM item code");
}
