// The model root: entities by id, relations, valid-value lists.
#include "formbuilder/form.h"

#include <memory>
#include <new>

#include "formbuilder/entity.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/relation_desc.h"

CForm::~CForm() {
    FreeMembers();
}

// Deletes what each container owns before the container itself, and nulls each pointer. That makes
// it harmless on a form that Init has only half built, and again when the destructor runs after an
// earlier call.
void CForm::FreeMembers() {
    if (m_pRelations) {
        for (POSITION pos = m_pRelations->GetHeadPosition(); pos;)
            delete static_cast<CRelationDesc*>(m_pRelations->GetNext(pos));
        delete m_pRelations;
        m_pRelations = nullptr;
    }
    if (m_pEntities) {
        for (POSITION pos = m_pEntities->GetHeadPosition(); pos;) {
            auto* record = static_cast<ENTITYRECORD*>(m_pEntities->GetNext(pos));
            delete record->entity;
            delete record;
        }
        delete m_pEntities;
        m_pEntities = nullptr;
    }
    if (m_pValidValues) {
        for (POSITION pos = m_pValidValues->GetStartPosition(); pos;) {
            CString name;
            void* set = nullptr;
            // GetNextAssoc moves pos on before the set is deleted, and the map holds bare
            // pointers, so deleting a value does not disturb the walk.
            m_pValidValues->GetNextAssoc(pos, name, set);
            delete static_cast<CHNPropertySet*>(set);
        }
        delete m_pValidValues;
        m_pValidValues = nullptr;
    }
}

// All or nothing: whatever an earlier Init built is freed first, and if one container cannot be
// made the others go too, leaving three null pointers that the other methods test for.
int CForm::Init() {
    FreeMembers();
    m_pRelations = new (std::nothrow) CPtrList(10);
    m_pEntities = new (std::nothrow) CPtrList(10);
    m_pValidValues = new (std::nothrow) CMapStringToPtr(10);
    if (!m_pRelations || !m_pEntities || !m_pValidValues) {
        FreeMembers();
        return 1;
    }
    return 0;
}

// Virtual so that a derived form can supply its own entity class. The caller owns the result until
// AddEntity returns 0.
CEntity* CForm::AllocateEntity() {
    return new (std::nothrow) CEntity;
}

// Ids are unique in the list, which is searched from the head. On a nonzero status the entity
// still belongs to the caller.
unsigned CForm::AddEntity(unsigned short id, CEntity* entity) {
    if (!entity) return 5;
    if (!m_pEntities) return 1;
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;) {
        auto* record = static_cast<ENTITYRECORD*>(m_pEntities->GetNext(pos));
        if (record->id != id) continue;
        // Filing the same object again under its id must not delete it, or the record would keep a
        // dangling pointer.
        if (record->entity != entity) delete record->entity;
        record->entity = entity;
        return 0;
    }
    auto* record = new (std::nothrow) ENTITYRECORD{id, entity};
    if (!record) return 1;
    try {
        m_pEntities->AddTail(record);
    } catch (const std::bad_alloc&) {
        // Only the record is freed here; the entity stays with the caller, as status 1 promises.
        delete record;
        return 1;
    }
    return 0;
}

CEntity* CForm::GetEntity(unsigned short id) const {
    if (!m_pEntities) return nullptr;
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;) {
        auto* record = static_cast<ENTITYRECORD*>(m_pEntities->GetNext(pos));
        if (record->id == id) return record->entity;
    }
    return nullptr;
}

unsigned CForm::AddValidValueList(const char* name, CHNPropertySet* set) {
    if (!name || !set) return 2;
    if (!m_pValidValues) return 1;
    void* existing = nullptr;
    // The first list under a name wins. A later one also gets 0 but is neither stored nor deleted
    // here.
    if (m_pValidValues->Lookup(name, existing)) return 0;
    try {
        m_pValidValues->SetAt(name, set);
    } catch (const std::bad_alloc&) {
        // SetAt may have entered the key before it threw; removing it keeps a name without a set
        // from being found later.
        m_pValidValues->RemoveKey(name);
        return 1;
    }
    return 0;
}

CHNPropertySection* CForm::GetValidValueList(const char* name) const {
    void* set = nullptr;
    if (!name || !m_pValidValues || !m_pValidValues->Lookup(name, set)) return nullptr;
    return static_cast<CHNPropertySet*>(set)->GetSection(FMTID_VALID_VALUES);
}

// Needs the entities and relations to be loaded already. A relation that lacks an end, or names an
// entity that is not filed, is skipped and the result is still 0.
unsigned CForm::BuildParentChildLists() {
    if (!m_pRelations) return 0;
    for (POSITION pos = m_pRelations->GetHeadPosition(); pos;) {
        auto* relation = static_cast<CRelationDesc*>(m_pRelations->GetNext(pos));
        std::unique_ptr<VARIANT> parentId{relation->GetProperty("PARENT_ENTITY")};
        std::unique_ptr<VARIANT> childId{relation->GetProperty("CHILD_ENTITY")};
        if (!parentId || !childId) continue;
        // Entity ids are 16 bits wide, so only the low word counts: an lVal of 0x00010005 looks up
        // entity 5.
        CEntity* parent = GetEntity(static_cast<unsigned short>(parentId->lVal & 0xFFFF));
        CEntity* child = GetEntity(static_cast<unsigned short>(childId->lVal & 0xFFFF));
        if (!parent || !child) continue;
        parent->AddChild(child, relation);
        child->AddParent(parent, relation);
    }
    return 0;
}
