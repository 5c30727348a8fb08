/*
 * Resolves the row table functions by ordinal on the first call to a wrapper and keeps the
 * pointers for the life of the process. Each wrapper then forwards its arguments unchanged, or
 * returns a fixed fallback if its pointer is null, so a missing library shows up only in results.
 */
#include "rowfilter/rowtable_imports.h"

#include "platform/win/module.h"

#ifndef ROWFILTER_ROWTABLE
// A build can define this to bind to another library; LoadLibraryA adds ".dll" to a name without
// an extension.
#define ROWFILTER_ROWTABLE "rowtable"
#endif

namespace rowfilter::rtm {
namespace {

struct Imports {
    decltype(&rtm_create) create = nullptr;
    decltype(&rtm_col_add) colAdd = nullptr;
    decltype(&rtm_row_add) rowAdd = nullptr;
    decltype(&rtm_row_set) rowSet = nullptr;
    decltype(&rtm_row_val) rowVal = nullptr;
    decltype(&rtm_nth_row) nthRow = nullptr;
    decltype(&rtm_get_nrows) getNRows = nullptr;
    decltype(&rtm_delete) remove = nullptr;
};

// F is deduced from the field, so nothing checks that the ordinal belongs to that signature; an
// ordinal that is not exported gives null.
template <typename F> void Bind(HMODULE module, WORD ordinal, F* out) {
    *out = reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
}

const Imports& Bound() {
    static const Imports imports = [] {
        Imports i;
        HMODULE module = GetModuleHandleA(ROWFILTER_ROWTABLE);
        if (!module) module = LoadLibraryA(ROWFILTER_ROWTABLE);
        // All pointers stay null here, and since the static is initialised once, loading is not
        // tried again.
        if (!module) return i;
        Bind(module, 2, &i.create);
        Bind(module, 4, &i.colAdd);
        Bind(module, 7, &i.rowAdd);
        Bind(module, 8, &i.rowSet);
        Bind(module, 10, &i.rowVal);
        Bind(module, 11, &i.nthRow);
        Bind(module, 12, &i.getNRows);
        Bind(module, 16, &i.remove);
        return i;
    }();
    return imports;
}

} // namespace

HRTM Create(const char* name, UINT rowsInCache, int initialColumns) {
    return Bound().create ? Bound().create(name, rowsInCache, initialColumns) : 0;
}
int ColAdd(HRTM table, int type, const char* name) {
    return Bound().colAdd ? Bound().colAdd(table, type, name) : -1;
}
HRTMROW RowAdd(HRTM table) {
    return Bound().rowAdd ? Bound().rowAdd(table) : 0;
}
void RowSet(HRTM table, HRTMROW row, int column, RTM_VAL value) {
    if (Bound().rowSet) Bound().rowSet(table, row, column, value);
}
// The fallback is -1, as in ColAdd, while the handle and count wrappers fall back to 0.
RTM_VAL RowVal(int column, HRTMROW row) {
    return Bound().rowVal ? Bound().rowVal(column, row) : -1;
}
HRTMROW NthRow(HRTM table, UINT n) {
    return Bound().nthRow ? Bound().nthRow(table, n) : 0;
}
UINT GetNRows(HRTM table) {
    return Bound().getNRows ? Bound().getNRows(table) : 0;
}
void Delete(HRTM table) {
    if (Bound().remove) Bound().remove(table);
}

} // namespace rowfilter::rtm
