// The trace table and its switches (see trace.h).
#include "store/trace.h"
#include "store/cells.h"


namespace objmodel {
namespace TraceRows {
namespace {

// Writes, reads and trims the rows of qv_trace, and keeps two on/off switches, one on the
// session's row and one in qv_meta. The writing functions share one shape: open a Tx, run each
// step only while rc is 0, and commit last, so the first error is what the caller gets. The
// reading functions open no Tx. For an archive, ReadAll comes first and DeleteUpTo then takes the
// last id it returned.
int64_t Int(HRTM t, int column, HRTMROW row) {
    return CellInt(t, column, row);
}

std::string Text(HRTM t, int column, HRTMROW row) {
    return CellText(t, column, row);
}

} // namespace

KDMRC Add(Db& db, const Row& row) {
    Tx tx(db);
    KDMRC rc = tx.Status();
    int64_t id = 0;
    // The id is drawn inside the same Tx as the insert; row.id is ignored.
    if (rc == 0) rc = Counters::Next(db, "trace", &id);
    if (rc == 0)
        rc = db.Exec("INSERT INTO qv_trace (trace_id, at, session_id, user_name, object_id, "
                     "class_id, operation, rc, detail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {Param::Int(id), Param::Int(row.at), Param::Int(row.session),
                      Param::Text(row.userName), Param::Int(row.objectId), Param::Int(row.classId),
                      Param::Text(row.operation), Param::Int(row.rc), Param::Text(row.detail)});
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC Status(Db& db, int64_t* count, int64_t* first, int64_t* last) {
    *count = *first = *last = 0;
    KDMRC rc = db.QueryInt("SELECT COUNT(*) FROM qv_trace", {}, count);
    // MIN and MAX over no rows give NULL, so an empty table skips both and keeps the zeros set
    // above.
    if (rc == 0 && *count) rc = db.QueryInt("SELECT MIN(at) FROM qv_trace", {}, first);
    if (rc == 0 && *count) rc = db.QueryInt("SELECT MAX(at) FROM qv_trace", {}, last);
    return rc;
}

KDMRC ReadAll(Db& db, std::vector<Row>* rows) {
    HRTM t = 0;
    const KDMRC rc =
        db.Query("SELECT trace_id, at, session_id, object_id, class_id, rc, operation, "
                 "user_name, detail FROM qv_trace ORDER BY trace_id",
                 {}, &t, "QV Trace", 256);
    // On an error or without a table, rows stays as the caller passed it; otherwise rows are
    // appended, not replaced.
    if (rc != 0 || !t) return rc;
    const unsigned long n = rtm_get_nrows(t);
    for (unsigned long i = 0; i < n; ++i) {
        const HRTMROW r = rtm_nth_row(t, i);
        Row row;
        // Column numbers follow the SELECT list, which puts the integers before the texts; change
        // both together.
        row.id = Int(t, 0, r);
        row.at = Int(t, 1, r);
        row.session = Int(t, 2, r);
        row.objectId = Int(t, 3, r);
        row.classId = Int(t, 4, r);
        row.rc = Int(t, 5, r);
        row.operation = Text(t, 6, r);
        row.userName = Text(t, 7, r);
        row.detail = Text(t, 8, r);
        rows->push_back(std::move(row));
    }
    rtm_delete(t);
    return 0;
}

// The bound is inclusive: if ReadAll ended at id 40 and row 41 was added since, DeleteUpTo(40)
// keeps 41.
KDMRC DeleteUpTo(Db& db, int64_t lastId) {
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0) rc = db.Exec("DELETE FROM qv_trace WHERE trace_id <= ?", {Param::Int(lastId)});
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC Purge(Db& db) {
    Tx tx(db);
    KDMRC rc = tx.Status();
    // NULL needs its own test, because NULL NOT IN a non-empty list is not true and the row would
    // stay.
    if (rc == 0)
        rc = db.Exec("DELETE FROM qv_trace WHERE object_id IS NULL OR object_id = 0 OR "
                     "(object_id NOT IN (SELECT object_id FROM qv_lock) AND object_id NOT IN "
                     "(SELECT object_id FROM qv_access))");
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC ReadFlags(Db& db, int64_t session, int* thisSession, int* allSessions) {
    int64_t mine = 0;
    std::string all;
    KDMRC rc = db.QueryInt("SELECT trace_on FROM qv_session WHERE session_id = ?",
                           {Param::Int(session)}, &mine);
    // Only the exact text "1" counts as on. If the first query fails this one is skipped, and
    // allSessions becomes 0.
    if (rc == 0) rc = db.QueryText("SELECT value FROM qv_meta WHERE key = 'trace_all'", {}, &all);
    *thisSession = mine ? 1 : 0;
    *allSessions = all == "1" ? 1 : 0;
    return rc;
}

KDMRC SetSessionFlag(Db& db, int64_t session, int on) {
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0)
        rc = db.Exec("UPDATE qv_session SET trace_on = ? WHERE session_id = ?",
                     {Param::Int(on ? 1 : 0), Param::Int(session)});
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC SetAllFlag(Db& db, int on) {
    Tx tx(db);
    KDMRC rc = tx.Status();
    // Delete then insert works whether or not the key exists, and leaves one row for it.
    if (rc == 0) rc = db.Exec("DELETE FROM qv_meta WHERE key = 'trace_all'");
    if (rc == 0)
        rc = db.Exec("INSERT INTO qv_meta (key, value) VALUES ('trace_all', ?)",
                     {Param::Text(on ? "1" : "0")});
    if (rc == 0) rc = tx.Commit();
    return rc;
}

} // namespace TraceRows
} // namespace objmodel
