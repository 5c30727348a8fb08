// The repository's trace table (qv_trace) and its switches: the session's flag (qv_session
// trace_on) and the flag for all sessions (qv_meta "trace_all"). Rows are added one by one,
// read in id order for an archive, deleted up to the last archived id, and purged down to the
// rows of objects that have locks or accesses.
//
// Each function runs inside the caller's transaction or one of its own. Costs: an add is two
// statements (the id draw and the insert); reading and purging scan the table.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "store/store.h"

namespace objmodel {
namespace TraceRows {

struct Row {
    int64_t id = 0;
    int64_t at = 0;
    int64_t session = 0;
    int64_t objectId = 0;
    int64_t classId = 0;
    int64_t rc = 0;
    std::string operation, userName, detail;
};

KDMRC Add(Db& db, const Row& row);
// Number of rows and the times of the first and last (0 when none).
KDMRC Status(Db& db, int64_t* count, int64_t* first, int64_t* last);
// Every row in id order.
KDMRC ReadAll(Db& db, std::vector<Row>* rows);
// Deletes the rows up to and including that id.
KDMRC DeleteUpTo(Db& db, int64_t lastId);
// Deletes the rows of objects that have neither locks nor accesses (rows of no object too).
KDMRC Purge(Db& db);

// The switches.
KDMRC ReadFlags(Db& db, int64_t session, int* thisSession, int* allSessions);
KDMRC SetSessionFlag(Db& db, int64_t session, int on);
KDMRC SetAllFlag(Db& db, int on);

} // namespace TraceRows
} // namespace objmodel
