// RtmColumn: one typed column of a row table, and the state every column class shares: its name,
// flags, high-water row, per-row flag bytes and its place in the table's row cache.
//
// Rows below the table's rows-kept count of a cached column live in the table's cache block as
// 5-byte cells (flag byte, then a 4-byte little-endian value). Every other row r lives at index
// r - rowsKept (cached column) or r (uncached column) of the column's own stores.
//
// Table files hold a cell as an entry of its row item: u16 value length (0 = no value), the NULL
// bit, the value bytes. A column hands out the entries of many rows in one call, pointing at the
// bytes it stores, or describes its stores for the writer to read (RtmFileSource), and fills many
// new rows from entries in one call (file_entries.cpp), so a large table goes to and from a file
// without a call per cell.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rowtable/rowtable.h"

namespace rtm {

class RtmTable;

// Cells of the row cache block: a flag byte and a 4-byte value.
constexpr int kCacheCellSize = 5;

enum class FlagMode { Or, AndNot, Assign };

// A cell's entry in a row item of a table file: its value bytes (in the item when read, in the
// column's stores when written) and their length, and the cell's flag byte.
struct RtmFileEntry {
    const uint8_t* bytes;
    uint32_t length; // 0: the cell has no value; more than 0xFFFF cannot be written
    uint8_t flag;    // only RTM_FLAG_NULL counts
};

// A column's cells read straight from its stores, for rows past its part of the row cache: a
// writer lays out their entries without a call per batch of cells (file_entries.cpp). Valid until
// the column changes, flag bytes brought into being included.
struct RtmFileSource {
    enum Kind : uint8_t { kNumber, kText, kDate };
    Kind kind;
    uint8_t size; // kNumber: the bytes of a value, the low ones of each 32-bit element
    uint8_t columnFlags;
    uint32_t cached;    // the rows that live in the row cache
    uint32_t highWater; // rows at or past it have no value
    uint32_t flagCount; // flag bytes of store indexes below it; the column flags past it
    const uint8_t* flags;
    const void* store; // 32-bit numbers, texts (TextStore::Data) or date records, by store index
    size_t stored;
};

struct RtmCacheDescriptor {
    int cached = 0;      // 1 when the column's first rows live in the cache block
    int cellOffset = -1; // offset of its cell area in the block
    int stringNext = -1; // next free offset in its string area, from the start of the string areas
    int stringLeft = 0;  // bytes left in its string area
    int cachedHighWater = 0;
};

class RtmColumn {
  public:
    RtmColumn(RtmTable& table, int type, std::string name);
    virtual ~RtmColumn() = default;
    RtmColumn(const RtmColumn&) = delete;
    RtmColumn& operator=(const RtmColumn&) = delete;

    // Stores a value: releases what the cell held, clears its NULL bit, raises the high-water row.
    virtual void SetValue(uint32_t row, RTM_VAL value) = 0;
    bool HasValue(uint32_t row) {
        return row < highWater_ && (CellFlags(row) & RTM_FLAG_NULL) == 0;
    }
    virtual RTM_VAL GetValue(uint32_t row) = 0;
    // A value that SetValue of a like column accepts and owns (blocks and tables duplicated).
    virtual RTM_VAL GetCopy(uint32_t row) { return GetValue(row); }
    virtual int ValueSize(uint32_t row) = 0;
    // Appends to the text of a string cell that has a value; nothing for other cells.
    virtual void AppendText(uint32_t, const char*) {}
    // Releases what the cell holds; afterwards its flag byte equals the column flags.
    virtual void EmptyCell(uint32_t row) = 0;
    virtual int Compare(uint32_t row, RTM_VAL value) = 0;
    virtual int CompareNoCase(uint32_t row, RTM_VAL value) { return Compare(row, value); }
    virtual int IsCacheable() const { return 0; }
    virtual int CacheStringBytes() const { return 0; }
    virtual int MemoryUsed() const = 0;
    // Orders two rows for sorting: negative, 0 or positive, a strict weak order over the type.
    virtual int Order(uint32_t a, uint32_t b) = 0;
    // Stores a raw nested-table id without releasing what the cell held (table file reader).
    virtual void SetRawId(uint32_t, uint16_t) {}
    // The stored nested-table id, NULL bit or not; 0 for other column types.
    virtual uint16_t RawId(uint32_t) { return 0; }

    // Table file entries (file_entries.cpp).
    // The entries of the rows' cells as a file stores them, pointing at the stored values (valid
    // until the cells change), found without bringing any flag byte into being.
    virtual void GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) = 0;
    // The column's cells as a source for writing its entries; false for a column whose entries
    // come only from GetFileEntries.
    virtual bool GetFileSource(RtmFileSource&) const { return false; }
    // Brings the flag bytes of the cells up to the row into being, as CellFlags does for the
    // cells of a written row (a flag store grows to a row, with those before it).
    void TouchFlagBytes(uint32_t highestRow);
    // Fills rows first to first + n - 1, which the table has just added, from their entries, as
    // LoadFileEntry row by row would; false when a value cannot be stored (no memory for a block).
    virtual bool LoadFileEntries(uint32_t first, size_t n, const RtmFileEntry* entries);
    // Makes room in the stores for a table of `rows` rows, about to be read from a file.
    virtual void ReserveRows(uint32_t rows);
    // Stores one entry in a cell through SetValue, then sets the NULL bit the entry carries.
    bool LoadFileEntry(uint32_t row, const RtmFileEntry& entry);
    // The shortest value length of an entry of a column type (1 for texts and blocks).
    static uint16_t MinFileValueLength(int type);

    int Type() const { return type_; }
    const std::string& Name() const { return name_; }
    void Rename(const char* name) { name_ = name ? name : ""; }
    uint32_t HighWater() const { return highWater_; }
    void LowerHighWater(uint32_t limit);

    uint8_t ColumnFlags() const { return columnFlags_; }
    void ChangeColumnFlags(uint8_t bits, FlagMode mode);
    uint8_t CellFlags(uint32_t row) { return FlagByte(row); }
    // The flag byte CellFlags reads, found without bringing a flag byte into being (a reader's
    // look at a row filled before).
    uint8_t PeekCellFlags(uint32_t row) const {
        if (row < cachedRows_) return *CacheCell(row);
        const uint32_t index = row - cachedRows_;
        return index < rowFlags_.size() ? rowFlags_[index] : columnFlags_;
    }
    void ChangeCellFlags(uint32_t row, uint8_t bits, FlagMode mode);

    // Cache layout, called by the table when it lays its block out (or drops it).
    void AttachToCache(int cellOffset, int stringOffset);
    void DetachFromCache();
    const RtmCacheDescriptor& Cache() const { return cache_; }

    // Empties every cell (from the high-water row down) and drops the per-row flag bytes.
    void EmptyAll();
    // Empties every cell and releases the stores of rows outside the cache, before the table lays
    // its cache out anew (the row numbering of the stores changes with it).
    virtual void ClearStores();

  protected:
    bool IsCachedRow(uint32_t row) const { return row < cachedRows_; }
    // Index of an uncached row in the column's stores.
    uint32_t StoreIndex(uint32_t row) const { return row - cachedRows_; }
    uint8_t* CacheCell(uint32_t row) const {
        return cacheCells_ + static_cast<size_t>(row) * kCacheCellSize;
    }
    static uint32_t CellValue(const uint8_t* cell) {
        return uint32_t(cell[1]) | uint32_t(cell[2]) << 8 | uint32_t(cell[3]) << 16 |
               uint32_t(cell[4]) << 24;
    }
    static void SetCellValue(uint8_t* cell, uint32_t value);
    // Grows a store to hold index, in the steps the table's cache size asks for.
    // A store filled row after row grows by one element at a time, without a resize.
    template <typename V, typename A>
    static void GrowStore(std::vector<V, A>& store, uint32_t index, const V& fill) {
        if (index < store.size()) return;
        if (index == store.size())
            store.push_back(fill);
        else
            store.resize(size_t(index) + 1, fill);
    }
    // The common start of SetValue: empties the cell, clears its NULL bit, raises the high-water
    // rows. A cell at or past the high-water row holds nothing to release (a table filled row
    // after row sets only such cells).
    void BeginSet(uint32_t row) {
        if (row < highWater_) EmptyCell(row);
        FlagByte(row) &= static_cast<uint8_t>(~RTM_FLAG_NULL);
        if (row >= highWater_) highWater_ = row + 1;
        if (IsCachedRow(row) && static_cast<int>(row + 1) > cache_.cachedHighWater)
            cache_.cachedHighWater = static_cast<int>(row + 1);
    }
    // BeginSet for the next cell of a column filled row after row: a cell past the high-water row
    // and the row cache whose flag byte is the next one of the flag store. Does what BeginSet
    // does and returns true for such a cell; false, doing nothing, for any other.
    bool BeginAppend(uint32_t row) {
        if (row < highWater_ || row < cachedRows_ || row - cachedRows_ != rowFlags_.size())
            return false;
        rowFlags_.push_back(static_cast<uint8_t>(columnFlags_ & ~RTM_FLAG_NULL));
        highWater_ = row + 1;
        return true;
    }
    // Back to the column flags, keeping the given bits of the old flag byte.
    void ResetCellFlags(uint32_t row, uint8_t keep = 0);
    int BaseMemory() const;
    static int ThreeWay(RTM_VAL a, RTM_VAL b) { return a < b ? -1 : a > b ? 1 : 0; }

    // For the table file entries.
    // Rows below this live in the table's row cache (0 for a column outside the cache).
    uint32_t CachedRows() const { return cachedRows_; }
    // The first row at or after `first` that lives in the column's stores and lies at or above
    // the high-water row: from there on new rows can be filled without SetValue.
    uint32_t FirstFreshStoreRow(uint32_t first) const;
    // The flag bytes of store indexes below `end`, grown as CellFlags grows them.
    uint8_t* GrowFlagStore(uint32_t end);
    // The flag bytes of new cells at store indexes base, base + 1, ... after their entries: a
    // value clears the NULL bit as SetValue does, the entry's NULL bit is set afterwards.
    void SetNewFlags(uint32_t base, const RtmFileEntry* entries, size_t n);
    void RaiseHighWater(uint32_t rows) { highWater_ = std::max(highWater_, rows); }
    // What CellFlags and HasValue read, taken once for a run of rows (file_entries.cpp): a cell's
    // flag byte and whether it has a value, found without bringing any flag byte into being.
    // Kept in locals, so that the entries a loop stores never make it read the column again.
    struct FlagPeek {
        const uint8_t* cacheCells; // the row cache cell of row 0 (rows below `cached`)
        const uint8_t* flags;      // flag bytes of the store indexes below `flagCount`
        uint32_t cached, flagCount, highWater;
        uint8_t columnFlags;
        inline uint8_t Flags(uint32_t row) const;
        bool HasValue(uint32_t row, uint8_t f) const {
            return row < highWater && (f & RTM_FLAG_NULL) == 0;
        }
    };
    FlagPeek TakeFlagPeek() const;
    RtmFileSource MakeFileSource(RtmFileSource::Kind kind, uint8_t size, const void* store,
                                 size_t stored) const;

    RtmTable& table_;
    // The string area bookkeeping of a cached string column lives in the descriptor.
    RtmCacheDescriptor cache_;

  private:
    // A cell's flag byte: in its row cache cell, else in the flag store (grown to the row).
    uint8_t& FlagByte(uint32_t row) {
        if (row < cachedRows_) return *CacheCell(row);
        const uint32_t index = row - cachedRows_;
        if (index < rowFlags_.size()) return rowFlags_[index];
        return GrowFlagByte(index);
    }
    uint8_t& GrowFlagByte(uint32_t index);

    // Rows of the column in the table's row cache (0 outside it) and the cache cell of row 0,
    // taken when the table lays its cache out, so that a cell call needs no look at the table.
    uint32_t cachedRows_ = 0;
    uint8_t* cacheCells_ = nullptr;

    int type_;
    std::string name_;
    uint32_t highWater_ = 0;
    uint8_t columnFlags_ = 0;
    std::vector<uint8_t> rowFlags_;
};

// Makes the column class for a type code; nullptr for a code outside 0 to 5.
std::unique_ptr<RtmColumn> MakeColumn(RtmTable& table, int type, const char* name);

} // namespace rtm
