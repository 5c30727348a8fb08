#include "rowtable/row_items.h"

#include <algorithm>
#include <cstring>

#include "rowtable/table.h"
#include "rowtable/warning.h"

namespace rtm {

namespace {
constexpr size_t kFlushAt = 256 * 1024;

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
} // namespace

bool RowItemWriter::Reserve(size_t bytes) {
    if (capacity_ - size_ >= bytes) return true;
    const size_t capacity = std::max(size_ + bytes, std::min<size_t>(2 * capacity_, 2 * kFlushAt));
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

    entries_.resize(static_cast<size_t>(count) * n);
    for (int c = 0; c < count; ++c)
        columns_[c]->GetFileEntries(rows, n, &entries_[c * n]);
    payloads_.assign(n, 0);
    for (int c = 0; c < count; ++c) {
        const RtmFileEntry* column = &entries_[c * n];
        for (size_t i = 0; i < n; ++i)
            payloads_[i] += 3 + size_t(column[i].length);
    }
    size_t fit = 0;
    while (fit < n && payloads_[fit] <= kMaxItemPayload)
        ++fit;

    for (size_t from = 0; from < fit;) {
        // The next rows whose items together reach about a write's worth of bytes.
        size_t to = from, bytes = 0;
        while (to < fit && bytes < kFlushAt)
            bytes += 4 + payloads_[to++];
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
        size_ += bytes;
        const uint32_t highest = *std::max_element(rows + from, rows + to);
        for (int c = 0; c < count; ++c)
            columns_[c]->TouchFlagBytes(highest);
        written += to - from;
        from = to;
        if (size_ >= kFlushAt && !Flush()) return false;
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

bool RowItemWriter::Flush() {
    if (size_ == 0) return true;
    const UINT done =
        _lwrite(file_, reinterpret_cast<LPCSTR>(buffer_.get()), static_cast<UINT>(size_));
    const bool ok = done == size_;
    size_ = 0;
    return ok;
}

std::vector<uint32_t> EntryNeeds(const RtmTable& table) {
    std::vector<uint32_t> needs(static_cast<size_t>(table.ColumnCount()), kNoValueFits);
    for (int i = 0; i < table.ColumnCount(); ++i)
        if (const RtmColumn* c = table.Column(i))
            needs[i] = RtmColumn::MinFileValueLength(c->Type());
    return needs;
}

bool SplitRowItem(const uint8_t* p, size_t size, const uint32_t* needs, int count,
                  RtmFileEntry* entries, size_t stride) {
    size_t pos = 0;
    for (int c = 0; c < count; ++c) {
        if (pos + 3 > size) {
            Warn(kFileReadError);
            return false;
        }
        const uint32_t length = Get16(p + pos);
        const uint8_t flag = p[pos + 2];
        pos += 3;
        if (pos + length > size) {
            Warn(kFileReadError);
            return false;
        }
        // A value (length at least 1) shorter than the column needs; no value always fits.
        if (length - 1 < needs[c] - 1) {
            Warn(needs[c] == kNoValueFits ? kInvalidFileDatatype : kFileReadError);
            return false;
        }
        entries[c * stride] = RtmFileEntry{p + pos, length, flag};
        pos += length;
    }
    return true;
}

SplitRows SplitRowItems(const uint8_t* bytes, size_t size, size_t limit, const uint32_t* needs,
                        int count, RtmFileEntry* entries, size_t stride) {
    SplitRows split;
    while (split.rows < limit && size - split.bytes >= 4) {
        const uint8_t* item = bytes + split.bytes;
        if (Get16(item) != kItemRow) {
            Warn(kInvalidItemCode);
            split.ok = false;
            return split;
        }
        const size_t payload = Get16(item + 2);
        if (size - split.bytes - 4 < payload) break;
        if (!SplitRowItem(item + 4, payload, needs, count, entries + split.rows, stride)) {
            split.ok = false;
            return split;
        }
        split.bytes += 4 + payload;
        ++split.rows;
    }
    return split;
}

} // namespace rtm
