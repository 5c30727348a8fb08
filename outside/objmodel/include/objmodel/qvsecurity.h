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
