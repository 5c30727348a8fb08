// CSubDataSet: a window over a contiguous range of another dataset's rows. It shares the
// parent's columns and row files and has its own indexes and row caches, so it can be sorted and
// filtered without touching its parent. Its original index holds the parent's record offsets of
// the window's rows, in the parent's order at the time the subset was made. It must not outlive
// its parent.
#pragma once

#include "queryrpt/abstract_dataset.h"
#include "queryrpt/binary_row_cache.h"
#include "queryrpt/datum_row_cache.h"
#include "queryrpt/row_index.h"
#include "queryrpt/sort_filter_info.h"

class CSubDataSet : public CAbstractDataSet {
    DECLARE_DYNAMIC(CSubDataSet)
  public:
    CSubDataSet() = default;
    ~CSubDataSet() override;

    bool InitSubset(CAbstractDataSet* parent, int32_t firstRow, int32_t lastRow);
    bool SetSubsetRange(int32_t firstRow, int32_t lastRow);
    // Narrows the subset to some of its rows: rows are positions in its current order, kept in
    // the order given; they become its original, unsorted order. False (nothing changed) for a
    // position outside the rows.
    bool KeepRows(const int32_t* rows, int32_t count);

    bool IsRecordCountValid() override { return true; }
    int32_t GetRecordCountSafe() override { return m_recordCount; }
    int32_t GetRecordCount() override { return m_recordCount; }
    int32_t GetOrigRecordCount() override;
    uint16_t GetColumnCount() override { return m_columnCount; }
    bool MoveToRow(int32_t row) override;
    bool GetRowValueAsVariant(int32_t row, uint16_t column, VARIANT* value) override;
    CDatum* GetValue(uint16_t column) override;
    CDatum* GetRowValue(int32_t row, uint16_t column) override;
    bool GetCurrentTextBytes(uint16_t column, const char** data, uint32_t* length) override;
    DATUM_TYPE GetColumnDatumType(uint16_t column) override;
    const char* GetColumnName(uint16_t column) override;
    uint16_t GetColumnDisplayWidth(uint16_t column) override;
    int FindColumnByName(const char* name, bool caseSensitive) override;
    CColumnInfo* GetColumnInfo() override { return m_columns; }
    bool IsSortKeyFormula(uint16_t key) override { return m_sortInfo.IsKeyFormula(key); }
    uint16_t GetSortKeyCount() override { return m_sortInfo.GetKeyCount(); }
    uint16_t GetSortKeyColumn(uint16_t key) override { return m_sortInfo.KeyColumn(key); }
    const char* GetSortKeyFormula(uint16_t key) override { return m_sortInfo.KeyFormula(key); }
    int GetSortKeyOrder(uint16_t key) override { return m_sortInfo.KeyOrder(key); }
    int GetSortKeyCaseSensitive(uint16_t key) override { return m_sortInfo.KeyCaseSensitive(key); }
    void SetSortPending(bool) override {}
    CSortFilterInfo* GetSortInfo() override { return &m_sortInfo; }
    bool ApplySortFilter(CSortFilterInfo* request, CString& errorText, ContinueCallback callback,
                         intptr_t callbackData) override;
    bool SaveDataSet(const char*) override { return false; }
    void EndRows() override {}
    bool InitNew(const CColumnInfo*, const CSortFilterInfo*, int32_t) override { return false; }
    bool AddRow() override { return false; }
    bool SetValue(uint16_t, const CDatum*) override { return false; }
    int32_t GetRecordOffset(int32_t row) override;
    void GetRowFiles(CBufferedFile** rowFile, CBufferedFile** blobFile) override;
    // The rows are the parent's, in the parent's row file.
    bool RowFileSealed() override { return m_parent && m_parent->RowFileSealed(); }

    bool IsOpen() const { return m_open; }
    bool IsUnsorted() const { return m_unsorted; }

  private:
    bool m_open = false;
    bool m_unsorted = true;
    int32_t m_recordCount = 0;
    uint16_t m_columnCount = 0;
    int32_t m_currentRow = -1;
    CAbstractDataSet* m_parent = nullptr;
    CColumnInfo* m_columns = nullptr;
    CBinaryFileRowCache m_rowCache;
    CDatumRowCache m_datumCache;
    CSortFilterInfo m_sortInfo;
    CRowIdx m_origIndex;
    CRowIdx m_curIndex;
    CBufferedFile* m_rowFile = nullptr;
    CBufferedFile* m_blobFile = nullptr;
};
