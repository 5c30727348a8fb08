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
    return store_.Text(StoreIndex(row));
}

void RtmStringColumn::SetValue(uint32_t row, RTM_VAL value) {
    const char* text = value ? reinterpret_cast<const char*>(value) : "";
    // A cell past the high-water row holds no text; any other may hold this very text, which
    // BeginSet empties: copy it first.
    if (row >= HighWater())
        StoreText(row, text);
    else
        StoreText(row, std::string(text));
}

void RtmStringColumn::StoreText(uint32_t row, std::string_view text) {
    BeginSet(row);
    if (!IsCachedRow(row)) {
        const uint32_t index = StoreIndex(row);
        store_.GrowTo(size_t(index) + 1);
        store_.Set(index, text);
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
        uint8_t* to = table_.CacheBlock() + offset;
        std::memcpy(to, text.data(), text.size());
        to[text.size()] = '\0';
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

void RtmStringColumn::AppendText(uint32_t row, const char* text) {
    if (!HasValue(row)) return;
    if (!IsCachedRow(row)) {
        const uint32_t index = StoreIndex(row);
        store_.GrowTo(size_t(index) + 1);
        store_.Append(index, text);
        return;
    }
    uint8_t* cell = CacheCell(row);
    if (!(cell[0] & RTM_FLAG_LIBRARY)) {
        // The text moves to the heap; its bytes in the string area stay used.
        std::string moved = Text(row);
        HeapAt(row) = std::move(moved);
        SetCellValue(cell, 0);
        cell[0] |= RTM_FLAG_LIBRARY;
    }
    HeapAt(row).append(text);
}

void RtmStringColumn::EmptyCell(uint32_t row) {
    if (row >= HighWater()) return;
    if (!IsCachedRow(row)) {
        const uint32_t index = StoreIndex(row);
        if (index < store_.Size()) store_.Clear(index);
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
    total += static_cast<int>(store_.TextBytes() + 4 * store_.Size());
    for (const auto& s : cacheHeap_)
        if (s) total += static_cast<int>(s->size()) + 4;
    return total;
}

void RtmStringColumn::ClearStores() {
    RtmColumn::ClearStores();
    store_.Reset();
    std::vector<std::unique_ptr<std::string>>().swap(cacheHeap_);
}

} // namespace rtm
