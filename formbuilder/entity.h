// One entity instance chosen for a form: its own properties (found by name), its attributes in
// the order the reader gave them, the parent and child links that the form builds from the chosen
// relations, a label, the entity name used in generated identifiers and the SELECT text of its
// data control's query. Made by its form (CForm::AllocateEntity), initialised and read, filed in
// the form by id and deleted with the form.
//
// The reading operations (GetProperties, ReadAttributes, GetAttributeCount) take the reader's own
// opaque handles; the forms generator's versions walk the form wizard's result
// (entity_readers.cpp).
#pragma once

#include "modelapi/property_set.h"
#include "platform/mfc/mfc.h"
#include "platform/ole/oleauto.h"

class CAttribute;
class CEntity;
class CForm;
class CRelationDesc;

// A parent or child link: the other entity and the relation between the two.
struct ENTITYLINK {
    CEntity* entity;
    CRelationDesc* relation;
};

class SUITE_EXPORT CEntity {
  public:
    CEntity() = default;
    virtual ~CEntity();
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    // Makes the lists and the property set, copies the label and binds the entity to its form:
    // 0; 1 when out of memory (nothing is left made).
    virtual unsigned Init(const char* label, CForm* form);
    // A new attribute of the kind this entity holds, null when out of memory.
    virtual CAttribute* AllocateAttribute();
    // Reads the entity's properties from its property list: 0; 1 out of memory; 2 no property at
    // all; 3 no UNIQUE_PHYS_NAME text; 5 a property could not be stored.
    virtual unsigned GetProperties(void* propertyList);
    // Reads the chosen attributes of the entity, appending each physical name and "," to the
    // select text: 0 or the failing step's status (1, 4, 6 to 14).
    virtual unsigned ReadAttributes(void* readerEntity);
    // Counts the entity's chosen attributes into the attribute count: 0.
    virtual unsigned GetAttributeCount(void* readerEntity);

    // Adds or replaces a property: 0, 1 when it cannot be made.
    unsigned AddProperty(VARIANT value, const char* name);
    // A new VARIANT of the property (the caller deletes it); null when absent.
    VARIANT* GetProperty(const char* name) const;

    // Links at the head of the parent (child) list: 0; 2 null entity; 3 null relation; 1 out of
    // memory.
    unsigned AddParent(CEntity* parent, CRelationDesc* relation);
    unsigned AddChild(CEntity* child, CRelationDesc* relation);
    int IsParent(const CEntity* entity) const;
    int IsChild(const CEntity* entity) const;
    CPtrList* GetParentList() const { return m_pParents; }
    CPtrList* GetChildList() const { return m_pChildren; }
    int GetParentCount() const { return m_pParents ? m_pParents->GetCount() : 0; }
    int GetChildCount() const { return m_pChildren ? m_pChildren->GetCount() : 0; }
    POSITION GetParentStartPos() const;
    CEntity* GetNextParent(POSITION& pos) const;

    // Appends the attribute to the attribute list: 0; 3 for a null attribute; 1 out of memory.
    unsigned AddAttrib(unsigned short id, CAttribute* attribute);
    CPtrList* GetAttribList() const { return m_pAttributes; }
    // The attributes with that id that take part in the relation, in order.
    CAttribute* GetFirstAttrib(unsigned short attributeId, unsigned short relationId) const;
    CAttribute* GetNextAttrib(unsigned short attributeId, unsigned short relationId,
                              const CAttribute* previous) const;
    CAttribute* GetAttribFromDisplayName(const char* name) const;
    CAttribute* GetAttribFromBaseName(const char* name) const;

    // Appends to the select text: 0; 2 null text; 1 out of memory (the old text stays).
    unsigned AddSelectText(const char* text);
    // Replace the select text or the entity name with a copy: 0; 2 null text; 1 out of memory.
    unsigned SetSelectText(const char* text);
    unsigned SetEntityName(const char* text);
    const char* GetSelectText() const { return m_pszSelect; }
    const char* GetEntityName() const { return m_pszEntityName; }
    const char* GetEntLabel() const { return m_pszLabel; }
    int GetAttribCount() const { return m_nAttribCount; }
    CForm* GetForm() const { return m_pForm; }

  protected:
    CPtrList* m_pParents = nullptr;  // owned ENTITYLINK records
    CPtrList* m_pChildren = nullptr; // owned ENTITYLINK records
    CHNPropertySet* m_pProperties = nullptr;
    DWORD m_nNextPropertyId = 3;
    CPtrList* m_pAttributes = nullptr; // owned CAttribute objects
    char* m_pszLabel = nullptr;
    char* m_pszSelect = nullptr;
    char* m_pszEntityName = nullptr;
    int m_nAttribCount = 0;
    CForm* m_pForm = nullptr;

  private:
    void FreeMembers();
};
