// The scripts: CQVUpdateScript (its update list, build and execution), CQVSingleScript and
// CQVParallelScript (two sides made by the factory, built against each other).
//
// Build may run once per script; ServerExecute walks the list once (linear). Deleting a script
// deletes its display, its updates (each unlinks itself), the updates overrides added to the
// display and the stand-ins it made; the twins it set are cleared by whoever ran it (Run).
#include "update/engine.h"

using namespace objmodel;

// --- CQVUpdateScript ----------------------------------------------------------------------------
CQVUpdateScript::CQVUpdateScript(CQVObject* owner) : m_pState(new QVScriptState) {
    m_pState->owner = owner;
}

CQVUpdateScript::~CQVUpdateScript() {
    DeleteDisplay(this);
    while (!m_updates.IsEmpty())
        delete static_cast<CQVUpdate*>(m_updates.RemoveHead());
    std::vector<CQVObject*> standIns;
    standIns.swap(m_pState->standIns);
    for (CQVObject* o : standIns)
        o->Drop();
    if (m_pState->handle) ReleaseHandle(m_pState->handle);
    delete m_pState;
}

KDMRC CQVUpdateScript::Build(CQVObject* first, CQVObject* second, int kind, int options, int) {
    if (!first || !second || first == second) return QV_BAD_HANDLE;
    if (m_pState->target || !m_updates.IsEmpty()) return QV_BAD_HANDLE; // built once
    m_pState->target = first;
    m_pState->source = second;
    m_pState->kind = kind == 2 ? 2 : 1;
    m_pState->options = options;
    Pairing pairing;
    KDMRC rc = Pair(this, first, second, &pairing);
    if (rc == 0) rc = BuildUpdates(this, pairing);
    return rc;
}

KDMRC CQVUpdateScript::ServerExecute() {
    for (POSITION p = m_updates.GetHeadPosition(); p;) {
        CQVUpdate* u = static_cast<CQVUpdate*>(m_updates.GetNext(p));
        if (!u->IsRunnable()) continue;
        const KDMRC rc = u->Execute();
        if (rc != 0) return rc;
        u->m_wStatus |= QV_UPDATE_EXECUTED;
    }
    return 0;
}

CPtrList& CQVUpdateScript::GetUpdateList() {
    return m_updates;
}

void CQVUpdateScript::AddUpdate(CQVUpdate* update) {
    if (!update) return;
    update->Links()->script = this;
    m_updates.AddTail(update);
}

int CQVUpdateScript::RemoveUpdate(CQVUpdate* update) {
    POSITION p = update ? m_updates.Find(update) : nullptr;
    if (!p) return 0;
    m_updates.RemoveAt(p);
    update->Unlink();
    delete update;
    return 1;
}

CQVObject* CQVUpdateScript::GetOwner() const {
    return m_pState->owner;
}
CQVObject* CQVUpdateScript::GetTarget() const {
    return m_pState->target;
}
CQVObject* CQVUpdateScript::GetSource() const {
    return m_pState->source;
}
int CQVUpdateScript::GetKind() const {
    return m_pState->kind;
}
int CQVUpdateScript::GetOptions() const {
    return m_pState->options;
}

HQVSCRIPT CQVUpdateScript::GetHandle() {
    if (!m_pState->handle) m_pState->handle = NewHandle(HandleKind::kScript, this);
    return m_pState->handle;
}

// --- CQVSingleScript ----------------------------------------------------------------------------
CQVSingleScript::CQVSingleScript(CQVObject* owner) : CQVUpdateScript(owner) {}
CQVSingleScript::~CQVSingleScript() = default;

// --- CQVParallelScript --------------------------------------------------------------------------
CQVParallelScript::CQVParallelScript(CQVObject* owner)
    : CQVUpdateScript(owner), m_pLeft(nullptr), m_pRight(nullptr) {}

CQVParallelScript::~CQVParallelScript() {
    delete m_pRight;
    delete m_pLeft;
}

KDMRC CQVParallelScript::MakeSides() {
    if (m_pLeft || m_pRight) return QV_BAD_HANDLE; // built once
    m_pLeft = Factory()->CreateSingleScript(GetOwner());
    m_pRight = Factory()->CreateSingleScript(GetOwner());
    if (!m_pLeft || !m_pRight) return QV_NOT_FOUND;
    for (CQVUpdateScript* side : {m_pLeft, m_pRight})
        side->State()->parallel = this;
    return 0;
}

KDMRC CQVParallelScript::Build(CQVObject* first, CQVObject* second, int, int options, int) {
    if (!first || !second || first == second || State()->target) return QV_BAD_HANDLE;
    State()->target = first;
    State()->source = second;
    State()->kind = 2;
    State()->options = options;
    KDMRC rc = MakeSides();
    if (rc != 0) return rc;
    // One pairing serves both sides: twins are mutual. The sides are filled here, not through
    // their own Build, which would pair again.
    Pairing pairing;
    rc = Pair(m_pLeft, first, second, &pairing);
    if (rc != 0) return rc;
    for (CQVUpdateScript* side : {m_pLeft, m_pRight}) {
        side->State()->kind = 1;
        side->State()->options = options;
    }
    m_pLeft->State()->target = first;
    m_pLeft->State()->source = second;
    m_pRight->State()->target = second;
    m_pRight->State()->source = first;
    Pairing swapped = pairing;
    std::swap(swapped.targetUnit, swapped.sourceUnit);
    for (PairedLevel& level : swapped.levels)
        std::swap(level.target, level.source);
    rc = BuildUpdates(m_pLeft, pairing);
    if (rc == 0) rc = BuildUpdates(m_pRight, swapped);
    if (rc == 0) PairSides(m_pLeft, m_pRight);
    return rc;
}

KDMRC CQVParallelScript::BuildAgainstBase(CQVObject* leftBase, CQVObject* left,
                                          CQVObject* rightBase, CQVObject* right, int options) {
    if (!leftBase || !left || !rightBase || !right || leftBase == rightBase || State()->target)
        return QV_BAD_HANDLE;
    State()->target = rightBase;
    State()->source = left;
    State()->kind = 2;
    State()->options = options;
    KDMRC rc = MakeSides();
    if (rc != 0) return rc;
    struct Side {
        CQVUpdateScript* script;
        CQVObject* base;
        CQVObject* changed;
    };
    for (const Side& s : {Side{m_pLeft, leftBase, left}, Side{m_pRight, rightBase, right}}) {
        s.script->State()->target = s.base;
        s.script->State()->source = s.changed;
        s.script->State()->options = options;
        Pairing pairing;
        rc = Pair(s.script, s.base, s.changed, &pairing);
        if (rc == 0) rc = BuildUpdates(s.script, pairing);
        if (rc != 0) return rc;
    }
    PairSides(m_pLeft, m_pRight);
    return 0;
}

KDMRC CQVParallelScript::ServerExecute() {
    return m_pLeft ? m_pLeft->ServerExecute() : 0;
}
