// Bulk copy: rows taken from bound caller buffers and written to a table by the server's writer
// (a prepared INSERT on SQLite, COPY on PostgreSQL), in batches.
#include <cstring>

#include "outside/modelcore/connection.h"

using modelcore::BulkState;
using modelcore::Connection;
using modelcore::FindConnection;
using modelcore::Value;

namespace {

// The value of one bound column for the row being sent.
bool ReadBound(const modelcore::BulkColumn& col, Value* out) {
    // Three cases send NULL: the flag kept by AppServerBulkCopySetNull, an indicator of -1, or no
    // buffer. They are settled first, so the buffer of a null column is not read.
    if (col.null || (col.indicator && *col.indicator == -1) || !col.buffer) {
        *out = Value::Null();
        return true;
    }
    long length = col.length;
    if (col.type == APPSERVER_TEXT || col.type == APPSERVER_BLOB) {
        // For text and blobs the indicator gives the byte count of this row's value. With a bound
        // length of 10, an indicator of 4 sends 4 bytes, while 11 or -2 refuses the row.
        if (col.indicator) {
            if (*col.indicator < 0 || *col.indicator > col.length) return false;
            length = *col.indicator;
        } else if (col.type == APPSERVER_TEXT) {
            // Text that fills its buffer without a NUL is taken whole, and strnlen reads no
            // further. A blob without an indicator goes at its full bound length.
            length = static_cast<long>(strnlen(static_cast<const char*>(col.buffer), col.length));
        }
    }
    return modelcore::ReadValue(col.type, col.buffer, length, out);
}

// Ends the current batch: the rows sent since the last one, or -1.
int EndBatch(Connection& c) {
    BulkState& b = *c.bulk;
    // Without a writer no row has been sent, and the batch ends with 0 rows. A batch that fails is
    // left out of totalRows.
    if (b.writer && b.writer->EndBatch() != 0) {
        b.batchRows = 0;
        return -1;
    }
    const int rows = b.batchRows;
    b.totalRows += rows;
    b.batchRows = 0;
    return rows;
}

} // namespace

int AppServerBulkCopyInit(HAPPCONN connection, const char* table, int flag) {
    Connection* c = FindConnection(connection);
    if (!c || !c->Usable()) return 1;
    // What is left of the current command runs and an earlier bulk copy is dropped before the
    // arguments are checked, so a refused call has ended both as well.
    c->Flush();
    c->bulk.reset();
    if (!table || !*table || (flag != 0 && flag != 1)) {
        c->Error(APPSERVER_ERR_ARGUMENT, "Bulk copy needs a table and flag 0 or 1");
        return 1;
    }
    // The table must exist: asking for none of its rows says so at once.
    std::unique_ptr<modelcore::Batch> probe =
        c->server->Execute("SELECT * FROM " + modelcore::QuoteIdentifier(table) + " WHERE 1=0");
    if (!probe || probe->NextResult() < 0) return 1;
    while (probe->NextResult() == 1) {
    }
    probe.reset();
    // The writer is not made here, because the column list is known only when the first row is
    // sent.
    c->bulk = std::make_unique<BulkState>();
    c->bulk->table = table;
    c->bulk->flag = flag;
    return 0;
}

// Keeps the caller's pointers, not the values: buffer and indicator are read again at each
// AppServerBulkCopySend and must stay valid until the copy ends.
int AppServerBulkCopyBind(HAPPCONN connection, void* buffer, void* indicator, const char* column,
                          int type, int length, int position) {
    Connection* c = FindConnection(connection);
    if (!c) return 1;
    if (!c->bulk) {
        c->Error(APPSERVER_ERR_SEQUENCE, "No bulk copy was started");
        return 1;
    }
    if (c->bulk->writer) {
        c->Error(APPSERVER_ERR_SEQUENCE, "Columns are bound before the first row is sent");
        return 1;
    }
    // Integers come in widths of 1, 2, 4 or 8 bytes, a date needs room for a whole RTMDATETIME,
    // and the other types take any length from 0 up.
    const bool lengthOk = type == APPSERVER_INT
                              ? (length == 1 || length == 2 || length == 4 || length == 8)
                          : type == APPSERVER_DATE ? length >= static_cast<int>(sizeof(RTMDATETIME))
                                                   : length >= 0;
    if (!buffer || !column || !*column || position < 1 || position > 1024 || type < APPSERVER_INT ||
        type > APPSERVER_BLOB || !lengthOk) {
        c->Error(APPSERVER_ERR_ARGUMENT, "Bad bulk-copy binding");
        return 1;
    }
    // Binding a position again replaces its whole entry, which also clears a null flag set before.
    c->bulk->columns[position] = {buffer, static_cast<int32_t*>(indicator), column, type, length};
    return 0;
}

int AppServerBulkCopySetNull(HAPPCONN connection, int position, int isNull) {
    Connection* c = FindConnection(connection);
    if (!c || !c->bulk) return 1;
    auto it = c->bulk->columns.find(position);
    if (it == c->bulk->columns.end()) {
        c->Error(APPSERVER_ERR_ARGUMENT, "No bulk-copy value " + std::to_string(position));
        return 1;
    }
    // The flag stays for the following rows until it is cleared with 0 or the position is bound
    // again.
    it->second.null = isNull != 0;
    return 0;
}

int AppServerBulkCopySend(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c || !c->bulk || !c->Usable()) return 1;
    BulkState& b = *c->bulk;
    // Until the first row is sent columns may still be bound: their order is taken again.
    if (!b.writer) {
        // Positions are unique and start at 1, so the highest one equals the count only when there
        // is no gap: 1, 2, 4 has a highest of 4 but a count of 3 and is refused.
        if (b.columns.empty() || b.columns.rbegin()->first != static_cast<int>(b.columns.size())) {
            c->Error(APPSERVER_ERR_SEQUENCE, "Bulk-copy values must be bound as 1, 2, 3, ...");
            return 1;
        }
        // The pointers lead into the map's entries, which do not move, and binding is refused once
        // the writer exists. A null flag changed between rows is therefore seen here.
        b.order.clear();
        for (const auto& [position, col] : b.columns)
            b.order.push_back(&col);
    }
    std::vector<Value>& row = b.row;
    row.resize(b.order.size());
    // The whole row is read before a writer is started, so a bad length in the first row still
    // leaves the columns open to binding.
    for (size_t i = 0; i < b.order.size(); ++i)
        if (!ReadBound(*b.order[i], &row[i])) {
            c->Error(APPSERVER_ERR_CONVERSION,
                     "Bulk-copy column " + b.order[i]->name + " has a bad length");
            return 1;
        }
    if (!b.writer) {
        std::vector<std::string> names;
        for (const modelcore::BulkColumn* col : b.order)
            names.push_back(col->name);
        b.writer = c->server->StartBulkCopy(b.table, names, b.flag);
        if (!b.writer) return 1;
    }
    // A row the writer refuses is not counted in the batch.
    if (b.writer->Send(row) != 0) return 1;
    ++b.batchRows;
    return 0;
}

int AppServerBulkCopyBatch(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c || !c->bulk) return -1;
    return EndBatch(*c);
}

int AppServerBulkCopyDone(HAPPCONN connection) {
    Connection* c = FindConnection(connection);
    if (!c || !c->bulk) return -1;
    // The last batch is ended first so that its rows join the total: batches of 3 and 2 rows give
    // 5. The total is copied out before the state is destroyed.
    const int last = EndBatch(*c);
    const int total = c->bulk->totalRows;
    c->bulk.reset();
    return last < 0 ? -1 : total;
}
