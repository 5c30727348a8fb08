#include "rowtable/row_cells.h"

#include "rowtable/columns.h"
#include "rowtable/table.h"

namespace rtm {

namespace {
bool IsInt(const RtmColumn& c) {
    return c.Type() == RTM_INT16 || c.Type() == RTM_INT32;
}

// SetValue, with the integer columns' common case inline (most cells of a retrieval).
void Set(RtmColumn& c, uint32_t row, RTM_VAL value) {
    if (IsInt(c)) {
        auto& ints = static_cast<RtmIntColumn&>(c);
        if (!ints.Append(row, value)) ints.SetValue(row, value);
    } else {
        c.SetValue(row, value);
    }
}

// What ReadCell reads of a cell: the flag byte once, then the value of the column's kind
// straight from its store (integers and texts, most cells read); other kinds through GetValue.
void Read(RtmColumn& c, uint32_t row, CellRead* cell) {
    const int type = c.Type();
    cell->type = type;
    cell->null = (c.PeekCellFlags(row) & RTM_FLAG_NULL) != 0;
    if (cell->null)
        cell->value = 0;
    else if (type == RTM_INT16 || type == RTM_INT32)
        cell->value = static_cast<RtmIntColumn&>(c).ValueOfUnnulled(row);
    else if (type == RTM_STRING)
        cell->value =
            reinterpret_cast<RTM_VAL>(static_cast<RtmStringColumn&>(c).TextOfUnnulled(row));
    else
        cell->value = c.GetValue(row);
}
} // namespace

int FillRow(HRTM table, HRTMROW row, const RowCell* cells, int n) {
    RtmTable* t = registry::Lookup(table);
    if (!t) {
        int refused = 0;
        for (int i = 0; i < n; ++i)
            refused += cells[i].what == RowCell::kNull;
        return refused;
    }
    const uint32_t r = RowNumber(row);
    int refused = 0;
    for (int i = 0; i < n; ++i) {
        if (cells[i].what == RowCell::kLeave) continue;
        RtmColumn* c = t->Column(i);
        if (!c)
            refused += cells[i].what == RowCell::kNull;
        else if (cells[i].what == RowCell::kValue)
            Set(*c, r, cells[i].value);
        else
            c->ChangeCellFlags(r, RTM_FLAG_NULL, FlagMode::Or);
    }
    return refused;
}

bool ReadCell(int column, HRTMROW row, CellRead* cell) {
    RtmTable* t = row ? registry::Lookup(row) : nullptr;
    if (!t || RowNumber(row) >= t->RowCount()) return false;
    RtmColumn* c = t->Column(column);
    if (!c) return false;
    Read(*c, RowNumber(row), cell);
    return true;
}

bool ReadCells(HRTMROW row, CellRead* cells, int n) {
    RtmTable* t = row ? registry::Lookup(row) : nullptr;
    const uint32_t r = RowNumber(row);
    if (!t || r >= t->RowCount() || n < 0 || n > t->ColumnCount()) return false;
    for (int i = 0; i < n; ++i)
        if (!t->Column(i)) return false; // an empty slot: ReadCell declines it
    for (int i = 0; i < n; ++i)
        Read(*t->Column(i), r, &cells[i]);
    return true;
}

bool KeepColumns(HRTM table, const int* order, int n) {
    RtmTable* t = registry::Lookup(table);
    return t && t->KeepColumns(order, n);
}

} // namespace rtm
