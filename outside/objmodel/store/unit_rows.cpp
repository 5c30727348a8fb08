// The rows a unit load reads. Operations and their rules: store/unit_rows.h.
#include "store/unit_rows.h"

namespace objmodel {
namespace UnitRows {

// Holds the queries for loading a unit and for noticing that others wrote to it meanwhile. Objects
// delivers the unit's objects page by page as a table, while the Each functions pass rows to a
// callback, four of them for an inclusive span of owner ids through EachInSpan. For change
// detection, WritesAbove condenses the writes above a change number into a short text, and
// ChangedSince compares that text with an earlier one or just asks whether there are such writes.
// Nothing here modifies rows, though ChangedSince can lock the unit's row.
KDMRC Objects(Db& db, uint32_t unitId, const PageKey& after, HRTM* table) {
    Params params = {Param::Int(unitId), Param::Int(unitId)};
    if (!after.start)
        for (int64_t v : after.values)
            params.push_back(Param::Int(v));
    // Parameters bind by position: unit id twice, then the four key values if there is a previous
    // page, then the limit. The key must hold depth, container_id, seq and id in that order,
    // matching the ORDER BY. After key (2, 40, 3, 77), row (2, 40, 3, 78) follows and so does (2,
    // 41, 0, 5), while 77 itself is not repeated.
    params.push_back(Param::Int(kPageRows));
    return db.Query(
        std::string("SELECT id, class_id, name, container_id, library_id, parent_id, parent_rel, "
                    "origin_id, type_code, is_template, is_archive, is_hidden, is_derived, "
                    "description, change_seq, depth, seq FROM qv_object WHERE unit_id = ? AND "
                    "id <> ?") +
            (after.start ? "" : " AND (depth, container_id, seq, id) > (?, ?, ?, ?)") +
            " ORDER BY depth, container_id, seq, id LIMIT ?",
        params, table, "QV Unit Objects", 256);
}

// Uses the same condition as Objects without the page key, so it gives the total over all pages,
// the unit's own row left out.
KDMRC CountObjects(Db& db, uint32_t unitId, int64_t* count) {
    return db.QueryInt("SELECT COUNT(*) FROM qv_object WHERE unit_id = ? AND id <> ?",
                       {Param::Int(unitId), Param::Int(unitId)}, count);
}

KDMRC EachPropertyKind(Db& db, const Db::RowFunction& each) {
    return db.QueryRows("SELECT prop_id, kind, name FROM qv_property", {}, each);
}

namespace {

// The rows of a span: the query's condition on the owners' ids, then its order.
KDMRC EachInSpan(Db& db, const char* head, const char* owner, const char* order, int64_t first,
                 int64_t last, const Db::RowFunction& each) {
    // head, owner and order become part of the SQL text, so pass only fixed strings; the ids are
    // bound. Both ends are included, and first above last yields no rows. Callers start the order
    // with the owner column, which keeps the rows of one owner together.
    return db.QueryRows(std::string(head) + " WHERE " + owner + " BETWEEN ? AND ? ORDER BY " +
                            order,
                        {Param::Int(first), Param::Int(last)}, each);
}

} // namespace

KDMRC EachPhysProp(Db& db, int64_t first, int64_t last, const Db::RowFunction& each) {
    return EachInSpan(db,
                      "SELECT object_id, prop_id, num_value, text_value, ref_id FROM qv_physprop",
                      "object_id", "object_id, prop_id", first, last, each);
}

KDMRC EachTextProp(Db& db, int64_t first, int64_t last, const Db::RowFunction& each) {
    // Both tables have prop_id, hence the aliases in the owner and order arguments. The inner join
    // leaves out a text whose property has no qv_property row.
    return EachInSpan(db,
                      "SELECT t.object_id, p.prop_id, p.name, t.value FROM qv_textprop t JOIN "
                      "qv_property p ON p.prop_id = t.prop_id",
                      "t.object_id", "t.object_id, t.prop_id", first, last, each);
}

KDMRC EachMember(Db& db, int64_t first, int64_t last, const Db::RowFunction& each) {
    return EachInSpan(db, "SELECT sa_id, member_id FROM qv_member", "sa_id", "sa_id, member_id",
                      first, last, each);
}

KDMRC EachFeature(Db& db, int64_t first, int64_t last, const Db::RowFunction& each) {
    return EachInSpan(db,
                      "SELECT f.object_id, d.name, f.display_id, f.x1, f.y1, f.x2, f.y2, f.texts, "
                      "f.feature_id FROM qv_feature f JOIN qv_feature_def d ON d.feature_id = "
                      "f.feature_id",
                      "f.object_id", "f.object_id, f.feature_id, f.display_id", first, last, each);
}

KDMRC ClassAndName(Db& db, uint32_t id, HRTM* table) {
    return db.Query("SELECT class_id, name FROM qv_object WHERE id = ?", {Param::Int(id)}, table);
}

KDMRC IdByClassAndName(Db& db, unsigned short classId, const std::string& name, int64_t* id) {
    return db.QueryInt("SELECT id FROM qv_object WHERE class_id = ? AND name = ?",
                       {Param::Int(classId), Param::Text(name)}, id);
}

KDMRC CommittedChange(Db& db, int64_t* version, bool* settled) {
    *version = 0;
    return Counters::CommittedChange(db, version, settled);
}

namespace {
// The writes of a unit above a change number, not of the caller's own transaction: its objects'
// rows, its own row and the deletions of its objects, each through its own index.
const char* const kWritesAbove =
    "SELECT id, change_seq FROM qv_object WHERE unit_id = ? AND change_seq > ? AND change_seq <> "
    "? UNION ALL SELECT id, change_seq FROM qv_object WHERE id = ? AND change_seq > ? AND "
    "change_seq <> ? UNION ALL SELECT object_id, change_seq FROM qv_deletion WHERE unit_id = ? "
    "AND change_seq > ? AND change_seq <> ?";

// One triple of unit id, version and own change for each of the three SELECTs in kWritesAbove, in
// their order. Adding a branch there needs another triple here.
Params WritesParams(uint32_t unitId, int64_t version, int64_t ownChange) {
    return {Param::Int(unitId), Param::Int(version), Param::Int(ownChange),
            Param::Int(unitId), Param::Int(version), Param::Int(ownChange),
            Param::Int(unitId), Param::Int(version), Param::Int(ownChange)};
}
} // namespace

// The digest is the count, the sum of change numbers and the sum of id times change, each term
// reduced. Rows (7, 101) and (9, 104) give "2,205,1643"; swapping their changes gives
// "2,205,1637", so the last part ties changes to ids. Row order does not matter. COALESCE turns
// the NULL sum of no rows into 0, giving "0,0,0" instead of NULL.
KDMRC WritesAbove(Db& db, uint32_t unitId, int64_t version, int64_t ownChange,
                  std::string* digest) {
    // The sums stay far from overflowing: each term is reduced first.
    return db.QueryText(std::string("SELECT CAST(COUNT(*) AS TEXT) || ',' || "
                                    "CAST(COALESCE(SUM(change_seq % 1000003), 0) AS TEXT) || ',' "
                                    "|| CAST(COALESCE(SUM((id % 65521) * (change_seq % 65521)), "
                                    "0) AS TEXT) FROM (") +
                            kWritesAbove + ") writes",
                        WritesParams(unitId, version, ownChange), digest);
}

// Without seen, a single write above version by another transaction means changed. With seen, only
// a difference from that digest does, so it must come from WritesAbove with the same unit, version
// and own change. On an error changed stays false, so check the return code first.
KDMRC ChangedSince(Db& db, uint32_t unitId, int64_t version, int64_t ownChange, bool* changed,
                   const std::string* seen) {
    *changed = false;
    int64_t id = 0;
    KDMRC rc = 0;
    // FOR UPDATE waits for a transaction that holds the unit's row and then keeps it locked until
    // the caller's transaction ends. Outside a transaction the lock would end with the statement,
    // so it is not taken.
    if (db.IsPostgres() && db.InTransaction())
        rc = db.QueryIntLocking("SELECT id FROM qv_object WHERE id = ? FOR UPDATE",
                                {Param::Int(unitId)}, &id);
    if (rc != 0) return rc;
    if (seen) {
        std::string now;
        rc = WritesAbove(db, unitId, version, ownChange, &now);
        if (rc == 0) *changed = now != *seen;
        return rc;
    }
    int64_t written = 0;
    rc = db.QueryInt(std::string("SELECT COUNT(*) FROM (") + kWritesAbove + ") writes",
                     WritesParams(unitId, version, ownChange), &written);
    if (rc == 0) *changed = written > 0;
    return rc;
}

// The library must match as well: an id that exists in another container gives no row.
KDMRC UnitById(Db& db, uint32_t unitId, uint32_t libraryId, HRTM* table) {
    return db.Query("SELECT id, class_id, name FROM qv_object WHERE id = ? AND container_id = ?",
                    {Param::Int(unitId), Param::Int(libraryId)}, table);
}

// A classId of 0 matches any class, since the second test becomes 0 = 0; that is why it is bound
// twice. Several units of one name come in id order.
KDMRC UnitsByName(Db& db, uint32_t libraryId, const std::string& name, unsigned short classId,
                  HRTM* table) {
    return db.Query(
        "SELECT id, class_id, name FROM qv_object WHERE container_id = ? AND name = ? AND "
        "parent_rel = 0 AND (class_id = ? OR ? = 0) ORDER BY id",
        {Param::Int(libraryId), Param::Text(name), Param::Int(classId), Param::Int(classId)},
        table);
}

} // namespace UnitRows
} // namespace objmodel
