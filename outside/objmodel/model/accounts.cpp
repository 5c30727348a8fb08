// Users and permission profiles as objects. Operations and their rules: model/accounts.h.
#include "model/accounts.h"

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

} // namespace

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
