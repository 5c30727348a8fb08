// One sort break.
#include "queryrpt/qsort_break.h"

#include "queryrpt/automation_text.h"
#include "queryrpt/engine_errors.h"

CQSortBreak::CQSortBreak() {
    SetDispatchIds(IID_IQSortBreak);
}

CQSortBreak::~CQSortBreak() = default;

void CQSortBreak::Define(const char* formula, bool ascending, bool caseSensitive) {
    // A null formula becomes empty text, since a std::string must not be assigned from a null
    // pointer. Define does not look at m_collection as the put members do, so it would also change
    // a bound break.
    m_formula = formula ? formula : "";
    m_ascending = ascending ? 1 : 0;
    m_caseSensitive = caseSensitive ? 1 : 0;
}

HRESULT CQSortBreak::get_Formula(BSTR* out) {
    return BstrOfAnsi(m_formula.c_str(), out);
}

HRESULT CQSortBreak::put_Formula(BSTR formula) {
    // The collection pointer itself is the lock: SetCollection(nullptr) makes the break writable
    // again.
    if (m_collection) return RaiseEngineError(QE_READ_ONLY, IID_IQSortBreak);
    m_formula = AnsiOfBstr(formula);
    return S_OK;
}

HRESULT CQSortBreak::get_SortAscending(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = m_ascending ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQSortBreak::put_SortAscending(VARIANT_BOOL value) {
    if (m_collection) return RaiseEngineError(QE_READ_ONLY, IID_IQSortBreak);
    // Any nonzero value counts as true, so a client that puts 1 reads back VARIANT_TRUE, which is
    // -1.
    m_ascending = value != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CQSortBreak::get_CaseSensitive(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = m_caseSensitive ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQSortBreak::put_CaseSensitive(VARIANT_BOOL value) {
    if (m_collection) return RaiseEngineError(QE_READ_ONLY, IID_IQSortBreak);
    m_caseSensitive = value != 0 ? 1 : 0;
    return S_OK;
}
