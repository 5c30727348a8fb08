// The login's rights for a synchronization's writes.
#include "syncbridge/sync_rights.h"

#include <utility>
#include <vector>

#include "objmodel/qvrepo.h"
#include "syncbridge/process_unit.h"
#include "syncbridge/resource_ids.h"

namespace {

// The kinds of the prohibited updates, as the message names them ("create and delete").
CString ProhibitedKinds(CQVUpdateScript* script, bool* any, bool* runnable) {
    bool create = false, remove = false, change = false;
    *any = false;
    *runnable = false;
    CPtrList& list = script->GetUpdateList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CQVUpdate* update = static_cast<CQVUpdate*>(list.GetNext(pos));
        // Noted before the prohibited filter below, so a runnable update counts whether or not the
        // login may make it.
        if (update->IsRunnable()) *runnable = true;
        if (!(update->m_wStatus & QV_UPDATE_PROHIBITED)) continue;
        *any = true;
        // Whatever is neither a create nor a delete is reported as a change.
        if (update->m_nKind == CQVRepository::m_nDoCreate)
            create = true;
        else if (update->m_nKind == CQVRepository::m_nDoDelete)
            remove = true;
        else
            change = true;
    }
    std::vector<const char*> names;
    for (const auto& [on, name] :
         {std::pair{create, "create"}, {remove, "delete"}, {change, "change"}})
        if (on) names.push_back(name);
    CString kinds;
    // The last name is joined by " and ", earlier ones by a comma: all three kinds give "create,
    // delete and change", a single kind stands alone.
    for (size_t i = 0; i < names.size(); ++i)
        kinds += CString(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return kinds;
}

// The target wins when both sides are process models; the result is null when neither is, and a
// null source is harmless to the cast.
CSYZelmoPersistenceUnit* ProcessModelOf(CQVObject* target, CQVObject* source) {
    if (auto* unit = dynamic_cast<CSYZelmoPersistenceUnit*>(target)) return unit;
    return dynamic_cast<CSYZelmoPersistenceUnit*>(source);
}

} // namespace

KDMRC SYCheckRights(CQVPluginRepository* repository, CQVUpdateScript* script, CQVObject* target,
                    CQVObject* source, CString* why) {
    // Cleared first so that a caller's old text never accompanies a 0; why itself must not be
    // null.
    why->Empty();
    if (!repository || !script || !target) return 0;
    bool prohibited = false, runnable = false;
    const CString kinds = ProhibitedKinds(script, &prohibited, &runnable);
    CString format;
    if (prohibited) {
        format.LoadString(IDS_SY_NO_RIGHTS_TARGET);
        // Format takes variadic arguments, so the CString goes in as a plain pointer. The
        // resource's placeholders must keep this order: kinds, then target name.
        why->Format(format, static_cast<LPCTSTR>(kinds), target->GetName());
        return QV_NO_PERMISSION;
    }
    CSYZelmoPersistenceUnit* model = ProcessModelOf(target, source);
    // With nothing runnable and a nonzero flag this is false, and the model's own right is not
    // asked for.
    const bool writesModel = runnable || (model && model->m_nStoredRepositoryFlag == 0);
    if (model && writesModel && !repository->UserMayChange(model, QV_MAY_UPDATE)) {
        format.LoadString(IDS_SY_NO_RIGHTS_MODEL);
        why->Format(format, model->GetName());
        return QV_NO_PERMISSION;
    }
    return 0;
}
