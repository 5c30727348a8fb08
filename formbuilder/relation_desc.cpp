// A chosen relationship: properties and migrated attribute ids.
#include "formbuilder/relation_desc.h"

#include <memory>
#include <new>

#include "formbuilder/format_ids.h"
#include "formbuilder/model_support.h"

// Holds the properties of one relationship in a property set and its attribute ids in a word
// array, both owned by the object and deleted here. Init makes the two and has to run before
// anything is added; until then HasProperty gives false and GetAttribCount 0.
CRelationDesc::~CRelationDesc() {
    delete m_pProperties;
    delete m_pAttributeIds;
}

unsigned CRelationDesc::Init() {
    auto properties = std::unique_ptr<CHNPropertySet>(new (std::nothrow) CHNPropertySet);
    if (!properties || !properties->AddSection(FMTID_RELATION)) return 1;
    auto* ids = new (std::nothrow) CWordArray;
    if (!ids) return 2;
    // The old pair is deleted only when both replacements exist, so a failed Init leaves the
    // object as it was.
    delete m_pProperties;
    delete m_pAttributeIds;
    m_pProperties = properties.release();
    m_pAttributeIds = ids;
    return 0;
}

unsigned CRelationDesc::AddProperty(VARIANT value, const char* name) {
    if (!formbuilder::PutNamedProperty(m_pProperties, FMTID_RELATION, m_nNextPropertyId, value,
                                       name))
        return 1;
    ++m_nNextPropertyId;
    return 0;
}

VARIANT* CRelationDesc::GetProperty(const char* name) const {
    return formbuilder::GetNamedProperty(m_pProperties, FMTID_RELATION, name);
}

bool CRelationDesc::HasProperty(const char* name) const {
    return m_pProperties && name && m_pProperties->GetPropertyByName(FMTID_RELATION, name);
}

unsigned CRelationDesc::AddAttrib(unsigned short id) {
    if (!m_pAttributeIds) return 0;
    // A linear search keeps the ids unique; a duplicate reports 0 just like a new id.
    for (int i = 0; i < m_pAttributeIds->GetSize(); ++i)
        if (m_pAttributeIds->GetAt(i) == id) return 0;
    try {
        m_pAttributeIds->Add(id);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

unsigned short CRelationDesc::GetAttrib(int index) const {
    // 0xFFFF stands for no id: with three ids held, index 2 is the last valid one and 3 gives
    // 0xFFFF.
    if (!m_pAttributeIds || index < 0 || index >= m_pAttributeIds->GetSize()) return 0xFFFF;
    return m_pAttributeIds->GetAt(index);
}

int CRelationDesc::GetAttribCount() const {
    return m_pAttributeIds ? static_cast<int>(m_pAttributeIds->GetSize()) : 0;
}
