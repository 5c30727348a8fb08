// CQVServerProc::CallRetrieveRTM: the current result set into a new row table, row by row, with
// an optional progress callback (which may cancel) and an optional query callback that sees each
// row. When the result has a column whose name begins with "+", consecutive rows that agree in
// every other column (except a "-" sequence column) are continuation rows of one long text: they
// are joined into one row in a hold table and handed to the query callback as that one row.
#include <string>
#include <vector>

#include "dbserver/connection_owner.h"
#include "dbserver/serverproc.h"

namespace {

const char* Text(int column, HRTMROW row) {
    const char* text = reinterpret_cast<const char*>(rtm_row_val(column, row));
    return text ? text : "";
}

// The columns of a retrieval's continuation rows: one whose name begins with "+" (the long text;
// -1 for none) and one whose name begins with "-" (the sequence; -1 for none), the names read in
// column order until both are found. Found once a retrieval, from the names the table has when
// its rows start, instead of once a row.
struct JoinColumns {
    int plus = -1, minus = -1;
};

JoinColumns FindJoinColumns(HRTM table) {
    JoinColumns found;
    const int columns = table ? rtm_get_ncols(table) : 0;
    for (int i = 0; i < columns && (found.plus < 0 || found.minus < 0); ++i) {
        const char* name = rtm_col_name(table, i);
        if (!name) continue;
        if (name[0] == '+') found.plus = i;
        if (name[0] == '-') found.minus = i;
    }
    return found;
}

// The join step for row `row` of `table` (0 at the end of the retrieval). Returns what decides
// whether the row stays in the table: the callback's result when the row was handed to it, 0
// when the row was taken into the hold table.
int JoinRow(HRTM table, HRTMROW row, void* userData, HRTM hold, const JoinColumns& join,
            CHNAbstractQueryCallback* callback) {
    if (!table || !hold) return callback->Filter(row, userData);
    const int plus = join.plus, minus = join.minus;
    const int columns = rtm_get_ncols(table);
    if (plus < 0) return callback->Filter(row, userData);

    for (;;) {
        if (rtm_get_nrows(hold) == 0) {
            if (!row || rtm_is_null(plus, row)) return callback->Filter(row, userData);
            rtm_row_copy(hold, table, row);
            return 0;
        }
        const HRTMROW held = rtm_nth_row(hold, 0);
        if (row) {
            bool same = true;
            for (int i = 0; i < columns && same; ++i)
                if (i != plus && i != minus && rtm_compare_rows(held, row, i) != 0) same = false;
            if (same) {
                const std::string joined = std::string(Text(plus, held)) + Text(plus, row);
                rtm_row_set(hold, held, plus, reinterpret_cast<RTM_VAL>(joined.c_str()));
                return 0;
            }
        }
        // The held row is complete: show it from the table, then start again with this row.
        const HRTMROW shown = rtm_row_copy(table, hold, held);
        callback->Filter(shown, userData);
        rtm_truncate(table, 1);
        rtm_truncate(hold, 1);
    }
}

} // namespace

KDMRC CQVServerProc::CallRetrieveRTM(HRTM* result, const char* tableName, const char* nameOverride,
                                     UINT rowsInCache, QVRETRIEVEPROGRESS progress,
                                     CHNAbstractQueryCallback* callback, void* userData,
                                     CStringArray* columnNames) {
    KDMRC rc = 0;
    if (!result) return 0;
    if (*result) rtm_delete(*result);
    *result = 0;

    const HAPPCONN connection = m_pConnection->handle;
    const int columns = AppServerGetRetColsNum(connection);
    HRTM table = rtm_create(nameOverride ? nameOverride : tableName, rowsInCache, columns);
    if (!table) return KDMRC_SERVER_CALL_FAILED;
    *result = table;
    for (int i = 1; i <= columns; ++i)
        rtm_col_add(table, AppServerRetColType(connection, i), AppServerRetColName(connection, i));
    HRTM hold = rtm_append(0, table);
    if (GetDbmsType() == 179 && columnNames)
        for (int i = 0; i < columnNames->GetSize() && i < columns; ++i)
            if (!columnNames->GetAt(i).IsEmpty()) rtm_col_rename(table, i, columnNames->GetAt(i));

    const JoinColumns join = callback ? FindJoinColumns(table) : JoinColumns{};

    // The cells of a row go in by the types of the table's columns, read once.
    std::vector<int> types(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        types[i] = rtm_col_type(table, i);

    // Errors of this retrieval only: an earlier one must not fail it.
    ResetError();
    HRTMROW pending = 0;
    int rows = 0;
    KDMRC fetched;
    while ((fetched = Fetch()) == 0) {
        if (!pending) {
            pending = rtm_row_add(table);
            ++rows;
        }
        AppServerGetRtmRow(connection, result, pending, types.data(), columns);
        if (progress && progress(0, nullptr, nullptr, rows) == 0) {
            AppServerCancel(connection);
            rtm_delete(table);
            rtm_delete(hold);
            table = hold = 0;
            *result = 0;
            fetched = KDMRC_CANCELLED;
            break;
        }
        if (!callback || JoinRow(table, pending, userData, hold, join, callback)) pending = 0;
    }
    if (fetched != 0 && fetched != KDMRC_NO_MORE) rc = fetched;

    if (rows == 0 && table) {
        rtm_delete(table);
        rtm_delete(hold);
        table = hold = 0;
        *result = 0;
    }
    if (pending && table) rtm_truncate(table, 1);
    if (callback) JoinRow(table, 0, userData, hold, join, callback);
    if (hold) rtm_delete(hold);
    return rc;
}
