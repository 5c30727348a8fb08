// One group break.
#include "queryrpt/qgroup_break.h"

#include "queryrpt/abstract_dataset.h"
#include "queryrpt/automation_text.h"
#include "queryrpt/dataset_strings.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/formula_tree.h"
#include "queryrpt/formula_validity.h"
#include "queryrpt/grouper_sites.h"
#include "queryrpt/qcalculation.h"
#include "queryrpt/qcalculations.h"
#include "queryrpt/qdata_grouper.h"
#include "queryrpt/qgroup_breaks.h"
#include "queryrpt/sort_filter.h"

int CompileBreakFormula(CQDataGrouper* grouper, const char* text, std::string& message,
                        CExprNode** root, int32_t* type, uint32_t* attributes, int32_t* range) {
    *root = nullptr;
    *attributes = 0;
    *range = 0;
    CAbstractDataSet* storage = grouper ? grouper->Storage() : nullptr;
    if (!storage) {
        *type = FIELD_ERROR;
        message = static_cast<const char*>(LoadEngineString(IDS_NO_FORMULA_CONTEXT));
        return 0;
    }
    CGrouperCompileSite site(grouper);
    CFormulaContext context(&site);
    if (!CheckFormula(context, text, &site, message, root, type, attributes, range)) return 0;
    // The second stage compiles the text again as a sort key. A formula can pass the first stage
    // and fail this one, so 0 may be returned with *root already set; the caller has to delete it
    // in that case too.
    return CompilesForUse(storage, text, CompileSortKey, message) ? 1 : 0;
}

CQGroupBreak::CQGroupBreak() {
    SetDispatchIds(IID_IQGroupBreak);
    m_calculations = new CQCalculations(this);
}

CQGroupBreak::~CQGroupBreak() {
    // The calculations object can outlive the break if a client holds it, so its link back is cut
    // before the reference is dropped.
    m_calculations->DetachOwner();
    m_calculations->InternalRelease();
    DropCompiled();
}

CQDataGrouper* CQGroupBreak::Grouper() const {
    return m_collection ? m_collection->Grouper() : nullptr;
}

void CQGroupBreak::SetCollection(CQGroupBreaks* collection, int32_t level) {
    m_collection = collection;
    m_level = level;
    if (!collection) {
        // Compiled for a grouper this break no longer belongs to.
        DropCompiled();
        m_calculations->DropCompiled();
    }
}

// The stored group value is left alone. m_column also keeps its old number, which means nothing
// while m_isColumn is false.
void CQGroupBreak::DropCompiled() {
    m_compiled.reset();
    m_isColumn = false;
}

bool CQGroupBreak::CompileBreak(std::string& message) {
    DropCompiled();
    CQDataGrouper* grouper = Grouper();
    CAbstractDataSet* storage = grouper ? grouper->Storage() : nullptr;
    if (!storage) {
        message = static_cast<const char*>(LoadEngineString(IDS_NO_FORMULA_CONTEXT));
        return false;
    }
    // The column lookup comes first, so text that matches a column name is not parsed at all. The
    // result is a column index or an expression, not both, because DropCompiled has just emptied
    // the two.
    const int column = storage->FindColumnByName(m_formula.c_str(), false);
    if (column >= 0) { // read straight from the column, never evaluated
        m_isColumn = true;
        m_column = static_cast<uint16_t>(column);
        return true;
    }
    CExprNode* root = nullptr;
    int32_t type = 0;
    uint32_t attributes = 0;
    int32_t range = 0;
    const int valid =
        CompileBreakFormula(grouper, m_formula.c_str(), message, &root, &type, &attributes, &range);
    if (!valid) {
        delete root;
        return false;
    }
    m_compiled.reset(root);
    return true;
}

void CQGroupBreak::CurrentValue(CDatum& out) {
    CQDataGrouper* grouper = Grouper();
    CAbstractDataSet* storage = grouper ? grouper->Storage() : nullptr;
    // Compiles on first use, or again after the compiled form was dropped. The message is
    // discarded here, and a failure is not remembered, so a formula that does not compile is tried
    // again on each call.
    if (storage && !m_isColumn && !m_compiled) {
        std::string message;
        CompileBreak(message);
    }
    if (!storage || (!m_isColumn && !m_compiled)) {
        out = DatumGeneralError(); // nothing to evaluate: every row breaks
        return;
    }
    if (m_isColumn) {
        out = *storage->GetValue(m_column);
        return;
    }
    // The site receives the flag inverted: true when the break ignores case. Because case is
    // supplied at evaluation, put_CaseSensitive can leave the compiled formula in place.
    CGrouperEvalSite site(grouper, m_caseSensitive == 0);
    m_compiled->Evaluate(out, &site);
}

namespace {
// Whether two texts of one length have the same bytes; group values are short, and a loop
// here is cheaper than the library's call.
bool SameBytes(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
} // namespace

bool CQGroupBreak::CurrentBytes(const char** data, uint32_t* length) const {
    if (!m_isColumn) return false;
    CQDataGrouper* grouper = Grouper();
    CAbstractDataSet* storage = grouper ? grouper->Storage() : nullptr;
    return storage && storage->GetCurrentTextBytes(m_column, data, length);
}

bool CQGroupBreak::HoldsBytes(const char* data, uint32_t length) const {
    // The length is compared before the bytes, so SameBytes cannot read past the shorter text:
    // "ab" against "abc" is settled without looking at a character.
    return !m_firstRow && m_storedBytesKnown && length == m_storedBytes.size() &&
           SameBytes(data, m_storedBytes.data(), length);
}

// With store set, the rows A, A, B give false (A is stored), false (equal) and true (B is stored).
// Without store, a differing row answers true but the stored value stays, so a second B would
// answer true again.
bool CQGroupBreak::TestBreak(bool store) {
    // A text column's bytes as stored: the same bytes as the stored value's are the same value
    // (whatever the comparison), so the row continues the group without a value being made.
    const char* bytes = nullptr;
    uint32_t length = 0;
    const bool haveBytes = CurrentBytes(&bytes, &length);
    if (haveBytes && HoldsBytes(bytes, length)) return false;
    CDatum value;
    CurrentValue(value);
    // An error value breaks before the first-row state is touched and is not stored. In the rows
    // A, error, A the second row breaks, while the third is compared with the first A and does
    // not.
    if (value.IsError()) return true;
    auto keep = [&] {
        m_stored = value;
        m_storedBytesKnown = haveBytes;
        // The bytes are copied because the pointer refers to the current row, while the comparison
        // happens at later rows.
        if (haveBytes) m_storedBytes.assign(bytes, length);
    };
    if (m_firstRow) {
        m_firstRow = 0;
        if (store) keep();
        return false;
    }
    // Reached when the bytes differ or are unavailable. If case is ignored, "AB" after a stored
    // "ab" counts as equal and "ab" stays stored, so further "AB" rows miss the byte shortcut and
    // are compared here as well.
    if (DatumIsEqual(value, m_stored, m_caseSensitive)) return false;
    if (store) keep();
    return true;
}

void CQGroupBreak::StartWalk() {
    m_firstRow = 1;
    m_stored = CDatum();
    // Clearing the flag is enough: the old text may remain in m_storedBytes, but HoldsBytes does
    // not look at it until a new value is kept.
    m_storedBytesKnown = false;
}

// There is one saved slot, so a second save overwrites the first. The text is copied only when its
// flag is set; RestoreBreakState tests the saved flag in the same way and so does not bring back
// stale bytes.
void CQGroupBreak::SaveBreakState() {
    m_savedFirstRow = m_firstRow;
    m_savedValue = m_stored;
    m_savedBytesKnown = m_storedBytesKnown;
    if (m_storedBytesKnown) m_savedBytes = m_storedBytes;
}

void CQGroupBreak::RestoreBreakState() {
    m_firstRow = m_savedFirstRow;
    m_stored = m_savedValue;
    m_storedBytesKnown = m_savedBytesKnown;
    if (m_savedBytesKnown) m_storedBytes = m_savedBytes;
}

HRESULT CQGroupBreak::get_Calculations(CQCalculations** out) {
    if (!out) return E_POINTER;
    *out = AddRefed(m_calculations);
    return S_OK;
}

HRESULT CQGroupBreak::get_Formula(BSTR* out) {
    return BstrOfAnsi(m_formula.c_str(), out);
}

HRESULT CQGroupBreak::put_Formula(BSTR formula) {
    if (m_collection) return RaiseEngineError(QE_READ_ONLY, IID_IQGroupBreak);
    m_formula = AnsiOfBstr(formula);
    DropCompiled();
    // The stored value came from the old formula and must not be compared with values of the new
    // one.
    m_stored = CDatum();
    m_storedBytesKnown = false;
    return S_OK;
}

HRESULT CQGroupBreak::get_CaseSensitive(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = m_caseSensitive ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQGroupBreak::put_CaseSensitive(VARIANT_BOOL value) {
    if (m_collection) return RaiseEngineError(QE_READ_ONLY, IID_IQGroupBreak);
    m_caseSensitive = value != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CQGroupBreak::CreateCalculation(const VARIANT& formula, const VARIANT& name,
                                        CQCalculation** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return MakeCalculation(formula, name, out);
}
