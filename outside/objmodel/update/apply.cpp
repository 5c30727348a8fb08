// A run of the update engine from build to apply, and the repository operations on top of it:
// CQVPluginRepository::Update (one unit from another), Diff (shown only) and ApplyUpdateScript.
//
// Steps of a run: the script from the factory and its Build; permissions (prohibited 0x04, what
// they cause 0x10); the display dry run; the repository's and the host's OnScriptBuilt; the
// review through the update callback unless there is none or the options say so (anything but 0
// ends the run with that answer); OnBeforeApply of both; edited values into their updates; then
// ApplyUpdateScript inside one transaction with creates landing in the target unit. Commit only
// when it succeeded and no write inside failed (even one a host ignored); otherwise roll back,
// mark both units stale and answer the first failure. Last: the twins are cleared and the script
// is deleted with its updates, items and lists, whatever happened.
#include <cstring>

#include "model/unit_loader.h"
#include "model/writes.h"
#include "store/objects.h"
#include "update/engine.h"

namespace objmodel {
namespace {

bool IsOpenUnit(CQVObject* unit) {
    return unit && unit->GetOpenMode() != 0 && (unit->GetStateWord() & QV_STATE_LOADED);
}

bool LockedByThisSession(CQVObject* unit) {
    int64_t holder = 0;
    bool found = false;
    Objects::LockSessionOf(RepoDb(), StoredUnitId(unit), &holder, &found);
    return found && S().sessionId && holder == static_cast<int64_t>(S().sessionId);
}

// The script(s) whose updates are shown and applied: a two-way script's sides, else itself.
std::vector<CQVUpdateScript*> Sides(CQVUpdateScript* script) {
    if (CQVParallelScript* parallel = dynamic_cast<CQVParallelScript*>(script)) {
        std::vector<CQVUpdateScript*> sides;
        if (parallel->GetLeft()) sides.push_back(parallel->GetLeft());
        if (parallel->GetRight()) sides.push_back(parallel->GetRight());
        return sides;
    }
    return {script};
}

// Deletes the script and clears the twins its pairing set (stand-ins go with the script).
class ScriptOwner {
  public:
    explicit ScriptOwner(CQVUpdateScript* script) : m_script(script) {}
    ~ScriptOwner() {
        if (!m_script) return;
        std::vector<CQVObject*> units = m_script->State()->pairedUnits;
        for (CQVUpdateScript* side : Sides(m_script))
            if (side != m_script)
                units.insert(units.end(), side->State()->pairedUnits.begin(),
                             side->State()->pairedUnits.end());
        for (CQVObject* unit : units)
            ClearTwins(unit);
        delete m_script;
    }
    ScriptOwner(const ScriptOwner&) = delete;
    ScriptOwner& operator=(const ScriptOwner&) = delete;

  private:
    CQVUpdateScript* m_script;
};

// Step 7: the apply in one transaction.
KDMRC ApplyInOneTransaction(const RunRequest& r, CQVUpdateScript* script) {
    KDMRC rc = UseRepository(r.repository);
    if (rc != 0) return rc;
    Db& db = RepoDb();
    const bool units = !r.target->Data()->isList;
    {
        Tx tx(db);
        rc = tx.Status();
        if (rc == 0) {
            DestinationScope destination(units ? r.target : nullptr);
            KDMRC result = 0;
            rc = r.repository->ApplyUpdateScript(script, r.target, r.source, r.options, 0, result);
        }
        // A write that failed inside dooms the transaction even when the host went on.
        const KDMRC failed = db.TxFailure();
        if (rc == 0 && failed) rc = failed;
        if (rc == 0) rc = tx.Commit();
    }
    if (rc == 0) return 0;
    // Rolled back: nothing of it is stored. Ids the creates drew are given back, and both sides
    // are marked stale, since their objects no longer say what is stored.
    for (CQVUpdateScript* side : Sides(script)) {
        CPtrList& list = side->GetUpdateList();
        for (POSITION p = list.GetHeadPosition(); p;) {
            CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
            if (u->m_nKind == CQVRepository::m_nDoCreate && (u->m_wStatus & QV_UPDATE_EXECUTED) &&
                u->m_pObject)
                u->m_pObject->SetId(0);
            u->m_wStatus &= static_cast<unsigned short>(~QV_UPDATE_EXECUTED);
        }
    }
    for (CQVObject* unit : {r.target, r.source})
        unit->SetStateWord(static_cast<unsigned short>(unit->GetStateWord() | QV_STATE_STALE));
    return rc;
}

} // namespace

KDMRC Run(const RunRequest& r) {
    if (!r.repository || !r.target || !r.source) return QV_BAD_HANDLE;
    CQVClassFactory* factory = Factory();
    const bool twoWay = r.kind == 2 || r.leftBase;
    CQVUpdateScript* script =
        twoWay ? static_cast<CQVUpdateScript*>(factory->CreateParallelScript(r.target))
               : factory->CreateSingleScript(r.target);
    if (!script) return QV_NOT_FOUND;
    ScriptOwner owner(script);
    KDMRC rc = UseRepository(r.repository);
    if (rc != 0) return rc;
    if (r.leftBase) {
        rc = static_cast<CQVParallelScript*>(script)->BuildAgainstBase(
            r.leftBase, r.source, r.rightBase, r.target, r.options);
    } else {
        rc = script->Build(r.target, r.source, r.kind, r.options, 0);
    }
    if (rc != 0) return rc;
    const std::vector<CQVUpdateScript*> sides = Sides(script);
    if (sides.empty()) return QV_NOT_FOUND;
    CQVUpdateScript* applied = sides.front();
    if (r.afterBuild) r.afterBuild(script);

    // 3. Permissions of what would be applied.
    if (!r.showOnly) {
        const int prohibited = ApplyPermissions(applied, r.target, r.adminOnly);
        if (r.adminOnly && prohibited > 0) return QV_NO_PERMISSION;
    }

    // 4. The dry run.
    for (CQVUpdateScript* side : sides)
        MakeDisplay(side);
    r.repository->OnScriptBuilt(script);
    if (r.app) r.app->OnScriptBuilt(script);

    // 5. Review.
    if (!(r.options & QV_UPDATE_NO_REVIEW) && r.callback) {
        QVTOGGLEPROC toggled = r.app ? r.app->GetToggleCallback() : nullptr;
        if (!toggled) toggled = QVScriptToggled;
        QVDISPLAYLIST* first = DisplayList(sides[0]);
        QVDISPLAYLIST* second = sides.size() > 1 ? DisplayList(sides[1]) : nullptr;
        const QVScriptState* state = applied->State();
        const KDMURC answer =
            r.callback(LentHandle(r.target), first, second, sides[0]->GetHandle(),
                       sides.size() > 1 ? sides[1]->GetHandle() : 0, r.app, r.title.c_str(), 0,
                       state->cancelFlags, state->dependentsExist, state->namesExist, toggled);
        if (answer != 0) return answer;
    }
    if (r.showOnly || (r.options & QV_UPDATE_REVIEW_ONLY)) return 0;

    // 6. Before the apply.
    rc = r.repository->OnBeforeApply(script);
    if (rc == 0 && r.app) rc = r.app->OnBeforeApply(script);
    if (rc != 0) return rc;
    for (CQVUpdateScript* side : sides)
        TakeEditedValues(side);

    // 7. The apply.
    rc = ApplyInOneTransaction(r, script);
    if (r.app) r.app->OnAfterApply(script, rc);
    if (rc == 0)
        for (CQVObject* unit : {r.target, r.source})
            if (CQVPersistenceUnit* pu = dynamic_cast<CQVPersistenceUnit*>(unit))
                pu->UpdateClient();
    return rc;
}

} // namespace objmodel

using namespace objmodel;

KDMRC CQVPluginRepository::Update(CQVObject* target, CQVObject* source, int kind, int options,
                                  CQVAbstractAppCallback* appCallback, HWND) {
    if (!target || !source || target == source) return QV_BAD_HANDLE;
    KDMRC rc = UseRepository(this);
    if (rc != 0) return LogFailure(rc, "Update", target->GetName());
    if (!IsOpenUnit(target) || !IsOpenUnit(source))
        return LogFailure(QV_NOT_FOUND, "Update", target->GetName());
    if (((target->GetStateWord() | source->GetStateWord()) & QV_STATE_STALE) ||
        (target->GetStateWord() & QV_STATE_READONLY))
        return LogFailure(QV_STALE, "Update", target->GetName());
    if (!LockedByThisSession(target)) return LogFailure(QV_LOCKED, "Update", target->GetName());
    if (appCallback) appCallback->OnUpdateStarting(target, source);
    RunRequest r;
    r.repository = this;
    r.target = target;
    r.source = source;
    r.kind = kind == 2 ? 2 : 1;
    r.options = options;
    r.app = appCallback;
    r.callback = Factory()->m_pfnUpdateCallback;
    r.title = std::string("Update ") + target->GetName() + " from " + source->GetName();
    rc = Run(r);
    return rc == QV_CANCELLED_REVIEW ? rc : LogFailure(rc, "Update", target->GetName());
}

KDMRC CQVPluginRepository::Diff(CQVObject* first, CQVObject* second, int options, HWND) {
    if (!first || !second || first == second) return QV_BAD_HANDLE;
    KDMRC rc = UseRepository(this);
    if (rc != 0) return LogFailure(rc, "Diff", first->GetName());
    if (!IsOpenUnit(first) || !IsOpenUnit(second))
        return LogFailure(QV_NOT_FOUND, "Diff", first->GetName());
    RunRequest r;
    r.repository = this;
    r.target = second;
    r.source = first;
    r.options = (options & QV_UPDATE_CONFLICTS_ONLY) | QV_UPDATE_REVIEW_ONLY;
    r.callback = Factory()->m_pfnUpdateCallback;
    r.showOnly = true;
    r.title = std::string("Differences between ") + first->GetName() + " and " + second->GetName();
    rc = Run(r);
    return rc == QV_CANCELLED_REVIEW ? rc : LogFailure(rc, "Diff", first->GetName());
}

KDMRC CQVPluginRepository::ApplyUpdateScript(CQVUpdateScript* script, CQVObject*, CQVObject*,
                                             KDMRC& result) {
    if (!script) return result = QV_BAD_HANDLE;
    // Created objects get new ids from their creates.
    for (CQVUpdateScript* side : Sides(script)) {
        CPtrList& list = side->GetUpdateList();
        for (POSITION p = list.GetHeadPosition(); p;) {
            CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
            if (u->m_nKind == m_nDoCreate && u->m_pObject) u->m_pObject->SetId(0);
        }
        if (dynamic_cast<CQVParallelScript*>(script)) break; // only the left side is applied
    }
    result = script->ServerExecute();
    return result;
}

KDMRC CQVPluginRepository::ApplyUpdateScript(CQVUpdateScript* script, CQVObject* target,
                                             CQVObject* source, int, int, KDMRC& result) {
    return ApplyUpdateScript(script, target, source, result);
}
