// CSYPluginObject, CSYGenericPersistenceUnit and CSYPersistenceUnitObjectCallback.
#include "syncbridge/generic_unit.h"

#include <stdio.h>

#include "syncbridge/data_objects.h"
#include "syncbridge/cast_memo.h"

// --- CSYPluginObject -------------------------------------------------------------------------
CSYPluginObject::CSYPluginObject(unsigned short classId, CQVFactoryContext* context,
                                 const char* name, CQVObject* owner, uint32_t id)
    : CQVPluginObject(classId, context, name, owner, id) {
    // A null name leaves the own copy empty.
    if (name) m_strOwnName = name;
}
CSYPluginObject::~CSYPluginObject() = default;

const char* CSYPluginObject::GetName() const {
    return m_strOwnName;
}
// Keeps two copies of the name in step: the own one, which GetName answers, and the library's.
void CSYPluginObject::SetName(const char* name) {
    if (!name) return;
    m_strOwnName = name;
    CQVPluginObject::SetName(name);
}
// Answers three parameters as decimal text and leaves the value argument untouched; the rest go to
// the library's object.
int CSYPluginObject::Eval(int param, CString& text, long& value) {
    // Room enough for a 64-bit number, which takes at most 20 characters and the terminator.
    char buffer[32];
    switch (param) {
    case 6:
        snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(GetId()));
        break;
    case 7:
        snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(GetVersion()));
        break;
    case 8:
        // Going through int32_t brings the sign back: a parent id of 0xFFFFFFFF prints as -1, not
        // 4294967295.
        snprintf(buffer, sizeof buffer, "%ld",
                 static_cast<long>(static_cast<int32_t>(GetParentId())));
        break;
    default:
        return CQVPluginObject::Eval(param, text, value);
    }
    text = buffer;
    return 1;
}
const char* CSYPluginObject::GetDesignationName() {
    return GetName();
}

// --- CSYGenericPersistenceUnit ---------------------------------------------------------------
// The unit object takes the stored id of its model so the library can open it; its library is
// only named, never its container.
CSYGenericPersistenceUnit::CSYGenericPersistenceUnit(unsigned short classId,
                                                     CQVFactoryContext* context, CQVObject*)
    : CSYPluginObject(classId, context, context ? static_cast<const char*>(context->m_strName) : "",
                      nullptr, context ? context->m_nId : 0) {}

// Gives back the uses DropObject passed to the unit. Each display leaves the list before its use
// is dropped, so none is dropped twice.
CSYGenericPersistenceUnit::~CSYGenericPersistenceUnit() {
    while (!m_keptDisplays.IsEmpty())
        static_cast<CQVObject*>(m_keptDisplays.RemoveTail())->Drop();
}

const char* CSYGenericPersistenceUnit::GetName() {
    return CSYPluginObject::GetName();
}

CQVIterator* CSYGenericPersistenceUnit::GetContentsIterator(int kind) {
    return GetIterator(kind, -1);
}

// Collects the pointers first, so a caller can add or drop objects without disturbing a running
// iterator. No uses are taken: a pointer is good only while its object lives. Without an iterator
// the result is empty.
std::vector<CQVObject*> CSYGenericPersistenceUnit::Contents() {
    std::vector<CQVObject*> out;
    CQVIterator* it = GetContentsIterator(QV_ITER_CONTENTS);
    for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext())
        out.push_back(o);
    delete it;
    return out;
}

// The state is saved before the parent id changes, or the restore would bring back the target's
// parent. With source parent 5 and target parent 9, 5 is saved and the source carries 9 until
// RestoreUnitState.
void CSYGenericPersistenceUnit::PrepareAsSource(CSYGenericPersistenceUnit* target) {
    m_bStateSaved = 1;
    SaveUnitState();
    if (target) SetParentId(target->GetParentId());
}

void CSYGenericPersistenceUnit::PrepareAsTarget(CSYGenericPersistenceUnit*) {
    m_bStateSaved = 1;
    SaveUnitState();
}

void CSYGenericPersistenceUnit::BeforeScript(CQVUpdateScript*) {}

KDMRC CSYGenericPersistenceUnit::AfterScript(CQVUpdateScript*, int) {
    return 0;
}

// Overwrites what an earlier call saved, so it must run while the unit still has its own identity.
void CSYGenericPersistenceUnit::SaveUnitState() {
    m_nSavedParentId = GetParentId();
    m_nSavedParentClass = GetParentClass();
    m_nSavedId = GetId();
    m_nSavedVersion = GetVersion();
    m_nSavedOpenMode = GetOpenMode();
    m_nSavedStateWord = GetStateWord();
}

// Does nothing for a unit that was never prepared. The saved values and their flag stay, so a
// second call, as when RestoreForRelease follows RestoreAfterSync, sets the same identity again.
void CSYGenericPersistenceUnit::RestoreUnitState() {
    if (!m_bStateSaved) return;
    SetParentId(m_nSavedParentId);
    SetParentClass(m_nSavedParentClass);
    SetId(m_nSavedId);
    SetVersion(m_nSavedVersion);
    MarkOpen(m_nSavedOpenMode);
    // The state bits the apply set (stale after a rollback) stay: they tell the truth about the
    // objects in memory.
    SetStateWord(
        static_cast<unsigned short>(m_nSavedStateWord | (GetStateWord() & QV_STATE_STALE)));
}

void CSYGenericPersistenceUnit::RestoreAfterSync() {
    RestoreUnitState();
    RestoreObjectIds();
}

// Must run while the caller still holds its use, since the count decides the walk. At 1 the unit
// goes with that use and just the outliving objects matter; at 2 or more the unit stays and its
// whole model walk is restored.
void CSYGenericPersistenceUnit::RestoreForRelease() {
    RestoreUnitState();
    if (GetUses() == 1)
        RestoreOutliving(this);
    else
        RestoreObjectIds();
}

namespace {

// The loaded id back, for a synchronized object.
void RestoreLoadedId(CQVObject* object) {
    // Objects that take no part in the synchronization are passed over, and so are those with an
    // initial id of 0, which have no loaded id to return to. The id is set on the part's owner.
    CSYBase_Mixin* part = AsSyncObject(object);
    if (part && part->m_nInitialId != 0 && part->GetOwner())
        part->GetOwner()->SetId(part->m_nInitialId);
}

} // namespace

void CSYGenericPersistenceUnit::RestoreObjectIds() {
    CQVIterator* it = GetContentsIterator(QV_ITER_MODEL);
    if (!it) return;
    for (CQVObject* o = it->GetFirst(0); o; o = it->GetNext())
        RestoreLoadedId(o);
    delete it;
}

// Goes down through the objects that have a single use and stops at the first with more. For a
// subject area with one use that holds an entity with two, the area keeps its current id, while
// the entity and the model objects its walk lists get theirs back.
void CSYGenericPersistenceUnit::RestoreOutliving(CQVObject* container) {
    // An object freed with the unit has one use, its container's, and so has each container
    // above it below the unit. An object with another use outlives the unit with everything
    // below it: those of them a model walk lists get their loaded ids back.
    constexpr int kAhead = 8;
    const int count = container->GetChildCount();
    for (int i = 0; i < count; ++i) {
        // A hint to the processor that changes no result; the bound keeps GetChild from being
        // asked past the last child.
        if (i + kAhead < count) __builtin_prefetch(container->GetChild(i + kAhead));
        CQVObject* child = container->GetChild(i);
        if (child->GetUses() == 1) {
            // Freed with the unit, so its own id is left alone, but something below it may have
            // another use.
            if (child->GetChildCount() > 0) RestoreOutliving(child);
            continue;
        }
        // The child's own id is handled here; the walk that follows is for what lies below it.
        if (SYIsModelObject(child)) RestoreLoadedId(child);
        CQVIterator* it = child->GetIterator(QV_ITER_MODEL, -1);
        for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext())
            RestoreLoadedId(o);
        delete it;
    }
}

// Unhooks the object from what refers to it before letting it go: an entity leaves the subject
// areas that list it, and an area hands over its stored displays. The caller must not use the
// pointer afterwards.
void CSYGenericPersistenceUnit::DropObject(CQVObject* object) {
    if (!object) return;
    if (SYCast<CQVEntity>(object)) {
        CQVIterator* it = GetContentsIterator(QV_ITER_CONTENTS);
        if (it) {
            for (CQVObject* o = it->GetFirst(0); o; o = it->GetNext())
                if (CSYSubjectArea* area = SYCast<CSYSubjectArea>(o))
                    if (area->HasMember(object)) area->RemoveMember(object);
            delete it;
        }
    }
    // Features of the unit's entities name the stored displays of a subject area: the displays
    // are kept, out of the tree, until the unit goes, so that no feature names a freed display.
    if (SYCast<CQVSubjectArea>(object)) {
        // From the last child to the first, because taking a display out of the area shifts the
        // children behind it; those still to be visited keep their index.
        for (int i = object->GetChildCount() - 1; i >= 0; --i) {
            CQVObject* child = object->GetChild(i);
            if (!SYCast<CQVStoredDisplay>(child)) continue;
            child->SetContext(nullptr); // the area's use of the display passes to the unit
            m_keptDisplays.AddTail(child);
        }
    }
    // The contents go before the object's own use, since Drop may free the object and nothing may
    // touch it after that.
    object->Close(0);
    CQVObject::DropContents(object, nullptr);
    object->Drop();
}

// Each object is off the list before it is dropped, so the list never holds a dropped pointer: A,
// B, C go as C, B, A. An object must be listed once only, as each entry gives back a use.
void CSYGenericPersistenceUnit::DropObjects(CPtrList& objects) {
    while (!objects.IsEmpty())
        DropObject(static_cast<CQVObject*>(objects.RemoveTail()));
}

void CSYGenericPersistenceUnit::RemoveUpdate(CQVUpdateScript* script, CQVUpdate* update) {
    script->RemoveUpdate(update);
}

void CSYGenericPersistenceUnit::Clear() {}
// A unit cannot be copied; callers get null.
CQVObject* CSYGenericPersistenceUnit::Clone() {
    return nullptr;
}
int CSYGenericPersistenceUnit::IsClientObjectAttached() {
    return 1;
}
void CSYGenericPersistenceUnit::DestroyClientObject() {}
// The three setters turn the name into a property id, which depends on the unit's class, and hand
// it to the default handler. FindProperty passes a name on as it is.
int CSYGenericPersistenceUnit::SetPhysicalProp(const char* name, CQVObject* value) {
    return DFLTSetPhysicalProp(SYPhysicalPropId(name, GetClassId()), value, 1, 0);
}
int CSYGenericPersistenceUnit::SetPhysicalProp(const char* name, const char* text) {
    return DFLTSetPhysicalProp(SYPhysicalPropId(name, GetClassId()), text, 1, 0);
}
int CSYGenericPersistenceUnit::SetPhysicalProp(const char* name, unsigned long number) {
    return DFLTSetPhysicalProp(SYPhysicalPropId(name, GetClassId()), number, 1, 0);
}
int CSYGenericPersistenceUnit::GetPhysicalPropCount() {
    return DFLTGetPhysicalPropCount();
}
CQVProperty* CSYGenericPersistenceUnit::FindProperty(const char* name) {
    return DFLTFindProperty(name);
}
CQVProperty* CSYGenericPersistenceUnit::FindProperty(unsigned short id) {
    return DFLTFindProperty(id);
}
void CSYGenericPersistenceUnit::ClearPhysicalProps() {
    DFLTClearPhysicalProps();
}
CQVPhysPropIter* CSYGenericPersistenceUnit::GetPropertyIterator() {
    return DFLTGetPropertyIterator();
}
CQVObject* CSYGenericPersistenceUnit::GetPhysPropOwner() {
    return this;
}
// The cast chooses the text handler that the unit has through its CQVPersistenceUnit base.
CQVTextPropHandler* CSYGenericPersistenceUnit::GetTextPropHandler() {
    return static_cast<CQVPersistenceUnit*>(this);
}
int CSYGenericPersistenceUnit::HasClient() {
    return 1;
}
void CSYGenericPersistenceUnit::UpdateClient() {}
int CSYGenericPersistenceUnit::CanRelease() {
    return 1;
}
CQVObject* CSYGenericPersistenceUnit::GetUnitObject() {
    return this;
}

// --- CSYPersistenceUnitObjectCallback --------------------------------------------------------
CSYPersistenceUnitObjectCallback::CSYPersistenceUnitObjectCallback(CQVPersistenceUnit* unit)
    : CQVPersistenceUnitObjectCallback(unit) {}
CSYPersistenceUnitObjectCallback::~CSYPersistenceUnitObjectCallback() = default;
int CSYPersistenceUnitObjectCallback::Filter(unsigned long row, void* work) {
    return CQVPersistenceUnitObjectCallback::Filter(row, work);
}
