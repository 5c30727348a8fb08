// The rows a unit load reads. Operations and their rules: store/unit_rows.h.
#include "store/unit_rows.h"

#include "store/cells.h"

namespace objmodel {
namespace UnitRows {

KDMRC Objects(Db& db, uint32_t unitId, const ObjectKey& after, HRTM* table) {
    Params params = {Param::Int(unitId), Param::Int(unitId)};
    if (!after.start)
        params.insert(params.end(),
                      {Param::Int(after.depth), Param::Int(after.seq), Param::Int(after.id)});
    params.push_back(Param::Int(kPageRows));
    return db.Query(
        std::string("SELECT id, class_id, name, container_id, library_id, parent_id, parent_rel, "
                    "origin_id, type_code, is_template, is_archive, is_hidden, is_derived, "
                    "description, change_seq, depth, seq FROM qv_object WHERE unit_id = ? AND "
                    "id <> ?") +
            (after.start ? "" : " AND (depth, seq, id) > (?, ?, ?)") +
            " ORDER BY depth, seq, id LIMIT ?",
        params, table, "QV Unit Objects", 256);
}

KDMRC PropertyKinds(Db& db, HRTM* table) {
    return db.Query("SELECT prop_id, kind FROM qv_property", {}, table, "QV Property Kinds", 64);
}

namespace {

// A page of a span's rows: the query's condition on the owners' ids, and after the key when the
// page is not the first; order and limit follow.
KDMRC SpanPage(Db& db, const std::string& head, const char* owner, const char* order,
               int keyColumns, int64_t first, int64_t last, const PageKey& after, HRTM* table,
               const char* name) {
    std::string sql = head + " WHERE " + owner + " BETWEEN ? AND ?";
    Params params = {Param::Int(first), Param::Int(last)};
    if (!after.start) {
        sql += std::string(" AND (") + order + ") > (?";
        for (int i = 1; i < keyColumns; ++i)
            sql += ", ?";
        sql += ")";
        for (int i = 0; i < keyColumns; ++i)
            params.push_back(Param::Int(after.values[i]));
    }
    sql += std::string(" ORDER BY ") + order + " LIMIT ?";
    params.push_back(Param::Int(kPageRows));
    return db.Query(sql, params, table, name, 256);
}

PageKey KeyOf(HRTM table, HRTMROW row, int a, int b, int c) {
    PageKey key;
    key.start = false;
    key.values[0] = CellInt(table, a, row);
    key.values[1] = CellInt(table, b, row);
    if (c >= 0) key.values[2] = CellInt(table, c, row);
    return key;
}

} // namespace

KDMRC PhysProps(Db& db, int64_t first, int64_t last, const PageKey& after, HRTM* table) {
    return SpanPage(db, "SELECT object_id, prop_id, num_value, text_value, ref_id FROM qv_physprop",
                    "object_id", "object_id, prop_id", 2, first, last, after, table,
                    "QV Unit Properties");
}

PageKey PhysPropKey(HRTM table, HRTMROW row) {
    return KeyOf(table, row, 0, 1, -1);
}

KDMRC TextProps(Db& db, int64_t first, int64_t last, const PageKey& after, HRTM* table) {
    return SpanPage(db,
                    "SELECT t.object_id, p.prop_id, p.name, t.value FROM qv_textprop t JOIN "
                    "qv_property p ON p.prop_id = t.prop_id",
                    "t.object_id", "t.object_id, t.prop_id", 2, first, last, after, table,
                    "QV Unit Texts");
}

PageKey TextKey(HRTM table, HRTMROW row) {
    return KeyOf(table, row, 0, 1, -1);
}

KDMRC Members(Db& db, int64_t first, int64_t last, const PageKey& after, HRTM* table) {
    return SpanPage(db, "SELECT sa_id, member_id FROM qv_member", "sa_id", "sa_id, member_id", 2,
                    first, last, after, table, "QV Unit Members");
}

PageKey MemberKey(HRTM table, HRTMROW row) {
    return KeyOf(table, row, 0, 1, -1);
}

KDMRC Features(Db& db, int64_t first, int64_t last, const PageKey& after, HRTM* table) {
    return SpanPage(db,
                    "SELECT f.object_id, d.name, f.display_id, f.x1, f.y1, f.x2, f.y2, f.texts, "
                    "f.feature_id FROM qv_feature f JOIN qv_feature_def d ON d.feature_id = "
                    "f.feature_id",
                    "f.object_id", "f.object_id, f.feature_id, f.display_id", 3, first, last, after,
                    table, "QV Unit Features");
}

PageKey FeatureKey(HRTM table, HRTMROW row) {
    return KeyOf(table, row, 0, 8, 2);
}

KDMRC ClassAndName(Db& db, uint32_t id, HRTM* table) {
    return db.Query("SELECT class_id, name FROM qv_object WHERE id = ?", {Param::Int(id)}, table);
}

KDMRC IdByClassAndName(Db& db, unsigned short classId, const std::string& name, int64_t* id) {
    return db.QueryInt("SELECT id FROM qv_object WHERE class_id = ? AND name = ?",
                       {Param::Int(classId), Param::Text(name)}, id);
}

KDMRC CommittedChange(Db& db, int64_t* version) {
    *version = 0;
    return db.QueryInt("SELECT next_value - 1 FROM qv_counter WHERE name = 'change'", {}, version);
}

KDMRC UnitById(Db& db, uint32_t unitId, uint32_t libraryId, HRTM* table) {
    return db.Query("SELECT id, class_id, name FROM qv_object WHERE id = ? AND container_id = ?",
                    {Param::Int(unitId), Param::Int(libraryId)}, table);
}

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
