// The updates: CQVUpdate (links to causes and caused updates, status, handle) and one class per
// kind of operation, each running through the Server* virtual of its object.
//
// An update holds a use of every object it names and gives them back when deleted. Unlink walks
// the update's own links and its script's items (linear in those).
#include <algorithm>

#include "update/engine.h"

using namespace objmodel;

namespace {

void Hold(CQVObject* object) {
    if (object) object->AddUse();
}

void Release(CQVObject*& object) {
    CQVObject* o = object;
    object = nullptr;
    if (o) o->Drop();
}

void Erase(std::vector<CQVUpdate*>& list, CQVUpdate* update) {
    list.erase(std::remove(list.begin(), list.end(), update), list.end());
}

} // namespace

// --- CQVUpdate ----------------------------------------------------------------------------------
CQVUpdate::CQVUpdate(int kind, CQVObject* object, CQVObject* target, int category)
    : m_nKind(kind), m_pObject(object), m_pTarget(target), m_wStatus(0), m_nCategory(category),
      m_pLinks(new QVUpdateLinks) {
    Hold(object);
    Hold(target);
}

CQVUpdate::~CQVUpdate() {
    Unlink();
    if (m_pLinks->handle) ReleaseHandle(m_pLinks->handle);
    delete m_pLinks;
    Release(m_pTarget);
    Release(m_pObject);
}

int CQVUpdate::GetCategory() {
    return m_nCategory;
}

KDMRC CQVUpdate::Execute() {
    return 0; // an explanation runs nothing
}

void CQVUpdate::Unlink() {
    QVUpdateLinks* l = m_pLinks;
    for (CQVUpdate* cause : l->causes)
        Erase(cause->m_pLinks->caused, this);
    for (CQVUpdate* caused : l->caused) {
        Erase(caused->m_pLinks->causes, this);
        if (caused->m_pLinks->causes.empty()) caused->m_pLinks->topLevel = true;
    }
    l->causes.clear();
    l->caused.clear();
    if (l->partner) {
        if (l->partner->m_pLinks->partner == this) l->partner->m_pLinks->partner = nullptr;
        l->partner = nullptr;
    }
    // Its items, and the items overrides added while it was dispatched.
    if (l->script) {
        std::vector<QVDisplayItem*> gone;
        for (QVDisplayItem* item : l->script->State()->items)
            if (item->update == this || item->dispatched == this) gone.push_back(item);
        for (QVDisplayItem* item : gone)
            DeleteItem(item);
    }
    std::vector<QVDisplayItem*> left;
    left.swap(l->items);
    for (QVDisplayItem* item : left)
        DeleteItem(item);
}

void CQVUpdate::AddCause(CQVUpdate* cause) {
    if (!cause || cause == this) return;
    std::vector<CQVUpdate*>& causes = m_pLinks->causes;
    if (std::find(causes.begin(), causes.end(), cause) != causes.end()) return;
    causes.push_back(cause);
    cause->m_pLinks->caused.push_back(this);
}

int CQVUpdate::GetCauseCount() const {
    return static_cast<int>(m_pLinks->causes.size());
}

CQVUpdate* CQVUpdate::GetCause(int index) const {
    return index >= 0 && index < GetCauseCount() ? m_pLinks->causes[static_cast<size_t>(index)]
                                                 : nullptr;
}

int CQVUpdate::GetCausedCount() const {
    return static_cast<int>(m_pLinks->caused.size());
}

CQVUpdate* CQVUpdate::GetCaused(int index) const {
    return index >= 0 && index < GetCausedCount() ? m_pLinks->caused[static_cast<size_t>(index)]
                                                  : nullptr;
}

int CQVUpdate::IsTopLevel() const {
    return m_pLinks->topLevel ? 1 : 0;
}

void CQVUpdate::SetTopLevel(int topLevel) {
    m_pLinks->topLevel = topLevel != 0;
}

HQVUPDATE CQVUpdate::GetHandle() {
    if (!m_pLinks->handle) m_pLinks->handle = NewHandle(HandleKind::kUpdate, this);
    return m_pLinks->handle;
}

// --- The kinds ----------------------------------------------------------------------------------
CQVDoCreate::CQVDoCreate(CQVObject* object)
    : CQVUpdate(CQVRepository::m_nDoCreate, object, nullptr, QV_CATEGORY_CREATE) {}
CQVDoCreate::~CQVDoCreate() = default;
KDMRC CQVDoCreate::Execute() {
    return m_pObject ? m_pObject->ServerCreate() : static_cast<KDMRC>(QV_NOT_FOUND);
}

CQVDoDelete::CQVDoDelete(CQVObject* object)
    : CQVUpdate(CQVRepository::m_nDoDelete, object, nullptr, QV_CATEGORY_DELETE) {}
CQVDoDelete::~CQVDoDelete() = default;
KDMRC CQVDoDelete::Execute() {
    return m_pObject ? m_pObject->ServerDelete() : static_cast<KDMRC>(QV_NOT_FOUND);
}

CQVDoSetProperty::CQVDoSetProperty(CQVObject* object, CQVObject* target, const char* name)
    : CQVUpdate(CQVRepository::m_nDoSetProperty, object, target, QV_CATEGORY_CHANGE),
      m_strName(name ? name : "") {}
CQVDoSetProperty::~CQVDoSetProperty() = default;
KDMRC CQVDoSetProperty::Execute() {
    return m_pObject ? m_pObject->ServerSetProperty(m_strName) : static_cast<KDMRC>(QV_NOT_FOUND);
}

CQVDoSetPhysicalProp::CQVDoSetPhysicalProp(CQVObject* object, CQVObject* target,
                                           const CQVProperty& property)
    : CQVUpdate(CQVRepository::m_nDoSetPhysicalProp, object, target, QV_CATEGORY_CHANGE),
      m_Property(property) {}
CQVDoSetPhysicalProp::~CQVDoSetPhysicalProp() = default;
KDMRC CQVDoSetPhysicalProp::Execute() {
    return m_pObject ? m_pObject->ServerSetPhysicalProp(&m_Property)
                     : static_cast<KDMRC>(QV_NOT_FOUND);
}

CQVDoSetFeature::CQVDoSetFeature(CQVObject* object, CQVObject* target, unsigned short featureId,
                                 CQVObject* display, int category)
    : CQVUpdate(CQVRepository::m_nDoSetFeature, object, target, category), m_nFeatureId(featureId),
      m_pDisplay(display) {
    m_wStatus |= QV_UPDATE_GRAPHICAL;
    Hold(display);
}
CQVDoSetFeature::~CQVDoSetFeature() {
    Release(m_pDisplay);
}
KDMRC CQVDoSetFeature::Execute() {
    return m_pObject ? m_pObject->ServerSetFeature(m_nFeatureId, 0, m_pDisplay)
                     : static_cast<KDMRC>(QV_NOT_FOUND);
}

CQVDoAddMember::CQVDoAddMember(CQVObject* area, CQVObject* target, CQVObject* member, int category)
    : CQVUpdate(CQVRepository::m_nDoAddMember, area, target, category), m_pMember(member) {
    Hold(member);
}
CQVDoAddMember::~CQVDoAddMember() {
    Release(m_pMember);
}
KDMRC CQVDoAddMember::Execute() {
    return m_pObject ? m_pObject->ServerAddMember(m_pMember) : static_cast<KDMRC>(QV_NOT_FOUND);
}

CQVDoRemoveMember::CQVDoRemoveMember(CQVObject* area, CQVObject* target, CQVObject* member)
    : CQVUpdate(CQVRepository::m_nDoRemoveMember, area, target, QV_CATEGORY_CHANGE),
      m_pMember(member) {
    Hold(member);
}
CQVDoRemoveMember::~CQVDoRemoveMember() {
    Release(m_pMember);
}
KDMRC CQVDoRemoveMember::Execute() {
    return m_pObject ? m_pObject->ServerRemoveMember(m_pMember) : static_cast<KDMRC>(QV_NOT_FOUND);
}
