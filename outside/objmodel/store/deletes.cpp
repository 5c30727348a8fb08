// The rows of deleting an object tree. Operations and their rules: store/deletes.h.
#include "store/deletes.h"

#include <algorithm>
#include <set>
#include <string>

#include "store/cells.h"

namespace objmodel {
namespace Deletes {
namespace {

// Runs sql once per list of ids: "%IN%" becomes the list's markers, after the leading params.
// A statement that returns a column appends each row's value to returned (when given).
KDMRC ExecForIds(Db& db, const std::string& sql, const Params& leading,
                 const std::vector<int64_t>& ids, std::vector<int64_t>* returned = nullptr) {
    return Sql::ForIdRuns(ids, leading, [&](const std::string& marks, const Params& params) {
        std::string text = sql;
        text.replace(text.find("%IN%"), 4, marks);
        return returned ? db.ExecReturning(text, params, returned)
                        : db.ExecKeepingFacts(text, params);
    });
}

} // namespace

KDMRC Tree(Db& db, int64_t rootId, std::vector<int64_t>* ids) {
    ids->assign(1, rootId);
    std::set<int64_t> seen{rootId};
    for (size_t i = 0; i < ids->size(); ++i) {
        const int64_t id = (*ids)[i];
        HRTM t = 0;
        const KDMRC rc =
            db.Query("SELECT id FROM qv_object WHERE (container_id = ? OR unit_id = ? "
                     "OR (parent_id = ? AND parent_rel = 1)) AND id <> ?",
                     {Param::Int(id), Param::Int(id), Param::Int(id), Param::Int(id)}, &t);
        if (rc != 0) return rc;
        for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
            const int64_t child = CellInt(t, 0, rtm_nth_row(t, r));
            if (seen.insert(child).second) ids->push_back(child);
        }
        if (t) rtm_delete(t);
    }
    return 0;
}

KDMRC Identify(Db& db, const std::vector<int64_t>& ids, std::vector<TreeObject>* out) {
    return Sql::ForIdRuns(ids, {}, [&](const std::string& marks, const Params& params) {
        HRTM t = 0;
        const KDMRC rc = db.Query(
            "SELECT id, class_id, unit_id FROM qv_object WHERE id IN (" + marks + ")", params, &t);
        if (rc != 0) return rc;
        for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
            const HRTMROW row = rtm_nth_row(t, r);
            out->push_back({CellInt(t, 0, row), CellInt(t, 1, row), CellInt(t, 2, row)});
        }
        if (t) rtm_delete(t);
        return KDMRC(0);
    });
}

// The statements here and in RemoveTree keep the open transaction's row facts: marking rows with
// the transaction's change number leaves what a touch would, the log and the cleared references
// change no object row, and RemoveTree forgets the removed rows.
KDMRC MarkTree(Db& db, int64_t change, const std::vector<int64_t>& ids,
               const std::vector<int64_t>& logged, const std::vector<int64_t>& units,
               const std::string& login) {
    // The rows' write locks first (see Rows::Touch).
    KDMRC rc = ExecForIds(db, "UPDATE qv_object SET change_seq = ? WHERE id IN (%IN%)",
                          {Param::Int(change)}, ids);
    // The logged objects' units (which stay) and the referrers' units change: each statement
    // returns the unit of every row it writes.
    std::vector<int64_t> changedUnits;
    if (rc == 0)
        rc = ExecForIds(db,
                        "INSERT INTO qv_deletion (object_id, class_id, unit_id, container_id, "
                        "change_seq) SELECT id, class_id, unit_id, container_id, ? FROM qv_object "
                        "WHERE id IN (%IN%) RETURNING unit_id",
                        {Param::Int(change)}, logged, &changedUnits);
    if (rc == 0) rc = ExecForIds(db, "DELETE FROM qv_deletion WHERE unit_id IN (%IN%)", {}, units);
    // Objects that keep a reference to the tree change: subject areas lose members, owners of
    // features lose the display's, and references to a deleted object read 0 from now on.
    static const char* const kReferrers[] = {
        "UPDATE qv_object SET change_seq = ? WHERE id IN (SELECT sa_id FROM qv_member WHERE "
        "member_id IN (%IN%)) RETURNING unit_id",
        "UPDATE qv_object SET change_seq = ? WHERE id IN (SELECT object_id FROM qv_feature WHERE "
        "display_id IN (%IN%)) RETURNING unit_id",
        "UPDATE qv_object SET change_seq = ? WHERE id IN (SELECT object_id FROM qv_physprop WHERE "
        "ref_id IN (%IN%)) RETURNING unit_id",
    };
    for (const char* sql : kReferrers)
        if (rc == 0) rc = ExecForIds(db, sql, {Param::Int(change)}, ids, &changedUnits);
    // (A unit that goes with the tree leaves no row for its stamp.)
    if (rc == 0)
        for (int64_t unit : changedUnits)
            db.WroteUnit(unit, login);
    if (rc == 0)
        rc = ExecForIds(db,
                        "UPDATE qv_physprop SET num_value = CASE WHEN num_value = ref_id THEN 0 "
                        "ELSE num_value END, ref_id = NULL WHERE ref_id IN (%IN%)",
                        {}, ids);
    return rc;
}

KDMRC RemoveTree(Db& db, const std::vector<int64_t>& ids) {
    static const char* const kDeletes[] = {
        "DELETE FROM qv_physprop WHERE object_id IN (%IN%)",
        "DELETE FROM qv_textprop WHERE object_id IN (%IN%)",
        "DELETE FROM qv_member WHERE sa_id IN (%IN%)",
        "DELETE FROM qv_member WHERE member_id IN (%IN%)",
        "DELETE FROM qv_feature WHERE object_id IN (%IN%)",
        "DELETE FROM qv_feature WHERE display_id IN (%IN%)",
        "DELETE FROM qv_lock WHERE object_id IN (%IN%)",
        "DELETE FROM qv_access WHERE object_id IN (%IN%)",
        "DELETE FROM qv_assignment WHERE object_id IN (%IN%)",
        "DELETE FROM qv_assignment WHERE user_id IN (%IN%)",
        "DELETE FROM qv_assignment WHERE profile_id IN (%IN%)",
        "DELETE FROM qv_user WHERE user_id IN (%IN%)",
        "DELETE FROM qv_profile_perm WHERE profile_id IN (%IN%)",
        "DELETE FROM qv_profile WHERE profile_id IN (%IN%)",
        "DELETE FROM qv_unit WHERE unit_id IN (%IN%)",
        "DELETE FROM qv_object WHERE id IN (%IN%)",
    };
    KDMRC rc = 0;
    for (const char* sql : kDeletes)
        if (rc == 0) rc = ExecForIds(db, sql, {}, ids);
    // What the transaction knew of the removed rows goes; the rest stays true (see MarkTree).
    if (TxRowFacts* facts = db.Facts()) facts->Forget(ids);
    return rc;
}

} // namespace Deletes
} // namespace objmodel
