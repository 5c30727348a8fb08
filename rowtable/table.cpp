/*
 * Keeps a table's columns and row count and decides how many rows live in the shared cache block.
 * The first row added to an empty table makes LayOutCache size that block and give each cacheable
 * column its place, so the columns and flags set by then shape it. Cells belong to the columns:
 * emptying and truncating have each column clear its cells before the row count drops.
 */
#include "rowtable/table.h"

#include <algorithm>

#include "platform/win/codepage.h"
#include "rowtable/columns.h"
#include "rowtable/iterator.h"

namespace rtm {

namespace {
uint64_t g_nextSerial = 1;
} // namespace

std::unique_ptr<RtmColumn> MakeColumn(RtmTable& table, int type, const char* name) {
    const std::string n = name ? name : "";
    switch (static_cast<unsigned>(type)) {
    case RTM_INT16:
    case RTM_INT32:
        return std::make_unique<RtmIntColumn>(table, type, n);
    case RTM_STRING:
        return std::make_unique<RtmStringColumn>(table, type, n);
    case RTM_DATETIME:
        return std::make_unique<RtmDateColumn>(table, type, n);
    case RTM_BLOB:
        return std::make_unique<RtmBlobColumn>(table, type, n);
    case RTM_NESTED:
        return std::make_unique<RtmNestedColumn>(table, type, n);
    // Also reached by the -1 that rtm_append passes to reproduce an empty slot.
    default:
        return nullptr;
    }
}

RtmTable::RtmTable(uint16_t index, const char* name, uint32_t rowsInCache, int initialColumns)
    : index_(index), serial_(g_nextSerial++), name_(name ? name : ""), rowsRequested_(rowsInCache) {
    // Only a hint, capped because a file header can announce up to 65535 columns before one is
    // read; the vector grows past it.
    if (initialColumns > 0) columns_.reserve(std::min(initialColumns, 4096));
}

RtmTable::~RtmTable() {
    // Columns go first: a nested column still reads its handles from the cache block.
    columns_.clear();
    // An unfinished incremental write leaves the caller's file open: the file is the caller's.
}

// The first match wins, and a null name looks for a column with an empty name.
int RtmTable::ColumnIndex(const char* name) const {
    const auto* n = reinterpret_cast<const unsigned char*>(name ? name : "");
    for (int i = 0; i < ColumnCount(); ++i)
        if (columns_[i] &&
            _mbsicmp(reinterpret_cast<const unsigned char*>(columns_[i]->Name().c_str()), n) == 0)
            return i;
    return -1;
}

int RtmTable::AddColumn(int type, const char* name) {
    columns_.push_back(MakeColumn(*this, type, name));
    return ColumnCount() - 1;
}

bool RtmTable::KeepColumns(const int* order, int n) {
    if (ordering_ || write_.active || n < 0 || n > ColumnCount()) return false;
    std::vector<bool> taken(columns_.size());
    // The whole order is checked before a column moves, so a refusal leaves the table intact. For
    // columns A, B, C the order 2, 0 leaves C, A.
    for (int i = 0; i < n; ++i) {
        if (order[i] < 0 || order[i] >= ColumnCount() || taken[order[i]]) return false;
        taken[order[i]] = true;
    }
    std::vector<std::unique_ptr<RtmColumn>> kept;
    kept.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        kept.push_back(std::move(columns_[order[i]]));
    columns_.swap(kept);
    return true; // the columns not kept go here, with their cells
}

HRTMROW RtmTable::AddRow() {
    if (rowCount_ >= kMaxRows) return 0;
    // Also true after SetEmpty, so a refilled table gets a fresh layout.
    if (rowCount_ == 0 && rowsRequested_ > 0) LayOutCache();
    return MakeRow(index_, rowCount_++);
}

void RtmTable::AddRows(uint32_t n) {
    if (n == 0) return;
    if (rowCount_ == 0 && rowsRequested_ > 0) LayOutCache();
    rowCount_ += n;
}

void RtmTable::LayOutCache() {
    int perRow = 0;
    for (const auto& c : columns_)
        if (c && c->IsCacheable()) perRow += c->CacheStringBytes() + kCacheCellSize;
    if (perRow == 0) return;

    // The stores are numbered from the first uncached row: start them afresh.
    for (const auto& c : columns_)
        if (c) {
            c->ClearStores();
            c->DetachFromCache();
        }
    // With 100 bytes per row the budget of 8192 allows 81 rows; a request for 50 gets 50.
    rowsKept_ = std::min<uint32_t>(rowsRequested_, kCacheBudget / perRow);
    int cellOffset = 0, stringOffset = 0, stringBytes = 0;
    for (const auto& c : columns_)
        if (c && c->IsCacheable()) stringBytes += c->CacheStringBytes();
    int cacheable = 0;
    for (const auto& c : columns_)
        if (c && c->IsCacheable()) ++cacheable;
    cellAreaSize_ = cacheable * kCacheCellSize * static_cast<int>(rowsKept_);
    // The cell areas come first, then the string areas. Zero bytes matter: a string cell with
    // offset 0 has no text.
    cache_.assign(size_t(cellAreaSize_) + stringBytes, 0);
    for (const auto& c : columns_) {
        if (!c || !c->IsCacheable()) continue;
        // The cell offset counts from the start of the block, the string offset from the end of
        // the cell areas.
        c->AttachToCache(cellOffset, stringOffset);
        for (uint32_t r = 0; r < rowsKept_; ++r)
            cache_[size_t(cellOffset) + size_t(r) * kCacheCellSize] = c->ColumnFlags();
        cellOffset += kCacheCellSize * static_cast<int>(rowsKept_);
        stringOffset += c->CacheStringBytes();
    }
}

void RtmTable::SetEmpty() {
    for (const auto& c : columns_)
        if (c) c->EmptyAll();
    rowCount_ = 0;
}

void RtmTable::Truncate(uint32_t rows) {
    if (rows == 0) return;
    if (rows >= rowCount_) {
        SetEmpty();
        return;
    }
    const uint32_t keep = rowCount_ - rows;
    // Runs from the last row down because a string column takes back only the bytes placed last.
    // After texts of 3, 4 and 2 bytes in rows 0 to 2, removing two rows frees 2, then 4; upwards,
    // the 4 would stay used.
    for (uint32_t row = rowCount_; row-- > keep;) {
        for (const auto& c : columns_)
            if (c) c->EmptyCell(row);
    }
    // Must follow the emptying, since a string column's EmptyCell ignores rows at or past the
    // high-water row.
    for (const auto& c : columns_)
        if (c) c->LowerHighWater(keep);
    rowCount_ = keep;
}

void RtmTable::SetOrdering(std::unique_ptr<RtmIterator> ordering) {
    ordering_ = std::move(ordering);
}

int RtmTable::MemoryUsed() const {
    int total =
        static_cast<int>(name_.size()) + 4 * ColumnCount() + static_cast<int>(cache_.size()) + 97;
    for (const auto& c : columns_)
        if (c) total += c->MemoryUsed();
    return total;
}

} // namespace rtm
