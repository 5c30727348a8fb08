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

} // namespace

KDMRC StartSession(CQVRepository* repo, CQVApplication* app) {
    KDMRC rc = UseRepository(repo);
    if (rc != 0) return rc;
    if (S().sessionId) EndOwnSession(true);
    uint32_t user = 0;
    int isAdmin = 0;
    rc = FindOrMakeUser(repo, &user, &isAdmin);
    if (rc != 0) return rc;
    Db& db = RepoDb();
    Tx tx(db);
    rc = tx.Status();
    int64_t session = 0;
    if (rc == 0) rc = Counters::Next(db, "session", &session);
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
    if (rc != 0) return rc;
    BindSession(repo, static_cast<uint32_t>(session), user, isAdmin, app);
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
    {
        Tx tx(db);
        rc = tx.Status();
        if (rc == 0)
            rc = db.Exec("UPDATE qv_session SET connected_at = ? WHERE session_id = ?",
                         {Param::Int(NowSeconds()), Param::Int(session)});
        if (rc == 0) rc = tx.Commit();
    }
    if (rc != 0) return rc;
    int64_t isAdmin = 0;
    db.QueryInt("SELECT is_admin FROM qv_user WHERE user_id = ?", {Param::Int(user)}, &isAdmin);
    BindSession(repo, session, user, static_cast<int>(isAdmin), S().app);
    return 0;
}

KDMRC EndSessions(const std::string& where, const Params& params) {
    Db& db = RepoDb();
    const std::string sessions = "SELECT session_id FROM qv_session WHERE " + where;
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0)
        rc = db.Exec("UPDATE qv_object SET lock_session = NULL WHERE lock_session IN (" + sessions +
                         ")",
                     params);
    if (rc == 0) rc = db.Exec("DELETE FROM qv_lock WHERE session_id IN (" + sessions + ")", params);
    if (rc == 0)
        rc = db.Exec("DELETE FROM qv_access WHERE session_id IN (" + sessions + ")", params);
    if (rc == 0) rc = db.Exec("DELETE FROM qv_session WHERE " + where, params);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC EndSessionsOfUsers(const std::vector<int64_t>& users) {
    KDMRC rc = 0;
    for (size_t at = 0; rc == 0 && at < users.size(); at += Sql::kIdsPerStatement) {
        const size_t n = std::min(Sql::kIdsPerStatement, users.size() - at);
        Params params;
        for (size_t i = 0; i < n; ++i)
            params.push_back(Param::Int(users[at + i]));
        rc = EndSessions("user_id IN (" + Sql::Marks(n) + ")", params);
    }
    return rc;
}

KDMRC EndAllSessions(CQVRepository* repo, uint32_t userId) {
    // The caller's standing is the one in the repository given: its session there, or the user
    // of its login there when its session is in another repository.
    const bool sessionHere = S().sessionId && CQVObject::m_pCurrentRepository == repo;
    const int64_t me = sessionHere ? S().sessionId : 0;
    if (userId == 0)
        return EndSessions("login_name = ? AND session_id <> ?",
                           {Param::Text(S().login), Param::Int(me)});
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
    int64_t holding = 0, accesses = 0;
    db.QueryInt("SELECT COUNT(*) FROM qv_lock WHERE session_id = ?", {Param::Int(me)}, &holding);
    db.QueryInt("SELECT COUNT(*) FROM qv_access WHERE session_id = ?", {Param::Int(me)}, &accesses);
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
    rc = db.Exec("UPDATE qv_object SET lock_session = ? WHERE id = ? AND "
                 "(lock_session IS NULL OR lock_session = ?)",
                 {Param::Int(me), Param::Int(objectId), Param::Int(me)});
    if (rc != 0) return rc;
    int64_t holder = 0;
    bool found = false;
    rc = db.QueryInt("SELECT lock_session FROM qv_object WHERE id = ?", {Param::Int(objectId)},
                     &holder, &found);
    if (rc != 0) return rc;
    if (!found) {
        int64_t exists = 0;
        db.QueryInt("SELECT COUNT(*) FROM qv_object WHERE id = ?", {Param::Int(objectId)}, &exists);
        return exists ? QV_LOCKED : QV_NOT_FOUND;
    }
    if (holder != me) return QV_LOCKED;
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
    int64_t uses = 0;
    bool found = false;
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
    int64_t left = 0;
    if (rc == 0)
        rc = db.QueryInt("SELECT COUNT(*) FROM qv_lock WHERE object_id = ?", {Param::Int(objectId)},
                         &left);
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
