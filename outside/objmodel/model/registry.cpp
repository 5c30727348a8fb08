// The process state, the registry of objects, the C API handle table, the class factory and the
// repository classes.
//
// The registry holds every object by address and, in the index of the object's repository,
// the objects registered by id (loaded, opened, created or given an id by SetId), first
// registered first. Deref looks only in the current repository's index, so ids of another
// repository are never found; a repository that goes empties its index and leaves its objects
// without a repository. Registering and finding cost a map look-up; freeing a repository walks
// the live objects once.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "model/internal.h"
#include "model/kind_cache.h"
#include "store/catalogue.h"
#include "model/writes.h"
#include "platform/win/handle_table.h"
#include "objmodel/qvquery.h"
#include "objmodel/qvtimer.h"
#include "objmodel/qvupdate.h"

using namespace objmodel;

namespace objmodel {

State& S() {
    static State* state = new State; // lives until the process ends; emptied by QVShutdown
    return *state;
}

// --- Handles ------------------------------------------------------------------------------------
namespace {

struct Entry {
    HandleKind kind = HandleKind::kObject;
    void* pointer = nullptr;
};
// 0x80000000 | generation << 20 | index, so a handle is never 0 and never an object id.
using HandleEntries = platform::HandleTable<Entry, 20, true>;
HandleEntries& Entries() {
    static auto* entries = new HandleEntries; // lives until the process ends
    return *entries;
}

Entry* Lookup(HQVOBJ handle) {
    return Entries().Find(handle);
}

} // namespace

namespace {
bool NamesObject(HandleKind kind) {
    return kind == HandleKind::kObject || kind == HandleKind::kLent;
}
} // namespace

HQVOBJ NewHandle(HandleKind kind, void* pointer) {
    const HQVOBJ handle = Entries().Add(std::make_unique<Entry>(Entry{kind, pointer}));
    if (handle && NamesObject(kind))
        static_cast<CQVObject*>(pointer)->Data()->handles.push_back(handle);
    return handle;
}

CQVObject* HandleObject(HQVOBJ handle) {
    Entry* e = Lookup(handle);
    if (!e || !NamesObject(e->kind)) return nullptr;
    return static_cast<CQVObject*>(e->pointer);
}

void* HandlePointer(HQVOBJ handle, HandleKind kind) {
    Entry* e = Lookup(handle);
    return e && e->kind == kind ? e->pointer : nullptr;
}

CQVIterator* HandleIterator(HQVOBJ handle) {
    Entry* e = Lookup(handle);
    if (!e || e->kind != HandleKind::kIterator) return nullptr;
    return static_cast<CQVIterator*>(e->pointer);
}

bool IsOwnedHandle(HQVOBJ handle) {
    Entry* e = Lookup(handle);
    return e && e->kind == HandleKind::kObject;
}

void ReleaseHandle(HQVOBJ handle) {
    Entry* e = Lookup(handle);
    if (!e) return;
    if (NamesObject(e->kind)) {
        std::vector<HQVOBJ>& hs = static_cast<CQVObject*>(e->pointer)->Data()->handles;
        hs.erase(std::remove(hs.begin(), hs.end(), handle), hs.end());
    }
    Entries().Remove(handle);
}

HQVOBJ LentHandle(CQVObject* object) {
    if (!object) return 0;
    CQVObjectData* d = object->Data();
    if (d->lent && HandleObject(d->lent) == object) return d->lent;
    d->lent = NewHandle(HandleKind::kLent, object);
    return d->lent;
}

void ClearHandles(CQVObject* object) {
    std::vector<HQVOBJ> hs;
    hs.swap(object->Data()->handles);
    for (HQVOBJ h : hs)
        Entries().Remove(h);
    object->Data()->lent = 0;
}

void FreeAllHandles() {
    // Owned object handles give their uses back; iterators are deleted.
    std::vector<HQVOBJ> live;
    Entries().ForEach([&](uint32_t h, const Entry&) { live.push_back(h); });
    for (HQVOBJ h : live) {
        Entry* e = Lookup(h); // freeing one object may already have released a later handle
        if (!e) continue;
        if (e->kind == HandleKind::kIterator) {
            CQVIterator* it = static_cast<CQVIterator*>(e->pointer);
            ReleaseHandle(h);
            delete it;
        } else if (e->kind == HandleKind::kObject) {
            CQVObject* o = static_cast<CQVObject*>(e->pointer);
            ReleaseHandle(h);
            o->Drop();
        }
    }
}

// --- Registry -----------------------------------------------------------------------------------
namespace {

QVIdIndex& IndexOf(CQVRepository* repository) {
    return repository ? repository->Data()->X().ids : S().looseIds;
}

} // namespace

void Register(CQVObject* object) {
    S().objects.insert(object);
}

void Unregister(CQVObject* object) {
    State& s = S();
    if (s.objects.erase(object)) ++s.objectsFreed;
    // Only an object with an access row is among the holders (SetAccess keeps the two alike).
    if (object->Data()->access) s.accessHolders.erase(object);
    Unindex(object);
    // A repository (its own repository; its derived parts are gone already): its index goes
    // with it, and its objects are left without a repository.
    if (CQVRepository* repo = object->Data()->repository;
        repo && static_cast<CQVObject*>(repo) == object) {
        repo->Data()->X().ids.ForEachObject([](CQVObject* o) { o->Data()->indexed = false; });
        repo->Data()->X().ids.Clear();
        for (CQVObject* o : S().objects)
            if (o->Data()->repository == repo) o->Data()->repository = nullptr;
    }
    for (auto it = s.repositories.begin(); it != s.repositories.end(); ++it)
        if (it->second == object) {
            s.repositories.erase(it);
            break;
        }
    if (CQVObject::m_pCurrentRepository == object) CQVObject::m_pCurrentRepository = nullptr;
    if (s.sessionUser == object) s.sessionUser = nullptr;
}

void MakePrimary(CQVObject* object) {
    CQVObjectData* d = object->Data();
    const uint32_t id = object->GetId();
    if (d->indexed && d->indexedId == id && d->indexedIn == d->repository) return;
    Unindex(object);
    if (!id) return;
    IndexOf(d->repository).Add(id, object);
    d->indexed = true;
    d->indexedId = id;
    d->indexedIn = d->repository;
}

void Unindex(CQVObject* object) {
    CQVObjectData* d = object->Data();
    if (!d->indexed) return;
    d->indexed = false;
    IndexOf(d->indexedIn).Remove(d->indexedId, object);
}

void PrefetchRegistration(const CQVObject* object) {
    S().objects.Prefetch(object);
    const CQVObjectData* d = object->Data();
    if (d->indexed) IndexOf(d->indexedIn).Prefetch(d->indexedId);
}

void SetAccess(CQVObject* object, int access) {
    object->Data()->access = access;
    if (access)
        S().accessHolders.insert(object);
    else
        S().accessHolders.erase(object);
}

CQVRepository* RepositoryInUse() {
    if (CQVObject::m_pCurrentRepository) return CQVObject::m_pCurrentRepository;
    auto r = S().repositories.find(S().repoInUse);
    return S().repoInUse && r != S().repositories.end() ? r->second : nullptr;
}

CQVObject* FindById(uint32_t id) {
    return IndexOf(RepositoryInUse()).Front(id);
}

void FreeRegistry() {
    FreeAllHandles();
    if (S().sessionUser) {
        CQVObject* user = S().sessionUser;
        S().sessionUser = nullptr;
        user->Drop();
    }
    // The registry's uses of the repositories.
    std::vector<CQVRepository*> repos;
    for (auto& [id, r] : S().repositories)
        repos.push_back(r);
    S().repositories.clear();
    for (CQVRepository* r : repos)
        r->Drop();
    // Whatever is left (objects a host forgot) is freed, top-level objects first; their
    // children go with them.
    while (!S().objects.empty()) {
        CQVObject* victim = nullptr;
        for (CQVObject* o : S().objects)
            if (!o->GetContext() || !S().objects.count(o->GetContext())) {
                victim = o;
                break;
            }
        if (!victim) victim = *S().objects.begin();
        while (S().objects.count(victim) && victim->Drop() > 0) {
        }
        if (S().objects.erase(victim)) { // an object without uses that was never freed
            ++S().objectsFreed;
            Unindex(victim);
        }
    }
    S().looseIds.Clear();
    CQVObject::m_pCurrentRepository = nullptr;
}

// --- Factory ------------------------------------------------------------------------------------
CQVClassFactory* Factory() {
    if (!CQVObject::m_pClassFactory) CQVObject::m_pClassFactory = QVDefaultClassFactory();
    return CQVObject::m_pClassFactory;
}

CQVObject* MakeObject(unsigned short classId, const char* name, uint32_t id, CQVObject* owner) {
    CQVClassFactory* f = Factory();
    switch (classId) {
    case QV_CLASS_REPOSITORY:
        return f->CreateRepository(name, owner);
    case QV_CLASS_LIBRARY:
        return f->CreateLibrary(name, owner, id);
    case QV_CLASS_SUBJECT_AREA:
        return f->CreateSubjectArea(name, owner, id);
    case QV_CLASS_ENTITY:
        return f->CreateEntity(name, owner, id);
    case QV_CLASS_ATTRIBUTE:
        if (CQVEntity* entity = AsKind<CQVEntity>(owner))
            return f->CreateAttribute(name, entity, id);
        return f->CreateAttribute(name, owner, id);
    case QV_CLASS_STORED_DISPLAY: {
        // A display under something other than a subject area joins it after its creation.
        CQVSubjectArea* area = AsKind<CQVSubjectArea>(owner);
        CQVStoredDisplay* display = f->CreateStoredDisplay(name, area, id);
        if (display && owner && !area) display->SetContext(owner);
        return display;
    }
    default:
        break;
    }
    CQVFactoryContext context(classId, name, id);
    // The object the factory makes from the context names itself with the context's name.
    struct LendName {
        explicit LendName(const CString* name) : before(S().lentName) { S().lentName = name; }
        ~LendName() { S().lentName = before; }
        const CString* before;
    } lend(&context.m_strName);
    const int kind = ClassKind(classId);
    if (kind == 3) {
        CQVPersistenceUnit* unit = f->CreatePersistenceUnit(classId, &context, owner);
        if (!unit) return nullptr;
        CQVObject* object = unit->GetUnitObject();
        if (!object) delete unit;
        return object;
    }
    if (kind == 4 && f->IsPluginClass(classId))
        return f->CreatePluginObject(classId, owner, &context);
    return f->CreateObject(classId, &context, owner);
}

} // namespace objmodel

// --- CQVClassFactory ----------------------------------------------------------------------------
CQVClassFactory::CQVClassFactory() : m_pfnUpdateCallback(nullptr), m_strUnitName("Diagram") {}
CQVClassFactory::~CQVClassFactory() = default;
void* CQVClassFactory::CreateClientObject(CQVPersistenceUnit*) {
    return nullptr;
}
CQVPluginRepository* CQVClassFactory::CreateRepository(const char* name, CQVObject* owner) {
    return new CQVPluginRepository(name, owner);
}
CQVLibrary* CQVClassFactory::CreateLibrary(const char* name, CQVObject* owner, uint32_t id) {
    return new CQVLibrary(name, owner, id);
}
CQVPersistenceUnit* CQVClassFactory::CreateDiffDiagramArchive(CQVPersistenceUnit*, uint32_t) {
    return nullptr;
}
CQVEntity* CQVClassFactory::CreateEntity(const char* name, CQVObject* owner, uint32_t id) {
    return new CQVEntity(name, owner, id);
}
CQVObject* CQVClassFactory::CreateSubtypeRelationship(CQVEntity*, CQVEntity*) {
    return nullptr;
}
CQVAttribute* CQVClassFactory::CreateAttribute(const char* name, CQVObject* owner, uint32_t id) {
    return new CQVAttribute(name, owner, id);
}
CQVAttribute* CQVClassFactory::CreateAttribute(const char* name, CQVEntity* owner, uint32_t id) {
    return new CQVAttribute(name, owner, id);
}
CQVObject* CQVClassFactory::CreateReport(const char*, CQVObject*) {
    return nullptr;
}
CQVSubjectArea* CQVClassFactory::CreateSubjectArea(const char* name, CQVObject* owner,
                                                   uint32_t id) {
    return new CQVSubjectArea(name, owner, id);
}
CQVSubjectArea* CQVClassFactory::CreateEditSubjectArea(CQVSubjectArea*) {
    return nullptr;
}
CQVStoredDisplay* CQVClassFactory::CreateStoredDisplay(const char* name, CQVSubjectArea* owner,
                                                       uint32_t id) {
    return new CQVStoredDisplay(name, owner, id);
}
CQVParallelScript* CQVClassFactory::CreateParallelScript(CQVObject* owner) {
    return new CQVParallelScript(owner);
}
CQVSingleScript* CQVClassFactory::CreateSingleScript(CQVObject* owner) {
    return new CQVSingleScript(owner);
}
CQVObject* CQVClassFactory::CreateObject(unsigned short classId, CQVFactoryContext* context,
                                         CQVObject* owner) {
    return new CQVObject(classId, context ? static_cast<const char*>(context->m_strName) : "",
                         owner, context ? context->m_nId : 0);
}
CQVObject* CQVClassFactory::CreatePluginObject(unsigned short classId, CQVObject* owner,
                                               CQVFactoryContext* context) {
    return new CQVPluginObject(classId, context,
                               context ? static_cast<const char*>(context->m_strName) : "", owner,
                               context ? context->m_nId : 0);
}
int CQVClassFactory::IsPluginClass(unsigned short classId) {
    return classId >= QV_FIRST_PLUGIN_CLASS ? 1 : 0;
}
CQVPersistenceUnit* CQVClassFactory::CreatePersistenceUnit(unsigned short classId,
                                                           CQVFactoryContext* context,
                                                           CQVObject* owner) {
    return new CQVDefaultUnit(classId, context, owner);
}
CQVPersistenceUnitObjectCallback*
CQVClassFactory::CreatePersistenceUnitObjectCallback(CQVPersistenceUnit*) {
    return nullptr;
}
CQVUpdate* CQVClassFactory::CreateDoDelete(CQVObject* object) {
    return object ? new CQVDoDelete(object) : nullptr;
}
const char* CQVClassFactory::GetPersistenceUnitName() const {
    return m_strUnitName;
}
void CQVClassFactory::SetPersistenceUnitName(const char* name) {
    m_strUnitName = name ? name : "Diagram";
}

CQVClassFactory* QVDefaultClassFactory() {
    static CQVClassFactory* factory = new CQVClassFactory;
    return factory;
}

void QVInstallClassFactory(CQVClassFactory* factory) {
    CQVObject::m_pClassFactory = factory ? factory : QVDefaultClassFactory();
}

// --- CQVRepository ------------------------------------------------------------------------------
const int CQVRepository::m_nDoCreate = 1;
const int CQVRepository::m_nDoDelete = 2;
const int CQVRepository::m_nDoSetProperty = 3;
const int CQVRepository::m_nDoSetPhysicalProp = 4;
const int CQVRepository::m_nDoSetFeature = 5;
const int CQVRepository::m_nDoAddMember = 6;
const int CQVRepository::m_nDoRemoveMember = 7;
const unsigned short CQVRepository::m_nSubjectAreaClass = 4;
const unsigned short CQVRepository::m_nEntityClass = 5;
const unsigned short CQVRepository::m_nAttributeClass = 6;
const unsigned short CQVRepository::m_nStoredDisplayClass = 7;

CQVRepository::CQVRepository(const char* name, CQVObject* owner)
    : CQVObject(QV_CLASS_REPOSITORY, name, owner, 0) {
    m_pData->repository = this;
}

CQVRepository::~CQVRepository() = default;

unsigned short CQVRepository::GetClassId(const char* name) {
    if (UseRepository(this) != 0) return CQVObject::GetClassId(name);
    return ClassIdByName(name);
}

long CQVRepository::GetPhysicalPropId(const char* name, long classFilter) {
    if (!name || UseRepository(this) != 0) return 0;
    return PhysicalPropId(name, classFilter);
}

long CQVRepository::GetFeatureId(const char* name) {
    if (!name || UseRepository(this) != 0) return 0;
    int64_t id = 0;
    Catalogue::FeatureId(RepoDb(), name, &id);
    return static_cast<long>(id);
}

int CQVRepository::IsPersistenceUnitAlreadyOpen(CQVFactoryContext* context) {
    if (!context) return 0;
    for (CQVObject* o : S().objects)
        if (o->GetId() == context->m_nId && o->GetId() != 0 && o->GetOpenMode() != 0 &&
            o->GetClassId() == context->m_nClassId && (o->GetStateWord() & QV_STATE_LOADED))
            return 1;
    return 0;
}

void CQVRepository::ShowTiming(CQVTimer* timer, CQVObject*, const char* text) {
    if (!S().timing || !text) return;
    // With a timer: the time since its last reading, which starts the next step's.
    std::string line = text;
    if (timer) line += " (" + std::to_string(timer->Lap()) + " ms)";
    Status(line.c_str());
}

const char* CQVRepository::GetLocation() const {
    return m_pData->extra ? m_pData->extra->location.c_str() : "";
}
const char* CQVRepository::GetOwnerLogin() const {
    return m_pData->extra ? m_pData->extra->ownerLogin.c_str() : "";
}
uint32_t CQVRepository::GetRepositoryId() const {
    return m_pData->RepoId();
}

// --- CQVPluginRepository ------------------------------------------------------------------------
CQVPluginRepository::CQVPluginRepository(const char* name, CQVObject* owner)
    : CQVRepository(name, owner) {}
CQVPluginRepository::~CQVPluginRepository() = default;
// OpenPersistenceUnit: model/unit_loader.cpp. Update, Diff and ApplyUpdateScript: update/apply.cpp.
// Merge: version/merge.cpp.
void CQVPluginRepository::OnUnitOpened(CQVPersistenceUnit*) {}
void CQVPluginRepository::OnUnitClosing(CQVPersistenceUnit*) {}
void CQVPluginRepository::OnScriptBuilt(CQVUpdateScript*) {}
int CQVPluginRepository::OnBeforeApply(CQVUpdateScript*) {
    return 0;
}
void CQVPluginRepository::SetupPersistenceUnitsProperties(CQVPersistenceUnit*) {}
void CQVPluginRepository::SetupPersistenceUnitDefaultPermissions(CQVPersistenceUnit*) {}

// --- CQVTextPropHandler, CQVPersistenceUnit -----------------------------------------------------
// Values are keyed by object address: every live handler is registered so that a freed object
// is forgotten at once, and a later object at the same address starts with none. A handler's
// values are grouped by object in a hashed table: every freed object asks every handler, and
// most have no values there (a unit's definitions are a few thousand of its tens of thousands
// of objects). A value's text stays where it is until it is set again or forgotten.
struct CQVTextPropHandler::Store {
    std::unordered_map<CQVObject*, std::map<long, std::string>> values;
};

CQVTextPropHandler::CQVTextPropHandler() : m_pStore(new Store) {
    S().textPropHandlers.insert(this);
}
CQVTextPropHandler::~CQVTextPropHandler() {
    S().textPropHandlers.erase(this);
    delete m_pStore;
}

// LoadTextProps: model/unit_text_props.cpp.

namespace {

// The object's value of the property, or null.
std::string* TextValue(std::unordered_map<CQVObject*, std::map<long, std::string>>& values,
                       CQVObject* object, long propId) {
    if (values.empty()) return nullptr;
    auto of = values.find(object);
    if (of == values.end()) return nullptr;
    auto it = of->second.find(propId);
    return it == of->second.end() ? nullptr : &it->second;
}

} // namespace

int CQVTextPropHandler::HasTextProp(CQVObject* object, long propId) {
    return TextValue(m_pStore->values, object, propId) ? 1 : 0;
}

KDMRC CQVTextPropHandler::GetTextProp(CQVObject* object, long propId, int, int, char** text) {
    std::string* value = TextValue(m_pStore->values, object, propId);
    if (!value) return QV_NOT_FOUND;
    if (text) *text = value->data();
    return 0;
}

KDMRC CQVTextPropHandler::SetTextProp(CQVObject* object, long propId, const char* text) {
    m_pStore->values[object][propId] = text ? text : "";
    return 0;
}

void CQVTextPropHandler::ForgetObject(CQVObject* object) {
    auto& values = m_pStore->values;
    if (values.empty()) return; // nothing to forget: no look-up for each freed object
    values.erase(object);
}

CQVPersistenceUnit::CQVPersistenceUnit() : m_pAppCallback(nullptr) {}
CQVPersistenceUnit::~CQVPersistenceUnit() = default;
// RetrieveFromServer: model/unit_loader.cpp.
KDMRC CQVPersistenceUnit::InitialSave() {
    return 0;
}
int CQVPersistenceUnit::HasClient() {
    return 1;
}
void CQVPersistenceUnit::UpdateClient() {}
int CQVPersistenceUnit::CanRelease() {
    return 1;
}
void CQVPersistenceUnit::DestroyUnattachedObjects() {}
void CQVPersistenceUnit::PostPartialUpdate() {}
CQVObject* CQVPersistenceUnit::GetTextPropOwner() {
    return GetUnitObject();
}
int CQVPersistenceUnit::CompareTextProp(CQVObject* a, CQVObject* b, long propId) {
    char* ta = nullptr;
    char* tb = nullptr;
    const bool ha = GetTextProp(a, propId, QV_PROP_TEXTPTR, 0, &ta) == 0;
    const bool hb = GetTextProp(b, propId, QV_PROP_TEXTPTR, 0, &tb) == 0;
    if (ha != hb) return 1;
    return ha && std::strcmp(ta, tb) != 0 ? 1 : 0;
}
KDMRC CQVPersistenceUnit::LoadPermissions() {
    return 0;
}
void CQVPersistenceUnit::BindApplication(CQVAbstractAppCallback* callback) {
    m_pAppCallback = callback;
}
KDMRC CQVPersistenceUnit::Display() {
    return 0;
}
// SaveVersion: version/snapshots.cpp.
const char* CQVPersistenceUnit::GetName() {
    CQVObject* unit = GetUnitObject();
    return unit ? unit->GetName() : "";
}

// --- Query callbacks ----------------------------------------------------------------------------
CQVQueryCallback::CQVQueryCallback() = default;
CQVQueryCallback::~CQVQueryCallback() = default;
int CQVQueryCallback::Filter(unsigned long, void*) {
    return 1;
}
KDMRC CQVQueryCallback::RunQuery(CQVQueryCallback*, CQVObject*, OBJECT_OPEN_WORKAREA*) {
    return QV_NOT_FOUND;
}
CQVPersistenceUnitObjectCallback::CQVPersistenceUnitObjectCallback(CQVPersistenceUnit* unit)
    : m_pUnit(unit) {}
CQVPersistenceUnitObjectCallback::~CQVPersistenceUnitObjectCallback() = default;
