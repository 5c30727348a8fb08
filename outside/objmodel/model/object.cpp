// CQVObject: identity, uses, ownership, in-memory properties and the base server operations;
// CQVIterator, CQVLibrary, CQVApplication, CQVAbstractAppCallback and CQVFactoryContext.
//
// Ownership: a child is always in its container's children (SetContext keeps it so), and the
// container drops it before it goes itself, so no child outlives its container with a context
// that names it. Freeing an object forgets it in every text-property handler, every subject
// area it is a member of and the id index. Freeing costs the children's freeing plus a walk of
// the live text-property handlers.
#include <algorithm>
#include <cstring>

#include "model/internal.h"
#include "store/sessions.h"
#include "model/writes.h"
#include "trace/trace.h"
#include "platform/mfc/map.h"

using namespace objmodel;

// The library's own factory until a host installs one.
CQVClassFactory* CQVObject::m_pClassFactory = QVDefaultClassFactory();
CQVRepository* CQVObject::m_pCurrentRepository = nullptr;
CQVUpdateScript* CQVObject::m_pDisplayUpdateScript = nullptr;
int CQVObject::m_bInstalling = 0;

namespace {

// Classes whose objects belong to their container (model objects): everything but
// repositories, libraries, units, users, profiles, permission objects and lists.
bool JoinsContainer(unsigned short classId) {
    switch (classId) {
    case QV_CLASS_REPOSITORY:
    case QV_CLASS_LIBRARY:
    case QV_CLASS_DIAGRAM:
    case QV_CLASS_USER:
    case QV_CLASS_PROFILE:
    case QV_CLASS_PERM_OBJECT:
        return false;
    default:
        break;
    }
    if (classId >= QV_CLASS_LIST_REPOSITORIES && classId <= QV_CLASS_LIST_LIBRARIES) return false;
    if (classId >= QV_FIRST_PLUGIN_CLASS) return ClassKind(classId) == 4;
    return true;
}

// While a display script is made (a dry run), the base server operations write nothing: they
// add the display item of the update being dispatched (AddToScript, update/display.cpp).
bool Displaying(CQVObject* object) {
    if (!CQVObject::m_pDisplayUpdateScript) return false;
    object->AddToScript(nullptr);
    return true;
}

// Takes child out of a container's children; children usually go last first, so the search
// starts at the end.
void RemoveChild(std::vector<CQVObject*>& children, CQVObject* child) {
    for (size_t i = children.size(); i-- > 0;)
        if (children[i] == child) {
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// Adds object and everything below it to out.
void CollectBelow(CQVObject* object, std::set<void*>* out) {
    for (int i = 0; i < object->GetChildCount(); ++i) {
        CQVObject* child = object->GetChild(i);
        if (out->insert(child).second) CollectBelow(child, out);
    }
}

} // namespace

// --- CQVFactoryContext --------------------------------------------------------------------------
CQVFactoryContext::CQVFactoryContext()
    : m_nClassId(0), m_nId(0), m_nSubjectAreaId(0), m_bArchive(0), m_nParentId(0), m_nParentRel(0) {
}

CQVFactoryContext::CQVFactoryContext(unsigned short classId, const char* name, uint32_t id)
    : m_strName(name ? name : ""), m_nClassId(classId), m_nId(id), m_nSubjectAreaId(0),
      m_bArchive(0), m_nParentId(0), m_nParentRel(0) {}

CQVFactoryContext::~CQVFactoryContext() = default;

void CQVFactoryContext::Clear() {
    m_strName.Empty();
    m_nClassId = 0;
    m_nId = m_nSubjectAreaId = m_nParentId = 0;
    m_bArchive = 0;
    m_nParentRel = 0;
}

// --- CQVObject ----------------------------------------------------------------------------------
namespace {

// An object's name: the lent name of the creation that runs when `name` is its text (sharing
// its characters), else a copy of `name`.
CString ObjectName(const char* name) {
    if (!name) return CString();
    const CString* lent = S().lentName;
    if (lent && name == static_cast<const char*>(*lent) &&
        std::strlen(name) == static_cast<size_t>(lent->GetLength()))
        return *lent;
    return CString(name);
}

} // namespace

CQVObject::CQVObject(unsigned short classId, const char* name, CQVObject* context, uint32_t id)
    : m_nId(id), m_nClassId(classId), m_nBuiltClass(classId), m_nParentId(0), m_nParentClass(0),
      m_nParentRel(0), m_nVersion(0), m_nOpenMode(0), m_nStateWord(0), m_nOriginId(id),
      m_strName(ObjectName(name)), m_pContext(nullptr), m_pTwin(nullptr), m_nUses(1),
      m_pData(new CQVObjectData) {
    m_pData->repository = RepositoryInUse();
    if (context) {
        if (JoinsContainer(classId)) {
            m_pContext = context;
            context->m_pData->children.push_back(this);
        } else {
            // A unit, library or list only names its container; it may outlive it.
            m_pData->containerId = context->GetId();
        }
    }
    Register(this);
}

CQVObject::~CQVObject() {
    Unregister(this);
    ClearHandles(this);
    for (CQVTextPropHandler* handler : S().textPropHandlers)
        handler->ForgetObject(this);
    std::vector<CQVObject*> areas;
    areas.swap(m_pData->memberOf);
    for (CQVObject* area : areas)
        static_cast<CQVSubjectArea*>(area)->ForgetMember(this);
    if (m_pContext) {
        RemoveChild(m_pContext->m_pData->children, this);
        m_pContext = nullptr;
    }
    // Children left when the object was deleted without its last Drop: their first use is
    // ours; a child that survives elsewhere loses its context.
    std::vector<CQVObject*> children;
    children.swap(m_pData->children);
    for (CQVObject* child : children) {
        child->m_pContext = nullptr;
        child->Drop();
    }
    for (CQVObject* element : m_pData->TakeElements())
        element->Drop();
    if (m_pTwin && m_pTwin->m_pTwin == this) m_pTwin->m_pTwin = nullptr;
    delete m_pData;
}

long CQVObject::AddUse() {
    return ++m_nUses;
}

long CQVObject::Drop() {
    // Uses given back while the object is being freed change nothing.
    if (m_nUses <= 0 || m_pData->dying) return 0;
    const long left = --m_nUses;
    if (left == 0) {
        m_pData->dying = true;
        ReleaseChildren(); // while the derived parts still exist
        delete this;
    }
    return left;
}

void CQVObject::ReleaseChildren() {
    // Freeing a child waits on memory for the child, its private part and its registration;
    // for a unit of thousands of objects the children a few places ahead are asked for early so
    // that those waits overlap (each is read only after the frees before it, while it lives).
    // Freeing reads every field of the private part (its three cache lines) and the first two
    // lines of the object.
    constexpr size_t kAhead = 8;
    std::vector<CQVObject*>& children = m_pData->children;
    while (!children.empty()) {
        const size_t n = children.size();
        if (n > kAhead) {
            const char* child = reinterpret_cast<const char*>(children[n - 1 - kAhead]);
            __builtin_prefetch(child);
            __builtin_prefetch(child + 64);
        }
        if (n > kAhead / 2) {
            const char* data = reinterpret_cast<const char*>(children[n - 1 - kAhead / 2]->m_pData);
            __builtin_prefetch(data);
            __builtin_prefetch(data + 64);
            __builtin_prefetch(data + 128);
        }
        if (n > kAhead / 4) PrefetchRegistration(children[n - 1 - kAhead / 4]);
        CQVObject* child = children.back();
        child->Drop(); // a freed child takes itself out of children
        if (!children.empty() && children.back() == child) {
            // It lives on elsewhere: it is no longer ours.
            children.pop_back();
            child->m_pContext = nullptr;
        }
    }
}

void CQVObject::SetId(uint32_t id) {
    m_nId = id;
    if (id)
        MakePrimary(this);
    else
        Unindex(this);
}

void CQVObject::SetContext(CQVObject* context) {
    if (context == m_pContext) return;
    for (CQVObject* c = context; c; c = c->m_pContext)
        if (c == this) return;
    if (m_pContext) RemoveChild(m_pContext->m_pData->children, this);
    m_pContext = context;
    if (context) context->m_pData->children.push_back(this);
}

CQVObject* CQVObject::GetLibrary() const {
    for (CQVObject* c = m_pContext; c; c = c->m_pContext)
        if (c->GetClassId() == QV_CLASS_LIBRARY) return c;
    if (m_pData->libraryId) return FindById(m_pData->libraryId);
    return nullptr;
}

int CQVObject::GetChildCount() const {
    return static_cast<int>(m_pData->children.size());
}

CQVObject* CQVObject::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return m_pData->children[index];
}

HQVOBJ CQVObject::GetHandle() {
    return LentHandle(this);
}

const char* CQVObject::GetName() const {
    return m_strName;
}

void CQVObject::SetName(const char* name) {
    m_strName = name ? name : "";
}

int CQVObject::Eval(int param, CString& text, long& value) {
    switch (param) {
    case 0:
    case 6:
        value = static_cast<long>(m_nId);
        text.Format("%lu", static_cast<unsigned long>(m_nId));
        return 1;
    case 1:
        text = m_strName;
        return 1;
    case 2:
        value = m_nClassId;
        break;
    case 3:
        value = static_cast<long>(m_pData->containerId ? m_pData->containerId
                                  : m_pContext         ? m_pContext->GetId()
                                                       : 0);
        break;
    case 4:
        value = static_cast<long>(m_pData->unitId);
        break;
    case 5:
        value = static_cast<long>(m_pData->libraryId);
        break;
    case 7:
        value = static_cast<long>(m_nVersion);
        break;
    case 8:
        value = static_cast<long>(m_nParentId);
        break;
    case 9:
        value = static_cast<long>(S().sessionId);
        break;
    default:
        return 0;
    }
    text.Format("%ld", value);
    return 1;
}

int CQVObject::CompareIdentity(CQVObject* other) {
    if (!other || other->GetClassId() != GetClassId()) return 1;
    if (m_nId && m_nId == other->GetId()) return 3;
    if (m_nOriginId && m_nOriginId == other->GetOriginId()) return 3;
    return std::strcmp(GetName(), other->GetName()) == 0 ? 3 : 1;
}

int CQVObject::CompareIdentity(CQVFactoryContext* context) {
    if (!context || context->m_nClassId != GetClassId()) return 1;
    if (m_nId && m_nId == context->m_nId) return 3;
    return std::strcmp(GetName(), context->m_strName) == 0 ? 3 : 1;
}

int CQVObject::IsModified() {
    return (m_nStateWord & QV_STATE_CHANGED) || !m_pTwin ? 1 : 0;
}

CQVObject* CQVObject::TransformTo(CQVObject*) {
    return m_pTwin ? m_pTwin : this;
}

int CQVObject::SetPhysicalProp(const char*, CQVObject*) {
    return 0;
}
int CQVObject::SetPhysicalProp(const char*, const char*) {
    return 0;
}
int CQVObject::SetPhysicalProp(const char*, unsigned long) {
    return 0;
}
int CQVObject::GetPhysicalPropCount() {
    return 0;
}
CQVProperty* CQVObject::FindProperty(const char*) {
    return nullptr;
}
CQVProperty* CQVObject::FindProperty(unsigned short) {
    return nullptr;
}
void CQVObject::ClearPhysicalProps() {}
CQVPhysPropIter* CQVObject::GetPropertyIterator() {
    return nullptr;
}

KDMRC CQVObject::SetProperty(const char* name, int type, int length, const void* data) {
    if (!name || !data) return QV_BAD_HANDLE;
    if (type == QV_PROP_NUMBER) {
        long v = 0;
        if (length == 1)
            v = *static_cast<const unsigned char*>(data);
        else if (length == 2) {
            int16_t s;
            std::memcpy(&s, data, 2);
            v = s;
        } else if (length == 4) {
            int32_t s;
            std::memcpy(&s, data, 4);
            v = s;
        } else if (length == 8) {
            int64_t s;
            std::memcpy(&s, data, 8);
            v = static_cast<long>(s);
        } else
            return QV_BAD_HANDLE;
        CQVObjectData::Value& value = m_pData->props[name];
        value.isText = false;
        value.number = v;
    } else if (type == QV_PROP_TEXT) {
        const char* text = static_cast<const char*>(data);
        std::string s = length < 0 ? std::string(text) : std::string(text, text + length);
        const size_t nul = s.find('\0');
        if (nul != std::string::npos) s.resize(nul);
        if (std::strcmp(name, "Name") == 0) {
            SetName(s.c_str());
        } else if (std::strcmp(name, "Description") == 0) {
            m_pData->description = s;
        } else {
            CQVObjectData::Value& value = m_pData->props[name];
            value.isText = true;
            value.text = s;
        }
    } else {
        return QV_BAD_HANDLE;
    }
    m_nStateWord |= QV_STATE_CHANGED;
    return 0;
}

KDMRC CQVObject::GetProperty(const char* name, int type, int length, void* data) {
    if (!name || !data) return QV_BAD_HANDLE;
    CQVObjectData::Value found;
    bool have = false;
    if (std::strcmp(name, "Name") == 0) {
        found.isText = true;
        found.text = GetName();
        have = true;
    } else if (std::strcmp(name, "Description") == 0) {
        found.isText = true;
        found.text = m_pData->description;
        have = true;
    } else if (std::strcmp(name, "Id") == 0) {
        found.number = static_cast<long>(m_nId);
        have = true;
    } else {
        auto it = m_pData->props.find(name);
        if (it != m_pData->props.end()) {
            found = it->second;
            have = true;
        }
    }
    if (!have) return QV_NOT_FOUND;
    if (type == QV_PROP_NUMBER) {
        long v = found.isText ? std::strtol(found.text.c_str(), nullptr, 10) : found.number;
        if (length == 1) {
            const unsigned char b = static_cast<unsigned char>(v);
            std::memcpy(data, &b, 1);
        } else if (length == 2) {
            const int16_t s = static_cast<int16_t>(v);
            std::memcpy(data, &s, 2);
        } else if (length == 4) {
            const int32_t s = static_cast<int32_t>(v);
            std::memcpy(data, &s, 4);
        } else if (length == 8) {
            const int64_t s = v;
            std::memcpy(data, &s, 8);
        } else
            return QV_BAD_HANDLE;
        return 0;
    }
    std::string text = found.isText ? found.text : std::to_string(found.number);
    if (type == QV_PROP_TEXT) {
        if (length <= 0) return QV_BAD_HANDLE;
        const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
        std::memcpy(data, text.data(), n);
        static_cast<char*>(data)[n] = '\0';
        return 0;
    }
    if (type == QV_PROP_TEXTPTR) {
        m_pData->X().textBuffer = text;
        *static_cast<const char**>(data) = m_pData->X().textBuffer.c_str();
        return 0;
    }
    return QV_BAD_HANDLE;
}

CQVTextPropHandler* CQVObject::GetTextPropHandler() {
    return nullptr;
}

namespace {
// A write of the base operations, traced with its result.
KDMRC Traced(const char* operation, CQVObject* object, KDMRC rc, const char* detail = "") {
    TraceEvent(operation, object->GetId(), object->GetClassId(), rc, detail ? detail : "");
    return rc;
}
} // namespace

KDMRC CQVObject::ServerOpen(int mode) {
    if (!m_nId) return QV_NOT_FOUND;
    KDMRC rc = LoadHeader(this);
    if (rc != 0) return rc;
    const bool isVersion = m_pData->typeCode == 6 || m_nParentRel == 1;
    if (isVersion && (mode & QV_OPEN_LOCK)) return QV_STALE;
    int access = (mode & QV_OPEN_LOCK)       ? QV_ACCESS_LOCKED
                 : (mode & QV_OPEN_READONLY) ? QV_ACCESS_READONLY
                                             : QV_ACCESS_READWRITE;
    if (isVersion) access = QV_ACCESS_READONLY;
    if (mode & QV_OPEN_LOCK) {
        rc = GrantLock(m_nId, QV_LOCK_EDIT);
        if (rc != 0) return rc;
        m_pData->X().lockUses[QV_LOCK_EDIT]++;
    }
    if (!(mode & QV_OPEN_RESUME) || m_pData->access == 0) {
        rc = RecordAccess(m_nId, access);
        if (rc != 0) {
            if (mode & QV_OPEN_LOCK) {
                ReleaseLock(m_nId, QV_LOCK_EDIT);
                m_pData->X().lockUses[QV_LOCK_EDIT]--;
            }
            return rc;
        }
        SetAccess(this, access);
    }
    m_nOpenMode = static_cast<unsigned short>(mode | (isVersion ? QV_OPEN_READONLY : 0));
    if (isVersion) m_nStateWord |= QV_STATE_READONLY;
    m_nStateWord |= QV_STATE_LOADED;
    MakePrimary(this);
    TraceEvent("Open", m_nId, m_nClassId, 0);
    return LoadTextProps(this);
}

KDMRC CQVObject::ServerCreate() {
    return ServerCreate(0);
}

KDMRC CQVObject::ServerCreate(int) {
    if (Displaying(this)) return 0;
    return Traced("Create", this, CreateObjectRow(this));
}

KDMRC CQVObject::ServerDelete() {
    if (Displaying(this)) return 0;
    return Traced("Delete", this, DeleteObjectRow(this));
}

KDMRC CQVObject::ServerSetProperty(const char* name) {
    if (Displaying(this)) return 0;
    return Traced("Write property", this, WriteObjectProperty(this, name), name);
}

KDMRC CQVObject::ServerSetPhysicalProp(CQVProperty* property) {
    if (Displaying(this)) return 0;
    if (!property) return QV_NOT_FOUND;
    return Traced("Write physical property", this, WritePhysicalProperty(this, *property));
}

KDMRC CQVObject::ServerSetPhysicalProp(unsigned short id) {
    if (Displaying(this)) return 0;
    CQVProperty* property = FindProperty(id);
    if (!property) return QV_NOT_FOUND;
    // The stored value itself, never through a host's override of the virtual form.
    const KDMRC rc =
        Traced("Write physical property", this, WritePhysicalProperty(this, *property));
    delete property;
    return rc;
}

KDMRC CQVObject::ServerSetFeature(unsigned short featureId, int instance, CQVObject* display) {
    if (Displaying(this)) return 0;
    return Traced("Write feature", this, WriteFeature(this, featureId, instance, display));
}

KDMRC CQVObject::ServerAddMember(CQVObject* member) {
    if (Displaying(this)) return 0;
    return Traced("Add member", this, WriteMember(this, member, true));
}

KDMRC CQVObject::ServerRemoveMember(CQVObject* member) {
    if (Displaying(this)) return 0;
    return Traced("Remove member", this, WriteMember(this, member, false));
}

KDMRC CQVObject::Close(int) {
    KDMRC rc = 0;
    if (m_nId && S().sessionId) {
        if ((m_nOpenMode & QV_OPEN_LOCK) && m_pData->LockUses(QV_LOCK_EDIT) > 0) {
            rc = ReleaseLock(m_nId, QV_LOCK_EDIT);
            m_pData->X().lockUses[QV_LOCK_EDIT]--;
        }
        // The session has one access row per object. Other objects of this process with the
        // same id keep it, at the strongest access they recorded, so that a locked access does
        // not outlive the lock it stood for.
        int kept = 0;
        for (CQVObject* o : S().accessHolders)
            if (o != this && o->GetId() == m_nId && o->m_pData->repository == m_pData->repository)
                kept = std::max(kept, o->m_pData->access);
        KDMRC a = 0;
        if (m_pData->access && kept == 0)
            a = RemoveAccess(m_nId);
        else if (m_pData->access > kept && kept > 0)
            a = Sessions::LowerAccess(RepoDb(), m_nId, S().sessionId, kept);
        if (rc == 0) rc = a;
        SetAccess(this, 0);
        TraceEvent("Close", m_nId, m_nClassId, rc);
    }
    m_nOpenMode = 0;
    return rc;
}

KDMRC CQVObject::Lock(CQVObject*, const char* kind) {
    if (!m_nId) return QV_NOT_FOUND;
    if (m_nStateWord & QV_STATE_READONLY) return QV_STALE;
    const std::string k = kind && *kind ? kind : QV_LOCK_EDIT;
    const KDMRC rc = GrantLock(m_nId, k);
    TraceEvent("Lock", m_nId, m_nClassId, rc, k);
    if (rc == 0) m_pData->X().lockUses[k]++;
    return rc;
}

KDMRC CQVObject::Unlock(CQVObject*, const char* kind) {
    if (!m_nId) return QV_NOT_FOUND;
    const std::string k = kind && *kind ? kind : QV_LOCK_EDIT;
    if (m_pData->LockUses(k) <= 0) return QV_NOT_FOUND;
    const KDMRC rc = ReleaseLock(m_nId, k);
    TraceEvent("Unlock", m_nId, m_nClassId, rc, k);
    if (rc == 0) m_pData->X().lockUses[k]--;
    return rc;
}

void CQVObject::Clear() {
    m_pData->props.clear();
    m_nStateWord &= static_cast<unsigned short>(~QV_STATE_CHANGED);
}

CQVObject* CQVObject::Clone() {
    return nullptr;
}

int CQVObject::IsClientObjectAttached() {
    return 0;
}

void* CQVObject::GetClientObject() {
    return nullptr;
}

void CQVObject::DestroyClientObject() {}

void CQVObject::ProcessHiddenFlag(int column, HRTMROW row, CQVObject* entity) {
    CQVEntity* e = dynamic_cast<CQVEntity*>(entity);
    if (e && row && column >= 0 && !rtm_is_null(column, row) && rtm_row_val(column, row) != 0)
        e->SetVisible(0);
}

CQVIterator* CQVObject::GetIterator(int kind, int depth) {
    CQVIterator* it = new CQVIterator;
    if (kind == QV_ITER_ELEMENTS) {
        for (CQVObject* e : m_pData->Elements())
            it->Add(e);
        return it;
    }
    // Contents (0) or model objects (2): containers first, load order, a level at a time (the
    // order in which a level's objects are reached is the order they were found in). Each object
    // is reached through its private part and that part's list of children, steps that wait on
    // memory for every object of a loaded model; the objects a few places ahead are asked for
    // early so that those waits overlap.
    if (depth == 0) return it;
    constexpr size_t kAhead = 8;
    // The two levels' lists keep their room from one walk to the next, for the life of the
    // process (a walk reads objects only: nothing it calls makes another iterator, and the
    // library's state is one thread's), so that a walk over a loaded model grows no list but the
    // iterator's own.
    static auto* const levels = new std::pair<std::vector<CQVObject*>, std::vector<CQVObject*>>;
    std::vector<CQVObject*>& level = levels->first;
    std::vector<CQVObject*>& next = levels->second;
    level.assign(m_pData->children.begin(), m_pData->children.end());
    for (int d = 1; !level.empty(); ++d) {
        const bool expand = depth < 0 || d < depth;
        next.clear();
        const size_t n = level.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(level[i + kAhead]);
            if (i + kAhead / 2 < n) __builtin_prefetch(level[i + kAhead / 2]->m_pData);
            if (expand && i + kAhead / 4 < n)
                __builtin_prefetch(level[i + kAhead / 4]->m_pData->children.data());
            CQVObject* object = level[i];
            const CQVObjectData* data = object->m_pData;
            // What the object was built as, whatever its current class id.
            const unsigned short c = object->m_nBuiltClass;
            if (kind != QV_ITER_MODEL || c == QV_CLASS_SUBJECT_AREA || c == QV_CLASS_ENTITY ||
                c == QV_CLASS_ATTRIBUTE || c == QV_CLASS_STORED_DISPLAY)
                it->Add(object);
            if (expand) next.insert(next.end(), data->children.begin(), data->children.end());
        }
        level.swap(next);
    }
    return it;
}

// AddToScript: update/display.cpp.

unsigned short CQVObject::GetClassId(const char* name) {
    static const char* const kNames[] = {
        nullptr,  "Quorvant",           "Library",          "Diagram",      "Subject Area",
        "Entity", "Attribute",          "Stored Display",   "Relationship", "Domain",
        "User",   "Permission Profile", "Permission Object"};
    if (!name) return 0;
    for (unsigned short i = 1; i < 13; ++i)
        if (std::strcmp(kNames[i], name) == 0) return i;
    static const char* const kLists[] = {"Repositories", "Users", "Permission Profiles",
                                         "Permission Objects", "Libraries"};
    for (unsigned short i = 0; i < 5; ++i)
        if (std::strcmp(kLists[i], name) == 0) return static_cast<unsigned short>(20 + i);
    return 0;
}

const char* CQVObject::GetClassNameByID(unsigned short id) {
    static std::string buffer;
    buffer = ClassName(id); // into the buffer's room: no block for each call
    return buffer.c_str();
}

unsigned long CQVObject::GetClassCatalogueStamp() {
    return ClassCatalogueStamp();
}

long CQVObject::GetPropertyId(const char* name) {
    static const char* const kProps[] = {nullptr,      "Name",         "Description",
                                         "Definition", "Auto-Archive", "UD Enabled",
                                         "Note",       "Physical Name"};
    if (!name) return 0;
    for (long i = 1; i < 8; ++i)
        if (std::strcmp(kProps[i], name) == 0) return i;
    return TextPropId(name);
}

void CQVObject::DropContents(CQVObject* object, CMapPtrToPtr* map) {
    if (!object) return;
    if (map && !map->IsEmpty()) {
        std::set<void*> below;
        CollectBelow(object, &below);
        std::vector<void*> keys;
        void* key = nullptr;
        void* value = nullptr;
        for (POSITION p = map->GetStartPosition(); p;) {
            map->GetNextAssoc(p, key, value);
            if (below.count(value)) keys.push_back(key);
        }
        for (void* k : keys)
            map->RemoveKey(k);
    }
    object->ReleaseChildren();
}

CQVObject* CQVObject::Deref(uint32_t x, unsigned short classFilter) {
    CQVObject* object = nullptr;
    if (x & QV_HANDLE_BIT) {
        object = HandleObject(x);
    } else if (x) {
        object = FindById(x);
    }
    if (object && classFilter != QV_CLASS_ANY && object->GetClassId() != classFilter)
        return nullptr;
    return object;
}

// --- CQVIterator --------------------------------------------------------------------------------
// The library adds only live objects. While no object has been freed since the iterator was
// made, each of them still lives, and a step needs no look-up in the registry.
struct CQVIterator::Items {
    std::vector<CQVObject*> list;
    uint64_t freedBefore = S().objectsFreed;
};

CQVIterator::CQVIterator() : m_pItems(new Items), m_nPos(0), m_nClass(0) {}

CQVIterator::~CQVIterator() {
    delete m_pItems;
}

void CQVIterator::Add(CQVObject* object) {
    m_pItems->list.push_back(object);
}

int CQVIterator::GetCount() const {
    return static_cast<int>(m_pItems->list.size());
}

CQVObject* CQVIterator::GetFirst(unsigned short classId) {
    m_nClass = classId;
    m_nPos = 0;
    return GetNext();
}

CQVObject* CQVIterator::GetNext() {
    while (m_nPos < GetCount()) {
        CQVObject* object = m_pItems->list[m_nPos++];
        // An object freed since the iterator was made is skipped.
        if (S().objectsFreed != m_pItems->freedBefore && !S().objects.count(object)) continue;
        if (m_nClass == 0 || object->GetClassId() == m_nClass) return object;
    }
    return nullptr;
}

// --- CQVLibrary, CQVApplication, CQVAbstractAppCallback -----------------------------------------
CQVLibrary::CQVLibrary(const char* name, CQVObject* owner, uint32_t id)
    : CQVObject(QV_CLASS_LIBRARY, name, owner, id) {}

CQVLibrary::~CQVLibrary() = default;

CQVApplication::CQVApplication() : m_pRepository(nullptr) {}
const char* CQVApplication::GetApplicationName() {
    return "Quorvant Application";
}
void CQVApplication::BindRepository(CQVObject* repository) {
    m_pRepository = repository;
}
CQVApplication::~CQVApplication() {
    if (S().app == this) S().app = nullptr;
}

CQVAbstractAppCallback::CQVAbstractAppCallback() = default;
CQVAbstractAppCallback::~CQVAbstractAppCallback() = default;
void CQVAbstractAppCallback::OnUpdateStarting(CQVObject*, CQVObject*) {}
void CQVAbstractAppCallback::OnScriptBuilt(CQVUpdateScript*) {}
int CQVAbstractAppCallback::OnBeforeApply(CQVUpdateScript*) {
    return 0;
}
void CQVAbstractAppCallback::OnAfterApply(CQVUpdateScript*, KDMRC) {}
QVTOGGLEPROC CQVAbstractAppCallback::GetToggleCallback() {
    return QVScriptToggled;
}
