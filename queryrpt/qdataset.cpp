// The dataset automation object.
#include "queryrpt/qdataset.h"

#include <atomic>
#include <memory>
#include <new>

#include "platform/mfc/exception.h"
#include "queryrpt/abstract_dataset.h"
#include "queryrpt/automation_text.h"
#include "queryrpt/callback_cookies.h"
#include "queryrpt/column_info.h"
#include "queryrpt/dataset.h"
#include "queryrpt/datum.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/file_names.h"
#include "queryrpt/formula_tree.h"
#include "queryrpt/formula_validity.h"
#include "queryrpt/hand_out.h"
#include "queryrpt/qdatasets.h"
#include "queryrpt/qfield.h"
#include "queryrpt/qfields.h"
#include "queryrpt/qsort_break.h"
#include "queryrpt/qsort_breaks.h"
#include "queryrpt/sort_filter.h"
#include "queryrpt/sort_filter_info.h"
#include "queryrpt/sub_dataset.h"

// Wraps a row storage as an automation object that is first filled and then read. m_state goes
// from 0 (fields being defined) to 1 (columns fixed, rows being added) to 2 (readable), and
// nothing here moves it back; loaded data starts at 2. Filter changes only set m_pending; the next
// field read or Refresh turns the filter and the sort breaks into one request and runs it on the
// storage. Meanwhile m_busy, on this dataset and its chain of parents, turns calls away and
// postpones closing. A subset keeps its parent object alive, and a closing parent closes its
// subsets first.
CQDataset::CQDataset(CQDatasets* list, CAbstractDataSet* storage, bool loaded)
    : m_list(list), m_storage(storage) {
    SetDispatchIds(IID_IQDataset);
    m_state = loaded ? 2 : 0;
    m_fields = new CQDatasetFields(this);
    m_sortBreaks = new CQSortBreaks(this);
    m_origSortBreaks = new CQSortBreaks(this);
    FillArrivalOrder();
    if (loaded) BuildFieldsFromColumns();
    if (m_list) m_list->Add(this);
}

// No sort can be running here: ApplyPendingSortFilter holds a reference to its dataset, and each
// subset holds one to its parent. So CloseStorage really deletes the storage, and does so before
// the parent whose rows it may read is released.
CQDataset::~CQDataset() {
    CloseStorage(true);
    // A client may still hold one of these collections, so each is cut loose from this dataset
    // before the reference is dropped; otherwise it would keep a pointer to a deleted owner.
    m_fields->DetachOwner();
    m_fields->InternalRelease();
    m_sortBreaks->DetachDataset();
    m_sortBreaks->InternalRelease();
    m_origSortBreaks->DetachDataset();
    m_origSortBreaks->InternalRelease();
    if (m_parent) {
        // The parent's list holds plain pointers, so this entry has to go before the release,
        // which may destroy the parent and the list with it.
        std::erase(m_parent->m_subsets, this);
        m_parent->InternalRelease();
    }
}

// Records the order the rows already had when the storage arrived, as one sort break per key.
// These breaks are for the client to look at; BuildSortFilterRequest reads m_sortBreaks only.
void CQDataset::FillArrivalOrder() {
    if (!m_storage || !m_storage->HasOrigSort()) return;
    const CSortFilterInfo* order = m_storage->GetOrigSortInfo();
    for (int k = 0; k < order->GetKeyCount(); ++k) {
        const SORTKEY* key = order->Key(k);
        auto* sortBreak = new CQSortBreak;
        // A formula key passes on its text and a column key its column's name, so both kinds end
        // up as text in the break.
        sortBreak->Define(key->isFormula ? static_cast<const char*>(key->formula)
                                         : m_storage->GetColumnName(key->column),
                          key->ascending != 0, key->caseSensitive != 0);
        m_origSortBreaks->Append(sortBreak); // read-only from now on
        // Gives up the reference that came with new, leaving the break to the collection.
        sortBreak->InternalRelease();
    }
}

// Creates one field per storage column in column order, so that a field's index is also its column
// number.
void CQDataset::BuildFieldsFromColumns() {
    for (uint16_t column = 0; column < m_storage->GetColumnCount(); ++column) {
        auto* field = new CQField;
        field->Define(m_storage->GetColumnName(column),
                      FieldTypeOfDatum(m_storage->GetColumnDatumType(column)),
                      static_cast<int16_t>(m_storage->GetColumnDisplayWidth(column)));
        m_fields->AddField(field);
        field->InternalRelease();
    }
    m_fields->ClearCachedValues();
}

// ---- Checks -------------------------------------------------------------------------------

HRESULT CQDataset::CheckOpen() {
    // Tested before IsOpen because a close asked for during a sort leaves the storage in place
    // until the sort ends; until then the answer is "busy", not "closed".
    if (m_busy) return E_ACCESSDENIED;
    if (!IsOpen()) return RaiseEngineError(QE_DATASET_CLOSED, IID_IQDataset);
    return S_OK;
}

// Unlike EnsureReadable, this never changes the state: asking for the record count while rows are
// still being added raises an error and does not end the writing.
HRESULT CQDataset::CheckReadable() {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    if (m_state != 2) return RaiseEngineError(QE_NOT_READABLE, IID_IQDataset);
    return S_OK;
}

// ---- States -------------------------------------------------------------------------------

HRESULT CQDataset::PrepareNewDataset() {
    // Reached only from state 0. A failure further down leaves the state at 0, so the client can
    // correct its fields and try again.
    if (m_state != 0 || !m_storage) return E_UNEXPECTED;
    const int32_t count = m_fields->FieldCount();
    if (count == 0) return RaiseEngineError(QE_NO_FIELDS, IID_IQDataset);
    // A column needs a type: a field whose type was never set is refused rather than stored as
    // a column of no type.
    for (int32_t i = 0; i < count; ++i)
        if (!IsValidFieldType(m_fields->FieldAt(i)->Type()))
            return RaiseEngineError(QE_FIELD_UNDEFINED, IID_IQDataset);
    CColumnInfo columns;
    // Column numbers are 16 bits wide, so the count is checked before the cast: 65,536 fields
    // would otherwise become 0 columns.
    if (count > 0xFFFF || !columns.SetColumnCount(static_cast<uint16_t>(count)))
        return E_OUTOFMEMORY;
    for (int32_t i = 0; i < count; ++i) {
        const CQField* field = m_fields->FieldAt(i);
        // Field i becomes column i. WriteFieldRow stores values by the same index, so the two
        // loops must keep the same order.
        columns.Column(i)->name = field->Name().c_str();
        columns.SetSourceType(i, SqlTypeOfField(field->Type()));
    }
    if (!m_storage->InitNew(&columns, nullptr, -1)) return E_OUTOFMEMORY;
    // Set only once the storage has its columns, since state 1 lets WriteFieldRow store values
    // without further checks.
    m_state = 1;
    return S_OK;
}

// Ends the writing phase as a side effect: in state 1 the rows are closed off, and from then on
// AddNew and Update raise QE_NOT_WRITABLE.
HRESULT CQDataset::EnsureReadable() {
    switch (m_state) {
    case 2:
        return S_OK;
    case 0:
        return PrepareNewDataset();
    default:
        m_storage->EndRows();
        m_state = 2;
        // The fields hold the last row written, which is no row of the readable dataset.
        m_fields->ClearCachedValues();
        return S_OK;
    }
}

// The first AddNew or Update on a new dataset arrives here in state 0 and fixes the columns from
// the fields defined so far.
HRESULT CQDataset::CheckWritable() {
    switch (m_state) {
    case 1:
        return S_OK;
    case 2:
        return RaiseEngineError(QE_NOT_WRITABLE, IID_IQDataset);
    default:
        return PrepareNewDataset();
    }
}

// Converts each field's cached value to its declared type and adds the row only when all of them
// are stored. If field 2 of 3 fails to convert, no row is added, and the next Update sets every
// column again from the first.
HRESULT CQDataset::WriteFieldRow() {
    if (m_state != 1) return E_UNEXPECTED;
    const int32_t count = m_fields->FieldCount();
    if (count == 0) return RaiseEngineError(QE_NO_FIELDS, IID_IQDataset);
    for (int32_t i = 0; i < count; ++i) {
        const CQField* field = m_fields->FieldAt(i);
        CDatum value;
        const HRESULT hr = VariantToDatum(&field->CachedValue(), value, field->Type());
        if (FAILED(hr)) return hr;
        if (!m_storage->SetValue(static_cast<uint16_t>(i), &value)) return E_OUTOFMEMORY;
    }
    if (!m_storage->AddRow()) return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT CQDataset::SetCurrentRow(int32_t row) {
    const HRESULT hr = EnsureReadable();
    if (FAILED(hr)) return hr;
    // Cached field values belong to the row they were read from. Moving to the same row again
    // keeps them, which saves reading them anew.
    if (row != m_currentRow) m_fields->ClearCachedValues();
    m_currentRow = row;
    m_storage->MoveToRowWhenRead(row);
    return S_OK;
}

// Reading a value is what brings a pending sort or filter into force, so the row number is looked
// up in the new order, not in the one in force when the row was set.
HRESULT CQDataset::ReadFieldValue(int32_t column, VARIANT* out) {
    if (m_busy) return E_ACCESSDENIED;
    if (!m_storage) return RaiseEngineError(QE_DATASET_CLOSED, IID_IQField);
    HRESULT hr = EnsureReadable();
    if (SUCCEEDED(hr)) hr = ApplyPendingSortFilter(false);
    if (FAILED(hr)) return hr;
    // Frees what the caller's variant held, so it must be an initialized one. The earlier failure
    // returns leave it untouched.
    VariantClear(out);
    if (column < 0 || column >= m_storage->GetColumnCount())
        return RaiseEngineError(QE_NO_SUCH_FIELD, IID_IQField);
    if (m_storage->GetRowValueAsVariant(m_currentRow, static_cast<uint16_t>(column), out))
        return S_OK;
    // A storage that hands out no value is an error only if the row does not exist. With 10
    // records, row 9 still succeeds, while row 10 or -1 raises QE_NO_SUCH_ROW.
    if (m_currentRow >= 0 && m_currentRow < m_storage->GetRecordCount()) return S_OK;
    return RaiseEngineError(QE_NO_SUCH_ROW, IID_IQField);
}

// ---- Sort and filter ----------------------------------------------------------------------

bool CQDataset::BuildSortFilterRequest(CSortFilterInfo& request) {
    bool apply = false;
    if (!m_filter.empty()) {
        request.m_filter = m_filter.c_str();
        request.m_filterOut = m_filterOut;
        request.m_filterCaseSensitive = m_filterCaseSensitive;
        apply = true;
    } else if (const CSortFilterInfo* current = m_storage->GetSortInfo();
               current && current->HasFilter()) {
        request.m_filter.Empty(); // removes the filter in force
        request.m_filterOut = m_filterOut;
        request.m_filterCaseSensitive = m_filterCaseSensitive;
        apply = true;
    }
    const int32_t n = m_sortBreaks->BreakCount();
    if (n > 0 && request.SetKeyCount(static_cast<uint16_t>(n))) {
        apply = true;
        for (int32_t i = 0; i < n; ++i) {
            const CQSortBreak* sortBreak = m_sortBreaks->BreakAt(i);
            SORTKEY* key = request.Key(i);
            // A break whose text names a column sorts by that column directly; any other text
            // becomes a formula key. The column wins if the text could be read as both.
            const int column = m_storage->FindColumnByName(sortBreak->Formula().c_str(), false);
            if (column >= 0) {
                key->column = static_cast<uint16_t>(column);
                key->isFormula = 0;
                key->textKey =
                    m_storage->GetColumnDatumType(static_cast<uint16_t>(column)) == DATUM_STRING
                        ? 1
                        : 0;
            } else {
                key->isFormula = 1;
                key->formula = sortBreak->Formula().c_str();
            }
            key->ascending = sortBreak->Ascending() ? 1 : 0;
            key->caseSensitive = sortBreak->CaseSensitive() ? 1 : 0;
        }
        request.m_caseSwitch = m_sortBreaks->CaseSensitivity();
    }
    return apply;
}

namespace {
// One counter for all datasets of the process: a sort of any of them advances it. An unchanged
// value therefore proves that no order changed, while a changed one does not tell whose.
std::atomic<uint64_t> g_orderChanges{0};
} // namespace

uint64_t CQDataset::OrderChanges() {
    return g_orderChanges.load(std::memory_order_relaxed);
}

// Runs the pending sort and filter as one request; force runs it even if nothing changed. The
// state is tested first, so a dataset still being written is refused even when nothing is pending.
HRESULT CQDataset::ApplyPendingSortFilter(bool force) {
    if (m_state != 2) return RaiseEngineError(QE_NOT_READABLE, IID_IQDataset);
    if (!force && !m_pending) return S_OK;
    if (m_busy) return E_ACCESSDENIED;
    CSortFilterInfo request;
    if (!BuildSortFilterRequest(request)) {
        // With neither a filter to set or remove nor a sort break, the storage is not touched, and
        // clearing the flag spares later reads from building the request again.
        m_pending = 0;
        return S_OK;
    }
    // The cookie is looked up again at each sort. If none is set or it no longer stands for a
    // callback, PumpMessages takes over and gets 0 instead of the client's data.
    ContinueCallback callback = ContinueCallbackOfCookie(m_callbackCookie);
    const intptr_t data = callback ? m_callbackData : 0;
    if (!callback) callback = PumpMessages;

    // The sort reads this dataset's rows, and a subset's rows lie in its parents' files: all of
    // them are busy until it ends. This object stays alive meanwhile, whatever the client lets
    // go of from inside the callback.
    InternalAddRef();
    // m_busy is a count, not a flag. If subset A is sorting and the callback sorts its sibling B,
    // their parent reaches 2 and is still busy at 1 when B is done. The references along m_parent
    // keep the whole chain alive.
    for (CQDataset* dataset = this; dataset; dataset = dataset->m_parent)
        ++dataset->m_busy;
    CString errorText;
    // Advanced before the sort and whether or not it succeeds, so a value taken earlier no longer
    // matches even if the callback looks at it halfway through.
    ++g_orderChanges;
    const bool applied = m_storage->ApplySortFilter(&request, errorText, callback, data);
    for (CQDataset* dataset = this; dataset; dataset = dataset->m_parent)
        --dataset->m_busy;
    HRESULT hr = S_OK;
    // Clearing the flag loses no filter change made from the callback, because the filter setters
    // refuse while m_busy is set. After a failure the flag stays, so the next field read tries
    // again and reports the error again.
    if (applied)
        m_pending = 0;
    else
        hr = RaiseEngineText(errorText, IID_IQDataset);
    // Closes asked for while the sort ran happen now.
    for (CQDataset* dataset = this; dataset; dataset = dataset->m_parent)
        if (dataset->m_closeWhenIdle && !dataset->m_busy) dataset->CloseStorage(false);
    // A close carried out just above outweighs the sort's own result: callers such as
    // ReadFieldValue go on to use m_storage after a success.
    if (!m_storage) hr = RaiseEngineError(QE_DATASET_CLOSED, IID_IQDataset);
    InternalRelease(); // the last use of this object
    return hr;
}

// ---- Closing ------------------------------------------------------------------------------

void CQDataset::CloseStorage(bool remove) {
    if (!m_storage) return;
    // Subsets read this dataset's rows: they close first.
    for (CQDataset* subset : m_subsets)
        subset->CloseStorage(remove);
    // Done before the busy test, so a dataset whose close is postponed leaves the list at once.
    // That is why the later call from ApplyPendingSortFilter passes false.
    if (remove && m_list) m_list->Remove(this);
    if (m_busy) { // a running sort still reads the rows
        m_closeWhenIdle = 1;
        return;
    }
    m_closeWhenIdle = 0;
    delete m_storage;
    m_storage = nullptr;
}

HRESULT CQDataset::Close() {
    if (m_busy) return E_ACCESSDENIED; // the storage is in use by the running sort
    CloseStorage(true);
    return S_OK;
}

// ---- Collections and new objects ----------------------------------------------------------

HRESULT CQDataset::get_Fields(CQFields** out) {
    return HandOutChecked<CQFields>([this] { return CheckOpen(); }, m_fields, out);
}

HRESULT CQDataset::get_SortBreaks(CQSortBreaks** out) {
    return HandOutChecked([this] { return CheckOpen(); }, m_sortBreaks, out);
}

HRESULT CQDataset::get_OrigSortBreaks(CQSortBreaks** out) {
    return HandOutChecked([this] { return CheckOpen(); }, m_origSortBreaks, out);
}

HRESULT CQDataset::get_Properties(void** out) {
    if (out) *out = nullptr;
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    return E_NOTIMPL;
}

HRESULT CQDataset::CreateField(CQField** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    *out = new (std::nothrow) CQField;
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CQDataset::CreateSortBreak(CQSortBreak** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    *out = new (std::nothrow) CQSortBreak;
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CQDataset::CreateProperty(const VARIANT&, const VARIANT&, const VARIANT&, void** out) {
    if (out) *out = nullptr;
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    return E_NOTIMPL;
}

// ---- Rows ---------------------------------------------------------------------------------

HRESULT CQDataset::get_Row(LONG* out) {
    if (!out) return E_POINTER;
    const HRESULT hr = CheckReadable();
    if (FAILED(hr)) return hr;
    *out = m_currentRow;
    return S_OK;
}

HRESULT CQDataset::put_Row(LONG row) {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    // The first such call on a dataset being written ends the writing, because SetCurrentRow goes
    // through EnsureReadable.
    return SetCurrentRow(row); // a row the storage does not have is no failure
}

HRESULT CQDataset::AddNew() {
    HRESULT hr = CheckOpen();
    if (SUCCEEDED(hr)) hr = CheckWritable();
    if (FAILED(hr)) return hr;
    // Without this, a field the client does not set for the new row would be stored with the
    // previous row's value.
    m_fields->ClearCachedValues();
    return S_OK;
}

// Writes the cached values but does not clear them, so a second Update without AddNew in between
// adds the same row again.
HRESULT CQDataset::Update() {
    HRESULT hr = CheckOpen();
    if (SUCCEEDED(hr)) hr = CheckWritable();
    if (FAILED(hr)) return hr;
    return WriteFieldRow();
}

HRESULT CQDataset::Clear() {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    m_pending = 1;
    return E_NOTIMPL;
}

// A pending filter is not applied here: after put_Filter the count stays that of the rows in force
// until a field is read or Refresh is called.
HRESULT CQDataset::get_RecordCount(LONG* out) {
    if (!out) return E_POINTER;
    const HRESULT hr = CheckReadable();
    if (FAILED(hr)) return hr;
    *out = m_storage->GetRecordCount();
    return S_OK;
}

HRESULT CQDataset::get_RecordCountSafe(LONG* out) {
    if (!out) return E_POINTER;
    const HRESULT hr = CheckReadable();
    if (FAILED(hr)) return hr;
    *out = m_storage->GetRecordCountSafe();
    return S_OK;
}

HRESULT CQDataset::get_RecordCountValid(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    const HRESULT hr = CheckReadable();
    if (FAILED(hr)) return hr;
    *out = m_storage->IsRecordCountValid() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQDataset::get_OrigRecordCount(LONG* out) {
    if (!out) return E_POINTER;
    const HRESULT hr = CheckReadable();
    if (FAILED(hr)) return hr;
    *out = m_storage->GetOrigRecordCount();
    return S_OK;
}

// ---- Filter -------------------------------------------------------------------------------

HRESULT CQDataset::get_Filter(BSTR* out) {
    if (!out) return E_POINTER;
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    return BstrOfAnsi(m_filter.c_str(), out);
}

HRESULT CQDataset::put_Filter(BSTR filter) {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    // The text is neither compiled nor applied here, so a faulty formula is first reported by the
    // read or Refresh that applies it. IsValidFilterFormula can test it beforehand.
    m_pending = 1;
    m_filter = AnsiOfBstr(filter);
    return S_OK;
}

HRESULT CQDataset::get_FilterCaseSensitive(VARIANT_BOOL* out) {
    return HandOutValue([this] { return CheckOpen(); },
                        m_filterCaseSensitive ? VARIANT_TRUE : VARIANT_FALSE, out);
}

HRESULT CQDataset::put_FilterCaseSensitive(VARIANT_BOOL value) {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    m_pending = 1;
    m_filterCaseSensitive = value;
    return S_OK;
}

HRESULT CQDataset::get_FilterOut(VARIANT_BOOL* out) {
    return HandOutValue([this] { return CheckOpen(); }, m_filterOut ? VARIANT_TRUE : VARIANT_FALSE,
                        out);
}

HRESULT CQDataset::put_FilterOut(VARIANT_BOOL value) {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    m_pending = 1;
    m_filterOut = value;
    return S_OK;
}

// A false flag still applies whatever is pending; a true one also repeats a request that is
// already in force.
HRESULT CQDataset::Refresh(const VARIANT& force) {
    HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    BOOL flag = FALSE;
    hr = VariantToBool(&force, &flag);
    if (FAILED(hr)) return hr;
    return ApplyPendingSortFilter(flag != FALSE);
}

HRESULT CQDataset::IsValidFilterFormula(BSTR formula, LONG* type, LONG* attributes, LONG* range,
                                        VARIANT* errorMessage, VARIANT_BOOL* out) {
    if (!type || !attributes || !range || !errorMessage || !out) return E_POINTER;
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    return AnswerFormulaValidity(m_storage, formula, CompileFilter, type, attributes, range,
                                 errorMessage, out);
}

// ---- Names and files ----------------------------------------------------------------------

HRESULT CQDataset::get_Name(BSTR* out) {
    // Neither name getter calls CheckOpen, so the names can still be read after the dataset is
    // closed or while it is being sorted.
    if (m_fileName.empty()) return BstrOfAnsi("", out);
    return BstrOfAnsi(FileTitleOf(m_fileName).c_str(), out);
}

HRESULT CQDataset::get_FullName(BSTR* out) {
    return BstrOfAnsi(m_fileName.c_str(), out);
}

// Saving needs finished rows, so a dataset still being written becomes readable for good, even if
// the save then fails.
HRESULT CQDataset::SaveUnderFileName() {
    HRESULT hr = EnsureReadable();
    if (FAILED(hr)) return hr;
    try {
        if (!m_storage->SaveDataSet(m_fileName.c_str()))
            return RaiseEngineError(QE_FILE_ERROR, IID_IQDataset);
    } catch (CException* e) {
        e->Delete();
        return RaiseEngineError(QE_INTERNAL, IID_IQDataset);
    } catch (...) {
        return RaiseEngineError(QE_INTERNAL, IID_IQDataset);
    }
    return S_OK;
}

HRESULT CQDataset::Save() {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    if (m_fileName.empty()) return RaiseEngineError(QE_NO_FILE_NAME, IID_IQDataset);
    return SaveUnderFileName();
}

HRESULT CQDataset::SaveAs(BSTR fileName) {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    std::string canonical;
    if (!CanonicalFileName(AnsiOfBstr(fileName), canonical))
        return RaiseEngineError(QE_BAD_FILE_NAME, IID_IQDataset);
    // Taken over before the save, so the new name stays if the save fails and a later Save tries
    // the same file. A name that cannot be made canonical leaves the old one in place.
    m_fileName = canonical;
    return SaveUnderFileName();
}

// ---- Derived datasets ---------------------------------------------------------------------

HRESULT CQDataset::MakeDerived(CAbstractDataSet* storage, CQDataset** out) {
    *out = new (std::nothrow) CQDataset(m_list, storage, true);
    if (!*out) {
        delete storage;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQDataset::Subset(LONG first, LONG last, CQDataset** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const HRESULT hr = CheckReadable();
    if (FAILED(hr)) return hr;
    auto subset = std::make_unique<CSubDataSet>();
    // If the range is refused, the unique_ptr frees the half-made storage; only after this test is
    // it released to MakeDerived.
    if (!subset->InitSubset(m_storage, first, last)) return E_NOINTERFACE;
    CQDataset* made = nullptr;
    const HRESULT madeHr = MakeDerived(subset.release(), &made);
    if (FAILED(madeHr)) return madeHr;
    // The subset reads this dataset's rows: it keeps this dataset alive.
    try {
        // The list entry takes no reference. The subset refers to its parent and not the other way
        // round, since a reference each way would keep both alive forever.
        m_subsets.push_back(made);
    } catch (const std::bad_alloc&) {
        // m_parent is still null at this point, so the subset's destructor does not release a
        // reference to this dataset that was never taken.
        made->InternalRelease();
        return E_OUTOFMEMORY;
    }
    made->m_parent = AddRefed(this);
    *out = made;
    return S_OK;
}

// The result gets no m_parent and is not entered in m_subsets, so closing this dataset does not
// close it, unlike a result of Subset.
HRESULT CQDataset::ExtractUniqueColumnValues(INT column, CQDataset** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const HRESULT hr = CheckReadable();
    if (FAILED(hr)) return hr;
    if (column < 0 || column >= m_storage->GetColumnCount())
        return RaiseEngineError(QE_NO_SUCH_FIELD, IID_IQDataset);
    CDataSet* values = ExtractDistinctValues(m_storage, static_cast<uint16_t>(column));
    if (!values) return E_OUTOFMEMORY;
    return MakeDerived(values, out);
}

HRESULT CQDataset::_SetContinueCallback(LONG callback, LONG callbackData) {
    const HRESULT hr = CheckOpen();
    if (FAILED(hr)) return hr;
    // 0 is accepted and goes back to the default, PumpMessages. An unknown cookie is refused and
    // leaves the previous callback and its data in force.
    if (callback != 0 && !ContinueCallbackOfCookie(callback)) return E_INVALIDARG;
    m_callbackCookie = callback;
    m_callbackData = callbackData;
    return S_OK;
}
