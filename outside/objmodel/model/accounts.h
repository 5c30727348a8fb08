// Users and permission profiles as objects: the stored rows beside their object rows (the user's
// login and administrator flag, the profile's default flag and grants), read into an object's
// in-memory properties when it is opened or loaded into a list, and written back by the base
// write path when the update engine creates one or changes one of those properties.
//
// Properties: a user has "Server Id" (the login id, -1 when the login is gone), "Server Name"
// (the login name) and "Is Administrator" (writable), "Is DBO" and "Is Group" (read only); a
// profile has "IsDefault" and one integer per permission type name (non-zero = granted). A
// permission type name that several context classes share is one property: writing it grants
// or withdraws every type of that name.
//
// Each function runs on the repository connection in the caller's transaction; a load costs one
// query per object (two for a profile), a write one statement per row it touches.
#pragma once

#include <string>

#include "model/internal.h"

namespace objmodel {

// Adds the security properties of a stored user or profile to its in-memory properties.
KDMRC LoadSecurityProps(CQVObject* object);
// The qv_user / qv_profile rows of a user or profile whose object row was just inserted, from
// its in-memory properties (a user without "Server Id" gets login -1). Other classes: nothing.
KDMRC CreateSecurityRows(CQVObject* object);
// Whether name is a writable security property of the object's class.
// A property named "Profile of <user name>"; the value shown is the profile's name.
bool IsAssignmentProperty(const std::string& name);
// Also "Profile of <user name>" on an object whose assignments were loaded.
bool IsSecurityProperty(const CQVObject* object, const std::string& name);
// Writes such a property from its in-memory value (36 when the object has none).
KDMRC WriteSecurityProperty(CQVObject* object, const std::string& name);

// --- Permission objects ---
// A permission object is the repository (class "Quorvant", assignments of object 0) or another
// stored object; its assignments say which user has which profile there (one per user). They
// change in memory and reach the repository through the update engine as the property
// "Profile of <user name>" (see ChangedAssignments).

// The object id the assignments are stored under (0 for the repository).
uint32_t PermissionObjectId(CQVObject* object);
// Reads the stored assignments of the object (replacing those in memory).
KDMRC LoadAssignments(CQVObject* object);
// The live user / profile an assignment points at (nullptr when gone or not pointed yet).
CQVObject* AssignedUser(const CQVObjectData::Assignment& a);
CQVObject* AssignedProfile(const CQVObjectData::Assignment& a);
// Points the assignments at the elements of the lists with their ids (lists may be null).
void RepointAssignments(CQVObject* object, CQVObject* profiles, CQVObject* users);
// Gives the user the profile on the object (profile null: none); false when user is null.
bool AssignProfile(CQVObject* object, CQVObject* user, CQVObject* profile);
// The name of the profile the named user has on the object ("" for none).
std::string AssignedProfileName(CQVObject* object, const std::string& userName);
// The "Profile of <user name>" properties whose value differs from target to source.
std::vector<std::string> ChangedAssignments(CQVObject* target, CQVObject* source);

} // namespace objmodel
