// The wizard's choice layer: what the user builds from the model.
//
// CWizardEntity: one instance of a model entity on the form (an entity may be put there more
// than once; later instances get a "-n" suffix), with its chosen attributes and its links to
// child instances (both owned). CWizardAttribute: a chosen attribute. CWizardLink: a parent/child
// pair with the relationship that joins them. CWizardInstanceList: the instances, in the order
// they were added (owned), their numbering and identifiers.
//
// Each instance, chosen attribute and link has the property list the result's records go into
// (filled at OK). Operations are linear in the instances and their links, numbering n log n.
#pragma once

#include "modelwalk/wizard_item.h"
#include "modelwalk/wizard_property.h"

class CWizardModelEntity;
class CWizardModelAttribute;
class CWizardRelationship;
class CWizardRelationshipList;
class CWizardDisplayStyle;
class CWizardLink;

class SUITE_EXPORT CWizardAttribute : public CWizardItem {
    DECLARE_DYNAMIC(CWizardAttribute)
  public:
    explicit CWizardAttribute(CWizardModelAttribute* attribute);

    // Lists of chosen attributes carry the model attribute and its name.
    void GetItem(CObject** object, CString** name) override;

    CWizardModelAttribute* ModelAttribute() const { return m_pAttribute; }
    CWizardPropertyList& Properties() { return m_properties; }
    int m_nVisible = 1;
    int m_nRequired = 0;

  private:
    CWizardPropertyList m_properties;
    CWizardModelAttribute* m_pAttribute; // not owned
};

class SUITE_EXPORT CWizardEntity : public CWizardItem {
    DECLARE_DYNAMIC(CWizardEntity)
  public:
    CWizardEntity(CWizardModelEntity* entity, CWizardDisplayStyle* style);
    // Deletes its links and chosen attributes.
    ~CWizardEntity() override;

    LONG Id() const { return m_id; }
    void SetId(LONG id) { m_id = id; }
    int Number() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    CWizardModelEntity* ModelEntity() const { return m_pEntity; }
    CWizardPropertyList& Properties() { return m_properties; }
    const CString& UniquePhysicalName() const { return m_uniquePhysicalName; }
    void SetUniquePhysicalName(const char* name) { m_uniquePhysicalName = name; }

    // Appends a link to the child; its candidates are the list's relationships from this
    // entity to the child's, the only candidate becoming the chosen one.
    CWizardLink* AddLink(CWizardEntity* child, const CWizardRelationshipList& relationships);
    // Deletes every link whose child is the given instance.
    void RemoveLinksTo(const CWizardEntity* child);
    const CObArray& Links() const { return m_links; } // CWizardLink
    // The children of its links as (instance, display name) pairs.
    void FillChildItems(CWizardItemList* list) const;

    // Replaces the chosen attributes with the objects of the list (model attributes), in order.
    void SetChosenAttributes(const CWizardItemList& list);
    // Makes each attribute of the ids chosen (appending the entity's attribute of that id when
    // it is not, skipping ids of no attribute) and marks it required.
    void EnsureChosen(const CDWordArray& attributeIds);
    const CObArray& ChosenAttributes() const { return m_attributes; } // CWizardAttribute
    // The chosen attributes as (model attribute, name) pairs.
    void FillChosenItems(CWizardItemList* list);
    CWizardAttribute* FindChosen(LONG attributeId) const;

    int m_nVisible = 1;
    CWizardDisplayStyle* m_pStyle; // one of the result's styles

  private:
    LONG m_id = 0;
    int m_nNumber = 0;
    CWizardModelEntity* m_pEntity; // not owned
    CWizardPropertyList m_properties;
    CString m_uniquePhysicalName;
    CObArray m_links;      // CWizardLink, owned
    CObArray m_attributes; // CWizardAttribute, owned
};

class SUITE_EXPORT CWizardLink : public CWizardItem {
    DECLARE_DYNAMIC(CWizardLink)
  public:
    CWizardLink(CWizardEntity* parent, CWizardEntity* child, int candidates);

    CWizardEntity* Parent() const { return m_pParent; }
    CWizardEntity* Child() const { return m_pChild; }
    CWizardRelationship* Relationship() const { return m_pRelationship; }
    int CandidateCount() const { return m_nCandidates; }
    // Replaces the chosen relationship (may be none) and rebuilds the name.
    void SetRelationship(CWizardRelationship* relationship);
    // "parent, child, relationship" (or "<no relationship>").
    void UpdateName();
    CWizardPropertyList& Properties() { return m_properties; }
    // The attribute ids of the chosen relationship, filled at OK.
    CDWordArray& AttributeIds() { return m_attributeIds; }

  private:
    CWizardEntity* m_pParent; // the instance that owns the link
    CWizardEntity* m_pChild;
    CWizardRelationship* m_pRelationship = nullptr;
    int m_nCandidates;
    CWizardPropertyList m_properties;
    CDWordArray m_attributeIds;
};

class SUITE_EXPORT CWizardInstanceList {
  public:
    CWizardInstanceList() = default;
    ~CWizardInstanceList();
    CWizardInstanceList(const CWizardInstanceList&) = delete;
    CWizardInstanceList& operator=(const CWizardInstanceList&) = delete;

    // A new instance of the entity, appended, numbered and named; nullptr when it could not be
    // appended.
    CWizardEntity* AddInstance(CWizardModelEntity* entity, CWizardDisplayStyle* style);
    // Takes the instance out, removes the other instances' links to it and deletes it.
    void RemoveInstance(CWizardEntity* instance);
    // Gives the instance the lowest free number of its entity (with the names that follow from
    // it) and the lowest free identifier.
    void NumberInstance(CWizardEntity* instance);
    // The instances whose entity is a child of the parent's entity, less the parent's current
    // children and the parent itself.
    void GetAvailableChildren(CWizardItemList* list, const CWizardEntity* parent) const;
    // The links of all instances with more than one candidate relationship.
    void GetAmbiguousLinks(CObArray& out) const;
    // How many of those have no chosen relationship.
    int CountUnresolvedLinks() const;
    void Clear();
    const CObArray& Instances() const { return m_instances; } // CWizardEntity
    void FillItemList(CWizardItemList* list) const;

  private:
    CObArray m_instances; // owned
};
