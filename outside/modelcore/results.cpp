// Commands and their results: running a text, walking its results and rows, bound buffers, and
// storing result values straight into row-table cells.
#include <algorithm>
#include <cstring>
#include <vector>

#include "outside/modelcore/connection.h"
#include "platform/win/crtheap.h"
#include "rowtable/row_cells.h"

using modelcore::Cell;
using modelcore::Connection;
using modelcore::FindConnection;

namespace {

// Fills the bound buffers from the current row; false when a value does not fit.
bool FillBinds(Connection& c) {
    // Buffers are filled in the order they were bound, and the first failure stops the loop with
    // the earlier buffers already written.
    for (const modelcore::Binding& b : c.binds) {
        const Cell cell = c.batch->Get(b.column);
        modelcore::Value v = modelcore::CellToValue(cell);
        // An integer binding on a text cell parses the text, so "42" arrives as the number 42 and
        // "abc" fails. Cells of other kinds go to WriteValue unparsed.
        if (b.kind == 1 && cell.kind == Cell::kText) {
            int64_t n;
            if (!modelcore::CellToInt(cell, &n)) {
                c.Error(APPSERVER_ERR_CONVERSION,
                        "Column " + std::to_string(b.column + 1) + " is not a number");
                return false;
            }
            v = modelcore::Value::Int(n);
        }
        if (!modelcore::WriteValue(v, b.kind == 1 ? APPSERVER_INT : APPSERVER_TEXT, b.buffer,
                                   b.length)) {
            c.Error(APPSERVER_ERR_CONVERSION,
                    "Column " + std::to_string(b.column + 1) + " does not fit its bound buffer");
            return false;
        }
    }
    return true;
}

// Separates a command that failed on a live connection from a connection that was lost, so callers
// can tell whether going on makes sense.
int FailedStatus(Connection& c) {
    return c.server && c.server->Connected() ? APPSERVER_FAILED : APPSERVER_NO_SERVER;
}

} // namespace

// Runs a call escape through CallProcedure and other text through Execute, then moves to the first
// result before handing the batch to the connection. AppServerGetResult therefore reports that
// first result without advancing.
int ExecuteAppServerCommand(HAPPCONN connection, const char* text, short) {
    Connection* c = FindConnection(connection);
    if (!c) return APPSERVER_NO_SERVER;
    if (!c->Usable()) return APPSERVER_NO_SERVER;
    // The previous command's results are dropped before the text is checked, so even a null text
    // ends them.
    c->Flush();
    if (!text) {
        c->Error(APPSERVER_ERR_ARGUMENT, "No command text");
        return APPSERVER_FAILED;
    }
    std::unique_ptr<modelcore::Batch> batch;
    std::string name, argument;
    bool hasArgument = false;
    if (modelcore::ParseCallEscape(text, &name, &hasArgument, &argument)) {
        std::vector<modelcore::CallParam> params;
        // Whatever stands between the parentheses is passed as a single text parameter: "{call
        // p(1,2)}" calls p with the one value "1,2".
        if (hasArgument) params.push_back({true, false, modelcore::Value::Text(argument)});
        if (c->server->CallProcedure(name, params, &batch) != 0) return FailedStatus(*c);
    } else {
        batch = c->server->Execute(text);
    }
    if (!batch) return FailedStatus(*c);
    // 1 means a result set, 0 a command without one, and a negative value a failure. On failure
    // the batch is freed here and the connection never takes it over.
    const int r = batch->NextResult();
    if (r < 0) return FailedStatus(*c);
    c->Adopt(std::move(batch), r == 1);
    return APPSERVER_OK;
}

// Column numbers start at 1 here and are stored from 0. Kind 1 is an integer buffer of 1, 2, 4 or
// 8 bytes, kind 2 a text buffer. The pointer itself is kept and written at each fetch, so the
// buffer must live until the bindings are cleared by AppResetColmCount or by AppServerGetResult
// moving on.
int AppServerBind(HAPPCONN connection, int column, void* buffer, long length, int kind,
                  long* lastRet) {
    Connection* c = FindConnection(connection);
    int rc = 1;
    if (c) {
        if (column < 1 || column > static_cast<int>(c->columnTypes.size()))
            c->Error(APPSERVER_ERR_ARGUMENT, "No result column " + std::to_string(column));
        else if (!buffer || (kind != 1 && kind != 2) || length <= 0 ||
                 (kind == 1 && length != 1 && length != 2 && length != 4 && length != 8))
            c->Error(APPSERVER_ERR_ARGUMENT, "Bad buffer for column " + std::to_string(column));
        else {
            c->binds.push_back({column - 1, buffer, length, kind});
            rc = 0;
        }
    }
    if (lastRet) *lastRet = rc;
    return rc;
}

// Checks the row count and keeps nothing of it: AppServerFetchRow goes on delivering one row a
// call.
int AppServerRowBind(HAPPCONN connection, int rows) {
    Connection* c = FindConnection(connection);
    return c && rows >= 1 ? 0 : 1;
}

// Drops the bindings and also the parameters of a started call, whose name stays.
int AppResetColmCount(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c) return 1;
    c->binds.clear();
    c->call.params.clear();
    return 0;
}

// Moves to the next row and fills the bound buffers. The current row then stays readable through
// AppServerGetRtmVal and AppServerGetRtmRow until the next fetch, result, or cancel.
int AppServerFetchRow(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c || !c->connected) return APPSERVER_NO_SERVER;
    if (c->cancelled) return APPSERVER_CANCELLED;
    if (!c->batch || !c->hasResult) return APPSERVER_NO_MORE;
    // Fetching counts as having announced the result, so a later AppServerGetResult moves on to
    // the next one instead of reporting this one again.
    c->announced = true;
    // Cleared before the read, so that after the last row or a failure the cell getters refuse
    // instead of reading a row that is gone.
    c->rowCurrent = false;
    // AppServerCallExecute may have read the first row already for its output parameters;
    // advancing here would lose that row.
    if (c->rowReady) {
        c->rowReady = false;
    } else {
        const int r = c->batch->NextRow();
        if (r == 0) return APPSERVER_NO_MORE;
        if (r < 0) return FailedStatus(*c);
    }
    // Set before the buffers are filled: when a value does not fit its buffer the fetch fails, yet
    // the row's cells can still be read.
    c->rowCurrent = true;
    return c->binds.empty() || FillBinds(*c) ? APPSERVER_OK : APPSERVER_FAILED;
}

// The first call after a command reports the result the command already stands on; later calls
// advance. Rows not yet fetched from the result being left are given up.
int AppServerGetResult(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c || !c->connected) return APPSERVER_NO_SERVER;
    if (c->cancelled) return APPSERVER_CANCELLED;
    if (!c->batch) return APPSERVER_NO_MORE;
    if (c->hasResult && !c->announced) {
        c->announced = true;
        return APPSERVER_OK;
    }
    // Bindings name columns of the result being left and would write the wrong cells of the next
    // one, so the caller binds again for each result.
    c->binds.clear();
    c->rowReady = c->rowCurrent = false;
    const int r = c->batch->NextResult();
    c->hasResult = r == 1;
    c->announced = true;
    // Must follow NextResult: it renews the column lists that AppServerBind and the column getters
    // check their numbers against.
    c->TakeColumns();
    if (r == 1) return APPSERVER_OK;
    return r == 0 ? APPSERVER_NO_MORE : FailedStatus(*c);
}

int AppServerFlushResults(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c) return 1;
    c->Flush();
    return 0;
}

// The batch stays with the connection, and fetches and further results answer APPSERVER_CANCELLED
// while the flag is set. With no batch there is nothing to cancel and the call still succeeds.
int AppServerCancel(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c) return 1;
    if (c->batch) {
        c->batch->Cancel();
        c->cancelled = true;
        c->rowCurrent = c->rowReady = false;
    }
    return 0;
}

// The buffer must have room for 256 bytes. It holds an empty string after a failure, and an empty
// or null owner leaves the object name unqualified.
int AppServerObjFullName(HAPPCONN connection, char* buffer, const char* owner, const char* object) {
    (void)connection;
    if (!buffer) return 1;
    buffer[0] = '\0';
    if (!object || !*object) return 1;
    std::string name = modelcore::QuoteIdentifier(object);
    if (owner && *owner) name = modelcore::QuoteIdentifier(owner) + "." + name;
    // The limit applies to the quoted and joined name; 255 characters and the NUL fill the 256
    // bytes.
    if (name.size() > 255) return 1;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

int AppServerGetRetColsNum(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    return c ? static_cast<int>(c->columnTypes.size()) : 0;
}

int AppServerRetColType(HAPPCONN connection, int column) {
    Connection* c = FindConnection(connection);
    if (!c || column < 1 || column > static_cast<int>(c->columnTypes.size())) return -1;
    return c->columnTypes[column - 1];
}

// Points into the connection's own column list, so copy the name if it is needed after the next
// command or result.
const char* AppServerRetColName(HAPPCONN connection, int column) {
    Connection* c = FindConnection(connection);
    if (!c || column < 1 || column > static_cast<int>(c->columnNames.size())) return nullptr;
    return c->columnNames[column - 1].c_str();
}

namespace {

// Reports a cell that cannot be stored; out of the way of the row-by-row path.
[[gnu::cold, gnu::noinline]] int CellError(Connection& c, unsigned long number,
                                           const std::string& text) {
    c.Error(number, text);
    return 1;
}

// Why AppServerGetRtmVal cannot store a cell: no connection, no current row, or no such cell.
[[gnu::cold, gnu::noinline]] int RefuseCell(Connection* c, int column) {
    // Without a connection there is no error handler to report through, so the return value is all
    // the caller gets.
    if (!c) return 1;
    if (!c->rowCurrent || !c->batch) return CellError(*c, APPSERVER_ERR_SEQUENCE, "No current row");
    return CellError(*c, APPSERVER_ERR_ARGUMENT,
                     "No cell for result column " + std::to_string(column));
}

// Stores a cell into a column of the given row-table type, converting it where it must.
[[gnu::noinline]] int StoreCell(Connection& c, int column, HRTM table, HRTMROW row, int type,
                                const Cell& cell) {
    // Handled before the switch, so a null needs no conversion and is tried on a column of any
    // type.
    if (cell.kind == Cell::kNull) return rtm_set_null(table, row, column) ? 0 : 1;
    auto fail = [&](const char* what) {
        return CellError(c, APPSERVER_ERR_CONVERSION,
                         "Column " + c.columnNames[column] + ": the value cannot be stored as " +
                             what);
    };
    switch (type) {
    case RTM_INT16:
    case RTM_INT32: {
        int64_t v;
        const int64_t lo = type == RTM_INT16 ? INT16_MIN : INT32_MIN;
        const int64_t hi = type == RTM_INT16 ? INT16_MAX : INT32_MAX;
        // The range is checked before the cast, which would otherwise cut the number: 40000 fits
        // RTM_INT32 but is refused for RTM_INT16, whose highest value is 32767.
        if (!modelcore::CellToInt(cell, &v) || v < lo || v > hi) return fail("an integer");
        rtm_row_set(table, row, column, static_cast<RTM_VAL>(v));
        return 0;
    }
    case RTM_STRING: {
        const std::string text = modelcore::CellToText(cell);
        rtm_row_set(table, row, column, reinterpret_cast<RTM_VAL>(text.c_str()));
        return 0;
    }
    case RTM_DATETIME: {
        RTMDATETIME d;
        if (!modelcore::CellToDate(cell, &d)) return fail("a date");
        rtm_row_set(table, row, column, reinterpret_cast<RTM_VAL>(&d));
        return 0;
    }
    case RTM_BLOB: {
        const std::string bytes = modelcore::CellToText(cell);
        void* block = crt_malloc(bytes.size());
        // crt_malloc may return null for zero bytes, which is no failure; null counts as one when
        // there are bytes to store.
        if (!block && !bytes.empty()) return fail("a block");
        if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
        // The pointer to the block itself goes into the cell and is not freed here, unlike the
        // text above, which is a local string.
        rtm_row_set(table, row, column, reinterpret_cast<RTM_VAL>(block));
        return 0;
    }
    default:
        return fail("a cell of that column");
    }
}

} // namespace

namespace {

// Stores result column `column` of the current row into a cell of a table column of type `type`.
// Integers and texts in columns of their own kind, most cells of a retrieval, go straight in; a
// text cell ends with a NUL, so the table copies it from the result.
inline int StoreResultCell(Connection& c, int column, HRTM table, HRTMROW row, int type) {
    const Cell cell = c.batch->Get(column);
    // An integer outside 32 bits, such as 3000000000, falls through to StoreCell, whose range
    // check reports it.
    if (cell.kind == Cell::kInt && type == RTM_INT32 && cell.integer >= INT32_MIN &&
        cell.integer <= INT32_MAX) {
        rtm_row_set(table, row, column, static_cast<RTM_VAL>(cell.integer));
        return 0;
    }
    if (cell.kind == Cell::kText && type == RTM_STRING) {
        rtm_row_set(table, row, column, reinterpret_cast<RTM_VAL>(cell.data ? cell.data : ""));
        return 0;
    }
    return StoreCell(c, column, table, row, type, cell);
}

} // namespace

// The column counts from 0 here, unlike in AppServerBind, and the same number picks the result
// column and the table column.
int AppServerGetRtmVal(HAPPCONN connection, int column, HRTM* table, HRTMROW row) {
    Connection* c = FindConnection(connection);
    if (!c || !c->rowCurrent || !c->batch || column < 0 ||
        column >= static_cast<int>(c->columnTypes.size()) || !table || !*table || !row)
        return RefuseCell(c, column);
    return StoreResultCell(*c, column, *table, row, rtm_col_type(*table, column));
}

int AppServerGetRtmRow(HAPPCONN connection, HRTM* table, HRTMROW row, const int* types,
                       int columns) {
    Connection* c = FindConnection(connection);
    if (!c || !c->rowCurrent || !c->batch || !table || !*table || !row || !types)
        return RefuseCell(c, 0);
    // NULLs, integers and texts in columns of their own kind (most cells of a retrieval) go into
    // the row in one call; a text cell ends with a NUL, so the table copies it from the result.
    // Every other cell is converted and stored on its own, reporting what it cannot store.
    const int known = std::max(0, std::min(columns, static_cast<int>(c->columnTypes.size())));
    // Rows of up to 64 columns need no allocation for their cells; wider ones use the vector,
    // which must outlive the FillRow call because cells points into it.
    constexpr int kOnStack = 64;
    rtm::RowCell onStack[kOnStack];
    std::vector<rtm::RowCell> onHeap;
    rtm::RowCell* cells = onStack;
    if (known > kOnStack) {
        onHeap.resize(static_cast<size_t>(known));
        cells = onHeap.data();
    }
    // This room belongs to the connection and only grows, so fetching many rows of one result
    // allocates at most once. It may be longer than known, hence the explicit count in the GetRow
    // call.
    if (c->rowCells.size() < static_cast<size_t>(known))
        c->rowCells.resize(static_cast<size_t>(known));
    const Cell* read = c->rowCells.data();
    c->batch->GetRow(c->rowCells.data(), known); // the row's cells in one call
    int rc = 0;
    for (int i = 0; i < known; ++i) {
        const Cell& cell = read[i];
        const int type = types[i];
        if (cell.kind == Cell::kNull) {
            cells[i] = {rtm::RowCell::kNull, 0};
        } else if (cell.kind == Cell::kInt && type == RTM_INT32 && cell.integer >= INT32_MIN &&
                   cell.integer <= INT32_MAX) {
            cells[i] = {rtm::RowCell::kValue, static_cast<RTM_VAL>(cell.integer)};
        } else if (cell.kind == Cell::kText && type == RTM_STRING) {
            cells[i] = {rtm::RowCell::kValue,
                        reinterpret_cast<RTM_VAL>(cell.data ? cell.data : "")};
        } else {
            // StoreCell writes this cell straight into the row, so the entry tells FillRow to pass
            // over it.
            cells[i] = {rtm::RowCell::kLeave, 0};
            // Failures are gathered and not returned at once, so one bad cell does not keep the
            // others from being stored.
            rc |= StoreCell(*c, i, *table, row, type, cell);
        }
    }
    // The text pointers in cells lead into the batch's current row, so this has to run before the
    // batch moves on.
    if (rtm::FillRow(*table, row, cells, known) != 0) rc |= 1;
    for (int i = known; i < columns; ++i)
        rc |= RefuseCell(c, i);
    return rc;
}
