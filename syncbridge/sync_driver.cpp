// CSYSyncDriver, CSYAbstractAppCallback, CSYPluginRepository, CSYSingleScript.
#include "syncbridge/sync_driver.h"

#include <time.h>

#include <string>

#include "objmodel/qvapi.h"
#include "objmodel/terminal_text.h"
#include "platform/mfc/messagebox.h"
#include "repoui/qv_base_app.h"
#include "syncbridge/outcome.h"
#include "syncbridge/resource_ids.h"
#include "syncbridge/server_reason.h"
#include "syncbridge/sync_rights.h"
#include "syncbridge/write_seams.h"

namespace {
const char kDesignLock[] = "Design";

CSYGenericPersistenceUnit* AsUnit(CQVObject* object) {
    return dynamic_cast<CSYGenericPersistenceUnit*>(object);
}

// Why the running synchronization is being cancelled, for the person (empty: nothing to add,
// as when the person cancelled the review); the first reason found stays.
std::string& CancelReason() {
    static std::string reason;
    return reason;
}

void NoteReason(const std::string& reason) {
    if (CancelReason().empty()) CancelReason() = reason;
}

// "Library\Model" as the person chose it (each name with its control characters escaped).
std::string ModelName(CQVFactoryContext* library, CQVFactoryContext* model) {
    return ForTerminal(static_cast<const char*>(library->m_strName)) + "\\" +
           ForTerminal(static_cast<const char*>(model->m_strName));
}

// A moment as the person reads it: local date and time.
std::string LocalTime(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm local;
    char text[32] = {};
    if (!localtime_r(&t, &local) || !strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local))
        return "an unknown time";
    return text;
}

// What a failed write met, in the person's words: the server's own reason when it gave one,
// else what the library's result means.
std::string WhatFailed(KDMRC rc) {
    const std::string server = SYServerReason();
    if (!server.empty()) return server;
    char said[512] = {};
    int kind = 0;
    if (QVLastServerError(said, sizeof said, &kind) && said[0])
        return "the server refused it: " + ForTerminal(said) + ".";
    switch (rc) {
    case QV_NOT_FOUND:
        return "an object it needs was not found in the repository (the object itself, or the "
               "one that holds it).";
    case QV_LOCKED:
        return "it is locked by another session.";
    case QV_NO_PERMISSION:
        return "the login lacks the permission for it.";
    case QV_NAME_EXISTS:
        return "an object of that name is there already.";
    case QV_STALE:
        return "another program changed it after this synchronization read it.";
    default:
        return "the repository library ended it with result " + std::to_string(rc) + ".";
    }
}

// What the update does to its object, as a verb the reason begins with.
const char* UpdateVerb(const CQVUpdate* update) {
    if (update->m_nKind == CQVRepository::m_nDoCreate) return "Creating";
    if (update->m_nKind == CQVRepository::m_nDoDelete) return "Deleting";
    if (update->m_nKind == CQVRepository::m_nDoAddMember) return "Adding a member to";
    if (update->m_nKind == CQVRepository::m_nDoRemoveMember) return "Removing a member from";
    return "Changing";
}

// Why a script's write failed (rc): the update it stopped at, its object and model, and what that
// met. Nothing was written, since the script runs in one transaction.
std::string FailedWrite(CQVUpdateScript* script, KDMRC rc, CSYGenericPersistenceUnit* target) {
    CPtrList& list = script->GetUpdateList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CQVUpdate* update = static_cast<CQVUpdate*>(list.GetNext(pos));
        if (!update->IsRunnable() || (update->m_wStatus & QV_UPDATE_EXECUTED)) continue;
        const CQVObject* object = update->m_pObject;
        const char* className = object ? CQVObject::GetClassNameByID(object->GetClassId()) : "";
        std::string text = std::string(UpdateVerb(update)) + " the " +
                           ForTerminal(className && *className ? className : "object") + " \"" +
                           ForTerminal(object ? object->GetName() : "") + "\"";
        if (target) text += " in the model " + ForTerminal(target->GetName());
        return text + " failed: " + WhatFailed(rc) + " Nothing was written.";
    }
    return "Writing the synchronization failed: " + WhatFailed(rc) + " Nothing was written.";
}

// Who holds the model of that id (name: as the person knows it) locked, since when: empty when no
// session other than this program's holds it.
std::string LockedBy(uint32_t id, const std::string& name) {
    char login[64] = {};
    int64_t since = 0;
    int alive = 0;
    const uint32_t holder = QVObjectLockInfo(id, login, &since, &alive);
    CQVBaseApp* app = QVGetBaseApp();
    if (!holder || (app && holder == QVSessionId(app->GetCurrentRepository()))) return "";
    std::string text = "The model " + name + " is locked by " + ForTerminal(login) + " since " +
                       LocalTime(since) + ".";
    if (!alive)
        text += " The program that locked it ended without releasing it: the next connection of " +
                ForTerminal(login) +
                " offers to release it, and an administrator can end that session.";
    return text;
}

// Who held the model of that id for longer than this program waits (the server stayed busy), as
// far as the server tells who holds its row (PostgreSQL): the session that holds the model locked,
// else the program whose transaction holds the row. Empty when nobody holds the row any more, and
// on SQLite, where another program holds the whole database and any question would wait as long
// again.
std::string HeldBy(uint32_t id, const std::string& name) {
    char login[64] = {}, application[64] = {};
    int64_t since = 0;
    if (!QVObjectRowHolder(id, login, application, &since)) return "";
    std::string text = LockedBy(id, name);
    if (!text.empty()) return text;
    text = "The model " + name + " is held by another program (the login " + ForTerminal(login);
    if (application[0]) text += ", its application \"" + ForTerminal(application) + "\"";
    if (since) text += ", in a transaction since " + LocalTime(since);
    return text + ") for longer than this program waits (" + std::to_string(QVGetBusyWait()) +
           " s). Synchronize again when it is done.";
}

// Why a model could not be opened and locked (rc: the library's result).
std::string OpenFailure(KDMRC rc, CQVFactoryContext* library, CQVFactoryContext* model) {
    const std::string name = ModelName(library, model);
    if (SYServerStayedBusy())
        if (std::string held = HeldBy(model->m_nId, name); !held.empty()) return held;
    const std::string server = SYServerReason();
    if (!server.empty()) return server;
    switch (rc) {
    case QV_LOCKED: {
        const std::string locked = LockedBy(model->m_nId, name);
        return !locked.empty() ? locked
                               : "The model " + name +
                                     " was locked by another session while it was being opened. "
                                     "Synchronize again.";
    }
    case QV_NOT_FOUND:
        return "The model " + name +
               " is no longer in the repository: it was deleted or renamed after it was chosen.";
    case QV_NOT_CONNECTED:
        return "This program's session was ended by another program (an administrator ended "
               "the login's sessions). Connect again.";
    case 80:            // the person declined the warning about the exchange files
    case QV_UNREADABLE: // the unit has told why it could not read the model
        return "";
    default:
        return "The model " + name + " could not be opened: " + WhatFailed(rc);
    }
}
} // namespace

CSYPluginRepository* SYCurrentRepository() {
    CQVBaseApp* app = QVGetBaseApp();
    if (!app || !app->GetCurrentRepository()) return nullptr;
    return dynamic_cast<CSYPluginRepository*>(
        CQVObject::Deref(app->GetCurrentRepository(), 0xFFFF));
}

// --- CSYAbstractAppCallback ------------------------------------------------------------------
CSYAbstractAppCallback::CSYAbstractAppCallback() = default;
CSYAbstractAppCallback::~CSYAbstractAppCallback() = default;
void CSYAbstractAppCallback::OnUpdateStarting(CQVObject*, CQVObject*) {}
void CSYAbstractAppCallback::OnScriptBuilt(CQVUpdateScript*) {}
int CSYAbstractAppCallback::OnBeforeApply(CQVUpdateScript*) {
    return 0;
}
void CSYAbstractAppCallback::OnAfterApply(CQVUpdateScript*, KDMRC) {}

// --- CSYPluginRepository ---------------------------------------------------------------------
CSYPluginRepository::CSYPluginRepository(const char* name, CQVObject* owner)
    : CQVPluginRepository(name, owner) {}
CSYPluginRepository::~CSYPluginRepository() = default;
void CSYPluginRepository::OnUnitOpened(CQVPersistenceUnit*) {}
void CSYPluginRepository::OnUnitClosing(CQVPersistenceUnit*) {}
void CSYPluginRepository::OnScriptBuilt(CQVUpdateScript*) {}
int CSYPluginRepository::OnBeforeApply(CQVUpdateScript*) {
    return 0;
}

KDMRC CSYPluginRepository::ApplyUpdateScript(CQVUpdateScript* script, CQVObject* target,
                                             CQVObject* source, KDMRC& result) {
    // Nothing is written unless the login may make all of it (sync_rights.h).
    CString why;
    if (const KDMRC refused = SYCheckRights(this, script, target, source, &why); refused != 0) {
        NoteReason(static_cast<const char*>(why));
        result = refused;
        return refused;
    }
    CSYGenericPersistenceUnit* targetUnit = AsUnit(target);
    CSYGenericPersistenceUnit* sourceUnit = AsUnit(source);
    SYTestPause("apply");
    // Nothing is written over a change the synchronization has not seen: a model that another
    // program changed since it was read (one that writes without taking the model's lock) is
    // not written, and the run is cancelled.
    for (CSYGenericPersistenceUnit* unit : {targetUnit, sourceUnit}) {
        if (!unit) continue;
        int changed = 0;
        const KDMRC rc = StoredUnitChangedSince(unit, unit->m_nLoadedChange, &changed);
        if (rc != 0 || changed) {
            if (changed)
                NoteReason("The model " + ForTerminal(unit->GetName()) +
                           " was changed by another program after this synchronization read "
                           "it; nothing was written. Synchronize again.");
            else if (SYServerStayedBusy())
                NoteReason(HeldBy(unit->m_bStateSaved ? unit->m_nSavedId : unit->GetId(),
                                  ForTerminal(unit->GetName())));
            result = rc != 0 ? rc : static_cast<KDMRC>(QV_STALE);
            return result;
        }
    }
    if (sourceUnit) sourceUnit->BeforeScript(script);
    CPtrList& list = script->GetUpdateList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CQVUpdate* update = static_cast<CQVUpdate*>(list.GetNext(pos));
        if (update->m_nKind == CQVRepository::m_nDoCreate && update->m_pObject)
            update->m_pObject->SetId(0);
    }
    KDMRC rc = script->ServerExecute();
    if (rc != 0) {
        NoteReason(FailedWrite(script, rc, targetUnit));
    } else {
        SYTestPause("applied"); // the script written, its change number held
        for (CSYGenericPersistenceUnit* unit : {sourceUnit, targetUnit}) {
            if (!unit) continue;
            const KDMRC after = unit->AfterScript(script, unit == targetUnit ? 1 : 0);
            if (after != 0 && rc == 0) {
                rc = after;
                NoteReason("Recording the synchronization's links in the model " +
                           ForTerminal(unit->GetName()) + " failed: " + WhatFailed(after) +
                           " Nothing was written.");
            }
        }
    }
    result = rc;
    return rc;
}

KDMRC CSYPluginRepository::ApplyUpdateScript(CQVUpdateScript* script, CQVObject* target,
                                             CQVObject* source, int, int, KDMRC& result) {
    return ApplyUpdateScript(script, target, source, result);
}

// --- CSYSingleScript -------------------------------------------------------------------------
CSYSingleScript::CSYSingleScript(CQVObject* owner) : CQVSingleScript(owner) {}
CSYSingleScript::~CSYSingleScript() = default;

KDMRC CSYSingleScript::Build(CQVObject* first, CQVObject* second, int, int options, int reserved) {
    const KDMRC rc = CQVUpdateScript::Build(first, second, 1, options, reserved);
    if (rc != 0) return rc;
    if (CSYGenericPersistenceUnit* unit = AsUnit(first)) unit->AfterBuildFirst(this);
    if (CSYGenericPersistenceUnit* unit = AsUnit(second)) unit->AfterBuildSecond(this);
    return 0;
}

// --- CSYSyncDriver ---------------------------------------------------------------------------
KDMRC CSYSyncDriver::SynchronizeUnits(CQVFactoryContext* fromLibrary, CQVFactoryContext* fromModel,
                                      CQVFactoryContext* toLibrary, CQVFactoryContext* toModel) {
    CSYAbstractAppCallback callback;
    KDMRC result = SY_RC_NOT_OPENED;
    CSYGenericPersistenceUnit* source = nullptr;
    CSYGenericPersistenceUnit* target = nullptr;
    CancelReason().clear();
    QVForgetServerError();
    {
        const CSYWriteSeams seams;
        m_nOpened = 0;
        m_nOpenFailure = 0;
        source = OpenSyncUnit(fromLibrary, fromModel);
        target = source ? OpenSyncUnit(toLibrary, toModel) : nullptr;
        if (source && target) {
            target->PrepareAsTarget(source);
            source->PrepareAsSource(target);
            if (CSYPluginRepository* repository = SYCurrentRepository())
                result = repository->Update(target, source, 1, 0, &callback, 0);
            // A failure of the server says why itself (the person's own cancel says nothing);
            // any other failure says at least what ended it.
            if (result != 0 && SYSyncEnding(result) != SY_EXIT_CANCELLED) {
                NoteReason(SYServerReason());
                NoteReason("The synchronization failed: " + WhatFailed(result) +
                           " Nothing was written.");
            }
        }
    }
    // What the server said, read before the closes ask it anything more.
    int serverKind = 0;
    if (result != 0) {
        char said[16];
        QVLastServerError(said, sizeof said, &serverKind);
    }
    if (target) CloseSyncUnit(target);
    if (source) CloseSyncUnit(source);
    // A wait the status line showed is over.
    if (CQVBaseApp* app = QVGetBaseApp()) app->DisplayStatus("");
    CString text;
    text.LoadString(result == 0 ? IDS_SY_SYNCHRONIZED : IDS_SY_CANCELLED);
    // The cancellation's first line stays the same; why follows it.
    if (result != 0 && !CancelReason().empty()) text += ("\n\n" + CancelReason()).c_str();
    AfxMessageBox(text, MB_OK | (result == 0 ? MB_ICONINFORMATION : MB_ICONSTOP));
    // A side that did not open ends as what kept it from opening (a lock, the person's answer);
    // a database that stayed busy is in use as a locked model is, a refusal of the server is
    // the login's lack of rights.
    SYExitStatus ending =
        SYSyncEnding(result == SY_RC_NOT_OPENED && m_nOpenFailure ? m_nOpenFailure : result);
    if (ending != SY_EXIT_SYNCHRONIZED && serverKind == QV_SERVER_BUSY) ending = SY_EXIT_IN_USE;
    if (ending != SY_EXIT_SYNCHRONIZED && serverKind == QV_SERVER_DENIED)
        ending = SY_EXIT_NO_RIGHTS;
    SYNoteEnding(ending);
    return result;
}

CSYGenericPersistenceUnit* CSYSyncDriver::OpenSyncUnit(CQVFactoryContext* library,
                                                       CQVFactoryContext* model) {
    if (!library || !model || library->m_nId == 0 || library->m_strName.IsEmpty() ||
        model->m_nId == 0 || model->m_strName.IsEmpty())
        return nullptr;
    CSYPluginRepository* repository = SYCurrentRepository();
    if (!repository) return nullptr;
    CQVPersistenceUnit* unit = nullptr;
    // The model is locked before it is read (the open's own lock, taken before its contents
    // load, and let go when it closes), so that what is read stays as read until the run ends:
    // a model another session holds is not read at all.
    KDMRC rc =
        repository->OpenPersistenceUnit(library, model, QV_OPEN_READWRITE | QV_OPEN_LOCK, unit);
    CQVObject* object = unit ? unit->GetUnitObject() : nullptr;
    if (rc == 0 && object) SYTestPause(++m_nOpened == 1 ? "open1" : "open2");
    if (rc == 0 && object) rc = object->Lock(nullptr, kDesignLock);
    if (rc == 0 && object) {
        CSYGenericPersistenceUnit* opened = AsUnit(object);
        if (opened) opened->m_nLoadedChange = object->GetVersion();
        return opened;
    }
    NoteReason(OpenFailure(rc, library, model));
    m_nOpenFailure = rc;
    if (object) {
        CQVObject* lib = object->GetLibrary();
        object->Close(0);
        object->DestroyClientObject();
        object->Drop();
        // The library's opening use is the caller's to give back.
        if (lib) {
            lib->Close(0);
            lib->Drop();
        }
    }
    return nullptr;
}

void CSYSyncDriver::CloseSyncUnit(CSYGenericPersistenceUnit*& unit) {
    CQVObject* object = unit;
    CQVObject* library = object->GetLibrary();
    unit->RestoreForRelease();
    object->Unlock(nullptr, kDesignLock);
    object->Close(0);
    object->DestroyClientObject();
    if (object->Drop() == 0) unit = nullptr;
    if (library) {
        library->Close(0);
        library->Drop();
    }
}
