// Sessions, locks and accesses of the current session, all kept in the repository.
#include <algorithm>

#include "model/internal.h"

namespace objmodel {

namespace {

// The user of the login in the repository; the owner's login gets an administrator user at its
// first session. 0 when the login has no user.
KDMRC FindOrMakeUser(CQVRepository* repo, uint32_t* userId, int* isAdmin) {
    Db& db = RepoDb();
    HRTM t = 0;
    KDMRC rc = db.Query("SELECT user_id, is_admin FROM qv_user WHERE login_name = ? "
                        "ORDER BY user_id",
                        {Param::Text(S().login)}, &t);
    if (rc != 0) return rc;
    if (t) {
        const HRTMROW row = rtm_nth_row(t, 0);
        *userId = static_cast<uint32_t>(CellInt(t, 0, row));
        *isAdmin = static_cast<int>(CellInt(t, 1, row));
        rtm_delete(t);
        return 0;
    }
    if (S().login != repo->GetOwnerLogin()) return QV_NO_PERMISSION;
    Tx tx(db);
    rc = tx.Status();
    NewObject entry;
    entry.classId = QV_CLASS_USER;
    entry.name = S().login;
    uint32_t id = 0;
    if (rc == 0) rc = InsertObject(entry, &id);
    if (rc == 0)
        rc = db.Exec("INSERT INTO qv_user (user_id, login_id, login_name, is_admin, is_group) "
                     "VALUES (?, ?, ?, 1, 0)",
                     {Param::Int(id), Param::Int(S().loginId), Param::Text(S().login)});
    if (rc == 0) rc = tx.Commit();
    if (rc != 0) return rc;
    *userId = id;
    *isAdmin = 1;
    return 0;
}

void BindSession(CQVRepository* repo, uint32_t session, uint32_t user, int isAdmin,
                 CQVApplication* app) {
    S().sessionId = session;
    S().userId = user;
    S().isAdmin = isAdmin;
    S().isDbo = S().login == repo->GetOwnerLogin() ? 1 : 0;
    S().timing = 0;
    CQVObject::m_pCurrentRepository = repo;
    if (app) {
        S().app = app;
        app->BindRepository(repo);
    }
    if (S().sessionUser) {
        CQVObject* old = S().sessionUser;
        S().sessionUser = nullptr;
        old->Drop();
    }
    CQVObject* userObject = MakeObject(QV_CLASS_USER, S().login.c_str(), user, nullptr);
    if (userObject) {
        userObject->Data()->repository = repo;
        LoadHeader(userObject);
        LoadTextProps(userObject);
        S().sessionUser = userObject;
    }
    int64_t traceAll = 0;
    std::string value;
    RepoDb().QueryText("SELECT value FROM qv_meta WHERE key = 'trace_all'", {}, &value);
    traceAll = value == "1";
    S().trace = traceAll ? 1 : 0;
}

// On PostgreSQL every operation on sessions, locks and accesses locks the rows it changes in one
// order: the sessions' rows first (ascending), then the objects' (ascending), then the lock and
// access rows; so no two of them wait for each other in a circle. A SQLite writer holds the
// whole database from its first statement (BEGIN IMMEDIATE), so there nothing is locked apart.
std::string ForUpdate(Db& db) {
    return db.IsPostgres() ? " FOR UPDATE" : "";
}
std::string ForShare(Db& db) {
    return db.IsPostgres() ? " FOR SHARE" : "";
}

// Locks the caller's own session row against its ending until the transaction ends (first in
// the order); false when the session no longer exists (it was ended by someone else).
KDMRC HoldOwnSessionRow(Db& db, uint32_t me, bool* exists) {
    int64_t id = 0;
    return db.QueryInt("SELECT session_id FROM qv_session WHERE session_id = ?" + ForShare(db),
                       {Param::Int(me)}, &id, exists);
}

// The ids of a statement's first column.
KDMRC Ids(Db& db, const std::string& sql, const Params& params, std::vector<int64_t>* ids) {
    ids->clear();
    HRTM t = 0;
    const KDMRC rc = db.Query(sql, params, &t);
    if (rc != 0 || !t) return rc;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r)
        ids->push_back(CellInt(t, 0, rtm_nth_row(t, r)));
    rtm_delete(t);
    return 0;
}

// Ends the sessions of the ids with their locks and accesses, in the caller's transaction, whose
// session rows are locked already; in runs of Sql::kIdsPerStatement.
KDMRC EndLockedSessions(Db& db, const std::vector<int64_t>& sessions) {
    return Sql::ForIdRuns(sessions, {}, [&](const std::string& marks, const Params& ids) {
        KDMRC rc = 0;
        // Appended: GCC 12 takes "(" + string for an overlapping copy in optimised builds.
        std::string in = "(";
        in += marks;
        in += ')';
        std::vector<int64_t> objects;
        if (db.IsPostgres())
            rc = Ids(db,
                     "SELECT id FROM qv_object WHERE lock_session IN " + in + " ORDER BY id" +
                         ForUpdate(db),
                     ids, &objects);
        if (rc == 0)
            rc = db.Exec("UPDATE qv_object SET lock_session = NULL WHERE lock_session IN " + in,
                         ids);
        if (rc == 0) rc = db.Exec("DELETE FROM qv_lock WHERE session_id IN " + in, ids);
        if (rc == 0) rc = db.Exec("DELETE FROM qv_access WHERE session_id IN " + in, ids);
        if (rc == 0) rc = db.Exec("DELETE FROM qv_session WHERE session_id IN " + in, ids);
        return rc;
    });
}

// Takes the session's lock in this process (false: another program holds it, the session is
// alive there), so that no program resumes it while it is ended.
bool TakeSessionLock(uint32_t repoId, int64_t session) {
    bool taken = false;
    return RepoDb().HoldLock(repoId, static_cast<uint32_t>(session), &taken) == 0 && taken;
}

// The session lock of this process's session goes.
void ReleaseOwnSessionLock() {
    if (S().sessionLockRepo && S().sessionId)
        RepoDb().ReleaseLock(S().sessionLockRepo, S().sessionId);
    S().sessionLockRepo = 0;
}

} // namespace

bool SessionRunsElsewhere(uint32_t session) {
    if (!session) return false;
    bool held = false;
    if (RepoDb().LockHeldElsewhere(S().repoInUse, session, &held) != 0) return true;
    return held;
}

bool SessionAlive(uint32_t session) {
    if (!session) return false;
    if (session == S().sessionId && S().sessionLockRepo == S().repoInUse) return true;
    return SessionRunsElsewhere(session);
}

KDMRC ClearOrphanLocks() {
    Db& db = RepoDb();
    const std::string gone = " NOT IN (SELECT session_id FROM qv_session)";
    int64_t any = 0;
    KDMRC rc =
        db.QueryInt("SELECT COUNT(*) FROM (SELECT 1 FROM qv_object WHERE lock_session IS NOT "
                    "NULL AND lock_session" +
                        gone + " UNION ALL SELECT 1 FROM qv_lock WHERE session_id" + gone +
                        " UNION ALL SELECT 1 FROM qv_access WHERE session_id" + gone + ") orphans",
                    {}, &any);
    if (rc != 0 || any == 0) return rc;
    Tx tx(db);
    rc = tx.Status();
    std::vector<int64_t> objects;
    if (rc == 0 && db.IsPostgres())
        rc = Ids(db,
                 "SELECT id FROM qv_object WHERE lock_session IS NOT NULL AND lock_session" + gone +
                     " ORDER BY id" + ForUpdate(db),
                 {}, &objects);
    if (rc == 0)
        rc = db.Exec("UPDATE qv_object SET lock_session = NULL WHERE lock_session IS NOT NULL AND "
                     "lock_session" +
                     gone);
    if (rc == 0) rc = db.Exec("DELETE FROM qv_lock WHERE session_id" + gone);
    if (rc == 0) rc = db.Exec("DELETE FROM qv_access WHERE session_id" + gone);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC StartSession(CQVRepository* repo, CQVApplication* app) {
    KDMRC rc = UseRepository(repo);
    if (rc != 0) return rc;
    if (S().sessionId) EndOwnSession(true);
    uint32_t user = 0;
    int isAdmin = 0;
    rc = FindOrMakeUser(repo, &user, &isAdmin);
    if (rc != 0) return rc;
    // What sessions that no longer exist left is free again.
    rc = ClearOrphanLocks();
    if (rc != 0) return rc;
    Db& db = RepoDb();
    const uint32_t repoId = S().repoInUse;
    Tx tx(db);
    rc = tx.Status();
    int64_t session = 0;
    if (rc == 0) rc = Counters::Next(db, "session", &session);
    // The session's lock, held by this connection while the session runs here, is taken before
    // its row is seen by anyone: another program tells from it that the session is alive.
    bool locked = false;
    if (rc == 0 && !(locked = TakeSessionLock(repoId, session))) rc = QV_LOCKED;
    const int64_t now = NowSeconds();
    const char* appName = app ? app->GetApplicationName() : "";
    if (rc == 0)
        rc = db.Exec("INSERT INTO qv_session (session_id, login_id, login_name, user_id, app_name, "
                     "started_at, connected_at, trace_on, timing_on) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)",
                     {Param::Int(session), Param::Int(S().loginId), Param::Text(S().login),
                      Param::Int(user), Param::Text(appName ? appName : ""), Param::Int(now),
                      Param::Int(now)});
    if (rc == 0) rc = tx.Commit();
    if (rc != 0) {
        if (locked) db.ReleaseLock(repoId, static_cast<uint32_t>(session));
        return rc;
    }
    BindSession(repo, static_cast<uint32_t>(session), user, isAdmin, app);
    S().sessionLockRepo = repoId;
    return 0;
}

KDMRC ResumeSession(CQVRepository* repo, uint32_t session) {
    KDMRC rc = UseRepository(repo);
    if (rc != 0) return rc;
    Db& db = RepoDb();
    HRTM t = 0;
    rc = db.Query("SELECT user_id FROM qv_session WHERE session_id = ? AND login_name = ? "
                  "AND connected_at = 0",
                  {Param::Int(session), Param::Text(S().login)}, &t);
    if (rc != 0) return rc;
    if (!t) return QV_NOT_FOUND;
    const uint32_t user = static_cast<uint32_t>(CellInt(t, 0, rtm_nth_row(t, 0)));
    rtm_delete(t);
    if (S().sessionId && S().sessionId != session) EndOwnSession(true);
    rc = ClearOrphanLocks();
    if (rc != 0) return rc;
    // Another program that resumed the session first holds its lock.
    const uint32_t repoId = S().repoInUse;
    if (!TakeSessionLock(repoId, session)) return QV_LOCKED;
    {
        Tx tx(db);
        rc = tx.Status();
        if (rc == 0)
            rc = db.Exec("UPDATE qv_session SET connected_at = ? WHERE session_id = ? AND "
                         "connected_at = 0",
                         {Param::Int(NowSeconds()), Param::Int(session)});
        if (rc == 0) rc = tx.Commit();
    }
    if (rc != 0) {
        db.ReleaseLock(repoId, session);
        return rc;
    }
    int64_t isAdmin = 0;
    db.QueryInt("SELECT is_admin FROM qv_user WHERE user_id = ?", {Param::Int(user)}, &isAdmin);
    BindSession(repo, session, user, static_cast<int>(isAdmin), S().app);
    S().sessionLockRepo = repoId;
    return 0;
}

KDMRC EndSessions(const std::string& where, const Params& params) {
    Db& db = RepoDb();
    Tx tx(db);
    KDMRC rc = tx.Status();
    // The sessions' rows first, in the order of their ids (see ForUpdate).
    std::vector<int64_t> sessions;
    if (rc == 0)
        rc = Ids(db,
                 "SELECT session_id FROM qv_session WHERE " + where + " ORDER BY session_id" +
                     ForUpdate(db),
                 params, &sessions);
    if (rc == 0) rc = EndLockedSessions(db, sessions);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC EndSessionsOfUsers(const std::vector<int64_t>& users) {
    return Sql::ForIdRuns(users, {}, [](const std::string& marks, const Params& params) {
        return EndSessions("user_id IN (" + marks + ")", params);
    });
}

KDMRC EndAllSessions(CQVRepository* repo, uint32_t userId) {
    // The caller's standing is the one in the repository given: its session there, or the user
    // of its login there when its session is in another repository.
    const bool sessionHere = S().sessionId && CQVObject::m_pCurrentRepository == repo;
    const int64_t me = sessionHere ? S().sessionId : 0;
    if (userId == 0) {
        // The login's other sessions that no program runs any more: a session whose program
        // still runs (another run of the same login) keeps its session, locks and accesses.
        // Each one ended is held by its lock meanwhile, so that no program resumes it.
        std::vector<int64_t> candidates, ended;
        KDMRC rc = Ids(RepoDb(),
                       "SELECT session_id FROM qv_session WHERE login_name = ? AND session_id <> "
                       "? ORDER BY session_id",
                       {Param::Text(S().login), Param::Int(me)}, &candidates);
        if (rc != 0) return rc;
        const uint32_t repoId = S().repoInUse;
        for (int64_t session : candidates)
            if (TakeSessionLock(repoId, session)) ended.push_back(session);
        if (!ended.empty()) {
            Db& db = RepoDb();
            Tx tx(db);
            rc = tx.Status();
            std::vector<int64_t> locked;
            if (rc == 0)
                rc = Sql::ForIdRuns(ended, {}, [&](const std::string& marks, const Params& ids) {
                    const std::string sql =
                        "SELECT session_id FROM qv_session WHERE session_id IN (" + marks +
                        ") ORDER BY session_id" + ForUpdate(db);
                    std::vector<int64_t> some;
                    const KDMRC found = Ids(db, sql, ids, &some);
                    locked.insert(locked.end(), some.begin(), some.end());
                    return found;
                });
            if (rc == 0) rc = EndLockedSessions(db, locked);
            if (rc == 0) rc = tx.Commit();
        }
        for (int64_t session : ended)
            RepoDb().ReleaseLock(repoId, static_cast<uint32_t>(session));
        return rc;
    }
    int64_t caller = sessionHere ? S().userId : 0;
    int64_t isAdmin = sessionHere ? S().isAdmin : 0;
    if (!sessionHere) {
        HRTM t = 0;
        const KDMRC rc = RepoDb().Query("SELECT user_id, is_admin FROM qv_user WHERE login_name = "
                                        "? ORDER BY user_id",
                                        {Param::Text(S().login)}, &t);
        if (rc != 0) return rc;
        if (t) {
            caller = CellInt(t, 0, rtm_nth_row(t, 0));
            isAdmin = CellInt(t, 1, rtm_nth_row(t, 0));
            rtm_delete(t);
        }
    }
    const bool owner = S().login == repo->GetOwnerLogin();
    if (!isAdmin && !owner && (caller == 0 || userId != caller)) return QV_NO_PERMISSION;
    return EndSessions("user_id = ? AND session_id <> ?", {Param::Int(userId), Param::Int(me)});
}

KDMRC EndOwnSession(bool detachWhenHolding) {
    const uint32_t me = S().sessionId;
    if (!me || !S().repoInUse) return 0;
    Db& db = RepoDb();
    // What the session holds is asked only when it may be detached for it: on a database that
    // stays busy each question waits as long as the ending.
    int64_t holding = 0, accesses = 0;
    if (detachWhenHolding) {
        db.QueryInt("SELECT COUNT(*) FROM qv_lock WHERE session_id = ?", {Param::Int(me)},
                    &holding);
        db.QueryInt("SELECT COUNT(*) FROM qv_access WHERE session_id = ?", {Param::Int(me)},
                    &accesses);
    }
    KDMRC rc;
    if (detachWhenHolding && (holding || accesses)) {
        Tx tx(db);
        rc = tx.Status();
        if (rc == 0)
            rc = db.Exec("UPDATE qv_session SET connected_at = 0 WHERE session_id = ?",
                         {Param::Int(me)});
        if (rc == 0) rc = tx.Commit();
    } else {
        rc = EndSessions("session_id = ?", {Param::Int(me)});
    }
    // Detached or ended, the session no longer runs here.
    ReleaseOwnSessionLock();
    S().sessionId = 0;
    S().userId = 0;
    S().isAdmin = S().isDbo = 0;
    if (S().sessionUser) {
        CQVObject* user = S().sessionUser;
        S().sessionUser = nullptr;
        user->Drop();
    }
    return rc;
}

// --- Locks --------------------------------------------------------------------------------------
KDMRC GrantLock(uint32_t objectId, const std::string& kind) {
    const uint32_t me = S().sessionId;
    if (!me) return QV_NOT_CONNECTED;
    Db& db = RepoDb();
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc != 0) return rc;
    // The order of every such operation (see ForUpdate): the session, the object, its locks.
    bool running = false;
    rc = HoldOwnSessionRow(db, me, &running);
    if (rc != 0) return rc;
    if (!running) return QV_NOT_CONNECTED; // the session was ended by another program
    int64_t holder = 0;
    bool found = false;
    // Another program's transaction that holds the object's row (one writing it) is waited for
    // no longer than a busy database is (QueryIntLocking).
    rc = db.QueryIntLocking("SELECT COALESCE(lock_session, 0) FROM qv_object WHERE id = ?" +
                                ForUpdate(db),
                            {Param::Int(objectId)}, &holder, &found);
    if (rc != 0) return rc;
    if (!found) return QV_NOT_FOUND;
    // The locks of sessions that no longer exist (their rows were deleted while they locked,
    // or their ending was interrupted) are free: what is left of them goes.
    int64_t others = 0;
    rc = db.QueryInt("SELECT COUNT(*) FROM qv_lock WHERE object_id = ? AND session_id <> ?",
                     {Param::Int(objectId), Param::Int(me)}, &others);
    if (rc != 0) return rc;
    if (holder != me && (holder != 0 || others > 0)) {
        int64_t living = 0;
        rc = db.QueryInt("SELECT COUNT(*) FROM qv_session WHERE session_id = ? OR session_id IN "
                         "(SELECT session_id FROM qv_lock WHERE object_id = ? AND session_id <> ?)",
                         {Param::Int(holder), Param::Int(objectId), Param::Int(me)}, &living);
        if (rc != 0) return rc;
        if (living > 0) return QV_LOCKED;
        if (others > 0)
            rc = db.Exec("DELETE FROM qv_lock WHERE object_id = ? AND session_id <> ?",
                         {Param::Int(objectId), Param::Int(me)});
    }
    if (rc == 0 && holder != me)
        rc = db.Exec("UPDATE qv_object SET lock_session = ? WHERE id = ?",
                     {Param::Int(me), Param::Int(objectId)});
    if (rc != 0) return rc;
    int64_t uses = 0;
    rc = db.QueryInt("SELECT uses FROM qv_lock WHERE object_id = ? AND kind = ?",
                     {Param::Int(objectId), Param::Text(kind)}, &uses, &found);
    if (rc != 0) return rc;
    if (found)
        rc = db.Exec("UPDATE qv_lock SET uses = ? WHERE object_id = ? AND kind = ?",
                     {Param::Int(uses + 1), Param::Int(objectId), Param::Text(kind)});
    else
        rc = db.Exec(
            "INSERT INTO qv_lock (object_id, kind, session_id, uses, locked_at) "
            "VALUES (?, ?, ?, 1, ?)",
            {Param::Int(objectId), Param::Text(kind), Param::Int(me), Param::Int(NowSeconds())});
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC ReleaseLock(uint32_t objectId, const std::string& kind) {
    const uint32_t me = S().sessionId;
    if (!me) return QV_NOT_CONNECTED;
    Db& db = RepoDb();
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc != 0) return rc;
    // The order of every such operation (see ForUpdate): the session, the object, its locks.
    bool running = false;
    rc = HoldOwnSessionRow(db, me, &running);
    if (rc != 0) return rc;
    int64_t holder = 0;
    bool found = false;
    if (db.IsPostgres()) {
        rc = db.QueryIntLocking("SELECT COALESCE(lock_session, 0) FROM qv_object WHERE id = ?" +
                                    ForUpdate(db),
                                {Param::Int(objectId)}, &holder, &found);
        if (rc != 0) return rc;
    }
    int64_t uses = 0;
    rc = db.QueryInt("SELECT uses FROM qv_lock WHERE object_id = ? AND kind = ? AND session_id = ?",
                     {Param::Int(objectId), Param::Text(kind), Param::Int(me)}, &uses, &found);
    if (rc != 0) return rc;
    if (!found) return QV_NOT_FOUND;
    if (uses > 1)
        rc = db.Exec("UPDATE qv_lock SET uses = ? WHERE object_id = ? AND kind = ?",
                     {Param::Int(uses - 1), Param::Int(objectId), Param::Text(kind)});
    else
        rc = db.Exec("DELETE FROM qv_lock WHERE object_id = ? AND kind = ?",
                     {Param::Int(objectId), Param::Text(kind)});
    // The object stays locked while this session holds a lock of another kind on it.
    int64_t left = 0;
    if (rc == 0)
        rc = db.QueryInt("SELECT COUNT(*) FROM qv_lock WHERE object_id = ? AND session_id = ?",
                         {Param::Int(objectId), Param::Int(me)}, &left);
    if (rc == 0 && left == 0)
        rc = db.Exec("UPDATE qv_object SET lock_session = NULL WHERE id = ? AND lock_session = ?",
                     {Param::Int(objectId), Param::Int(me)});
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC RecordAccess(uint32_t objectId, int mode) {
    const uint32_t me = S().sessionId;
    if (!me) return QV_NOT_CONNECTED;
    Db& db = RepoDb();
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc != 0) return rc;
    bool running = false;
    rc = HoldOwnSessionRow(db, me, &running);
    if (rc != 0) return rc;
    if (!running) return QV_NOT_CONNECTED; // the session was ended by another program
    int64_t current = 0;
    bool found = false;
    rc = db.QueryInt("SELECT access_mode FROM qv_access WHERE object_id = ? AND session_id = ?",
                     {Param::Int(objectId), Param::Int(me)}, &current, &found);
    if (rc != 0) return rc;
    if (!found)
        rc = db.Exec(
            "INSERT INTO qv_access (object_id, session_id, access_mode, opened_at) "
            "VALUES (?, ?, ?, ?)",
            {Param::Int(objectId), Param::Int(me), Param::Int(mode), Param::Int(NowSeconds())});
    else if (mode > current)
        rc = db.Exec("UPDATE qv_access SET access_mode = ? WHERE object_id = ? AND session_id = ?",
                     {Param::Int(mode), Param::Int(objectId), Param::Int(me)});
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC RemoveAccess(uint32_t objectId) {
    const uint32_t me = S().sessionId;
    if (!me) return QV_NOT_CONNECTED;
    Db& db = RepoDb();
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0)
        rc = db.Exec("DELETE FROM qv_access WHERE object_id = ? AND session_id = ?",
                     {Param::Int(objectId), Param::Int(me)});
    if (rc == 0) rc = tx.Commit();
    return rc;
}

bool UsedByOthers(uint32_t objectId) {
    // The object, its contents, and the versions of a unit with theirs.
    const std::string below =
        "SELECT id FROM qv_object WHERE id = ? OR unit_id = ? OR library_id = ? OR "
        "container_id = ? OR unit_id IN (SELECT v.id FROM qv_object v WHERE v.parent_id = ? AND "
        "v.parent_rel = 1)";
    const Params p{Param::Int(objectId), Param::Int(objectId), Param::Int(objectId),
                   Param::Int(objectId), Param::Int(objectId), Param::Int(S().sessionId)};
    int64_t locks = 0, accesses = 0;
    RepoDb().QueryInt("SELECT COUNT(*) FROM qv_lock WHERE object_id IN (" + below +
                          ") AND session_id <> ?",
                      p, &locks);
    RepoDb().QueryInt("SELECT COUNT(*) FROM qv_access WHERE object_id IN (" + below +
                          ") AND session_id <> ?",
                      p, &accesses);
    return locks > 0 || accesses > 0;
}

} // namespace objmodel
