// CQDataset: the automation object of one dataset. It wraps one dataset storage object (a
// CDataSet or a CSubDataSet), owns the dataset's field collection and its two sort-break
// collections (the client's order and the order the rows arrived in), keeps the filter
// settings, the current row and the continue callback, and runs the dataset's states:
//
//   0 being defined (CreateDataset: fields are still appended)
//   1 rows being written (the first AddNew, Update, value store or read builds the columns)
//   2 readable (the first read after writing ends the rows; every other dataset starts here)
//
// and no state may be skipped backwards. Close deletes the storage from any state; a closed
// dataset answers Name, FullName and Close, every other member raises 1016. While the sort and
// filter are applied (the continue callback may run client code meanwhile) the dataset is busy:
// every member but Name and FullName, and the field values, answer E_ACCESSDENIED.
//
// The sort breaks and the filter are applied lazily: a change marks the dataset pending, and the
// next value read or Refresh applies them (a sort of every row; the rows' storage does the work).
// A subset shares its parent's rows: it holds its parent alive, and closing the parent closes it.
// Members return what the automation interface's members return; failures are raised as engine
// errors on IQDataset's IID unless another interface is named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"

class CAbstractDataSet;
class CQDatasetFields;
class CQDatasets;
class CQField;
class CQFields;
class CQSortBreak;
class CQSortBreaks;
class CSortFilterInfo;

class CQDataset : public CDispatchHelper {
  public:
    // Over a storage object (taken over); with loaded set the dataset is readable at once and its
    // fields are its columns. Lists itself in `list` (when given).
    CQDataset(CQDatasets* list, CAbstractDataSet* storage, bool loaded);

    HRESULT get_Fields(CQFields** out);
    HRESULT get_SortBreaks(CQSortBreaks** out);
    HRESULT get_OrigSortBreaks(CQSortBreaks** out);
    HRESULT get_Properties(void** out);
    HRESULT get_Row(LONG* out);
    HRESULT put_Row(LONG row);
    HRESULT get_Filter(BSTR* out);
    HRESULT put_Filter(BSTR filter);
    HRESULT get_FilterCaseSensitive(VARIANT_BOOL* out);
    HRESULT put_FilterCaseSensitive(VARIANT_BOOL value);
    HRESULT get_FilterOut(VARIANT_BOOL* out);
    HRESULT put_FilterOut(VARIANT_BOOL value);
    HRESULT get_RecordCount(LONG* out);
    HRESULT get_RecordCountSafe(LONG* out);
    HRESULT get_RecordCountValid(VARIANT_BOOL* out);
    HRESULT get_OrigRecordCount(LONG* out);
    HRESULT get_Name(BSTR* out);
    HRESULT get_FullName(BSTR* out);
    HRESULT AddNew();
    HRESULT Update();
    // Rows first..last of the current order, both inclusive.
    HRESULT Subset(LONG first, LONG last, CQDataset** out);
    HRESULT Clear();
    HRESULT CreateField(CQField** out);
    HRESULT CreateSortBreak(CQSortBreak** out);
    HRESULT CreateProperty(const VARIANT& name, const VARIANT& type, const VARIANT& value,
                           void** out);
    HRESULT Save();
    HRESULT SaveAs(BSTR fileName);
    HRESULT Refresh(const VARIANT& force);
    HRESULT Close();
    HRESULT IsValidFilterFormula(BSTR formula, LONG* type, LONG* attributes, LONG* range,
                                 VARIANT* errorMessage, VARIANT_BOOL* out);
    HRESULT ExtractUniqueColumnValues(INT column, CQDataset** out);
    // The callback is a cookie of RegisterContinueCallback (0: none, the message pump is used);
    // a cookie that stands for no registered callback gives E_INVALIDARG and changes nothing.
    HRESULT _SetContinueCallback(LONG callback, LONG callbackData);

    // What the fields, sort breaks and grouper use.
    HRESULT EnsureReadable();
    HRESULT CheckWritable();
    HRESULT PrepareNewDataset();
    HRESULT WriteFieldRow();
    // A column of the current row (raised on IQField's IID).
    HRESULT ReadFieldValue(int32_t column, VARIANT* out);
    HRESULT SetCurrentRow(int32_t row);
    HRESULT ApplyPendingSortFilter(bool force);
    // Deletes the storage (and closes the subsets made from this dataset); with remove set the
    // dataset leaves its datasets list. While a sort runs over the rows the storage goes when it
    // ends.
    void CloseStorage(bool remove);
    // The datasets list is going away.
    void ForgetList() { m_list = nullptr; }
    void MarkPending() { m_pending = 1; }
    // The saved dataset file this dataset was opened from.
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }

    // Grows whenever any dataset's rows are sorted or filtered: a subset shares its parents' rows,
    // so what was read of a dataset's rows in their order holds while this stays the same.
    static uint64_t OrderChanges();

    bool IsOpen() const { return m_storage != nullptr && !m_closeWhenIdle; }
    bool IsBusy() const { return m_busy != 0; }
    bool IsPending() const { return m_pending != 0; }
    int32_t State() const { return m_state; }
    int32_t CurrentRow() const { return m_currentRow; }
    CAbstractDataSet* Storage() const { return m_storage; }
    CQDatasetFields* FieldCollection() const { return m_fields; }
    const std::string& FileName() const { return m_fileName; }

  protected:
    ~CQDataset() override;

  private:
    // busy: E_ACCESSDENIED; closed: 1016.
    HRESULT CheckOpen();
    // CheckOpen, then state 2 or 1013.
    HRESULT CheckReadable();
    bool BuildSortFilterRequest(CSortFilterInfo& request);
    void FillArrivalOrder();
    void BuildFieldsFromColumns();
    HRESULT SaveUnderFileName();
    // A new readable dataset over storage, listed with this one, into *out.
    HRESULT MakeDerived(CAbstractDataSet* storage, CQDataset** out);

    CQDatasetFields* m_fields = nullptr;
    CQSortBreaks* m_sortBreaks = nullptr;
    CQSortBreaks* m_origSortBreaks = nullptr;
    CQDatasets* m_list = nullptr;
    CAbstractDataSet* m_storage = nullptr;
    std::string m_fileName;
    int32_t m_currentRow = -1;
    std::string m_filter;
    int32_t m_filterOut = 0;
    int32_t m_filterCaseSensitive = 0;
    int32_t m_pending = 1;
    int32_t m_state = 0;
    // Sorts running over this dataset's rows (its own, or a subset's).
    int32_t m_busy = 0;
    // Closed while busy: the storage goes when the sort ends.
    int32_t m_closeWhenIdle = 0;
    int32_t m_callbackCookie = 0;
    int32_t m_callbackData = 0;
    // A subset's parent (one reference) and a parent's living subsets (none).
    CQDataset* m_parent = nullptr;
    std::vector<CQDataset*> m_subsets;

  public:
    BEGIN_INTERFACE_PART(Dual, IQDataset)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Fields)(IQFields** retval) override;
    STDMETHOD(get_SortBreaks)(IQSortBreaks** retval) override;
    STDMETHOD(get_OrigSortBreaks)(IQSortBreaks** retval) override;
    STDMETHOD(get_Properties)(IQProperties** retval) override;
    STDMETHOD(get_Row)(LONG* retval) override;
    STDMETHOD(put_Row)(LONG arg0) override;
    STDMETHOD(get_Filter)(BSTR* retval) override;
    STDMETHOD(put_Filter)(BSTR arg0) override;
    STDMETHOD(get_FilterCaseSensitive)(VARIANT_BOOL* retval) override;
    STDMETHOD(put_FilterCaseSensitive)(VARIANT_BOOL arg0) override;
    STDMETHOD(get_FilterOut)(VARIANT_BOOL* retval) override;
    STDMETHOD(put_FilterOut)(VARIANT_BOOL arg0) override;
    STDMETHOD(get_RecordCount)(LONG* retval) override;
    STDMETHOD(get_RecordCountSafe)(LONG* retval) override;
    STDMETHOD(get_RecordCountValid)(VARIANT_BOOL* retval) override;
    STDMETHOD(get_OrigRecordCount)(LONG* retval) override;
    STDMETHOD(get_Name)(BSTR* retval) override;
    STDMETHOD(get_FullName)(BSTR* retval) override;
    STDMETHOD(AddNew)() override;
    STDMETHOD(Update)() override;
    STDMETHOD(Subset)(LONG Offset, LONG Size, IQDataset** retval) override;
    STDMETHOD(Clear)() override;
    STDMETHOD(CreateField)(IQField** retval) override;
    STDMETHOD(CreateSortBreak)(IQSortBreak** retval) override;
    STDMETHOD(CreateProperty)
    (VARIANT Name, VARIANT Type, VARIANT Value, IQProperty** retval) override;
    STDMETHOD(Save)() override;
    STDMETHOD(SaveAs)(BSTR FileName) override;
    STDMETHOD(Refresh)(VARIANT ForceRefresh) override;
    STDMETHOD(Close)() override;
    STDMETHOD(IsValidFilterFormula)
    (BSTR Formula, LONG* ltype, LONG* lattr, LONG* lrange, VARIANT* ErrorMsg,
     VARIANT_BOOL* retval) override;
    STDMETHOD(ExtractUniqueColumnValues)(INT ColumnNumber, IQDataset** retval) override;
    STDMETHOD(_SetContinueCallback)(LONG Callback, LONG CallbackData) override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQDataset behind an IQDataset of this server; null for any other object.
CQDataset* ToCQDataset(IQDataset* object);
