// CSYSyncDriver, CSYAbstractAppCallback, CSYPluginRepository, CSYSingleScript.
#include "syncbridge/sync_driver.h"

#include "platform/mfc/messagebox.h"
#include "repoui/qv_base_app.h"
#include "syncbridge/resource_ids.h"
#include "syncbridge/write_seams.h"

namespace {
const char kDesignLock[] = "Design";

CSYGenericPersistenceUnit* AsUnit(CQVObject* object) {
    return dynamic_cast<CSYGenericPersistenceUnit*>(object);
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
    CSYGenericPersistenceUnit* targetUnit = AsUnit(target);
    CSYGenericPersistenceUnit* sourceUnit = AsUnit(source);
    if (sourceUnit) sourceUnit->BeforeScript(script);
    CPtrList& list = script->GetUpdateList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CQVUpdate* update = static_cast<CQVUpdate*>(list.GetNext(pos));
        if (update->m_nKind == CQVRepository::m_nDoCreate && update->m_pObject)
            update->m_pObject->SetId(0);
    }
    KDMRC rc = script->ServerExecute();
    if (rc == 0) {
        if (sourceUnit) rc = sourceUnit->AfterScript(script, 0);
        if (targetUnit) {
            const KDMRC after = targetUnit->AfterScript(script, 1);
            if (rc == 0) rc = after;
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
    {
        const CSYWriteSeams seams;
        source = OpenSyncUnit(fromLibrary, fromModel);
        target = source ? OpenSyncUnit(toLibrary, toModel) : nullptr;
        if (source && target) {
            target->PrepareAsTarget(source);
            source->PrepareAsSource(target);
            if (CSYPluginRepository* repository = SYCurrentRepository())
                result = repository->Update(target, source, 1, 0, &callback, 0);
        }
    }
    if (target) CloseSyncUnit(target);
    if (source) CloseSyncUnit(source);
    CString text;
    text.LoadString(result == 0 ? IDS_SY_SYNCHRONIZED : IDS_SY_CANCELLED);
    AfxMessageBox(text, MB_OK | (result == 0 ? MB_ICONINFORMATION : MB_ICONSTOP));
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
    KDMRC rc = repository->OpenPersistenceUnit(library, model, QV_OPEN_READWRITE, unit);
    CQVObject* object = unit ? unit->GetUnitObject() : nullptr;
    if (rc == 0 && object) rc = object->Lock(nullptr, kDesignLock);
    if (rc == 0) return AsUnit(object);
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
