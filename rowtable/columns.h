// The five column classes behind the six column types.
#pragma once

#include "rowtable/column.h"
#include "rowtable/text_store.h"
#include "rowtable/uninit_allocator.h"

namespace rtm {

// RTM_INT16 and RTM_INT32.
class RtmIntColumn final : public RtmColumn {
  public:
    using RtmColumn::RtmColumn;
    void SetValue(uint32_t row, RTM_VAL value) override;
    // SetValue for the next cell of a column filled row after row (see BeginAppend), inline for
    // the row fill; false, doing nothing, for any other cell.
    bool Append(uint32_t row, RTM_VAL value) {
        if (!BeginAppend(row)) return false;
        const uint32_t index = StoreIndex(row);
        GrowStore(store_, index, 0);
        store_[index] = Normalise(value);
        return true;
    }
    RTM_VAL GetValue(uint32_t row) override {
        if (!HasValue(row)) return 0;
        if (IsCachedRow(row)) return static_cast<int32_t>(CellValue(CacheCell(row)));
        const uint32_t index = StoreIndex(row);
        return index < store_.size() ? store_[index] : 0;
    }
    // GetValue of a cell whose flag byte the caller read without its NULL bit.
    RTM_VAL ValueOfUnnulled(uint32_t row) const {
        if (row >= HighWater()) return 0;
        if (IsCachedRow(row)) return static_cast<int32_t>(CellValue(CacheCell(row)));
        const uint32_t index = StoreIndex(row);
        return index < store_.size() ? store_[index] : 0;
    }
    int ValueSize(uint32_t) override { return Type() == RTM_INT16 ? 2 : 4; }
    void EmptyCell(uint32_t row) override;
    int Compare(uint32_t row, RTM_VAL value) override;
    int IsCacheable() const override { return 1; }
    int MemoryUsed() const override;
    int Order(uint32_t a, uint32_t b) override;
    void ClearStores() override;
    void GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) override;
    bool GetFileSource(RtmFileSource& source) const override;
    bool LoadFileEntries(uint32_t first, size_t n, const RtmFileEntry* entries) override;
    void ReserveRows(uint32_t rows) override;

  private:
    int32_t Normalise(RTM_VAL value) const {
        return Type() == RTM_INT16 ? static_cast<int16_t>(value) : static_cast<int32_t>(value);
    }
    void Store(uint32_t row, int32_t value, bool grow);
    std::vector<int32_t> store_;
};

class RtmStringColumn final : public RtmColumn {
  public:
    static constexpr int kStringArea = 24;
    using RtmColumn::RtmColumn;
    void SetValue(uint32_t row, RTM_VAL value) override;
    RTM_VAL GetValue(uint32_t row) override;
    // GetValue of a cell whose flag byte the caller read without its NULL bit.
    const char* TextOfUnnulled(uint32_t row) { return row < HighWater() ? Text(row) : ""; }
    int ValueSize(uint32_t row) override;
    void AppendText(uint32_t row, const char* text) override;
    void EmptyCell(uint32_t row) override;
    int Compare(uint32_t row, RTM_VAL value) override;
    int CompareNoCase(uint32_t row, RTM_VAL value) override;
    int IsCacheable() const override { return 1; }
    int CacheStringBytes() const override { return kStringArea; }
    int MemoryUsed() const override;
    int Order(uint32_t a, uint32_t b) override;
    void ClearStores() override;
    void GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) override;
    bool GetFileSource(RtmFileSource& source) const override;
    bool LoadFileEntries(uint32_t first, size_t n, const RtmFileEntry* entries) override;
    void ReserveRows(uint32_t rows) override;

  private:
    // SetValue's work, given a text that BeginSet cannot release.
    void StoreText(uint32_t row, std::string_view text);
    const char* Text(uint32_t row);
    std::string& HeapAt(uint32_t row);
    TextStore store_;
    // Texts of cached rows that did not fit the string area (cell flag RTM_FLAG_LIBRARY).
    std::vector<std::unique_ptr<std::string>> cacheHeap_;
};

class RtmDateColumn final : public RtmColumn {
  public:
    using RtmColumn::RtmColumn;
    void SetValue(uint32_t row, RTM_VAL value) override;
    RTM_VAL GetValue(uint32_t row) override;
    int ValueSize(uint32_t) override { return sizeof(RTMDATETIME); }
    void EmptyCell(uint32_t row) override;
    int Compare(uint32_t row, RTM_VAL value) override;
    int MemoryUsed() const override;
    int Order(uint32_t a, uint32_t b) override;
    void ClearStores() override;
    void GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) override;
    bool GetFileSource(RtmFileSource& source) const override;
    bool LoadFileEntries(uint32_t first, size_t n, const RtmFileEntry* entries) override;
    void ReserveRows(uint32_t rows) override;

  private:
    // Its size is the capacity. Every element is written when it comes into being: a record or
    // zeros, so that a row below the high-water row that was never set reads a zeroed record.
    std::vector<RTMDATETIME, UninitAllocator<RTMDATETIME>> store_;
};

class RtmBlobColumn final : public RtmColumn {
  public:
    using RtmColumn::RtmColumn;
    ~RtmBlobColumn() override;
    void SetValue(uint32_t row, RTM_VAL value) override;
    RTM_VAL GetValue(uint32_t row) override;
    RTM_VAL GetCopy(uint32_t row) override;
    int ValueSize(uint32_t row) override;
    void EmptyCell(uint32_t row) override;
    int Compare(uint32_t row, RTM_VAL value) override;
    int MemoryUsed() const override;
    int Order(uint32_t a, uint32_t b) override;
    void ClearStores() override;
    void GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) override;

  private:
    std::vector<void*> store_;
};

class RtmNestedColumn final : public RtmColumn {
  public:
    using RtmColumn::RtmColumn;
    ~RtmNestedColumn() override;
    void SetValue(uint32_t row, RTM_VAL value) override;
    RTM_VAL GetValue(uint32_t row) override;
    RTM_VAL GetCopy(uint32_t row) override;
    int ValueSize(uint32_t) override { return 2; }
    void EmptyCell(uint32_t row) override;
    int Compare(uint32_t row, RTM_VAL value) override;
    int IsCacheable() const override { return 1; }
    int MemoryUsed() const override;
    int Order(uint32_t a, uint32_t b) override;
    void SetRawId(uint32_t row, uint16_t id) override;
    uint16_t RawId(uint32_t row) override { return Raw(row); }
    void ClearStores() override;
    void GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) override;
    bool GetFileSource(RtmFileSource& source) const override;

  private:
    uint16_t Raw(uint32_t row);
    std::vector<uint32_t> store_;
};

} // namespace rtm
