// CRowIdx: a row index, the record offsets of a dataset's rows in the order they are visited.
// It lives in memory (4 bytes per row) and moves to a temporary file ("TQB" name, 4 bytes per
// entry at position 4 x index) only when its array cannot be had.
//
// Operations: SetSize allocates (count = n); GetAt/SetAt read and write entries; SetAtGrow
// appends past the count, growing the array geometrically; CopyIndex, SetFromArray and ToArray
// copy whole indexes; Serialize writes and reads the "rowidx" and "orig_rowidx" streams (a
// stored count must fit in the stream, so a damaged count fails the read).
// The index is unallocated after construction and FreeIndex; a file index stays one until freed.
//
// Costs: in memory every access is O(1); in a file every access is a seek and a 4-byte I/O.
#pragma once

#include <cstdint>

#include "platform/mfc/archive.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"
#include "platform/mfc/stdiofile.h"

class CRowIdx : public CObject {
    DECLARE_DYNAMIC(CRowIdx)
  public:
    CRowIdx() = default;
    ~CRowIdx() override;

    // Frees what was there and makes n entries (all 0); a failing array becomes a file index.
    // False only when neither can be had.
    bool SetSize(int32_t n, bool inMemory);
    void FreeIndex();
    // Moves an in-memory index to its temporary file.
    bool SpillToFile();

    // The offset at i; -1 for an index outside 0..count-1.
    int32_t GetAt(int32_t i) const {
        if (m_inMemory && i >= 0 && i < m_count) return static_cast<int32_t>(m_array[i]);
        return GetAtSlowly(i);
    }
    void SetAt(int32_t i, uint32_t offset);
    // Stores at i, growing the index (count = i + 1 when it was not above i).
    bool SetAtGrow(int32_t i, uint32_t offset);
    bool CopyIndex(const CRowIdx& other);
    bool SetFromArray(const uint32_t* offsets, int32_t n);
    // A new malloc'd array of the count's offsets (the caller frees it), or null.
    uint32_t* ToArray() const;

    int32_t GetCount() const { return m_count; }
    // Drops the entries from n on (a longer count is left as it is).
    void SetCount(int32_t n) {
        if (n >= 0 && n < m_count) m_count = n;
    }
    bool IsAllocated() const { return m_allocated; }
    bool InMemory() const { return m_inMemory; }
    // The whole array of an in-memory index; null for a file index.
    const uint32_t* Data() const { return m_inMemory ? m_array : nullptr; }
    uint32_t* MutableData() { return m_inMemory ? m_array : nullptr; }

    void Serialize(CArchive& ar);

  private:
    int32_t GetAtSlowly(int32_t i) const;
    bool OpenFile();
    bool ReserveInMemory(int32_t capacity);

    bool m_allocated = false;
    bool m_inMemory = true;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    uint32_t* m_array = nullptr;
    CStdioFile* m_file = nullptr;
    CString m_fileName;
};
