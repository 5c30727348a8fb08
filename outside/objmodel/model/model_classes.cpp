// The built-in model classes: CQVEntity, CQVAttribute, CQVSubjectArea and CQVStoredDisplay.
//
// Their Server* operations order the writes of their class (a subject area's members after its
// row) and leave each row write to the CQVObject base operations. A subject area keeps its
// members in a set; each member lists the areas it belongs to, so that a freed member leaves
// them (member operations are map look-ups; freeing walks the member's areas).
//
// The member map never adds buckets by itself (17 unless told otherwise), and a look-up walks
// its bucket: a main subject area of thousands of entities would make each add cost a walk of
// hundreds. So an area whose map holds four members a bucket moves them to a map of about one a
// bucket (a rebuild of the map, a few times in an area's life). The map's elements are then new,
// so a walk over an area's own members must not add to that area (none does).
#include <algorithm>
#include <cstring>
#include <vector>

#include "model/internal.h"
#include "model/writes.h"

using namespace objmodel;

// --- CQVEntity ----------------------------------------------------------------------------------
CQVEntity::CQVEntity(const char* name, CQVObject* context, uint32_t id)
    : CQVBaseObject(QV_CLASS_ENTITY, name, context, id) {}

CQVEntity::~CQVEntity() = default;

void CQVEntity::SetVisible(int visible) {
    Data()->isHidden = visible ? 0 : 1;
}

int CQVEntity::IsVisible() {
    return Data()->isHidden ? 0 : 1;
}

int CQVEntity::IsDerived() {
    return Data()->isDerived ? 1 : 0;
}

CQVObject* CQVEntity::TransformTo(CQVObject* targetUnit) {
    return CQVBaseObject::TransformTo(targetUnit);
}

KDMRC CQVEntity::ServerCreate() {
    return CQVBaseObject::ServerCreate();
}

KDMRC CQVEntity::ServerSetProperty(const char* name) {
    return CQVBaseObject::ServerSetProperty(name);
}

KDMRC CQVEntity::ServerDelete() {
    const KDMRC rc = CQVBaseObject::ServerDelete();
    if (rc != 0 || m_pDisplayUpdateScript) return rc; // a dry run deletes nothing
    // The rows of the attributes went with the entity's.
    for (int i = 0; i < GetChildCount(); ++i) {
        CQVObject* child = GetChild(i);
        child->SetStateWord(static_cast<unsigned short>(child->GetStateWord() | QV_STATE_DELETED));
    }
    return 0;
}

// --- CQVAttribute -------------------------------------------------------------------------------
CQVAttribute::CQVAttribute(const char* name, CQVEntity* owner, uint32_t id)
    : CQVBaseObject(QV_CLASS_ATTRIBUTE, name, owner, id) {}

CQVAttribute::CQVAttribute(const char* name, CQVObject* owner, uint32_t id)
    : CQVBaseObject(QV_CLASS_ATTRIBUTE, name, owner, id) {}

CQVAttribute::~CQVAttribute() = default;

int CQVAttribute::IsModified() {
    if (CQVBaseObject::IsModified()) return 1;
    // Moved to another owner: the twin's owner is not the image of this owner.
    CQVObject* owner = GetOwner();
    return owner && GetTwin()->GetContext() != owner->GetTwin() ? 1 : 0;
}

CQVObject* CQVAttribute::TransformTo(CQVObject* targetUnit) {
    if (GetTwin()) return GetTwin();
    CQVObject* owner = GetOwner();
    CQVObject* image = owner ? owner->TransformTo(targetUnit) : nullptr;
    if (image && image != owner)
        for (int i = 0; i < image->GetChildCount(); ++i) {
            CQVObject* c = image->GetChild(i);
            if (c->GetBuiltClassId() == QV_CLASS_ATTRIBUTE &&
                std::strcmp(c->GetName(), GetName()) == 0)
                return c;
        }
    return this;
}

KDMRC CQVAttribute::ServerCreate() {
    return CQVBaseObject::ServerCreate();
}

KDMRC CQVAttribute::ServerSetProperty(const char* name) {
    return CQVBaseObject::ServerSetProperty(name);
}

// --- CQVSubjectArea -----------------------------------------------------------------------------
CQVSubjectArea::CQVSubjectArea(const char* name, CQVObject* context, uint32_t id)
    : CQVBaseObject(QV_CLASS_SUBJECT_AREA, name, context, id) {}

CQVSubjectArea::~CQVSubjectArea() {
    void* key = nullptr;
    void* value = nullptr;
    for (POSITION p = m_mapMembers.GetStartPosition(); p;) {
        m_mapMembers.GetNextAssoc(p, key, value);
        std::vector<CQVObject*>& areas = static_cast<CQVObject*>(value)->Data()->memberOf;
        areas.erase(std::remove(areas.begin(), areas.end(), this), areas.end());
    }
    m_mapMembers.RemoveAll();
}

namespace {

// The member map's bucket count for n members: the first odd number from n up with no divisor
// below 30 (near a prime; the map takes a key's bucket modulo this count).
UINT MemberBuckets(int members) {
    UINT n = static_cast<UINT>(members) | 1;
    const auto crowded = [](UINT c) {
        for (UINT d = 3; d < 30 && d < c; d += 2)
            if (c % d == 0) return true;
        return false;
    };
    while (crowded(n))
        n += 2;
    return n;
}

} // namespace

int CQVSubjectArea::AddMember(CQVObject* member) {
    if (!member || member == this || HasMember(member)) return 0;
    if (m_mapMembers.GetCount() >= 4 * static_cast<int>(m_mapMembers.GetHashTableSize())) {
        std::vector<void*> members;
        members.reserve(static_cast<size_t>(m_mapMembers.GetCount()));
        void* key = nullptr;
        void* value = nullptr;
        for (POSITION p = m_mapMembers.GetStartPosition(); p;) {
            m_mapMembers.GetNextAssoc(p, key, value);
            members.push_back(value);
        }
        m_mapMembers.RemoveAll();
        m_mapMembers.InitHashTable(MemberBuckets(static_cast<int>(members.size())));
        for (void* m : members)
            m_mapMembers[m] = m;
    }
    m_mapMembers[member] = member;
    member->Data()->memberOf.push_back(this);
    return 1;
}

int CQVSubjectArea::HasMember(CQVObject* member) {
    void* value = nullptr;
    return member && m_mapMembers.Lookup(member, value) ? 1 : 0;
}

int CQVSubjectArea::RemoveMember(CQVObject* member) {
    if (!HasMember(member)) return 0;
    m_mapMembers.RemoveKey(member);
    std::vector<CQVObject*>& areas = member->Data()->memberOf;
    areas.erase(std::remove(areas.begin(), areas.end(), this), areas.end());
    return 1;
}

void CQVSubjectArea::ForgetMember(CQVObject* member) {
    m_mapMembers.RemoveKey(member);
}

int CQVSubjectArea::GetMemberCount() const {
    return m_mapMembers.GetCount();
}

CQVObject* CQVSubjectArea::GetFirstMember(POSITION& position) const {
    position = m_mapMembers.GetStartPosition();
    return GetNextMember(position);
}

CQVObject* CQVSubjectArea::GetNextMember(POSITION& position) const {
    if (!position) return nullptr;
    void* key = nullptr;
    void* value = nullptr;
    m_mapMembers.GetNextAssoc(position, key, value);
    return static_cast<CQVObject*>(value);
}

int CQVSubjectArea::ForceFullAddOnServerAddMember() {
    return 0;
}

namespace {

// The typed create, then each member through the virtual ServerAddMember unless the area asks
// for updates of its own. During an apply, a member not stored yet is created later by the same
// script, which adds it with an update of its own.
KDMRC CreateWithMembers(CQVSubjectArea* area) {
    KDMRC rc = area->CQVBaseObject::ServerCreate();
    if (rc != 0 || area->ForceFullAddOnServerAddMember()) return rc;
    const bool applying = CurrentDestination() != nullptr;
    POSITION p = nullptr;
    for (CQVObject* m = area->GetFirstMember(p); m && rc == 0; m = area->GetNextMember(p))
        if (m->GetId() || !applying) rc = area->ServerAddMember(m);
    return rc;
}

} // namespace

KDMRC CQVSubjectArea::ServerCreate() {
    if (m_pDisplayUpdateScript) return CreateWithMembers(this); // a dry run opens no transaction
    Tx tx(RepoDb());
    KDMRC rc = tx.Status();
    if (rc == 0) rc = CreateWithMembers(this);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC CQVSubjectArea::ServerAddMember(CQVObject* member) {
    return CQVBaseObject::ServerAddMember(member);
}

KDMRC CQVSubjectArea::ServerRemoveMember(CQVObject* member) {
    return CQVBaseObject::ServerRemoveMember(member);
}

KDMRC CQVSubjectArea::ServerDelete() {
    return CQVBaseObject::ServerDelete();
}

// --- CQVStoredDisplay ---------------------------------------------------------------------------
CQVStoredDisplay::CQVStoredDisplay(const char* name, CQVSubjectArea* owner, uint32_t id)
    : CQVBaseObject(QV_CLASS_STORED_DISPLAY, name, owner, id) {}

CQVStoredDisplay::~CQVStoredDisplay() = default;

KDMRC CQVStoredDisplay::ServerCreate() {
    return CQVBaseObject::ServerCreate();
}
