// CBinaryFileRowCache: writes row records to a dataset's row file and reads the current row's
// record back. A row record is a 16-bit length per column (0 = NULL) followed by the non-NULL
// values in column order, without padding: fixed values in their ODBC C form, texts as their
// bytes, blob values as an 8-byte reference {offset, length} into the blob file, which holds the
// blob bytes back to back.
//
// Writing: SetColumnValue for the columns that have values, then WriteRowRecord (one write of
// the whole record at the row file's position; unset columns are NULL).
// Reading: ReadRowAt a record offset, then the Get... readers. The record is copied out of the
// row file (in one copy from memory when the row file holds it there), or, when the caller says
// the row file is sealed (its bytes never change while it is open, see
// CAbstractDataSet::RowFileSealed) and holds the record in memory, read where it lies.
// A record whose lengths run past the row file, or a fixed value longer than its type, is damage:
// ReadRowHeader fails, or the value reads as NULL.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/object.h"
#include "platform/ole/oleauto.h"
#include "queryrpt/buffered_file.h"
#include "queryrpt/column_info.h"
#include "queryrpt/datum.h"

class CBinaryFileRowCache : public CObject {
    DECLARE_DYNAMIC(CBinaryFileRowCache)
  public:
    CBinaryFileRowCache() = default;
    ~CBinaryFileRowCache() override;

    bool AttachRowCache(const CColumnInfo* columns, CBufferedFile* rowFile,
                        CBufferedFile* blobFile);
    void DetachRowCache();
    bool IsAttached() const { return m_attached; }

    // Writing a row.
    bool SetColumnValue(int column, const void* data, uint32_t length);
    bool WriteRowRecord();
    void ResetSetFlags();
    // Frees the buffers that only writing needs.
    void FreeTextBuffers();

    // Reading a row: its record at an offset of the row file (one copy from memory when the row
    // file holds it there, none when the row file is sealed), or at the row file's position.
    bool ReadRowAt(DWORD offset, bool sealed = false);
    bool ReadRowHeader();
    bool IsNull(int column) const {
        return column < 0 || column >= m_columnCount || m_slots[size_t(column)].length == 0;
    }
    // The stored bytes of a value (fixed, text, or the 8-byte blob reference); false for NULL.
    bool GetValueBytes(int column, const BYTE** data, uint32_t* length) const {
        if (IsNull(column)) return false;
        const Slot& s = m_slots[size_t(column)];
        *data = m_view + s.offset;
        *length = s.length;
        return true;
    }
    // The stored bytes of a text column's value; false for NULL or a column stored otherwise.
    bool GetTextBytes(int column, const char** data, uint32_t* length) const {
        if (column < 0 || column >= m_columnCount || Mode(column) != STORAGE_TEXT) return false;
        const BYTE* bytes = nullptr;
        if (!GetValueBytes(column, &bytes, length)) return false;
        *data = reinterpret_cast<const char*>(bytes);
        return true;
    }
    // A fixed value in a buffer of the type's width (shorter stored values are zero-filled);
    // null for NULL or a value longer than the type.
    const BYTE* GetFixedValue(int column);
    // A new malloc'd, terminated copy (the caller frees it with FreeText), or null.
    char* GetTextValue(int column, int* length);
    BSTR GetTextAsBstr(int column, int* length);
    // A new blob record (CDatum::Blob takes it over), or null for NULL or a reference outside
    // the blob file.
    CDatumBlobRecord* GetBlobValue(int column, uint32_t* length);

    uint16_t GetColumnCount() const { return m_columnCount; }
    STORAGE_MODE Mode(int column) const { return m_slots[size_t(column)].mode; }

    // The stored bytes of some columns of the record at `offset`, read where they lie in the
    // row file's memory, the current record left as it is: for each of `count` columns its
    // bytes and length (0: NULL). False when a column is out of range or the record up to the
    // last asked column's value does not lie in memory. For a sealed row file (see ReadRowAt),
    // whose bytes stay where they are.
    bool PeekRecord(DWORD offset, const uint16_t* columns, int count, const BYTE** data,
                    uint32_t* lengths) const;

  private:
    struct Slot {
        BYTE* buffer = nullptr; // the value being written (text grows), or a fixed value read
        uint32_t bufferSize = 0;
        STORAGE_MODE mode = STORAGE_TEXT;
        BYTE set = 0;
        uint16_t length = 0; // stored length in the current record
        uint32_t offset = 0; // of the value in the record buffer
        uint32_t fixedSize = 0;
    };

    bool Reserve(std::vector<BYTE>& buffer, size_t size);
    // Reads the record at `start` and sets the slots from its length table.
    bool LoadRecord(DWORD start, bool sealed);
    // Sets each column's slot from a record's length table; the record's whole length.
    uint64_t TakeLengths(const BYTE* table);

    CBufferedFile* m_rowFile = nullptr;
    CBufferedFile* m_blobFile = nullptr;
    bool m_attached = false;
    uint16_t m_columnCount = 0;
    std::vector<Slot> m_slots;
    std::vector<BYTE> m_record; // the current row's record, or the record being written
    // The current row's record: m_record, or its bytes in a sealed row file's memory.
    const BYTE* m_view = nullptr;
};
