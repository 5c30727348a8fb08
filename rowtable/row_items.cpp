#include "rowtable/row_items.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "rowtable/table.h"
#include "rowtable/text_store.h"
#include "rowtable/warning.h"

namespace rtm {

namespace {
constexpr size_t kFlushAt = 256 * 1024;
// Writes end on file offsets that are multiples of this (a power of two).
constexpr size_t kWriteBoundary = 256 * 1024;

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// An item's code and payload length.
void PutItemHead(uint8_t* p, uint16_t code, size_t length) {
    p[0] = static_cast<uint8_t>(code);
    p[1] = static_cast<uint8_t>(code >> 8);
    p[2] = static_cast<uint8_t>(length);
    p[3] = static_cast<uint8_t>(length >> 8);
}

// An entry's value length and flag byte.
void PutEntryHead(uint8_t* p, uint32_t length, uint8_t flag) {
    p[0] = static_cast<uint8_t>(length);
    p[1] = static_cast<uint8_t>(length >> 8);
    p[2] = flag;
}

// Most values are numbers, dates or short texts: those copies need no call.
void CopyValue(uint8_t* to, const uint8_t* from, uint32_t n) {
    switch (n) {
    case 0:
        return;
    case 2:
        std::memcpy(to, from, 2);
        return;
    case 4:
        std::memcpy(to, from, 4);
        return;
    case 36:
        std::memcpy(to, from, 36);
        return;
    }
    if (n >= 8 && n <= 16) {
        // Two copies of 8 bytes that overlap in the middle.
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else {
        std::memcpy(to, from, n);
    }
}
const uint8_t kZeros[4] = {};

uint32_t ClampLength(size_t length) {
    return length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
}

// The length of a text of a store, null being the empty text.
size_t TextLength(const char* text) {
    return text ? TextStore::Length(text) : 0;
}

// The entry of a row's cell in a column source of kind K (the row lies past the column's cache).
// The loops below take the source by value, so that it stays in registers while they store bytes.
template <RtmFileSource::Kind K> inline RtmFileEntry SourceEntry(RtmFileSource s, uint32_t row) {
    const uint32_t index = row - s.cached;
    const uint8_t flag = index < s.flagCount ? s.flags[index] : s.columnFlags;
    const bool has = row < s.highWater && (flag & RTM_FLAG_NULL) == 0;
    if constexpr (K == RtmFileSource::kNumber) {
        const uint8_t* bytes =
            index < s.stored ? static_cast<const uint8_t*>(s.store) + size_t(index) * 4 : kZeros;
        return RtmFileEntry{bytes, has ? s.size : 0u, flag};
    } else if constexpr (K == RtmFileSource::kText) {
        if (!has) return RtmFileEntry{nullptr, 0, flag};
        const char* text =
            index < s.stored ? static_cast<const char* const*>(s.store)[index] : nullptr;
        if (!text) return RtmFileEntry{kZeros, 1, flag};
        return RtmFileEntry{reinterpret_cast<const uint8_t*>(text),
                            ClampLength(size_t(TextStore::Length(text)) + 1), flag};
    } else {
        if (!has || index >= s.stored) return RtmFileEntry{nullptr, 0, flag};
        return RtmFileEntry{static_cast<const uint8_t*>(s.store) + size_t(index) * s.size, s.size,
                            flag};
    }
}

template <RtmFileSource::Kind K>
void AddSourceSizes(RtmFileSource s, const uint32_t* rows, size_t n, size_t* payloads) {
    for (size_t i = 0; i < n; ++i)
        payloads[i] += 3 + size_t(SourceEntry<K>(s, rows[i]).length);
}

template <RtmFileSource::Kind K>
void PutSourceEntries(RtmFileSource s, const uint32_t* rows, size_t n, uint8_t** cursors) {
    for (size_t i = 0; i < n; ++i) {
        const RtmFileEntry e = SourceEntry<K>(s, rows[i]);
        uint8_t* q = cursors[i];
        PutEntryHead(q, e.length, e.flag & RTM_FLAG_NULL);
        CopyValue(q + 3, e.bytes, e.length);
        cursors[i] = q + 3 + e.length;
    }
}

// True when the rows first .. first + n - 1 of a source all have a stored value without the
// NULL bit: their entries are then the stored values, one after the other, with a clear flag.
bool IsCleanRun(const RtmFileSource& s, uint32_t first, size_t n) {
    if (n == 0 || first < s.cached) return false;
    const size_t index = first - s.cached;
    if (size_t(first) + n > s.highWater || index + n > s.stored) return false;
    uint8_t bits = 0;
    const size_t flagged = index < s.flagCount ? std::min<size_t>(n, s.flagCount - index) : 0;
    for (size_t i = 0; i < flagged; ++i)
        bits |= s.flags[index + i];
    if (flagged < n) bits |= s.columnFlags;
    return (bits & RTM_FLAG_NULL) == 0;
}

// The sizes and the entries of a clean run of rows (IsCleanRun), from its first row.
void AddCleanSizes(const RtmFileSource& s, uint32_t first, size_t n, size_t* payloads) {
    if (s.kind != RtmFileSource::kText) {
        for (size_t i = 0; i < n; ++i)
            payloads[i] += 3 + size_t(s.size);
        return;
    }
    const char* const* text = static_cast<const char* const*>(s.store) + (first - s.cached);
    for (size_t i = 0; i < n; ++i)
        payloads[i] += 3 + size_t(ClampLength(TextLength(text[i]) + 1));
}

template <uint32_t Size> void PutCleanValues(const uint8_t* values, size_t n, uint8_t** cursors) {
    for (size_t i = 0; i < n; ++i) {
        uint8_t* q = cursors[i];
        PutEntryHead(q, Size, 0);
        std::memcpy(q + 3, values + i * (Size == 2 ? 4 : Size), Size);
        cursors[i] = q + 3 + Size;
    }
}

void PutCleanEntries(const RtmFileSource& s, uint32_t first, size_t n, uint8_t** cursors) {
    const size_t index = first - s.cached;
    switch (s.kind) {
    case RtmFileSource::kNumber: {
        const uint8_t* values = static_cast<const uint8_t*>(s.store) + index * 4;
        return s.size == 2 ? PutCleanValues<2>(values, n, cursors)
                           : PutCleanValues<4>(values, n, cursors);
    }
    case RtmFileSource::kDate:
        return PutCleanValues<sizeof(RTMDATETIME)>(
            static_cast<const uint8_t*>(s.store) + index * sizeof(RTMDATETIME), n, cursors);
    case RtmFileSource::kText: {
        const char* const* text = static_cast<const char* const*>(s.store) + index;
        for (size_t i = 0; i < n; ++i) {
            uint8_t* q = cursors[i];
            const uint32_t length = ClampLength(TextLength(text[i]) + 1);
            PutEntryHead(q, length, 0);
            CopyValue(q + 3, text[i] ? reinterpret_cast<const uint8_t*>(text[i]) : kZeros, length);
            cursors[i] = q + 3 + length;
        }
        return;
    }
    }
}

// The items of consecutive rows from `first` whose cells form clean runs in every column, laid out
// row after row from p: each item's head, then its entries in column order, so that the batch's
// bytes are written once and in order.
void PutCleanRows(const RtmFileSource* sources, int count, uint32_t first, size_t n,
                  const size_t* payloads, uint8_t* p) {
    for (size_t i = 0; i < n; ++i) {
        PutItemHead(p, kItemRow, payloads[i]);
        uint8_t* q = p + 4;
        const uint32_t row = first + static_cast<uint32_t>(i);
        for (int c = 0; c < count; ++c) {
            const RtmFileSource& s = sources[c];
            const size_t index = row - s.cached;
            switch (s.kind) {
            case RtmFileSource::kNumber: {
                const uint8_t* value = static_cast<const uint8_t*>(s.store) + index * 4;
                PutEntryHead(q, s.size, 0);
                if (s.size == 2)
                    std::memcpy(q + 3, value, 2);
                else
                    std::memcpy(q + 3, value, 4);
                q += 3 + s.size;
                break;
            }
            case RtmFileSource::kText: {
                const char* text = static_cast<const char* const*>(s.store)[index];
                const uint32_t length = ClampLength(TextLength(text) + 1);
                PutEntryHead(q, length, 0);
                CopyValue(q + 3, text ? reinterpret_cast<const uint8_t*>(text) : kZeros, length);
                q += 3 + length;
                break;
            }
            case RtmFileSource::kDate:
                PutEntryHead(q, sizeof(RTMDATETIME), 0);
                std::memcpy(q + 3,
                            static_cast<const uint8_t*>(s.store) + index * sizeof(RTMDATETIME),
                            sizeof(RTMDATETIME));
                q += 3 + sizeof(RTMDATETIME);
                break;
            }
        }
        p += 4 + payloads[i];
    }
}

// Adds the sizes of a source's entries to the rows' payloads.
void AddSizes(const RtmFileSource& s, const uint32_t* rows, size_t n, size_t* payloads) {
    switch (s.kind) {
    case RtmFileSource::kNumber:
        return AddSourceSizes<RtmFileSource::kNumber>(s, rows, n, payloads);
    case RtmFileSource::kText:
        return AddSourceSizes<RtmFileSource::kText>(s, rows, n, payloads);
    case RtmFileSource::kDate:
        return AddSourceSizes<RtmFileSource::kDate>(s, rows, n, payloads);
    }
}

// Writes a source's entries at the rows' cursors, moving each past its entry.
void PutEntries(const RtmFileSource& s, const uint32_t* rows, size_t n, uint8_t** cursors) {
    switch (s.kind) {
    case RtmFileSource::kNumber:
        return PutSourceEntries<RtmFileSource::kNumber>(s, rows, n, cursors);
    case RtmFileSource::kText:
        return PutSourceEntries<RtmFileSource::kText>(s, rows, n, cursors);
    case RtmFileSource::kDate:
        return PutSourceEntries<RtmFileSource::kDate>(s, rows, n, cursors);
    }
}
} // namespace

namespace {
// The buffer of the thread's last writer, kept for the next one: its pages are in memory already
// and no write of a table grows it again.
struct KeptBuffer {
    std::unique_ptr<uint8_t[]> data;
    size_t capacity = 0;
};
thread_local KeptBuffer kept;
// A write's worth and the batch that crosses it.
constexpr size_t kFirstCapacity = kFlushAt + kFlushAt / 4;
} // namespace

RowItemWriter::RowItemWriter(HFILE file, int64_t position)
    : file_(file), position_(position), buffer_(std::move(kept.data)),
      capacity_(std::exchange(kept.capacity, 0)) {}

RowItemWriter::~RowItemWriter() {
    // A buffer grown for an outsized batch is not kept.
    if (capacity_ <= 2 * kFlushAt && capacity_ > kept.capacity) {
        kept.data = std::move(buffer_);
        kept.capacity = capacity_;
    }
}

bool RowItemWriter::Reserve(size_t bytes) {
    if (capacity_ - size_ >= bytes) return true;
    const size_t capacity =
        std::max(size_ + bytes,
                 capacity_ == 0 ? kFirstCapacity : std::min<size_t>(2 * capacity_, 2 * kFlushAt));
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]);
    if (!grown) return false;
    if (size_) std::memcpy(grown.get(), buffer_.get(), size_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
    return true;
}

bool RowItemWriter::Add(RtmTable& table, const uint32_t* rows, size_t n, size_t& written) {
    written = 0;
    if (n == 0) return true;
    const int count = table.ColumnCount();
    columns_.resize(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        columns_[c] = table.Column(c);
        if (!columns_[c]) {
            for (int k = 0; k < c; ++k)
                columns_[k]->CellFlags(rows[0]);
            Warn(kInvalidFileDatatype);
            return false;
        }
    }

    if (TakeSources(count, rows, n)) return AddDirect(rows, n, count, written);

    entries_.resize(static_cast<size_t>(count) * n);
    for (int c = 0; c < count; ++c)
        columns_[c]->GetFileEntries(rows, n, &entries_[c * n]);
    payloads_.assign(n, 0);
    for (int c = 0; c < count; ++c) {
        const RtmFileEntry* column = &entries_[c * n];
        for (size_t i = 0; i < n; ++i)
            payloads_[i] += 3 + size_t(column[i].length);
    }
    const size_t fit = RowsThatFit(n);
    for (size_t from = 0; from < fit;) {
        size_t bytes = 0;
        const size_t to = BatchEnd(from, fit, bytes);
        if (!Reserve(bytes)) return false;
        // Everything the loop reads stays in locals: the bytes it stores could be any object.
        const RtmFileEntry* entries = entries_.data();
        const size_t* payloads = payloads_.data();
        uint8_t* p = buffer_.get() + size_;
        for (size_t i = from; i < to; ++i) {
            const size_t payload = payloads[i];
            PutItemHead(p, kItemRow, payload);
            uint8_t* q = p + 4;
            for (int c = 0; c < count; ++c) {
                const RtmFileEntry e = entries[size_t(c) * n + i];
                PutEntryHead(q, e.length, e.flag & RTM_FLAG_NULL);
                CopyValue(q + 3, e.bytes, e.length);
                q += 3 + e.length;
            }
            p += 4 + payload;
        }
        if (!EndBatch(rows, from, to, bytes, false, written)) return false;
        from = to;
    }
    if (fit == n) return true;

    // The row too long: its cells up to the one that overflows the item have been looked at.
    size_t payload = 0;
    for (int c = 0; c < count && payload <= kMaxItemPayload; ++c) {
        columns_[c]->CellFlags(rows[fit]);
        payload += 3 + size_t(entries_[c * n + fit].length);
    }
    return false;
}

size_t RowItemWriter::RowsThatFit(size_t n) const {
    size_t fit = 0;
    while (fit < n && payloads_[fit] <= kMaxItemPayload)
        ++fit;
    return fit;
}

size_t RowItemWriter::BatchEnd(size_t from, size_t fit, size_t& bytes) const {
    size_t to = from;
    bytes = 0;
    while (to < fit && bytes < kFlushAt)
        bytes += 4 + payloads_[to++];
    return to;
}

bool RowItemWriter::EndBatch(const uint32_t* rows, size_t from, size_t to, size_t bytes,
                             bool retakeSources, size_t& written) {
    size_ += bytes;
    const uint32_t highest = *std::max_element(rows + from, rows + to);
    for (size_t c = 0; c < columns_.size(); ++c) {
        columns_[c]->TouchFlagBytes(highest);
        // Its flag bytes may have moved.
        if (retakeSources) columns_[c]->GetFileSource(sources_[c]);
    }
    written += to - from;
    return size_ < kFlushAt || FlushWhole();
}

bool RowItemWriter::TakeSources(int count, const uint32_t* rows, size_t n) {
    sources_.resize(static_cast<size_t>(count));
    uint32_t cached = 0;
    for (int c = 0; c < count; ++c) {
        if (!columns_[c]->GetFileSource(sources_[c])) return false;
        cached = std::max(cached, sources_[c].cached);
    }
    return *std::min_element(rows, rows + n) >= cached;
}

bool RowItemWriter::AddDirect(const uint32_t* rows, size_t n, int count, size_t& written) {
    // Rows one after the other, as a whole table goes out, may form clean runs.
    bool contiguous = true;
    for (size_t i = 1; i < n && contiguous; ++i)
        contiguous = rows[i] == rows[0] + i;
    clean_.assign(static_cast<size_t>(count), false);
    payloads_.assign(n, 0);
    for (int c = 0; c < count; ++c) {
        clean_[c] = contiguous && IsCleanRun(sources_[c], rows[0], n);
        if (clean_[c])
            AddCleanSizes(sources_[c], rows[0], n, payloads_.data());
        else
            AddSizes(sources_[c], rows, n, payloads_.data());
    }
    const bool allClean = std::find(clean_.begin(), clean_.end(), false) == clean_.end();
    const size_t fit = RowsThatFit(n);
    for (size_t from = 0; from < fit;) {
        size_t bytes = 0;
        const size_t to = BatchEnd(from, fit, bytes);
        if (!Reserve(bytes)) return false;
        if (allClean) {
            PutCleanRows(sources_.data(), count, rows[from], to - from, payloads_.data() + from,
                         buffer_.get() + size_);
            if (!EndBatch(rows, from, to, bytes, true, written)) return false;
            from = to;
            continue;
        }
        cursors_.resize(to - from);
        uint8_t* p = buffer_.get() + size_;
        for (size_t i = from; i < to; ++i) {
            PutItemHead(p, kItemRow, payloads_[i]);
            cursors_[i - from] = p + 4;
            p += 4 + payloads_[i];
        }
        for (int c = 0; c < count; ++c) {
            if (clean_[c])
                PutCleanEntries(sources_[c], rows[from], to - from, cursors_.data());
            else
                PutEntries(sources_[c], rows + from, to - from, cursors_.data());
        }
        if (!EndBatch(rows, from, to, bytes, true, written)) return false;
        from = to;
    }
    if (fit == n) return true;

    // The row too long: its cells up to the one that overflows the item have been looked at.
    size_t payload = 0;
    for (int c = 0; c < count && payload <= kMaxItemPayload; ++c) {
        // The size first: bringing the flag byte into being may move the source's flag bytes.
        AddSizes(sources_[c], &rows[fit], 1, &payload);
        columns_[c]->CellFlags(rows[fit]);
    }
    return false;
}

bool RowItemWriter::Flush() {
    if (size_ == 0) return true;
    const UINT done =
        _lwrite(file_, reinterpret_cast<LPCSTR>(buffer_.get()), static_cast<UINT>(size_));
    const bool ok = done == size_;
    if (position_ >= 0) position_ += static_cast<int64_t>(size_);
    size_ = 0;
    return ok;
}

bool RowItemWriter::FlushWhole() {
    if (position_ < 0) return Flush();
    const uint64_t end = uint64_t(position_) + size_;
    const size_t keep = static_cast<size_t>(end % kWriteBoundary);
    if (keep >= size_) return Flush();
    const size_t bytes = size_ - keep;
    const UINT done =
        _lwrite(file_, reinterpret_cast<LPCSTR>(buffer_.get()), static_cast<UINT>(bytes));
    position_ += static_cast<int64_t>(bytes);
    std::memmove(buffer_.get(), buffer_.get() + bytes, keep);
    size_ = keep;
    return done == bytes;
}

std::vector<uint32_t> EntryNeeds(const RtmTable& table) {
    std::vector<uint32_t> needs(static_cast<size_t>(table.ColumnCount()), kNoValueFits);
    for (int i = 0; i < table.ColumnCount(); ++i)
        if (const RtmColumn* c = table.Column(i))
            needs[i] = RtmColumn::MinFileValueLength(c->Type());
    return needs;
}

namespace {

// What is wrong with a row item's entries, if anything.
enum class EntryFault : uint8_t { kNone, kShort, kTooShortValue, kValueInEmptySlot };

// Splits a row item's payload into entries (SplitRowItem), reporting a fault instead of warning.
inline EntryFault SplitEntries(const uint8_t* p, size_t size, const uint32_t* needs, int count,
                               RtmFileEntry* entries, size_t stride) {
    const uint8_t* const end = p + size;
    for (int c = 0; c < count; ++c) {
        if (end - p < 3) return EntryFault::kShort;
        const uint32_t length = Get16(p);
        const uint8_t flag = p[2];
        p += 3;
        if (size_t(end - p) < length) return EntryFault::kShort;
        // A value (length at least 1) shorter than the column needs; no value always fits.
        const uint32_t need = needs[c];
        if (length - 1 < need - 1)
            return need == kNoValueFits ? EntryFault::kValueInEmptySlot
                                        : EntryFault::kTooShortValue;
        entries[c * stride] = RtmFileEntry{p, length, flag};
        p += length;
    }
    return EntryFault::kNone;
}

[[gnu::cold]] bool WarnOf(EntryFault fault) {
    Warn(fault == EntryFault::kValueInEmptySlot ? kInvalidFileDatatype : kFileReadError);
    return false;
}

} // namespace

bool SplitRowItem(const uint8_t* p, size_t size, const uint32_t* needs, int count,
                  RtmFileEntry* entries, size_t stride) {
    const EntryFault fault = SplitEntries(p, size, needs, count, entries, stride);
    return fault == EntryFault::kNone || WarnOf(fault);
}

SplitRows SplitRowItems(const uint8_t* bytes, size_t size, size_t limit, const uint32_t* needs,
                        int count, RtmFileEntry* entries, size_t stride) {
    size_t rows = 0, at = 0;
    while (rows < limit && size - at >= 4) {
        const uint8_t* item = bytes + at;
        if (Get16(item) != kItemRow) {
            Warn(kInvalidItemCode);
            return SplitRows{rows, at, false};
        }
        const size_t payload = Get16(item + 2);
        if (size - at - 4 < payload) break;
        const EntryFault fault =
            SplitEntries(item + 4, payload, needs, count, entries + rows, stride);
        if (fault != EntryFault::kNone) {
            WarnOf(fault);
            return SplitRows{rows, at, false};
        }
        at += 4 + payload;
        ++rows;
    }
    return SplitRows{rows, at, true};
}

} // namespace rtm
