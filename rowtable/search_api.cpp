// rtm_* functions that search, compare, copy and merge rows.
#include "platform/win/crtheap.h"
#include "rowtable/table.h"
#include "rowtable/warning.h"

using namespace rtm;

namespace {
// A cell matches a value when it is not NULL and its column compares it equal.
bool Matches(RtmColumn& column, uint32_t row, RTM_VAL value, bool noCase) {
    // Tested before comparing: in a string column a search for 0 looks for empty text, and this
    // line makes it pass over NULL cells.
    if (column.CellFlags(row) & RTM_FLAG_NULL) return false;
    return (noCase ? column.CompareNoCase(row, value) : column.Compare(row, value)) == 0;
}

// Scans by row number without an index, so the lowest matching number wins. Slot 0 holds no table,
// so no row has handle 0 and it can stand for no match: row 0 of table 5 is 5, row 3 is 0x30005.
HRTMROW FindRow(HRTM table, int column, RTM_VAL value, bool noCase) {
    RtmTable* t = registry::Lookup(table);
    RtmColumn* c = t ? t->Column(column) : nullptr;
    if (!c) return 0;
    for (uint32_t row = 0; row < t->RowCount(); ++row)
        if (Matches(*c, row, value, noCase)) return MakeRow(t->Index(), row);
    return 0;
}

// Copies one cell as rtm_row_copy does: NULL stays NULL, values are copied, a date without value
// is left unset.
void CopyCell(RtmTable& destination, uint32_t destinationRow, int column, RtmColumn& source,
              uint32_t sourceRow) {
    // Looked up before GetCopy, so no copy is made that would have no owner when the destination
    // lacks this column.
    RtmColumn* target = destination.Column(column);
    if (!target) return;
    if (source.CellFlags(sourceRow) & RTM_FLAG_NULL) {
        target->ChangeCellFlags(destinationRow, RTM_FLAG_NULL, FlagMode::Or);
        return;
    }
    const RTM_VAL value = source.GetCopy(sourceRow);
    if (source.Type() == RTM_DATETIME && value == -1) return;
    if (target->Type() != source.Type()) {
        // The tables are expected to agree; a value of another type is not stored, and an owned
        // copy is released rather than misread.
        if (source.Type() == RTM_BLOB || source.Type() == RTM_NESTED) {
            // A nested copy is a table in the registry and has to leave its slot there; a blob
            // copy is a plain heap block.
            if (source.Type() == RTM_NESTED)
                registry::Delete(static_cast<uint32_t>(value));
            else
                crt_free(reinterpret_cast<void*>(value));
        }
        return;
    }
    target->SetValue(destinationRow, value);
}

// Columns are paired by index, not by name. Source columns past the destination's last are
// dropped, and further destination columns keep the state the new row gave them.
void CopyRow(RtmTable& destination, uint32_t destinationRow, RtmTable& source, uint32_t sourceRow) {
    for (int i = 0; i < source.ColumnCount(); ++i)
        if (RtmColumn* c = source.Column(i))
            CopyCell(destination, destinationRow, i, *c, sourceRow);
}
} // namespace

RTM_API HRTMROW rtm_find_row(HRTM table, int column, RTM_VAL value) {
    return FindRow(table, column, value, false);
}

// The text pointer travels as an RTM_VAL, so the column has to be one that reads its value as
// text; a string column takes null as empty text.
RTM_API HRTMROW rtm_find_row_no_case(HRTM table, int column, const char* text) {
    return FindRow(table, column, reinterpret_cast<RTM_VAL>(text), true);
}

// The list has to end with an entry whose column is RTM_END_OF_PAIRS, as nothing else stops the
// inner loop. An empty list leaves all true and so returns the first row.
RTM_API HRTMROW rtm_find_row_multi(HRTM table, const RTMFINDPAIR* pairs) {
    RtmTable* t = registry::Lookup(table);
    if (!t || !pairs) return 0;
    for (uint32_t row = 0; row < t->RowCount(); ++row) {
        bool all = true;
        for (const RTMFINDPAIR* p = pairs; p->column != RTM_END_OF_PAIRS; ++p) {
            RtmColumn* c = t->Column(p->column);
            // An unknown column number fails the row like a mismatch, so the call then returns 0
            // without a warning.
            if (!c || !Matches(*c, row, p->value, false)) {
                all = false;
                break;
            }
        }
        if (all) return MakeRow(t->Index(), row);
    }
    return 0;
}

RTM_API int rtm_count_occurrences(HRTM table, int column, RTM_VAL value) {
    RtmTable* t = registry::Lookup(table);
    RtmColumn* c = t ? t->Column(column) : nullptr;
    if (!c) return 0;
    int count = 0;
    for (uint32_t row = 0; row < t->RowCount(); ++row)
        count += Matches(*c, row, value, false);
    return count;
}

// Compares the same column index in both tables, with the sign seen from row a. The result 0 means
// equal, both NULL, or a failure that was reported by a warning.
RTM_API int rtm_compare_rows(HRTMROW a, HRTMROW b, int column) {
    RtmTable* ta = registry::Lookup(a);
    RtmTable* tb = registry::Lookup(b);
    if (!ta || !tb) {
        Warn(kDeletedTable);
        return 0;
    }
    // A handle keeps its row number after rows are removed, so the number is checked against the
    // present count.
    if (RowNumber(a) >= ta->RowCount() || RowNumber(b) >= tb->RowCount()) {
        Warn(kInvalidRowHandle);
        return 0;
    }
    RtmColumn* ca = ta->Column(column);
    RtmColumn* cb = tb->Column(column);
    if (!ca || !cb) {
        Warn(kInvalidColumnNumber);
        return 0;
    }
    const bool nullA = ca->CellFlags(RowNumber(a)) & RTM_FLAG_NULL;
    const bool nullB = cb->CellFlags(RowNumber(b)) & RTM_FLAG_NULL;
    if (nullA && nullB) return 0;
    return ca->Compare(RowNumber(a), cb->GetValue(RowNumber(b)));
}

// Only the row number of sourceRow is used, so it must be a row of source. Returns 0, copying
// nothing, when the destination is full.
RTM_API HRTMROW rtm_row_copy(HRTM destination, HRTM source, HRTMROW sourceRow) {
    RtmTable* d = registry::Lookup(destination);
    RtmTable* s = registry::Lookup(source);
    if (!d || !s) return 0;
    const HRTMROW row = d->AddRow();
    if (row) CopyRow(*d, RowNumber(row), *s, RowNumber(sourceRow));
    return row;
}

// Returns the table that received the rows: destination itself, or a new one shaped like source
// when destination names no live table. Differing column counts give 0 and change nothing.
RTM_API HRTM rtm_append(HRTM destination, HRTM source) {
    RtmTable* s = registry::Lookup(source);
    if (!s) return destination;
    RtmTable* d = registry::Lookup(destination);
    if (d && d->ColumnCount() != s->ColumnCount()) return 0;
    if (!d) {
        destination = registry::Create(s->Name().c_str(), s->RowCount(), s->ColumnCount());
        d = registry::Lookup(destination);
        if (!d) return 0;
        for (int i = 0; i < s->ColumnCount(); ++i) {
            RtmColumn* c = s->Column(i);
            // Type -1 makes an empty slot, which keeps later columns at the same index as in the
            // source; CopyRow depends on that.
            const int index = d->AddColumn(c ? c->Type() : -1, c ? c->Name().c_str() : "");
            // Flags are set before the first AddRow, because laying out the cache copies them into
            // the cells.
            if (c) d->Column(index)->ChangeColumnFlags(c->ColumnFlags(), FlagMode::Assign);
        }
    }
    // Appending a table to itself copies the rows it had when the call began.
    const uint32_t count = s->RowCount();
    for (uint32_t n = 0; n < count; ++n) {
        const HRTMROW sourceRow = rtm_nth_row(source, n);
        const HRTMROW row = d->AddRow();
        // When the destination is full, the rows copied so far stay and its handle is still
        // returned.
        if (!row || !sourceRow) break;
        CopyRow(*d, RowNumber(row), *s, RowNumber(sourceRow));
    }
    return destination;
}

// Adds the input rows whose key the accumulator lacks; rows already there are not updated. With
// keys 1 and 2 present and input keys 2, 3, 3, one row is added: the second 3 finds the first.
RTM_API int rtm_accumulate(HRTM accumulator, HRTM input, const char* keyColumn) {
    RtmTable* acc = registry::Lookup(accumulator);
    RtmTable* in = registry::Lookup(input);
    if (!acc || !in) {
        Warn(kShapeMismatch);
        return 0;
    }
    const int accKey = acc->ColumnIndex(keyColumn);
    const int inKey = in->ColumnIndex(keyColumn);
    // Keys of different types cannot be compared with each other.
    if (accKey < 0 || inKey < 0 || acc->Column(accKey)->Type() != in->Column(inKey)->Type()) {
        Warn(kInvalidKeyColumn);
        return 0;
    }
    // Comes after the key check, so a wrong key column is reported even for an empty input.
    if (in->RowCount() == 0) return 1;
    // For each accumulator column, the input column of the same name, or -1. Columns id, name, age
    // against an input of NAME, ID give 1, 0, -1, since ColumnIndex ignores case.
    std::vector<int> partner(acc->ColumnCount(), -1);
    for (int i = 0; i < acc->ColumnCount(); ++i)
        if (RtmColumn* c = acc->Column(i)) partner[i] = in->ColumnIndex(c->Name().c_str());

    const uint32_t count = in->RowCount();
    for (uint32_t n = 0; n < count; ++n) {
        const HRTMROW inRow = rtm_nth_row(input, n);
        if (!inRow) break;
        const RTM_VAL key = in->Column(inKey)->GetValue(RowNumber(inRow));
        if (rtm_find_row(accumulator, accKey, key)) continue;
        const HRTMROW row = acc->AddRow();
        // Rows added before the table filled up remain.
        if (!row) return 0;
        for (int i = 0; i < acc->ColumnCount(); ++i) {
            RtmColumn* target = acc->Column(i);
            if (!target) continue;
            RtmColumn* source = partner[i] >= 0 ? in->Column(partner[i]) : nullptr;
            // A column the input lacks becomes NULL in the new row, whatever its column flags
            // would have given it.
            if (!source || (source->CellFlags(RowNumber(inRow)) & RTM_FLAG_NULL)) {
                target->ChangeCellFlags(RowNumber(row), RTM_FLAG_NULL, FlagMode::Or);
                continue;
            }
            CopyCell(*acc, RowNumber(row), i, *source, RowNumber(inRow));
        }
    }
    return 1;
}
