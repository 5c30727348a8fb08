// CSYBase_Mixin, CSYBaseObject and the property iterators of the synchronized classes.
#include "syncbridge/sync_object.h"

#include <stdint.h>
#include <string.h>

#include "objmodel/qvrepo.h"
#include "syncbridge/cast_memo.h"

unsigned short SYPhysicalPropId(const char* name, unsigned short classId) {
    CQVRepository* repository = CQVObject::m_pCurrentRepository;
    if (!repository || !name) return 0;
    long id = classId ? repository->GetPhysicalPropId(name, classId) : 0;
    if (id == 0) id = repository->GetPhysicalPropId(name, -1);
    return static_cast<unsigned short>(id);
}

bool SYIsModelObject(const CQVObject* object) {
    const unsigned short built = object->GetBuiltClassId();
    return built == CQVRepository::m_nSubjectAreaClass || built == CQVRepository::m_nEntityClass ||
           built == CQVRepository::m_nAttributeClass ||
           built == CQVRepository::m_nStoredDisplayClass;
}

bool SYIsProperty(const CQVProperty* property, const char* name) {
    return property && name && strcmp(property->m_strName, name) == 0;
}

CSYBase_Mixin* SyncPartOf(CQVObject* object) {
    // Where an object's synchronization part lies in it depends on its type alone: each type is
    // cast once, every object after it found by address arithmetic. The script's build and apply
    // ask for the part at every object.
    return SYCast<CSYBase_Mixin>(object);
}

CSYBase_Mixin* AsSyncObject(CQVObject* object) {
    if (!object) return nullptr;
    // The model's built-in class ids (a fixed table, the same in every repository).
    static const unsigned short kArea = CQVObject::GetClassId("Subject Area"),
                                kEntity = CQVObject::GetClassId("Entity"),
                                kAttribute = CQVObject::GetClassId("Attribute");
    const unsigned short classId = object->GetClassId();
    if (classId == kArea || classId == kEntity || classId == kAttribute) return SyncPartOf(object);
    return nullptr;
}

// --- CSYBase_Mixin ---------------------------------------------------------------------------
CSYBase_Mixin::CSYBase_Mixin(uint32_t initialId)
    : m_nInitialId(initialId), m_bCreated(0), m_bBusy(0) {}

CSYBase_Mixin::~CSYBase_Mixin() = default;

CQVDefaultPhysPropHandler* CSYBase_Mixin::Store() {
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    if (m_nStoreOffset == kNoStore) return nullptr;
    if (m_nStoreOffset != kStoreUnknown)
        return reinterpret_cast<CQVDefaultPhysPropHandler*>(self + m_nStoreOffset);
    CQVObject* owner = GetOwner();
    CQVDefaultPhysPropHandler* store = SYCast<CQVDefaultPhysPropHandler>(owner);
    // Only an owner that is this very object keeps its store where it is found now.
    if (!owner || dynamic_cast<void*>(owner) != dynamic_cast<void*>(this)) return store;
    if (!store) {
        m_nStoreOffset = kNoStore;
        return nullptr;
    }
    const intptr_t offset = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(store) - self);
    if (offset > kStoreUnknown && offset < kNoStore) m_nStoreOffset = static_cast<int32_t>(offset);
    return store;
}

void CSYBase_Mixin::SetIdFromLink(int useInitial) {
    const CString link = GetLinkPropName();
    SetIdFromLinkNamed(link, useInitial);
}

void CSYBase_Mixin::SetIdFromLinkNamed(const char* link, int useInitial) {
    CQVObject* owner = GetOwner();
    if (!link || link[0] == '\0' || !owner) return;
    if (useInitial) {
        owner->SetId(m_nInitialId);
        return;
    }
    owner->SetId(GetPhysicalNumber(link));
}

void CSYBase_Mixin::SwitchClass(int) {}

const char* CSYBase_Mixin::PropertyClassName() {
    return nullptr;
}

unsigned short CSYBase_Mixin::PropId(const char* name) {
    CQVDefaultPhysPropHandler* store = Store();
    if (!store || !name) return 0;
    for (int i = 0; const CQVProperty* p = store->GetStoredAt(i); ++i)
        if (SYIsProperty(p, name)) return p->m_nId;
    unsigned short classId = GetOwner() ? GetOwner()->GetClassId() : 0;
    if (const char* processClass = PropertyClassName())
        classId = CQVObject::m_pCurrentRepository
                      ? CQVObject::m_pCurrentRepository->GetClassId(processClass)
                      : 0;
    return SYPhysicalPropId(name, classId);
}

KDMRC CSYBase_Mixin::SetPhysicalNumber(const char* name, uint32_t value, int write) {
    CQVDefaultPhysPropHandler* store = Store();
    const unsigned short id = PropId(name);
    // An unknown name would store and write a property without identity.
    if (!store || id == 0) return QV_NOT_FOUND;
    const int added = store->GetStoredProperty(id) ? 0 : 1;
    if (added) store->DFLTSetPhysicalProp(id, 0ul, -1, 1);
    // The repository keeps 32-bit numbers signed: all bits set is stored as -1.
    const long stored = static_cast<int32_t>(value);
    store->DFLTSetPhysicalProp(id, static_cast<unsigned long>(stored), 1, added);
    if (write != 1) return 0;
    return GetOwner()->ServerSetPhysicalProp(id);
}

KDMRC CSYBase_Mixin::SetPhysicalText(const char* name, const char* text, int write) {
    CQVDefaultPhysPropHandler* store = Store();
    const unsigned short id = PropId(name);
    if (!store || id == 0) return 0; // nothing stored, nothing written
    const int added = store->GetStoredProperty(id) ? 0 : 1;
    if (added) store->DFLTSetPhysicalProp(id, "", -1, 1);
    store->DFLTSetPhysicalProp(id, text ? text : "", 1, added);
    if (write != 1) return 0;
    return GetOwner()->ServerSetPhysicalProp(id);
}

uint32_t CSYBase_Mixin::GetPhysicalNumber(const char* name) {
    CQVDefaultPhysPropHandler* store = Store();
    const unsigned short id = PropId(name);
    if (!store || id == 0) return 0;
    const CQVProperty* p = store->GetStoredProperty(id);
    if (!p) return 0;
    if (p->m_nKind == QV_PHYSPROP_OBJECT) return p->GetObjectId();
    if (p->m_nKind == QV_PHYSPROP_NUMBER) return static_cast<uint32_t>(p->m_nNumber);
    return 0;
}

CSYBase_Mixin* CSYBase_Mixin::GetPhysicalObject(const char* name) {
    CQVDefaultPhysPropHandler* store = Store();
    const unsigned short id = PropId(name);
    if (!store || id == 0) return nullptr;
    const CQVProperty* p = store->GetStoredProperty(id);
    if (!p || p->m_nKind != QV_PHYSPROP_OBJECT) return nullptr;
    return SyncPartOf(p->m_pObject);
}

int CSYBase_Mixin::IsZelmoOnly() {
    // Only a flag the object holds can be set: one it does not hold needs no catalogue look-up
    // (for a data-model object the process class's id is not there and was asked for anew at
    // every update of a script being trimmed).
    CQVDefaultPhysPropHandler* store = Store();
    if (!store) return 0;
    for (int i = 0; const CQVProperty* p = store->GetStoredAt(i); ++i) {
        if (SYIsProperty(p, "ZLZelmoOnlyFlag"))
            return p->m_nKind == QV_PHYSPROP_NUMBER && p->m_nNumber != 0 ? 1 : 0;
    }
    return 0;
}

KDMRC CSYBase_Mixin::ExportDefinition(CQVProperty* property) {
    CQVObject* owner = GetOwner();
    if (!owner || !property) return 0;
    const uint32_t ownId = owner->GetId();
    uint32_t partnerId = 0;
    if (m_bCreated == 1) {
        partnerId = ownId;
    } else if (CSYBase_Mixin* twin = SyncPartOf(owner->GetTwin())) {
        partnerId = twin->m_nInitialId;
    }
    // Without a partner there is nobody to receive the definition: writing under id 0 would
    // address no object and fail the whole script.
    if (partnerId == 0) return 0;
    owner->SetId(partnerId);
    CString text = property->GetText();
    if (text.GetLength() >= 3 && strncmp(text, "0, ", 3) == 0) text = text.Mid(3);
    KDMRC rc = owner->SetProperty("Definition", QV_PROP_TEXT, text.GetLength(),
                                  static_cast<const char*>(text));
    if (rc == 0) rc = owner->ServerSetProperty("Definition");
    owner->SetId(ownId);
    return rc;
}

// --- CSYBaseObject ---------------------------------------------------------------------------
CSYBaseObject::CSYBaseObject(unsigned short classId, CQVFactoryContext* context, const char* name,
                             CQVObject* owner, uint32_t id)
    : CQVPluginObject(classId, context, name, owner, id), CSYBase_Mixin(id) {
    if (name) m_strOwnName = name;
}

CSYBaseObject::~CSYBaseObject() = default;

const char* CSYBaseObject::GetName() const {
    return m_strOwnName;
}
void CSYBaseObject::SetName(const char* name) {
    m_strOwnName = name ? name : "";
    CQVPluginObject::SetName(name);
}
CQVObject* CSYBaseObject::Clone() {
    return nullptr;
}
int CSYBaseObject::IsClientObjectAttached() {
    return 0;
}
void CSYBaseObject::DestroyClientObject() {}
int CSYBaseObject::SetPhysicalProp(const char* name, CQVObject* value) {
    return DFLTSetPhysicalProp(PropId(name), value, 1, 0);
}
int CSYBaseObject::SetPhysicalProp(const char* name, const char* text) {
    return DFLTSetPhysicalProp(PropId(name), text, 1, 0);
}
int CSYBaseObject::SetPhysicalProp(const char* name, unsigned long number) {
    return DFLTSetPhysicalProp(PropId(name), number, 1, 0);
}
int CSYBaseObject::GetPhysicalPropCount() {
    return DFLTGetPhysicalPropCount();
}
CQVProperty* CSYBaseObject::FindProperty(const char* name) {
    return DFLTFindProperty(name);
}
CQVProperty* CSYBaseObject::FindProperty(unsigned short id) {
    return DFLTFindProperty(id);
}
void CSYBaseObject::ClearPhysicalProps() {
    DFLTClearPhysicalProps();
}
CQVPhysPropIter* CSYBaseObject::GetPropertyIterator() {
    return DFLTGetPropertyIterator();
}
CQVObject* CSYBaseObject::GetPhysPropOwner() {
    return this;
}
KDMRC CSYBaseObject::PostScriptUpdate() {
    return 0;
}
// The part of a plain plug-in object has no owner of its own for the units' walks.
CQVObject* CSYBaseObject::GetOwner() {
    return this;
}
CString CSYBaseObject::GetLinkPropName() {
    return CString();
}

// --- Property iterators ----------------------------------------------------------------------
CSYEntityPhysPropIter::CSYEntityPhysPropIter(CQVDefaultPhysPropHandler* handler)
    : CQVPhysPropIter(handler) {}

int CSYEntityPhysPropIter::IncludeCurrent() {
    const CQVProperty* p = GetValue();
    if (!p) return 0;
    if (SYIsProperty(p, "ZLDefinitionString")) return 0;
    return CQVPhysPropIter::IncludeCurrent();
}

CSYAttributePhysPropIter::CSYAttributePhysPropIter(CQVDefaultPhysPropHandler* handler)
    : CSYEntityPhysPropIter(handler) {}

CSYSubjectAreaPhysPropIter::CSYSubjectAreaPhysPropIter(CQVDefaultPhysPropHandler* handler)
    : CQVPhysPropIter(handler) {}
