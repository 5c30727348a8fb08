// C API: objects, readers, lists, iterators, properties, classes and queries.
#include <algorithm>
#include <cstring>

#include "dbserver/servertypes.h"
#include "model/internal.h"
#include "objmodel/qvquery.h"
#include "query/queries.h"
#include "session/administrators.h"
#include "store/catalogue.h"
#include "store/objects.h"
#include "store/sessions.h"
#include "store/unit_rows.h"

using namespace objmodel;

namespace {

// The parameter table of a procedure call.
constexpr const char kCallParametersTable[] = "SP Parameters";

// A null handle means the current repository and a repository's handle means itself. Another
// object's handle leads to the repository it belongs to, or to the current one if it has none.
// Null comes back for a dead handle, or when there is no current repository.
CQVRepository* RepoOf(HQVOBJ handle) {
    if (!handle) return CurrentRepository();
    CQVObject* o = CQVObject::Deref(handle, QV_CLASS_ANY);
    if (!o) return nullptr;
    if (CQVRepository* r = dynamic_cast<CQVRepository*>(o)) return r;
    return o->Data()->repository ? o->Data()->repository : CurrentRepository();
}

CQVObject* Obj(HQVOBJ handle) {
    return HandleObject(handle);
}

void CopyOut(char* buffer, size_t size, const std::string& text) {
    // At most size - 1 characters are copied, so the result is terminated even when it is cut.
    if (!buffer || size == 0) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// An owned handle for an object that already holds the use the handle takes.
HQVOBJ Own(CQVObject* object) {
    return NewHandle(HandleKind::kObject, object);
}

// A list holds one use of each element, so emptying it gives back one use each. An element that a
// handle or another list still holds lives on.
void ClearElements(CQVObject* list) {
    for (CQVObject* o : list->Data()->TakeElements())
        o->Drop();
}

// Loads stored objects (a table of id, class_id, name, ordered by name) as elements of a list or
// a library; deletes the table.
KDMRC LoadElements(CQVObject* owner, KDMRC rc, HRTM t) {
    // Takes the result of the query that made the table, so callers can pass both straight on. The
    // table is deleted on this path too.
    if (rc != 0) {
        if (t) rtm_delete(t);
        return rc;
    }
    // A null table is an empty result and leaves the owner without new elements.
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        CQVObject* o =
            MakeObject(static_cast<unsigned short>(CellInt(t, 1, row)), CellText(t, 2, row).c_str(),
                       static_cast<uint32_t>(CellInt(t, 0, row)), nullptr);
        if (!o) {
            // Stops at the first row whose object cannot be made; the elements already added stay
            // with the owner, and the table is still deleted below.
            rc = QV_NOT_FOUND;
            break;
        }
        LoadHeader(o);
        LoadTextProps(o);
        MakePrimary(o);
        // No use is added here: the new object's first use becomes the owner's, and ClearElements
        // gives it back.
        owner->Data()->MakeElements().push_back(o);
    }
    if (t) rtm_delete(t);
    return rc;
}

// Without QV_OPEN_CONTENTS the list is just marked open and keeps its present elements. With it,
// the elements are dropped and read again, so elements added by hand are lost.
KDMRC OpenList(CQVObject* list, unsigned int mode) {
    list->MarkOpen(static_cast<unsigned short>(mode));
    if (!(mode & QV_OPEN_CONTENTS)) return 0;
    ClearElements(list);
    switch (list->GetClassId()) {
    case QV_CLASS_LIST_REPOSITORIES: {
        std::vector<CQVRepository*> repos;
        const KDMRC rc = LoadRepositoryList(&repos);
        for (CQVRepository* r : repos) {
            // These repository objects exist apart from the list, so the list takes a use of its
            // own, unlike the fresh objects LoadElements makes.
            r->AddUse();
            list->Data()->MakeElements().push_back(r);
        }
        return rc;
    }
    case QV_CLASS_LIST_LIBRARIES:
    case QV_CLASS_LIST_USERS:
    case QV_CLASS_LIST_PROFILES: {
        CQVRepository* repo = CurrentRepository();
        KDMRC rc = UseRepository(repo);
        if (rc != 0) return rc;
        // The list's class decides which class of stored object is read: libraries, users, and
        // otherwise profiles.
        const int64_t cls = list->GetClassId() == QV_CLASS_LIST_LIBRARIES ? QV_CLASS_LIBRARY
                            : list->GetClassId() == QV_CLASS_LIST_USERS   ? QV_CLASS_USER
                                                                          : QV_CLASS_PROFILE;
        HRTM t = 0;
        rc = Objects::ByClass(RepoDb(), cls, &t);
        return LoadElements(list, rc, t);
    }
    default:
        return 0;
    }
}

// A stored object of this class and container has the name already (libraries, units).
bool NameTaken(unsigned short classId, uint32_t containerId, const std::string& name,
               uint32_t except) {
    // Kind 2 names must be unique in the whole repository, so container 0 is searched; kind 3
    // names must be unique in their container. Two units may thus share a name if they lie in
    // different containers. Other kinds are not checked. The id in "except" is left out of the
    // count, so an object does not clash with itself.
    const int kind = ClassKind(classId);
    if (kind != 2 && kind != 3) return false;
    int64_t n = 0;
    Objects::CountNamed(RepoDb(), classId, kind == 2 ? 0 : containerId, name, except, &n);
    return n > 0;
}

// A command text made from a template: equal to it, or equal apart from the one "%s" of a call
// escape, whose argument the core hands to the procedure as one bound text.
bool MatchesTemplate(const char* command, const char* text) {
    const std::string t = command, x = text;
    const size_t hole = t.find("%s");
    // A template without a hole must equal the text exactly.
    if (hole == std::string::npos) return t == x;
    // A template with a hole matches nothing unless it is a call escape.
    if (t.compare(0, 6, "{call ") != 0) return false;
    const std::string prefix = t.substr(0, hole), suffix = t.substr(hole + 2);
    // With the template "{call p(%s)}" the prefix has 8 characters and the suffix 2, so "{call
    // p(abc)}" matches. The length test keeps prefix and suffix from matching the same characters
    // of a text that is too short.
    return x.size() >= prefix.size() + suffix.size() && x.compare(0, prefix.size(), prefix) == 0 &&
           x.compare(x.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The library a procedure call names: a parameter table "SP Parameters" (the first row's
// "Numbers" cell), a library handle or the library's id. False for a parameter table without
// that cell.
bool LibraryOfCallArgument(uintptr_t argument, int64_t* library) {
    *library = 0;
    // A table handle is a small registry index; only a live table of that name is read as one,
    // so an id is never taken for a table.
    const HRTM table = static_cast<HRTM>(argument);
    // Larger values cannot be table handles and are not looked up. A small value that is no live
    // table, or is a table of another name, falls through and is read as a handle or id.
    const char* tableName = argument <= 0xFFFF ? rtm_name(table) : nullptr;
    if (tableName && std::strcmp(tableName, kCallParametersTable) == 0) {
        if (rtm_get_nrows(table) == 0 || !rtm_col_exists(table, "Numbers")) return false;
        const int column = rtm_col_index(table, "Numbers");
        const HRTMROW row = rtm_nth_row(table, 0);
        // A null cell names no library, so it is refused like a missing column instead of being
        // read as id 0.
        if (rtm_is_null(column, row)) return false;
        *library = static_cast<uint32_t>(rtm_row_val(column, row));
        return true;
    }
    // The handle bit tells an object handle from a plain id. A handle that leads to no object
    // gives library 0, and the function still returns true.
    const uint32_t x = static_cast<uint32_t>(argument);
    *library = (x & QV_HANDLE_BIT) ? (Obj(x) ? Obj(x)->GetId() : 0) : static_cast<int64_t>(x);
    return true;
}

} // namespace

// --- Objects ------------------------------------------------------------------------------------
QVAPI KDMRC QVListObjectAllocate(const char* className, const char* listClass, HQVOBJ* handle) {
    if (!handle || !listClass) return QV_BAD_HANDLE;
    *handle = 0;
    const unsigned short listId = CQVObject::GetClassId(listClass);
    // Relies on the list class ids being consecutive from repositories to libraries.
    if (listId < QV_CLASS_LIST_REPOSITORIES || listId > QV_CLASS_LIST_LIBRARIES)
        return QV_BAD_HANDLE;
    CQVFactoryContext context(listId, listClass, 0);
    CQVObject* list = Factory()->CreateObject(listId, &context, nullptr);
    if (!list) return QV_NOT_FOUND;
    list->Data()->isList = true;
    list->Data()->elementClass = CQVObject::GetClassId(className);
    *handle = Own(list);
    return 0;
}

// Makes an object in memory with id 0; nothing is written to the repository. QVObjectCreate is the
// call that stores one.
QVAPI KDMRC QVObjectAllocate(const char* name, const char* className, HQVOBJ list, HQVOBJ* handle) {
    if (!handle || !className) return QV_BAD_HANDLE;
    *handle = 0;
    unsigned short classId = ClassIdByName(className);
    if (!classId) return QV_BAD_HANDLE;
    CQVObject* listObject = list ? Obj(list) : nullptr;
    // A list handle that is dead or names something other than a list is refused before the object
    // is made, so nothing has to be undone.
    if (list && (!listObject || !listObject->Data()->isList)) return QV_BAD_HANDLE;
    CQVObject* o = MakeObject(classId, name ? name : "", 0, nullptr);
    if (!o) return QV_NOT_FOUND;
    if (listObject) {
        // The list and the returned handle each hold a use, so dropping the handle leaves the
        // object in the list.
        o->AddUse();
        listObject->Data()->MakeElements().push_back(o);
    }
    *handle = Own(o);
    return 0;
}

// Makes the memory object for a stored id: its class and name come from the row, and its header is
// loaded, but it is not opened. QVObjectOpen does that.
QVAPI KDMRC QVObjectAllocateClosed(uint32_t id, HQVOBJ repositoryOrList, HQVOBJ* handle) {
    if (!handle) return QV_BAD_HANDLE;
    *handle = 0;
    // Given a list, the object joins it (in the list's repository, else the current one).
    CQVObject* listObject = repositoryOrList ? Obj(repositoryOrList) : nullptr;
    // The handle of something that is not a list serves just to find the repository.
    if (listObject && !listObject->Data()->isList) listObject = nullptr;
    CQVRepository* repo = RepoOf(repositoryOrList);
    if (listObject)
        repo =
            listObject->Data()->repository ? listObject->Data()->repository : CurrentRepository();
    if (!repo) return QV_BAD_HANDLE;
    KDMRC rc = UseRepository(repo);
    if (rc != 0) return LogFailure(rc, "Allocate");
    HRTM t = 0;
    rc = Objects::ClassAndName(RepoDb(), id, &t);
    if (rc != 0) return LogFailure(rc, "Allocate");
    // No table means that the repository has no object with this id.
    if (!t) return LogFailure(QV_NOT_FOUND, "Allocate", std::to_string(id).c_str());
    const HRTMROW row = rtm_nth_row(t, 0);
    const unsigned short classId = static_cast<unsigned short>(CellInt(t, 0, row));
    // Class and name are copied out before the table is deleted, as both are needed afterwards.
    const std::string name = CellText(t, 1, row);
    rtm_delete(t);
    CQVObject* o = MakeObject(classId, name.c_str(), id, nullptr);
    if (!o) return LogFailure(QV_NOT_FOUND, "Allocate");
    o->Data()->repository = repo;
    LoadHeader(o);
    MakePrimary(o);
    if (listObject) {
        // One use for the list, besides the one the handle takes.
        o->AddUse();
        listObject->Data()->MakeElements().push_back(o);
    }
    *handle = Own(o);
    return 0;
}

// Stores a new object and returns it open and locked for editing by this session. The class
// "Quorvant" without a parent creates a whole repository instead.
QVAPI KDMRC QVObjectCreate(const char* name, const char* className, HQVOBJ parent, int,
                           HQVOBJ* handle) {
    if (!handle || !className || !name) return QV_BAD_HANDLE;
    *handle = 0;
    if (!S().connected) return QV_NOT_CONNECTED;
    // This branch needs a connection but no session, since a session belongs to a repository that
    // may not exist yet.
    if (std::strcmp(className, "Quorvant") == 0 && parent == 0) {
        CQVRepository* repo = nullptr;
        const KDMRC rc = CreateRepository(name, &repo);
        if (rc != 0) return LogFailure(rc, "Create repository", name);
        // The repository object is already held elsewhere, so the handle needs a use of its own.
        repo->AddUse();
        *handle = Own(repo);
        return 0;
    }
    if (!S().sessionId) return QV_NOT_CONNECTED;
    CQVObject* parentObject = parent ? Obj(parent) : nullptr;
    if (parent && !parentObject) return QV_BAD_HANDLE;
    KDMRC rc = UseRepository(CurrentRepository());
    if (rc != 0) return rc;
    const unsigned short classId = ClassIdByName(className);
    // A repository class reaching this point came with a parent or under another name, and is
    // refused.
    if (!classId || classId == QV_CLASS_REPOSITORY) return QV_BAD_HANDLE;
    // A repository as the parent counts as no container, so the object is stored with container id
    // 0.
    uint32_t containerId = parentObject && parentObject->GetClassId() != QV_CLASS_REPOSITORY
                               ? parentObject->GetId()
                               : 0;
    if (NameTaken(classId, containerId, name, 0)) return LogFailure(QV_NAME_EXISTS, "Create", name);
    Db& db = RepoDb();
    uint32_t id = 0;
    {
        // The object's row, its edit lock and the access record commit together, so no other
        // session sees the new object unlocked. The block ends the transaction before the memory
        // object is made.
        Tx tx(db);
        rc = tx.Status();
        NewObject entry;
        entry.classId = classId;
        entry.name = name;
        entry.containerId = containerId;
        if (rc == 0) rc = InsertObject(entry, &id);
        if (rc == 0) rc = GrantLock(id, QV_LOCK_EDIT);
        if (rc == 0) rc = RecordAccess(id, QV_ACCESS_LOCKED);
        if (rc == 0) rc = tx.Commit();
    }
    if (rc != 0) return LogFailure(rc, "Create", name);
    CQVObject* o = MakeObject(classId, name, id, parentObject);
    if (!o) return LogFailure(QV_NOT_FOUND, "Create", name);
    if (o->GetContext() && o->GetUses() == 1 &&
        std::find(parentObject->Data()->children.begin(), parentObject->Data()->children.end(),
                  o) != parentObject->Data()->children.end())
        o->AddUse(); // the container holds the first use; the handle takes another
    o->Data()->repository = CurrentRepository();
    LoadHeader(o);
    MakePrimary(o);
    // Mirrors the lock just stored: one use of the edit lock, to be given back by an unlock or the
    // close.
    o->Data()->X().lockUses[QV_LOCK_EDIT] = 1;
    SetAccess(o, QV_ACCESS_LOCKED);
    o->MarkOpen(QV_OPEN_LOCK | QV_OPEN_READWRITE);
    o->SetStateWord(QV_STATE_CREATED | QV_STATE_LOADED);
    *handle = Own(o);
    return 0;
}

// Lists and repositories need a connection only; stored objects also need a session. Opening an
// object that is open already changes nothing unless a lock is newly asked for.
QVAPI KDMRC QVObjectOpen(HQVOBJ handle, unsigned int mode) {
    CQVObject* o = Obj(handle);
    if (!o) return QV_BAD_HANDLE;
    if (!S().connected) return QV_NOT_CONNECTED;
    if (o->Data()->isList) return LogFailure(OpenList(o, mode), "Open list", o->GetName());
    if (CQVRepository* repo = dynamic_cast<CQVRepository*>(o)) {
        const KDMRC rc = UseRepository(repo);
        // The repository is marked open only once it could be made the one in use.
        if (rc == 0) o->MarkOpen(static_cast<unsigned short>(mode));
        return LogFailure(rc, "Open repository", o->GetName());
    }
    if (!S().sessionId) return QV_NOT_CONNECTED;
    if (o->GetOpenMode()) {
        // Open already: a lock asked for now is taken once, and given back at the close.
        if (!(mode & QV_OPEN_LOCK) || (o->GetOpenMode() & QV_OPEN_LOCK)) return 0;
        const KDMRC rc = o->Lock(nullptr, QV_LOCK_EDIT);
        // The lock flag joins the modes already set, and only after the lock was granted. A
        // refused lock leaves the object open as it was.
        if (rc == 0) o->MarkOpen(static_cast<unsigned short>(o->GetOpenMode() | QV_OPEN_LOCK));
        return LogFailure(rc, "Open", o->GetName());
    }
    KDMRC rc = UseRepository(o->Data()->repository ? o->Data()->repository : CurrentRepository());
    if (rc == 0) rc = o->ServerOpen(static_cast<int>(mode));
    // Opening a library with contents replaces its elements with the objects it holds now. The
    // other classes get theirs from ServerOpen, if at all.
    if (rc == 0 && (mode & QV_OPEN_CONTENTS) && o->GetClassId() == QV_CLASS_LIBRARY) {
        ClearElements(o);
        HRTM t = 0;
        rc = Objects::HeldBy(RepoDb(), o->GetId(), &t);
        rc = LoadElements(o, rc, t);
    }
    return LogFailure(rc, "Open", o->GetName());
}

QVAPI KDMRC QVObjectClose(HQVOBJ handle) {
    CQVObject* o = Obj(handle);
    if (!o) return QV_BAD_HANDLE;
    // Lists and repositories hold no lock through their open mode, so clearing the mode is enough.
    // The elements stay.
    if (o->Data()->isList || dynamic_cast<CQVRepository*>(o)) {
        o->MarkOpen(0);
        return 0;
    }
    // Closing an object that is not open succeeds, so a second close does no harm.
    if (!o->GetOpenMode()) return 0;
    return LogFailure(o->Close(0), "Close", o->GetName());
}

// Gives back an owned handle. An iterator belongs to its handle alone and is deleted; an object
// loses one use and may live on through a list, a container or another handle.
QVAPI KDMRC QVObjectDrop(HQVOBJ handle) {
    if (CQVIterator* it = HandleIterator(handle)) {
        ReleaseHandle(handle);
        delete it;
        return 0;
    }
    // Lent handles hold no use, so they are refused here.
    if (!IsOwnedHandle(handle)) return QV_BAD_HANDLE;
    // The object is fetched before the handle is released, because afterwards the handle no longer
    // leads to it. Drop comes last, as it may end the object.
    CQVObject* o = Obj(handle);
    ReleaseHandle(handle);
    o->Drop();
    return 0;
}

// Three cases: a registered repository is dropped whole, an object that is not stored leaves a
// list, and a stored object is deleted with its rows.
QVAPI KDMRC QVObjectDelete(HQVOBJ handle) {
    CQVObject* o = Obj(handle);
    if (!o) return QV_BAD_HANDLE;
    // A registered repository goes with everything in it, sessions included, by an
    // administrator; this process's own session in it ends first.
    if (CQVRepository* repo = dynamic_cast<CQVRepository*>(o); repo && repo->Data()->RepoId()) {
        // A copy, because the repository object may be gone once DropRepository returns and the
        // name is still needed for the log.
        const std::string name = repo->GetName();
        KDMRC rc = RequireAdministrator("Delete repository", name.c_str());
        if (rc != 0) return rc;
        // Only a session in this very repository is ended; one in another repository goes on.
        if (S().sessionId && CurrentRepository() == repo) {
            rc = UseRepository(repo);
            if (rc == 0) rc = EndOwnSession(false);
            if (rc != 0) return LogFailure(rc, "Delete repository", name.c_str());
        }
        rc = DropRepository(name);
        // Just the pointer is compared here; the repository behind it is not touched after the
        // drop.
        if (rc == 0 && CQVObject::m_pCurrentRepository == repo)
            CQVObject::m_pCurrentRepository = nullptr;
        return LogFailure(rc, "Delete repository", name.c_str());
    }
    if (!o->GetId() || !o->Data()->stored) {
        // A list copy or memory object only leaves its lists.
        for (CQVObject* l : S().objects) {
            if (l->Data()->Elements().empty()) continue;
            std::vector<CQVObject*>& e = l->Data()->MakeElements();
            auto it = std::find(e.begin(), e.end(), o);
            if (it != e.end()) {
                e.erase(it);
                o->Drop();
                // Returns at once: the drop may have ended the object, and the loop's view of the
                // registry may no longer hold. An object in two lists therefore leaves one list
                // per call.
                return 0;
            }
        }
        return QV_NOT_FOUND;
    }
    if (!S().sessionId) return QV_NOT_CONNECTED;
    KDMRC rc = UseRepository(o->Data()->repository ? o->Data()->repository : CurrentRepository());
    if (rc != 0) return rc;
    // Checked before the transaction, so an object in use elsewhere is refused with nothing
    // deleted.
    if (UsedByOthers(o->GetId())) return LogFailure(QV_LOCKED, "Delete", o->GetName());
    // An archive takes the earlier archives of its unit with it.
    std::vector<uint32_t> archives;
    if (o->Data()->isArchive && o->GetParentRel() == 1) {
        HRTM t = 0;
        Objects::EarlierArchives(RepoDb(), o->GetParentId(), o->GetId(), &t);
        for (UINT r = 0; t && r < rtm_get_nrows(t); ++r)
            archives.push_back(static_cast<uint32_t>(CellInt(t, 0, rtm_nth_row(t, r))));
        if (t) rtm_delete(t);
    }
    {
        // The earlier archives and the object itself go in one transaction. The first failure
        // skips the remaining deletes and the commit.
        Tx tx(RepoDb());
        rc = tx.Status();
        for (uint32_t a : archives)
            if (rc == 0) rc = DeleteObjectTree(a);
        if (rc == 0) rc = o->ServerDelete();
        if (rc == 0) rc = tx.Commit();
    }
    // The memory object changes only after the commit, so a failed delete leaves its lock, access
    // and open mode as they were.
    if (rc == 0) {
        if (o->Data()->extra) o->Data()->extra->lockUses.clear();
        SetAccess(o, 0);
        o->MarkOpen(0);
        // From here on the object counts as a memory object, and another delete takes the branch
        // that removes it from a list.
        o->Data()->stored = false;
    }
    return LogFailure(rc, "Delete", o->GetName());
}

QVAPI KDMRC QVObjectRename(HQVOBJ handle, const char* name) {
    CQVObject* o = Obj(handle);
    if (!o || !name) return QV_BAD_HANDLE;
    if (!o->GetId()) return QV_NOT_FOUND;
    if (!S().sessionId) return QV_NOT_CONNECTED;
    KDMRC rc = UseRepository(o->Data()->repository ? o->Data()->repository : CurrentRepository());
    if (rc != 0) return rc;
    // An object marked read-only is refused before the repository is asked for its lock.
    if (o->GetStateWord() & QV_STATE_READONLY) return QV_STALE;
    int64_t holder = 0;
    Objects::LockSessionOf(RepoDb(), o->GetId(), &holder);
    // An object nobody has locked may be renamed without taking a lock; just a lock held by
    // another session stops it.
    if (holder && holder != S().sessionId) return LogFailure(QV_LOCKED, "Rename", name);
    // Passing the object's own id lets it keep its present name without a clash.
    if (NameTaken(o->GetClassId(), o->Data()->containerId, name, o->GetId()))
        return LogFailure(QV_NAME_EXISTS, "Rename", name);
    const CString old = o->GetName();
    // The new name goes into the object first, as ServerSetProperty is given just the property's
    // name and not the value. If the write fails, the old name is put back.
    o->SetName(name);
    rc = o->ServerSetProperty("Name");
    if (rc != 0) o->SetName(old);
    return LogFailure(rc, "Rename", name);
}

// Changes the memory object alone and marks it changed. Unlike QVObjectRename it checks neither
// locks nor duplicate names.
QVAPI KDMRC QVObjectSetName(HQVOBJ handle, const char* name) {
    CQVObject* o = Obj(handle);
    if (!o || !name) return QV_BAD_HANDLE;
    o->SetName(name);
    o->SetStateWord(o->GetStateWord() | QV_STATE_CHANGED);
    return 0;
}

QVAPI KDMRC QVObjectLock(HQVOBJ handle, int, const char* kind) {
    CQVObject* o = Obj(handle);
    if (!o) return QV_BAD_HANDLE;
    if (!S().sessionId) return QV_NOT_CONNECTED;
    // The lock is taken in the object's own repository, which need not be the current one.
    KDMRC rc = UseRepository(o->Data()->repository ? o->Data()->repository : CurrentRepository());
    if (rc == 0) rc = o->Lock(nullptr, kind);
    return LogFailure(rc, "Lock", o->GetName());
}

QVAPI KDMRC QVObjectUnlock(HQVOBJ handle, int, const char* kind) {
    CQVObject* o = Obj(handle);
    if (!o) return QV_BAD_HANDLE;
    if (!S().sessionId) return QV_NOT_CONNECTED;
    // As with the lock, the object's own repository must be in use before the lock use is given
    // back.
    KDMRC rc = UseRepository(o->Data()->repository ? o->Data()->repository : CurrentRepository());
    if (rc == 0) rc = o->Unlock(nullptr, kind);
    return LogFailure(rc, "Unlock", o->GetName());
}

namespace {

// Who holds an object's lock as its lock mark names it: the session (0 for none, or for a mark
// whose session no longer exists, which the next lock clears), its user's name or, without one,
// its login, the login, and since when (0 when not known).
struct LockHolderRow {
    // The defaults describe an object without a holder, and ReadLockHolder returns them unchanged
    // when it finds none.
    uint32_t session = 0;
    std::string name, login;
    int64_t since = 0;
};

LockHolderRow ReadLockHolder(uint32_t id) {
    LockHolderRow holder;
    HRTM t = 0;
    if (Objects::LockHolder(RepoDb(), id, &t) != 0 || !t) return holder;
    const HRTMROW row = rtm_nth_row(t, 0);
    holder.session = static_cast<uint32_t>(CellInt(t, 0, row));
    // A null login beside a session id means that the session's row is gone, so the mark is
    // reported as no holder.
    if (holder.session && CellNull(t, 2, row)) holder.session = 0;
    if (holder.session) {
        holder.login = CellText(t, 2, row);
        holder.name = CellNull(t, 1, row) ? holder.login : CellText(t, 1, row);
        if (!CellNull(t, 3, row)) holder.since = CellInt(t, 3, row);
    }
    rtm_delete(t);
    return holder;
}

} // namespace

// Returns the session that holds the lock, or 0. The name buffer must have 64 bytes and is empty
// when there is no holder.
QVAPI uint32_t QVObjectLockedBy(uint32_t id, char* name) {
    if (name) name[0] = '\0';
    if (!S().repoInUse) return 0;
    const LockHolderRow holder = ReadLockHolder(id);
    if (holder.session && name) CopyOut(name, 64, holder.name);
    return holder.session;
}

QVAPI uint32_t QVObjectLockInfo(uint32_t id, char* login, int64_t* since, int* alive) {
    // The results are cleared before the first return, so a caller who ignores the returned 0
    // still reads "nobody" instead of old values.
    if (login) login[0] = '\0';
    if (since) *since = 0;
    if (alive) *alive = 0;
    if (!S().repoInUse) return 0;
    const LockHolderRow holder = ReadLockHolder(id);
    if (holder.session) {
        if (login) CopyOut(login, 64, holder.login);
        if (since) *since = holder.since;
        // A holder that is no longer alive is still returned as the holder; this flag lets the
        // caller tell the two apart.
        if (alive) *alive = SessionAlive(holder.session) ? 1 : 0;
    }
    return holder.session;
}

// Reports the holder of the row as the server sees it, apart from the lock marks that
// QVObjectLockInfo reads. Both buffers need 64 bytes. Null cells leave their result empty or 0.
QVAPI uint32_t QVObjectRowHolder(uint32_t id, char* login, char* application, int64_t* since) {
    if (login) login[0] = '\0';
    if (application) application[0] = '\0';
    if (since) *since = 0;
    if (!S().repoInUse) return 0;
    HRTM t = 0;
    if (Objects::RowHolder(RepoDb(), id, &t) != 0 || !t) return 0;
    const HRTMROW row = rtm_nth_row(t, 0);
    const uint32_t pid = static_cast<uint32_t>(CellInt(t, 0, row));
    if (login && !CellNull(t, 1, row)) CopyOut(login, 64, CellText(t, 1, row));
    if (application && !CellNull(t, 2, row)) CopyOut(application, 64, CellText(t, 2, row));
    if (since && !CellNull(t, 3, row)) *since = CellInt(t, 3, row);
    rtm_delete(t);
    return pid;
}

QVAPI int QVObjectIsOpen(HQVOBJ handle) {
    CQVObject* o = Obj(handle);
    return o && o->GetOpenMode() ? 1 : 0;
}

// Searches the objects in memory, not the repository. The handle found is one that already exists
// and no use is added, so it must not be dropped on top of its owner's drop.
QVAPI HQVOBJ QVObjectFind(const char* className, uint32_t id, HQVOBJ) {
    if (!id) return 0;
    const unsigned short classId = className ? ClassIdByName(className) : 0;
    for (CQVObject* o : S().objects) {
        if (o->GetId() != id || (classId && o->GetClassId() != classId)) continue;
        for (HQVOBJ h : o->Data()->handles)
            if (IsOwnedHandle(h)) return h;
    }
    return 0;
}

QVAPI int QVObjectAccessMode(HQVOBJ handle) {
    CQVObject* o = Obj(handle);
    if (!o || !o->GetId() || !S().sessionId || !S().repoInUse) return 0;
    int64_t mode = 0, holder = 0;
    bool found = false;
    Sessions::AccessMode(RepoDb(), o->GetId(), S().sessionId, &mode, &found);
    Objects::LockSessionOf(RepoDb(), o->GetId(), &holder);
    // A lock held by this session wins over the recorded access. Without one the recorded mode
    // counts, and 0 means no access was recorded.
    if (holder == S().sessionId) return QV_ACCESS_LOCKED;
    return found ? static_cast<int>(mode) : 0;
}

// --- Readers ------------------------------------------------------------------------------------
QVAPI uint32_t QVObjectId(HQVOBJ handle) {
    CQVObject* o = Obj(handle);
    return o ? o->GetId() : 0;
}

QVAPI const char* QVObjectName(HQVOBJ handle) {
    CQVObject* o = Obj(handle);
    return o ? o->GetName() : nullptr;
}

QVAPI const char* QVObjectClass(HQVOBJ handle) {
    CQVObject* o = Obj(handle);
    if (!o) return nullptr;
    // The text lives in the object's own buffer, which QVObjectRetrieveDescription also uses.
    // Either call on the same object replaces what the other returned.
    o->Data()->X().textBuffer = ClassNameById(o->GetClassId());
    return o->Data()->X().textBuffer.c_str();
}

QVAPI unsigned short QVObjectClassId(HQVOBJ handle) {
    CQVObject* o = Obj(handle);
    return o ? o->GetClassId() : 0;
}

namespace {

// The stored name, container and class of an object; false when its row is missing. Outside a
// transaction the answers are kept while the repository's committed change number stays the same
// (every write of a row draws a new one), so that the designations of a whole review read each
// container once; inside one (whose own writes do not show in that number) each is read anew.
bool StoredNameOf(int64_t id, State::StoredName* out) {
    Db& db = RepoDb();
    State::DesignationNames& kept = S().designationNames;
    // Names read inside a transaction may come from its own uncommitted writes, so they are
    // neither looked up in the kept names nor added to them.
    const bool keep = !db.InTransaction();
    if (keep) {
        const auto known = kept.byId.find(id);
        if (known != kept.byId.end()) {
            *out = known->second;
            return true;
        }
    }
    HRTM t = 0;
    if (Objects::NameContainerClass(db, id, &t) != 0 || !t) return false;
    const HRTMROW row = rtm_nth_row(t, 0);
    out->name = CellText(t, 0, row);
    out->containerId = CellInt(t, 1, row);
    out->classId = CellInt(t, 2, row);
    rtm_delete(t);
    if (keep) kept.byId[id] = *out;
    return true;
}

// Keeps the stored names of the last designations only while nothing was committed since: the
// committed change number is the same and no number was out then or is now (one out may be
// committed in between without moving it).
void CheckDesignationNames() {
    State::DesignationNames& kept = S().designationNames;
    int64_t change = -1;
    bool settled = false;
    // Inside a transaction the first test already decides, and the change number is not read. A
    // failed read or a switch to another repository also empties the kept names.
    if (RepoDb().InTransaction() || UnitRows::CommittedChange(RepoDb(), &change, &settled) != 0 ||
        !settled || change != kept.change || S().repoInUse != kept.repository) {
        kept.byId.clear();
        // With 41 kept and 42 read while settled, the names go and 42 is kept. While a number is
        // still out, -1 is kept instead, so the next settled call differs from it and empties the
        // names once more.
        kept.change = RepoDb().InTransaction() || !settled ? -1 : change;
        kept.repository = S().repoInUse;
    }
}

} // namespace

// For column C of table T in unit U and library L, the short form is "Column 'T.C' [U]" and the
// long one "Column 'L..U..T.C' [U]", if the class is called "Column". An object that is not stored
// shows its own name alone. A text too long for the buffer is cut, and the result is still 0.
QVAPI KDMRC QVObjectDesignation(HQVOBJ handle, char* buffer, int size, long longForm) {
    CQVObject* o = Obj(handle);
    if (!o || !buffer || size <= 0) return QV_BAD_HANDLE;
    // The qualified name: the names of the containers below the unit, then the object's own.
    std::string qualified = o->GetName();
    std::string unitName, libraryName;
    const CQVObjectData* d = o->Data();
    if (d->stored && S().repoInUse) {
        CheckDesignationNames();
        State::StoredName stored;
        int64_t container = d->containerId;
        // Walks outward from the direct container and stops below the unit. The limit of 64 steps
        // ends the walk even if stored containers formed a ring.
        for (int guard = 0; container && container != d->unitId && guard < 64; ++guard) {
            if (!StoredNameOf(container, &stored)) break;
            // Kinds up to 3 are units, libraries and what lies above them; these do not belong in
            // the dotted name.
            if (ClassKind(static_cast<unsigned short>(stored.classId)) <= 3) break;
            qualified = stored.name + "." + qualified;
            container = stored.containerId;
        }
        // A unit's own designation does not repeat its name in brackets.
        if (d->unitId && d->unitId != o->GetId() && StoredNameOf(d->unitId, &stored))
            unitName = stored.name;
        // The library shows in the long form only.
        if (longForm && d->libraryId && StoredNameOf(d->libraryId, &stored))
            libraryName = stored.name;
    }
    std::string text = ClassNameById(o->GetClassId()) + " '";
    if (longForm) {
        if (!libraryName.empty()) text += libraryName + "..";
        if (!unitName.empty()) text += unitName + "..";
    }
    text += qualified + "'";
    if (!unitName.empty()) text += " [" + unitName + "]";
    CopyOut(buffer, static_cast<size_t>(size), text);
    return 0;
}

// Knows two associations, "Image" and "Context"; another name, or an association that is not set,
// gives 0. The handles are lent.
QVAPI HQVOBJ QVObjectAssociation(HQVOBJ handle, const char* name, int) {
    CQVObject* o = Obj(handle);
    if (!o || !name) return 0;
    if (std::strcmp(name, "Image") == 0) return o->GetTwin() ? LentHandle(o->GetTwin()) : 0;
    if (std::strcmp(name, "Context") == 0) return o->GetContext() ? LentHandle(o->GetContext()) : 0;
    return 0;
}

QVAPI const char* QVObjectRetrieveDescription(HQVOBJ handle) {
    CQVObject* o = Obj(handle);
    if (!o) return nullptr;
    // A stored object's header is read again first, so the description is the repository's present
    // one. Without a repository in use, the text in memory is returned.
    if (o->GetId() && S().repoInUse) LoadHeader(o);
    o->Data()->X().textBuffer = o->Data()->description;
    return o->Data()->X().textBuffer.c_str();
}

// --- Lists and iterators ------------------------------------------------------------------------
QVAPI uint32_t QVObjectSize(HQVOBJ list) {
    CQVObject* o = Obj(list);
    return o ? static_cast<uint32_t>(o->Data()->Elements().size()) : 0;
}

QVAPI HQVOBJ QVObjectSelect(HQVOBJ list, uint32_t index) {
    CQVObject* o = Obj(list);
    // Indexes run from 0, so the last valid one is QVObjectSize - 1. The handle is lent.
    if (!o || index >= o->Data()->Elements().size()) return 0;
    return LentHandle(o->Data()->Elements()[index]);
}

// Copies the object and its direct elements as new memory objects with the same ids; elements of
// elements are not copied. The caller drops the returned handle.
QVAPI KDMRC QVObjectCopy(HQVOBJ handle, HQVOBJ* copy, int flags) {
    CQVObject* o = Obj(handle);
    if (!o || !copy) return QV_BAD_HANDLE;
    *copy = 0;
    CQVObject* c = MakeObject(o->GetClassId(), o->GetName(), o->GetId(), nullptr);
    if (!c) return QV_NOT_FOUND;
    c->Data()->isList = o->Data()->isList;
    c->Data()->elementClass = o->Data()->elementClass;
    c->Data()->repository = o->Data()->repository;
    // Assignments of permission objects go with every copy.
    if (o->Data()->extra) {
        c->Data()->X().hasAssignments = o->Data()->extra->hasAssignments;
        c->Data()->X().assignments = o->Data()->extra->assignments;
    }
    for (CQVObject* e : o->Data()->Elements()) {
        CQVObject* ec = MakeObject(e->GetClassId(), e->GetName(), e->GetId(), nullptr);
        if (!ec) continue;
        ec->Data()->repository = e->Data()->repository;
        if (e->Data()->extra) {
            ec->Data()->X().hasAssignments = e->Data()->extra->hasAssignments;
            ec->Data()->X().assignments = e->Data()->extra->assignments;
        }
        // Bit 1 of the flags also copies each element's properties and description. The copied
        // object itself does not receive its own through this function.
        if (flags & 1) {
            ec->Data()->props = e->Data()->props;
            ec->Data()->description = e->Data()->description;
        }
        // The copy takes over the new element's first use, so none is added.
        c->Data()->MakeElements().push_back(ec);
    }
    *copy = Own(c);
    return 0;
}

QVAPI KDMRC QVListAppend(HQVOBJ destination, HQVOBJ source) {
    CQVObject* d = Obj(destination);
    CQVObject* s = Obj(source);
    if (!d || !s || !d->Data()->isList) return QV_BAD_HANDLE;
    // A copy of the vector, because source and destination may be the same list: appending to the
    // vector being walked would invalidate the loop.
    const std::vector<CQVObject*> elements = s->Data()->Elements();
    for (CQVObject* e : elements) {
        // Both lists then share the same objects, each with its own use; a change made through one
        // shows in the other.
        e->AddUse();
        d->Data()->MakeElements().push_back(e);
    }
    return 0;
}

QVAPI KDMRC QVIteratorCreate(HQVOBJ handle, int kind, HQVOBJ* iterator) {
    CQVObject* o = Obj(handle);
    if (!o || !iterator || kind < 0 || kind > 2) return QV_BAD_HANDLE;
    CQVIterator* it = o->GetIterator(kind, -1);
    if (!it) return QV_NOT_FOUND;
    // A library has its units as elements, not as contents, so an empty contents iterator is
    // filled from them.
    if (kind == QV_ITER_CONTENTS && it->GetCount() == 0)
        for (CQVObject* e : o->Data()->Elements()) // a library's units
            it->Add(e);
    *iterator = NewHandle(HandleKind::kIterator, it);
    return 0;
}

QVAPI HQVOBJ QVIteratorFirst(HQVOBJ iterator) {
    CQVIterator* it = HandleIterator(iterator);
    if (!it) return 0;
    // Starts again from the front on each call. The handle is lent, and 0 marks the end, here and
    // in QVIteratorNext.
    CQVObject* o = it->GetFirst(0);
    return o ? LentHandle(o) : 0;
}

QVAPI HQVOBJ QVIteratorNext(HQVOBJ iterator) {
    CQVIterator* it = HandleIterator(iterator);
    if (!it) return 0;
    CQVObject* o = it->GetNext();
    return o ? LentHandle(o) : 0;
}

// --- Properties ---------------------------------------------------------------------------------
QVAPI KDMRC QVPropertyGet(HQVOBJ handle, const char* name, int type, int size, void* value) {
    CQVObject* o = Obj(handle);
    if (!o) return QV_BAD_HANDLE;
    // Reads the memory object; the type and the buffer size are checked, if at all, by the
    // object's own method.
    return o->GetProperty(name, type, size, value);
}

QVAPI KDMRC QVPropertySet(HQVOBJ handle, const char* name, int type, int size, const void* value) {
    CQVObject* o = Obj(handle);
    if (!o) return QV_BAD_HANDLE;
    return o->SetProperty(name, type, size, value);
}

// Writes one property of the memory object to the repository. A caller sets the value with
// QVPropertySet first and then names it here.
QVAPI KDMRC QVPropertyUpdate(HQVOBJ handle, const char* name) {
    CQVObject* o = Obj(handle);
    if (!o || !name) return QV_BAD_HANDLE;
    if (!o->GetId()) return QV_NOT_FOUND;
    if (o->GetStateWord() & QV_STATE_READONLY) return QV_STALE;
    const unsigned short mode = o->GetOpenMode();
    // The object must be open for writing or with a lock, and not read-only. A mode with both the
    // read-write and the read-only flag is refused.
    if (!(mode & (QV_OPEN_READWRITE | QV_OPEN_LOCK)) || (mode & QV_OPEN_READONLY))
        return LogFailure(QV_LOCKED, "Update property", name);
    KDMRC rc = UseRepository(o->Data()->repository ? o->Data()->repository : CurrentRepository());
    if (rc != 0) return rc;
    int64_t holder = 0;
    Objects::LockSessionOf(RepoDb(), o->GetId(), &holder);
    // The open mode alone is not enough: another session may hold the lock, and then nothing is
    // written.
    if (holder && holder != S().sessionId) return LogFailure(QV_LOCKED, "Update property", name);
    return LogFailure(o->ServerSetProperty(name), "Update property", name);
}

QVAPI long QVGetPropertyIdForClass(HQVOBJ repository, unsigned short classId, const char* name) {
    CQVRepository* repo = RepoOf(repository);
    // 0 stands for an unknown property as well as for a repository that cannot be used.
    if (!repo || !name || UseRepository(repo) != 0) return 0;
    int64_t id = 0;
    // A class's own row wins over the any-class row (class id 0).
    Catalogue::PropIdForClass(RepoDb(), name, classId, &id);
    return static_cast<long>(id);
}

QVAPI KDMRC QVSetLibraryArchive(HQVOBJ library, int flag) {
    CQVObject* o = Obj(library);
    if (!o || o->GetClassId() != QV_CLASS_LIBRARY) return QV_BAD_HANDLE;
    // The flag is stored as a one-character text, "Y" or "N".
    return o->SetProperty("Auto-Archive", QV_PROP_TEXT, 1, flag ? "Y" : "N");
}

QVAPI KDMRC QVSetLibraryUdEnabled(HQVOBJ library, int flag) {
    CQVObject* o = Obj(library);
    if (!o || o->GetClassId() != QV_CLASS_LIBRARY) return QV_BAD_HANDLE;
    return o->SetProperty("UD Enabled", QV_PROP_TEXT, 1, flag ? "Y" : "N");
}

// Despite its general form it carries out a single procedure, qv_udenable_lib, in code of its own;
// other names are refused before the repository is touched.
QVAPI KDMRC QVServerCall(HQVOBJ repository, const char* procedure, uintptr_t argument) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo || !procedure) return QV_BAD_HANDLE;
    if (std::strcmp(procedure, "qv_udenable_lib") != 0) return QV_NOT_FOUND;
    if (!S().sessionId) return QV_NOT_CONNECTED;
    KDMRC rc = UseRepository(repo);
    if (rc != 0) return rc;
    int64_t library = 0;
    if (!LibraryOfCallArgument(argument, &library)) return LogFailure(QV_BAD_HANDLE, procedure);
    Db& db = RepoDb();
    HRTM t = 0;
    rc = Objects::UnitsOfLibrary(db, library, &t);
    if (rc != 0) return rc;
    // All units of the library change together: the loop ends at the first failure and the commit
    // is then skipped.
    Tx tx(db);
    rc = tx.Status();
    for (UINT r = 0; rc == 0 && t && r < rtm_get_nrows(t); ++r)
        rc = SetTextProp(static_cast<uint32_t>(CellInt(t, 0, rtm_nth_row(t, r))), 5, "Y");
    // Deleted whether or not the loop succeeded, before the commit decides the result.
    if (t) rtm_delete(t);
    if (rc == 0) rc = tx.Commit();
    return LogFailure(rc, "qv_udenable_lib");
}

// --- Classes ------------------------------------------------------------------------------------
QVAPI int QVIsPersistenceUnit(HQVOBJ repository, unsigned short classId) {
    CQVRepository* repo = RepoOf(repository);
    if (!repo || UseRepository(repo) != 0) return 0;
    // Kind 3 marks the persistence units, the same test that QVFindInContext uses to stop
    // climbing.
    return ClassKind(classId) == 3 ? 1 : 0;
}

QVAPI const char* QVDecode(HQVOBJ repository, const char* table, long code) {
    // A class name is returned in this shared buffer and holds until the next decoded class. The
    // relationship names below are constants and stay valid.
    static std::string buffer;
    if (!table) return nullptr;
    if (std::strcmp(table, "Class") == 0) {
        CQVRepository* repo = RepoOf(repository);
        if (repo) UseRepository(repo);
        buffer = ClassNameById(static_cast<unsigned short>(code));
        return buffer.empty() ? nullptr : buffer.c_str();
    }
    if (std::strcmp(table, "Macro Relationship") == 0) {
        static const char* const kTypes[] = {"Independent", "Active",         "Query",   "Layout",
                                             "Physical",    "Stored Display", "Snapshot"};
        // Codes run from 0 to 6: 2 gives "Query", while 7 or -1 gives null.
        return code >= 0 && code <= 6 ? kTypes[code] : nullptr;
    }
    return nullptr;
}

// The reverse of QVDecode: "Query" in the table "Macro Relationship" gives 2. Unknown tables and
// texts give -1, since 0 is a valid code there.
QVAPI long QVEncode(HQVOBJ repository, const char* table, const char* text) {
    if (!table || !text) return -1;
    if (std::strcmp(table, "Class") == 0) {
        CQVRepository* repo = RepoOf(repository);
        if (repo) UseRepository(repo);
        const unsigned short id = ClassIdByName(text);
        return id ? id : -1;
    }
    if (std::strcmp(table, "Macro Relationship") == 0) {
        // Runs through the codes with QVDecode, so the names are kept in one place. The limit of 6
        // must follow the length of that list.
        for (long code = 0; code <= 6; ++code)
            if (std::strcmp(QVDecode(repository, table, code), text) == 0) return code;
    }
    return -1;
}

// Lists the objects of one class found anywhere in the unit around the given object. The returned
// table passes to the caller, who deletes it.
QVAPI HRTM QVFindInContext(HQVOBJ object, unsigned short classId) {
    CQVObject* o = Obj(object);
    if (!o) return 0;
    // The unit: the outermost context, or the object itself.
    CQVObject* unit = o;
    // Climbs until it reaches a unit or an object without a context, so an object outside a unit
    // is searched from its outermost container.
    while (unit->GetContext() && ClassKind(unit->GetClassId()) != 3)
        unit = unit->GetContext();
    CQVIterator* it = unit->GetIterator(QV_ITER_CONTENTS, -1);
    HRTM table = 0;
    for (CQVObject* x = it->GetFirst(classId); x; x = it->GetNext()) {
        // The table is made at the first match, so a search without a match returns 0 instead of
        // an empty table.
        if (!table) {
            table = rtm_create("QV Find In Context", 16, 2);
            rtm_col_add(table, RTM_INT32, "Handle");
            rtm_col_add(table, RTM_STRING, "Name");
        }
        const HRTMROW row = rtm_row_add(table);
        // The handles in the table are lent, so deleting the table leaves no uses behind.
        rtm_row_set(table, row, 0, static_cast<RTM_VAL>(LentHandle(x)));
        rtm_row_set(table, row, 1, reinterpret_cast<RTM_VAL>(x->GetName()));
    }
    delete it;
    return table;
}

QVAPI int QVObjectIsInSubjectArea(HQVOBJ object, HQVOBJ subjectArea) {
    CQVObject* o = Obj(object);
    CQVObject* sa = Obj(subjectArea);
    if (!o || !sa || !o->GetId() || !sa->GetId() || !S().repoInUse) return 0;
    // Direct containment is answered from memory; only otherwise is the repository asked whether
    // the object or its container is a member.
    if (o->Data()->containerId == sa->GetId()) return 1;
    bool member = false;
    Objects::IsMemberOrContainerMember(RepoDb(), sa->GetId(), o->GetId(), &member);
    return member ? 1 : 0;
}

// --- Queries ------------------------------------------------------------------------------------
QVAPI HRTM QVQueryExecute(HQVOBJ repository, const char* name, uintptr_t argument,
                          QVPARAMLOOKUP lookup, int hint) {
    if (!S().connected || !name) return 0;
    QueryCall call;
    call.repo = RepoOf(repository);
    call.hasArgument = true;
    call.argument = argument;
    call.lookup = lookup;
    // A hint of zero or less becomes 16 rows; it is a starting size for the table, and
    // QVQueryExecuteText treats it the same way.
    call.hint = hint > 0 ? static_cast<UINT>(hint) : 16;
    const HRTM table = RunNamedQuery(name, call);
    // The failure goes into the message log, because the returned 0 carries no reason.
    if (!table) S().messages.push_back(std::string("Query '") + name + "' gave no result");
    return table;
}

QVAPI HRTM QVQueryExecuteText(HQVOBJ, int, const char* text, QVPARAMLOOKUP, int hint) {
    if (!S().connected || !text) return 0;
    // Only the server type's own command texts run here.
    bool known = false;
    // The text must match one of the first 64 commands of the server type. A command number
    // without a text is skipped.
    for (int n = 1; n <= 64 && !known; ++n) {
        const char* command = ExtGetAppServerCommand(S().serverType, n);
        known = command && *command && MatchesTemplate(command, text);
    }
    if (!known) {
        S().messages.push_back("A command that is not a server command was refused");
        return 0;
    }
    HRTM table = 0;
    // The caller's text runs on the master connection, not on the repository's.
    if (S().master.Command(text, &table, hint > 0 ? static_cast<UINT>(hint) : 16) != 0) return 0;
    return table;
}

QVAPI KDMRC QVUpdateLibraryTree(HQVOBJ repository, HRTM table, HRTM* newTable) {
    if (!newTable) return QV_BAD_HANDLE;
    *newTable = 0;
    CQVRepository* repo = RepoOf(repository);
    if (!repo) return QV_BAD_HANDLE;
    KDMRC rc = UseRepository(repo);
    if (rc != 0) return rc;
    // The variant is read from the old table first, as the new trees are built for the same one.
    const std::string variant = VariantOf(table);
    *newTable = BuildLibraryTrees(variant, 20);
    // The old table's variant is forgotten only once the new table exists, so after a failure the
    // caller can go on using the old one.
    if (*newTable && table) ForgetVariant(table);
    return *newTable ? 0 : QV_NOT_FOUND;
}
