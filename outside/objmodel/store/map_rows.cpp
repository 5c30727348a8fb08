// The rows of the repository map. Operations and their rules: store/map_rows.h.
#include "store/map_rows.h"

#include <algorithm>

#include "store/cells.h"

namespace objmodel {
namespace MapRows {
namespace {

std::map<int64_t, int64_t> PairsBy(Db& db, const char* sql, const Params& params = {}) {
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
    // By the classes of the map, through the class index: a join to the classes with a test of
    // the object's own class beside it read every object row of the repository.
    return db.Query(
        "SELECT o.id, o.class_id, o.name, o.container_id, o.unit_id, o.library_id, "
        "o.parent_id, o.parent_rel, o.type_code, o.is_template, o.is_archive, o.description, "
        "o.created_at, o.created_by, o.updated_at, o.updated_by "
        "FROM qv_object o WHERE o.class_id IN (SELECT class_id FROM qv_class WHERE kind IN (2, 3) "
        "OR class_id = 4)",
        {}, table, "QV Map Rows", 64);
}

std::map<int64_t, int64_t> LockSessions(Db& db) {
    // The lock index's entries of locked objects only: as two ranges of the index (a test for
    // NULL and 0 made SQLite scan the table).
    return PairsBy(db, "SELECT id, lock_session FROM qv_object WHERE lock_session > 0 OR "
                       "lock_session < 0");
}

std::map<int64_t, UnitCount> UnitCounts(Db& db, const std::vector<int64_t>& units) {
    // Each count a range of the unit-and-class index, counted without reading an entry's
    // columns: the unit's entities, and all its entries less its own row where it is placed in
    // itself. Grouping the unit's entries and testing each one's class and id cost four times
    // as much.
    std::map<int64_t, UnitCount> out;
    const size_t kChunk = 500;
    for (size_t from = 0; from < units.size(); from += kChunk) {
        const size_t n = std::min(kChunk, units.size() - from);
        std::string listed;
        Params params;
        for (size_t i = 0; i < n; ++i) {
            listed += i ? ", (CAST(? AS BIGINT))" : "(CAST(? AS BIGINT))";
            params.push_back(Param::Int(units[from + i]));
        }
        HRTM t = 0;
        if (db.Query("SELECT v.column1, (SELECT COUNT(*) FROM qv_object o WHERE o.unit_id = "
                     "v.column1 AND o.class_id = 5), (SELECT COUNT(*) FROM qv_object o WHERE "
                     "o.unit_id = v.column1) - (SELECT COUNT(*) FROM qv_object u WHERE u.id = "
                     "v.column1 AND u.unit_id = v.column1) FROM (VALUES " +
                         listed + ") v",
                     params, &t) != 0 ||
            !t)
            continue;
        for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
            const HRTMROW row = rtm_nth_row(t, r);
            out[CellInt(t, 0, row)] = {CellInt(t, 1, row), CellInt(t, 2, row)};
        }
        rtm_delete(t);
    }
    return out;
}

std::map<int64_t, int64_t> AccessesPerObject(Db& db) {
    return PairsBy(db, "SELECT object_id, COUNT(*) FROM qv_access GROUP BY object_id");
}

std::map<int64_t, int64_t> SessionAccessesPerObject(Db& db, int64_t sessionId) {
    return PairsBy(db,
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
