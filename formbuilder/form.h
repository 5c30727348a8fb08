// The model root of one form: the chosen entities (each filed by its entity id), the relations
// between them, and the named valid-value lists that attributes hand over. The forms generator's
// form descriptor derives from it; the reading operations (ReadEntities, ReadRelations) walk the
// form wizard's result (form_readers.cpp).
#pragma once

#include "modelapi/property_set.h"
#include "platform/mfc/mfc.h"

class CEntity;
class CRelationDesc;

// An entry of the entity list: the entity id and the entity (owned; null until one is filed).
struct ENTITYRECORD {
    unsigned short id;
    CEntity* entity;
};

class SUITE_EXPORT CForm {
  public:
    CForm() = default;
    virtual ~CForm();
    CForm(const CForm&) = delete;
    CForm& operator=(const CForm&) = delete;

    // Makes the relation list, the entity list and the valid-value map: 0, 1 when out of memory.
    virtual int Init();
    // A new empty entity of the kind this form holds, null when out of memory.
    virtual CEntity* AllocateEntity();

    // Files the entity under the id, replacing (and deleting) one filed there: 0; 5 for a null
    // entity; 1 out of memory.
    unsigned AddEntity(unsigned short id, CEntity* entity);
    CEntity* GetEntity(unsigned short id) const;
    // The form takes the set under the name, unless a list of that name exists (then the caller
    // keeps it): 0; 2 for a null name or set; 1 out of memory.
    unsigned AddValidValueList(const char* name, CHNPropertySet* set);
    // The valid-value section of the named list; null for a null or unknown name.
    CHNPropertySection* GetValidValueList(const char* name) const;

    CPtrList* GetRelationList() const { return m_pRelations; }
    CPtrList* GetEntityMap() const { return m_pEntities; }
    int GetEntityCount() const { return m_nEntityCount; }

    // Reads the chosen entities: 0 or the failing step's status (1, 4 to 9), reported once.
    unsigned ReadEntities();
    // Reads the chosen parent/child links: 0 or the failing step's status (1, 4 to 6), reported
    // once.
    unsigned ReadRelations();
    // Links each relation's parent and child entities: 0.
    unsigned BuildParentChildLists();

  protected:
    CPtrList* m_pRelations = nullptr;          // owned CRelationDesc objects, in reading order
    CPtrList* m_pEntities = nullptr;           // owned ENTITYRECORD entries, in filing order
    CMapStringToPtr* m_pValidValues = nullptr; // list name -> owned CHNPropertySet*
    int m_nEntityCount = 0;

  private:
    void FreeMembers();
};
