// RtmTable: one row table (name, columns, row count, row cache, ordering iterator and the state
// of an incremental file write), and the registry that hands out table handles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rowtable/column.h"
#include "rowtable/rowtable.h"

namespace rtm {

class RtmIterator;

// Rows are addressed through the high 16 bits of a row handle.
constexpr uint32_t kMaxRows = 0x10000;
constexpr int kCacheBudget = 8192;

inline uint32_t RowNumber(HRTMROW row) {
    return row >> 16;
}
inline uint16_t TableIndex(uint32_t handle) {
    return static_cast<uint16_t>(handle & 0xFFFF);
}
inline HRTMROW MakeRow(uint16_t table, uint32_t row) {
    return (row << 16) | table;
}

struct RtmFileHeader {
    int32_t id = 0;
    uint16_t version = 0;
    uint16_t columns = 0;
    int32_t rows = 0;
    int32_t rowsInCache = 0;
    int32_t byteSize = 0;
};

struct RtmWriteState {
    bool active = false; // an incremental write is under way
    HFILE file = 0;
    int32_t start = 0;
    std::vector<uint8_t> buffer;
    RtmFileHeader header;
};

class RtmTable {
  public:
    RtmTable(uint16_t index, const char* name, uint32_t rowsInCache, int initialColumns);
    ~RtmTable();
    RtmTable(const RtmTable&) = delete;
    RtmTable& operator=(const RtmTable&) = delete;

    uint16_t Index() const { return index_; }
    // Unique for the life of the process: tells a table from a later one in the same slot.
    uint64_t Serial() const { return serial_; }
    const std::string& Name() const { return name_; }
    void Rename(const char* name) { name_ = name ? name : ""; }

    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    // The column at an index; nullptr when out of range or an empty slot.
    RtmColumn* Column(int index) const {
        return static_cast<unsigned>(index) < columns_.size() ? columns_[index].get() : nullptr;
    }
    int ColumnIndex(const char* name) const;
    // Adds a column of the type (an empty slot for an unknown type); returns its index.
    int AddColumn(int type, const char* name);

    uint32_t RowCount() const { return rowCount_; }
    // Makes columns order[0] to order[n - 1] (each index at most once) the table's columns, in
    // that order; the others go with their cells. The row cache keeps its layout. False, changing
    // nothing, for a bad order or while the table is sorted or written incrementally.
    bool KeepColumns(const int* order, int n);
    // Appends a row; laying the cache out first when the table is empty. 0 when the table is full.
    HRTMROW AddRow();
    // Appends n rows at once, as n calls of AddRow would; the caller sees that they fit.
    void AddRows(uint32_t n);
    void SetEmpty();
    void Truncate(uint32_t rows);

    uint32_t RowsInCacheRequested() const { return rowsRequested_; }
    uint32_t RowsKept() const { return rowsKept_; }
    uint8_t* CacheBlock() { return cache_.data(); }
    int CacheCellAreaSize() const { return cellAreaSize_; }

    RtmIterator* Ordering() const { return ordering_.get(); }
    void SetOrdering(std::unique_ptr<RtmIterator> ordering);

    RtmWriteState& Write() { return write_; }

    int MemoryUsed() const;

  private:
    void LayOutCache();

    uint16_t index_;
    uint64_t serial_;
    std::string name_;
    std::vector<std::unique_ptr<RtmColumn>> columns_;
    uint32_t rowCount_ = 0;
    uint32_t rowsRequested_;
    std::unique_ptr<RtmIterator> ordering_;
    uint32_t rowsKept_ = 0;
    std::vector<uint8_t> cache_;
    int cellAreaSize_ = 0;
    RtmWriteState write_;
};

// The registry of live tables of this copy of the library.
namespace registry {
// The table of each 16-bit index: slot 0 and slots past the last usable one stay empty for ever,
// so a handle's low 16 bits index it directly. Hidden: each copy of the library has its own, and
// the cell calls reach it without a detour.
[[gnu::visibility("hidden")]] extern RtmTable* g_slots[0x10000];
// The table of a handle (low 16 bits), or nullptr for 0, an empty slot or one beyond the registry.
inline RtmTable* Lookup(uint32_t handle) {
    return g_slots[TableIndex(handle)];
}
// Registers a new table in the lowest free slot; 0 when every usable slot is taken.
HRTM Create(const char* name, uint32_t rowsInCache, int initialColumns);
// Removes the table from its slot and destroys it (its nested tables go with it).
void Delete(uint32_t handle);
// Number of slots, empty ones included (0 before the first table was created).
int SlotCount();
} // namespace registry

} // namespace rtm
