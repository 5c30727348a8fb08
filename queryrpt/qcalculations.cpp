// A band's calculations.
#include "queryrpt/qcalculations.h"

#include <functional>
#include <new>

#include "queryrpt/abstract_dataset.h"
#include "queryrpt/automation_text.h"
#include "queryrpt/dataset_strings.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/formula_validity.h"
#include "queryrpt/grouper_sites.h"
#include "queryrpt/hand_out.h"
#include "queryrpt/qcalculation.h"
#include "queryrpt/qdata_grouper.h"
#include "queryrpt/qgroup_break.h"

// Keeps one band's list of calculations and supplies the grouper and band word that their formulas
// compile against. Append links a calculation to the list before compiling it, because the compile
// takes its context from the collection, and the list takes its reference only after both steps
// succeed. Delete, Clear and the destructor all let go through Free, which undoes the link, the
// compiled formula and the reference. Without a grouper, or with one that has no storage, a
// compile answers 0 with the no-context message.
int CompileCalculationFormula(CQDataGrouper* grouper, uint16_t bandWord, const char* text,
                              std::string& message, CExprNode** root, int32_t* type,
                              uint32_t* attributes, int32_t* range) {
    *root = nullptr;
    *attributes = 0;
    *range = 0;
    if (!grouper || !grouper->Storage()) {
        *type = FIELD_ERROR;
        message = static_cast<const char*>(LoadEngineString(IDS_NO_FORMULA_CONTEXT));
        return 0;
    }
    CGrouperCompileSite site(grouper);
    CFormulaContext context(&site);
    context.SetBand(bandWord);
    return CheckFormula(context, text, &site, message, root, type, attributes, range);
}

CQCalculations::CQCalculations(CQDataGrouper* grouper, uint8_t bandKind)
    : m_grouper(grouper), m_bandKind(bandKind) {
    SetDispatchIds(IID_IQCalculations);
}

CQCalculations::CQCalculations(CQGroupBreak* owner) : m_owner(owner) {
    SetDispatchIds(IID_IQCalculations);
}

CQCalculations::~CQCalculations() {
    // A client may still hold a calculation, so each is unlinked here rather than left pointing at
    // a destroyed collection.
    for (CQCalculation* calculation : m_calculations)
        Free(calculation);
}

CQDataGrouper* CQCalculations::Grouper() const {
    if (m_owner) return m_owner->Grouper();
    return m_grouper;
}

uint16_t CQCalculations::BandWord() const {
    uint8_t level = 0;
    if (m_owner) {
        // A break's band kind stays BAND_GROUP; the added 1 keeps level 0 for the report totals.
        level = static_cast<uint8_t>(m_owner->Level() + 1);
    } else if (m_bandKind == BAND_DETAIL) {
        // The detail rows sit inside every group there is when the formula is compiled.
        const CQDataGrouper* grouper = Grouper();
        level = static_cast<uint8_t>(grouper ? grouper->GroupBreakCount() : 0);
    }
    // The kind fills the low byte and the level the high byte: detail rows (1) under two breaks
    // give 1 | (2 << 8) = 0x201.
    return static_cast<uint16_t>(m_bandKind | (level << 8));
}

void CQCalculations::Free(CQCalculation* calculation) {
    // A calculation whose link is already gone or leads elsewhere only loses this list's
    // reference; its compiled state is left alone.
    if (calculation->Collection() == this) {
        calculation->SetCollection(nullptr);
        calculation->DropCompiled();
    }
    calculation->InternalRelease();
}

void CQCalculations::DetachOwner() {
    // With both pointers null, Grouper() answers null, so a client that outlives the owner cannot
    // reach it through this collection.
    m_owner = nullptr;
    m_grouper = nullptr;
    DropCompiled();
}

void CQCalculations::DropCompiled() {
    for (CQCalculation* calculation : m_calculations)
        calculation->DropCompiled();
}

bool CQCalculations::CompileAll(std::string& message) {
    // Stops at the first failure: calculations before it stay newly compiled, and those after it
    // are not touched. An empty list succeeds.
    for (CQCalculation* calculation : m_calculations)
        if (!calculation->Compile(message)) return false;
    return true;
}

HRESULT CQCalculations::get_Count(LONG* out) {
    return HandOutCount(CalculationCount(), out);
}

HRESULT CQCalculations::Item(LONG index, CQCalculation** out) {
    return HandOutItem(
        index, CalculationCount(), [this](LONG at) { return m_calculations[size_t(at)]; }, out);
}

HRESULT CQCalculations::Append(CQCalculation* calculation) {
    if (!calculation) return E_UNEXPECTED;
    calculation->SetCollection(this);
    std::string message;
    if (!calculation->Compile(message)) {
        calculation->SetCollection(nullptr);
        return RaiseEngineText(message.c_str(), IID_IQCalculations);
    }
    try {
        m_calculations.push_back(calculation);
    } catch (const std::bad_alloc&) {
        // A failed push_back leaves the list unchanged, so only the link and the compiled formula
        // need undoing; no reference was taken yet.
        calculation->SetCollection(nullptr);
        calculation->DropCompiled();
        return E_OUTOFMEMORY;
    }
    calculation->InternalAddRef();
    return S_OK;
}

HRESULT CQCalculations::Delete(LONG index) {
    // The negative test matters because the index is cast to size_t below.
    if (index < 0 || index >= CalculationCount())
        return RaiseEngineError(QE_BAD_INDEX, IID_IQCalculations);
    CQCalculation* calculation = m_calculations[size_t(index)];
    if (!calculation) return E_UNEXPECTED;
    m_calculations.erase(m_calculations.begin() + index);
    Free(calculation);
    return S_OK;
}

HRESULT CQCalculations::Clear() {
    std::vector<CQCalculation*> calculations;
    // The list is emptied before any release, so code that a release runs sees a count of 0.
    calculations.swap(m_calculations);
    for (CQCalculation* calculation : calculations)
        Free(calculation);
    return S_OK;
}

HRESULT CQCalculations::IsValidFormula(BSTR formula, LONG* type, LONG* attributes, LONG* range,
                                       VARIANT* errorMessage, VARIANT_BOOL* out) {
    if (!type || !attributes || !range || !errorMessage || !out) return E_POINTER;
    return AnswerFormulaCheck(formula,
                              std::bind_front(CompileCalculationFormula, Grouper(), BandWord()),
                              type, attributes, range, errorMessage, out);
}
