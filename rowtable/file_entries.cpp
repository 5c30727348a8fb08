// The column classes' side of table files: the entries of their cells in row items.
//
// An entry is the u16 value length (0 for a cell without value), a byte holding the cell's NULL
// bit, and the value bytes, little-endian: 2 bytes for RTM_INT16 and RTM_NESTED (the nested
// table's id), 4 for RTM_INT32, the text and its NUL for RTM_STRING, the nine i32 fields of the
// record for RTM_DATETIME, the block's bytes for RTM_BLOB.
//
// Entries handed out for writing point at the values as stored: numbers in the stores and the
// cache cells are little-endian on the hosts the suite runs on, and a date record is its nine
// fields in order. Filling new rows from entries goes through SetValue cell by cell, except where
// a column can store the values of a whole run of rows at once: integer, text and date columns do
// so for rows in their own stores at or above the high-water row, leaving every store, flag byte
// and high-water row as SetValue would.
#include <bit>
#include <cstring>
#include <string_view>

#include "platform/win/crtheap.h"
#include "rowtable/columns.h"
#include "rowtable/table.h"

namespace rtm {

namespace {

static_assert(std::endian::native == std::endian::little,
              "entries point at stored numbers as little-endian bytes");
static_assert(sizeof(RTMDATETIME) == 36, "a date record is its nine 32-bit fields");

const uint8_t kZeros[4] = {};

template <typename T> const uint8_t* BytesOf(const T& value) {
    return reinterpret_cast<const uint8_t*>(&value);
}

template <typename T> T GetLE(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

RTMDATETIME GetDate(const uint8_t* p) {
    RTMDATETIME d;
    std::memcpy(&d, p, sizeof d);
    return d;
}

// Bit 7 of each zero byte of v, and maybe of bytes above the lowest zero byte: the lowest bit
// set marks the first zero byte exactly.
uint64_t ZeroBytes(uint64_t v) {
    return (v - 0x0101010101010101u) & ~v & 0x8080808080808080u;
}

// The length of a text in an entry's value of n bytes: up to its first NUL. Values of 8 to 16
// bytes, the most common texts, are looked at as two 8-byte words that lie within the value.
size_t TextLength(const char* text, size_t n) {
    if (n < 8 || n > 16) return strnlen(text, n);
    uint64_t head, tail;
    std::memcpy(&head, text, 8);
    std::memcpy(&tail, text + n - 8, 8);
    if (const uint64_t z = ZeroBytes(head)) return size_t(std::countr_zero(z)) / 8;
    if (const uint64_t z = ZeroBytes(tail)) return n - 8 + size_t(std::countr_zero(z)) / 8;
    return n;
}

uint32_t ClampLength(size_t length) {
    return length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
}

// Of a run of entries: one past the last one with a value, and one past the last one that touches
// its cell's flag byte (a value or the NULL bit); 0 when there is none.
struct RunEnds {
    size_t values = 0, flags = 0;
};
RunEnds EndsOf(const RtmFileEntry* entries, size_t n) {
    RunEnds ends;
    // From the end: in most runs the last entry has a value.
    for (size_t i = n; i > 0 && !ends.flags; --i)
        if (entries[i - 1].length || (entries[i - 1].flag & RTM_FLAG_NULL)) ends.flags = i;
    for (size_t i = ends.flags; i > 0 && !ends.values; --i)
        if (entries[i - 1].length) ends.values = i;
    return ends;
}

// The flag byte of a new cell after its entry: a value clears the NULL bit, as SetValue does, and
// the entry's NULL bit is set afterwards.
uint8_t FlagsAfter(uint8_t flags, const RtmFileEntry& e) {
    if (e.length) flags &= static_cast<uint8_t>(~RTM_FLAG_NULL);
    return static_cast<uint8_t>(flags | (e.flag & RTM_FLAG_NULL));
}

} // namespace

// Every column

RtmColumn::FlagPeek RtmColumn::TakeFlagPeek() const {
    const uint32_t cached = CachedRows();
    return FlagPeek{cached ? CacheCell(0) : nullptr,         rowFlags_.data(), cached,
                    static_cast<uint32_t>(rowFlags_.size()), highWater_,       columnFlags_};
}

RtmFileSource RtmColumn::MakeFileSource(RtmFileSource::Kind kind, uint8_t size, const void* store,
                                        size_t stored) const {
    return RtmFileSource{kind,
                         size,
                         columnFlags_,
                         CachedRows(),
                         highWater_,
                         static_cast<uint32_t>(rowFlags_.size()),
                         rowFlags_.data(),
                         store,
                         stored};
}

inline uint8_t RtmColumn::FlagPeek::Flags(uint32_t row) const {
    if (row < cached) return cacheCells[size_t(row) * kCacheCellSize];
    return row - cached < flagCount ? flags[row - cached] : columnFlags;
}

uint16_t RtmColumn::MinFileValueLength(int type) {
    switch (type) {
    case RTM_INT16:
    case RTM_NESTED:
        return 2;
    case RTM_INT32:
        return 4;
    case RTM_DATETIME:
        return sizeof(RTMDATETIME);
    default:
        return 1;
    }
}

void RtmColumn::TouchFlagBytes(uint32_t highestRow) {
    const uint32_t cached = CachedRows();
    if (highestRow >= cached) GrowFlagStore(highestRow - cached + 1);
}

void RtmColumn::SetNewFlags(uint32_t base, const RtmFileEntry* entries, size_t n) {
    uint8_t* flags = GrowFlagStore(base + static_cast<uint32_t>(n)) + base;
    for (size_t i = 0; i < n; ++i)
        flags[i] = FlagsAfter(flags[i], entries[i]);
}

void RtmColumn::ReserveRows(uint32_t rows) {
    const uint32_t cached = CachedRows();
    if (rows > cached) rowFlags_.reserve(rows - cached);
}

bool RtmColumn::LoadFileEntry(uint32_t row, const RtmFileEntry& e) {
    const uint8_t* v = e.bytes;
    if (e.length) {
        switch (Type()) {
        case RTM_INT16:
            SetValue(row, GetLE<int16_t>(v));
            break;
        case RTM_INT32:
            SetValue(row, GetLE<int32_t>(v));
            break;
        case RTM_STRING: {
            const std::string text(reinterpret_cast<const char*>(v),
                                   strnlen(reinterpret_cast<const char*>(v), e.length));
            SetValue(row, reinterpret_cast<RTM_VAL>(text.c_str()));
            break;
        }
        case RTM_DATETIME: {
            const RTMDATETIME d = GetDate(v);
            SetValue(row, reinterpret_cast<RTM_VAL>(&d));
            break;
        }
        case RTM_BLOB: {
            void* block = crt_malloc(e.length);
            if (!block) return false;
            std::memcpy(block, v, e.length);
            SetValue(row, reinterpret_cast<RTM_VAL>(block));
            break;
        }
        case RTM_NESTED:
            // The id names a table further on in the file, not a table of this process.
            SetValue(row, 0);
            SetRawId(row, GetLE<uint16_t>(v));
            break;
        }
    }
    if (e.flag & RTM_FLAG_NULL) ChangeCellFlags(row, RTM_FLAG_NULL, FlagMode::Or);
    return true;
}

bool RtmColumn::LoadFileEntries(uint32_t first, size_t n, const RtmFileEntry* entries) {
    for (size_t i = 0; i < n; ++i)
        if (!LoadFileEntry(first + static_cast<uint32_t>(i), entries[i])) return false;
    return true;
}

// RTM_INT16, RTM_INT32

void RtmIntColumn::GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) {
    const FlagPeek peek = TakeFlagPeek();
    const uint32_t size = Type() == RTM_INT16 ? 2 : 4;
    const int32_t* store = store_.data();
    const size_t stored = store_.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t row = rows[i];
        const uint8_t flag = peek.Flags(row);
        // A 16-bit value is the low half of the stored 32 bits.
        const uint8_t* bytes = row < peek.cached
                                   ? peek.cacheCells + size_t(row) * kCacheCellSize + 1
                               : row - peek.cached < stored ? BytesOf(store[row - peek.cached])
                                                            : kZeros;
        entries[i] = RtmFileEntry{bytes, peek.HasValue(row, flag) ? size : 0, flag};
    }
}

bool RtmIntColumn::GetFileSource(RtmFileSource& source) const {
    source = MakeFileSource(RtmFileSource::kNumber, Type() == RTM_INT16 ? 2 : 4, store_.data(),
                            store_.size());
    return true;
}

void RtmIntColumn::ReserveRows(uint32_t rows) {
    RtmColumn::ReserveRows(rows);
    if (rows > CachedRows()) store_.reserve(rows - CachedRows());
}

bool RtmIntColumn::LoadFileEntries(uint32_t first, size_t n, const RtmFileEntry* entries) {
    const size_t cellByCell = std::min<size_t>(n, FirstFreshStoreRow(first) - first);
    if (!RtmColumn::LoadFileEntries(first, cellByCell, entries)) return false;
    first += static_cast<uint32_t>(cellByCell);
    entries += cellByCell;
    const RunEnds ends = EndsOf(entries, n - cellByCell);
    if (!ends.flags) return true;

    const uint32_t base = StoreIndex(first);
    // Grown once, so that each value is stored straight into place.
    if (store_.size() < base + ends.values) store_.resize(base + ends.values, 0);
    int32_t* store = store_.data() + base;
    if (Type() == RTM_INT32) {
        for (size_t i = 0; i < ends.values; ++i)
            if (entries[i].length) store[i] = GetLE<int32_t>(entries[i].bytes);
    } else {
        for (size_t i = 0; i < ends.values; ++i)
            if (entries[i].length) store[i] = GetLE<int16_t>(entries[i].bytes);
    }
    SetNewFlags(base, entries, ends.flags);
    if (ends.values) RaiseHighWater(first + static_cast<uint32_t>(ends.values));
    return true;
}

// RTM_STRING

// Texts in the stores hold no NUL of their own (they are set and extended from C strings), so
// their length is their strlen.
void RtmStringColumn::GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) {
    const FlagPeek peek = TakeFlagPeek();
    const char* const* store = store_.Data();
    const size_t stored = store_.Size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t row = rows[i];
        const uint8_t flag = peek.Flags(row);
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if (!peek.HasValue(row, flag)) {
        } else if (row - peek.cached < stored && row >= peek.cached) {
            const char* text = store[row - peek.cached];
            bytes = text ? reinterpret_cast<const uint8_t*>(text) : kZeros;
            length = text ? ClampLength(size_t(TextStore::Length(text)) + 1) : 1;
        } else if (row < peek.cached) {
            const char* text = Text(row);
            bytes = reinterpret_cast<const uint8_t*>(text);
            length = ClampLength(std::strlen(text) + 1);
        } else {
            bytes = kZeros;
            length = 1;
        }
        entries[i] = RtmFileEntry{bytes, length, flag};
    }
}

bool RtmStringColumn::GetFileSource(RtmFileSource& source) const {
    source = MakeFileSource(RtmFileSource::kText, 0, store_.Data(), store_.Size());
    return true;
}

void RtmStringColumn::ReserveRows(uint32_t rows) {
    RtmColumn::ReserveRows(rows);
    if (rows > CachedRows()) store_.Reserve(rows - CachedRows());
}

bool RtmStringColumn::LoadFileEntries(uint32_t first, size_t n, const RtmFileEntry* entries) {
    const size_t cellByCell = std::min<size_t>(n, FirstFreshStoreRow(first) - first);
    if (!RtmColumn::LoadFileEntries(first, cellByCell, entries)) return false;
    first += static_cast<uint32_t>(cellByCell);
    entries += cellByCell;
    const RunEnds ends = EndsOf(entries, n - cellByCell);
    if (!ends.flags) return true;

    const uint32_t base = StoreIndex(first);
    store_.GrowTo(size_t(base) + ends.values);
    for (size_t i = 0; i < ends.values; ++i) {
        if (!entries[i].length) continue;
        const char* bytes = reinterpret_cast<const char*>(entries[i].bytes);
        store_.Set(base + i, std::string_view(bytes, TextLength(bytes, entries[i].length)));
    }
    SetNewFlags(base, entries, ends.flags);
    if (ends.values) RaiseHighWater(first + static_cast<uint32_t>(ends.values));
    return true;
}

// RTM_DATETIME

void RtmDateColumn::GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) {
    const FlagPeek peek = TakeFlagPeek();
    const RTMDATETIME* store = store_.data();
    const size_t stored = store_.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t row = rows[i];
        const uint8_t flag = peek.Flags(row);
        // A cell without a stored record reads as no date and is written without value.
        const bool has = peek.HasValue(row, flag) && row < stored;
        entries[i] = has ? RtmFileEntry{BytesOf(store[row]), sizeof(RTMDATETIME), flag}
                         : RtmFileEntry{nullptr, 0, flag};
    }
}

bool RtmDateColumn::GetFileSource(RtmFileSource& source) const {
    source =
        MakeFileSource(RtmFileSource::kDate, sizeof(RTMDATETIME), store_.data(), store_.size());
    return true;
}

void RtmDateColumn::ReserveRows(uint32_t rows) {
    RtmColumn::ReserveRows(rows);
    // The size SetValue gives the store when it sets the last row.
    store_.reserve((size_t(rows) + 63) / 16 * 16);
}

bool RtmDateColumn::LoadFileEntries(uint32_t first, size_t n, const RtmFileEntry* entries) {
    const size_t cellByCell = std::min<size_t>(n, FirstFreshStoreRow(first) - first);
    if (!RtmColumn::LoadFileEntries(first, cellByCell, entries)) return false;
    first += static_cast<uint32_t>(cellByCell);
    entries += cellByCell;
    const RunEnds ends = EndsOf(entries, n - cellByCell);
    if (!ends.flags) return true;

    // Date columns never live in the row cache: their store index is the row. The store grows in
    // SetValue's steps, to 48 to 63 records past the row that makes it grow.
    const size_t before = store_.size();
    size_t size = before;
    for (size_t i = 0; i < ends.values; ++i)
        if (entries[i].length && first + i >= size) size = (first + i + 64) / 16 * 16;
    // Grown once to its final size without a fill, so that each new record is written once:
    // copied from its entry, or zeroed when no entry gives it a value.
    if (before < size) store_.resize(size);
    RTMDATETIME* store = store_.data();
    for (size_t k = before; k < std::min<size_t>(first, size); ++k)
        store[k] = RTMDATETIME{};
    for (size_t i = 0; i < ends.values; ++i) {
        if (entries[i].length)
            std::memcpy(&store[first + i], entries[i].bytes, sizeof(RTMDATETIME));
        else if (first + i >= before)
            store[first + i] = RTMDATETIME{};
    }
    for (size_t k = std::max<size_t>(before, first + ends.values); k < size; ++k)
        store[k] = RTMDATETIME{};
    SetNewFlags(first, entries, ends.flags);
    if (ends.values) RaiseHighWater(first + static_cast<uint32_t>(ends.values));
    return true;
}

// RTM_BLOB

void RtmBlobColumn::GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) {
    const FlagPeek peek = TakeFlagPeek();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t row = rows[i];
        const uint8_t flag = peek.Flags(row);
        const void* block = peek.HasValue(row, flag) && row < store_.size() ? store_[row] : nullptr;
        entries[i] = RtmFileEntry{static_cast<const uint8_t*>(block),
                                  block ? ClampLength(crt_msize(block)) : 0, flag};
    }
}

// RTM_NESTED

void RtmNestedColumn::GetFileEntries(const uint32_t* rows, size_t n, RtmFileEntry* entries) {
    const FlagPeek peek = TakeFlagPeek();
    const uint32_t* store = store_.data();
    const size_t stored = store_.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t row = rows[i];
        const uint8_t flag = peek.Flags(row);
        // The id is the low half of the stored 32 bits.
        const uint8_t* bytes = row < peek.cached
                                   ? peek.cacheCells + size_t(row) * kCacheCellSize + 1
                               : row - peek.cached < stored ? BytesOf(store[row - peek.cached])
                                                            : kZeros;
        entries[i] = RtmFileEntry{bytes, peek.HasValue(row, flag) ? 2u : 0u, flag};
    }
}

bool RtmNestedColumn::GetFileSource(RtmFileSource& source) const {
    source = MakeFileSource(RtmFileSource::kNumber, 2, store_.data(), store_.size());
    return true;
}

} // namespace rtm
