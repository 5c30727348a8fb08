// Users, profiles, grants and assignments. Operations and their rules: store/security.h.
#include "store/security.h"

namespace objmodel {
namespace Security {

// The new row gets is_group 0 as a literal, so a group cannot be created through this call. It is
// a plain insert with no conflict clause: a user who already has a row is changed with
// SetUserLogin and SetUserAdmin instead.
KDMRC InsertUser(Db& db, int64_t userId, int64_t loginId, const std::string& login, bool isAdmin) {
    return db.Exec(
        "INSERT INTO qv_user (user_id, login_id, login_name, is_admin, is_group) "
        "VALUES (?, ?, ?, ?, 0)",
        {Param::Int(userId), Param::Int(loginId), Param::Text(login), Param::Int(isAdmin ? 1 : 0)});
}

// The default mark starts at 0 and is turned on separately by SetProfileDefault.
KDMRC InsertProfile(Db& db, int64_t profileId) {
    return db.Exec("INSERT INTO qv_profile (profile_id, is_default) VALUES (?, 0)",
                   {Param::Int(profileId)});
}

// Writes granted as 1 without removing an earlier row for the same pair. Where one may exist,
// SetGrant is the call to use, since it deletes first.
KDMRC InsertGrant(Db& db, int64_t profileId, int64_t permTypeId) {
    return db.Exec("INSERT INTO qv_profile_perm (profile_id, perm_type_id, granted) "
                   "VALUES (?, ?, 1)",
                   {Param::Int(profileId), Param::Int(permTypeId)});
}

// Does not look for a profile the user already has on the object. SetAssignment clears that row
// before it calls this.
KDMRC InsertAssignment(Db& db, int64_t objectId, int64_t userId, int64_t profileId) {
    return db.Exec("INSERT INTO qv_assignment (object_id, user_id, profile_id) VALUES (?, ?, ?)",
                   {Param::Int(objectId), Param::Int(userId), Param::Int(profileId)});
}

// Login id and name change in one statement, so a reader never finds the new id beside the old
// name. The admin flag is left as it was.
KDMRC SetUserLogin(Db& db, int64_t userId, int64_t loginId, const std::string& login) {
    return db.Exec("UPDATE qv_user SET login_id = ?, login_name = ? WHERE user_id = ?",
                   {Param::Int(loginId), Param::Text(login), Param::Int(userId)});
}

KDMRC SetUserAdmin(Db& db, int64_t userId, bool isAdmin) {
    return db.Exec("UPDATE qv_user SET is_admin = ? WHERE user_id = ?",
                   {Param::Int(isAdmin ? 1 : 0), Param::Int(userId)});
}

// Changes this profile's row alone and leaves other defaults standing. A caller moving the default
// from one profile to another has to clear the old one with a second call.
KDMRC SetProfileDefault(Db& db, int64_t profileId, bool isDefault) {
    return db.Exec("UPDATE qv_profile SET is_default = ? WHERE profile_id = ?",
                   {Param::Int(isDefault ? 1 : 0), Param::Int(profileId)});
}

// Two statements with no transaction opened here, so the caller's transaction is what keeps the
// delete and the insert together. With granted false a row still remains, holding 0: Grants
// filters it out, while ProfileGrants lists it.
KDMRC SetGrant(Db& db, int64_t profileId, int64_t permTypeId, bool granted) {
    KDMRC rc = db.Exec("DELETE FROM qv_profile_perm WHERE profile_id = ? AND perm_type_id = ?",
                       {Param::Int(profileId), Param::Int(permTypeId)});
    if (rc == 0)
        rc = db.Exec("INSERT INTO qv_profile_perm (profile_id, perm_type_id, granted) "
                     "VALUES (?, ?, ?)",
                     {Param::Int(profileId), Param::Int(permTypeId), Param::Int(granted ? 1 : 0)});
    return rc;
}

// Removing first makes this work whether or not the user had a profile on the object. As in
// SetGrant, the caller's transaction has to cover both statements, or a failed insert would leave
// the user with no assignment there.
KDMRC SetAssignment(Db& db, int64_t objectId, int64_t userId, int64_t profileId) {
    KDMRC rc = RemoveAssignment(db, objectId, userId);
    if (rc == 0) rc = InsertAssignment(db, objectId, userId, profileId);
    return rc;
}

// Matches on object and user whatever the profile, so the caller need not know which one was
// assigned.
KDMRC RemoveAssignment(Db& db, int64_t objectId, int64_t userId) {
    return db.Exec("DELETE FROM qv_assignment WHERE object_id = ? AND user_id = ?",
                   {Param::Int(objectId), Param::Int(userId)});
}

KDMRC User(Db& db, int64_t userId, HRTM* table) {
    return db.Query("SELECT login_id, login_name, is_admin, is_group FROM qv_user "
                    "WHERE user_id = ?",
                    {Param::Int(userId)}, table);
}

KDMRC AssignedProfile(Db& db, int64_t objectId, int64_t userId, int64_t* profileId, bool* found) {
    return db.QueryInt("SELECT profile_id FROM qv_assignment WHERE object_id = ? AND user_id = ?",
                       {Param::Int(objectId), Param::Int(userId)}, profileId, found);
}

// Several profiles can carry the default mark at once, and the ordering settles which one wins:
// with 4 and 9 both marked, the answer is 4.
KDMRC DefaultProfile(Db& db, int64_t* profileId, bool* found) {
    return db.QueryInt("SELECT profile_id FROM qv_profile WHERE is_default = 1 ORDER BY profile_id",
                       {}, profileId, found);
}

// Rows stored with granted 0 are left out, so a refused type looks the same here as one that was
// never set. The inner join also drops a grant whose permission type has no row.
KDMRC Grants(Db& db, int64_t profileId, HRTM* table) {
    return db.Query("SELECT t.context_kind, t.name, t.target_class_id FROM qv_profile_perm p JOIN "
                    "qv_perm_type t ON t.perm_type_id = p.perm_type_id WHERE p.profile_id = ? AND "
                    "p.granted <> 0",
                    {Param::Int(profileId)}, table);
}

// Groups are listed too, and is_group is not among the columns; User reads it for a single id.
KDMRC Users(Db& db, HRTM* table) {
    return db.Query("SELECT user_id, login_id, login_name FROM qv_user ORDER BY user_id", {},
                    table);
}

KDMRC ProfileIsDefault(Db& db, int64_t profileId, int64_t* isDefault, bool* found) {
    return db.QueryInt("SELECT is_default FROM qv_profile WHERE profile_id = ?",
                       {Param::Int(profileId)}, isDefault, found);
}

KDMRC PermTypes(Db& db, HRTM* table) {
    return db.Query("SELECT perm_type_id, name, context_kind, context_class, target_class_id "
                    "FROM qv_perm_type ORDER BY context_kind, context_class, perm_type_id",
                    {}, table);
}

// Unlike Grants, this keeps the rows with granted 0, so a caller can tell a refusal from a type
// without a row. The rows come in no fixed order.
KDMRC ProfileGrants(Db& db, int64_t profileId, HRTM* table) {
    return db.Query("SELECT t.name, p.granted FROM qv_profile_perm p JOIN qv_perm_type t ON "
                    "t.perm_type_id = p.perm_type_id WHERE p.profile_id = ?",
                    {Param::Int(profileId)}, table);
}

KDMRC Assignments(Db& db, int64_t objectId, HRTM* table) {
    return db.Query("SELECT user_id, profile_id FROM qv_assignment WHERE object_id = ? "
                    "ORDER BY user_id",
                    {Param::Int(objectId)}, table);
}

} // namespace Security
} // namespace objmodel
