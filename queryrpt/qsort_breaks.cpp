// A dataset's sort-break collection.
#include "queryrpt/qsort_breaks.h"

#include <new>
#include <string>

#include "queryrpt/automation_text.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/formula_validity.h"
#include "queryrpt/hand_out.h"
#include "queryrpt/qdataset.h"
#include "queryrpt/qsort_break.h"
#include "queryrpt/sort_filter.h"

CQSortBreaks::CQSortBreaks(CQDataset* dataset) : m_dataset(dataset) {
    SetDispatchIds(IID_IQSortBreaks);
}

CQSortBreaks::~CQSortBreaks() {
    for (CQSortBreak* sortBreak : m_breaks) {
        sortBreak->SetCollection(nullptr);
        sortBreak->InternalRelease();
    }
}

void CQSortBreaks::MarkDatasetPending() {
    if (m_dataset) m_dataset->MarkPending();
}

HRESULT CQSortBreaks::get_Count(LONG* out) {
    return HandOutCount(BreakCount(), out);
}

HRESULT CQSortBreaks::Item(LONG index, CQSortBreak** out) {
    return HandOutItem(
        index, BreakCount(), [this](LONG at) { return BreakAt(at); }, out);
}

HRESULT CQSortBreaks::Append(CQSortBreak* sortBreak) {
    if (!sortBreak) return E_UNEXPECTED;
    try {
        m_breaks.push_back(sortBreak);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    sortBreak->SetCollection(this);
    sortBreak->InternalAddRef();
    MarkDatasetPending();
    return S_OK;
}

HRESULT CQSortBreaks::Delete(LONG index) {
    if (index < 0 || index >= BreakCount()) return RaiseEngineError(QE_BAD_INDEX, IID_IQSortBreaks);
    CQSortBreak* sortBreak = BreakAt(index);
    if (!sortBreak) return E_UNEXPECTED;
    m_breaks.erase(m_breaks.begin() + index);
    // The same break may still be listed here or elsewhere; it is free only when it was this
    // collection's.
    if (sortBreak->Collection() == this) sortBreak->SetCollection(nullptr);
    sortBreak->InternalRelease();
    MarkDatasetPending();
    return S_OK;
}

HRESULT CQSortBreaks::Clear() {
    std::vector<CQSortBreak*> breaks;
    breaks.swap(m_breaks);
    for (CQSortBreak* sortBreak : breaks) {
        if (sortBreak->Collection() == this) sortBreak->SetCollection(nullptr);
        sortBreak->InternalRelease();
    }
    MarkDatasetPending();
    return S_OK;
}

HRESULT CQSortBreaks::EnableCaseSensitive(SHORT sensitive) {
    m_caseSensitive = sensitive;
    return S_OK;
}

HRESULT CQSortBreaks::IsValidFormula(BSTR formula, LONG* type, LONG* attributes, LONG* range,
                                     VARIANT* errorMessage, VARIANT_BOOL* out) {
    if (!type || !attributes || !range || !errorMessage || !out) return E_POINTER;
    // Columns are looked up in the dataset: without one there is nothing to check against.
    if (m_dataset && m_dataset->IsBusy()) return E_ACCESSDENIED;
    if (!m_dataset || !m_dataset->IsOpen())
        return RaiseEngineError(QE_DATASET_CLOSED, IID_IQSortBreaks);
    return AnswerFormulaValidity(m_dataset->Storage(), formula, CompileSortKey, type, attributes,
                                 range, errorMessage, out);
}
