// Model items and their destruction rules (see model_items.h).
#include "modelapi/model_items.h"

// Releases what each item owns and finds entities and attributes by scanning from the first slot,
// skipping empty ones, so the earliest match wins.
CHNModelItem::~CHNModelItem() = default;

CHNDiagramItem::~CHNDiagramItem() {
    // The host's items must be handed back or deleted before the diagram is destroyed, as
    // FreeDiagram does; their pointers are lost here.
    m_entities.RemoveAll();
    m_relations.RemoveAll();
    m_owned.DeleteAll();
}

CHNEntityItem* CHNDiagramItem::FindEntityById(DWORD entityId) const {
    for (int i = 0; i < m_entities.GetSize(); ++i) {
        auto* e = static_cast<CHNEntityItem*>(m_entities.Item(i));
        if (e && e->m_entityId == entityId) return e;
    }
    return nullptr;
}

CHNEntityItem::~CHNEntityItem() {
    m_attributes.DeleteAll();
}

CHNAttributeItem* CHNEntityItem::FindAttributeByRoleName(const char* name) const {
    for (int i = 0; i < m_attributes.GetSize(); ++i) {
        auto* a = static_cast<CHNAttributeItem*>(m_attributes.Item(i));
        if (!a) continue;
        const CHNPropertyEntry* role = a->m_properties.FindEntry("ATTRIB_INFO", "ROLE_NAME");
        // Equals counts null as "", so a null name matches an entry with empty text.
        if (role && role->m_text.Equals(name)) return a;
    }
    return nullptr;
}

CHNAttributeItem::~CHNAttributeItem() = default;

CHNRelationItem::~CHNRelationItem() {
    delete[] m_attributeIds;
    delete[] m_childNames;
    delete[] m_parentNames;
}

CHNClientRecord::~CHNClientRecord() = default;
