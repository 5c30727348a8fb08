// Row writes of one object by id. Operations and their rules: store/rows.h.
#include "store/rows.h"

#include "objmodel/qvtypes.h"
#include "store/cells.h"

namespace objmodel {
namespace Rows {
namespace {

KDMRC UpsertTextProp(Db& db, uint32_t objectId, long propId, const std::string& value) {
    // A row inserted by this transaction has no property row it has not written itself.
    TxRowFacts* facts = db.Facts();
    const bool absent = facts && facts->LacksText(objectId, propId);
    static const char kHead[] = "INSERT INTO qv_textprop (object_id, prop_id, value)";
    Params row = {Param::Int(objectId), Param::Int(propId), Param::Text(value)};
    KDMRC rc = 0;
    if (absent) {
        rc = db.QueueInsert(kHead, std::move(row)); // nothing to clash with
    } else {
        // The row replaced in place, or inserted, with the other rows queued.
        rc = db.QueueUpsert(kHead,
                            "ON CONFLICT (object_id, prop_id) DO UPDATE SET value = excluded.value",
                            2, std::move(row));
    }
    if (rc == 0 && facts) facts->WroteText(objectId, propId);
    return rc;
}

// Touch, then one statement, in one transaction.
KDMRC TouchThenExec(Db& db, const std::string& login, uint32_t objectId, const std::string& sql,
                    const Params& params) {
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0) rc = Touch(db, login, objectId);
    if (rc == 0) rc = db.ExecKeepingFacts(sql, params);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

// Rows whose existence one read learns: the row asked for and those after it, which the next
// touches of a caller that writes many objects in turn (a unit's, by id) are likely to ask for.
constexpr int64_t kRowsLearntTogether = 256;

// Whether the object row exists as far as the open transaction can tell: a row it holds or saw,
// or one a read finds (with the rows after it; on PostgreSQL only as listed, see TxRowFacts).
bool FoundInTransaction(Db& db, TxRowFacts* facts, int64_t id) {
    if (facts->Listed(id)) return true;
    HRTM t = 0;
    if (db.Query("SELECT id FROM qv_object WHERE id >= ? AND id < ?",
                 {Param::Int(id), Param::Int(id + kRowsLearntTogether)}, &t) != 0)
        return false;
    const bool holdsAll = db.WriterHoldsAllRows();
    for (long r = 0, rows = t ? rtm_get_nrows(t) : 0; r < rows; ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        if (rtm_is_null(0, row)) continue;
        const int64_t found = CellInt(t, 0, row);
        if (holdsAll)
            facts->Saw(found);
        else
            facts->List(found);
    }
    if (t) rtm_delete(t);
    return facts->Listed(id);
}

} // namespace

bool Exists(Db& db, int64_t id) {
    TxRowFacts* facts = db.Facts();
    if (facts && facts->Exists(id)) return true;
    int64_t n = 0;
    db.QueryInt("SELECT COUNT(*) FROM qv_object WHERE id = ?", {Param::Int(id)}, &n);
    if (n > 0 && facts && db.WriterHoldsAllRows()) facts->Saw(id);
    return n > 0;
}

KDMRC Touch(Db& db, const std::string& login, uint32_t objectId) {
    if (!objectId) return QV_NOT_FOUND;
    const bool inCallersTransaction = db.InTransaction();
    Tx tx(db);
    KDMRC rc = tx.Status();
    int64_t change = 0;
    if (rc == 0) rc = Counters::Change(db, &change);
    // A row this transaction inserted or touched already carries its change number and lock.
    TxRowFacts* facts = db.Facts();
    if (rc == 0 && facts && facts->Holds(objectId)) return tx.Commit();
    // The row's write lock comes first, so a delete running at the same time either waits for
    // this write or has removed the row before it (then 36). A row this transaction created
    // (same change number) is not counted as updated. The rows the update returns tell whether
    // they exist: no second statement asks; each names its unit, which the commit stamps as
    // updated (Db::WroteUnit; a unit's own row is stamped by its touch).
    static const char kTouchWhere[] =
        "UPDATE qv_object SET updated_at = CASE WHEN change_seq = ? THEN updated_at "
        "ELSE ? END, updated_by = CASE WHEN change_seq = ? THEN updated_by ELSE ? "
        "END, change_seq = ? WHERE id ";
    static const std::string kTouchMany =
        std::string(kTouchWhere) + "IN (%IN%) RETURNING id, unit_id";
    Params shared = {Param::Int(change), Param::Int(NowSeconds()), Param::Int(change),
                     Param::Text(login), Param::Int(change)};
    bool found = false;
    if (rc == 0 && inCallersTransaction && facts) {
        // Inside the caller's transaction a row known to exist is touched together with others,
        // before anything reads or writes object rows and at the latest at the commit; a row
        // removed meanwhile by another transaction (PostgreSQL) fails the transaction then.
        if (!FoundInTransaction(db, facts, objectId))
            rc = db.TxFailure() ? db.TxFailure() : static_cast<KDMRC>(QV_NOT_FOUND);
        else
            rc = db.QueueRowUpdate("qv_object", kTouchMany.c_str(), std::move(shared), objectId,
                                   QV_NOT_FOUND, login);
    } else if (rc == 0) {
        shared.push_back(Param::Int(objectId));
        int64_t unit = 0;
        rc = db.ExecFindingRow("qv_object", std::string(kTouchWhere) + "= ? RETURNING id, unit_id",
                               shared, &found, &unit);
        if (rc == 0 && !found) rc = QV_NOT_FOUND;
        if (rc == 0 && unit != objectId) db.WroteUnit(unit, login);
    }
    if (rc == 0 && facts) facts->Hold(objectId);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC SetName(Db& db, const std::string& login, uint32_t objectId, const std::string& name) {
    // A row this transaction holds with that name already: the touch and the update would
    // leave it as it is.
    TxRowFacts* facts = db.Facts();
    if (facts && facts->Holds(objectId)) {
        const std::string* known = facts->NameOf(objectId);
        if (known && *known == name) return 0;
    }
    const KDMRC rc =
        TouchThenExec(db, login, objectId, "UPDATE qv_object SET name = ? WHERE id = ?",
                      {Param::Text(name), Param::Int(objectId)});
    if (facts) {
        if (rc == 0)
            facts->SetName(objectId, name);
        else
            facts->ForgetName(objectId);
    }
    return rc;
}

KDMRC SetDescription(Db& db, const std::string& login, uint32_t objectId,
                     const std::string& description) {
    return TouchThenExec(db, login, objectId, "UPDATE qv_object SET description = ? WHERE id = ?",
                         {Param::Text(description), Param::Int(objectId)});
}

KDMRC SetTextProp(Db& db, const std::string& login, uint32_t objectId, long propId,
                  const std::string& value) {
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0) rc = Touch(db, login, objectId);
    if (rc == 0) rc = UpsertTextProp(db, objectId, propId, value);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC SetPhysProp(Db& db, const std::string& login, uint32_t objectId, long propId,
                  const PhysValue& value) {
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0) rc = Touch(db, login, objectId);
    if (rc == 0 && value.refId && !Exists(db, value.refId)) rc = QV_NOT_FOUND;
    // A row inserted by this transaction has no property row it has not written itself.
    TxRowFacts* facts = db.Facts();
    static const char kHead[] =
        "INSERT INTO qv_physprop (object_id, prop_id, num_value, text_value, ref_id)";
    Params row = {Param::Int(objectId), Param::Int(propId),
                  value.hasNumber ? Param::Int(value.number) : Param::Null(),
                  value.hasText ? Param::Text(value.text) : Param::Null(),
                  value.refId ? Param::Int(value.refId) : Param::Null()};
    if (rc == 0 && facts && facts->LacksPhysical(objectId, propId)) {
        rc = db.QueueInsert(kHead, std::move(row)); // nothing to clash with
    } else if (rc == 0) {
        // The row replaced in place, or inserted, with the other rows queued.
        rc = db.QueueUpsert(kHead,
                            "ON CONFLICT (object_id, prop_id) DO UPDATE SET "
                            "num_value = excluded.num_value, text_value = excluded.text_value, "
                            "ref_id = excluded.ref_id",
                            2, std::move(row));
    }
    if (rc == 0 && facts) facts->WrotePhysical(objectId, propId);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC DeletePhysProp(Db& db, const std::string& login, uint32_t objectId, long propId) {
    const KDMRC rc = TouchThenExec(db, login, objectId,
                                   "DELETE FROM qv_physprop WHERE object_id = ? AND prop_id = ?",
                                   {Param::Int(objectId), Param::Int(propId)});
    if (TxRowFacts* facts = db.Facts(); rc == 0 && facts) facts->RemovedPhysical(objectId, propId);
    return rc;
}

KDMRC AddMember(Db& db, const std::string& login, uint32_t areaId, uint32_t memberId) {
    if (!memberId) return QV_NOT_FOUND;
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0) rc = Touch(db, login, areaId);
    if (rc == 0 && !Exists(db, memberId)) rc = QV_NOT_FOUND;
    TxRowFacts* facts = db.Facts();
    if (rc == 0 && facts && facts->LacksMember(areaId, memberId)) {
        // A member this transaction inserted is in no area it has not added it to.
        rc = db.QueueInsert("INSERT INTO qv_member (sa_id, member_id)",
                            {Param::Int(areaId), Param::Int(memberId)});
    } else if (rc == 0) {
        rc = db.ExecKeepingFacts(
            "INSERT INTO qv_member (sa_id, member_id) SELECT ?, ? WHERE NOT EXISTS "
            "(SELECT 1 FROM qv_member WHERE sa_id = ? AND member_id = ?)",
            {Param::Int(areaId), Param::Int(memberId), Param::Int(areaId), Param::Int(memberId)});
    }
    if (rc == 0 && facts) facts->WroteMember(areaId, memberId, true);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC RemoveMember(Db& db, const std::string& login, uint32_t areaId, uint32_t memberId) {
    const KDMRC rc =
        TouchThenExec(db, login, areaId, "DELETE FROM qv_member WHERE sa_id = ? AND member_id = ?",
                      {Param::Int(areaId), Param::Int(memberId)});
    if (TxRowFacts* facts = db.Facts(); rc == 0 && facts)
        facts->WroteMember(areaId, memberId, false);
    return rc;
}

KDMRC SetFeature(Db& db, const std::string& login, uint32_t objectId, long featureId,
                 uint32_t displayId, const FeatureValue& value) {
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0) rc = Touch(db, login, objectId);
    if (rc == 0 && !Exists(db, displayId)) rc = QV_NOT_FOUND;
    if (rc == 0)
        rc = db.ExecKeepingFacts(
            "DELETE FROM qv_feature WHERE object_id = ? AND feature_id = ? AND "
            "display_id = ?",
            {Param::Int(objectId), Param::Int(featureId), Param::Int(displayId)});
    if (rc == 0)
        rc = db.ExecKeepingFacts(
            "INSERT INTO qv_feature (object_id, feature_id, display_id, x1, y1, x2, y2, "
            "texts) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {Param::Int(objectId), Param::Int(featureId), Param::Int(displayId),
             Param::Int(value.x1), Param::Int(value.y1), Param::Int(value.x2), Param::Int(value.y2),
             value.hasTexts ? Param::Text(value.texts) : Param::Null()});
    if (rc == 0) rc = tx.Commit();
    return rc;
}

} // namespace Rows
} // namespace objmodel
