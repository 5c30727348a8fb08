#include "fixture.h"

using Registry = RowTableTest;

TEST_F(Registry, HandlesTakeTheLowestFreeSlot) {
    const HRTM a = rtm_create("a", 0, 0);
    EXPECT_EQ(a, 1u);
    const HRTM b = rtm_create("b", 0, 0);
    EXPECT_EQ(b, 2u);
    rtm_delete(a);
    EXPECT_EQ(rtm_create("c", 0, 0), 1u);
    EXPECT_EQ(rtm_create("d", 0, 0), 3u);
    // Only the low 16 bits of a handle are read.
    EXPECT_STREQ(rtm_name(0x70000 | b), "b");
}

TEST_F(Registry, DeletedAndNullHandlesAreNeutral) {
    const HRTM t = rtm_create("t", 0, 0);
    rtm_delete(t);
    for (HRTM h : {0u, t, 999u}) {
        EXPECT_EQ(rtm_name(h), nullptr);
        EXPECT_EQ(rtm_get_nrows(h), 0u);
        EXPECT_EQ(rtm_get_ncols(h), 0);
        EXPECT_EQ(rtm_row_add(h), 0u);
        EXPECT_EQ(rtm_col_add(h, RTM_INT32, "x"), -1);
        EXPECT_STREQ(rtm_col_name(h, 0), "");
        rtm_delete(h);
        rtm_rename(h, "x");
        rtm_set_empty(h);
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(Registry, FindIsExactAndFindNextWalksPrefixes) {
    rtm_create("Other", 0, 0);                 // 1
    rtm_create("Q", 0, 0);                     // 2
    const HRTM x = rtm_create("Query1", 0, 0); // 3
    rtm_create("zz", 0, 0);                    // 4
    const HRTM y = rtm_create("Query2", 0, 0); // 5
    EXPECT_EQ(rtm_find("Query1"), x);
    EXPECT_EQ(rtm_find("query1"), 0u);
    EXPECT_EQ(rtm_find_next("Query", 1), x);
    EXPECT_EQ(rtm_find_next("Query", 4), y);
    EXPECT_EQ(rtm_find_next("Query", 6), 0u);
    // "Q" is shorter than the prefix and never matches.
    EXPECT_EQ(rtm_find_next("Query", 2), x);
    rtm_rename(x, "Renamed");
    EXPECT_EQ(rtm_find("Renamed"), x);
    EXPECT_EQ(rtm_find_next("Query", 1), y);
}

TEST_F(Registry, ColumnsByNameAndIndex) {
    const HRTM t = rtm_create("t", 0, 5);
    EXPECT_EQ(rtm_col_add(t, RTM_STRING, "Name"), 0);
    EXPECT_EQ(rtm_col_add(t, RTM_INT32, "Code"), 1);
    EXPECT_EQ(rtm_col_add(t, 9, "Odd"), 2); // an unknown type leaves an empty slot
    EXPECT_EQ(rtm_get_ncols(t), 3);
    EXPECT_EQ(rtm_col_type(t, 2), -1);
    EXPECT_STREQ(rtm_col_name(t, 2), "");
    EXPECT_EQ(rtm_col_index(t, "NAME"), 0);
    EXPECT_EQ(rtm_col_index(t, "Code"), 1);
    EXPECT_EQ(rtm_col_exists(t, "code"), 1);
    EXPECT_EQ(rtm_col_exists(t, "Missing"), 0);
    EXPECT_TRUE(Warnings().empty());

    EXPECT_EQ(rtm_col_index(t, "Missing"), -1);
    EXPECT_EQ(rtm_col_index(0, "Name"), -1);
    rtm_delete(t);
    EXPECT_EQ(rtm_col_index(t, "Name"), -1); // a deleted table is silent
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"Internal error. Invalid RTM column name 'Missing'",
                                        "Internal error. Null RTM handle"}));
}

TEST_F(Registry, LongColumnNameWarningIsCut) {
    const HRTM t = rtm_create("t", 0, 0);
    const std::string name(300, 'n');
    rtm_col_index(t, name.c_str());
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0].size(), 127u);
}

TEST_F(Registry, ColumnRenameHiddenAndCaseInsensitiveAccents) {
    const HRTM t = rtm_create("t", 0, 0);
    rtm_col_add(t, RTM_STRING, "\xC9T\xC9");     // "ÉTÉ"
    EXPECT_EQ(rtm_col_index(t, "\xE9t\xE9"), 0); // "été"
    rtm_col_rename(t, 0, "Other");
    EXPECT_STREQ(rtm_col_name(t, 0), "Other");
    EXPECT_EQ(rtm_is_hidden(t, 0), 0);
    EXPECT_NE(rtm_set_hidden(t, 0), 0);
    EXPECT_EQ(rtm_is_hidden(t, 0), 2);
    EXPECT_EQ(rtm_set_hidden(t, 5), 0);
}

TEST_F(Registry, RowsWalkForwardAndBack) {
    const HRTM t = rtm_create("t", 0, 0);
    rtm_col_add(t, RTM_INT32, "n");
    const HRTMROW r0 = rtm_row_add(t), r1 = rtm_row_add(t), r2 = rtm_row_add(t);
    EXPECT_EQ(r0, t);
    EXPECT_EQ(r1, (1u << 16) | t);
    EXPECT_EQ(rtm_row_next(t, r0), r1);
    EXPECT_EQ(rtm_row_next(t, r2), 0u);
    EXPECT_EQ(rtm_row_prev(t, r1), r0);
    EXPECT_EQ(rtm_row_prev(t, r0), 0u);
    EXPECT_EQ(rtm_get_nrow(r2), 2);
    EXPECT_EQ(rtm_get_nrow(0), -1);
    EXPECT_EQ(rtm_get_hrtm(r2), t);
    EXPECT_EQ(rtm_nth_row(t, 1), r1);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(rtm_nth_row(t, 3), 0u);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Internal error. Row number out of range"});
}

TEST_F(Registry, TableAddressesAtMost65536Rows) {
    const HRTM t = rtm_create("big", 0, 0);
    rtm_col_add(t, RTM_INT16, "n");
    HRTMROW last = 0;
    for (int i = 0; i < 65536; ++i)
        last = rtm_row_add(t);
    EXPECT_EQ(rtm_get_nrow(last), 65535);
    EXPECT_EQ(rtm_row_add(t), 0u);
    EXPECT_EQ(rtm_get_nrows(t), 65536u);
}
