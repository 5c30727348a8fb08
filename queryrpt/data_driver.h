// CDataDriver: a row source that a dataset reads lazily. The interface follows the ODBC result
// set calls: row and column counts, column attributes by ODBC attribute code (sql_types.h), the
// order the rows arrive in, a fetch of the next row and the next column value in its stored form
// (BIT 1 byte, SMALLINT 2, INTEGER 4, DOUBLE 8, DATE and TIME 6, TIMESTAMP 16, text as bytes).
//
// Rows are fetched strictly in order; after FetchRow, GetNextValue delivers the row's columns one
// per call (length 0 = NULL), the pointer good until the next call. The dataset that receives an
// open driver owns it and deletes it once every row is loaded.
#pragma once

#include <cstdint>

#include "platform/mfc/object.h"

class CDataDriver : public CObject {
    DECLARE_DYNAMIC(CDataDriver)
  public:
    CDataDriver() = default;

    // Bytes of the source, for sizing the row file's memory (-1: unknown).
    virtual int32_t GetSizeHint() { return -1; }
    // Rows the source announces (-1: unknown; it may deliver fewer).
    virtual int32_t GetRowCount() { return -1; }
    virtual uint16_t GetColumnCount() = 0;
    // Column 1-based; the attribute's text into the buffer (cut to its size, terminated) with
    // its length, or its number. False for an attribute the source does not answer.
    virtual bool DescribeColumn(uint16_t column, uint16_t attribute, char* text, int16_t textSize,
                                int16_t* textLength, int32_t* number) = 0;
    virtual uint16_t GetSortKeyCount() = 0;
    virtual bool IsSortKeyFormula(uint16_t key) = 0;
    virtual uint16_t GetSortKeyColumn(uint16_t key) = 0;
    virtual const char* GetSortKeyFormula(uint16_t key) = 0;
    // 1 ascending, 2 descending, 0 unknown.
    virtual int GetSortKeyOrder(uint16_t key) = 0;
    virtual int GetSortKeyCaseSensitive(uint16_t key) = 0;
    // 1 when a next row is current; 0 at the end or on a failure.
    virtual int FetchRow() = 0;
    virtual bool GetNextValue(const void** value, uint32_t* length) = 0;
    virtual const char* GetErrorText() = 0;

    bool IsOpen() const { return m_open; }

  protected:
    bool m_open = false;
};
