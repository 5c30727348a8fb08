// The wizard's model layer: what the data modeller publishes for the current diagram, each object
// keeping (owning) the property set it was read with.
//
// CWizardDiagram, CWizardModelEntity (with its attributes, loaded on first need and merged by
// display name), CWizardModelAttribute, CWizardRelationship (with its attribute ids, loaded once);
// CWizardEntityList (the entities of one diagram) and CWizardRelationshipList (the relationships
// of the chosen entities, growing until the diagram changes).
//
// Names follow the module's "Show physical names" setting at the time an object is made. Loading
// a list costs one reader walk (one publish per item); lookups are linear in the list.
#pragma once

#include <memory>

#include "modelwalk/model_readers.h"
#include "modelwalk/wizard_item.h"

class CHNPropertySet;
class CWizardEntity;

class SUITE_EXPORT CWizardDiagram : public CWizardItem {
    DECLARE_DYNAMIC(CWizardDiagram)
  public:
    // Takes the reader's current item and its set (owned from now on).
    CWizardDiagram(const CDiagramReader& reader, CHNPropertySet* set);
    ~CWizardDiagram() override;

    LONG Id() const { return m_id; }
    LONG Reference() const { return m_reference; }
    const CString& TargetSystem() const { return m_targetSystem; }
    const CHNPropertySet* PropertySet() const { return m_set; }

  private:
    LONG m_id;
    LONG m_reference;
    CString m_targetSystem;
    CHNPropertySet* m_set;
};

class SUITE_EXPORT CWizardModelAttribute : public CWizardItem {
    DECLARE_DYNAMIC(CWizardModelAttribute)
  public:
    // entityId: the owning entity's "ID".
    CWizardModelAttribute(const CAttributeReader& reader, LONG entityId, CHNPropertySet* set);
    ~CWizardModelAttribute() override;

    LONG Diagram() const { return m_diagram; }
    LONG EntityId() const { return m_entityId; }
    LONG Id() const { return m_id; }
    DWORD ObjectHandle() const { return m_object; }
    LONG DomainId() const { return m_domainId; }
    LONG RelationId() const { return m_relationId; }
    const CString& BaseName() const { return m_baseName; }
    const CString& RoleName() const { return m_roleName; }
    const CString& PhysicalName() const { return m_physicalName; }
    const CString& CdType() const { return m_cdType; }
    const CString& AttributeType() const { return m_attributeType; }
    const CString& DisplayName() const { return m_displayName; }
    int Ordinal() const { return m_ordinal; }
    // The relationships through which this attribute, or a merged one of the same display name,
    // migrated ("RELATION_ID" of each; the first is left out when it is -1).
    const CDWordArray& RelationIds() const { return m_relationIds; }
    void AddRelationId(LONG id) { m_relationIds.Add(static_cast<DWORD>(id)); }
    const CHNPropertySet* PropertySet() const { return m_set; }

  private:
    LONG m_diagram;
    LONG m_entityId;
    LONG m_id;
    DWORD m_object;
    LONG m_domainId;
    LONG m_relationId;
    CString m_baseName;
    CString m_roleName;
    CString m_physicalName;
    CString m_cdType;
    CString m_attributeType;
    CString m_displayName;
    int m_ordinal;
    CDWordArray m_relationIds;
    CHNPropertySet* m_set;
};

class SUITE_EXPORT CWizardRelationship : public CWizardItem {
    DECLARE_DYNAMIC(CWizardRelationship)
  public:
    CWizardRelationship(const CRelationshipReader& reader, CHNPropertySet* set);
    ~CWizardRelationship() override;

    LONG ParentId() const { return m_parentId; }
    LONG ChildEntity() const { return m_childEntity; }
    LONG Identifier() const { return m_identifier; }
    LONG Reference() const { return m_reference; }
    const CString& VerbPhrase() const { return m_verbPhrase; }
    BOOL IsRecursive() const { return m_parentId == m_childEntity; }
    // Reads the relationship's attribute ids from the modeller the first time (each id once,
    // over the module's current diagram); later calls do nothing.
    void LoadAttributeIds();
    const CDWordArray& AttributeIds() const { return m_attributeIds; }
    BOOL AttributeIdsLoaded() const { return m_bAttributeIdsLoaded; }
    void Dump(CString& out) const override;

  private:
    LONG m_parentId;
    LONG m_childEntity;
    LONG m_identifier;
    LONG m_reference;
    CString m_verbPhrase;
    CDWordArray m_attributeIds;
    BOOL m_bAttributeIdsLoaded = FALSE;
    CHNPropertySet* m_set;
};

class SUITE_EXPORT CWizardModelEntity : public CWizardItem {
    DECLARE_DYNAMIC(CWizardModelEntity)
  public:
    CWizardModelEntity(const CEntityReader& reader, CHNPropertySet* set);
    // Deletes the attributes; the relationships belong to the relationship list.
    ~CWizardModelEntity() override;

    LONG Diagram() const { return m_diagram; }
    LONG Id() const { return m_id; }
    LONG Reference() const { return m_reference; }
    const CString& LogicalName() const { return m_logicalName; }
    const CString& PhysicalName() const { return m_physicalName; }
    const CHNPropertySet* PropertySet() const { return m_set; }

    // Reads the attributes once, merging those of one display name into the first of them.
    // When an attribute cannot be made the loading stops unfinished and the next need retries.
    void LoadAttributes();
    BOOL AttributesLoaded() const { return m_bAttributesLoaded; }
    // The attributes as (attribute, display name) pairs.
    void FillAttributeItems(CWizardItemList* list);
    const CObArray& GetAttributes(); // CWizardModelAttribute
    CWizardModelAttribute* FindAttribute(LONG id);
    // Whether one of its relationships as parent is not recursive and has the other's entity as
    // child.
    BOOL HasChildRelationship(const CWizardModelEntity* other) const;
    // The relationships of the list in which this entity is the parent (not owned).
    void SetParentRelationships(const CObArray& relationships);
    const CObArray& ParentRelationships() const { return m_parentRelationships; }
    void Dump(CString& out) const override;

  private:
    void DeleteAttributes();

    LONG m_diagram;
    LONG m_id;
    LONG m_reference;
    CString m_logicalName;
    CString m_physicalName;
    BOOL m_bAttributesLoaded = FALSE;
    CObArray m_attributes;          // CWizardModelAttribute, owned
    CObArray m_parentRelationships; // CWizardRelationship, not owned
    CHNPropertySet* m_set;
};

class SUITE_EXPORT CWizardEntityList {
  public:
    CWizardEntityList() = default;
    ~CWizardEntityList();
    CWizardEntityList(const CWizardEntityList&) = delete;
    CWizardEntityList& operator=(const CWizardEntityList&) = delete;

    // Makes the diagram the module's current one and, unless the list already holds its
    // entities, reads them in the modeller's order.
    void Load(LONG diagram);
    // The entities as (entity, display name) pairs.
    void FillItemList(CWizardItemList* list) const;
    // Deletes every model entity with its attributes.
    void Clear();
    const CObArray& Entities() const { return m_entities; } // CWizardModelEntity
    CWizardModelEntity* FindById(LONG id) const;
    LONG LoadedDiagram() const { return m_diagram; }
    void Dump(CString& out) const;

  private:
    CEntityReader m_reader;
    CObArray m_entities; // owned
    LONG m_diagram = -1;
    BOOL m_bLoaded = FALSE;
};

class SUITE_EXPORT CWizardRelationshipList {
  public:
    CWizardRelationshipList() = default;
    ~CWizardRelationshipList();
    CWizardRelationshipList(const CWizardRelationshipList&) = delete;
    CWizardRelationshipList& operator=(const CWizardRelationshipList&) = delete;

    // Reads the relationships of each parent id over the diagram, keeping the ones that are not
    // recursive and not yet in the list (the list grows), then gives every instance's model
    // entity its relationships as parent.
    void Load(const CDWordArray& entityIds, LONG diagram, const CObArray& instances);
    // The relationships of the list whose parent is parentId, in list order.
    void GetChildRelationships(LONG parentId, CObArray& out) const;
    // The relationships from the parent instance's entity to the child instance's entity.
    void GetCandidates(const CWizardEntity* parent, const CWizardEntity* child,
                       CObArray& out) const;
    // Whether a relationship has both its parent and its child among the ids.
    BOOL JoinsAny(const CDWordArray& entityIds) const;
    void Clear();
    const CObArray& Relationships() const { return m_relationships; } // CWizardRelationship
    void Dump(CString& out) const;

  private:
    CRelationshipReader m_reader;
    CObArray m_relationships; // owned
};
