// Physical properties: CQVProperty, the ordered store CQVDefaultPhysPropHandler, its iterator
// CQVPhysPropIter, and the catalogue look-ups of physical property ids and names.
//
// A store keeps its entries in the order they were first set, each in a block of its own that
// holds it in place: setting or finding an entry walks it. Names of ids are cached per
// repository (property ids are never reused in one).
#include <cstring>

#include "model/internal.h"
#include "store/catalogue.h"

namespace objmodel {

long PhysPropId(const char* name, unsigned short classId) {
    if (!name || !S().repoInUse) return 0;
    int64_t id = 0;
    // A property of the class is preferred to one of any class.
    Catalogue::PhysPropIdPreferringClass(RepoDb(), name, classId, &id);
    return static_cast<long>(id);
}

const CString& PhysPropName(unsigned short id) {
    static const CString kNone;
    State& s = S();
    if (!id || !s.repoInUse) return kNone;
    if (s.physPropNamesRepo != s.repoInUse) {
        s.physPropNamesById.clear();
        s.physPropNamesRepo = s.repoInUse;
    }
    if (id < s.physPropNamesById.size() && s.physPropNamesById[id]) return *s.physPropNamesById[id];
    const std::pair<uint32_t, unsigned short> key{s.repoInUse, id};
    auto it = s.physPropNames.find(key);
    if (it == s.physPropNames.end()) {
        std::string name;
        bool found = false;
        Catalogue::PropName(RepoDb(), id, &name, &found);
        if (!found) return kNone;
        it = s.physPropNames.emplace(key, name.c_str()).first;
    }
    if (id >= s.physPropNamesById.size()) s.physPropNamesById.resize(id + 1u, nullptr);
    s.physPropNamesById[id] = &it->second;
    return it->second;
}

} // namespace objmodel

using namespace objmodel;

// --- CQVProperty --------------------------------------------------------------------------------
CQVProperty::CQVProperty() : CQVProperty(0, "") {}

CQVProperty::CQVProperty(unsigned short id, const char* name)
    : m_nId(id), m_nKind(QV_PHYSPROP_EMPTY), m_strName(name ? name : ""), m_nNumber(0),
      m_nObjectId(0), m_bNew(0), m_pObject(nullptr), m_bChanged(0) {}

CQVProperty::CQVProperty(unsigned short id, const CString& name)
    : m_nId(id), m_nKind(QV_PHYSPROP_EMPTY), m_strName(name), m_nNumber(0), m_nObjectId(0),
      m_bNew(0), m_pObject(nullptr), m_bChanged(0) {}

CQVProperty::CQVProperty(const CQVProperty& other)
    : m_nId(other.m_nId), m_nKind(other.m_nKind), m_strName(other.m_strName),
      m_nNumber(other.m_nNumber), m_strText(other.m_strText), m_nObjectId(other.m_nObjectId),
      m_bNew(other.m_bNew), m_pObject(other.m_pObject), m_bChanged(other.m_bChanged) {}

CQVProperty& CQVProperty::operator=(const CQVProperty& other) {
    if (this == &other) return *this;
    m_nId = other.m_nId;
    m_strName = other.m_strName;
    m_nKind = other.m_nKind;
    m_nNumber = other.m_nNumber;
    m_strText = other.m_strText;
    m_nObjectId = other.m_nObjectId;
    m_pObject = other.m_pObject;
    m_bNew = other.m_bNew;
    m_bChanged = other.m_bChanged;
    return *this;
}

CQVProperty::~CQVProperty() = default;

uint32_t CQVProperty::GetObjectId() const {
    return m_pObject ? m_pObject->GetId() : m_nObjectId;
}

const char* CQVProperty::GetText() const {
    switch (m_nKind) {
    case QV_PHYSPROP_TEXT:
        return m_strText;
    case QV_PHYSPROP_NUMBER:
        m_strBuffer.Format("%lu", m_nNumber);
        return m_strBuffer;
    case QV_PHYSPROP_OBJECT:
        m_strBuffer.Format("%lu", static_cast<unsigned long>(GetObjectId()));
        return m_strBuffer;
    default:
        return "";
    }
}

bool CQVProperty::SameValue(const CQVProperty& other) const {
    if (m_nKind != other.m_nKind) return false;
    switch (m_nKind) {
    case QV_PHYSPROP_NUMBER:
        return m_nNumber == other.m_nNumber;
    case QV_PHYSPROP_TEXT:
        return std::strcmp(m_strText, other.m_strText) == 0;
    case QV_PHYSPROP_OBJECT:
        return GetObjectId() == other.GetObjectId();
    default:
        return true;
    }
}

// --- CQVDefaultPhysPropHandler ------------------------------------------------------------------
// The entries are a chain of blocks, one an entry, each with the link to the next: a store of n
// entries is n blocks, none before its first entry, and no entry ever moves (a pointer to an
// entry stays good until the store is cleared). A loaded model has tens of thousands of objects
// with a few entries each, and a run makes tens of thousands more: a block holds exactly its
// entry (80 bytes, an allocator size class of its own), where blocks of several entries left
// room unused in every store that stopped short of a block's end. Setting an entry finds it or
// makes it in one walk; counting and reaching an entry by its place walk the chain (stores hold
// tens of entries, not thousands).
struct CQVDefaultPhysPropHandler::Store {
    Store(unsigned short id, const CString& name) : entry(id, name) {}
    Store* next = nullptr;
    CQVProperty entry;

    // Destroys every entry of the chain from first.
    static void Free(Store* first) {
        while (first) {
            Store* next = first->next;
            delete first;
            first = next;
        }
    }
    // The entry of the id, or else a new entry of it at the end (*added says which).
    static CQVProperty* FindOrAdd(Store*& first, unsigned short id, bool* added) {
        Store** end = &first;
        for (; *end; end = &(*end)->next)
            if ((*end)->entry.m_nId == id) {
                *added = false;
                return &(*end)->entry;
            }
        *end = new Store(id, PhysPropName(id));
        *added = true;
        return &(*end)->entry;
    }
    // f(entry) for each entry in order until f answers true; that entry (null when none).
    template <typename F> static CQVProperty* Find(Store* first, F f) {
        for (Store* block = first; block; block = block->next)
            if (f(&block->entry)) return &block->entry;
        return nullptr;
    }
};

CQVDefaultPhysPropHandler::CQVDefaultPhysPropHandler() : m_pStore(nullptr) {}

CQVDefaultPhysPropHandler::~CQVDefaultPhysPropHandler() {
    Store::Free(m_pStore);
}

CQVObject* CQVDefaultPhysPropHandler::GetPhysPropOwner() {
    return nullptr;
}

namespace {

// The entry to set for a mode, or null when mode -1 finds one already.
CQVProperty* Prepared(CQVProperty* entry, bool existed, int mode, int isNew) {
    if (mode < 0) {
        if (existed) return nullptr;
        entry->m_bNew = isNew ? 1 : 0;
        return nullptr;
    }
    entry->m_bNew = isNew ? 1 : 0;
    entry->m_bChanged = mode > 0 ? 1 : 0;
    return entry;
}

} // namespace

int CQVDefaultPhysPropHandler::DFLTSetPhysicalProp(unsigned short id, CQVObject* value, int mode,
                                                   int isNew) {
    if (!id) return 0;
    bool added = false;
    CQVProperty* const entry = Store::FindOrAdd(m_pStore, id, &added);
    if (CQVProperty* p = Prepared(entry, !added, mode, isNew)) {
        p->m_nKind = QV_PHYSPROP_OBJECT;
        p->m_pObject = value;
        p->m_nObjectId = value ? value->GetId() : 0;
    }
    return 1;
}

int CQVDefaultPhysPropHandler::DFLTSetPhysicalProp(unsigned short id, const char* text, int mode,
                                                   int isNew) {
    if (!id) return 0;
    bool added = false;
    CQVProperty* const entry = Store::FindOrAdd(m_pStore, id, &added);
    if (CQVProperty* p = Prepared(entry, !added, mode, isNew)) {
        p->m_nKind = QV_PHYSPROP_TEXT;
        p->m_strText = text ? text : "";
    }
    return 1;
}

int CQVDefaultPhysPropHandler::DFLTSetPhysicalProp(unsigned short id, unsigned long number,
                                                   int mode, int isNew) {
    if (!id) return 0;
    bool added = false;
    CQVProperty* const entry = Store::FindOrAdd(m_pStore, id, &added);
    if (CQVProperty* p = Prepared(entry, !added, mode, isNew)) {
        p->m_nKind = QV_PHYSPROP_NUMBER;
        p->m_nNumber = number;
    }
    return 1;
}

int CQVDefaultPhysPropHandler::DFLTGetPhysicalPropCount() {
    return GetStoredCount();
}

CQVProperty* CQVDefaultPhysPropHandler::DFLTFindProperty(const char* name) {
    if (!name) return nullptr;
    const CQVProperty* p = Store::Find(
        m_pStore, [name](const CQVProperty* e) { return std::strcmp(e->m_strName, name) == 0; });
    return p ? new CQVProperty(*p) : nullptr;
}

CQVProperty* CQVDefaultPhysPropHandler::DFLTFindProperty(unsigned short id) {
    const CQVProperty* p = GetStoredProperty(id);
    return p ? new CQVProperty(*p) : nullptr;
}

CQVPhysPropIter* CQVDefaultPhysPropHandler::DFLTGetPropertyIterator() {
    return new CQVPhysPropIter(this);
}

void CQVDefaultPhysPropHandler::DFLTClearPhysicalProps() {
    Store* gone = m_pStore;
    m_pStore = nullptr;
    Store::Free(gone);
}

int CQVDefaultPhysPropHandler::GetStoredCount() const {
    int count = 0;
    for (const Store* block = m_pStore; block; block = block->next)
        ++count;
    return count;
}

CQVProperty* CQVDefaultPhysPropHandler::GetStoredAt(int index) const {
    if (index < 0) return nullptr;
    for (Store* block = m_pStore; block; block = block->next)
        if (index-- == 0) return &block->entry;
    return nullptr;
}

CQVProperty* CQVDefaultPhysPropHandler::GetStoredProperty(unsigned short id) const {
    return Store::Find(m_pStore, [id](const CQVProperty* e) { return e->m_nId == id; });
}

// --- CQVPhysPropIter ----------------------------------------------------------------------------
CQVPhysPropIter::CQVPhysPropIter(CQVDefaultPhysPropHandler* handler)
    : m_pHandler(handler), m_nPos(-1) {}

CQVPhysPropIter::~CQVPhysPropIter() = default;

int CQVPhysPropIter::Advance() {
    // Past the end already, or now: no entry at the place (a count would walk the whole store).
    if (!m_pHandler || (m_nPos >= 0 && !m_pHandler->GetStoredAt(m_nPos))) return 0;
    ++m_nPos;
    return m_pHandler->GetStoredAt(m_nPos) ? 1 : 0;
}

int CQVPhysPropIter::IncludeCurrent() {
    const CQVProperty* p = GetValue();
    return p && p->m_nKind != QV_PHYSPROP_EMPTY ? 1 : 0;
}

CQVProperty* CQVPhysPropIter::GetValue() {
    return m_pHandler ? m_pHandler->GetStoredAt(m_nPos) : nullptr;
}

void CQVPhysPropIter::Initialize() {
    m_nPos = -1;
}

CQVProperty* CQVPhysPropIter::Next() {
    while (Advance())
        if (IncludeCurrent()) return GetValue();
    return nullptr;
}
