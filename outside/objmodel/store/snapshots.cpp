// Copies of a unit as versions (see snapshots.h).
#include "store/snapshots.h"
#include "store/cells.h"

#include <map>
#include <vector>

#include "objmodel/qvtypes.h"

namespace objmodel {
namespace Snapshots {
namespace {

int64_t Int(HRTM t, int column, HRTMROW row) {
    return CellInt(t, column, row);
}

// Rows of a query as integers (NULL reads 0).
KDMRC IntRows(Db& db, const std::string& sql, const Params& params, int columns,
              std::vector<std::vector<int64_t>>* out) {
    // Rows are appended to out, which is not cleared first. The columns argument must not exceed
    // the number of columns the query selects, because the inner loop reads that many cells from
    // each row.
    HRTM t = 0;
    const KDMRC rc = db.Query(sql, params, &t, "QV Snapshot", 64);
    // A query that succeeds without giving a table counts as no rows: the result is 0 and out
    // stays as it was.
    if (rc != 0 || !t) return rc;
    const unsigned long n = rtm_get_nrows(t);
    for (unsigned long i = 0; i < n; ++i) {
        const HRTMROW row = rtm_nth_row(t, i);
        std::vector<int64_t> values;
        for (int c = 0; c < columns; ++c)
            values.push_back(Int(t, c, row));
        out->push_back(std::move(values));
    }
    // The table can go now because the cells were already copied out as integers.
    rtm_delete(t);
    return 0;
}

} // namespace

// Copies in two stages: first every object of the unit is given a new id in copyOf, then the rows
// are inserted with their ids translated through that map. Having all ids beforehand lets a row
// name a container or parent whatever the order of the copies. All of it runs in one transaction,
// and versionId stays 0 unless the commit succeeds.
KDMRC CopyUnit(Db& db, uint32_t unitId, const VersionRow& row, uint32_t* versionId) {
    *versionId = 0;
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc != 0) return rc;
    int64_t found = 0;
    // A unit's own row names itself in unit_id. The id of an object inside a unit therefore counts
    // 0 here and is refused, just like an unknown id.
    rc = db.QueryInt("SELECT COUNT(*) FROM qv_object WHERE id = ? AND unit_id = id",
                     {Param::Int(unitId)}, &found);
    if (rc != 0) return rc;
    if (found == 0) return QV_NOT_FOUND;
    int64_t change = 0;
    // One change number is taken for the whole copy, so the version and all its objects carry the
    // same one.
    rc = Counters::Change(db, &change);
    if (rc != 0) return rc;

    // The unit's objects, containers first, and their new ids.
    std::vector<std::vector<int64_t>> objects;
    // The unit's own row is left out because it becomes the version row, which is written
    // separately with other values. Each result holds id, container and parent, in that order, and
    // the loops below index them as 0, 1 and 2.
    rc = IntRows(db,
                 "SELECT id, container_id, parent_id FROM qv_object WHERE unit_id = ? AND id <> ? "
                 "ORDER BY depth, seq, id",
                 {Param::Int(unitId), Param::Int(unitId)}, 3, &objects);
    if (rc != 0) return rc;
    std::map<int64_t, int64_t> copyOf;
    int64_t version = 0;
    rc = Counters::Next(db, "object", &version);
    if (rc != 0) return rc;
    // Mapping the unit to the version makes objects that sit directly in the unit sit in the
    // version, and sends the unit's own properties there too.
    copyOf[unitId] = version;
    for (const auto& o : objects) {
        int64_t id = 0;
        rc = Counters::Next(db, "object", &id);
        if (rc != 0) return rc;
        copyOf[o[0]] = id;
    }
    // Ids outside the unit come back unchanged. If unit 10 holds 11 and 12 and the new ids are 50,
    // 51 and 52, then 10 gives 50, 12 gives 52, and an outside id 7 stays 7.
    auto mapped = [&](int64_t id) {
        auto it = copyOf.find(id);
        return it == copyOf.end() ? id : it->second;
    };

    // The version row, then its objects.
    rc = db.Exec("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, "
                 "depth, seq, parent_id, parent_rel, origin_id, type_code, is_template, "
                 "is_archive, is_hidden, is_derived, description, created_at, created_by, "
                 "change_seq) SELECT ?, class_id, ?, container_id, ?, library_id, depth, seq, ?, "
                 "1, origin_id, 6, 0, ?, 0, 0, ?, ?, ?, ? FROM qv_object WHERE id = ?",
                 {Param::Int(version), Param::Text(row.name), Param::Int(version),
                  Param::Int(unitId), Param::Int(row.isArchive ? 1 : 0),
                  Param::Text(row.description), Param::Int(row.createdAt), Param::Text(row.login),
                  Param::Int(change), Param::Int(unitId)});
    // The version row has its own id as unit_id, so it is a unit in the sense of the check at the
    // top and needs a qv_unit row as well. Its parent_id is the unit it was copied from.
    if (rc == 0)
        rc = db.Exec("INSERT INTO qv_unit (unit_id, dbms_id, client_id) SELECT ?, dbms_id, "
                     "client_id FROM qv_unit WHERE unit_id = ?",
                     {Param::Int(version), Param::Int(unitId)});
    for (const auto& o : objects) {
        if (rc != 0) break;
        // Container and parent go through the map and unit_id becomes the version. Creation and
        // update marks are kept from the original, so only the change number shows when the copy
        // was written.
        rc = db.Exec("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, "
                     "library_id, depth, seq, parent_id, parent_rel, origin_id, type_code, "
                     "is_template, is_archive, is_hidden, is_derived, description, created_at, "
                     "created_by, updated_at, updated_by, change_seq) SELECT ?, class_id, name, "
                     "?, ?, library_id, depth, seq, ?, parent_rel, origin_id, type_code, "
                     "is_template, is_archive, is_hidden, is_derived, description, created_at, "
                     "created_by, updated_at, updated_by, ? FROM qv_object WHERE id = ?",
                     {Param::Int(copyOf[o[0]]), Param::Int(mapped(o[1])), Param::Int(version),
                      Param::Int(mapped(o[2])), Param::Int(change), Param::Int(o[0])});
    }

    // Properties of every copied object (the unit's own go to the version).
    for (const auto& [from, to] : copyOf) {
        if (rc != 0) break;
        rc = db.Exec("INSERT INTO qv_textprop (object_id, prop_id, value) SELECT ?, prop_id, value "
                     "FROM qv_textprop WHERE object_id = ?",
                     {Param::Int(to), Param::Int(from)});
        // ref_id is copied as it stands, so at this point the copies still refer to the original
        // objects.
        if (rc == 0)
            rc = db.Exec("INSERT INTO qv_physprop (object_id, prop_id, num_value, text_value, "
                         "ref_id) SELECT ?, prop_id, num_value, text_value, ref_id FROM "
                         "qv_physprop WHERE object_id = ?",
                         {Param::Int(to), Param::Int(from)});
    }
    // References inside the unit name the copies.
    std::vector<std::vector<int64_t>> refs;
    // Selects by the version's unit_id and so reads the rows just inserted, which is why it must
    // follow the property loop. The object ids it returns are already new ones, while the ref_id
    // values are still old.
    if (rc == 0)
        rc = IntRows(db,
                     "SELECT p.object_id, p.prop_id, p.ref_id FROM qv_physprop p JOIN qv_object o "
                     "ON o.id = p.object_id WHERE o.unit_id = ? AND p.ref_id IS NOT NULL",
                     {Param::Int(version)}, 3, &refs);
    for (const auto& r : refs) {
        if (rc != 0) break;
        // A reference to something outside the unit has no entry in the map and keeps its target.
        if (copyOf.count(r[2]))
            rc = db.Exec("UPDATE qv_physprop SET ref_id = ? WHERE object_id = ? AND prop_id = ?",
                         {Param::Int(copyOf[r[2]]), Param::Int(r[0]), Param::Int(r[1])});
    }
    // Members and features between the unit's objects.
    std::vector<std::vector<int64_t>> members;
    // Read from the original unit, so both ids are old and are translated on insert. The area
    // decides which rows are taken; a member from another unit is kept under its own id.
    if (rc == 0)
        rc = IntRows(db,
                     "SELECT m.sa_id, m.member_id FROM qv_member m JOIN qv_object o ON o.id = "
                     "m.sa_id WHERE o.unit_id = ?",
                     {Param::Int(unitId)}, 2, &members);
    for (const auto& m : members) {
        if (rc != 0) break;
        rc = db.Exec("INSERT INTO qv_member (sa_id, member_id) VALUES (?, ?)",
                     {Param::Int(mapped(m[0])), Param::Int(mapped(m[1]))});
    }
    std::vector<std::vector<int64_t>> features;
    if (rc == 0)
        rc = IntRows(db,
                     "SELECT f.object_id, f.feature_id, f.display_id FROM qv_feature f JOIN "
                     "qv_object o ON o.id = f.object_id WHERE o.unit_id = ?",
                     {Param::Int(unitId)}, 3, &features);
    for (const auto& f : features) {
        if (rc != 0) break;
        // The new row takes the mapped object and display, while the WHERE clause finds the source
        // by its old ids. Rectangle and texts are copied inside the database, and feature_id does
        // not change.
        rc = db.Exec("INSERT INTO qv_feature (object_id, feature_id, display_id, x1, y1, x2, y2, "
                     "texts) SELECT ?, feature_id, ?, x1, y1, x2, y2, texts FROM qv_feature WHERE "
                     "object_id = ? AND feature_id = ? AND display_id = ?",
                     {Param::Int(mapped(f[0])), Param::Int(mapped(f[2])), Param::Int(f[0]),
                      Param::Int(f[1]), Param::Int(f[2])});
    }
    // A failure recorded on the transaction itself is returned here, before a commit is tried.
    if (rc == 0) rc = db.TxFailure();
    if (rc == 0) rc = tx.Commit();
    if (rc == 0) *versionId = static_cast<uint32_t>(version);
    return rc;
}

} // namespace Snapshots
} // namespace objmodel
