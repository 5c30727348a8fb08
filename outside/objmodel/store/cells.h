// Cells of a retrieved row table, read whatever type the server gave them: a number stored as
// text is parsed, a number asked for as text is printed, and NULL (or no table, or a column the
// table lacks) reads 0 or "". Each read costs one cell access.
#pragma once

#include <stdint.h>

#include <string>

#include "rowtable/row_cells.h"
#include "rowtable/rowtable.h"

namespace objmodel {

bool CellNull(HRTM table, int column, HRTMROW row);
int64_t CellInt(HRTM table, int column, HRTMROW row);
std::string CellText(HRTM table, int column, HRTMROW row);

// The first cells of a row of its table, read once in one call, for a reader that takes most of
// a row's cells: each reads as CellInt and CellText read it. A row the call cannot read whole
// (another kind of table, fewer columns) and a column past the first ones are read cell by cell.
class RowCells {
  public:
    static constexpr int kMaxColumns = 24;
    RowCells(HRTMROW row, int columns);

    int64_t Int(int column) const {
        // A number read (most cells read) is the value itself; anything else is parsed or zero.
        const rtm::CellRead* cell = Read(column);
        if (cell && !cell->null && cell->type != RTM_STRING)
            return static_cast<int64_t>(cell->value);
        return OtherInt(column);
    }
    std::string Text(int column) const;
    // The cell as CellText reads it, as a NUL-terminated text: a text cell's own characters, no
    // copy (valid while the cell is unchanged); any other cell printed into spare.
    const char* Chars(int column, std::string& spare) const;

  private:
    int64_t OtherInt(int column) const;
    const rtm::CellRead* Read(int column) const {
        return column >= 0 && column < read_ ? &cells_[column] : nullptr;
    }
    HRTMROW row_;
    int read_ = 0; // the columns read at construction
    rtm::CellRead cells_[kMaxColumns];
};

} // namespace objmodel
