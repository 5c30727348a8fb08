// The wizard's model layer: diagrams, model entities and attributes, relationships and their
// lists, loaded through the readers.
#include "modelwalk/wizard_model.h"

#include <new>

#include "modelapi/property_set.h"
#include "modelwalk/array_helpers.h"
#include "modelwalk/wizard_choice.h"
#include "modelwalk/wizard_module.h"

// Turns what the modeller's readers deliver into objects that the lists and entities own. Each
// successful Next comes with a property set; the object made from it deletes the set in its
// destructor, and a set that gets no object is deleted on the spot. Entities are loaded per
// diagram, then the relationships of chosen entities, which the model entities receive as borrowed
// pointers. Attributes and relationship attribute ids are read on first need. Loading the entity
// list also sets the module's current diagram, on which the reading of attribute ids depends.
IMPLEMENT_DYNAMIC(CWizardDiagram, CWizardItem)
IMPLEMENT_DYNAMIC(CWizardModelAttribute, CWizardItem)
IMPLEMENT_DYNAMIC(CWizardRelationship, CWizardItem)
IMPLEMENT_DYNAMIC(CWizardModelEntity, CWizardItem)

namespace {

// CObject has a virtual destructor, so each element is destroyed as its real class. Emptying the
// array afterwards makes a second call harmless and leaves no pointers to deleted objects.
void DeleteAll(CObArray& array) {
    for (int i = 0; i < array.GetSize(); ++i)
        delete array.GetAt(i);
    array.RemoveAll();
}

} // namespace

// ---- Diagram --------------------------------------------------------------------------------

CWizardDiagram::CWizardDiagram(const CDiagramReader& reader, CHNPropertySet* set)
    : CWizardItem(reader.Name().c_str()), m_id(reader.Id()), m_reference(reader.Reference()),
      m_targetSystem(reader.TargetSystem().c_str()), m_set(set) {}

CWizardDiagram::~CWizardDiagram() {
    delete m_set;
}

// ---- Model attribute ------------------------------------------------------------------------

CWizardModelAttribute::CWizardModelAttribute(const CAttributeReader& reader, LONG entityId,
                                             CHNPropertySet* set)
    : m_diagram(reader.Diagram()), m_entityId(entityId), m_id(reader.Id()),
      m_object(reader.ObjectHandle()), m_domainId(reader.DomainId()),
      m_relationId(reader.RelationId()), m_baseName(reader.BaseName().c_str()),
      m_roleName(reader.RoleName().c_str()), m_physicalName(reader.PhysicalName().c_str()),
      m_cdType(reader.CdType().c_str()), m_attributeType(reader.AttributeType().c_str()),
      m_displayName(reader.DisplayName().c_str()), m_ordinal(reader.Ordinal()), m_set(set) {
    // The name is fixed here: changing the setting later does not rename attributes already
    // loaded. LoadAttributes also merges by this name, so the setting decides which attributes
    // count as the same.
    m_name = Wizard().showPhysicalNames ? m_physicalName : m_displayName;
    // -1 stands for no relationship: an id of 7 gives the list {7}, while -1 leaves it empty.
    if (m_relationId != -1) m_relationIds.Add(static_cast<DWORD>(m_relationId));
}

CWizardModelAttribute::~CWizardModelAttribute() {
    delete m_set;
}

// ---- Relationship ---------------------------------------------------------------------------

CWizardRelationship::CWizardRelationship(const CRelationshipReader& reader, CHNPropertySet* set)
    : CWizardItem(reader.Name().c_str()), m_parentId(reader.ParentId()),
      m_childEntity(reader.ChildEntity()), m_identifier(reader.Identifier()),
      m_reference(reader.Reference()), m_verbPhrase(reader.Name().c_str()), m_set(set) {}

CWizardRelationship::~CWizardRelationship() {
    delete m_set;
}

void CWizardRelationship::LoadAttributeIds() {
    if (m_bAttributeIdsLoaded) return;
    CRelationAttribReader reader;
    // The relationship does not keep its diagram, so the module's current one must still be the
    // diagram it was read from.
    reader.Start(Wizard().currentDiagram, m_reference);
    LONG id = 0;
    while (reader.Next(&id) == 0) {
        bool known = false;
        // Ids are kept once, in the order of first arrival: 4, 9, 4 gives {4, 9}.
        for (int i = 0; i < m_attributeIds.GetSize() && !known; ++i)
            known = m_attributeIds.GetAt(i) == static_cast<DWORD>(id);
        if (!known) m_attributeIds.Add(static_cast<DWORD>(id));
    }
    // Set even when no id was found, so an empty relationship is not read again.
    m_bAttributeIdsLoaded = TRUE;
}

void CWizardRelationship::Dump(CString& out) const {
    CWizardItem::Dump(out);
    CString line;
    // Format takes variable arguments, which are not converted to fit the format: %ld needs a long
    // and %s a character pointer, hence the casts.
    line.Format("rel_info: parent: %ld child: %ld verb: %s\n", static_cast<long>(m_parentId),
                static_cast<long>(m_childEntity), static_cast<const char*>(m_verbPhrase));
    out += line;
}

// ---- Model entity ---------------------------------------------------------------------------

CWizardModelEntity::CWizardModelEntity(const CEntityReader& reader, CHNPropertySet* set)
    : m_diagram(reader.Diagram()), m_id(reader.Id()), m_reference(reader.Reference()),
      m_logicalName(reader.LogicalName().c_str()), m_physicalName(reader.PhysicalName().c_str()),
      m_set(set) {
    m_name = Wizard().showPhysicalNames ? m_physicalName : m_logicalName;
}

CWizardModelEntity::~CWizardModelEntity() {
    DeleteAttributes();
    delete m_set;
}

void CWizardModelEntity::DeleteAttributes() {
    DeleteAll(m_attributes);
}

void CWizardModelEntity::LoadAttributes() {
    // Only a walk that ran to its end sets this flag, so a partial list is not taken for the
    // whole.
    if (m_bAttributesLoaded) return;
    DeleteAttributes(); // an unfinished earlier loading starts again from the first attribute
    CAttributeReader reader;
    reader.Start(m_diagram, m_reference);
    CHNPropertySet* set = nullptr;
    while (reader.Next(&set) == 0) {
        auto* attribute = new (std::nothrow) CWizardModelAttribute(reader, m_id, set);
        if (!attribute) {
            // No attribute took the set over, so it is deleted here. The flag stays FALSE and the
            // next call starts again.
            delete set;
            return;
        }
        // A later attribute of a display name already listed (the same column migrated through
        // another relationship) only adds its relationship to the first one.
        CWizardModelAttribute* first = nullptr;
        // A column CUST_ID that arrives through relationship 5 and again through 8 ends as one
        // attribute with the relation ids {5, 8}. The comparison is case-sensitive.
        for (int i = 0; i < m_attributes.GetSize() && !first; ++i) {
            auto* known = static_cast<CWizardModelAttribute*>(m_attributes.GetAt(i));
            if (known->Name() == attribute->Name()) first = known;
        }
        if (first) {
            // The id is added as it comes, so a merged attribute's -1 is stored too, as the DWORD
            // 0xFFFFFFFF.
            first->AddRelationId(attribute->RelationId());
            // Its property set goes with it; only the relation id survives the merge.
            delete attribute;
            continue;
        }
        if (!AppendOwned(m_attributes, attribute)) return;
    }
    m_bAttributesLoaded = TRUE;
}

void CWizardModelEntity::FillAttributeItems(CWizardItemList* list) {
    LoadAttributes();
    FillItemList(list, m_attributes);
}

const CObArray& CWizardModelEntity::GetAttributes() {
    // May walk the reader. If loading stops early the caller gets the attributes read so far, and
    // AttributesLoaded stays FALSE.
    LoadAttributes();
    return m_attributes;
}

CWizardModelAttribute* CWizardModelEntity::FindAttribute(LONG id) {
    LoadAttributes();
    for (int i = 0; i < m_attributes.GetSize(); ++i) {
        auto* attribute = static_cast<CWizardModelAttribute*>(m_attributes.GetAt(i));
        // The id of an attribute merged into an earlier one is not found, because only the first
        // of a name is kept.
        if (attribute->Id() == id) return attribute;
    }
    return nullptr;
}

BOOL CWizardModelEntity::HasChildRelationship(const CWizardModelEntity* other) const {
    // Looks only at what SetParentRelationships last stored, so the answer is FALSE until the
    // relationship list has been loaded for this entity.
    for (int i = 0; i < m_parentRelationships.GetSize(); ++i) {
        auto* r = static_cast<CWizardRelationship*>(m_parentRelationships.GetAt(i));
        if (!r->IsRecursive() && r->ChildEntity() == other->Id()) return TRUE;
    }
    return FALSE;
}

void CWizardModelEntity::SetParentRelationships(const CObArray& relationships) {
    // Replaces the earlier selection, so repeated calls with a growing list do not store a
    // relationship twice.
    m_parentRelationships.RemoveAll();
    for (int i = 0; i < relationships.GetSize(); ++i) {
        auto* r = static_cast<CWizardRelationship*>(relationships.GetAt(i));
        if (r->ParentId() == m_id) m_parentRelationships.Add(r);
    }
}

void CWizardModelEntity::Dump(CString& out) const {
    CWizardItem::Dump(out);
    CString line;
    line.Format("ent_id: %ld name: %s\n", static_cast<long>(m_id),
                static_cast<const char*>(m_logicalName));
    out += line;
}

// ---- Entity list ----------------------------------------------------------------------------

CWizardEntityList::~CWizardEntityList() {
    Clear();
}

void CWizardEntityList::Load(LONG diagram) {
    // Set before the early return: the list may already hold this diagram while the module points
    // to another.
    Wizard().currentDiagram = diagram;
    // A list that came out empty is read again, even for the same diagram.
    if (m_bLoaded && m_diagram == diagram && m_entities.GetSize() > 0) return;
    Clear();
    m_reader.Start(diagram);
    CHNPropertySet* set = nullptr;
    while (m_reader.Next(&set) == 0) {
        auto* entity = new (std::nothrow) CWizardModelEntity(m_reader, set);
        if (!entity) {
            // The set has no owner yet, as no entity was made from it.
            delete set;
            break;
        }
        if (!AppendOwned(m_entities, entity)) break;
    }
    m_diagram = diagram;
    m_bLoaded = TRUE;
}

void CWizardEntityList::FillItemList(CWizardItemList* list) const {
    list->Clear();
    for (int i = 0; i < m_entities.GetSize(); ++i) {
        auto* entity = static_cast<CWizardModelEntity*>(m_entities.GetAt(i));
        list->Add(entity, entity->Name());
    }
}

void CWizardEntityList::Clear() {
    DeleteAll(m_entities);
    // m_diagram keeps its value; the cleared flag is what makes the next Load read again.
    m_bLoaded = FALSE;
}

CWizardModelEntity* CWizardEntityList::FindById(LONG id) const {
    for (int i = 0; i < m_entities.GetSize(); ++i) {
        auto* entity = static_cast<CWizardModelEntity*>(m_entities.GetAt(i));
        if (entity->Id() == id) return entity;
    }
    return nullptr;
}

void CWizardEntityList::Dump(CString& out) const {
    out += "Entity list:\n";
    for (int i = 0; i < m_entities.GetSize(); ++i)
        static_cast<CWizardModelEntity*>(m_entities.GetAt(i))->Dump(out);
}

// ---- Relationship list ----------------------------------------------------------------------

CWizardRelationshipList::~CWizardRelationshipList() {
    Clear();
}

void CWizardRelationshipList::Load(const CDWordArray& entityIds, LONG diagram,
                                   const CObArray& instances) {
    // The list is not cleared first: relationships from earlier calls stay, and each id is used as
    // a parent to read from.
    for (int i = 0; i < entityIds.GetSize(); ++i) {
        m_reader.Start(diagram, static_cast<LONG>(entityIds.GetAt(i)));
        CHNPropertySet* set = nullptr;
        while (m_reader.Next(&set) == 0) {
            // A relationship is kept if parent and child differ and its identifier is new. If
            // entity 3 was loaded before, a second walk over it meets the same identifiers and
            // adds nothing.
            bool keep = m_reader.ParentId() != m_reader.ChildEntity();
            for (int k = 0; k < m_relationships.GetSize() && keep; ++k)
                keep = static_cast<CWizardRelationship*>(m_relationships.GetAt(k))->Identifier() !=
                       m_reader.Identifier();
            if (!keep) {
                delete set;
                continue;
            }
            auto* relationship = new (std::nothrow) CWizardRelationship(m_reader, set);
            if (!relationship) {
                delete set;
                // Leaves only this parent's walk; the next entity id is still tried.
                break;
            }
            if (!AppendOwned(m_relationships, relationship)) break;
        }
    }
    // Runs over the whole list after it has grown, so entities from earlier calls are refreshed as
    // well. Instances that share a model entity simply set the same selection again.
    for (int i = 0; i < instances.GetSize(); ++i)
        static_cast<CWizardEntity*>(instances.GetAt(i))
            ->ModelEntity()
            ->SetParentRelationships(m_relationships);
}

void CWizardRelationshipList::GetChildRelationships(LONG parentId, CObArray& out) const {
    out.RemoveAll();
    for (int i = 0; i < m_relationships.GetSize(); ++i) {
        auto* r = static_cast<CWizardRelationship*>(m_relationships.GetAt(i));
        if (r->ParentId() == parentId) out.Add(r);
    }
}

void CWizardRelationshipList::GetCandidates(const CWizardEntity* parent, const CWizardEntity* child,
                                            CObArray& out) const {
    out.RemoveAll();
    const LONG parentId = parent->ModelEntity()->Id();
    const LONG childId = child->ModelEntity()->Id();
    for (int i = 0; i < m_relationships.GetSize(); ++i) {
        auto* r = static_cast<CWizardRelationship*>(m_relationships.GetAt(i));
        // Direction counts: a relationship from 1 to 2 is a candidate for parent 1 and child 2,
        // but not the other way round.
        if (r->ParentId() == parentId && r->ChildEntity() == childId) out.Add(r);
    }
}

BOOL CWizardRelationshipList::JoinsAny(const CDWordArray& entityIds) const {
    // The array stores ids as DWORD, so the LONG is converted before comparing; a negative id then
    // matches its stored form.
    auto contains = [&entityIds](LONG id) {
        for (int i = 0; i < entityIds.GetSize(); ++i)
            if (entityIds.GetAt(i) == static_cast<DWORD>(id)) return true;
        return false;
    };
    for (int i = 0; i < m_relationships.GetSize(); ++i) {
        auto* r = static_cast<CWizardRelationship*>(m_relationships.GetAt(i));
        // For a relationship from 1 to 2, the ids {1, 2, 5} give TRUE and {1, 5} give FALSE.
        if (contains(r->ParentId()) && contains(r->ChildEntity())) return TRUE;
    }
    return FALSE;
}

void CWizardRelationshipList::Clear() {
    // Model entities still hold pointers to these relationships; they must get a new selection
    // through SetParentRelationships before those are used again.
    DeleteAll(m_relationships);
}

void CWizardRelationshipList::Dump(CString& out) const {
    out += "Relationships:\n";
    for (int i = 0; i < m_relationships.GetSize(); ++i)
        static_cast<CWizardRelationship*>(m_relationships.GetAt(i))->Dump(out);
}
