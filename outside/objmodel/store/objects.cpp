// Object rows. Operations and their rules: store/objects.h.
#include "store/objects.h"

#include <algorithm>

#include "store/cells.h"

namespace objmodel {
namespace Objects {

KDMRC Insert(Db& db, const ObjectRow& row) {
    // A row of the transaction's change number is described by its facts; a new id clashes with
    // no row, so it waits in the queue for the rows written with it.
    TxRowFacts* facts = db.Facts();
    const bool described = facts && row.changeSeq == db.TxChange();
    Params values = {Param::Int(row.id),
                     Param::Int(row.classId),
                     Param::Text(row.name),
                     Param::Int(row.containerId),
                     Param::Int(row.unitId),
                     Param::Int(row.libraryId),
                     Param::Int(row.depth),
                     Param::Int(row.seq),
                     Param::Int(row.parentId),
                     Param::Int(row.parentRel),
                     Param::Int(row.originId),
                     Param::Int(row.typeCode),
                     Param::Int(row.isTemplate),
                     Param::Int(row.isArchive),
                     Param::Int(row.isHidden),
                     Param::Int(row.isDerived),
                     row.hasDescription ? Param::Text(row.description) : Param::Null(),
                     Param::Int(row.createdAt),
                     Param::Text(row.createdBy),
                     Param::Int(row.changeSeq)};
    static const char kHead[] =
        "INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, depth, "
        "seq, parent_id, parent_rel, origin_id, type_code, is_template, is_archive, is_hidden, "
        "is_derived, description, created_at, created_by, change_seq)";
    const KDMRC rc =
        described ? db.QueueInsert(kHead, std::move(values))
                  : db.ExecKeepingFacts(
                        std::string(kHead) + " VALUES (" + Sql::Marks(values.size()) + ")", values);
    // A new unit keeps "never updated" at the commit; a new object of a unit updates it.
    if (rc == 0 && row.unitId == row.id)
        db.CreatedUnit(row.id);
    else if (rc == 0)
        db.WroteUnit(row.unitId, row.createdBy);
    // The new row: it exists, carries the transaction's change number, is held by it and has
    // no property rows yet.
    if (rc == 0 && described) {
        facts->Inserted(row.id, {row.classId, row.unitId, row.libraryId, row.depth}, row.name);
        if (const int64_t* next = facts->NextSeq(row.containerId))
            facts->SetNextSeq(row.containerId, std::max(*next, row.seq + 1));
        facts->PlacedBelow(row.containerId);
    } else if (facts) {
        facts->Clear(); // a row the facts cannot describe
    }
    return rc;
}

KDMRC InsertUnit(Db& db, int64_t unitId) {
    return db.Exec("INSERT INTO qv_unit (unit_id, dbms_id, client_id) VALUES (?, 0, 0)",
                   {Param::Int(unitId)});
}

KDMRC SetUnitIds(Db& db, int64_t unitId, int64_t dbmsId, int64_t clientId) {
    return db.Exec("UPDATE qv_unit SET dbms_id = ?, client_id = ? WHERE unit_id = ?",
                   {Param::Int(dbmsId), Param::Int(clientId), Param::Int(unitId)});
}

namespace {
// The facts of the open transaction that may answer a read of the row: a row it holds or has
// locked, or any row where the writer holds all of them.
TxRowFacts* FactsFor(Db& db, int64_t id) {
    TxRowFacts* facts = db.Facts();
    if (!facts || !(db.WriterHoldsAllRows() || facts->Exists(id))) return nullptr;
    return facts;
}

// Whether a read of a row locks it against other writers until the transaction ends, so that
// its place and existence may be kept: on PostgreSQL, once the transaction writes (it has drawn
// its change number). The rows a writer reads so are those of the model it writes and the
// containers above them (the library): another writer of the same model waits for the model's
// lock before it writes, and writers of other models share only rows that they read, whose share
// locks do not conflict, so the locks close no cycle of waits; should one close all the same, the
// server ends one of the transactions and it is rolled back whole.
bool LocksRowsItReads(Db& db) {
    return db.IsPostgres() && db.Facts() && db.TxChange() != 0;
}
} // namespace

KDMRC PlaceOf(Db& db, int64_t id, ObjectPlace* place, bool* found) {
    *found = false;
    TxRowFacts* facts = FactsFor(db, id);
    if (facts) {
        if (const TxRowFacts::Place* known = facts->PlaceOf(id)) {
            place->classId = known->classId;
            place->unitId = known->unitId;
            place->libraryId = known->libraryId;
            place->depth = known->depth;
            *found = true;
            return 0;
        }
    }
    // A row no fact answers for is locked as it is read where that is safe (a share lock: the
    // row can be neither changed nor removed by another transaction until this one ends).
    const bool lock = !facts && LocksRowsItReads(db);
    HRTM t = 0;
    const KDMRC rc = db.Query(lock ? "SELECT class_id, unit_id, library_id, depth FROM qv_object "
                                     "WHERE id = ? FOR SHARE"
                                   : "SELECT class_id, unit_id, library_id, depth FROM qv_object "
                                     "WHERE id = ?",
                              {Param::Int(id)}, &t);
    if (rc != 0 || !t) return rc;
    const HRTMROW row = rtm_nth_row(t, 0);
    place->classId = CellInt(t, 0, row);
    place->unitId = CellInt(t, 1, row);
    place->libraryId = CellInt(t, 2, row);
    place->depth = CellInt(t, 3, row);
    *found = true;
    rtm_delete(t);
    if (lock) {
        facts = db.Facts();
        facts->Saw(id);
    }
    if (facts) facts->SetPlace(id, {place->classId, place->unitId, place->libraryId, place->depth});
    return 0;
}

KDMRC LibraryOf(Db& db, int64_t id, int64_t* libraryId) {
    if (TxRowFacts* facts = FactsFor(db, id)) {
        if (const TxRowFacts::Place* known = facts->PlaceOf(id)) {
            *libraryId = known->libraryId;
            return 0;
        }
    }
    // Read with the rest of the row's place where the read locks the row: an apply asks for the
    // library of its destination unit at every object it creates.
    if (LocksRowsItReads(db)) {
        ObjectPlace place;
        bool found = false;
        const KDMRC rc = PlaceOf(db, id, &place, &found);
        *libraryId = found ? place.libraryId : 0;
        return rc;
    }
    return db.QueryInt("SELECT library_id FROM qv_object WHERE id = ?", {Param::Int(id)},
                       libraryId);
}

KDMRC ClassOf(Db& db, int64_t id, int64_t* classId) {
    return db.QueryInt("SELECT class_id FROM qv_object WHERE id = ?", {Param::Int(id)}, classId);
}

KDMRC NameOf(Db& db, int64_t id, std::string* name) {
    return db.QueryText("SELECT name FROM qv_object WHERE id = ?", {Param::Int(id)}, name);
}

KDMRC LockSessionOf(Db& db, int64_t id, int64_t* session, bool* found) {
    return db.QueryInt("SELECT lock_session FROM qv_object WHERE id = ?", {Param::Int(id)}, session,
                       found);
}

KDMRC ClassAndName(Db& db, int64_t id, HRTM* table) {
    return db.Query("SELECT class_id, name FROM qv_object WHERE id = ?", {Param::Int(id)}, table);
}

KDMRC Header(Db& db, int64_t id, HRTM* table) {
    return db.Query("SELECT class_id, name, container_id, unit_id, library_id, parent_id, "
                    "parent_rel, origin_id, type_code, is_template, is_archive, is_hidden, "
                    "is_derived, description, change_seq FROM qv_object WHERE id = ?",
                    {Param::Int(id)}, table);
}

KDMRC NameContainerClass(Db& db, int64_t id, HRTM* table) {
    return db.Query("SELECT name, container_id, class_id FROM qv_object WHERE id = ?",
                    {Param::Int(id)}, table);
}

KDMRC ClassAndParent(Db& db, int64_t id, HRTM* table) {
    return db.Query("SELECT class_id, parent_id FROM qv_object WHERE id = ?", {Param::Int(id)},
                    table);
}

KDMRC LockHolder(Db& db, int64_t id, HRTM* table) {
    return db.Query("SELECT o.lock_session, u.name, s.login_name, (SELECT MIN(k.locked_at) FROM "
                    "qv_lock k WHERE k.object_id = o.id AND k.session_id = o.lock_session) "
                    "FROM qv_object o LEFT JOIN qv_session s ON s.session_id = o.lock_session "
                    "LEFT JOIN qv_object u ON u.id = s.user_id WHERE o.id = ?",
                    {Param::Int(id)}, table);
}

KDMRC RowHolder(Db& db, int64_t id, HRTM* table) {
    *table = 0;
    if (!db.IsPostgres()) return 0;
    return db.Query(
        "SELECT a.pid, a.usename, a.application_name, CAST(EXTRACT(EPOCH FROM a.xact_start) AS "
        "BIGINT) FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
        "WHERE l.locktype = 'transactionid' AND l.mode = 'ExclusiveLock' AND l.granted AND a.pid "
        "<> pg_catalog.pg_backend_pid() AND CAST(l.transactionid AS TEXT) = (SELECT CAST(xmax AS "
        "TEXT) FROM qv_object WHERE id = ?)",
        {Param::Int(id)}, table);
}

KDMRC TextProps(Db& db, int64_t id, HRTM* table) {
    return db.Query("SELECT p.name, t.value FROM qv_textprop t JOIN qv_property p "
                    "ON p.prop_id = t.prop_id WHERE t.object_id = ?",
                    {Param::Int(id)}, table);
}

KDMRC NextSeq(Db& db, int64_t containerId, int64_t scope, int64_t* seq) {
    // Kept only where no other writer can add a row below the container until the transaction
    // ends: where the writer holds all rows (SQLite), or (PostgreSQL) below a row the transaction
    // inserted, or in a unit it inserted, which no other transaction sees, or once it holds the
    // adding lock of the container's unit, which every writer takes here before it adds a row in
    // the unit. The adding lock is an advisory lock of the transaction (first key: the object
    // table's, second: the unit's id), one a unit written, so it waits for nothing but another
    // writer adding in the same unit, whatever row locks the two hold.
    TxRowFacts* facts = db.Facts();
    if (facts && !db.WriterHoldsAllRows()) {
        const auto alone = [&] {
            return containerId != 0 && (facts->AddsBelowAlone(containerId) ||
                                        (scope != 0 && facts->AddsBelowAlone(scope)));
        };
        if (!alone() && containerId != 0 && scope != 0) {
            HRTM t = 0;
            const KDMRC rc = db.Query(
                "SELECT pg_advisory_xact_lock(CAST(CAST(CAST(CAST('qv_object' AS regclass) AS "
                "oid) AS BIGINT) % 2147483647 AS INTEGER), CAST(? % 2147483647 AS INTEGER))",
                {Param::Int(scope)}, &t);
            if (t) rtm_delete(t);
            if (rc != 0) return rc;
            facts->TookAddingLock(scope);
        }
        if (!alone()) facts = nullptr;
    }
    if (facts) {
        if (const int64_t* known = facts->NextSeq(containerId)) {
            *seq = *known;
            return 0;
        }
        // A row this transaction inserted and has placed nothing below: the first in sequence.
        if (facts->HoldsNothingBelow(containerId)) {
            *seq = 1;
            facts->SetNextSeq(containerId, *seq);
            return 0;
        }
    }
    const KDMRC rc =
        db.QueryInt("SELECT COALESCE(MAX(seq), 0) + 1 FROM qv_object WHERE container_id = ?",
                    {Param::Int(containerId)}, seq);
    if (rc == 0 && facts) facts->SetNextSeq(containerId, *seq);
    return rc;
}

KDMRC MainSubjectArea(Db& db, int64_t diagramId, int64_t* id) {
    // Found once a transaction where no other writer can add a subject area until it ends: the
    // query walks every row of the diagram, and an apply asks for each entity it creates there.
    // Where the writer does not hold all rows, the transaction that writes holds the diagram's
    // adding lock, which every writer takes before it adds a row in the diagram (NextSeq). A
    // rename or removal of one of the diagram's subject areas by another writer meanwhile would
    // go unseen as by a read of its own: writers of one model keep to the model's lock.
    TxRowFacts* facts = db.Facts();
    if (facts && !db.WriterHoldsAllRows() &&
        !(db.TxChange() != 0 && facts->AddsBelowAlone(diagramId)))
        facts = nullptr;
    if (facts) {
        if (const int64_t* known = facts->MainAreaOf(diagramId)) {
            *id = *known;
            return 0;
        }
    }
    const KDMRC rc =
        db.QueryInt("SELECT id FROM qv_object WHERE container_id = ? AND class_id = 4 AND "
                    "name = ? ORDER BY id",
                    {Param::Int(diagramId), Param::Text("<Main Subject Area>")}, id);
    if (rc == 0 && facts) facts->SetMainArea(diagramId, *id);
    return rc;
}

KDMRC ByClass(Db& db, int64_t classId, HRTM* table) {
    return db.Query("SELECT id, class_id, name FROM qv_object WHERE class_id = ? ORDER BY name, id",
                    {Param::Int(classId)}, table);
}

KDMRC HeldBy(Db& db, int64_t containerId, HRTM* table) {
    return db.Query("SELECT id, class_id, name FROM qv_object WHERE container_id = ? AND "
                    "parent_rel = 0 ORDER BY name, id",
                    {Param::Int(containerId)}, table);
}

KDMRC CountNamed(Db& db, int64_t classId, int64_t containerId, const std::string& name,
                 int64_t except, int64_t* count) {
    return db.QueryInt(
        "SELECT COUNT(*) FROM qv_object WHERE class_id = ? AND container_id = ? AND "
        "name = ? AND parent_rel = 0 AND id <> ?",
        {Param::Int(classId), Param::Int(containerId), Param::Text(name), Param::Int(except)},
        count);
}

KDMRC EarlierArchives(Db& db, int64_t unitId, int64_t beforeId, HRTM* table) {
    return db.Query("SELECT id FROM qv_object WHERE parent_id = ? AND parent_rel = 1 AND "
                    "is_archive = 1 AND id < ?",
                    {Param::Int(unitId), Param::Int(beforeId)}, table);
}

KDMRC UnitsOfLibrary(Db& db, int64_t libraryId, HRTM* table) {
    return db.Query("SELECT o.id FROM qv_object o JOIN qv_class c ON c.class_id = o.class_id "
                    "WHERE c.kind = 3 AND o.library_id = ?",
                    {Param::Int(libraryId)}, table);
}

KDMRC InUnit(Db& db, int64_t unitId, const std::vector<uint32_t>& ids,
             std::vector<ObjectName>* out) {
    return Sql::ForIdRuns(
        ids, {Param::Int(unitId)}, [&](const std::string& marks, const Params& params) {
            const std::string sql =
                "SELECT id, class_id, name FROM qv_object WHERE unit_id = ? AND id IN (" + marks +
                ") ORDER BY id";
            HRTM t = 0;
            const KDMRC rc = db.Query(sql, params, &t);
            if (rc != 0) return rc;
            for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
                const HRTMROW row = rtm_nth_row(t, r);
                out->push_back({CellInt(t, 0, row), CellInt(t, 1, row), CellText(t, 2, row)});
            }
            if (t) rtm_delete(t);
            return KDMRC(0);
        });
}

KDMRC IsMemberOrContainerMember(Db& db, int64_t areaId, int64_t objectId, bool* member) {
    int64_t n = 0;
    const KDMRC rc =
        db.QueryInt("SELECT COUNT(*) FROM qv_member WHERE sa_id = ? AND (member_id = ? OR "
                    "member_id = (SELECT container_id FROM qv_object WHERE id = ?))",
                    {Param::Int(areaId), Param::Int(objectId), Param::Int(objectId)}, &n);
    *member = n > 0;
    return rc;
}

} // namespace Objects
} // namespace objmodel
