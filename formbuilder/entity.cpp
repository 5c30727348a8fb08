// A model entity: properties, attributes, links and texts.
#include "formbuilder/entity.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "formbuilder/attribute.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/model_support.h"

using formbuilder::CopyText;

namespace {

// Deletes the link records and then the list; the entities and relations they point to are left
// alone. GetNext moves pos on before the delete, so the walk does not step through a freed record.
void FreeLinks(CPtrList* list) {
    if (!list) return;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        delete static_cast<ENTITYLINK*>(list->GetNext(pos));
    delete list;
}

// The arguments are tested in this order, so a null entity answers 2 even when the relation is
// null too. A missing list, as before Init, answers like failed memory. Nothing looks for an
// existing link, so the same entity can be linked twice.
unsigned AddLink(CPtrList* list, CEntity* entity, CRelationDesc* relation) {
    if (!entity) return 2;
    if (!relation) return 3;
    if (!list) return 1;
    auto* link = new (std::nothrow) ENTITYLINK{entity, relation};
    if (!link) return 1;
    try {
        list->AddHead(link);
    } catch (const std::bad_alloc&) {
        // The list has not taken the record, so nothing else would free it.
        delete link;
        return 1;
    }
    return 0;
}

// Compares addresses, so another entity object with the same name does not count as linked.
int HasLinkTo(const CPtrList* list, const CEntity* entity) {
    if (!list || !entity) return 0;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        if (static_cast<ENTITYLINK*>(list->GetNext(pos))->entity == entity) return 1;
    return 0;
}

// A held text replaced, with this class's statuses for a null text and for failed memory.
unsigned ReplaceText(char*& target, const char* text) {
    return static_cast<unsigned>(formbuilder::ReplaceText(target, text, 2, 1));
}

} // namespace

CEntity::~CEntity() {
    FreeMembers();
}

// Run by Init as well as by the destructor, so the pointers go back to null: a second run then
// finds nothing to free.
void CEntity::FreeMembers() {
    FreeLinks(m_pParents);
    FreeLinks(m_pChildren);
    m_pParents = m_pChildren = nullptr;
    delete m_pProperties;
    m_pProperties = nullptr;
    if (m_pAttributes) {
        for (POSITION pos = m_pAttributes->GetHeadPosition(); pos;)
            delete static_cast<CAttribute*>(m_pAttributes->GetNext(pos));
        delete m_pAttributes;
        m_pAttributes = nullptr;
    }
    delete[] m_pszLabel;
    delete[] m_pszSelect;
    delete[] m_pszEntityName;
    m_pszLabel = m_pszSelect = m_pszEntityName = nullptr;
}

unsigned CEntity::Init(const char* label, CForm* form) {
    FreeMembers();
    m_pParents = new (std::nothrow) CPtrList(10);
    m_pChildren = new (std::nothrow) CPtrList(10);
    m_pProperties = new (std::nothrow) CHNPropertySet(CLSID_ENTITY_PROPS);
    m_pAttributes = new (std::nothrow) CPtrList(10);
    m_pszLabel = CopyText(label ? label : "");
    // The chain stops at the first failure, so AddSection is not called on a null property set.
    // One FreeMembers then clears whatever had been made.
    if (!m_pParents || !m_pChildren || !m_pProperties || !m_pAttributes || !m_pszLabel ||
        !m_pProperties->AddSection(FMTID_ENT_PROP)) {
        FreeMembers();
        return 1;
    }
    m_pForm = form;
    return 0;
}

CAttribute* CEntity::AllocateAttribute() {
    return new (std::nothrow) CAttribute;
}

unsigned CEntity::AddProperty(VARIANT value, const char* name) {
    if (!formbuilder::PutNamedProperty(m_pProperties, FMTID_ENT_PROP, m_nNextPropertyId, value,
                                       name))
        return 1;
    // The id moves on after a successful call only, so a failed one leaves it for the next
    // property.
    ++m_nNextPropertyId;
    return 0;
}

VARIANT* CEntity::GetProperty(const char* name) const {
    return formbuilder::GetNamedProperty(m_pProperties, FMTID_ENT_PROP, name);
}

// Makes one direction: the parent's own child list is not touched, so a caller that wants both
// also calls AddChild on the parent.
unsigned CEntity::AddParent(CEntity* parent, CRelationDesc* relation) {
    return AddLink(m_pParents, parent, relation);
}

unsigned CEntity::AddChild(CEntity* child, CRelationDesc* relation) {
    return AddLink(m_pChildren, child, relation);
}

int CEntity::IsParent(const CEntity* entity) const {
    return HasLinkTo(m_pParents, entity);
}

int CEntity::IsChild(const CEntity* entity) const {
    return HasLinkTo(m_pChildren, entity);
}

POSITION CEntity::GetParentStartPos() const {
    return m_pParents ? m_pParents->GetHeadPosition() : nullptr;
}

CEntity* CEntity::GetNextParent(POSITION& pos) const {
    if (!m_pParents || !pos) return nullptr;
    return static_cast<ENTITYLINK*>(m_pParents->GetNext(pos))->entity;
}

// The id is ignored; attributes keep the order of the calls. After 0 the list owns the attribute
// and FreeMembers deletes it; after 1 it is still the caller's.
unsigned CEntity::AddAttrib(unsigned short, CAttribute* attribute) {
    if (!attribute) return 3;
    if (!m_pAttributes) return 1;
    try {
        m_pAttributes->AddTail(attribute);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

CAttribute* CEntity::GetFirstAttrib(unsigned short attributeId, unsigned short relationId) const {
    if (!m_pAttributes) return nullptr;
    for (POSITION pos = m_pAttributes->GetHeadPosition(); pos;) {
        auto* attribute = static_cast<CAttribute*>(m_pAttributes->GetNext(pos));
        if (attribute->GetAttribID() == attributeId && attribute->IsPartOfRelation(relationId))
            return attribute;
    }
    return nullptr;
}

CAttribute* CEntity::GetNextAttrib(unsigned short attributeId, unsigned short relationId,
                                   const CAttribute* previous) const {
    if (!m_pAttributes || !previous) return nullptr;
    POSITION pos = m_pAttributes->GetHeadPosition();
    // Finds previous by address and leaves pos on the attribute after it. pos is null when
    // previous is the last one or is not in the list, and both end the search.
    while (pos && static_cast<CAttribute*>(m_pAttributes->GetNext(pos)) != previous) {
    }
    if (!pos) return nullptr;
    while (pos) {
        auto* attribute = static_cast<CAttribute*>(m_pAttributes->GetNext(pos));
        if (attribute->GetAttribID() == attributeId && attribute->IsPartOfRelation(relationId))
            return attribute;
    }
    return nullptr;
}

// The comparison is exact, case included. Attributes without a display name are passed over, and
// the first of several equal names wins.
CAttribute* CEntity::GetAttribFromDisplayName(const char* name) const {
    if (!m_pAttributes || !name) return nullptr;
    for (POSITION pos = m_pAttributes->GetHeadPosition(); pos;) {
        auto* attribute = static_cast<CAttribute*>(m_pAttributes->GetNext(pos));
        if (attribute->GetDisplayName() && std::strcmp(attribute->GetDisplayName(), name) == 0)
            return attribute;
    }
    return nullptr;
}

CAttribute* CEntity::GetAttribFromBaseName(const char* name) const {
    if (!m_pAttributes || !name) return nullptr;
    for (POSITION pos = m_pAttributes->GetHeadPosition(); pos;) {
        auto* attribute = static_cast<CAttribute*>(m_pAttributes->GetNext(pos));
        if (attribute->GetBaseName() && std::strcmp(attribute->GetBaseName(), name) == 0)
            return attribute;
    }
    return nullptr;
}

unsigned CEntity::AddSelectText(const char* text) {
    if (!text) return 2;
    try {
        // The joined text is built apart from the held one, which therefore survives a failure.
        // With "A," held, adding "B," gives "A,B,"; with nothing held the result is "B,".
        const std::string joined = std::string(m_pszSelect ? m_pszSelect : "") + text;
        return ReplaceText(m_pszSelect, joined.c_str());
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

unsigned CEntity::SetSelectText(const char* text) {
    return ReplaceText(m_pszSelect, text);
}

unsigned CEntity::SetEntityName(const char* text) {
    return ReplaceText(m_pszEntityName, text);
}
