// Cell calls for the suite's own readers and writers of query results, each doing in one call
// what takes several rtm_* calls: filling the cells of a row (rtm_row_set, rtm_set_null), and
// reading a cell, or a row's first cells, with NULL bit and column type (rtm_is_null,
// rtm_col_type, rtm_row_val); and dropping a retrieved table's trailing columns.
#pragma once

#include <stdint.h>

#include "rowtable/rowtable.h"

namespace rtm {

// What one call does to cell i of the row.
struct RowCell {
    enum What : uint8_t {
        kLeave, // the cell stays as it is (its value went in another way, or not at all)
        kValue, // rtm_row_set(table, row, i, value)
        kNull,  // rtm_set_null(table, row, i)
    };
    What what;
    RTM_VAL value; // kValue: a value as rtm_row_set takes it for the column's type
};

// Sets cells 0 to n - 1 of the row from cells[0] to cells[n - 1], as those calls would, in column
// order. Returns how many kNull cells have no column (rtm_set_null's refusals); a kValue cell
// without a column is ignored, as rtm_row_set ignores it. Nothing happens for a table handle that
// names no table.
SUITE_EXPORT int FillRow(HRTM table, HRTMROW row, const RowCell* cells, int n);

// A cell as rtm_is_null, rtm_col_type and rtm_row_val read it.
struct CellRead {
    bool null;     // rtm_is_null
    int type;      // rtm_col_type: RtmColumnType
    RTM_VAL value; // rtm_row_val; 0 for a NULL cell (not read)
};

// Reads the cell of the column in the row of the row handle's table. False, with nothing read,
// where rtm_row_val would warn (a null or deleted row handle, a row past the table's rows, no
// such column): the caller then makes the calls it stands for.
SUITE_EXPORT bool ReadCell(int column, HRTMROW row, CellRead* cell);

// Reads the cells of columns 0 to n - 1 of the row into cells[0] to cells[n - 1], as n calls of
// ReadCell would, finding the row's table once: for a reader that takes most cells of each row.
// False, with nothing read, where any of those calls would decline.
SUITE_EXPORT bool ReadCells(HRTMROW row, CellRead* cells, int n);

// Makes columns order[0] to order[n - 1] of a table (each index at most once) its columns, in that
// order, dropping the others with their cells: so that a retrieved table with helper columns, or
// with a column its reader wants in another type (filled beside it), can be handed on as it is.
// False, changing nothing, for a bad order, a handle that names no table, or a table that is
// sorted or being written.
SUITE_EXPORT bool KeepColumns(HRTM table, const int* order, int n);

} // namespace rtm
