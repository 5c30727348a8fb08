// Which updates of a script the session's user may make in the target: creates need "Create",
// deletes "Delete", changes "Update" on the target's library (and the plug-in class's "Update"
// for a plug-in unit). The repository's owner and administrators may do everything. The user's
// profile is its assignment on the unit, else on the library, else on the repository (object 0),
// else the default profile; with none of them there is no permission data and nothing is
// prohibited. Prohibited updates get 0x04 and what they cause 0x10.
//
// Cost: up to four look-ups for the profile, one for its grants, then a walk of the list.
// CQVPluginRepository::UserMayChange answers the same question for kinds of changes in a unit, for
// a host that writes into a unit beside a script.
#include <set>

#include "model/unit_loader.h"
#include "update/engine.h"
#include "store/security.h"

namespace objmodel {
namespace {

struct Rights {
    std::set<std::string> library; // granted "Library" permission names
    bool pluginUnit = false;
    bool pluginUpdate = false;
};

// False when the user has no profile there (no permission data).
bool LoadRights(CQVObject* target, Rights* rights) {
    if (!S().repoInUse || !S().userId) return false;
    Db& db = RepoDb();
    const uint32_t unitId = StoredUnitId(target);
    const uint32_t libraryId = target->Data()->libraryId;
    int64_t profile = 0;
    bool found = false;
    // The unit, its library, then the repository (object 0).
    for (uint32_t object : {unitId, libraryId, 0u}) {
        if (Security::AssignedProfile(db, object, S().userId, &profile, &found) != 0) return false;
        if (found) break;
    }
    if (!found && Security::DefaultProfile(db, &profile, &found) != 0) return false;
    if (!found) return false;
    HRTM t = 0;
    if (Security::Grants(db, profile, &t) != 0) return false;
    const unsigned short unitClass = target->GetClassId();
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        const int64_t kind = CellInt(t, 0, row);
        const std::string name = CellText(t, 1, row);
        if (kind == 1) rights->library.insert(name);
        if (kind == 2 && name == "Update" && CellInt(t, 2, row) == unitClass)
            rights->pluginUpdate = true;
    }
    if (t) rtm_delete(t);
    ClassKind(unitClass); // the catalogue of the repository in use is loaded
    auto info = S().classes.find(unitClass);
    rights->pluginUnit = info != S().classes.end() && info->second.isPlugin;
    return true;
}

// The permission name a kind of update needs.
const char* NeededFor(int kind) {
    return kind == CQVRepository::m_nDoCreate   ? "Create"
           : kind == CQVRepository::m_nDoDelete ? "Delete"
                                                : "Update";
}

bool Allows(const Rights& rights, const char* needed) {
    return rights.library.count(needed) && (!rights.pluginUnit || rights.pluginUpdate);
}

} // namespace

int ApplyPermissions(CQVUpdateScript* script, CQVObject* target, bool adminOnly) {
    QVScriptState* state = script->State();
    state->cancelFlags = 0;
    if (S().isDbo || S().isAdmin) return 0;
    Rights rights;
    if (!adminOnly && !LoadRights(target, &rights)) return 0;
    int prohibited = 0;
    CPtrList& list = script->GetUpdateList();
    for (POSITION p = list.GetHeadPosition(); p;) {
        CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
        const bool create = u->m_nKind == CQVRepository::m_nDoCreate;
        const bool remove = u->m_nKind == CQVRepository::m_nDoDelete;
        if (!adminOnly && Allows(rights, NeededFor(u->m_nKind))) continue;
        u->m_wStatus |= QV_UPDATE_PROHIBITED;
        state->cancelFlags |= create ? 0x01 : remove ? 0x02 : 0x04;
        ++prohibited;
    }
    RecomputeCauseOff(script);
    return prohibited;
}

} // namespace objmodel

using namespace objmodel;

int CQVPluginRepository::UserMayChange(CQVObject* unit, int kinds) {
    if (!unit || UseRepository(this) != 0) return 0;
    if (S().isDbo || S().isAdmin) return 1;
    Rights rights;
    if (!LoadRights(unit, &rights)) return 1; // no permission data: nothing is prohibited
    const std::pair<int, int> needs[] = {{QV_MAY_CREATE, CQVRepository::m_nDoCreate},
                                         {QV_MAY_DELETE, CQVRepository::m_nDoDelete},
                                         {QV_MAY_UPDATE, CQVRepository::m_nDoSetProperty}};
    for (const auto& [bit, kind] : needs)
        if ((kinds & bit) && !Allows(rights, NeededFor(kind))) return 0;
    return 1;
}
