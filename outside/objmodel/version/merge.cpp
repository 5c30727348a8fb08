// Merging a client model into a stored target: CQVPluginRepository::Merge.
//
// The client (a model changed outside the repository) and the target are compared one way, as
// an update of the target from the client, and reviewed; the review shows the whole list. With
// a base snapshot (the state the client started from, whose copies keep their origin ids), what
// the client did not change is cancelled before the review, so that the target's own changes
// since the snapshot survive: a create of an object the base holds (the target deleted it), a
// delete of an object the base lacks (the target made it), a property change whose client value
// is the base's, a member add the base already had and a member removal the base never had.
// Then the merge option of each class decides the changes of matched objects: Keep Target
// cancels them, Take Source keeps them, Merge Properties keeps only property changes. With
// physical-name compare on, entities and attributes of the client take the id of the target
// object of their class whose "Physical Name" text is the same, so that they pair first.
//
// Cancelled updates stay in the review as cancelled (the user may switch them back on). Order:
// merging must be on (QVInitMergeOptions), the target open and locked by this session. Cost:
// one load of the base snapshot, then one engine run.
#include <cstring>
#include <map>
#include <string>

#include "model/unit_loader.h"
#include "update/engine.h"
#include "version/merge_options.h"

namespace objmodel {
namespace {

uint32_t Key(CQVObject* o) {
    return o->GetOriginId() ? o->GetOriginId() : o->GetId();
}

std::string ValueOf(CQVObject* object, const std::string& name) {
    if (!object) return "";
    if (name == "Name") return object->GetName();
    if (name == "Description") return object->Data()->description;
    // Text properties live in the object or in its unit's handler.
    char buffer[4096] = {};
    if (object->GetProperty(name.c_str(), QV_PROP_TEXT, sizeof buffer, buffer) != 0) return "";
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::string PhysicalText(CQVObject* object, unsigned short id) {
    if (!object) return "";
    CQVProperty* p = object->FindProperty(id);
    const std::string text = p && p->GetText() ? p->GetText() : "";
    delete p;
    return text;
}

class Filter {
  public:
    explicit Filter(CQVObject* base) {
        if (base)
            for (CQVObject* o : LoadOrder(base))
                m_base[{Key(o), o->GetClassId()}] = o;
        m_hasBase = base != nullptr;
    }

    void Run(CQVUpdateScript* script) {
        CPtrList& list = script->GetUpdateList();
        for (POSITION p = list.GetHeadPosition(); p;) {
            CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
            if ((m_hasBase && !ChangedByClient(u)) || !OptionKeeps(u))
                u->m_wStatus |= QV_UPDATE_CANCELLED;
        }
        RecomputeCauseOff(script);
    }

  private:
    CQVObject* BaseOf(CQVObject* o) const {
        if (!o) return nullptr;
        auto it = m_base.find({Key(o), o->GetClassId()});
        return it == m_base.end() ? nullptr : it->second;
    }

    static bool HasMemberKey(CQVObject* area, uint32_t key) {
        CQVSubjectArea* sa = dynamic_cast<CQVSubjectArea*>(area);
        if (!sa) return false;
        POSITION p = nullptr;
        for (CQVObject* m = sa->GetFirstMember(p); m; m = sa->GetNextMember(p))
            if (Key(m) == key) return true;
        return false;
    }

    bool ChangedByClient(CQVUpdate* u) const {
        CQVObject* base = BaseOf(u->m_pObject);
        switch (u->m_nKind) {
        case 1: // create: the base holds it, so the target deleted it
            return base == nullptr;
        case 2: // delete of a target object: the base lacks it, so the target made it
            return base != nullptr;
        case 3:
            if (CQVDoSetProperty* set = dynamic_cast<CQVDoSetProperty*>(u)) {
                const std::string name = static_cast<const char*>(set->m_strName);
                return !base || ValueOf(u->m_pObject, name) != ValueOf(base, name);
            }
            return true;
        case 4:
            if (CQVDoSetPhysicalProp* set = dynamic_cast<CQVDoSetPhysicalProp*>(u))
                return !base || PhysicalText(base, set->m_Property.m_nId) !=
                                    (set->m_Property.GetText() ? set->m_Property.GetText() : "");
            return true;
        case 6:
            if (CQVDoAddMember* add = dynamic_cast<CQVDoAddMember*>(u))
                return !base || !HasMemberKey(base, Key(add->m_pMember));
            return true;
        case 7:
            if (CQVDoRemoveMember* remove = dynamic_cast<CQVDoRemoveMember*>(u))
                return !base || HasMemberKey(base, Key(remove->m_pMember));
            return true;
        default:
            return true;
        }
    }

    // The class's merge option over the changes of matched objects.
    static bool OptionKeeps(CQVUpdate* u) {
        if (!u->m_pTarget || !u->m_pObject || u->m_nKind == 1 || u->m_nKind == 2) return true;
        switch (MergeOptionFor(u->m_pObject->GetClassId())) {
        case kKeepTarget:
            return false;
        case kMergeProperties:
            return u->m_nKind == 3 || u->m_nKind == 4;
        default:
            return true;
        }
    }

    std::map<std::pair<uint32_t, unsigned short>, CQVObject*> m_base;
    bool m_hasBase = false;
};

// Client entities and attributes take the id of the target object of their class with the same
// "Physical Name" text, so that the id pass pairs them.
void PairByPhysicalName(CQVObject* target, CQVObject* client) {
    std::map<std::pair<unsigned short, std::string>, uint32_t> byName;
    for (CQVObject* o : LoadOrder(target)) {
        const unsigned short c = o->GetClassId();
        const std::string name = ValueOf(o, "Physical Name");
        if ((c == QV_CLASS_ENTITY || c == QV_CLASS_ATTRIBUTE) && !name.empty() && o->GetId())
            byName.emplace(std::make_pair(c, name), o->GetId());
    }
    for (CQVObject* o : LoadOrder(client)) {
        auto it = byName.find({o->GetClassId(), ValueOf(o, "Physical Name")});
        if (it != byName.end() && o->GetId() != it->second) o->SetId(it->second);
    }
}

bool IsLoadedUnit(CQVObject* unit) {
    return unit && (unit->GetStateWord() & QV_STATE_LOADED);
}

} // namespace
} // namespace objmodel

using namespace objmodel;

KDMRC CQVPluginRepository::Merge(CQVObject* target, CQVObject* client, CQVObject* baseSnapshot,
                                 CQVAbstractAppCallback* appCallback, HWND) {
    if (!target || !client || target == client) return QV_BAD_HANDLE;
    if (!CurrentMergeOptions().merging) return QV_DECLINED;
    if (!S().sessionId) return QV_NOT_CONNECTED;
    KDMRC rc = UseRepository(this);
    if (rc != 0) return LogFailure(rc, "Merge", target->GetName());
    if (!IsLoadedUnit(target) || !target->GetOpenMode() || !IsLoadedUnit(client))
        return LogFailure(QV_NOT_FOUND, "Merge", target->GetName());
    if (target->GetStateWord() & (QV_STATE_STALE | QV_STATE_READONLY))
        return LogFailure(QV_STALE, "Merge", target->GetName());
    if (QVObjectLockedBy(StoredUnitId(target), nullptr) != S().sessionId)
        return LogFailure(QV_LOCKED, "Merge", target->GetName());
    CQVObject* base = nullptr;
    if (baseSnapshot) {
        rc = LoadUnitCopy(StoredUnitId(baseSnapshot), &base);
        if (rc != 0) return LogFailure(rc, "Merge", baseSnapshot->GetName());
    }
    if (CurrentMergeOptions().physicalNameCompare) PairByPhysicalName(target, client);
    if (appCallback) appCallback->OnUpdateStarting(target, client);
    Filter filter(base);
    RunRequest r;
    r.repository = this;
    r.target = target;
    r.source = client;
    r.app = appCallback;
    r.callback = Factory()->m_pfnUpdateCallback;
    r.title = std::string("Merge ") + client->GetName() + " into " + target->GetName();
    r.afterBuild = [&filter](CQVUpdateScript* script) { filter.Run(script); };
    rc = Run(r);
    if (base) base->Drop();
    return rc == QV_CANCELLED_REVIEW ? rc : LogFailure(rc, "Merge", target->GetName());
}
