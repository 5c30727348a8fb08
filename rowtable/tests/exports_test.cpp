#include "fixture.h"
#include "platform/win/module.h"

using Exports = RowTableTest;

namespace {
const char* const kOrdinals[] = {nullptr,
                                 nullptr,
                                 "rtm_create",
                                 "rtm_find",
                                 "rtm_col_add",
                                 "rtm_col_index",
                                 "rtm_col_type",
                                 "rtm_row_add",
                                 "rtm_row_set",
                                 "rtm_row_next",
                                 "rtm_row_val",
                                 "rtm_nth_row",
                                 "rtm_get_nrows",
                                 "rtm_get_ncols",
                                 "rtm_find_row",
                                 "rtm_find_row_no_case",
                                 "rtm_delete",
                                 "rtm_append",
                                 "rtm_set_null",
                                 "rtm_is_null",
                                 "rtm_col_name",
                                 "rtm_col_init_null",
                                 "rtm_set_empty",
                                 "rtm_row_prev",
                                 "rtm_get_nrow",
                                 "rtm_get_hrtm",
                                 "rtm_name",
                                 "rtm_find_row_multi",
                                 "rtm_iter_create",
                                 "rtm_iter_destroy",
                                 "rtm_iter_reset",
                                 "rtm_iter_sort",
                                 "rtm_iter_get",
                                 "rtm_iter_add_filter",
                                 "rtm_iter_add_int_filter",
                                 "rtm_iter_add_string_filter",
                                 "rtm_col_exists",
                                 "rtm_rtm_list",
                                 "rtm_memory_used",
                                 "rtm_set_hidden",
                                 "rtm_is_hidden",
                                 "rtm_read",
                                 "rtm_write",
                                 "rtm_sort",
                                 "rtm_accumulate",
                                 "rtm_find_next",
                                 "rtm_iter_get_text",
                                 "rtm_get_text",
                                 "rtm_truncate",
                                 "rtm_write_begin",
                                 "rtm_write_row",
                                 "rtm_write_end",
                                 "rtm_string_cat",
                                 "rtm_memory_dump",
                                 "rtm_is_flag_set",
                                 "rtm_set_flag",
                                 "rtm_count_occurrences",
                                 "rtm_load_from_resource",
                                 "rtm_col_rename",
                                 "rtm_rename",
                                 "rtm_row_val_size",
                                 "rtm_compare_rows",
                                 "rtm_row_copy"};
} // namespace

TEST_F(Exports, EveryFunctionByOrdinalAndName) {
    HMODULE module = LoadLibraryA("rowtable");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(63)), nullptr);
    for (int ordinal = 2; ordinal <= 62; ++ordinal) {
        FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
        EXPECT_NE(byOrdinal, nullptr) << ordinal;
        EXPECT_EQ(byOrdinal, GetProcAddress(module, kOrdinals[ordinal])) << kOrdinals[ordinal];
    }
    // The program is linked to this very copy.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(2)), reinterpret_cast<FARPROC>(&rtm_create));
    FreeLibrary(module);
}

TEST_F(Exports, TwinLibraryKeepsItsOwnTables) {
    HMODULE alt = LoadLibraryA("rowtable_alt");
    ASSERT_NE(alt, nullptr);
    ASSERT_NE(alt, GetModuleHandleA("rowtable"));
    auto altCreate = reinterpret_cast<HRTM (*)(const char*, UINT, int)>(
        GetProcAddress(alt, MAKEINTRESOURCEA(2)));
    auto altFind =
        reinterpret_cast<HRTM (*)(const char*)>(GetProcAddress(alt, MAKEINTRESOURCEA(3)));
    auto altDelete = reinterpret_cast<void (*)(HRTM)>(GetProcAddress(alt, MAKEINTRESOURCEA(16)));
    ASSERT_TRUE(altCreate && altFind && altDelete);
    ASSERT_NE(reinterpret_cast<FARPROC>(altCreate), reinterpret_cast<FARPROC>(&rtm_create));

    const HRTM mine = rtm_create("only here", 0, 0);
    const HRTM theirs = altCreate("only there", 0, 0);
    EXPECT_EQ(rtm_find("only there"), 0u);
    EXPECT_EQ(altFind("only here"), 0u);
    EXPECT_EQ(altFind("only there"), theirs);
    EXPECT_EQ(rtm_find("only here"), mine);
    altDelete(theirs);
    FreeLibrary(alt);
}
