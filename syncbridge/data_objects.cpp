// CSYEntity, CSYAttribute, CSYSubjectArea: pairing, the mirror creations and the name writes.
#include "syncbridge/data_objects.h"

#include <string.h>

#include <typeinfo>

#include "platform/mfc/messagebox.h"
#include "syncbridge/process_objects.h"
#include "syncbridge/resource_ids.h"
#include "syncbridge/cast_memo.h"

namespace {

// The link properties that name an entity's and an attribute's partner.
const char kEntityLink[] = "ZLKDEntityId";
// The ServerCreate methods spell both link names out as literals, so a change here must be made
// there too, or a link would be written under one name and looked for under another.
const char kAttributeLink[] = "ZLKDAttributeId";

// Message 109: an update tried to set a property a mirror does not take.
KDMRC RefuseProperty(CQVObject* object, const char* property, const char* className, long line) {
    // The arguments must follow the order and types of the placeholders in the resource string,
    // because a variable argument list is not checked against it; hence the cast of the id to
    // long.
    CString format;
    format.LoadString(IDS_SY_ILLEGAL_PROPERTY);
    CString text;
    text.Format(format, static_cast<long>(object->GetId()), property ? property : "", className,
                className, line);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    // The nonzero result makes the refused write count as failed for the caller.
    return 2;
}

bool IsName(const char* property) {
    return property && strcmp(property, "Name") == 0;
}

// The writes that follow a mirror's creation: the first failure is kept but the others still run.
struct FirstFailure {
    KDMRC rc = 0;
    // Results 0, 5, 0, 7 leave rc at 5. Each write is evaluated before its result is added, so an
    // earlier failure does not stop it, as a chain of && would.
    void operator+=(KDMRC r) {
        if (rc == 0) rc = r;
    }
};

// Writes a property the object holds in its store (the definition) through its own virtual write.
KDMRC WriteStoredDefinition(CQVObject* object) {
    // An object without a definition has nothing to write, which counts as success. The property
    // found belongs to this function, so it is deleted once the write's result has been kept.
    CQVProperty* p = object->FindProperty("ZLDefinitionString");
    if (!p) return 0;
    const KDMRC rc = object->ServerSetPhysicalProp(p);
    delete p;
    return rc;
}

} // namespace

// Data-model names are resolved by CQVObject itself, process names by the current repository. With
// no current repository, a switch to the process class leaves the class id as it was.
void SYSwitchClass(CQVObject* object, int toDataModel, const char* dataModelClass,
                   const char* processClass) {
    if (!object) return;
    if (toDataModel) {
        object->SetClassId(CQVObject::GetClassId(dataModelClass));
    } else if (CQVRepository* repository = CQVObject::m_pCurrentRepository) {
        object->SetClassId(repository->GetClassId(processClass));
    }
}

// --- CSYEntity -------------------------------------------------------------------------------
CSYEntity::CSYEntity(const char* name, CQVObject* context, uint32_t id)
    : CQVEntity(name, context, id), CSYBase_Mixin(id) {}
CSYEntity::~CSYEntity() = default;

CQVObject* CSYEntity::TransformTo(CQVObject* targetUnit) {
    return CQVEntity::TransformTo(targetUnit);
}

// Answers 3 for the same entity and 1 for a different one. Equal ids suffice, and so do equal
// names: ids 7 and 9 both named "Customer" give 3, while "customer" against "Customer" gives 1. A
// null or an object of another class fails the cast and is never dereferenced.
int CSYEntity::CompareIdentity(CQVObject* other) {
    if (!SYCast<CSYEntity>(other)) return 1;
    if (GetId() == other->GetId()) return 3;
    return strcmp(GetName(), other->GetName()) == 0 ? 3 : 1;
}

int CSYEntity::IsModified() {
    // Naming CQVBaseObject bypasses whatever CQVEntity, the class between, would answer;
    // CSYAttribute asks its direct base instead.
    return CQVBaseObject::IsModified();
}

CQVPhysPropIter* CSYEntity::GetPropertyIterator() {
    return new CSYEntityPhysPropIter(this);
}

// The entity itself poses as its mirror for the duration of the call: it takes the process class
// and its context's twin, is created, writes the link properties and then changes back. Each way
// out must restore both the context and the class, or the data-model object would go on as a
// process object.
KDMRC CSYEntity::ServerCreate() {
    SwitchClass(0);
    // The context is remembered because SetContext replaces it; without a twin it stays in place
    // and the final restore changes nothing.
    CQVObject* context = GetContext();
    // Created "in its own context": the unit on the other side stands for the destination.
    if (context && context->GetTwin()) SetContext(context->GetTwin());
    const KDMRC rc = CQVObject::ServerCreate(0);
    // The properties are written only after a successful create and only when no display update
    // script is set.
    if (!m_pDisplayUpdateScript && rc == 0) {
        FirstFailure links;
        // The link holds m_nInitialId rather than GetId(), since an object's id can be changed on
        // the way, as CSYAttribute::ServerCreate does with its owner.
        links += SetPhysicalNumber("ZLKDEntityId", m_nInitialId, 1);
        links += SetPhysicalNumber("ZLZelmoOnlyFlag", 0, 1);
        links += SetPhysicalNumber("ZLZelmoGeneratedFlag", 0, 1);
        links += SetPhysicalNumber("ZLKDEntityType", 0, 1);
        links += SetPhysicalNumber("ZLKDDiagramId", 0xFFFFFFFFu, 1);
        links += SetPhysicalText("Name", GetName(), 1);
        links += WriteStoredDefinition(this);
        // The library's transaction fails on any failed write; the result says so too, so that
        // an unlinked mirror is never reported as synchronized.
        if (links.rc != 0) {
            SetContext(context);
            SwitchClass(1);
            return links.rc;
        }
    }
    SetContext(context);
    SwitchClass(1);
    return rc;
}

// "Name" is the one property accepted: with a display update script the library handles it,
// otherwise it is written as a physical text. Anything else, a null name included, is refused with
// a message.
KDMRC CSYEntity::ServerSetProperty(const char* name) {
    if (m_pDisplayUpdateScript && IsName(name)) return CQVEntity::ServerSetProperty(name);
    if (IsName(name)) return SetPhysicalText("Name", GetName(), 1);
    return RefuseProperty(this, name, "CSYEntity", 308);
}

KDMRC CSYEntity::PostScriptUpdate() {
    return 0;
}
void CSYEntity::SwitchClass(int toDataModel) {
    SYSwitchClass(this, toDataModel, "Entity", "ZLKadmoEntity");
}
CQVObject* CSYEntity::GetOwner() {
    return this;
}
CString CSYEntity::GetLinkPropName() {
    return kEntityLink;
}
void CSYEntity::SetIdFromLink(int useInitial) {
    // The mirror class keeps this class's GetLinkPropName.
    const std::type_info* type = &typeid(*this);
    // The test is for exactly these two classes, whose link name is known. A class derived further
    // could override GetLinkPropName, so it takes the mixin's general route.
    if (type == &typeid(CSYEntity) || type == &typeid(CSYZLEntity))
        SetIdFromLinkNamed(kEntityLink, useInitial);
    else
        CSYBase_Mixin::SetIdFromLink(useInitial);
}

// --- CSYAttribute ----------------------------------------------------------------------------
CSYAttribute::CSYAttribute(const char* name, CQVEntity* owner, uint32_t id)
    : CQVAttribute(name, owner, id), CSYBase_Mixin(id), m_nRelationshipValue(0) {}
CSYAttribute::CSYAttribute(const char* name, CQVObject* owner, uint32_t id)
    : CQVAttribute(name, owner, id), CSYBase_Mixin(id), m_nRelationshipValue(0) {}
CSYAttribute::~CSYAttribute() = default;

CQVObject* CSYAttribute::TransformTo(CQVObject* targetUnit) {
    return CQVBaseObject::TransformTo(targetUnit);
}

// Attributes can only match when their owners do: two named "Id" under different entities give 1.
// The test of the contexts also covers a null argument, so other is valid from there on.
int CSYAttribute::CompareIdentity(CQVObject* other) {
    CQVObject* mine = GetContext();
    CQVObject* theirs = other ? other->GetContext() : nullptr;
    if (!mine || !theirs || mine->CompareIdentity(theirs) != 3) return 1;
    if (GetId() == other->GetId()) return 3;
    return strcmp(GetName(), other->GetName()) == 0 ? 3 : 1;
}

int CSYAttribute::IsModified() {
    return CQVAttribute::IsModified();
}

CQVPhysPropIter* CSYAttribute::GetPropertyIterator() {
    return new CSYAttributePhysPropIter(this);
}

// Works like CSYEntity::ServerCreate, but through the owner: the attribute keeps its context, and
// the owner's id is changed before the create.
KDMRC CSYAttribute::ServerCreate() {
    SwitchClass(0);
    CQVObject* owner = GetContext();
    if (owner) {
        // The owner poses as its mirror so that the new attribute lands under it.
        if (CSYBase_Mixin* twin = AsSyncObject(owner->GetTwin())) owner->SetId(twin->m_nInitialId);
    }
    const KDMRC rc = CQVObject::ServerCreate(0);
    KDMRC links = 0;
    if (!m_pDisplayUpdateScript && rc == 0) {
        FirstFailure f;
        f += SetPhysicalNumber("ZLKDAttributeId", m_nInitialId, 1);
        // The value comes from CSYAttributeCallback::Filter; an attribute that was not loaded
        // through it still has the constructor's 0.
        f += SetPhysicalNumber("ZLKDRelationId", m_nRelationshipValue, 1);
        f += SetPhysicalNumber("ZLZelmoOnlyFlag", 0, 1);
        f += SetPhysicalNumber("ZLZelmoGeneratedFlag", 0, 1);
        f += SetPhysicalText("Name", GetName(), 1);
        f += WriteStoredDefinition(this);
        links = f.rc;
    }
    SetContext(owner);
    SwitchClass(1);
    // The links are written only when rc is 0, so at most one of the two is nonzero and no failure
    // hides another.
    return rc != 0 ? rc : links;
}

KDMRC CSYAttribute::ServerSetProperty(const char* name) {
    if (m_pDisplayUpdateScript && IsName(name)) return CQVAttribute::ServerSetProperty(name);
    if (IsName(name)) return SetPhysicalText("Name", GetName(), 1);
    return RefuseProperty(this, name, "CSYAttribute", 104);
}

KDMRC CSYAttribute::PostScriptUpdate() {
    return 0;
}
void CSYAttribute::SwitchClass(int toDataModel) {
    SYSwitchClass(this, toDataModel, "Attribute", "ZLKadmoAttribute");
}
CQVObject* CSYAttribute::GetOwner() {
    return this;
}
CString CSYAttribute::GetLinkPropName() {
    return kAttributeLink;
}
void CSYAttribute::SetIdFromLink(int useInitial) {
    const std::type_info* type = &typeid(*this);
    // As for entities, the short way is kept to the two classes known to use this link name.
    if (type == &typeid(CSYAttribute) || type == &typeid(CSYZLAttribute))
        SetIdFromLinkNamed(kAttributeLink, useInitial);
    else
        CSYBase_Mixin::SetIdFromLink(useInitial);
}

// --- CSYSubjectArea --------------------------------------------------------------------------
CSYSubjectArea::CSYSubjectArea(const char* name, CQVObject* context, uint32_t id)
    : CQVSubjectArea(name, context, id), CSYBase_Mixin(id) {}
CSYSubjectArea::~CSYSubjectArea() = default;

CQVObject* CSYSubjectArea::TransformTo(CQVObject* targetUnit) {
    return CQVSubjectArea::TransformTo(targetUnit);
}
CQVPhysPropIter* CSYSubjectArea::GetPropertyIterator() {
    return new CSYSubjectAreaPhysPropIter(this);
}
// Reports success without deleting anything, so a delete requested for a subject area has no
// effect on the server.
KDMRC CSYSubjectArea::ServerDelete() {
    return 0;
}
KDMRC CSYSubjectArea::PostScriptUpdate() {
    return 0;
}
// A subject area has no Kadmo class of its own on the process side; it becomes a "ZLActivity"
// there.
void CSYSubjectArea::SwitchClass(int toDataModel) {
    SYSwitchClass(this, toDataModel, "Subject Area", "ZLActivity");
}
CQVObject* CSYSubjectArea::GetOwner() {
    return this;
}
CString CSYSubjectArea::GetLinkPropName() {
    return "ZLActivity";
}

// The names returned by these three methods are the process classes that the SwitchClass methods
// set, so the two places must be changed together.
const char* CSYEntity::PropertyClassName() {
    return "ZLKadmoEntity";
}
const char* CSYAttribute::PropertyClassName() {
    return "ZLKadmoAttribute";
}
const char* CSYSubjectArea::PropertyClassName() {
    return "ZLActivity";
}
