// The process-model objects: activity creation and members, mirror creation, deletion, definition
// export and link refresh, CRUD membership.
#include "syncbridge/process_objects.h"

#include "objmodel/qvfactory.h"
#include "objmodel/qvupdate.h"
#include "syncbridge/cast_memo.h"

namespace {

// Null in, null out. An owner that is not an activity also gives null, so callers need a single
// test.
CSYZLActivity* ActivityOf(CSYBase_Mixin* part) {
    return part ? SYCast<CSYZLActivity>(part->GetOwner()) : nullptr;
}

bool IsSyncEntity(CQVObject* object) {
    return SYCast<CSYEntity>(object) != nullptr;
}

// Writes a definition the mirror holds through its own virtual write: the partner's "Definition".
KDMRC ExportStoredDefinition(CQVObject* mirror) {
    // The property found belongs to this function, which deletes it after the write. A mirror
    // without a definition counts as success. The call is virtual: with no script and the busy
    // flag down, the mirror's ServerSetPhysicalProp sends this property to ExportDefinition.
    CQVProperty* p = mirror->FindProperty("ZLDefinitionString");
    if (!p) return 0;
    const KDMRC rc = mirror->ServerSetPhysicalProp(p);
    delete p;
    return rc;
}

// The link refresh of a mirror: writes the partner's id and clears the orphan flags when the
// stored link differs. `extra` adds the writes particular to the class.
template <typename Extra>
KDMRC RefreshLink(CSYBase_Mixin* part, CQVObject* mirror, const char* link, Extra extra) {
    // While the busy flag is 1, a mirror's ServerSetPhysicalProp hands properties to the plain
    // library write; otherwise it would answer 0 for the link and flags without writing them.
    part->m_bBusy = 1;
    // The current id is read before the initial id replaces it: for a mirror just created it is
    // the partner's id, and it has to be put back at the end.
    const uint32_t currentId = mirror->GetId();
    mirror->SetId(part->m_nInitialId);
    uint32_t partner = 0;
    // A created mirror is its own partner under its new id; otherwise the twin's initial id
    // counts, and with no twin the partner is 0. For example, a mirror with initial id 12 that was
    // created as 57 and has a stored link of 0 gets link 57, written while its id is 12 again, and
    // leaves with id 57.
    if (part->m_bCreated == 1) {
        partner = currentId;
    } else if (CSYBase_Mixin* twin = SyncPartOf(mirror->GetTwin())) {
        partner = twin->m_nInitialId;
    }
    KDMRC rc = 0;
    // Keeps the first failure but lets the later writes run.
    auto keep = [&rc](KDMRC r) {
        if (rc == 0) rc = r;
    };
    if (part->GetPhysicalNumber(link) != partner) {
        keep(part->SetPhysicalNumber(link, partner, 1));
        extra(keep);
        keep(part->SetPhysicalNumber("ZLZelmoOnlyFlag", 0, 1));
        keep(part->SetPhysicalNumber("ZLZelmoGeneratedFlag", 0, 1));
    }
    mirror->SetId(currentId);
    part->m_bBusy = 0;
    return rc;
}

} // namespace

// --- CSYZLActivity ---------------------------------------------------------------------------
CSYZLActivity::CSYZLActivity(const char* name, CQVObject* context, uint32_t id)
    : CQVSubjectArea(name, context, id), CSYBase_Mixin(id), m_pParent(nullptr) {}

// The list only refers to the children; emptying it deletes no activity.
CSYZLActivity::~CSYZLActivity() {
    m_children.RemoveAll();
}

CQVPhysPropIter* CSYZLActivity::GetPropertyIterator() {
    return new CSYSubjectAreaPhysPropIter(this);
}

KDMRC CSYZLActivity::ServerCreate() {
    const KDMRC rc = CQVSubjectArea::ServerCreate();
    if (rc != 0 || m_pDisplayUpdateScript) return rc;
    // The subject area already exists here, so a failure to make or write the display is returned
    // with the area left in place.
    CQVStoredDisplay* display = m_pClassFactory->CreateStoredDisplay("Display1", this, 0);
    if (!display) return QV_NOT_FOUND;
    return display->ServerCreate();
}

KDMRC CSYZLActivity::ServerAddMember(CQVObject* member) {
    if (m_pDisplayUpdateScript) return CQVSubjectArea::ServerAddMember(member);
    // An area with id 0 takes no member on the server, and this is reported as success.
    if (GetId() == 0) return 0;
    const KDMRC rc = CQVSubjectArea::ServerAddMember(member);
    if (rc == 0 && IsSyncEntity(member)) return AddRectangleFeatures(member);
    return rc;
}

int CSYZLActivity::ForceFullAddOnServerAddMember() {
    return 1;
}

KDMRC CSYZLActivity::AddRectangleFeatures(CQVObject* entity) {
    CQVBaseObject* holder = SYCast<CQVBaseObject>(entity);
    if (!holder) return 0;
    // The displays to fill are those of the twin when there is one, else this area's own.
    CQVObject* area = GetTwin() ? GetTwin() : this;
    CQVIterator* it = area->GetIterator(QV_ITER_MODEL, -1);
    if (!it) return 0;
    KDMRC rc = 0;
    const unsigned short rectangle =
        m_pCurrentRepository
            ? static_cast<unsigned short>(m_pCurrentRepository->GetFeatureId("Rectangle"))
            : 0;
    for (CQVObject* display = it->GetFirst(CQVRepository::m_nStoredDisplayClass);
         display && rc == 0; display = it->GetNext()) {
        if (display->GetClassId() != CQVRepository::m_nStoredDisplayClass) continue;
        // Only an index from 0 to the feature count less one means the rectangle is there. With
        // two displays and a rectangle in the first, only the second gets one. The feature is set
        // on the object first, then written; the first failed write ends the walk.
        const int index = holder->FindFeature(rectangle, 0, display);
        if (index >= 0 && index < holder->GetFeatureCount()) continue;
        const RECT zero{0, 0, 0, 0};
        holder->SetFeature("Rectangle", nullptr, display, zero, 0);
        rc = holder->ServerSetFeature(rectangle, 0, display);
    }
    delete it;
    return rc;
}

void CSYZLActivity::AddChild(CSYZLActivity* child) {
    if (child && !m_children.Find(child)) m_children.AddTail(child);
}

// Works from the bottom up: each child passes its members on before this activity copies its own
// to the parent. If C under B under A holds entity E, C gives E to B, and then B gives it to A.
void CSYZLActivity::PropagateMembersUp() {
    for (POSITION pos = m_children.GetHeadPosition(); pos;) {
        CSYZLActivity* child = static_cast<CSYZLActivity*>(m_children.GetNext(pos));
        // LinkBoxActivity makes a top activity its own parent and child, so without this test the
        // recursion would never end.
        if (child != this) child->PropagateMembersUp();
    }
    if (!m_pParent || m_pParent == this) return;
    POSITION pos = nullptr;
    for (CQVObject* m = GetFirstMember(pos); m; m = GetNextMember(pos))
        if (!m_pParent->HasMember(m)) m_pParent->AddMember(m);
}

KDMRC CSYZLActivity::PostScriptUpdate() {
    m_bBusy = 0;
    return 0;
}
CQVObject* CSYZLActivity::GetOwner() {
    return this;
}
CString CSYZLActivity::GetLinkPropName() {
    return "ZLActivity";
}
const char* CSYZLActivity::PropertyClassName() {
    return "ZLActivity";
}

// --- CSYZLEntity -----------------------------------------------------------------------------
CSYZLEntity::CSYZLEntity(const char* name, CQVObject* context, uint32_t id)
    : CSYEntity(name, context, id) {}
CSYZLEntity::~CSYZLEntity() = default;

KDMRC CSYZLEntity::ServerCreate() {
    const KDMRC rc = CQVEntity::ServerCreate();
    if (rc != 0 || m_pDisplayUpdateScript) return rc;
    // Tells RefreshLink to take the object's current id as the partner's. For creates run from a
    // script, AfterScript sets it instead.
    m_bCreated = 1;
    return ExportStoredDefinition(this);
}

// With a display script the delete is queued as an update. Without one nothing is deleted: the
// link is cleared under the initial id with the busy flag up, as in RefreshLink.
KDMRC CSYZLEntity::ServerDelete() {
    if (m_pDisplayUpdateScript) {
        AddToScript(m_pClassFactory->CreateDoDelete(this));
        return 0;
    }
    // The orphan marking after the script passes over mirrors whose link is 0, so a linked
    // mirror is marked here, where its link is cleared; an unlinked one only keeps its 0.
    const bool linked = GetPhysicalNumber("ZLKDEntityId") != 0;
    const uint32_t id = GetId();
    SetId(m_nInitialId);
    m_bBusy = 1;
    KDMRC rc = SetPhysicalNumber("ZLKDEntityId", 0, 1);
    // The write sits in the if's initializer, so both flags are written even after a failure; the
    // condition only decides whether its code is kept.
    if (linked)
        for (const char* flag : {"ZLZelmoOnlyFlag", "ZLZelmoGeneratedFlag"})
            if (const KDMRC r = SetPhysicalNumber(flag, 1, 1); rc == 0) rc = r;
    m_bBusy = 0;
    SetId(id);
    return rc;
}

KDMRC CSYZLEntity::ServerSetProperty(const char* name) {
    return CQVEntity::ServerSetProperty(name);
}

// Three outcomes: under a script or while busy the property is written as it is, the definition is
// exported to the partner, and anything else is skipped with 0.
KDMRC CSYZLEntity::ServerSetPhysicalProp(CQVProperty* property) {
    if (m_pDisplayUpdateScript || m_bBusy == 1) return CQVObject::ServerSetPhysicalProp(property);
    if (SYIsProperty(property, "ZLDefinitionString")) return ExportDefinition(property);
    return 0;
}

KDMRC CSYZLEntity::PostScriptUpdate() {
    // The extra writes run only when the link changed. The lambda receives a copy of keep, which
    // still refers to RefreshLink's rc, so their failures are reported too.
    return RefreshLink(this, this, "ZLKDEntityId", [this](auto keep) {
        keep(SetPhysicalNumber("ZLKDEntityType", 0, 1));
        keep(SetPhysicalNumber("ZLKDDiagramId", 0xFFFFFFFFu, 1));
    });
}

// --- CSYZLAttribute --------------------------------------------------------------------------
CSYZLAttribute::CSYZLAttribute(const char* name, CQVObject* owner, uint32_t id)
    : CSYAttribute(name, owner, id) {}
CSYZLAttribute::~CSYZLAttribute() = default;

KDMRC CSYZLAttribute::ServerCreate() {
    const KDMRC rc = CQVAttribute::ServerCreate();
    if (rc != 0 || m_pDisplayUpdateScript) return rc;
    m_bCreated = 1;
    return ExportStoredDefinition(this);
}

// Unlike the entity's delete, this leaves the link as it is, so MarkOrphans can still find a
// nonzero link on an attribute without a twin and mark it.
KDMRC CSYZLAttribute::ServerDelete() {
    return 0;
}

KDMRC CSYZLAttribute::ServerSetProperty(const char* name) {
    return CQVAttribute::ServerSetProperty(name);
}

KDMRC CSYZLAttribute::ServerSetPhysicalProp(CQVProperty* property) {
    if (m_pDisplayUpdateScript || m_bBusy == 1) return CQVObject::ServerSetPhysicalProp(property);
    if (SYIsProperty(property, "ZLDefinitionString")) return ExportDefinition(property);
    return 0;
}

KDMRC CSYZLAttribute::PostScriptUpdate() {
    return RefreshLink(this, this, "ZLKDAttributeId", [this](auto keep) {
        keep(SetPhysicalNumber("ZLKDRelationId", 0xFFFFFFFFu, 1));
    });
}

// --- CSYZlCrud -------------------------------------------------------------------------------
CSYZlCrud::CSYZlCrud(unsigned short classId, const char* name, CQVObject* context, uint32_t id)
    : CQVBaseObject(classId, name, context, id), CSYBase_Mixin(id) {}
CSYZlCrud::~CSYZlCrud() = default;

KDMRC CSYZlCrud::PostScriptUpdate() {
    return 0;
}
CQVObject* CSYZlCrud::GetOwner() {
    return this;
}
CString CSYZlCrud::GetLinkPropName() {
    return CString();
}

// Adds the values, so create and read flags of 1 each give 2; AddCrudMembers only asks whether the
// sum is 0.
uint32_t CSYZlCrud::GetCrudFlagSum() {
    static const char* const kFlags[] = {"ZLDeleteFlag", "ZLCreateFlag", "ZLUpdateFlag",
                                         "ZLNullFlag",   "ZLReadFlag",   "ZLInsertFlag"};
    uint32_t sum = 0;
    for (const char* flag : kFlags)
        sum += GetPhysicalNumber(flag);
    return sum;
}

// Has to run before the unit drops its plain objects, since the link's context is an association,
// and before PropagateMembers, which carries the new members up.
void CSYZlCrud::AddCrudMembers() {
    if (GetCrudFlagSum() == 0) return;
    CSYZLActivity* activity = ActivityOf(GetPhysicalObject("ZLActivityRef"));
    if (!activity) return;
    CSYZLAssociation* association = SYCast<CSYZLAssociation>(GetContext());
    if (!association) return;
    CSYZLAttribute* attribute = nullptr;
    CSYZLEntity* entity = nullptr;
    if (CSYBase_Mixin* a = association->GetPhysicalObject("ZLAttributeRef"))
        attribute = SYCast<CSYZLAttribute>(a->GetOwner());
    if (CSYBase_Mixin* e = association->GetPhysicalObject("ZLEntityRef"))
        entity = SYCast<CSYZLEntity>(e->GetOwner());
    if (entity && !entity->IsZelmoOnly() && !activity->HasMember(entity))
        activity->AddMember(entity);
    // An attribute brings in the entity that holds it. If that is the entity added just above,
    // HasMember keeps it from being added twice.
    if (attribute && !attribute->IsZelmoOnly()) {
        CSYZLEntity* owner = SYCast<CSYZLEntity>(attribute->GetContext());
        if (owner && !owner->IsZelmoOnly() && !activity->HasMember(owner))
            activity->AddMember(owner);
    }
}

// --- CSYZLStoredDisplay and the plain plug-in objects ----------------------------------------
CSYZLStoredDisplay::CSYZLStoredDisplay(const char* name, CQVSubjectArea* owner, uint32_t id)
    : CQVStoredDisplay(name, owner, id), CSYBase_Mixin(id) {}
CSYZLStoredDisplay::~CSYZLStoredDisplay() = default;
// A display has no link to refresh, so it reports success.
KDMRC CSYZLStoredDisplay::PostScriptUpdate() {
    return 0;
}
CQVObject* CSYZLStoredDisplay::GetOwner() {
    return this;
}
CString CSYZLStoredDisplay::GetLinkPropName() {
    return "ERROR";
}

// The plain classes declare no fields of their own, so their destructors have nothing to release
// beyond what the base does.
CSYZLAssociation::~CSYZLAssociation() = default;
CSYZLDiagram::~CSYZLDiagram() = default;
CSYZLBox::~CSYZLBox() = default;
CSYZLNotActivity::~CSYZLNotActivity() = default;
