// CDatumRowCache: the current row's values as CDatum values. Each column's raw value (from the
// binary row cache) is converted at most once per row; NULL values, missing columns and dates
// that are not valid dates read as the null Empty value.
//
// Operations: AttachDatumCache; GetDatum(column); ResetConverted when another row becomes
// current; DetachDatumCache.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/object.h"
#include "queryrpt/binary_row_cache.h"
#include "queryrpt/column_info.h"
#include "queryrpt/datum.h"

class CDatumRowCache : public CObject {
    DECLARE_DYNAMIC(CDatumRowCache)
  public:
    CDatumRowCache();
    ~CDatumRowCache() override = default;

    bool AttachDatumCache(const CColumnInfo* columns, CBinaryFileRowCache* rowCache);
    void DetachDatumCache();
    CDatum* GetDatum(int column);
    void ResetConverted();
    CDatum* EmptyValue() { return &m_empty; }
    // A value from its stored bytes (length 0: NULL), as GetDatum makes it for a column of that
    // description and storage; false for a blob, whose bytes only refer to its value.
    static bool ConvertStored(const COLUMNDESC* column, STORAGE_MODE mode, const BYTE* data,
                              uint32_t length, CDatum& value);

  private:
    void Convert(int column, CDatum& value);

    bool m_attached = false;
    uint16_t m_columnCount = 0;
    const CColumnInfo* m_columns = nullptr;
    CBinaryFileRowCache* m_rowCache = nullptr;
    // The row each column was last converted in (m_row counts the rows made current).
    std::vector<uint32_t> m_convertedIn;
    uint32_t m_row = 1;
    std::vector<CDatum> m_values;
    CDatum m_empty;
};
