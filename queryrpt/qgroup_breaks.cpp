// A grouper's group breaks.
#include "queryrpt/qgroup_breaks.h"

#include <functional>
#include <new>
#include <string>

#include "queryrpt/automation_text.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/formula_tree.h"
#include "queryrpt/formula_validity.h"
#include "queryrpt/hand_out.h"
#include "queryrpt/qcalculations.h"
#include "queryrpt/qgroup_break.h"

CQGroupBreaks::CQGroupBreaks(CQDataGrouper* grouper) : m_grouper(grouper) {
    SetDispatchIds(IID_IQGroupBreaks);
}

CQGroupBreaks::~CQGroupBreaks() {
    for (CQGroupBreak* groupBreak : m_breaks)
        Free(groupBreak);
}

void CQGroupBreaks::Free(CQGroupBreak* groupBreak) {
    // Append binds a break without asking whether it is already bound, so this one may since have
    // joined another collection; that newer binding is kept and only this list's reference is
    // dropped. The release comes last because it may destroy the break.
    if (groupBreak->Collection() == this) groupBreak->SetCollection(nullptr, -1);
    groupBreak->InternalRelease();
}

// The breaks stay listed and bound, but their Grouper() now answers null, so a later CompileBreak
// fails with a message instead of reaching the departed grouper.
void CQGroupBreaks::DetachGrouper() {
    m_grouper = nullptr;
    for (CQGroupBreak* groupBreak : m_breaks) {
        groupBreak->DropCompiled();
        groupBreak->Calculations()->DropCompiled();
    }
}

HRESULT CQGroupBreaks::get_Count(LONG* out) {
    return HandOutCount(BreakCount(), out);
}

HRESULT CQGroupBreaks::Item(LONG index, CQGroupBreak** out) {
    return HandOutItem(
        index, BreakCount(), [this](LONG at) { return BreakAt(at); }, out);
}

HRESULT CQGroupBreaks::Append(CQGroupBreak* groupBreak) {
    if (!groupBreak) return E_UNEXPECTED;
    // The level is the count before the push, so the first break gets 0. After a deletion level
    // and index can differ: removing index 1 of three leaves the last break at index 1 with level
    // 2.
    const int32_t level = BreakCount();
    try {
        m_breaks.push_back(groupBreak);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    groupBreak->SetCollection(this, level);
    groupBreak->InternalAddRef();
    ++m_changes;
    return S_OK;
}

HRESULT CQGroupBreaks::Delete(LONG index) {
    if (index < 0 || index >= BreakCount())
        return RaiseEngineError(QE_BAD_INDEX, IID_IQGroupBreaks);
    CQGroupBreak* groupBreak = BreakAt(index);
    if (!groupBreak) return E_UNEXPECTED;
    m_breaks.erase(m_breaks.begin() + index);
    ++m_changes;
    Free(groupBreak); // the other breaks keep their levels
    return S_OK;
}

HRESULT CQGroupBreaks::Clear() {
    std::vector<CQGroupBreak*> breaks;
    // The list is emptied before any break is released, so it holds no pointer to a destroyed one.
    // Unlike Delete, this also empties each break's calculations and resets its walk state, which
    // shows if a client still holds the break.
    breaks.swap(m_breaks);
    ++m_changes;
    for (CQGroupBreak* groupBreak : breaks) {
        groupBreak->Calculations()->Clear();
        groupBreak->StartWalk();
        Free(groupBreak);
    }
    return S_OK;
}

HRESULT CQGroupBreaks::IsValidFormula(BSTR formula, LONG* type, LONG* attributes, LONG* range,
                                      VARIANT* errorMessage, VARIANT_BOOL* out) {
    if (!type || !attributes || !range || !errorMessage || !out) return E_POINTER;
    // The grouper is bound as the first argument, leaving the rest for AnswerFormulaCheck to
    // supply. After DetachGrouper it is null, and the check reports the formula as invalid.
    return AnswerFormulaCheck(formula, std::bind_front(CompileBreakFormula, m_grouper), type,
                              attributes, range, errorMessage, out);
}
