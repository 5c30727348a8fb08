// The library's private state: the connection of the process, the session, the registry of
// objects (by address, and primary objects by id), the C API handle table and the private part of
// every object.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/id_index.h"
#include "model/object_set.h"
#include "objmodel/qvapi.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvmodel.h"
#include "objmodel/qvobject.h"
#include "objmodel/qvrepo.h"
#include "store/cells.h"
#include "store/store.h"

// The private part of a CQVObject. What every walk over a loaded model reads (the children, the
// dying flag, the index fields) comes first, so that each object costs one cache line there
// rather than several.
struct CQVObjectData {
    bool dying = false; // the last use is gone; the object is being freed
    // Where the object is registered by id: the id and the repository whose index holds it.
    bool indexed = false;
    uint32_t indexedId = 0;
    CQVRepository* indexedIn = nullptr;
    // The repository the object belongs to (repositories: themselves).
    CQVRepository* repository = nullptr;
    std::vector<CQVObject*> children;
    std::vector<CQVObject*> memberOf; // the subject areas the object is a member of
    std::vector<HQVOBJ> handles;      // every handle entry that names the object
    HQVOBJ lent = 0;                  // the lent handle
    int access = 0;                   // the access row this object's open recorded (0 = none)
    // In-memory properties: number or text.
    struct Value {
        bool isText = false;
        long number = 0;
        std::string text;
    };
    // The properties by name. Most objects of a loaded model have none, so the map is made on
    // the first write: each object carries a pointer instead of an empty map (48 bytes, read
    // again when the object is freed).
    class Props {
      public:
        using Map = std::map<std::string, Value>;
        Props() = default;
        Props(const Props& other) { *this = other; }
        Props& operator=(const Props& other) {
            if (this != &other)
                map_ = other.map_ && !other.map_->empty() ? std::make_unique<Map>(*other.map_)
                                                          : nullptr;
            return *this;
        }
        Value& operator[](const std::string& name) {
            if (!map_) map_ = std::make_unique<Map>();
            return (*map_)[name];
        }
        Map::iterator find(const std::string& name) { return Of().find(name); }
        Map::const_iterator find(const std::string& name) const { return Of().find(name); }
        Map::iterator begin() { return Of().begin(); }
        Map::iterator end() { return Of().end(); }
        Map::const_iterator begin() const { return Of().begin(); }
        Map::const_iterator end() const { return Of().end(); }
        void clear() { map_.reset(); }

      private:
        // The map, or one that stays empty (nothing is ever put into it) when none was made.
        Map& Of() const {
            static Map none;
            return map_ ? *map_ : none;
        }
        std::unique_ptr<Map> map_;
    };
    Props props;
    // Lists: their elements (in the extra part, each holds a use of the list's) and their
    // class.
    bool isList = false;
    unsigned short elementClass = 0;
    // Stored header.
    bool stored = false;
    uint32_t containerId = 0, unitId = 0, libraryId = 0;
    int typeCode = 0, isTemplate = 0, isArchive = 0, isHidden = 0, isDerived = 0;
    std::string description;

    // Permission objects (model/accounts.h): which user has which profile on the object, by id
    // and by the list elements last pointed at (checked against the live objects before use).
    struct Assignment {
        uint32_t userId = 0, profileId = 0;
        CQVObject* user = nullptr;
        CQVObject* profile = nullptr;
    };
    // What few objects hold: repositories, opened or locked objects, permission objects and
    // objects that handed out a text. It is made when first written, so that each of the many
    // objects of a loaded model carries a pointer for it instead of a few hundred bytes.
    struct Extra {
        // Repositories: the index of their objects by id.
        QVIdIndex ids;
        // Lock uses this object's opens and locks took, by kind.
        std::map<std::string, int> lockUses;
        std::string textBuffer; // library-owned return texts
        // Repository objects: where the repository lives.
        uint32_t repoId = 0;
        std::string location, ownerLogin;
        std::string tableSpace, indexSpace, roleName; // PostgreSQL placement (174)
        bool hasAssignments = false;
        std::vector<Assignment> assignments;
        // A list's elements, or a library's units (each holds a use of the object's).
        std::vector<CQVObject*> elements;
    };
    std::unique_ptr<Extra> extra;

    // The extra part, made on first use (for writes, and reads of repository objects).
    Extra& X() {
        if (!extra) extra = std::make_unique<Extra>();
        return *extra;
    }
    // Reads that make nothing.
    uint32_t RepoId() const { return extra ? extra->repoId : 0; }
    const std::vector<CQVObject*>& Elements() const {
        static const std::vector<CQVObject*> none;
        return extra ? extra->elements : none;
    }
    // The elements to add to.
    std::vector<CQVObject*>& MakeElements() { return X().elements; }
    // The elements, taken out (the list is left without any).
    std::vector<CQVObject*> TakeElements() {
        std::vector<CQVObject*> taken;
        if (extra) taken.swap(extra->elements);
        return taken;
    }
    bool HasAssignments() const { return extra && extra->hasAssignments; }
    const std::vector<Assignment>& Assignments() const {
        static const std::vector<Assignment> none;
        return extra ? extra->assignments : none;
    }
    // The lock uses of a kind (0 when none were taken).
    int LockUses(const std::string& kind) const {
        if (!extra) return 0;
        auto it = extra->lockUses.find(kind);
        return it == extra->lockUses.end() ? 0 : it->second;
    }
};

namespace objmodel {

// The connection and session of the process.
struct State {
    Db master;
    Db repo;
    bool connected = false;
    std::string server, login, masterName;
    void* serverType = nullptr;
    unsigned short dbms = 0;
    int64_t loginId = 0;
    HWND hwnd = nullptr;
    QVSTATUSPROC status = nullptr;
    uint32_t repoInUse = 0; // repo_id the repository connection points at (0 = none)

    // Session.
    uint32_t sessionId = 0;
    // The repository whose lock of the session this process holds (0: none): the first key of
    // that lock, the session id the second (see SessionAlive).
    uint32_t sessionLockRepo = 0;
    uint32_t userId = 0;
    int isAdmin = 0;
    int isDbo = 0;
    int timing = 0;
    int trace = 0;
    CQVApplication* app = nullptr;
    CQVObject* sessionUser = nullptr;

    // Library-owned tables of the security functions, each valid until the function's next
    // call; freed at shutdown.
    HRTM permTypesTable = 0, assignmentsTable = 0;

    // Registry.
    // Every live object: an iterator asks at each step whether its object still lives.
    QVObjectSet objects;
    // The live objects whose open recorded an access row (CQVObjectData::access not 0): a close
    // asks them, not every live object, which access the others of its id keep.
    QVObjectSet accessHolders;
    uint64_t objectsFreed =
        0;              // objects unregistered so far (iterators skip the check until one is)
    QVIdIndex looseIds; // objects of no repository by id
    std::map<uint32_t, CQVRepository*> repositories; // repo_id → repository object (one use held)
    std::set<CQVTextPropHandler*> textPropHandlers;  // live handlers (they forget freed objects)
    // The name of the factory context a creation runs with: an object made meanwhile whose name
    // is that context's text (a host passes context->m_strName on) shares its characters.
    const CString* lentName = nullptr;
    // Physical property names by repository and id (ids are never reused in a repository). The
    // entries of property stores share these names' characters.
    std::map<std::pair<uint32_t, unsigned short>, CString> physPropNames;
    // The names of the repository last asked, by id (null: not looked up yet), into
    // physPropNames, whose entries stay where they are: a store takes a name for each of the
    // hundred thousands of entries of a load.
    uint32_t physPropNamesRepo = 0;
    std::vector<const CString*> physPropNamesById;

    std::vector<std::string> messages;
    bool installing = false;

    // Catalogue of the repository in use: class id → (kind, name).
    struct ClassInfo {
        int kind = 0;
        std::string name;
        int isPlugin = 0;
    };
    std::map<unsigned short, ClassInfo> classes;
    // Counts the changes of what `classes` says (filled or forgotten), for hosts that keep
    // answers by class id (CQVObject::GetClassCatalogueStamp).
    unsigned long classesStamp = 1;
    // The same classes by name (the lowest id of a name), for the look-ups of every create.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    // Found by the caller's text as it is (no string made for each look-up).
    std::unordered_map<std::string, unsigned short, NameHash, std::equal_to<>> classIdsByName;
    // Physical property ids found by name, by (repository, class filter, name); only found ids
    // are kept, as a name may be defined later. A write asks for the same few names for every
    // object it stores, each a catalogue query without this.
    // The keys are ordered field by field, and a key whose name is a view compares with them,
    // so that a look-up makes no string (the standard library's tuple ordering across element
    // types is not available with every compiler).
    struct PhysPropKeyLess {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
            if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a) < std::get<1>(b);
            return std::string_view(std::get<2>(a)) < std::string_view(std::get<2>(b));
        }
    };
    std::map<std::tuple<uint32_t, long, std::string>, long, PhysPropKeyLess> physPropIds;

    // Stored names, containers and classes of objects as designations show them, read in the
    // repository in use at one committed change number: while that number stays (no name,
    // place or row has changed since), the review's many designations ask for each object once
    // (see QVObjectDesignation).
    struct StoredName {
        std::string name;
        int64_t containerId = 0, classId = 0;
    };
    struct DesignationNames {
        uint32_t repository = 0;
        int64_t change = -1;
        std::unordered_map<int64_t, StoredName> byId;
    } designationNames;

    // The catalogue of the repository in use may have changed (another repository, new or
    // upgraded tables, a seed's classes and properties): what was learnt of it goes, and with it
    // the stored names kept for designations (another server may hold a repository of the same
    // id at the same change number).
    void ForgetCatalogue() {
        ++classesStamp;
        classes.clear();
        classIdsByName.clear();
        physPropIds.clear();
        // Another server's repository of the same id may name its properties otherwise.
        physPropNames.clear();
        physPropNamesById.clear();
        physPropNamesRepo = 0;
        designationNames = DesignationNames{};
    }
};
State& S();

// Repository connection helpers.
Db& RepoDb();
// Points the repository connection at a repository; 0 when done.
KDMRC UseRepository(CQVRepository* repository);
// The current repository for calls given 0.
CQVRepository* CurrentRepository();

// The message log: appends (numbered from 1) and, when tracing, a trace row.
KDMRC LogFailure(KDMRC rc, const char* operation, const char* detail = nullptr);
void Status(const char* text);

// Handles.
// Update-engine handles (an update, a script, a display item) are lent: they die with the script.
enum class HandleKind { kObject, kLent, kIterator, kUpdate, kScript, kItem };
HQVOBJ NewHandle(HandleKind kind, void* pointer);
// The pointer of a handle of that kind; nullptr for 0, stale or another kind.
void* HandlePointer(HQVOBJ handle, HandleKind kind);
// The object of a handle of kind object or lent; nullptr for 0, stale or wrong kind.
CQVObject* HandleObject(HQVOBJ handle);
CQVIterator* HandleIterator(HQVOBJ handle);
bool IsOwnedHandle(HQVOBJ handle);
void ReleaseHandle(HQVOBJ handle);
HQVOBJ LentHandle(CQVObject* object);
void ClearHandles(CQVObject* object);
void FreeAllHandles();

// Registry. Register/Unregister: by address (construction, destruction). MakePrimary registers
// the object by its current id in its repository's index (it is the primary object of the id
// when registered first; again under a new id after SetId); Unindex takes it out.
void Register(CQVObject* object);
void Unregister(CQVObject* object);
void MakePrimary(CQVObject* object);
void Unindex(CQVObject* object);
// Asks for the memory Unregister will read for the object (its slots in the registry and in its
// index), ahead of freeing it; the object's private part must be at hand.
void PrefetchRegistration(const CQVObject* object);
// Records the access row an open of the object recorded (0: none), keeping the registry's list
// of access holders with it.
void SetAccess(CQVObject* object, int access);
// The current repository: the session's, else the one the repository connection points at
// (null when there is none). New objects belong to it.
CQVRepository* RepositoryInUse();
// The primary object of an id in the current repository (objects of no repository when there is
// none).
CQVObject* FindById(uint32_t id);
void FreeRegistry();

// The factory in use.
CQVClassFactory* Factory();

// Object construction by class through the factory's creation for the class (closed header
// objects); null when the factory made nothing.
CQVObject* MakeObject(unsigned short classId, const char* name, uint32_t id, CQVObject* owner);
// Loads the header of a stored object (qv_object row) into it; 36 when the row is missing.
KDMRC LoadHeader(CQVObject* object);
// Loads an object's text properties into its in-memory properties.
KDMRC LoadTextProps(CQVObject* object);

// Catalogue look-ups of the repository in use.
unsigned short ClassIdByName(const char* name);
std::string ClassNameById(unsigned short id);
// The same name without a copy: valid until the catalogue is forgotten (every create asks).
const char* ClassName(unsigned short id);
// Changes whenever what ClassName answers may have changed.
unsigned long ClassCatalogueStamp();
int ClassKind(unsigned short id);
long TextPropId(const char* name);
// Physical properties of the repository in use: the id of a name for a class (0 unknown) and
// the name of an id ("" unknown).
long PhysPropId(const char* name, unsigned short classId);
const CString& PhysPropName(unsigned short id);

// Writes (session bookkeeping and the library's write path).
struct NewObject {
    unsigned short classId = 0;
    std::string name;
    uint32_t containerId = 0;
    uint32_t unitId = 0; // 0: derived (a unit is its own unit)
    uint32_t parentId = 0;
    int parentRel = 0;
    uint32_t originId = 0; // 0: itself
    int typeCode = 0, isTemplate = 0, isArchive = 0, isHidden = 0, isDerived = 0;
    std::string description;
    bool hasDescription = false;
};
// Inserts a qv_object row (inside the caller's transaction); *id receives the new id.
KDMRC InsertObject(const NewObject& entry, uint32_t* id);
KDMRC SetTextProp(uint32_t objectId, long propId, const std::string& value);
KDMRC TouchObject(uint32_t objectId);
KDMRC DeleteObjectTree(uint32_t objectId);

// Locks and accesses of the current session.
KDMRC GrantLock(uint32_t objectId, const std::string& kind);
KDMRC ReleaseLock(uint32_t objectId, const std::string& kind);
KDMRC RecordAccess(uint32_t objectId, int mode);
KDMRC RemoveAccess(uint32_t objectId);
// Another session uses the object or one below it (locks or accesses).
bool UsedByOthers(uint32_t objectId);

// Repository creation (QVObjectCreate of "Quorvant" with parent 0).
KDMRC CreateRepository(const char* name, CQVRepository** out);
KDMRC EnsureMasterTables(bool create);
KDMRC LoadRepositoryList(std::vector<CQVRepository*>* out);
KDMRC DropRepository(const std::string& name);
// 174: grants a role the use of the master's registry and of the repository's schema.
KDMRC GrantRepositoryRole(CQVRepository* repository, const std::string& role);

// Sessions.
KDMRC StartSession(CQVRepository* repository, CQVApplication* app);
KDMRC ResumeSession(CQVRepository* repository, uint32_t session);
KDMRC EndOwnSession(bool detachWhenHolding);
KDMRC EndSessions(const std::string& where, const Params& params);
// Ends the sessions of those users with their locks and accesses (inside the caller's
// transaction, or one of its own).
KDMRC EndSessionsOfUsers(const std::vector<int64_t>& users);
// QVEndAllSessions in a repository the connection points at, with the caller's rights there.
KDMRC EndAllSessions(CQVRepository* repository, uint32_t userId);
// Whether a session of the repository the connection points at is alive: this process's own, or
// one whose lock another connection holds (the program that started or resumed it still runs).
// A session whose lock nobody holds was left by a program that ended without ending it. When
// the lock cannot be asked about, the session counts as alive: nothing is ended that may be in
// use.
bool SessionAlive(uint32_t session);
// Whether another program runs the session (its lock is held by a connection not this one's).
bool SessionRunsElsewhere(uint32_t session);
// Clears the locks, accesses and objects' lock marks whose session no longer exists; writes
// nothing when there are none.
KDMRC ClearOrphanLocks();

} // namespace objmodel
