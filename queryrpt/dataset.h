// CDataSet: a dataset that owns its rows. Its rows come from a row source read lazily
// (OpenDriver), from a saved dataset file (OpenSaved), or from a caller that builds them one by
// one (InitNew, SetValue, AddRow, EndRows). The rows live in the row file and the blob file
// (records of binary_row_cache.h); the original index holds every row in arrival order, the
// current index the rows a sort or filter left, in their order.
//
// States: 0 new (rows built by a caller), 1 loading from a row source, 2 opened from a file.
// Over a row source, opening loads rows for a 200 ms slice of the platform clock; later rows are
// loaded as far as a requested row, a record count, a sort or a filter needs (the full load calls
// the continue callback every 401 rows), and the source is deleted once every row is in.
// The current row becomes -1 after every write, sort, filter and open; the next value request
// moves to row 0. Costs: moving to a row reads its record in one copy (from memory while the
// row file fits there; MoveToRowWhenRead leaves a sealed row file's record unread until a value
// of the row is asked for); each column converts to a CDatum at most once per row. PeekRow reads
// a sealed row file's values where they lie without moving.
#pragma once

#include <cstdint>
#include <vector>

#include "queryrpt/abstract_dataset.h"
#include "queryrpt/binary_row_cache.h"
#include "queryrpt/column_info.h"
#include "queryrpt/data_driver.h"
#include "queryrpt/data_storage_file.h"
#include "queryrpt/datum_row_cache.h"
#include "queryrpt/row_index.h"
#include "queryrpt/sort_filter_info.h"

class CDataSet : public CAbstractDataSet {
    DECLARE_DYNAMIC(CDataSet)
  public:
    // Head sizes of the row file.
    static constexpr UINT kNewHead = 32768;
    static constexpr UINT kSavedHead = 131072;
    static constexpr UINT kSourceHeadMax = 130048;
    static constexpr DWORD kPreloadMillis = 200;
    static constexpr int32_t kCallbackRows = 400; // the callback runs after every 401 rows

    CDataSet();
    ~CDataSet() override;

    // Opens over an open row source (taken over once this succeeds past the first check);
    // preload > 0 loads rows for 200 ms first.
    bool OpenDriver(CDataDriver* driver, int preload);
    bool OpenSaved(const char* fileName);
    // The last callback result: 0 when the callback stopped the load.
    int LoadAllRowsWithCallback(ContinueCallback callback, intptr_t data);

    // CAbstractDataSet
    bool IsRecordCountValid() override;
    int32_t GetRecordCountSafe() override;
    int32_t GetRecordCount() override;
    int32_t GetOrigRecordCount() override;
    uint16_t GetColumnCount() override;
    bool MoveToRow(int32_t row) override;
    void MoveToRowWhenRead(int32_t row) override;
    bool GetRowValueAsVariant(int32_t row, uint16_t column, VARIANT* value) override;
    CDatum* GetValue(uint16_t column) override;
    CDatum* GetRowValue(int32_t row, uint16_t column) override;
    DATUM_TYPE GetColumnDatumType(uint16_t column) override;
    const char* GetColumnName(uint16_t column) override;
    uint16_t GetColumnDisplayWidth(uint16_t column) override;
    int FindColumnByName(const char* name, bool caseSensitive) override;
    CColumnInfo* GetColumnInfo() override { return &m_columns; }
    bool IsSortKeyFormula(uint16_t key) override;
    uint16_t GetSortKeyCount() override;
    uint16_t GetSortKeyColumn(uint16_t key) override;
    const char* GetSortKeyFormula(uint16_t key) override;
    int GetSortKeyOrder(uint16_t key) override;
    int GetSortKeyCaseSensitive(uint16_t key) override;
    void SetSortPending(bool pending) override { m_sortPending = pending; }
    bool HasOrigSort() override;
    CSortFilterInfo* GetOrigSortInfo() override { return &m_origSort; }
    CSortFilterInfo* GetSortInfo() override { return &m_sortInfo; }
    bool ApplySortFilter(CSortFilterInfo* request, CString& errorText, ContinueCallback callback,
                         intptr_t callbackData) override;
    bool SaveDataSet(const char* fileName) override;
    void EndRows() override;
    bool InitNew(const CColumnInfo* columns, const CSortFilterInfo* arrivalOrder,
                 int32_t rowCount) override;
    bool AddRow() override;
    bool SetValue(uint16_t column, const CDatum* value) override;
    int32_t GetRecordOffset(int32_t row) override;
    bool GetRecordOffsets(int32_t first, int32_t count, uint32_t* out) override;
    void GetRowFiles(CBufferedFile** rowFile, CBufferedFile** blobFile) override;
    bool RowFileSealed() override { return m_open && m_rowsComplete; }
    bool GetCurrentTextBytes(uint16_t column, const char** data, uint32_t* length) override;
    bool PeekRow(int32_t row, const uint16_t* columns, int count, StoredValue* out) override;
    bool ConvertStored(uint16_t column, const StoredValue& stored, CDatum& out) override;

    int State() const { return m_state; }
    bool IsOpen() const { return m_open; }
    bool IsUnsorted() const { return m_unsorted; }
    bool RowsComplete() const { return m_rowsComplete; }
    int32_t RowsLoaded() const { return m_rowsLoaded; }
    int32_t CurrentRow() const { return m_pendingRow >= 0 ? m_pendingRow : m_currentRow; }
    bool HasDriver() const { return m_driver != nullptr; }
    const CRowIdx& OriginalIndex() const { return m_origIndex; }
    const CRowIdx& CurrentIndex() const { return m_curIndex; }
    const CString& FileName() const { return m_fileName; }
    // Why OpenSaved refused a file ("" after a success).
    const CString& GetErrorText() const { return m_errorText; }

  private:
    bool ReadDriverColumns();
    void MarkDoubleColumns();
    bool AttachCaches();
    bool Loading() const { return m_state == 1 && !m_rowsComplete && m_driver; }
    // The index of the rows in their present order: the arrival order's while unsorted.
    const CRowIdx& OrderIndex() const { return m_unsorted ? m_origIndex : m_curIndex; }
    // Asks the record a few rows after `row` into the processor's cache (see MoveToRow). Always
    // inlined: a function that only gives the hint counts as doing nothing to the compiler, and
    // its calls would be left out.
    [[gnu::always_inline]] inline void PrefetchAhead(int32_t row);
    // Makes the row MoveToRowWhenRead named current, before anything of the current row is read.
    void SettleRow();
    // No row current, and none waiting to become current.
    void ForgetCurrentRow();
    bool AppendDriverRow(int32_t n);
    bool StoreRawValue(uint16_t column, const void* data, uint32_t length);
    bool WriteRow(int32_t n);
    bool PrepareToAppend();
    void LoadRowsFor(DWORD millis);
    void LoadRowsThrough(int32_t row);
    void LoadAllRows();
    void FinishLoad();
    void EndWriting();
    void ReturnToArrivalOrder();
    bool LoadEverything(ContinueCallback callback, intptr_t data);
    DATASET_PARTS Parts(bool forSaving);

    int m_state = 0;
    bool m_open = false;
    bool m_unsorted = true;
    bool m_countUnknown = false;
    bool m_rowsComplete = false;
    bool m_sortPending = false;
    bool m_filterChanged = false;
    CDataDriver* m_driver = nullptr;
    CBufferedFile* m_rowFile = nullptr;
    CBufferedFile* m_blobFile = nullptr;
    CDataStorageFile m_storage;
    CDatumRowCache m_datumCache;
    CBinaryFileRowCache m_rowCache;
    CColumnInfo m_columns;
    CRowIdx m_curIndex;
    CRowIdx m_origIndex;
    CSortFilterInfo m_origSort;
    CSortFilterInfo m_sortInfo;
    int32_t m_currentRow = -1;
    // The row MoveToRowWhenRead named, its record not yet read (-1: none).
    int32_t m_pendingRow = -1;
    int32_t m_recordCount = 0;
    int32_t m_rowsLoaded = 0;
    std::vector<BYTE> m_storeAsDouble;
    CString m_fileName;
    CString m_errorText;
};

// Reads the current row's stored value of a column into a VARIANT without making a CDatum.
bool RawValueToVariant(CBinaryFileRowCache& rowCache, const CColumnInfo& columns, uint16_t column,
                       VARIANT* value);

// The distinct values of one column, in ascending case-sensitive order, as a new one-column
// dataset (the caller deletes it); null for a dataset without rows or on any failure.
CDataSet* ExtractDistinctValues(CAbstractDataSet* dataset, uint16_t column);
