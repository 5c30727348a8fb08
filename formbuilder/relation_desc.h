// A chosen relationship between two entities of a form: its properties by name (RELATION_ID,
// PARENT_ENTITY, CHILD_ENTITY ...) and the ids of the attributes it migrates, each held once.
#pragma once

#include "modelapi/property_set.h"
#include "platform/mfc/mfc.h"
#include "platform/ole/oleauto.h"

class SUITE_EXPORT CRelationDesc {
  public:
    CRelationDesc() = default;
    virtual ~CRelationDesc();
    CRelationDesc(const CRelationDesc&) = delete;
    CRelationDesc& operator=(const CRelationDesc&) = delete;

    // Makes the property set with its section and the id array: 0; 1 no set; 2 no array.
    unsigned Init();
    // Replaces the named property with the VARIANT's value and type (a text is copied) under the
    // next id: 0, 1 when it cannot be made (the id is then not used up).
    unsigned AddProperty(VARIANT value, const char* name);
    // A new VARIANT of the property (the caller deletes it); null when absent.
    VARIANT* GetProperty(const char* name) const;
    // Whether the relation has the property (nothing is allocated to tell).
    bool HasProperty(const char* name) const;
    // Appends the id unless held already: 0.
    unsigned AddAttrib(unsigned short id);
    // The id at a position below the count.
    unsigned short GetAttrib(int index) const;
    int GetAttribCount() const;

  private:
    CHNPropertySet* m_pProperties = nullptr;
    CWordArray* m_pAttributeIds = nullptr;
    DWORD m_nNextPropertyId = 3;
};
