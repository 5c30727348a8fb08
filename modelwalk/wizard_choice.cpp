// The wizard's choice layer: entity instances, chosen attributes, links and the instance list.
#include "modelwalk/wizard_choice.h"

#include <algorithm>
#include <new>
#include <vector>

#include "modelwalk/array_helpers.h"
#include "modelwalk/resource_ids.h"
#include "modelwalk/wizard_model.h"
#include "modelwalk/wizard_module.h"

// Keeps the instances a user places on the form and the parent/child links between them. Adding an
// instance appends it to the list, then numbers and names it against those already there. Linking
// two instances asks the relationship list for candidates and settles the relationship at once
// when exactly one is found. Ownership runs from the list to its instances and from an instance to
// its links and chosen attributes; a link's child and the model objects are merely pointed to. An
// instance therefore has to leave through RemoveInstance, which drops the links to it before
// deleting it.
IMPLEMENT_DYNAMIC(CWizardAttribute, CWizardItem)
IMPLEMENT_DYNAMIC(CWizardEntity, CWizardItem)
IMPLEMENT_DYNAMIC(CWizardLink, CWizardItem)

// ---- Chosen attribute -----------------------------------------------------------------------

CWizardAttribute::CWizardAttribute(CWizardModelAttribute* attribute)
    : CWizardItem(attribute->Name()), m_pAttribute(attribute) {}

// Hands out the model attribute rather than this object, so a list filled from chosen attributes
// stays usable after SetChosenAttributes has deleted them.
void CWizardAttribute::GetItem(CObject** object, CString** name) {
    m_pAttribute->GetItem(object, name);
}

// ---- Link -----------------------------------------------------------------------------------

CWizardLink::CWizardLink(CWizardEntity* parent, CWizardEntity* child, int candidates)
    : m_pParent(parent), m_pChild(child), m_nCandidates(candidates) {}

void CWizardLink::SetRelationship(CWizardRelationship* relationship) {
    m_pRelationship = relationship;
    UpdateName();
}

// The names are copied in at this moment, so renaming either instance later leaves the link's name
// stale until this runs again.
void CWizardLink::UpdateName() {
    CString name = m_pParent->Name();
    name += ", ";
    name += m_pChild->Name();
    name += ", ";
    name += m_pRelationship ? m_pRelationship->Name() : WizardString(IDS_NO_RELATIONSHIP);
    m_name = name;
}

// ---- Entity instance ------------------------------------------------------------------------

CWizardEntity::CWizardEntity(CWizardModelEntity* entity, CWizardDisplayStyle* style)
    : CWizardItem(entity->Name()), m_pStyle(style), m_pEntity(entity),
      m_uniquePhysicalName(entity->PhysicalName()) {}

// Deletes the link objects but not the child instances they point to, which belong to the instance
// list. Links from other instances to this one are not touched here.
CWizardEntity::~CWizardEntity() {
    for (int i = 0; i < m_links.GetSize(); ++i)
        delete m_links.GetAt(i);
    for (int i = 0; i < m_attributes.GetSize(); ++i)
        delete m_attributes.GetAt(i);
}

CWizardLink* CWizardEntity::AddLink(CWizardEntity* child,
                                    const CWizardRelationshipList& relationships) {
    CObArray candidates;
    // The number of candidates is fixed in the link at creation and later tells ambiguous links
    // from the rest.
    relationships.GetCandidates(this, child, candidates);
    auto* link =
        new (std::nothrow) CWizardLink(this, child, static_cast<int>(candidates.GetSize()));
    if (!link) return nullptr;
    // Called even with nullptr, because this is what gives the new link its name. No candidate and
    // several candidates both leave the relationship unset; CandidateCount tells the two apart.
    link->SetRelationship(candidates.GetSize() == 1
                              ? static_cast<CWizardRelationship*>(candidates.GetAt(0))
                              : nullptr);
    return AppendOwned(m_links, link) ? link : nullptr;
}

void CWizardEntity::RemoveLinksTo(const CWizardEntity* child) {
    // Runs backwards because RemoveAt shifts the later links down; going forwards would skip the
    // link after each one removed.
    for (int i = static_cast<int>(m_links.GetSize()) - 1; i >= 0; --i) {
        auto* link = static_cast<CWizardLink*>(m_links.GetAt(i));
        if (link->Child() == child) {
            m_links.RemoveAt(i);
            delete link;
        }
    }
}

void CWizardEntity::FillChildItems(CWizardItemList* list) const {
    list->Clear();
    for (int i = 0; i < m_links.GetSize(); ++i) {
        CWizardEntity* child = static_cast<CWizardLink*>(m_links.GetAt(i))->Child();
        list->Add(child, child->Name());
    }
}

// The attributes are built anew, so the visible and required flags and the properties of the old
// ones are lost. Calls to EnsureChosen have to come after this one for their required marks to
// last. The list must hold model attributes, since the cast is unchecked.
void CWizardEntity::SetChosenAttributes(const CWizardItemList& list) {
    for (int i = 0; i < m_attributes.GetSize(); ++i)
        delete m_attributes.GetAt(i);
    m_attributes.RemoveAll();
    for (int i = 0; i < list.GetSize(); ++i) {
        auto* model = static_cast<CWizardModelAttribute*>(list.GetObject(i));
        if (!AppendOwned(m_attributes, new (std::nothrow) CWizardAttribute(model))) return;
    }
}

CWizardAttribute* CWizardEntity::FindChosen(LONG attributeId) const {
    for (int i = 0; i < m_attributes.GetSize(); ++i) {
        auto* chosen = static_cast<CWizardAttribute*>(m_attributes.GetAt(i));
        if (chosen->ModelAttribute()->Id() == attributeId) return chosen;
    }
    return nullptr;
}

// Sets the required flag but never clears it. An id that occurs twice adds one attribute, as the
// second pass finds the one just appended.
void CWizardEntity::EnsureChosen(const CDWordArray& attributeIds) {
    for (int i = 0; i < attributeIds.GetSize(); ++i) {
        const auto id = static_cast<LONG>(attributeIds.GetAt(i));
        CWizardAttribute* chosen = FindChosen(id);
        if (!chosen) {
            CWizardModelAttribute* model = m_pEntity->FindAttribute(id);
            if (!model) continue; // not an attribute of this entity
            chosen = new (std::nothrow) CWizardAttribute(model);
            if (!AppendOwned(m_attributes, chosen)) continue;
        }
        chosen->m_nRequired = 1;
    }
}

void CWizardEntity::FillChosenItems(CWizardItemList* list) {
    FillItemList(list, m_attributes);
}

// ---- Instance list --------------------------------------------------------------------------

CWizardInstanceList::~CWizardInstanceList() {
    Clear();
}

CWizardEntity* CWizardInstanceList::AddInstance(CWizardModelEntity* entity,
                                                CWizardDisplayStyle* style) {
    auto* instance = new (std::nothrow) CWizardEntity(entity, style);
    if (!AppendOwned(m_instances, instance)) return nullptr;
    // Has to follow the append, because the identifier search reads the last entry of a list that
    // must not be empty.
    NumberInstance(instance);
    return instance;
}

void CWizardInstanceList::RemoveInstance(CWizardEntity* instance) {
    int at = -1;
    for (int i = 0; i < m_instances.GetSize() && at < 0; ++i)
        if (m_instances.GetAt(i) == instance) at = i;
    // An instance that is not in the list is left alone and not deleted.
    if (at < 0) return;
    m_instances.RemoveAt(at);
    for (int i = 0; i < m_instances.GetSize(); ++i)
        static_cast<CWizardEntity*>(m_instances.GetAt(i))->RemoveLinksTo(instance);
    delete instance;
}

void CWizardInstanceList::NumberInstance(CWizardEntity* instance) {
    CWizardModelEntity* entity = instance->ModelEntity();

    // The lowest number above one taken by another instance of the entity that is itself free.
    std::vector<int> taken;
    for (int i = 0; i < m_instances.GetSize(); ++i) {
        auto* other = static_cast<CWizardEntity*>(m_instances.GetAt(i));
        if (other != instance && other->ModelEntity() == entity) taken.push_back(other->Number());
    }
    std::sort(taken.begin(), taken.end());
    // Stays 1 when no other instance of the entity exists. With 1 and 3 taken the result is 2;
    // with only 2 taken it is 3, as the search starts from the numbers in use.
    int number = 1;
    for (int s : taken) {
        if (!std::binary_search(taken.begin(), taken.end(), s + 1)) {
            number = s + 1;
            break;
        }
    }
    instance->SetNumber(number);

    // Number 1 keeps the names it has. The suffix is one less than the number, so the third
    // instance ends in "-2". The unique physical name is set whichever name is displayed.
    if (number > 1) {
        CString suffix;
        suffix.Format("-%d", number - 1);
        const CString physical = entity->PhysicalName() + suffix;
        const CString logical = entity->LogicalName() + suffix;
        instance->SetUniquePhysicalName(physical);
        instance->SetName(Wizard().showPhysicalNames ? physical : logical);
    }

    // The lowest identifier above a gap in the identifiers in use, else one above the largest.
    std::vector<LONG> ids;
    // The instance's own identifier is included. For a new one that is 0, which makes 1 the lowest
    // result: 0, 1, 3 gives 2, and 0, 1, 2 gives 3.
    for (int i = 0; i < m_instances.GetSize(); ++i)
        ids.push_back(static_cast<CWizardEntity*>(m_instances.GetAt(i))->Id());
    std::sort(ids.begin(), ids.end());
    LONG id = ids.back() + 1;
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        if (ids[i + 1] > ids[i] + 1) {
            id = ids[i] + 1;
            break;
        }
    }
    instance->SetId(id);
}

void CWizardInstanceList::GetAvailableChildren(CWizardItemList* list,
                                               const CWizardEntity* parent) const {
    list->Clear();
    for (int i = 0; i < m_instances.GetSize(); ++i) {
        auto* candidate = static_cast<CWizardEntity*>(m_instances.GetAt(i));
        // Compares instances, not entities, so a second instance of the parent's own entity can be
        // offered if that entity is related to itself.
        if (candidate == parent ||
            !parent->ModelEntity()->HasChildRelationship(candidate->ModelEntity()))
            continue;
        bool linked = false;
        for (int k = 0; k < parent->Links().GetSize() && !linked; ++k)
            linked = static_cast<CWizardLink*>(parent->Links().GetAt(k))->Child() == candidate;
        if (!linked) list->Add(candidate, candidate->Name());
    }
}

// The array receives borrowed pointers, valid until the links are removed. Links whose
// relationship has since been chosen are still listed, because their candidate count does not
// change.
void CWizardInstanceList::GetAmbiguousLinks(CObArray& out) const {
    out.RemoveAll();
    for (int i = 0; i < m_instances.GetSize(); ++i) {
        const CObArray& links = static_cast<CWizardEntity*>(m_instances.GetAt(i))->Links();
        for (int k = 0; k < links.GetSize(); ++k)
            if (static_cast<CWizardLink*>(links.GetAt(k))->CandidateCount() > 1)
                out.Add(links.GetAt(k));
    }
}

// A link with no candidates at all is not counted, although its relationship is unset too.
int CWizardInstanceList::CountUnresolvedLinks() const {
    CObArray ambiguous;
    GetAmbiguousLinks(ambiguous);
    int unresolved = 0;
    for (int i = 0; i < ambiguous.GetSize(); ++i)
        if (!static_cast<CWizardLink*>(ambiguous.GetAt(i))->Relationship()) ++unresolved;
    return unresolved;
}

// The instances can go in any order, since deleting a link does not touch its child. Emptying the
// array afterwards leaves the list ready for reuse.
void CWizardInstanceList::Clear() {
    for (int i = 0; i < m_instances.GetSize(); ++i)
        delete m_instances.GetAt(i);
    m_instances.RemoveAll();
}

void CWizardInstanceList::FillItemList(CWizardItemList* list) const {
    list->Clear();
    for (int i = 0; i < m_instances.GetSize(); ++i) {
        auto* instance = static_cast<CWizardEntity*>(m_instances.GetAt(i));
        list->Add(instance, instance->Name());
    }
}
