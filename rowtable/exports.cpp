// The library's export table: every rtm_* function by name and by its ordinal. Other modules bind
// the functions by ordinal, so the numbers never change.
#include <iterator>

#include "platform/win/module.h"
#include "rowtable/rowtable.h"

namespace {

// Each entry carries its own ordinal, so the number does not follow from the position: rtm_create
// stands at index 0 with ordinal 2. The numbers run from 2 to 62 without a gap or a repeat, and a
// new function needs one that is not taken. The compiler checks that each function exists, but not
// that the string beside it matches, so the two must be kept alike by hand. The cast to FARPROC
// drops the signature; a caller must cast back to the exact type before calling. rtm_memory_dump
// has an empty body, yet its entry is what keeps ordinal 53 bound.
const platform::ModuleExport kExports[] = {
    {2, "rtm_create", reinterpret_cast<FARPROC>(&rtm_create)},
    {3, "rtm_find", reinterpret_cast<FARPROC>(&rtm_find)},
    {4, "rtm_col_add", reinterpret_cast<FARPROC>(&rtm_col_add)},
    {5, "rtm_col_index", reinterpret_cast<FARPROC>(&rtm_col_index)},
    {6, "rtm_col_type", reinterpret_cast<FARPROC>(&rtm_col_type)},
    {7, "rtm_row_add", reinterpret_cast<FARPROC>(&rtm_row_add)},
    {8, "rtm_row_set", reinterpret_cast<FARPROC>(&rtm_row_set)},
    {9, "rtm_row_next", reinterpret_cast<FARPROC>(&rtm_row_next)},
    {10, "rtm_row_val", reinterpret_cast<FARPROC>(&rtm_row_val)},
    {11, "rtm_nth_row", reinterpret_cast<FARPROC>(&rtm_nth_row)},
    {12, "rtm_get_nrows", reinterpret_cast<FARPROC>(&rtm_get_nrows)},
    {13, "rtm_get_ncols", reinterpret_cast<FARPROC>(&rtm_get_ncols)},
    {14, "rtm_find_row", reinterpret_cast<FARPROC>(&rtm_find_row)},
    {15, "rtm_find_row_no_case", reinterpret_cast<FARPROC>(&rtm_find_row_no_case)},
    {16, "rtm_delete", reinterpret_cast<FARPROC>(&rtm_delete)},
    {17, "rtm_append", reinterpret_cast<FARPROC>(&rtm_append)},
    {18, "rtm_set_null", reinterpret_cast<FARPROC>(&rtm_set_null)},
    {19, "rtm_is_null", reinterpret_cast<FARPROC>(&rtm_is_null)},
    {20, "rtm_col_name", reinterpret_cast<FARPROC>(&rtm_col_name)},
    {21, "rtm_col_init_null", reinterpret_cast<FARPROC>(&rtm_col_init_null)},
    {22, "rtm_set_empty", reinterpret_cast<FARPROC>(&rtm_set_empty)},
    {23, "rtm_row_prev", reinterpret_cast<FARPROC>(&rtm_row_prev)},
    {24, "rtm_get_nrow", reinterpret_cast<FARPROC>(&rtm_get_nrow)},
    {25, "rtm_get_hrtm", reinterpret_cast<FARPROC>(&rtm_get_hrtm)},
    {26, "rtm_name", reinterpret_cast<FARPROC>(&rtm_name)},
    {27, "rtm_find_row_multi", reinterpret_cast<FARPROC>(&rtm_find_row_multi)},
    {28, "rtm_iter_create", reinterpret_cast<FARPROC>(&rtm_iter_create)},
    {29, "rtm_iter_destroy", reinterpret_cast<FARPROC>(&rtm_iter_destroy)},
    {30, "rtm_iter_reset", reinterpret_cast<FARPROC>(&rtm_iter_reset)},
    {31, "rtm_iter_sort", reinterpret_cast<FARPROC>(&rtm_iter_sort)},
    {32, "rtm_iter_get", reinterpret_cast<FARPROC>(&rtm_iter_get)},
    {33, "rtm_iter_add_filter", reinterpret_cast<FARPROC>(&rtm_iter_add_filter)},
    {34, "rtm_iter_add_int_filter", reinterpret_cast<FARPROC>(&rtm_iter_add_int_filter)},
    {35, "rtm_iter_add_string_filter", reinterpret_cast<FARPROC>(&rtm_iter_add_string_filter)},
    {36, "rtm_col_exists", reinterpret_cast<FARPROC>(&rtm_col_exists)},
    {37, "rtm_rtm_list", reinterpret_cast<FARPROC>(&rtm_rtm_list)},
    {38, "rtm_memory_used", reinterpret_cast<FARPROC>(&rtm_memory_used)},
    {39, "rtm_set_hidden", reinterpret_cast<FARPROC>(&rtm_set_hidden)},
    {40, "rtm_is_hidden", reinterpret_cast<FARPROC>(&rtm_is_hidden)},
    {41, "rtm_read", reinterpret_cast<FARPROC>(&rtm_read)},
    {42, "rtm_write", reinterpret_cast<FARPROC>(&rtm_write)},
    {43, "rtm_sort", reinterpret_cast<FARPROC>(&rtm_sort)},
    {44, "rtm_accumulate", reinterpret_cast<FARPROC>(&rtm_accumulate)},
    {45, "rtm_find_next", reinterpret_cast<FARPROC>(&rtm_find_next)},
    {46, "rtm_iter_get_text", reinterpret_cast<FARPROC>(&rtm_iter_get_text)},
    {47, "rtm_get_text", reinterpret_cast<FARPROC>(&rtm_get_text)},
    {48, "rtm_truncate", reinterpret_cast<FARPROC>(&rtm_truncate)},
    {49, "rtm_write_begin", reinterpret_cast<FARPROC>(&rtm_write_begin)},
    {50, "rtm_write_row", reinterpret_cast<FARPROC>(&rtm_write_row)},
    {51, "rtm_write_end", reinterpret_cast<FARPROC>(&rtm_write_end)},
    {52, "rtm_string_cat", reinterpret_cast<FARPROC>(&rtm_string_cat)},
    {53, "rtm_memory_dump", reinterpret_cast<FARPROC>(&rtm_memory_dump)},
    {54, "rtm_is_flag_set", reinterpret_cast<FARPROC>(&rtm_is_flag_set)},
    {55, "rtm_set_flag", reinterpret_cast<FARPROC>(&rtm_set_flag)},
    {56, "rtm_count_occurrences", reinterpret_cast<FARPROC>(&rtm_count_occurrences)},
    {57, "rtm_load_from_resource", reinterpret_cast<FARPROC>(&rtm_load_from_resource)},
    {58, "rtm_col_rename", reinterpret_cast<FARPROC>(&rtm_col_rename)},
    {59, "rtm_rename", reinterpret_cast<FARPROC>(&rtm_rename)},
    {60, "rtm_row_val_size", reinterpret_cast<FARPROC>(&rtm_row_val_size)},
    {61, "rtm_compare_rows", reinterpret_cast<FARPROC>(&rtm_compare_rows)},
    {62, "rtm_row_copy", reinterpret_cast<FARPROC>(&rtm_row_copy)},
};

// Exists only for its initialiser: the comma expression makes the call while the module's static
// objects are set up, then yields true. It must stay below kExports, because objects in one
// translation unit are initialised in the order of their definitions and the table has to be
// filled before it is passed on. std::size counts the entries, 61 at present, so a new line in the
// table needs no change here. Nothing in this translation unit has external linkage, so its object
// file has to be linked directly; from a static library no symbol would pull it in, and the
// registration would not run.
const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
