// CSYZelmoPersistenceUnit: load, preparation, trimming and link recording of a process model.
#include "syncbridge/process_unit.h"

#include <string.h>

#include <unordered_set>

#include "objmodel/qvfactory.h"
#include "platform/mfc/messagebox.h"
#include "syncbridge/cast_memo.h"
#include "syncbridge/resource_ids.h"
#include "uibase/utility.h"

namespace {

const char kMainSubjectArea[] = "<Main Subject Area>";

// Removes every update for which `drop` answers true. One pass: the next position is taken
// before an update goes, and removing an update takes no other update off the list nor changes
// what the predicate sees. An update goes at the position the walk holds (taken off the list,
// unlinked, deleted), as the script's RemoveUpdate would after searching the list for it, which
// made a pass over a large script quadratic.
template <typename Drop> void RemoveUpdatesWhere(CQVUpdateScript* script, Drop drop) {
    CPtrList& list = script->GetUpdateList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        CQVUpdate* update = static_cast<CQVUpdate*>(list.GetNext(pos));
        if (!drop(update)) continue;
        list.RemoveAt(at);
        update->Unlink();
        delete update;
    }
}

// True for a mirror attribute whose entity's partner was left out of the comparison (hidden or
// derived): the partner's stand-in carries no attributes, yet the attributes are still there.
bool IsUnderLeftOutPartner(CQVObject* mirror) {
    if (!SYCast<CSYZLAttribute>(mirror)) return false;
    CQVObject* owner = mirror->GetContext();
    CQVObject* partner = owner ? owner->GetTwin() : nullptr;
    return partner && !partner->GetContext();
}

// An association, a diagram or another plain object: the preparation drops these.
bool IsPlainObject(CQVObject* object) {
    return SYCast<CSYZLAssociation>(object) || SYCast<CSYZLDiagram>(object) ||
           SYCast<CSYZLNotActivity>(object);
}

bool IsZelmoOnlyObject(CQVObject* object) {
    CSYBase_Mixin* part = SyncPartOf(object);
    return part && part->IsZelmoOnly();
}

} // namespace

SYOptions& SYGetOptions() {
    static SYOptions options;
    return options;
}

CSYZelmoPersistenceUnit::CSYZelmoPersistenceUnit(unsigned short classId, CQVFactoryContext* context,
                                                 CQVObject* owner)
    : CSYGenericPersistenceUnit(classId, context, owner) {}

CSYZelmoPersistenceUnit::~CSYZelmoPersistenceUnit() {
    m_topActivities.RemoveAll();
}

KDMRC CSYZelmoPersistenceUnit::RetrieveFromServer(int mode) {
    KDMRC rc = CQVPersistenceUnit::RetrieveFromServer(mode);
    CQVIterator* it = CQVPluginObject::GetIterator(QV_ITER_CONTENTS, -1);
    if (it) {
        for (CQVObject* o = it->GetFirst(0); o; o = it->GetNext())
            if (SYCast<CSYZLActivity>(o)) o->SetName(HNReplaceSubstring(o->GetName(), "\r\n", " "));
        delete it;
    }
    if (rc != 0) return rc;
    if (const CQVProperty* flag =
            GetStoredProperty(SYPhysicalPropId("ZLQuorvantIdFlag", GetClassId())))
        m_nStoredRepositoryFlag = static_cast<uint32_t>(flag->m_nNumber);
    if (m_nStoredRepositoryFlag != 0) return 0;
    bool exchanged = false;
    it = CQVPluginObject::GetIterator(QV_ITER_CONTENTS, -1);
    if (it) {
        // Every mirror is looked at until one made by the exchange files (its generated flag
        // absent or 0) is found.
        for (CQVObject* o = it->GetFirst(0); o && !exchanged; o = it->GetNext()) {
            if (!SYCast<CSYZLAttribute>(o) && !SYCast<CSYZLEntity>(o)) continue;
            exchanged = SyncPartOf(o)->GetPhysicalNumber("ZLZelmoGeneratedFlag") == 0;
        }
        delete it;
    }
    if (exchanged) {
        CString text;
        text.LoadString(IDS_SY_EXCHANGED_MODEL);
        if (AfxMessageBox(text, MB_OKCANCEL | MB_ICONSTOP | MB_DEFBUTTON2) == IDCANCEL) rc = 80;
    }
    return rc;
}

// The walks below also list the plain objects: taking ids from links, adding CRUD members and
// linking decompositions add and free no object and change no object's type, so the list is the
// one a walk of its own after them would make.
void CSYZelmoPersistenceUnit::PrepareAsSource(CSYGenericPersistenceUnit* target) {
    CSYGenericPersistenceUnit::PrepareAsSource(target);
    CPtrList plain;
    for (CQVObject* o : ContentsWithMainSubjectArea(target)) {
        if (CSYBase_Mixin* part = AsSyncObject(o)) part->SetIdFromLink(0);
        if (CSYZlCrud* crud = SYCast<CSYZlCrud>(o)) crud->AddCrudMembers();
        if (CSYZLBox* box = SYCast<CSYZLBox>(o)) LinkBoxActivity(box);
        if (IsPlainObject(o)) plain.AddTail(o);
    }
    DropObjects(plain);
    PropagateMembers();
}

void CSYZelmoPersistenceUnit::PrepareAsTarget(CSYGenericPersistenceUnit* source) {
    CSYGenericPersistenceUnit::PrepareAsTarget(source);
    // Ids come from the links of the model objects (what a model walk lists), in walk order.
    CPtrList plain;
    for (CQVObject* o : ContentsWithMainSubjectArea(source)) {
        if (CSYBase_Mixin* part = AsSyncObject(o); part && SYIsModelObject(o))
            part->SetIdFromLink(0);
        if (IsPlainObject(o)) plain.AddTail(o);
    }
    DropObjects(plain);
}

std::vector<CQVObject*>
CSYZelmoPersistenceUnit::ContentsWithMainSubjectArea(CQVPersistenceUnit* other) {
    std::vector<CQVObject*> contents = Contents();
    const int top = GetChildCount();
    AddMainSubjectArea(other, contents);
    if (GetChildCount() == top) return contents;
    // The area went in as the unit's last child, the display mirrors below it: a walk now lists
    // the area after the unit's other children and the mirrors after the rest of the second
    // level. Anything else that changed the tree is listed by a walk of its own.
    CQVObject* area = GetChild(top);
    bool spliced = GetChildCount() == top + 1 && contents.size() >= static_cast<size_t>(top);
    for (int i = 0; spliced && i < area->GetChildCount(); ++i)
        spliced = area->GetChild(i)->GetChildCount() == 0;
    size_t second = 0;
    for (int i = 0; spliced && i < top; ++i) {
        spliced = contents[static_cast<size_t>(i)] == GetChild(i);
        second += static_cast<size_t>(contents[static_cast<size_t>(i)]->GetChildCount());
    }
    if (!spliced || contents.size() < static_cast<size_t>(top) + second) return Contents();
    const auto endOfFirst = contents.begin() + top;
    const auto endOfSecond = endOfFirst + static_cast<std::ptrdiff_t>(second);
    std::vector<CQVObject*> out;
    out.reserve(contents.size() + 1 + static_cast<size_t>(area->GetChildCount()));
    out.insert(out.end(), contents.begin(), endOfFirst);
    out.push_back(area);
    out.insert(out.end(), endOfFirst, endOfSecond);
    for (int i = 0; i < area->GetChildCount(); ++i)
        out.push_back(area->GetChild(i));
    out.insert(out.end(), endOfSecond, contents.end());
    return out;
}

int CSYZelmoPersistenceUnit::AddMainSubjectArea(CQVPersistenceUnit* other) {
    return AddMainSubjectArea(other, Contents());
}

int CSYZelmoPersistenceUnit::AddMainSubjectArea(CQVPersistenceUnit* other,
                                                const std::vector<CQVObject*>& contents) {
    CQVObject* otherUnit = other ? other->GetUnitObject() : nullptr;
    CQVObject* main = otherUnit ? FindMainSubjectArea(otherUnit) : nullptr;
    if (!main) {
        CString format, text;
        format.LoadString(IDS_SY_NO_MAIN_SUBJECT_AREA);
        text.Format(format, kMainSubjectArea);
        AfxMessageBox(text, MB_OK);
        return 1;
    }
    CQVSubjectArea* area =
        m_pClassFactory->CreateSubjectArea(kMainSubjectArea, this, main->GetId());
    if (!area) return 1;
    if (CSYBase_Mixin* part = SyncPartOf(area)) part->SetPhysicalNumber("ZLZelmoOnlyFlag", 1, 0);
    // The unit's entities (what a model walk lists of the contents), found once: making the
    // area's members and the displays' mirrors changes no object's class and adds no entity.
    std::vector<CQVObject*> entities;
    for (CQVObject* o : contents)
        if (o->GetClassId() == CQVRepository::m_nEntityClass && SYIsModelObject(o))
            entities.push_back(o);
    for (CQVObject* o : entities)
        area->AddMember(o);
    CQVIterator* it = main->GetIterator(QV_ITER_MODEL, -1);
    for (CQVObject* o = it ? it->GetFirst(CQVRepository::m_nStoredDisplayClass) : nullptr; o;
         o = it->GetNext())
        if (o->GetClassId() == CQVRepository::m_nStoredDisplayClass)
            MirrorStoredDisplay(area, o, entities);
    delete it;
    return 0;
}

CQVObject* CSYZelmoPersistenceUnit::FindMainSubjectArea(CQVObject* otherUnit) {
    auto isMain = [](CQVObject* o) {
        return o->GetClassId() == CQVRepository::m_nSubjectAreaClass &&
               strcmp(o->GetName(), kMainSubjectArea) == 0;
    };
    // A model walk reaches the unit's own children first, in their order: a main area among
    // them is the one the whole walk finds first, without listing the objects below.
    for (int i = 0; i < otherUnit->GetChildCount(); ++i) {
        CQVObject* o = otherUnit->GetChild(i);
        if (SYIsModelObject(o) && isMain(o)) return o;
    }
    CQVObject* main = nullptr;
    CQVIterator* it = otherUnit->GetIterator(QV_ITER_MODEL, -1);
    for (CQVObject* o = it ? it->GetFirst(CQVRepository::m_nSubjectAreaClass) : nullptr; o && !main;
         o = it->GetNext())
        if (isMain(o)) main = o;
    delete it;
    return main;
}

void CSYZelmoPersistenceUnit::MirrorStoredDisplay(CQVSubjectArea* area, CQVObject* display,
                                                  const std::vector<CQVObject*>& entities) {
    CQVStoredDisplay* mirror =
        m_pClassFactory->CreateStoredDisplay(display->GetName(), area, display->GetId());
    if (!mirror) return;
    if (CSYBase_Mixin* part = SyncPartOf(mirror)) part->SetPhysicalNumber("ZLZelmoOnlyFlag", 1, 0);
    const RECT zero{0, 0, 0, 0};
    for (CQVObject* o : entities)
        if (CQVBaseObject* entity = SYCast<CQVBaseObject>(o))
            entity->SetFeature("Rectangle", nullptr, mirror, zero, 0);
}

void CSYZelmoPersistenceUnit::LinkBoxActivity(CSYZLBox* box) {
    CSYZLDiagram* diagram = SYCast<CSYZLDiagram>(box->GetContext());
    if (!diagram || diagram->GetPhysicalNumber("ZLFEOFlag") != 0) return;
    CSYBase_Mixin* boxPart = box->GetPhysicalObject("ZLActivityRef");
    CSYBase_Mixin* representedPart = diagram->GetPhysicalObject("ZLRepresentedActivityRef");
    CSYZLActivity* activity = boxPart ? SYCast<CSYZLActivity>(boxPart->GetOwner()) : nullptr;
    CSYZLActivity* represented =
        representedPart ? SYCast<CSYZLActivity>(representedPart->GetOwner()) : nullptr;
    if (!activity || !represented) return;
    if (activity == represented && !m_topActivities.Find(activity))
        m_topActivities.AddTail(activity);
    activity->m_pParent = represented;
    represented->AddChild(activity);
}

void CSYZelmoPersistenceUnit::PropagateMembers() {
    for (POSITION pos = m_topActivities.GetHeadPosition(); pos;)
        static_cast<CSYZLActivity*>(m_topActivities.GetNext(pos))->PropagateMembersUp();
}

void CSYZelmoPersistenceUnit::DropPlainObjects() {
    CPtrList plain;
    CQVIterator* it = GetContentsIterator(QV_ITER_CONTENTS);
    for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext())
        if (IsPlainObject(o)) plain.AddTail(o);
    delete it;
    DropObjects(plain);
}

void CSYZelmoPersistenceUnit::DropZelmoOnlyUpdates(CQVUpdateScript* script) {
    // The objects (and their twins) whose updates were dropped: the updates of what they hold go
    // with them, since a create of an attribute whose entity is never created can only fail, and
    // with it the whole write.
    std::unordered_set<CQVObject*> dropped;
    RemoveUpdatesWhere(script, [&dropped](CQVUpdate* u) {
        CQVObject* object = u->m_pObject;
        if (!IsZelmoOnlyObject(object) && !(object && IsZelmoOnlyObject(object->GetTwin())))
            return false;
        if (object) dropped.insert({object, object->GetTwin()});
        return true;
    });
    if (dropped.empty()) return;
    const auto heldByDropped = [&dropped](CQVObject* object) {
        for (CQVObject* owner = object ? object->GetContext() : nullptr; owner;
             owner = owner->GetContext())
            if (dropped.count(owner)) return true;
        return false;
    };
    RemoveUpdatesWhere(script, [&heldByDropped](CQVUpdate* u) {
        return u->m_pObject &&
               (heldByDropped(u->m_pObject) || heldByDropped(u->m_pObject->GetTwin()));
    });
}

void CSYZelmoPersistenceUnit::AfterBuildFirst(CQVUpdateScript* script) {
    DropZelmoOnlyUpdates(script);
    RemoveUpdatesWhere(script, [](CQVUpdate* u) {
        return SYCast<CSYSubjectArea>(u->m_pObject) ||
               (u->m_pObject && SYCast<CSYSubjectArea>(u->m_pObject->GetTwin()));
    });
    DropUnlinkedMirrorDeletes(script);
}

void CSYZelmoPersistenceUnit::DropUnlinkedMirrorDeletes(CQVUpdateScript* script) {
    RemoveUpdatesWhere(script, [](CQVUpdate* u) {
        if (u->m_nKind != CQVRepository::m_nDoDelete) return false;
        const char* link = SYCast<CSYZLAttribute>(u->m_pObject) ? "ZLKDAttributeId"
                           : SYCast<CSYZLEntity>(u->m_pObject)  ? "ZLKDEntityId"
                                                                : nullptr;
        return link && SyncPartOf(u->m_pObject)->GetPhysicalNumber(link) == 0;
    });
}

void CSYZelmoPersistenceUnit::AfterBuildSecond(CQVUpdateScript* script) {
    DropZelmoOnlyUpdates(script);
    RemoveUpdatesWhere(script, [](CQVUpdate* u) {
        CSYZLActivity* activity = SYCast<CSYZLActivity>(u->m_pObject);
        return activity && (activity->GetName()[0] == '\0' || activity->GetMemberCount() == 0);
    });
}

KDMRC CSYZelmoPersistenceUnit::AfterScript(CQVUpdateScript* script, int isTarget) {
    KDMRC rc = 0;
    auto keep = [&rc](KDMRC r) {
        if (rc == 0) rc = r;
    };
    RestoreUnitState();
    CPtrList& list = script->GetUpdateList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CQVUpdate* update = static_cast<CQVUpdate*>(list.GetNext(pos));
        if (update->m_wStatus & (QV_UPDATE_CANCELLED | QV_UPDATE_PROHIBITED | QV_UPDATE_CAUSE_OFF))
            continue;
        CSYBase_Mixin* part = SyncPartOf(update->m_pObject);
        if (!part) continue;
        if (update->m_nKind == CQVRepository::m_nDoCreate) part->m_bCreated = 1;
        keep(part->PostScriptUpdate());
    }
    if (SYGetOptions().matchByName == 1) {
        CQVIterator* it = GetContentsIterator(QV_ITER_CONTENTS);
        for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext())
            if (CSYBase_Mixin* part = AsSyncObject(o)) keep(part->PostScriptUpdate());
        delete it;
    }
    if (isTarget == 1) keep(MarkOrphans());
    if (m_nStoredRepositoryFlag == 0) {
        const unsigned short id = SYPhysicalPropId("ZLQuorvantIdFlag", GetClassId());
        if (id == 0) {
            keep(QV_NOT_FOUND);
        } else {
            const int added = GetStoredProperty(id) ? 0 : 1;
            if (added) DFLTSetPhysicalProp(id, 0ul, -1, 1);
            DFLTSetPhysicalProp(id, 1ul, 1, added);
            keep(ServerSetPhysicalProp(id));
        }
    }
    return rc;
}

KDMRC CSYZelmoPersistenceUnit::MarkOrphans() {
    KDMRC rc = 0;
    CQVIterator* it = GetContentsIterator(QV_ITER_CONTENTS);
    for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext()) {
        const char* link = SYCast<CSYZLAttribute>(o) ? "ZLKDAttributeId"
                           : SYCast<CSYZLEntity>(o)  ? "ZLKDEntityId"
                                                     : nullptr;
        if (!link) continue;
        CSYBase_Mixin* part = SyncPartOf(o);
        // A partner that was only left out of the comparison (hidden, derived, a repeated name)
        // comes back as a stand-in twin, so only a partner that is really gone gets here.
        if (o->GetTwin() || part->GetPhysicalNumber(link) == 0) continue;
        if (IsUnderLeftOutPartner(o)) continue;
        const int busy = part->m_bBusy;
        part->m_bBusy = 1;
        const uint32_t id = o->GetId();
        o->SetId(part->m_nInitialId);
        for (KDMRC r :
             {part->SetPhysicalNumber(link, 0, 1), part->SetPhysicalNumber("ZLZelmoOnlyFlag", 1, 1),
              part->SetPhysicalNumber("ZLZelmoGeneratedFlag", 1, 1)})
            if (rc == 0) rc = r;
        o->SetId(id);
        part->m_bBusy = busy;
    }
    delete it;
    return rc;
}
