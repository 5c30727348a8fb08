// The field collections.
#include "queryrpt/qfields.h"

#include <atomic>
#include <new>

#include "queryrpt/abstract_dataset.h"
#include "queryrpt/automation_text.h"
#include "queryrpt/datum.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/hand_out.h"
#include "queryrpt/qdataset.h"
#include "queryrpt/qfield.h"

CQFields::CQFields() {
    SetDispatchIds(IID_IQFields);
}

CQFields::~CQFields() {
    // Clients may still hold references to these fields, so each is unbound before the
    // collection's reference goes; a surviving field would otherwise point at a destroyed
    // collection. The release comes last because it may destroy the field.
    for (CQField* field : m_fields) {
        field->SetCollection(nullptr, -1);
        field->InternalRelease();
    }
}

HRESULT CQFields::get_Count(LONG* out) {
    return HandOutCount(FieldCount(), out);
}

HRESULT CQFields::Item(const VARIANT& item, CQField** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    LONG index = -1;
    if (item.vt == VT_BSTR) {
        // A string is looked up as a name even when it holds digits: "2" means a column called 2,
        // not index 2. Other variant types go through the numeric conversion.
        index = FindFieldColumn(AnsiOfBstr(item.bstrVal).c_str());
        if (index == -1) return RaiseEngineError(QE_BAD_INDEX, IID_IQFields);
    } else {
        const HRESULT hr = VariantToLong(&item, &index);
        if (FAILED(hr)) return hr;
    }
    // Names need this range check too, because the lookup searches the dataset's columns rather
    // than this list: a name found at column 3 still fails when only three fields are held.
    if (index < 0 || index >= FieldCount()) return RaiseEngineError(QE_BAD_INDEX, IID_IQFields);
    *out = AddRefed(FieldAt(index));
    return S_OK;
}

// Unlike Item, an unknown name is no failure here: the caller gets S_OK with -1.
HRESULT CQFields::GetColumnNumberFromName(BSTR name, LONG* out) {
    if (!out) return E_POINTER;
    *out = FindFieldColumn(AnsiOfBstr(name).c_str());
    return S_OK;
}

HRESULT CQFields::Append(CQField* field) {
    if (!field) return E_UNEXPECTED;
    // A field belongs to one collection; and fields become columns only while the owner is
    // still being defined.
    if (field->Collection()) return RaiseEngineError(QE_IN_COLLECTION, IID_IQFields);
    if (!IsDefinable()) return RaiseEngineError(QE_CANNOT_APPEND, IID_IQFields);
    return AddField(field) ? S_OK : E_OUTOFMEMORY;
}

bool CQFields::AddField(CQField* field) {
    try {
        // The push goes first because it can throw; on failure the field is neither bound nor
        // referenced.
        m_fields.push_back(field);
    } catch (const std::bad_alloc&) {
        return false;
    }
    field->SetCollection(this, FieldCount() - 1);
    field->InternalAddRef();
    m_clearedAt = 0; // the new field may hold a value of its own
    return true;
}

namespace {
// Values and sizes kept by the fields of every collection so far (never 0).
std::atomic<uint64_t> g_fieldKeeps{1};
} // namespace

void CQFields::NoteFieldKept() {
    g_fieldKeeps.fetch_add(1, std::memory_order_relaxed);
}

void CQFields::ClearCachedValues() {
    const uint64_t keeps = g_fieldKeeps.load(std::memory_order_relaxed);
    // Say the count was 5 at the last clear. While it stays 5 the loop is skipped; once a field in
    // any collection keeps something it is 6, and the next call clears every field here and
    // records 6. A keep in another collection costs one needless pass, but does not cause a missed
    // one.
    if (keeps == m_clearedAt) return;
    for (CQField* field : m_fields)
        field->ClearCachedValue();
    m_clearedAt = keeps;
}

// ---- The dataset's collection -------------------------------------------------------------

HRESULT CQDatasetFields::GetFieldValue(int32_t column, VARIANT* out) {
    if (!m_owner) return RaiseEngineError(QE_NO_PARENT, IID_IQField);
    return m_owner->ReadFieldValue(column, out);
}

bool CQDatasetFields::CanStoreValues() {
    if (!m_owner || !m_owner->IsOpen() || m_owner->IsBusy()) return false;
    // In state 0 the answer is the outcome of preparing the dataset, so this question can have
    // side effects.
    switch (m_owner->State()) {
    case 0:
        return SUCCEEDED(m_owner->PrepareNewDataset());
    case 1:
        return true;
    default:
        return false;
    }
}

bool CQDatasetFields::IsDefinable() {
    return m_owner && m_owner->IsOpen() && m_owner->State() == 0;
}

bool CQDatasetFields::HasColumn(int32_t column) {
    return m_owner && m_owner->IsOpen() && column >= 0 &&
           column < m_owner->Storage()->GetColumnCount();
}

int CQDatasetFields::FindFieldColumn(const char* name) {
    if (!m_owner || !m_owner->IsOpen()) return -1;
    return m_owner->Storage()->FindColumnByName(name, false);
}
