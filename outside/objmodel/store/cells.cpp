// Cells of a retrieved row table. Operations and their rules: store/cells.h.
#include "store/cells.h"

#include <cstdlib>

#include "rowtable/row_cells.h"

namespace objmodel {

// The tests run left to right, so the library is not asked about a missing table or a negative
// column.
bool CellNull(HRTM table, int column, HRTMROW row) {
    return !table || column < 0 || rtm_is_null(column, row);
}

namespace {
// The cell in one library call when the row is of the table the caller names (always, for the
// tables read here); false where the separate calls must decide (they warn, or read another
// table's column type).
bool ReadOwnCell(HRTM table, int column, HRTMROW row, rtm::CellRead* cell) {
    // The low 16 bits of both handles must agree for the row to count as the table's own: table
    // 0x0003 matches row 0x00050003 but not 0x00050004.
    return table && column >= 0 && (table & 0xFFFF) == (row & 0xFFFF) &&
           rtm::ReadCell(column, row, cell);
}

// The value holds a number or a pointer to characters, so the type is tested before it is used.
// Text is parsed as far as its digits go: "42x" gives 42, "x" gives 0.
int64_t IntOf(const rtm::CellRead& cell) {
    if (cell.null) return 0;
    if (cell.type != RTM_STRING) return static_cast<int64_t>(cell.value);
    const char* s = reinterpret_cast<const char*>(cell.value);
    return s ? std::strtoll(s, nullptr, 10) : 0;
}

std::string TextOf(const rtm::CellRead& cell) {
    if (cell.null) return "";
    if (cell.type != RTM_STRING) return std::to_string(static_cast<int64_t>(cell.value));
    const char* s = reinterpret_cast<const char*>(cell.value);
    return s ? s : "";
}
} // namespace

int64_t CellInt(HRTM table, int column, HRTMROW row) {
    rtm::CellRead cell;
    if (ReadOwnCell(table, column, row, &cell)) return IntOf(cell);
    // This test comes before the type is asked for, since it also turns away a missing table and a
    // negative column.
    if (CellNull(table, column, row)) return 0;
    if (rtm_col_type(table, column) == RTM_STRING) {
        const char* s = reinterpret_cast<const char*>(rtm_row_val(column, row));
        return s ? std::strtoll(s, nullptr, 10) : 0;
    }
    return static_cast<int64_t>(rtm_row_val(column, row));
}

std::string CellText(HRTM table, int column, HRTMROW row) {
    rtm::CellRead cell;
    if (ReadOwnCell(table, column, row, &cell)) return TextOf(cell);
    if (CellNull(table, column, row)) return "";
    if (rtm_col_type(table, column) == RTM_STRING) {
        const char* s = reinterpret_cast<const char*>(rtm_row_val(column, row));
        return s ? s : "";
    }
    return std::to_string(static_cast<int64_t>(rtm_row_val(column, row)));
}

RowCells::RowCells(HRTMROW row, int columns) : row_(row) {
    // A count above kMaxColumns would overrun cells_, so 25 columns read none in advance, not the
    // first 24. read_ then stays 0 and each access goes cell by cell.
    if (columns > 0 && columns <= kMaxColumns && rtm::ReadCells(row, cells_, columns))
        read_ = columns;
}

// Int comes here for text, NULL and cells not read in advance; for the last, the table is found
// from the row's handle.
int64_t RowCells::OtherInt(int column) const {
    if (const rtm::CellRead* cell = Read(column)) return IntOf(*cell);
    return CellInt(rtm_get_hrtm(row_), column, row_);
}

std::string RowCells::Text(int column) const {
    if (const rtm::CellRead* cell = Read(column)) return TextOf(*cell);
    return CellText(rtm_get_hrtm(row_), column, row_);
}

// The result may point into spare, so spare must outlive it, and using the same spare for another
// column can overwrite the earlier text.
const char* RowCells::Chars(int column, std::string& spare) const {
    const rtm::CellRead* cell = Read(column);
    if (cell && !cell->null && cell->type == RTM_STRING) {
        const char* s = reinterpret_cast<const char*>(cell->value);
        return s ? s : "";
    }
    spare = Text(column);
    return spare.c_str();
}

} // namespace objmodel
