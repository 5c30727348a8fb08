// The security functions of the C API: users against the server's logins, a profile's
// permissions and the repository's permission types. Rules: include/objmodel/qvsecurity.h.
#include <map>

#include "model/accounts.h"
#include "model/internal.h"
#include "objmodel/qvsecurity.h"
#include "query/queries.h"
#include "store/cells.h"
#include "store/security.h"

using namespace objmodel;

namespace {

// A null handle stands for the current repository. A handle to some other kind of object gives
// null through the dynamic_cast, so callers need just one null test for both a wrong handle and no
// current repository.
CQVRepository* RepositoryOf(HQVOBJ handle) {
    if (!handle) return CurrentRepository();
    return dynamic_cast<CQVRepository*>(HandleObject(handle));
}

} // namespace

// Reads the server's logins into a map first, then walks the repository's users in one transaction
// and writes only the rows that differ. Users are matched by login id, not by name: if a user has
// login 7 as "ann" and the server calls login 7 "anna", the user keeps 7 and takes the name
// "anna".
QVAPI KDMRC QVSyncUsers(HQVOBJ repository) {
    CQVRepository* repo = RepositoryOf(repository);
    if (!repo) return QV_BAD_HANDLE;
    if (!S().connected) return QV_NOT_CONNECTED;
    KDMRC rc = UseRepository(repo);
    if (rc != 0) return LogFailure(rc, "Synchronize users");
    QueryCall call;
    call.repo = repo;
    HRTM logins = RunNamedQuery("Server Get Logins", call, &rc);
    // A null table can come back with rc still 0; QV_NOT_FOUND then keeps the call from reporting
    // success.
    if (!logins) return LogFailure(rc ? rc : static_cast<KDMRC>(QV_NOT_FOUND), "Synchronize users");
    std::map<int64_t, std::string> byId;
    const int idColumn = rtm_col_index(logins, "LoginId");
    const int nameColumn = rtm_col_index(logins, "LoginName");
    for (UINT r = 0; idColumn >= 0 && nameColumn >= 0 && r < rtm_get_nrows(logins); ++r) {
        const HRTMROW row = rtm_nth_row(logins, r);
        byId[CellInt(logins, idColumn, row)] = CellText(logins, nameColumn, row);
    }
    rtm_delete(logins);
    Db& db = RepoDb();
    HRTM users = 0;
    Tx tx(db);
    rc = tx.Status();
    if (rc == 0) rc = Security::Users(db, &users);
    // The first failing update sets rc and ends the loop, and the commit below is then skipped.
    for (UINT r = 0; rc == 0 && users && r < rtm_get_nrows(users); ++r) {
        const HRTMROW row = rtm_nth_row(users, r);
        const int64_t user = CellInt(users, 0, row), login = CellInt(users, 1, row);
        const std::string name = CellText(users, 2, row);
        auto found = byId.find(login);
        if (found == byId.end()) {
            // The login is gone from the server: the user is kept under its stored name with login
            // id -1. A user already at -1 needs no write.
            if (login != -1) rc = Security::SetUserLogin(db, user, -1, name);
        } else if (found->second != name) {
            rc = Security::SetUserLogin(db, user, login, found->second);
        }
    }
    if (users) rtm_delete(users);
    if (rc == 0) rc = tx.Commit();
    return LogFailure(rc, "Synchronize users");
}

// Gives 1 or 0, and 0 also covers a bad handle, an object that is not a profile and a permission
// that was never set. In text form only "" and "0" count as no, so "00" gives 1; as a number, any
// nonzero value gives 1.
QVAPI int QVObjectGetPermission(HQVOBJ profile, const char* permissionType) {
    CQVObject* o = HandleObject(profile);
    if (!o || !permissionType || o->GetClassId() != QV_CLASS_PROFILE) return 0;
    auto it = o->Data()->props.find(permissionType);
    if (it == o->Data()->props.end()) return 0;
    return it->second.isText ? (it->second.text.empty() || it->second.text == "0" ? 0 : 1)
                             : (it->second.number ? 1 : 0);
}

// The returned table stays owned by the session state. The next call deletes it before checking
// anything, even if that call then returns 0, so a caller must neither delete it nor hold on to
// it.
QVAPI HRTM QVRepositoryGetPermTypes(HQVOBJ repository) {
    HRTM& owned = S().permTypesTable; // the table handed out last
    if (owned) {
        rtm_delete(owned);
        owned = 0;
    }
    CQVRepository* repo = RepositoryOf(repository);
    if (!repo || !S().connected || UseRepository(repo) != 0) return 0;
    HRTM types = 0;
    if (Security::PermTypes(RepoDb(), &types) != 0 || !types) return 0;
    owned = rtm_create("Permission Types", rtm_get_nrows(types), 4);
    rtm_col_add(owned, RTM_STRING, "ContextClassName");
    rtm_col_add(owned, RTM_STRING, "PermissionTypeName");
    rtm_col_add(owned, RTM_INT32, "TargetClassId");
    rtm_col_add(owned, RTM_INT32, "ContextClassId");
    for (UINT r = 0; r < rtm_get_nrows(types); ++r) {
        const HRTMROW from = rtm_nth_row(types, r);
        // The source columns come in another order than the result's: 3, 1, 4, 2 go to 0, 1, 2, 3.
        // The named strings keep the c_str pointers valid through the calls below.
        const std::string context = CellText(types, 3, from), name = CellText(types, 1, from);
        const HRTMROW row = rtm_row_add(owned);
        rtm_row_set(owned, row, 0, reinterpret_cast<RTM_VAL>(context.c_str()));
        rtm_row_set(owned, row, 1, reinterpret_cast<RTM_VAL>(name.c_str()));
        rtm_row_set(owned, row, 2, static_cast<RTM_VAL>(CellInt(types, 4, from)));
        rtm_row_set(owned, row, 3, static_cast<RTM_VAL>(CellInt(types, 2, from)));
    }
    rtm_delete(types);
    return owned;
}

QVAPI KDMRC QVProfAssignmentsRetrieve(HQVOBJ permissionObject) {
    CQVObject* o = HandleObject(permissionObject);
    if (!o || o->Data()->isList) return QV_BAD_HANDLE;
    if (!S().connected) return QV_NOT_CONNECTED;
    // The repository as a permission object is an object in memory, not a connected one.
    CQVRepository* repo = o->Data()->repository;
    // A repository without an id of its own cannot be read from, so the current one takes its
    // place.
    if (!repo || !repo->Data()->RepoId()) repo = CurrentRepository();
    if (!repo) return QV_NO_REPOSITORY;
    KDMRC rc = UseRepository(repo);
    if (rc == 0) rc = LoadAssignments(o);
    return LogFailure(rc, "Read assignments", o->GetName());
}

// Builds the table from the assignments held in memory, without needing a connection. An object
// without assignments gives 0, not an empty table. As with the permission types, the next call
// deletes the table handed out here.
QVAPI HRTM QVProfAssignmentsGet(HQVOBJ permissionObject) {
    HRTM& owned = S().assignmentsTable; // the table handed out last
    if (owned) {
        rtm_delete(owned);
        owned = 0;
    }
    CQVObject* o = HandleObject(permissionObject);
    if (!o || !o->Data()->HasAssignments()) return 0;
    owned = rtm_create("Profile Assignments", 16, 4);
    rtm_col_add(owned, RTM_INT32, "ProfileId");
    rtm_col_add(owned, RTM_INT32, "ProfileHandle");
    rtm_col_add(owned, RTM_INT32, "UserHandle");
    rtm_col_add(owned, RTM_INT32, "UserId");
    for (const CQVObjectData::Assignment& a : o->Data()->Assignments()) {
        CQVObject* profile = AssignedProfile(a);
        CQVObject* user = AssignedUser(a);
        const HRTMROW row = rtm_row_add(owned);
        // An id comes from the live object if there is one, else from the stored assignment: a
        // profileId of 12 with no object gives id 12 and handle 0. Note that the user's handle
        // precedes its id, the reverse of the profile's columns.
        rtm_row_set(owned, row, 0, static_cast<RTM_VAL>(profile ? profile->GetId() : a.profileId));
        rtm_row_set(owned, row, 1, static_cast<RTM_VAL>(profile ? LentHandle(profile) : 0));
        rtm_row_set(owned, row, 2, static_cast<RTM_VAL>(user ? LentHandle(user) : 0));
        rtm_row_set(owned, row, 3, static_cast<RTM_VAL>(user ? user->GetId() : a.userId));
    }
    return owned;
}

QVAPI KDMRC QVProfAssignmentUpdateHandles(HQVOBJ permissionObject, HQVOBJ profiles, HQVOBJ users) {
    CQVObject* o = HandleObject(permissionObject);
    CQVObject* p = profiles ? HandleObject(profiles) : nullptr;
    CQVObject* u = users ? HandleObject(users) : nullptr;
    // Either list may be left out as null, but a handle that is given must resolve to a list. The
    // checks come before the repointing, so a refused call changes nothing.
    if (!o || (profiles && (!p || !p->Data()->isList)) || (users && (!u || !u->Data()->isList)))
        return QV_BAD_HANDLE;
    RepointAssignments(o, p, u);
    return 0;
}

// Returns 1 for success and 0 for failure, unlike the KDMRC functions, where 0 is success.
QVAPI int QVProfAssignmentSet(HQVOBJ permissionObject, HQVOBJ user, HQVOBJ profile) {
    CQVObject* o = HandleObject(permissionObject);
    CQVObject* u = HandleObject(user);
    CQVObject* p = profile ? HandleObject(profile) : nullptr;
    // A null profile is allowed and is passed on as no profile. A profile handle that fails to
    // resolve is refused, so that it is not mistaken for that case.
    if (!o || o->Data()->isList || (profile && !p)) return 0;
    return AssignProfile(o, u, p) ? 1 : 0;
}

QVAPI KDMRC QVRemoveUserFromProfileAssignments(HQVOBJ list, HQVOBJ user) {
    CQVObject* l = HandleObject(list);
    CQVObject* u = HandleObject(user);
    if (!l || !l->Data()->isList || !u || u->GetClassId() != QV_CLASS_USER) return QV_BAD_HANDLE;
    // Removal is an assignment to no profile, made on each element that has assignments; null
    // elements are skipped. An empty list is no error and also returns 0.
    for (CQVObject* e : l->Data()->Elements())
        if (e && e->Data()->HasAssignments()) AssignProfile(e, u, nullptr);
    return 0;
}
