// CAbstractDataSet: the dataset interface that the automation objects and the data grouper use.
// Rows are numbered from 0 in the dataset's current order (sorted and filtered rows when a sort
// or filter is in force), columns and sort keys from 0. A value request for a row that does not
// exist gives the null Empty value rather than failing.
//
// Two implementations: CDataSet owns its rows (dataset.h), CSubDataSet is a window over a range
// of another dataset's rows (sub_dataset.h).
#pragma once

#include <cstdint>

#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"
#include "platform/ole/oleauto.h"
#include "queryrpt/continue_callback.h"
#include "queryrpt/datum.h"

class CBufferedFile;
class CColumnInfo;
class CSortFilterInfo;

class CAbstractDataSet : public CObject {
    DECLARE_DYNAMIC(CAbstractDataSet)
  public:
    CAbstractDataSet() = default;

    virtual bool IsRecordCountValid() = 0;
    // Without loading: the rows loaded so far while the count is unknown.
    virtual int32_t GetRecordCountSafe() = 0;
    // Loads every remaining row first when the count is unknown.
    virtual int32_t GetRecordCount() = 0;
    // The count before filtering.
    virtual int32_t GetOrigRecordCount() = 0;
    virtual uint16_t GetColumnCount() = 0;
    virtual bool MoveToRow(int32_t row) = 0;
    // Makes a row current as MoveToRow does, its record read only when something of the current
    // row is first read (a walk that passes rows without looking at them reads none of them).
    virtual void MoveToRowWhenRead(int32_t row) { MoveToRow(row); }
    virtual bool GetRowValueAsVariant(int32_t row, uint16_t column, VARIANT* value) = 0;
    virtual CDatum* GetValue(uint16_t column) = 0;
    virtual CDatum* GetRowValue(int32_t row, uint16_t column) = 0;
    virtual DATUM_TYPE GetColumnDatumType(uint16_t column) = 0;
    virtual const char* GetColumnName(uint16_t column) = 0;
    virtual uint16_t GetColumnDisplayWidth(uint16_t column) = 0;
    virtual int FindColumnByName(const char* name, bool caseSensitive) = 0;
    virtual CColumnInfo* GetColumnInfo() = 0;
    virtual bool IsSortKeyFormula(uint16_t key) = 0;
    virtual uint16_t GetSortKeyCount() = 0;
    virtual uint16_t GetSortKeyColumn(uint16_t key) = 0;
    virtual const char* GetSortKeyFormula(uint16_t key) = 0;
    virtual int GetSortKeyOrder(uint16_t key) = 0;
    virtual int GetSortKeyCaseSensitive(uint16_t key) = 0;
    virtual void SetSortPending(bool pending) = 0;
    virtual bool HasOrigSort() { return false; }
    virtual CSortFilterInfo* GetOrigSortInfo() { return nullptr; }
    virtual CSortFilterInfo* GetSortInfo() = 0;
    // Sorts and filters as requested; on failure the error text says why (empty when the
    // continue callback stopped the work).
    virtual bool ApplySortFilter(CSortFilterInfo* request, CString& errorText,
                                 ContinueCallback callback, intptr_t callbackData) = 0;
    virtual bool SaveDataSet(const char* fileName) = 0;
    virtual void EndRows() = 0;
    virtual bool InitNew(const CColumnInfo* columns, const CSortFilterInfo* arrivalOrder,
                         int32_t rowCount) = 0;
    virtual bool AddRow() = 0;
    virtual bool SetValue(uint16_t column, const CDatum* value) = 0;
    // The record offset of a row in the row file, or -1.
    virtual int32_t GetRecordOffset(int32_t row) = 0;
    // The record offsets of rows first..first+count-1 into out; false when one is missing.
    virtual bool GetRecordOffsets(int32_t first, int32_t count, uint32_t* out);
    virtual void GetRowFiles(CBufferedFile** rowFile, CBufferedFile** blobFile) = 0;
    // Whether the row file's bytes stay as they are for as long as it is open: all rows are
    // written (nothing more is written to it, nor is its memory refitted) and it is closed only
    // after the readers of its rows are gone. Its records may then be read where they lie.
    virtual bool RowFileSealed() { return false; }
    // The stored bytes of the current row's value of a text column, where they lie (valid until
    // another row becomes current); false when the value is NULL, the column holds no texts, or
    // the dataset cannot hand them out (the caller then reads the value). Equal bytes are an
    // equal value: what tells a change of group reads them before converting anything.
    virtual bool GetCurrentTextBytes(uint16_t column, const char** data, uint32_t* length);

    // A row's stored value of a column, read without making the row current.
    struct StoredValue {
        const BYTE* data;
        uint32_t length; // 0: NULL
        bool text;       // stored as text: equal bytes are an equal value
    };
    // The stored values of some columns of a row where they lie, the current row left as it is
    // (valid while the rows stay as they are); false when the dataset cannot hand them out that
    // way (the caller then makes the row current and reads its values).
    virtual bool PeekRow(int32_t row, const uint16_t* columns, int count, StoredValue* out);
    // A value of a column from its stored bytes as PeekRow gave them, the same value the row's
    // current value would be; false when it cannot be made from the bytes alone.
    virtual bool ConvertStored(uint16_t column, const StoredValue& stored, CDatum& out);
};
