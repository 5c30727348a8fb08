// CSubDataSet: the window, its rows and its own sort and filter.
#include "queryrpt/sub_dataset.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "queryrpt/column_info.h"
#include "queryrpt/dataset.h"
#include "queryrpt/sort_filter.h"

IMPLEMENT_DYNAMIC(CSubDataSet, CAbstractDataSet)

CSubDataSet::~CSubDataSet() {
    m_datumCache.DetachDatumCache();
    m_rowCache.DetachRowCache();
}

bool CSubDataSet::InitSubset(CAbstractDataSet* parent, int32_t firstRow, int32_t lastRow) {
    if (!parent) return false;
    m_parent = parent;
    if (!SetSubsetRange(firstRow, lastRow)) return false;
    m_columns = parent->GetColumnInfo();
    m_columnCount = parent->GetColumnCount();
    parent->GetRowFiles(&m_rowFile, &m_blobFile);
    if (!m_columns || !m_rowFile || !m_rowCache.AttachRowCache(m_columns, m_rowFile, m_blobFile) ||
        !m_datumCache.AttachDatumCache(m_columns, &m_rowCache))
        return false;
    m_open = true;
    return true;
}

bool CSubDataSet::SetSubsetRange(int32_t firstRow, int32_t lastRow) {
    if (!m_parent || firstRow < 0 || lastRow < firstRow || lastRow >= m_parent->GetRecordCount())
        return false;
    const int32_t count = lastRow - firstRow + 1;
    if (!m_origIndex.SetSize(count, true)) return false;
    if (uint32_t* offsets = m_origIndex.MutableData()) { // the parent's offsets straight in
        if (!m_parent->GetRecordOffsets(firstRow, count, offsets)) return false;
    } else {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t offset = m_parent->GetRecordOffset(firstRow + i);
            if (offset < 0) return false;
            m_origIndex.SetAt(i, static_cast<uint32_t>(offset));
        }
    }
    m_recordCount = count;
    m_currentRow = -1;
    m_unsorted = true;
    m_curIndex.FreeIndex();
    return true;
}

bool CSubDataSet::KeepRows(const int32_t* rows, int32_t count) {
    if (!m_open || count < 0 || (count > 0 && !rows)) return false;
    std::vector<uint32_t> offsets;
    try {
        offsets.resize(size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t offset = GetRecordOffset(rows[i]);
        if (offset < 0) return false;
        offsets[size_t(i)] = static_cast<uint32_t>(offset);
    }
    if (!m_origIndex.SetFromArray(offsets.data(), count)) return false;
    m_recordCount = count;
    m_currentRow = -1;
    m_unsorted = true;
    m_curIndex.FreeIndex();
    return true;
}

int32_t CSubDataSet::GetOrigRecordCount() {
    return m_unsorted ? m_recordCount : m_origIndex.GetCount();
}

int32_t CSubDataSet::GetRecordOffset(int32_t row) {
    if (row < 0 || row >= m_recordCount) return -1;
    return m_unsorted ? m_origIndex.GetAt(row) : m_curIndex.GetAt(row);
}

bool CSubDataSet::MoveToRow(int32_t row) {
    if (!m_open) return false;
    if (row >= 0 && row == m_currentRow) return true;
    const int32_t offset = CSubDataSet::GetRecordOffset(row);
    if (offset < 0) return false;
    const bool read = m_rowCache.ReadRowAt(static_cast<DWORD>(offset), RowFileSealed());
    m_datumCache.ResetConverted();
    m_currentRow = read ? row : -1;
    return read;
}

CDatum* CSubDataSet::GetValue(uint16_t column) {
    return m_datumCache.GetDatum(column);
}

CDatum* CSubDataSet::GetRowValue(int32_t row, uint16_t column) {
    if (!MoveToRow(row)) return m_datumCache.EmptyValue();
    return m_datumCache.GetDatum(column);
}

bool CSubDataSet::GetCurrentTextBytes(uint16_t column, const char** data, uint32_t* length) {
    return m_open && m_currentRow >= 0 && m_rowCache.GetTextBytes(column, data, length);
}

bool CSubDataSet::GetRowValueAsVariant(int32_t row, uint16_t column, VARIANT* value) {
    if (!value || !MoveToRow(row)) return false;
    return RawValueToVariant(m_rowCache, *m_columns, column, value);
}

DATUM_TYPE CSubDataSet::GetColumnDatumType(uint16_t column) {
    const COLUMNDESC* c = m_columns ? m_columns->Column(column) : nullptr;
    return c ? static_cast<DATUM_TYPE>(c->valueType) : DATUM_NULL;
}

const char* CSubDataSet::GetColumnName(uint16_t column) {
    const COLUMNDESC* c = m_columns ? m_columns->Column(column) : nullptr;
    return c ? static_cast<const char*>(c->name) : "";
}

uint16_t CSubDataSet::GetColumnDisplayWidth(uint16_t column) {
    return m_columns ? m_columns->GetDisplayWidth(column) : 0;
}

int CSubDataSet::FindColumnByName(const char* name, bool caseSensitive) {
    return m_parent ? m_parent->FindColumnByName(name, caseSensitive) : -1;
}

void CSubDataSet::GetRowFiles(CBufferedFile** rowFile, CBufferedFile** blobFile) {
    if (rowFile) *rowFile = m_rowFile;
    if (blobFile) *blobFile = m_blobFile;
}

bool CSubDataSet::ApplySortFilter(CSortFilterInfo* request, CString& errorText,
                                  ContinueCallback callback, intptr_t callbackData) {
    errorText.Empty();
    if (!request || !m_open) return false;
    if (!request->m_filter.IsEmpty()) {
        m_unsorted = true;
        m_recordCount = m_origIndex.GetCount();
        m_currentRow = -1;
        m_sortInfo.CopyFilterFrom(*request);
        if (!ApplyFilter(this, m_origIndex, m_curIndex, nullptr, m_sortInfo, errorText, callback,
                         callbackData))
            return false;
        m_unsorted = false;
        m_recordCount = m_curIndex.GetCount();
        m_currentRow = -1;
        if (m_recordCount > 0) MoveToRow(0);
    }
    if (request->GetKeyCount() > 0) {
        if (!m_sortInfo.CopyKeysFrom(*request)) return false;
        if (m_unsorted) {
            if (!m_curIndex.CopyIndex(m_origIndex)) return false;
            m_unsorted = false;
            m_recordCount = m_curIndex.GetCount();
        }
        m_currentRow = -1;
        if (!SortRows(this, m_curIndex, m_sortInfo, errorText, callback, callbackData))
            return false;
        m_currentRow = -1;
        if (m_recordCount > 0) MoveToRow(0);
    }
    return true;
}
