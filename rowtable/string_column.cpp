#include <cstring>

#include "platform/win/codepage.h"
#include "rowtable/columns.h"
#include "rowtable/table.h"

namespace rtm {

std::string& RtmStringColumn::HeapAt(uint32_t row) {
    if (cacheHeap_.size() <= row) cacheHeap_.resize(size_t(row) + 1);
    if (!cacheHeap_[row]) cacheHeap_[row] = std::make_unique<std::string>();
    return *cacheHeap_[row];
}

// A cached cell holds the offset of its text in the cache block, or 0 for no text (offsets of the
// string areas always lie past the cell areas, so 0 is never a text).
const char* RtmStringColumn::Text(uint32_t row) {
    if (IsCachedRow(row)) {
        const uint8_t* cell = CacheCell(row);
        if (cell[0] & RTM_FLAG_LIBRARY) return HeapAt(row).c_str();
        const uint32_t offset = CellValue(cell);
        return offset ? reinterpret_cast<const char*>(table_.CacheBlock() + offset) : "";
    }
    const uint32_t index = StoreIndex(row);
    return index < store_.size() ? store_[index].c_str() : "";
}

void RtmStringColumn::SetValue(uint32_t row, RTM_VAL value) {
    // The text may live in this very cell, which BeginSet empties: copy it first.
    const std::string text = value ? reinterpret_cast<const char*>(value) : "";
    BeginSet(row);
    if (!IsCachedRow(row)) {
        const uint32_t index = StoreIndex(row);
        GrowStore(store_, index, std::string());
        store_[index] = text;
        return;
    }
    uint8_t* cell = CacheCell(row);
    if (cell[0] & RTM_FLAG_LIBRARY) {
        HeapAt(row) = text;
        return;
    }
    const int need = static_cast<int>(text.size()) + 1;
    if (need <= cache_.stringLeft) {
        const uint32_t offset = table_.CacheCellAreaSize() + cache_.stringNext;
        std::memcpy(table_.CacheBlock() + offset, text.c_str(), need);
        cache_.stringNext += need;
        cache_.stringLeft -= need;
        SetCellValue(cell, offset);
        return;
    }
    HeapAt(row) = text;
    cell[0] |= RTM_FLAG_LIBRARY;
}

RTM_VAL RtmStringColumn::GetValue(uint32_t row) {
    return reinterpret_cast<RTM_VAL>(HasValue(row) ? Text(row) : "");
}

int RtmStringColumn::ValueSize(uint32_t row) {
    return HasValue(row) ? static_cast<int>(std::strlen(Text(row))) + 1 : 1;
}

std::string* RtmStringColumn::StringRef(uint32_t row) {
    if (!HasValue(row)) return nullptr;
    if (!IsCachedRow(row)) {
        const uint32_t index = StoreIndex(row);
        GrowStore(store_, index, std::string());
        return &store_[index];
    }
    uint8_t* cell = CacheCell(row);
    if (!(cell[0] & RTM_FLAG_LIBRARY)) {
        // The text moves to the heap; its bytes in the string area stay used.
        std::string text = Text(row);
        HeapAt(row) = std::move(text);
        SetCellValue(cell, 0);
        cell[0] |= RTM_FLAG_LIBRARY;
    }
    return &HeapAt(row);
}

void RtmStringColumn::EmptyCell(uint32_t row) {
    if (row >= HighWater()) return;
    if (!IsCachedRow(row)) {
        const uint32_t index = StoreIndex(row);
        if (index < store_.size()) std::string().swap(store_[index]);
        ResetCellFlags(row);
        return;
    }
    uint8_t* cell = CacheCell(row);
    if (cell[0] & RTM_FLAG_LIBRARY) {
        // The heap string stays with the cell; the next text set there is assigned to it.
        HeapAt(row).clear();
        ResetCellFlags(row, RTM_FLAG_LIBRARY);
        return;
    }
    const uint32_t offset = CellValue(cell);
    if (offset) {
        const int length = static_cast<int>(std::strlen(
                               reinterpret_cast<const char*>(table_.CacheBlock() + offset))) +
                           1;
        // Only the text placed last gives its bytes back.
        if (static_cast<int>(offset) - table_.CacheCellAreaSize() + length == cache_.stringNext) {
            cache_.stringNext -= length;
            cache_.stringLeft += length;
        }
        SetCellValue(cell, 0);
    }
    ResetCellFlags(row);
}

int RtmStringColumn::Compare(uint32_t row, RTM_VAL value) {
    const char* v = value ? reinterpret_cast<const char*>(value) : "";
    return std::strcmp(reinterpret_cast<const char*>(GetValue(row)), v);
}

int RtmStringColumn::CompareNoCase(uint32_t row, RTM_VAL value) {
    const char* v = value ? reinterpret_cast<const char*>(value) : "";
    return _mbsicmp(reinterpret_cast<const unsigned char*>(GetValue(row)),
                    reinterpret_cast<const unsigned char*>(v));
}

int RtmStringColumn::Order(uint32_t a, uint32_t b) {
    return std::strcmp(reinterpret_cast<const char*>(GetValue(a)),
                       reinterpret_cast<const char*>(GetValue(b)));
}

int RtmStringColumn::MemoryUsed() const {
    int total = BaseMemory() + 81;
    for (const std::string& s : store_)
        total += static_cast<int>(s.size()) + 4;
    for (const auto& s : cacheHeap_)
        if (s) total += static_cast<int>(s->size()) + 4;
    return total;
}

void RtmStringColumn::ClearStores() {
    RtmColumn::ClearStores();
    std::vector<std::string>().swap(store_);
    std::vector<std::unique_ptr<std::string>>().swap(cacheHeap_);
}

} // namespace rtm
