// AppServerStreamRows: the rows of the current result handed one by one to a row function as
// views of their cells, for readers that take each value where it goes instead of through a row
// table.
#include <vector>

#include "outside/modelcore/connection.h"

using modelcore::Cell;
using modelcore::Connection;
using modelcore::FindConnection;

namespace {

constexpr int Kind(Cell::Kind kind) {
    return static_cast<int>(kind);
}
static_assert(APPSERVER_CELL_NULL == Kind(Cell::kNull) && APPSERVER_CELL_INT == Kind(Cell::kInt) &&
                  APPSERVER_CELL_TEXT == Kind(Cell::kText) &&
                  APPSERVER_CELL_BLOB == Kind(Cell::kBlob),
              "a streamed cell's kind is its server cell's");

// Reads the current row's cells into cells, in one call to the batch (read: its room).
void ReadRow(modelcore::Batch& batch, std::vector<Cell>& read, std::vector<APPSERVERCELL>& cells) {
    batch.GetRow(read.data(), static_cast<int>(read.size()));
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = read[i];
        cells[i] = {Kind(cell.kind), cell.integer, cell.data, cell.size};
    }
}

} // namespace

int AppServerStreamRows(HAPPCONN connection, APPSERVERROWFUNC rowFunc, void* context) {
    Connection* c = FindConnection(connection);
    if (!c || !c->connected) return APPSERVER_NO_SERVER;
    if (!rowFunc) {
        c->Error(APPSERVER_ERR_ARGUMENT, "No row function");
        return APPSERVER_FAILED;
    }
    if (c->cancelled) return APPSERVER_CANCELLED;
    if (!c->batch || !c->hasResult) return APPSERVER_OK;
    c->announced = true;
    c->rowCurrent = false;
    // The batch is held here while rows are handed: a row function that runs a command on the
    // connection anyway (which it must not) then starts a command of its own instead of freeing
    // this one under the loop.
    std::unique_ptr<modelcore::Batch> batch = std::move(c->batch);
    std::vector<APPSERVERCELL> cells(static_cast<size_t>(batch->ColumnCount()));
    std::vector<Cell> read(cells.size());
    int status = APPSERVER_OK;
    bool row = c->rowReady;
    c->rowReady = false;
    for (;;) {
        if (!row) {
            const int r = batch->NextRow();
            if (r == 0) break;
            if (r < 0) {
                status =
                    c->server && c->server->Connected() ? APPSERVER_FAILED : APPSERVER_NO_SERVER;
                break;
            }
        }
        row = false;
        ReadRow(*batch, read, cells);
        if (rowFunc(context, cells.data(), static_cast<int>(cells.size())) != 0) {
            status = APPSERVER_CANCELLED;
            break;
        }
    }
    // The command goes back to the connection unless the row function started another.
    if (!c->batch) c->batch = std::move(batch);
    return status;
}
