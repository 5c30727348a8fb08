// Users, profiles, grants and assignments (qv_user, qv_profile, qv_profile_perm,
// qv_assignment): the rows a seed writes beside the user and profile objects, and the reads of a
// user's standing and a profile's grants. Each runs one statement on the repository's connection
// (a write inside the caller's transaction); each costs one row by key, a grant list one query
// over the profile's grants.
#pragma once

#include <stdint.h>

#include <string>

#include "store/store.h"

namespace objmodel {
namespace Security {
// --- Writes ---
KDMRC InsertUser(Db& db, int64_t userId, int64_t loginId, const std::string& login, bool isAdmin);
// A profile that is not the default one.
KDMRC InsertProfile(Db& db, int64_t profileId);
// The profile grants the permission type.
KDMRC InsertGrant(Db& db, int64_t profileId, int64_t permTypeId);
// The user has the profile on the object (0: the repository).
KDMRC InsertAssignment(Db& db, int64_t objectId, int64_t userId, int64_t profileId);

// The user's login (loginId -1: the login is gone from the server).
KDMRC SetUserLogin(Db& db, int64_t userId, int64_t loginId, const std::string& login);
KDMRC SetUserAdmin(Db& db, int64_t userId, bool isAdmin);
KDMRC SetProfileDefault(Db& db, int64_t profileId, bool isDefault);
// The profile grants the permission type (granted) or not; replaces any earlier row.
KDMRC SetGrant(Db& db, int64_t profileId, int64_t permTypeId, bool granted);
// The user has the profile on the object (replacing an earlier one), or no profile there.
KDMRC SetAssignment(Db& db, int64_t objectId, int64_t userId, int64_t profileId);
KDMRC RemoveAssignment(Db& db, int64_t objectId, int64_t userId);

// --- Reads ---
// login_id, login_name, is_admin, is_group of a user.
KDMRC User(Db& db, int64_t userId, HRTM* table);
// The profile assigned to the user on the object (found = false when none).
KDMRC AssignedProfile(Db& db, int64_t objectId, int64_t userId, int64_t* profileId, bool* found);
// The default profile of the lowest id (found = false when none).
KDMRC DefaultProfile(Db& db, int64_t* profileId, bool* found);
// context_kind, name, target_class_id of the permission types the profile grants.
KDMRC Grants(Db& db, int64_t profileId, HRTM* table);
// user_id, login_id, login_name of every user, by id.
KDMRC Users(Db& db, HRTM* table);
// is_default of a profile (found = false when the profile has no row).
KDMRC ProfileIsDefault(Db& db, int64_t profileId, int64_t* isDefault, bool* found);
// perm_type_id, name, context_kind, context_class, target_class_id of every permission type,
// by context kind, context class and id.
KDMRC PermTypes(Db& db, HRTM* table);
// name, granted of every permission type's row of the profile.
KDMRC ProfileGrants(Db& db, int64_t profileId, HRTM* table);
// user_id, profile_id of the assignments on the object (0: the repository), by user.
KDMRC Assignments(Db& db, int64_t objectId, HRTM* table);
} // namespace Security
} // namespace objmodel
