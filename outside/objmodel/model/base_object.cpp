// CQVBaseObject: a model object with a physical-property store (the handler part it mixes in)
// and an in-memory feature cache; its comparison with its twin (IsModified) and its typed create.
//
// Feature look-ups walk the cache (a few features per object). IsModified walks the object's
// in-memory properties, its store and its features once, asking the twin for each.
#include <cstring>

#include "model/internal.h"
#include "model/kind_cache.h"
#include "model/twin_compare.h"
#include "store/catalogue.h"

using namespace objmodel;

namespace {

// Feature id by name: the repository's catalogue, else the built-in ids; 0 when unknown.
unsigned short FeatureIdByName(const char* name) {
    if (!name) return 0;
    if (S().repoInUse) {
        int64_t id = 0;
        Catalogue::FeatureId(RepoDb(), name, &id);
        if (id) return static_cast<unsigned short>(id);
    }
    if (std::strcmp(name, "Rectangle") == 0) return 1;
    if (std::strcmp(name, "Name") == 0) return 2;
    return 0;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// Made with the first feature: most objects of a loaded model have none.
struct CQVBaseObject::Features {
    std::vector<QVFEATURE> list;
};

CQVBaseObject::CQVBaseObject(unsigned short classId, const char* name, CQVObject* context,
                             uint32_t id)
    : CQVObject(classId, name, context, id), m_pFeatures(nullptr) {}

CQVBaseObject::~CQVBaseObject() {
    delete m_pFeatures;
}

CQVObject* CQVBaseObject::GetPhysPropOwner() {
    return this;
}

// --- Physical properties ------------------------------------------------------------------------
int CQVBaseObject::SetPhysicalProp(const char* name, CQVObject* value) {
    const unsigned short id = static_cast<unsigned short>(PhysPropId(name, GetClassId()));
    if (!id || std::strcmp(name, "Name") == 0) return 0;
    const CQVProperty* old = GetStoredProperty(id);
    return DFLTSetPhysicalProp(id, value, 1, old ? old->m_bNew : 1);
}

int CQVBaseObject::SetPhysicalProp(const char* name, const char* text) {
    if (name && std::strcmp(name, "Name") == 0) {
        // The name is the object's name, never an entry of the store.
        SetName(text);
        return 1;
    }
    const unsigned short id = static_cast<unsigned short>(PhysPropId(name, GetClassId()));
    if (!id) return 0;
    const CQVProperty* old = GetStoredProperty(id);
    return DFLTSetPhysicalProp(id, text, 1, old ? old->m_bNew : 1);
}

int CQVBaseObject::SetPhysicalProp(const char* name, unsigned long number) {
    const unsigned short id = static_cast<unsigned short>(PhysPropId(name, GetClassId()));
    if (!id || std::strcmp(name, "Name") == 0) return 0;
    const CQVProperty* old = GetStoredProperty(id);
    return DFLTSetPhysicalProp(id, number, 1, old ? old->m_bNew : 1);
}

int CQVBaseObject::GetPhysicalPropCount() {
    return DFLTGetPhysicalPropCount();
}

CQVProperty* CQVBaseObject::FindProperty(const char* name) {
    if (name && std::strcmp(name, "Name") == 0) {
        CQVProperty* p =
            new CQVProperty(static_cast<unsigned short>(PhysPropId(name, GetClassId())), name);
        p->m_nKind = QV_PHYSPROP_TEXT;
        p->m_strText = GetName();
        return p;
    }
    return DFLTFindProperty(name);
}

CQVProperty* CQVBaseObject::FindProperty(unsigned short id) {
    return DFLTFindProperty(id);
}

void CQVBaseObject::ClearPhysicalProps() {
    DFLTClearPhysicalProps();
}

CQVPhysPropIter* CQVBaseObject::GetPropertyIterator() {
    return DFLTGetPropertyIterator();
}

// --- Features -----------------------------------------------------------------------------------
int CQVBaseObject::SetFeature(const char* name, const char* texts, CQVObject* display,
                              const RECT& rect, int flags) {
    const unsigned short id = FeatureIdByName(name);
    if (!id) return -1;
    int index = FindFeature(id, 0, display);
    if (index < 0) {
        if (!m_pFeatures) m_pFeatures = new Features;
        m_pFeatures->list.push_back(QVFEATURE{});
        index = GetFeatureCount() - 1;
    }
    QVFEATURE& f = m_pFeatures->list[static_cast<size_t>(index)];
    f.nFeatureId = id;
    f.strName = name;
    f.strTexts = texts ? texts : "";
    f.pDisplay = display;
    f.nDisplayId = display ? display->GetId() : 0;
    f.rect = rect;
    f.nFlags = flags;
    return index;
}

int CQVBaseObject::FindFeature(unsigned short featureId, int instance, CQVObject* display) {
    int seen = 0;
    for (int i = 0; i < GetFeatureCount(); ++i) {
        const QVFEATURE* f = GetFeature(i);
        if (!f) break;
        if (f->nFeatureId == featureId && f->pDisplay == display && seen++ == instance) return i;
    }
    return -1;
}

int CQVBaseObject::GetFeatureCount() {
    return m_pFeatures ? static_cast<int>(m_pFeatures->list.size()) : 0;
}

const QVFEATURE* CQVBaseObject::GetFeature(int index) const {
    if (!m_pFeatures || index < 0 || static_cast<size_t>(index) >= m_pFeatures->list.size())
        return nullptr;
    return &m_pFeatures->list[static_cast<size_t>(index)];
}

// --- Comparison ---------------------------------------------------------------------------------
int CQVBaseObject::IsModified() {
    CQVObject* twin = GetTwin();
    if (!twin) return 1;
    if (ValuesDifferFromTwin(this)) return 1;
    if (GetFeatureCount() == 0) return 0;
    static KindCache<CQVBaseObject> baseObjects;
    CQVBaseObject* other = baseObjects.As(twin);
    for (int i = 0; i < GetFeatureCount() && GetFeature(i); ++i) {
        const QVFEATURE& f = m_pFeatures->list[static_cast<size_t>(i)];
        CQVObject* display = f.pDisplay ? f.pDisplay->GetTwin() : nullptr;
        if (f.pDisplay && !display) continue; // a feature of a display the target lacks
        if (!other) return 1;
        int instance = 0;
        for (int k = 0; k < i; ++k) {
            const QVFEATURE& e = m_pFeatures->list[static_cast<size_t>(k)];
            instance += e.nFeatureId == f.nFeatureId && e.pDisplay == f.pDisplay ? 1 : 0;
        }
        const QVFEATURE* t = other->GetFeature(other->FindFeature(f.nFeatureId, instance, display));
        if (!t || std::strcmp(t->strTexts, f.strTexts) != 0 || !SameRect(t->rect, f.rect)) return 1;
    }
    return 0;
}

CQVObject* CQVBaseObject::TransformTo(CQVObject* targetUnit) {
    return CQVObject::TransformTo(targetUnit);
}

// --- Typed create -------------------------------------------------------------------------------
KDMRC CQVBaseObject::ServerCreate() {
    if (m_pDisplayUpdateScript) { // a dry run opens no transaction
        const KDMRC rc = ServerCreate(0);
        return rc == 0 ? ServerCreateProperties() : rc;
    }
    Tx tx(RepoDb());
    KDMRC rc = tx.Status();
    if (rc == 0) rc = ServerCreate(0);
    if (rc == 0) rc = ServerCreateProperties();
    if (rc == 0) rc = tx.Commit();
    return rc;
}

KDMRC CQVBaseObject::ServerCreateProperties() {
    std::vector<std::string> texts;
    for (const auto& [name, value] : Data()->props)
        if (value.isText && TextPropId(name.c_str()) > 0) texts.push_back(name);
    KDMRC rc = 0;
    for (const std::string& name : texts)
        if (rc == 0) rc = ServerSetProperty(name.c_str());
    CQVPhysPropIter* it = GetPropertyIterator();
    if (it) {
        for (CQVProperty* p = it->Next(); p && rc == 0; p = it->Next())
            rc = ServerSetPhysicalProp(p);
        delete it;
    }
    return rc;
}
