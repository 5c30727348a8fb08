// The C API of the repository's security: users bound to server logins, permission profiles and
// the permission types a profile grants. Users and profiles are the elements of the lists
// "Users" and "Permission Profiles" (opened with 0x42 they carry their properties: see
// QVSessionUser for a user's; a profile has "IsDefault" and one integer per permission type
// name); their changes reach the repository through QVObjectUpdate.
#pragma once

#include "objmodel/qvtypes.h"

// Brings every user's login name in step with the server's logins (by login id); a user whose
// login is gone keeps its row with "Server Id" -1. One transaction.
QVAPI KDMRC QVSyncUsers(HQVOBJ repository);
// A profile's in-memory value of a permission type (non-zero = granted); 0 when the profile or
// the name is unknown.
QVAPI int QVObjectGetPermission(HQVOBJ profile, const char* permissionType);
// The permission types of the repository: a library-owned table, valid until the next call
// ("ContextClassName", "PermissionTypeName", "TargetClassId", "ContextClassId" = the context
// kind: 0 the repository, 1 a library, 2 a plug-in class). 0 when there is none.
QVAPI HRTM QVRepositoryGetPermTypes(HQVOBJ repository);

// --- Profile assignments of permission objects ---
// A permission object is the repository (QVObjectAllocate(its name, "Quorvant", list)) or a
// stored object (QVObjectAllocateClosed(id, list)); its assignments name users and profiles by
// id and by the list elements last given to QVProfAssignmentUpdateHandles. They change in
// memory; QVObjectUpdate writes them ("Profile of <user name>").
// Reads the stored assignments of the object (replacing those in memory).
QVAPI KDMRC QVProfAssignmentsRetrieve(HQVOBJ permissionObject);
// A library-owned table of the object's assignments, valid until the next call ("ProfileId",
// "ProfileHandle", "UserHandle", "UserId"; a handle is 0 while not pointed at a list element).
QVAPI HRTM QVProfAssignmentsGet(HQVOBJ permissionObject);
// Points the object's assignments at the elements of the lists with their ids.
QVAPI KDMRC QVProfAssignmentUpdateHandles(HQVOBJ permissionObject, HQVOBJ profiles, HQVOBJ users);
// Gives the user the profile on the object (profile 0: none; one profile per user and object).
// Non-zero when done.
QVAPI int QVProfAssignmentSet(HQVOBJ permissionObject, HQVOBJ user, HQVOBJ profile);
// Takes the user out of the assignments of every permission object of the list.
QVAPI KDMRC QVRemoveUserFromProfileAssignments(HQVOBJ list, HQVOBJ user);
