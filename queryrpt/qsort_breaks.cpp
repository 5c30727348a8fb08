// A dataset's sort-break collection.
#include "queryrpt/qsort_breaks.h"

#include <new>
#include <string>

#include "queryrpt/automation_text.h"
#include "queryrpt/dataset_sites.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/formula_tree.h"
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
    if (!out) return E_POINTER;
    *out = BreakCount();
    return S_OK;
}

HRESULT CQSortBreaks::Item(LONG index, CQSortBreak** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index < 0 || index >= BreakCount()) return DISP_E_BADINDEX;
    *out = AddRefed(BreakAt(index));
    return S_OK;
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
    CAbstractDataSet* storage = m_dataset->Storage();
    const std::string text = AnsiOfBstr(formula);
    CDataSetCompileSite site(storage);
    CFormulaContext context(&site);
    std::string message;
    CExprNode* root = nullptr;
    int32_t fieldType = 0;
    uint32_t attributeBits = 0;
    int32_t third = 0;
    bool valid = CheckFormula(context, text.c_str(), &site, message, &root, &fieldType,
                              &attributeBits, &third) != 0;
    delete root;
    *type = fieldType;
    *attributes = static_cast<LONG>(attributeBits);
    *range = third;
    if (valid) {
        CString keyError;
        CExprNode* key = CompileSortKey(storage, text.c_str(), keyError);
        valid = key != nullptr;
        delete key;
        if (!valid) message = static_cast<const char*>(keyError);
    }
    *out = valid ? VARIANT_TRUE : VARIANT_FALSE;
    if (!valid) StringToVariant(message.c_str(), errorMessage);
    return S_OK;
}
