// rtm_* functions over tables, columns, rows and cells.
#include <cstring>

#include "platform/win/codepage.h"
#include "rowtable/iterator.h"
#include "rowtable/table.h"
#include "rowtable/warning.h"

using namespace rtm;

namespace {
// Accepts a table handle or a row handle, because the lookup goes by the table index that both
// carry. That is why the cell getters below can pass their row straight in. A dead handle and a
// bad column number both come back as null, so callers cannot tell them apart.
RtmColumn* ColumnOf(HRTM table, int column) {
    RtmTable* t = registry::Lookup(table);
    return t ? t->Column(column) : nullptr;
}
} // namespace

// Tables

RTM_API HRTM rtm_create(const char* name, UINT rowsInCache, int initialColumns) {
    return registry::Create(name, rowsInCache, initialColumns);
}

// Slots are scanned from 1, since 0 is the "not found" answer, and the lowest matching slot wins
// when names repeat. The comparison is the multibyte one, and a null name is looked up as the
// empty name.
RTM_API HRTM rtm_find(const char* name) {
    const auto* n = reinterpret_cast<const unsigned char*>(name ? name : "");
    for (int i = 1; i < registry::SlotCount(); ++i)
        if (RtmTable* t = registry::Lookup(i))
            if (_mbscmp(reinterpret_cast<const unsigned char*>(t->Name().c_str()), n) == 0)
                return static_cast<HRTM>(i);
    return 0;
}

// The search includes firstIndex itself, so a caller walking all matches passes the last result
// plus 1. A null or empty prefix matches every live table.
RTM_API HRTM rtm_find_next(const char* prefix, int firstIndex) {
    const char* p = prefix ? prefix : "";
    const size_t length = std::strlen(p);
    // The start is cut to 16 bits and then raised to at least 1: 65538 starts at 2, while 40000
    // turns negative and starts at 1.
    int start = static_cast<int16_t>(firstIndex);
    if (start < 1) start = 1;
    for (int i = start; i < registry::SlotCount(); ++i)
        if (RtmTable* t = registry::Lookup(i))
            if (t->Name().size() >= length && std::memcmp(t->Name().data(), p, length) == 0)
                return static_cast<HRTM>(i);
    return 0;
}

RTM_API void rtm_delete(HRTM table) {
    registry::Delete(table);
}

RTM_API void rtm_rename(HRTM table, const char* name) {
    if (RtmTable* t = registry::Lookup(table)) t->Rename(name);
}

// A dead handle gives null here, but rtm_col_name answers a failed lookup with an empty string.
RTM_API const char* rtm_name(HRTM table) {
    RtmTable* t = registry::Lookup(table);
    return t ? t->Name().c_str() : nullptr;
}

RTM_API UINT rtm_get_nrows(HRTM table) {
    RtmTable* t = registry::Lookup(table);
    return t ? t->RowCount() : 0;
}

RTM_API int rtm_get_ncols(HRTM table) {
    RtmTable* t = registry::Lookup(table);
    return t ? t->ColumnCount() : 0;
}

RTM_API void rtm_set_empty(HRTM table) {
    if (RtmTable* t = registry::Lookup(table)) t->SetEmpty();
}

RTM_API void rtm_truncate(HRTM table, UINT rows) {
    if (RtmTable* t = registry::Lookup(table)) t->Truncate(rows);
}

// Columns

RTM_API int rtm_col_add(HRTM table, int type, const char* name) {
    RtmTable* t = registry::Lookup(table);
    return t ? t->AddColumn(type, name) : -1;
}

// A null handle and an unknown name each raise a warning, while a handle whose table is gone
// returns -1 silently. Use rtm_col_exists to probe for a name without any warning.
RTM_API int rtm_col_index(HRTM table, const char* name) {
    if (TableIndex(table) == 0) {
        Warn(kNullHandle);
        return -1;
    }
    RtmTable* t = registry::Lookup(table);
    if (!t) return -1;
    const int index = t->ColumnIndex(name);
    if (index < 0) WarnColumnName(name);
    return index;
}

RTM_API int rtm_col_exists(HRTM table, const char* name) {
    RtmTable* t = registry::Lookup(table);
    return t && t->ColumnIndex(name) >= 0 ? 1 : 0;
}

RTM_API int rtm_col_type(HRTM table, int column) {
    RtmColumn* c = ColumnOf(table, column);
    return c ? c->Type() : -1;
}

RTM_API const char* rtm_col_name(HRTM table, int column) {
    RtmColumn* c = ColumnOf(table, column);
    return c ? c->Name().c_str() : "";
}

RTM_API void rtm_col_rename(HRTM table, int column, const char* name) {
    if (RtmColumn* c = ColumnOf(table, column)) c->Rename(name);
}

RTM_API void rtm_col_init_null(HRTM table, int column) {
    if (RtmColumn* c = ColumnOf(table, column))
        c->ChangeColumnFlags(RTM_COL_INIT_NULL, FlagMode::Or);
}

RTM_API int rtm_set_hidden(HRTM table, int column) {
    RtmColumn* c = ColumnOf(table, column);
    if (!c) return 0;
    c->ChangeColumnFlags(RTM_COL_HIDDEN, FlagMode::Or);
    return 1;
}

// Returns the masked flag bit itself, so test it against zero and not against 1.
RTM_API int rtm_is_hidden(HRTM table, int column) {
    RtmColumn* c = ColumnOf(table, column);
    return c ? c->ColumnFlags() & RTM_COL_HIDDEN : 0;
}

// Rows

RTM_API HRTMROW rtm_row_add(HRTM table) {
    RtmTable* t = registry::Lookup(table);
    return t ? t->AddRow() : 0;
}

// Steps by row number and ignores any ordering set on the table; rtm_nth_row is the one that
// follows it. The table comes from the first argument, not from the row handle.
RTM_API HRTMROW rtm_row_next(HRTM table, HRTMROW row) {
    RtmTable* t = registry::Lookup(table);
    if (!t || RowNumber(row) + 1 >= t->RowCount()) return 0;
    return MakeRow(t->Index(), RowNumber(row) + 1);
}

RTM_API HRTMROW rtm_row_prev(HRTM table, HRTMROW row) {
    RtmTable* t = registry::Lookup(table);
    if (!t || RowNumber(row) == 0) return 0;
    // The row number sits above the low 16 bits, so this lowers it by one and keeps the table
    // index: 0x00020003 becomes 0x00010003.
    return row - 0x10000;
}

RTM_API HRTMROW rtm_nth_row(HRTM table, UINT n) {
    RtmTable* t = registry::Lookup(table);
    if (!t) return 0;
    if (n >= t->RowCount()) {
        Warn(kRowOutOfRange);
        return 0;
    }
    // With an ordering set, n is a position in that ordering and not a row number. The range check
    // above uses the table's row count in both cases.
    if (RtmIterator* ordering = t->Ordering()) return ordering->Nth(n);
    return MakeRow(t->Index(), n);
}

RTM_API int rtm_get_nrow(HRTMROW row) {
    return row ? static_cast<int>(RowNumber(row)) : -1;
}

RTM_API HRTM rtm_get_hrtm(HRTMROW row) {
    return TableIndex(row);
}

// Cells

RTM_API void rtm_row_set(HRTM table, HRTMROW row, int column, RTM_VAL value) {
    if (RtmColumn* c = ColumnOf(table, column)) c->SetValue(RowNumber(row), value);
}

// The checks run from handle to table to row to column, and the first that fails decides the
// warning. The result -1 is ambiguous, as it can also be a stored integer or a date without value.
RTM_API RTM_VAL rtm_row_val(int column, HRTMROW row) {
    if (!row) {
        Warn(kNullRowHandle);
        return -1;
    }
    RtmTable* t = registry::Lookup(row);
    if (!t) {
        Warn(kDeletedTable);
        return -1;
    }
    if (RowNumber(row) >= t->RowCount()) {
        Warn(kInvalidRowHandle);
        return -1;
    }
    RtmColumn* c = t->Column(column);
    if (!c) {
        Warn(kInvalidColumnNumber);
        return -1;
    }
    return c->GetValue(RowNumber(row));
}

// Unlike rtm_row_val, this raises no warning itself and does not check the row against the row
// count.
RTM_API int rtm_row_val_size(int column, HRTMROW row) {
    if (!row) return 0;
    RtmColumn* c = ColumnOf(row, column);
    return c ? c->ValueSize(RowNumber(row)) : 0;
}

RTM_API void rtm_string_cat(HRTM table, HRTMROW row, int column, const char* text) {
    RtmColumn* c = ColumnOf(table, column);
    if (!c || !text) return;
    c->AppendText(RowNumber(row), text);
}

RTM_API int rtm_set_null(HRTM table, HRTMROW row, int column) {
    RtmColumn* c = ColumnOf(table, column);
    if (!c) return 0;
    // Just the flag is added here; no value is written or cleared by this call.
    c->ChangeCellFlags(RowNumber(row), RTM_FLAG_NULL, FlagMode::Or);
    return 1;
}

RTM_API int rtm_is_null(int column, HRTMROW row) {
    RtmColumn* c = ColumnOf(row, column);
    return c && (c->CellFlags(RowNumber(row)) & RTM_FLAG_NULL) ? 1 : 0;
}

RTM_API int rtm_is_flag_set(int column, HRTMROW row, int bits) {
    RtmColumn* c = ColumnOf(row, column);
    return c ? c->CellFlags(RowNumber(row)) & bits : 0;
}

// A zero row handle applies the change to the rows that exist now; rows added later are not
// covered. The bits are cut to 8, so 0x120 acts as 0x20. The result is 1 whenever the column
// exists, even if no bit is left to change.
RTM_API int rtm_set_flag(HRTM table, HRTMROW row, int column, int bits, int set) {
    RtmTable* t = registry::Lookup(table);
    RtmColumn* c = t ? t->Column(column) : nullptr;
    if (!c) return 0;
    // The library's own bit is not the caller's to change.
    const uint8_t mine = static_cast<uint8_t>(bits & ~RTM_FLAG_LIBRARY);
    const FlagMode mode = set ? FlagMode::Or : FlagMode::AndNot;
    if (row) {
        c->ChangeCellFlags(RowNumber(row), mine, mode);
    } else {
        for (uint32_t r = 0; r < t->RowCount(); ++r)
            c->ChangeCellFlags(r, mine, mode);
    }
    return 1;
}
