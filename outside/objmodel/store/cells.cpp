// Cells of a retrieved row table. Operations and their rules: store/cells.h.
#include "store/cells.h"

#include <cstdlib>

namespace objmodel {

bool CellNull(HRTM table, int column, HRTMROW row) {
    return !table || column < 0 || rtm_is_null(column, row);
}

int64_t CellInt(HRTM table, int column, HRTMROW row) {
    if (CellNull(table, column, row)) return 0;
    if (rtm_col_type(table, column) == RTM_STRING) {
        const char* s = reinterpret_cast<const char*>(rtm_row_val(column, row));
        return s ? std::strtoll(s, nullptr, 10) : 0;
    }
    return static_cast<int64_t>(rtm_row_val(column, row));
}

std::string CellText(HRTM table, int column, HRTMROW row) {
    if (CellNull(table, column, row)) return "";
    if (rtm_col_type(table, column) == RTM_STRING) {
        const char* s = reinterpret_cast<const char*>(rtm_row_val(column, row));
        return s ? s : "";
    }
    return std::to_string(static_cast<int64_t>(rtm_row_val(column, row)));
}

} // namespace objmodel
