// Toggles and the statuses that follow from them: an executable update becomes cancelled (0x02)
// and everything it causes, transitively, is off (0x10); taking the cancellation back turns its
// caused updates on again unless another cause is still off. Prohibited updates (0x04) ignore
// toggles. Also the conflict bits of two-way scripts and the "referenced create" mark.
//
// Cost: a toggle recomputes the 0x10 bits of its script until nothing changes (one pass per
// level of causes); the reference mark walks the script once per create asked about.
#include <functional>
#include <set>

#include "update/engine.h"

namespace objmodel {
namespace {

bool IsOff(const CQVUpdate* u) {
    return (u->m_wStatus & QV_UPDATE_NOT_RUN) != 0;
}

// v touches object: runs on it, adds or removes it, places a feature on it or refers to it.
bool References(CQVUpdate* v, CQVObject* object) {
    if (v->m_pObject == object) return true;
    if (auto* a = dynamic_cast<CQVDoAddMember*>(v)) return a->m_pMember == object;
    if (auto* r = dynamic_cast<CQVDoRemoveMember*>(v)) return r->m_pMember == object;
    if (auto* f = dynamic_cast<CQVDoSetFeature*>(v)) return f->m_pDisplay == object;
    if (auto* p = dynamic_cast<CQVDoSetPhysicalProp*>(v))
        return p->m_Property.m_nKind == QV_PHYSPROP_OBJECT && p->m_Property.m_pObject == object;
    return false;
}

} // namespace

void ToggleUpdate(CQVUpdate* update) {
    if (!update || (update->m_wStatus & QV_UPDATE_PROHIBITED)) return;
    update->m_wStatus ^= QV_UPDATE_CANCELLED;
    if (CQVUpdateScript* script = update->Links()->script) {
        RecomputeCauseOff(script);
        if (CQVParallelScript* parallel = script->State()->parallel) {
            RecomputeConflicts(parallel->GetLeft());
            RecomputeConflicts(parallel->GetRight());
        }
    }
}

void RecomputeCauseOff(CQVUpdateScript* script) {
    if (!script) return;
    CPtrList& list = script->GetUpdateList();
    for (bool changed = true; changed;) {
        changed = false;
        for (POSITION p = list.GetHeadPosition(); p;) {
            CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
            bool causeOff = false;
            for (CQVUpdate* cause : u->Links()->causes)
                causeOff = causeOff || IsOff(cause);
            const unsigned short status =
                causeOff ? static_cast<unsigned short>(u->m_wStatus | QV_UPDATE_CAUSE_OFF)
                         : static_cast<unsigned short>(u->m_wStatus & ~QV_UPDATE_CAUSE_OFF);
            if (status != u->m_wStatus) {
                u->m_wStatus = status;
                changed = true;
            }
        }
    }
}

void RecomputeConflicts(CQVUpdateScript* script) {
    if (!script) return;
    CPtrList& list = script->GetUpdateList();
    for (POSITION p = list.GetHeadPosition(); p;) {
        CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
        const QVUpdateLinks* l = u->Links();
        const bool conflict = l->differs && !IsOff(u) && (!l->partner || !IsOff(l->partner));
        if (conflict)
            u->m_wStatus |= QV_UPDATE_CONFLICT;
        else
            u->m_wStatus &= static_cast<unsigned short>(~QV_UPDATE_CONFLICT);
    }
}

bool IsReferencedCreate(CQVUpdate* update) {
    if (!update || update->m_nKind != CQVRepository::m_nDoCreate || !update->m_pObject)
        return false;
    CQVUpdateScript* script = update->Links()->script;
    if (!script) return false;
    std::set<CQVUpdate*> caused;
    std::function<void(CQVUpdate*)> collect = [&](CQVUpdate* u) {
        for (CQVUpdate* c : u->Links()->caused)
            if (caused.insert(c).second) collect(c);
    };
    collect(update);
    CPtrList& list = script->GetUpdateList();
    for (POSITION p = list.GetHeadPosition(); p;) {
        CQVUpdate* v = static_cast<CQVUpdate*>(list.GetNext(p));
        if (v == update || caused.count(v) || IsOff(v)) continue;
        if (References(v, update->m_pObject)) return true;
    }
    return false;
}

} // namespace objmodel
