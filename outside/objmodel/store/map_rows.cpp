// The rows of the repository map. Operations and their rules: store/map_rows.h.
#include "store/map_rows.h"

#include "store/cells.h"

namespace objmodel {
namespace MapRows {
namespace {

std::map<int64_t, int64_t> CountBy(Db& db, const char* sql, const Params& params = {}) {
    std::map<int64_t, int64_t> out;
    HRTM t = 0;
    if (db.Query(sql, params, &t) != 0 || !t) return out;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        out[CellInt(t, 0, row)] = CellInt(t, 1, row);
    }
    rtm_delete(t);
    return out;
}

} // namespace

KDMRC Objects(Db& db, HRTM* table) {
    return db.Query(
        "SELECT o.id, o.class_id, o.name, o.container_id, o.unit_id, o.library_id, "
        "o.parent_id, o.parent_rel, o.type_code, o.is_template, o.is_archive, o.description, "
        "o.created_at, o.created_by, o.updated_at, o.updated_by, o.lock_session "
        "FROM qv_object o JOIN qv_class c ON c.class_id = o.class_id "
        "WHERE c.kind IN (2, 3) OR o.class_id = 4",
        {}, table, "QV Map Rows", 64);
}

std::map<int64_t, int64_t> EntitiesPerUnit(Db& db) {
    // One pass over the table grouped by "+unit_id": grouped by the plain column, SQLite walks
    // the unit index instead and looks every row up in the table for its class.
    return CountBy(db, "SELECT +unit_id, COUNT(*) FROM qv_object WHERE class_id = 5 "
                       "GROUP BY +unit_id");
}

std::map<int64_t, int64_t> ObjectsPerUnit(Db& db) {
    // The rows of each unit counted from the unit index alone, less the unit's own row where it
    // is placed in itself: comparing id with unit_id row by row would look every row up in the
    // table.
    return CountBy(db, "SELECT g.unit_id, COUNT(*) - CASE WHEN EXISTS (SELECT 1 FROM qv_object u "
                       "WHERE u.id = g.unit_id AND u.unit_id = u.id) THEN 1 ELSE 0 END "
                       "FROM qv_object g WHERE g.unit_id <> 0 GROUP BY g.unit_id");
}

std::map<int64_t, int64_t> AccessesPerObject(Db& db) {
    return CountBy(db, "SELECT object_id, COUNT(*) FROM qv_access GROUP BY object_id");
}

std::map<int64_t, int64_t> SessionAccessesPerObject(Db& db, int64_t sessionId) {
    return CountBy(db,
                   "SELECT object_id, COUNT(*) FROM qv_access WHERE session_id = ? "
                   "GROUP BY object_id",
                   {Param::Int(sessionId)});
}

KDMRC LibraryFlags(Db& db, HRTM* table) {
    return db.Query("SELECT object_id, prop_id, value FROM qv_textprop WHERE prop_id IN (4, 5)", {},
                    table);
}

KDMRC Created(Db& db, int64_t id, HRTM* table) {
    return db.Query("SELECT created_at, created_by FROM qv_object WHERE id = ?", {Param::Int(id)},
                    table);
}

} // namespace MapRows
} // namespace objmodel
