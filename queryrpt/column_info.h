// CColumnInfo: a dataset's column list. Each record (COLUMNDESC) holds the column's name, its
// value type (DATUM_TYPE), the ODBC source type its values are stored by, the longest value
// stored so far (text and blob columns) and the ODBC attributes a row source reported.
//
// Operations: SetColumnCount allocates records with defaults; SetSourceType maps an ODBC type
// to the value type and the fixed storage width; CopyColumns copies a whole list; Serialize
// writes and reads the "columninfo" stream of a saved dataset file. Reading refuses counts,
// lengths and types that a well-formed stream cannot hold (CArchiveException).
//
// Costs: every operation is constant time per column; look-ups by name walk the list.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"
#include "queryrpt/datum.h"
#include "queryrpt/sql_types.h"

struct COLUMNDESC {
    int32_t precision = 0;
    int32_t scale = 0;
    uint32_t storageLength = 0; // fixed width, or the longest text or blob stored so far
    CString name;
    int32_t valueType = DATUM_EMPTY;
    int16_t sourceType = SQL_NO_TYPE;
    uint16_t displayWidth = 0xFFFF; // not set: computed on demand
    BYTE nullable = 1;
    BYTE money = 0;
    BYTE isUnsigned = 0;
    BYTE caseSensitive = 0;
    BYTE variableLength = 0; // String and Blob
};

class CColumnInfo : public CObject {
    DECLARE_DYNAMIC(CColumnInfo)
  public:
    CColumnInfo() = default;

    // Records with the defaults above; resets the list's flags. False when out of memory.
    bool SetColumnCount(uint16_t count);
    void Free();
    uint16_t GetCount() const { return m_count; }
    bool IsAllocated() const { return m_allocated; }
    // The record, or null for a column that does not exist.
    COLUMNDESC* Column(int column) {
        return column >= 0 && column < m_count ? &m_columns[size_t(column)] : nullptr;
    }
    const COLUMNDESC* Column(int column) const {
        return column >= 0 && column < m_count ? &m_columns[size_t(column)] : nullptr;
    }

    // The value type and the variable-length flag.
    void SetDatumType(int column, int type);
    // The value type of the source type, the fixed width of a fixed-width type; a column stored
    // as blob references marks the list as having blob columns.
    void SetSourceType(int column, int sqlType);
    void CopyColumn(int column, const CColumnInfo& from, int fromColumn);
    bool CopyColumns(const CColumnInfo& other);

    // The display width, computed from the value type when not set (and kept).
    uint16_t GetDisplayWidth(int column);
    // The column of that name (case-sensitive or not, by the locale comparison), or -1.
    int FindColumnIndex(const char* name, bool caseSensitive) const;

    bool RowsComplete() const { return m_rowsComplete; }
    void SetRowsComplete(bool complete) { m_rowsComplete = complete; }
    bool HasBlobColumns() const { return m_hasBlobColumns; }

    void Serialize(CArchive& ar);

  private:
    std::vector<COLUMNDESC> m_columns;
    bool m_allocated = false;
    bool m_rowsComplete = false;
    bool m_hasBlobColumns = false;
    uint16_t m_count = 0;
};

// The value type of an ODBC source type; String for a code outside the table.
DATUM_TYPE DatumTypeOfSqlType(int sqlType);
// The display width a value type gets when none was set.
uint16_t DefaultDisplayWidth(int datumType);
