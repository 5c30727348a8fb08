// The row table functions this library uses, bound by ordinal from the row table library it was
// built against ("rowtable", or "rowtable_alt" for the twin). Binding through the library's
// export table rather than by symbol name keeps the twin on its own row tables even in a process
// that has loaded both row table libraries.
#pragma once

#include "rowtable/rowtable.h"

namespace rowfilter::rtm {

HRTM Create(const char* name, UINT rowsInCache, int initialColumns);
int ColAdd(HRTM table, int type, const char* name);
HRTMROW RowAdd(HRTM table);
void RowSet(HRTM table, HRTMROW row, int column, RTM_VAL value);
RTM_VAL RowVal(int column, HRTMROW row);
HRTMROW NthRow(HRTM table, UINT n);
UINT GetNRows(HRTM table);
void Delete(HRTM table);

} // namespace rowfilter::rtm
