// The sort keys of every row of one sort, held in memory as fixed-width records: per row its
// record offset and, per key, a 16-byte slot with the value decoded to what its comparison needs
// (the type, a number, a date's fields, or for a text the first bytes of its collation key, whose
// whole lies in an arena). Comparing two rows reads their slots only (and the arena when two
// texts share their first eight key bytes), and orders them exactly as DatumCompare orders their
// values, key by key, a descending key negated; texts compare by their collation keys
// (LCMapStringA), which order them as the locale comparison does.
//
// Operations: Reserve (one record per row; false when the work buffer limit or memory refuses),
// Add (a row's offset and key values; false when the arena cannot grow), then the quicksort's
// Compare and Swap, and Offset of each position afterwards.
// Costs: 8 + 16 x keys bytes per row, plus the texts' collation keys.
#pragma once

#include <cstdint>
#include <vector>

#include "queryrpt/datum.h"

class CSortKeyRecords {
  public:
    CSortKeyRecords() = default;
    ~CSortKeyRecords();
    CSortKeyRecords(const CSortKeyRecords&) = delete;
    CSortKeyRecords& operator=(const CSortKeyRecords&) = delete;

    // caseSensitive and ascending per key.
    bool Reserve(int32_t rows, const std::vector<BYTE>& caseSensitive,
                 const std::vector<BYTE>& ascending);
    bool Add(uint32_t recordOffset, const CDatum* const* values);

    int Compare(uint32_t a, uint32_t b) const;
    void Swap(uint32_t a, uint32_t b);
    uint32_t Offset(uint32_t position) const;
    uint32_t Count() const { return m_count; }

    struct Slot {
        uint8_t tag;
        uint8_t emptyText;
        uint16_t reserved;
        uint32_t aux;   // a text's collation key: its offset in the arena
        uint64_t value; // a number, a date's packed fields, or the first 8 key bytes
    };
    static_assert(sizeof(Slot) == 16);

    // The slot of one value (for a text, its collation key goes into the arena); false when the
    // arena cannot grow.
    bool Encode(const CDatum& value, bool caseSensitive, Slot& slot);
    // DatumCompare of the two values the slots were made from (same case flag).
    int CompareSlots(const Slot& a, const Slot& b) const;

  private:
    BYTE* Record(uint32_t position) const { return m_records + size_t(position) * m_stride; }

    BYTE* m_records = nullptr;
    size_t m_stride = 0;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    std::vector<BYTE> m_caseSensitive;
    std::vector<BYTE> m_ascending;
    std::vector<BYTE> m_arena;
    std::vector<char> m_scratch;
};
