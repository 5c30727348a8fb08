// A row of a streamed query (Db::QueryRows): its cells read in place, whatever type the server
// gave them, as the row-table readers of store/cells.h read theirs: a number stored as text is
// parsed, a number asked for as text is printed, and NULL (or a column the row lacks) reads 0 or
// "". The row lives while the row function that receives it runs; so do the texts it gives.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "outside/modelcore/appserver.h"

namespace objmodel {

class RowView {
  public:
    RowView(const APPSERVERCELL* cells, int columns) : cells_(cells), columns_(columns) {}

    int Columns() const { return columns_; }
    bool Null(int column) const {
        return column < 0 || column >= columns_ || cells_[column].kind == APPSERVER_CELL_NULL;
    }
    int64_t Int(int column) const {
        if (Null(column)) return 0;
        const APPSERVERCELL& cell = cells_[column];
        return cell.kind == APPSERVER_CELL_INT ? cell.integer : ParsedInt(cell);
    }
    // The cell as a NUL-terminated text: a text cell's own bytes, no copy. An integer cell's
    // digits (a blob's bytes) are copied into the view, one copy a column.
    const char* Text(int column) const;
    std::string String(int column) const { return Text(column); }

  private:
    static int64_t ParsedInt(const APPSERVERCELL& cell);

    const APPSERVERCELL* cells_;
    int columns_;
    mutable std::vector<std::string> printed_; // by column, made at the first copy
};

} // namespace objmodel
