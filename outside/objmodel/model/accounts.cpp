// Users and permission profiles as objects. Operations and their rules: model/accounts.h.
#include "model/accounts.h"

#include <map>

#include "store/cells.h"
#include "store/security.h"

namespace objmodel {
namespace {

long Number(const CQVObjectData* d, const char* name, long fallback) {
    auto it = d->props.find(name);
    if (it == d->props.end()) return fallback;
    return it->second.isText ? std::strtol(it->second.text.c_str(), nullptr, 10)
                             : it->second.number;
}

std::string Text(const CQVObjectData* d, const char* name) {
    auto it = d->props.find(name);
    if (it == d->props.end()) return {};
    return it->second.isText ? it->second.text : std::to_string(it->second.number);
}

// The permission type names of the repository in use.
std::vector<std::string> PermTypeNames() {
    std::vector<std::string> names;
    HRTM t = 0;
    if (Security::PermTypes(RepoDb(), &t) != 0 || !t) return names;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r)
        names.push_back(CellText(t, 1, rtm_nth_row(t, r)));
    rtm_delete(t);
    return names;
}

// The ids of the permission types of a name (several context classes may share it).
std::vector<int64_t> PermTypeIds(const std::string& name) {
    std::vector<int64_t> ids;
    HRTM t = 0;
    if (Security::PermTypes(RepoDb(), &t) != 0 || !t) return ids;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        if (CellText(t, 1, row) == name) ids.push_back(CellInt(t, 0, row));
    }
    rtm_delete(t);
    return ids;
}

const char* const kProfileOf = "Profile of ";
const size_t kProfileOfSize = 11;

bool Live(CQVObject* object) {
    return object && S().objects.count(object) > 0;
}

// The user's key across the two sides: its id, or the object while it has none.
std::pair<uint32_t, const void*> UserKey(const CQVObjectData::Assignment& a) {
    CQVObject* user = AssignedUser(a);
    if (user && user->GetId()) return {user->GetId(), nullptr};
    if (a.userId) return {a.userId, nullptr};
    return {0, user};
}

std::pair<uint32_t, const void*> ProfileKey(const CQVObjectData::Assignment& a) {
    CQVObject* profile = AssignedProfile(a);
    if (profile && profile->GetId()) return {profile->GetId(), nullptr};
    if (a.profileId) return {a.profileId, nullptr};
    return {0, profile};
}

std::string UserName(const CQVObjectData::Assignment& a) {
    CQVObject* user = AssignedUser(a);
    return user ? user->GetName() : std::string();
}

const CQVObjectData::Assignment* FindByUserName(CQVObject* object, const std::string& name) {
    if (!object) return nullptr;
    for (const CQVObjectData::Assignment& a : object->Data()->Assignments())
        if (UserName(a) == name) return &a;
    return nullptr;
}

// Writes the assignment of the named user on the object as the object (the source side of an
// update) holds it; without one there, the user's assignment on its twin goes.
KDMRC WriteAssignment(CQVObject* object, const std::string& userName) {
    const uint32_t objectId = PermissionObjectId(object);
    if (objectId == 0 && object->GetClassId() != QV_CLASS_REPOSITORY) return QV_NOT_FOUND;
    if (const CQVObjectData::Assignment* a = FindByUserName(object, userName)) {
        CQVObject* user = AssignedUser(*a);
        CQVObject* profile = AssignedProfile(*a);
        const uint32_t userId = user && user->GetId() ? user->GetId() : a->userId;
        const uint32_t profileId = profile && profile->GetId() ? profile->GetId() : a->profileId;
        if (!userId || !profileId) return QV_NOT_FOUND; // not stored
        return Security::SetAssignment(RepoDb(), objectId, userId, profileId);
    }
    const CQVObjectData::Assignment* old = FindByUserName(object->GetTwin(), userName);
    if (!old) return QV_NOT_FOUND;
    CQVObject* user = AssignedUser(*old);
    const uint32_t userId = user && user->GetId() ? user->GetId() : old->userId;
    return Security::RemoveAssignment(RepoDb(), objectId, userId);
}

} // namespace

uint32_t PermissionObjectId(CQVObject* object) {
    return object->GetClassId() == QV_CLASS_REPOSITORY ? 0 : object->GetId();
}

KDMRC LoadAssignments(CQVObject* object) {
    const uint32_t id = PermissionObjectId(object);
    if (id == 0 && object->GetClassId() != QV_CLASS_REPOSITORY) return QV_NOT_FOUND;
    HRTM t = 0;
    const KDMRC rc = Security::Assignments(RepoDb(), id, &t);
    if (rc != 0) return rc;
    CQVObjectData* d = object->Data();
    d->X().assignments.clear();
    d->X().hasAssignments = true;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        CQVObjectData::Assignment a;
        a.userId = static_cast<uint32_t>(CellInt(t, 0, row));
        a.profileId = static_cast<uint32_t>(CellInt(t, 1, row));
        d->X().assignments.push_back(a);
    }
    if (t) rtm_delete(t);
    return 0;
}

CQVObject* AssignedUser(const CQVObjectData::Assignment& a) {
    if (!Live(a.user)) return nullptr;
    return !a.userId || !a.user->GetId() || a.user->GetId() == a.userId ? a.user : nullptr;
}

CQVObject* AssignedProfile(const CQVObjectData::Assignment& a) {
    if (!Live(a.profile)) return nullptr;
    return !a.profileId || !a.profile->GetId() || a.profile->GetId() == a.profileId ? a.profile
                                                                                    : nullptr;
}

void RepointAssignments(CQVObject* object, CQVObject* profiles, CQVObject* users) {
    auto find = [](CQVObject* list, uint32_t id, unsigned short classId) -> CQVObject* {
        if (!list || !id) return nullptr;
        for (CQVObject* e : list->Data()->Elements())
            if (e && e->GetId() == id && e->GetClassId() == classId) return e;
        return nullptr;
    };
    if (!object->Data()->extra) return;
    for (CQVObjectData::Assignment& a : object->Data()->extra->assignments) {
        if (CQVObject* user = find(users, a.userId, QV_CLASS_USER)) a.user = user;
        if (CQVObject* profile = find(profiles, a.profileId, QV_CLASS_PROFILE)) a.profile = profile;
    }
}

bool AssignProfile(CQVObject* object, CQVObject* user, CQVObject* profile) {
    if (!user || user->GetClassId() != QV_CLASS_USER) return false;
    if (profile && profile->GetClassId() != QV_CLASS_PROFILE) return false;
    CQVObjectData* d = object->Data();
    d->X().hasAssignments = true;
    // A changed object is compared by the update engine.
    object->SetStateWord(object->GetStateWord() | QV_STATE_CHANGED);
    auto& list = d->X().assignments;
    for (auto it = list.begin(); it != list.end(); ++it) {
        const bool same =
            AssignedUser(*it) == user || (user->GetId() && it->userId == user->GetId());
        if (!same) continue;
        if (!profile) {
            list.erase(it);
            return true;
        }
        it->user = user;
        it->userId = user->GetId();
        it->profile = profile;
        it->profileId = profile->GetId();
        return true;
    }
    if (profile) list.push_back({user->GetId(), profile->GetId(), user, profile});
    return true;
}

bool IsAssignmentProperty(const std::string& name) {
    return name.rfind(kProfileOf, 0) == 0;
}

std::string AssignedProfileName(CQVObject* object, const std::string& name) {
    if (!object || !IsAssignmentProperty(name)) return "";
    const CQVObjectData::Assignment* a = FindByUserName(object, name.substr(kProfileOfSize));
    CQVObject* profile = a ? AssignedProfile(*a) : nullptr;
    return profile ? profile->GetName() : "";
}

std::vector<std::string> ChangedAssignments(CQVObject* target, CQVObject* source) {
    std::vector<std::string> names;
    if (!source->Data()->HasAssignments()) return names;
    std::map<std::pair<uint32_t, const void*>, const CQVObjectData::Assignment*> theirs;
    for (const CQVObjectData::Assignment& a : target->Data()->Assignments())
        theirs[UserKey(a)] = &a;
    for (const CQVObjectData::Assignment& a : source->Data()->Assignments()) {
        auto it = theirs.find(UserKey(a));
        if (it == theirs.end() || ProfileKey(*it->second) != ProfileKey(a))
            names.push_back(kProfileOf + UserName(a));
        if (it != theirs.end()) theirs.erase(it);
    }
    for (const auto& [key, a] : theirs)
        names.push_back(kProfileOf + UserName(*a)); // no profile there any more
    return names;
}

KDMRC LoadSecurityProps(CQVObject* object) {
    if (object->GetClassId() != QV_CLASS_PROFILE || !object->GetId()) return 0;
    CQVObjectData* d = object->Data();
    int64_t isDefault = 0;
    bool found = false;
    KDMRC rc = Security::ProfileIsDefault(RepoDb(), object->GetId(), &isDefault, &found);
    if (rc != 0) return rc;
    d->props["IsDefault"] = {false, isDefault ? 1L : 0L, {}};
    // Every type the repository knows, granted or not, so that a change to either shows.
    for (const std::string& name : PermTypeNames())
        d->props[name] = {false, 0, {}};
    HRTM t = 0;
    rc = Security::ProfileGrants(RepoDb(), object->GetId(), &t);
    for (UINT r = 0; rc == 0 && t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        if (CellInt(t, 1, row)) d->props[CellText(t, 0, row)].number = 1;
    }
    if (t) rtm_delete(t);
    return rc;
}

KDMRC CreateSecurityRows(CQVObject* object) {
    const CQVObjectData* d = object->Data();
    const uint32_t id = object->GetId();
    if (object->GetClassId() == QV_CLASS_USER)
        return Security::InsertUser(RepoDb(), id, Number(d, "Server Id", -1),
                                    Text(d, "Server Name"), Number(d, "Is Administrator", 0) != 0);
    if (object->GetClassId() != QV_CLASS_PROFILE) return 0;
    KDMRC rc = Security::InsertProfile(RepoDb(), id);
    if (rc == 0 && Number(d, "IsDefault", 0)) rc = Security::SetProfileDefault(RepoDb(), id, true);
    for (const std::string& name : PermTypeNames())
        if (rc == 0 && Number(d, name.c_str(), 0)) rc = WriteSecurityProperty(object, name);
    return rc;
}

bool IsSecurityProperty(const CQVObject* object, const std::string& name) {
    if (name.rfind(kProfileOf, 0) == 0) return object->Data()->HasAssignments();
    switch (const_cast<CQVObject*>(object)->GetClassId()) {
    case QV_CLASS_USER:
        return name == "Server Id" || name == "Server Name" || name == "Is Administrator";
    case QV_CLASS_PROFILE:
        return name == "IsDefault" || !PermTypeIds(name).empty();
    default:
        return false;
    }
}

KDMRC WriteSecurityProperty(CQVObject* object, const std::string& name) {
    if (name.rfind(kProfileOf, 0) == 0) return WriteAssignment(object, name.substr(kProfileOfSize));
    const CQVObjectData* d = object->Data();
    const uint32_t id = object->GetId();
    if (!id || d->props.find(name) == d->props.end()) return QV_NOT_FOUND;
    Db& db = RepoDb();
    if (object->GetClassId() == QV_CLASS_USER) {
        if (name == "Is Administrator")
            return Security::SetUserAdmin(db, id, Number(d, "Is Administrator", 0) != 0);
        return Security::SetUserLogin(db, id, Number(d, "Server Id", -1), Text(d, "Server Name"));
    }
    const bool on = Number(d, name.c_str(), 0) != 0;
    if (name == "IsDefault") return Security::SetProfileDefault(db, id, on);
    const std::vector<int64_t> types = PermTypeIds(name);
    if (types.empty()) return QV_NOT_FOUND;
    KDMRC rc = 0;
    for (int64_t type : types)
        if (rc == 0) rc = Security::SetGrant(db, id, type, on);
    return rc;
}

} // namespace objmodel
