// Row table files: a table, and the tables nested in its cells, as a sequence of items
// (u16 code, u16 payload length, payload) at the caller's file position. All numbers little-endian.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/crtheap.h"
#include "rowtable/table.h"
#include "rowtable/warning.h"

using namespace rtm;

namespace {

constexpr uint16_t kItemHeader = 0xAE01;
constexpr uint16_t kItemName = 0xAE02;
constexpr uint16_t kItemColumn = 0xAE03;
constexpr uint16_t kItemRow = 0xAE04;
constexpr uint16_t kHeaderSize = 20;
constexpr size_t kMaxPayload = 0xFFFF;
// Tables nested deeper than this are neither written nor read.
constexpr int kMaxNesting = 64;

void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
int32_t Get32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

LONG Tell(HFILE file) {
    return _llseek(file, 0, FILE_CURRENT);
}

// Appends one item (code, length, payload) to a buffer; false when the payload does not fit its
// 16-bit length.
bool AppendItem(std::vector<uint8_t>& out, uint16_t code, const std::vector<uint8_t>& payload) {
    if (payload.size() > kMaxPayload) return false;
    Put16(out, code);
    Put16(out, static_cast<uint16_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return true;
}

bool WriteBytes(HFILE file, const std::vector<uint8_t>& bytes) {
    return bytes.empty() || _lwrite(file, reinterpret_cast<LPCSTR>(bytes.data()),
                                    static_cast<UINT>(bytes.size())) == bytes.size();
}

std::vector<uint8_t> HeaderPayload(const RtmFileHeader& h) {
    std::vector<uint8_t> b;
    Put32(b, static_cast<uint32_t>(h.id));
    Put16(b, h.version);
    Put16(b, h.columns);
    Put32(b, static_cast<uint32_t>(h.rows));
    Put32(b, static_cast<uint32_t>(h.rowsInCache));
    Put32(b, static_cast<uint32_t>(h.byteSize));
    return b;
}

void EndWrite(RtmWriteState& w) {
    w.active = false;
    w.file = 0;
    w.header = RtmFileHeader{};
    std::vector<uint8_t>().swap(w.buffer);
}

// Appends a cell's entry (length, NULL flag, value bytes) to a row payload.
void PutCell(std::vector<uint8_t>& b, RtmColumn& c, uint32_t row) {
    const uint8_t flag = c.CellFlags(row) & RTM_FLAG_NULL;
    if (!c.HasValue(row)) {
        Put16(b, 0);
        b.push_back(flag);
        return;
    }
    const RTM_VAL v = c.GetValue(row);
    const size_t at = b.size();
    Put16(b, 0);
    b.push_back(flag);
    switch (c.Type()) {
    case RTM_INT16:
    case RTM_NESTED:
        Put16(b, static_cast<uint16_t>(v));
        break;
    case RTM_INT32:
        Put32(b, static_cast<uint32_t>(v));
        break;
    case RTM_STRING: {
        const char* text = reinterpret_cast<const char*>(v);
        b.insert(b.end(), text, text + std::strlen(text) + 1);
        break;
    }
    case RTM_DATETIME: {
        const auto& d = *reinterpret_cast<const RTMDATETIME*>(v);
        for (int32_t f :
             {d.second, d.minute, d.hour, d.day, d.month, d.year, d.weekday, d.yearday, d.isdst})
            Put32(b, static_cast<uint32_t>(f));
        break;
    }
    case RTM_BLOB: {
        const auto* block = reinterpret_cast<const uint8_t*>(v);
        if (block) b.insert(b.end(), block, block + crt_msize(block));
        break;
    }
    }
    const size_t length = b.size() - at - 3;
    // An oversized value makes the whole row too long to store; the length is cut only so the
    // caller's size check sees the payload as it is.
    const uint16_t stored = static_cast<uint16_t>(length > kMaxPayload ? kMaxPayload : length);
    b[at] = static_cast<uint8_t>(stored);
    b[at + 1] = static_cast<uint8_t>(stored >> 8);
}

int WriteTable(HFILE file, HRTM table, int id, int first, int last, RTMROWFILTER filter,
               void* userData, int depth);

// Appends the row item of one row to a buffer; false when the table has an empty column slot or
// the row is longer than an item can carry (the row is then refused whole).
bool AppendRowItem(RtmTable& t, uint32_t row, std::vector<uint8_t>& out) {
    std::vector<uint8_t> payload;
    for (int i = 0; i < t.ColumnCount(); ++i) {
        RtmColumn* c = t.Column(i);
        if (!c) {
            Warn(kInvalidFileDatatype);
            return false;
        }
        PutCell(payload, *c, row);
        if (payload.size() > kMaxPayload) return false;
    }
    return AppendItem(out, kItemRow, payload);
}

// Reads a table file through a buffer of its own: the reader's position runs ahead of nothing but
// its own bookkeeping, and the file is put at the reader's position once the read is over.
class FileReader {
  public:
    explicit FileReader(HFILE file) : file_(file), base_(_llseek(file, 0, FILE_CURRENT)) {}

    // The position of the next byte to read, or HFILE_ERROR when the file has none.
    LONG Tell() const {
        return base_ == HFILE_ERROR ? HFILE_ERROR : base_ + static_cast<LONG>(pos_);
    }

    bool Seek(int64_t position) {
        if (base_ == HFILE_ERROR || position < 0 || position > INT32_MAX) return false;
        if (position >= base_ && position <= base_ + static_cast<int64_t>(length_)) {
            pos_ = static_cast<size_t>(position - base_);
        } else {
            base_ = static_cast<LONG>(position);
            pos_ = length_ = 0;
        }
        return true;
    }

    // Copies n bytes; false on a short read.
    bool Read(uint8_t* out, size_t n) {
        while (n > 0) {
            if (pos_ == length_ && !Fill()) return false;
            const size_t take = std::min(n, length_ - pos_);
            std::memcpy(out, buffer_.data() + pos_, take);
            pos_ += take;
            out += take;
            n -= take;
        }
        return true;
    }

    // Puts the file at the reader's position.
    void Sync() const {
        if (base_ != HFILE_ERROR) _llseek(file_, Tell(), FILE_BEGIN);
    }

  private:
    static constexpr size_t kChunk = 64 * 1024;
    bool Fill() {
        if (base_ == HFILE_ERROR) return false;
        base_ += static_cast<LONG>(length_);
        pos_ = length_ = 0;
        buffer_.resize(kChunk);
        if (_llseek(file_, base_, FILE_BEGIN) == HFILE_ERROR) return false;
        const UINT got = _lread(file_, buffer_.data(), kChunk);
        if (got == static_cast<UINT>(HFILE_ERROR) || got == 0) return false;
        length_ = got;
        return true;
    }

    HFILE file_;
    LONG base_; // file offset of buffer_[0]
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0, length_ = 0;
};

// Reads the items of one table file.
class ItemReader {
  public:
    explicit ItemReader(FileReader& file) : file_(file) {}

    // Reads the next item; its code must equal `expected`. Warns and fails on a short read or
    // another code.
    bool Read(uint16_t expected) {
        uint8_t head[4];
        if (!file_.Read(head, 4)) return Fail(kFileReadError);
        if (Get16(head) != expected) return Fail(kInvalidItemCode);
        payload_.resize(Get16(head + 2));
        if (!file_.Read(payload_.data(), payload_.size())) return Fail(kFileReadError);
        return true;
    }
    const std::vector<uint8_t>& Payload() const { return payload_; }

  private:
    static bool Fail(const char* text) {
        Warn(text);
        return false;
    }
    FileReader& file_;
    std::vector<uint8_t> payload_;
};

bool ParseHeader(const std::vector<uint8_t>& p, RtmFileHeader& h) {
    if (p.size() != kHeaderSize) return false;
    h.id = Get32(&p[0]);
    h.version = Get16(&p[4]);
    h.columns = Get16(&p[6]);
    h.rows = Get32(&p[8]);
    h.rowsInCache = Get32(&p[12]);
    h.byteSize = Get32(&p[16]);
    return true;
}

// Stores one row entry's value in the cell; false when the entry does not suit the column.
bool SetCellFromFile(RtmColumn* c, uint32_t row, const uint8_t* v, uint16_t length) {
    if (!c) {
        Warn(kInvalidFileDatatype);
        return false;
    }
    const auto need = [&](uint16_t n) {
        if (length >= n) return true;
        Warn(kFileReadError);
        return false;
    };
    switch (c->Type()) {
    case RTM_INT16:
        if (!need(2)) return false;
        c->SetValue(row, static_cast<int16_t>(Get16(v)));
        return true;
    case RTM_INT32:
        if (!need(4)) return false;
        c->SetValue(row, Get32(v));
        return true;
    case RTM_STRING: {
        const std::string text(reinterpret_cast<const char*>(v),
                               strnlen(reinterpret_cast<const char*>(v), length));
        c->SetValue(row, reinterpret_cast<RTM_VAL>(text.c_str()));
        return true;
    }
    case RTM_DATETIME: {
        if (!need(36)) return false;
        RTMDATETIME d{};
        int32_t* fields[] = {&d.second, &d.minute,  &d.hour,    &d.day,  &d.month,
                             &d.year,   &d.weekday, &d.yearday, &d.isdst};
        for (int i = 0; i < 9; ++i)
            *fields[i] = Get32(v + 4 * i);
        c->SetValue(row, reinterpret_cast<RTM_VAL>(&d));
        return true;
    }
    case RTM_BLOB: {
        void* block = crt_malloc(length);
        if (!block) return false;
        std::memcpy(block, v, length);
        c->SetValue(row, reinterpret_cast<RTM_VAL>(block));
        return true;
    }
    case RTM_NESTED:
        if (!need(2)) return false;
        // The id names a table further on in the file, not a table of this process.
        c->SetValue(row, 0);
        c->SetRawId(row, Get16(v));
        return true;
    }
    return false;
}

// Fills a row from a row item's payload.
bool FillRow(RtmTable& t, uint32_t row, const std::vector<uint8_t>& p) {
    size_t pos = 0;
    for (int i = 0; i < t.ColumnCount(); ++i) {
        if (pos + 3 > p.size()) {
            Warn(kFileReadError);
            return false;
        }
        const uint16_t length = Get16(&p[pos]);
        const uint8_t flag = p[pos + 2];
        pos += 3;
        if (pos + length > p.size()) {
            Warn(kFileReadError);
            return false;
        }
        RtmColumn* c = t.Column(i);
        if (length && !SetCellFromFile(c, row, &p[pos], length)) return false;
        // Only the NULL bit travels in a file.
        if (c && (flag & RTM_FLAG_NULL)) c->ChangeCellFlags(row, RTM_FLAG_NULL, FlagMode::Or);
        pos += length;
    }
    return true;
}

// Puts a row back to its columns' initial state, forgetting nested ids without deleting anything.
void ClearRow(RtmTable& t, uint32_t row) {
    for (int i = 0; i < t.ColumnCount(); ++i) {
        RtmColumn* c = t.Column(i);
        if (!c) continue;
        c->SetRawId(row, 0);
        c->EmptyCell(row);
        c->ChangeCellFlags(row, c->ColumnFlags(), FlagMode::Assign);
    }
}

struct NestedCell {
    RtmColumn* column;
    uint32_t row;
};

int ReadTable(FileReader& file, HRTM* out, int expectedId, RTMROWFILTER filter, void* userData,
              int depth) {
    if (out) *out = 0;
    const LONG start = file.Tell();
    HRTM handle = 0;
    RtmTable* t = nullptr;
    std::vector<NestedCell> nested;
    size_t resolved = 0;
    const auto fail = [&]() {
        // Ids not yet replaced by tables name nothing in this process: forget them before the
        // partial table (and the nested tables already read) is deleted.
        if (t && nested.empty()) {
            for (int i = 0; i < t->ColumnCount(); ++i)
                if (RtmColumn* c = t->Column(i))
                    for (uint32_t r = 0; r < t->RowCount(); ++r)
                        c->SetRawId(r, 0);
        }
        for (size_t i = resolved; i < nested.size(); ++i)
            nested[i].column->SetRawId(nested[i].row, 0);
        registry::Delete(handle);
        if (start != HFILE_ERROR) file.Seek(start);
        return 0;
    };

    ItemReader reader(file);
    RtmFileHeader h;
    if (!reader.Read(kItemHeader) || !ParseHeader(reader.Payload(), h)) return fail();
    if (expectedId != 0 && h.id != expectedId) {
        Warn(kIncorrectFileId);
        return fail();
    }
    if (h.version != 1 || h.columns == 0 || depth > kMaxNesting) {
        Warn(kNotATableFile);
        return fail();
    }
    if (!out) {
        // Skip the table (its nested tables follow it and are not skipped).
        if (start == HFILE_ERROR || h.byteSize < 0 || !file.Seek(int64_t(start) + h.byteSize))
            return fail();
        return 1;
    }

    if (!reader.Read(kItemName)) return fail();
    const std::vector<uint8_t>& nameBytes = reader.Payload();
    const std::string name(nameBytes.begin(), nameBytes.end());
    handle = registry::Create(name.c_str(), static_cast<uint32_t>(h.rowsInCache), h.columns);
    t = registry::Lookup(handle);
    if (!t) return fail();

    for (int i = 0; i < h.columns; ++i) {
        if (!reader.Read(kItemColumn)) return fail();
        const std::vector<uint8_t>& p = reader.Payload();
        if (p.size() < 3) {
            Warn(kFileReadError);
            return fail();
        }
        const std::string columnName(reinterpret_cast<const char*>(&p[3]),
                                     strnlen(reinterpret_cast<const char*>(&p[3]), p.size() - 3));
        const int index = t->AddColumn(Get16(&p[0]), columnName.c_str());
        if (RtmColumn* c = t->Column(index))
            c->ChangeColumnFlags(p[2] & (RTM_COL_INIT_NULL | RTM_COL_HIDDEN), FlagMode::Assign);
    }

    bool lastRejected = false;
    uint32_t row = 0;
    for (int32_t n = 0; n < h.rows; ++n) {
        if (!reader.Read(kItemRow)) return fail();
        if (lastRejected) {
            ClearRow(*t, row);
        } else {
            const HRTMROW added = t->AddRow();
            if (!added) {
                Warn(kNotATableFile);
                return fail();
            }
            row = RowNumber(added);
        }
        if (!FillRow(*t, row, reader.Payload())) return fail();
        lastRejected = filter && !filter(MakeRow(t->Index(), row), userData);
    }
    if (lastRejected) {
        ClearRow(*t, row);
        t->Truncate(1);
    }

    std::vector<NestedCell> cells;
    for (int i = 0; i < t->ColumnCount(); ++i) {
        RtmColumn* c = t->Column(i);
        if (!c || c->Type() != RTM_NESTED) continue;
        for (uint32_t r = 0; r < t->RowCount(); ++r)
            if (c->RawId(r)) cells.push_back({c, r});
    }
    nested = std::move(cells);
    for (; resolved < nested.size(); ++resolved) {
        const NestedCell cell = nested[resolved];
        HRTM table = 0;
        if (!ReadTable(file, &table, cell.column->RawId(cell.row), nullptr, nullptr, depth + 1))
            return fail();
        cell.column->SetRawId(cell.row, static_cast<uint16_t>(table));
    }
    *out = handle;
    return 1;
}

int WriteTable(HFILE file, HRTM table, int id, int first, int last, RTMROWFILTER filter,
               void* userData, int depth) {
    if (TableIndex(table) == 0 || (first >= 0 && last >= 0 && first > last)) return 0;
    RtmTable* t = registry::Lookup(table);
    if (!t || depth > kMaxNesting) return 0;
    if (!rtm_write_begin(file, table, id)) return 0;

    const uint32_t count = t->RowCount();
    uint32_t n = count;
    if (first >= 0) n = static_cast<uint32_t>(first) < count ? count - first : 0;
    if (last >= 0) {
        const uint32_t e = count - static_cast<uint32_t>(last) - 1;
        n = e < n ? n - e : 0;
    }
    const uint32_t from = first > 0 ? static_cast<uint32_t>(first) : 0;
    const auto keep = [&](HRTMROW row) { return !filter || filter(row, userData); };

    // Row items go out in large writes: nothing else touches the file during this call.
    constexpr size_t kFlushAt = 256 * 1024;
    RtmWriteState& w = t->Write();
    std::vector<uint8_t> pending;
    bool ok = true;
    for (uint32_t r = from; ok && r < from + n; ++r) {
        const HRTMROW row = rtm_nth_row(table, r);
        if (!row || !keep(row)) continue;
        ok = AppendRowItem(*t, RowNumber(row), pending);
        if (ok) ++w.header.rows;
        if (pending.size() >= kFlushAt) {
            ok = WriteBytes(file, pending) && ok;
            pending.clear();
        }
    }
    ok = WriteBytes(file, pending) && ok;
    if (!rtm_write_end(table) || !ok) return 0;

    for (int i = 0; n > 0 && i < t->ColumnCount(); ++i) {
        RtmColumn* c = t->Column(i);
        if (!c || c->Type() != RTM_NESTED) continue;
        for (uint32_t r = from; r < from + n; ++r) {
            const HRTMROW row = rtm_nth_row(table, r);
            if (!row || !keep(row)) continue;
            const HRTM nested = static_cast<HRTM>(c->GetValue(RowNumber(row)));
            if (nested && !WriteTable(file, nested, static_cast<int>(nested), -1, -1, filter,
                                      userData, depth + 1))
                return 0;
        }
    }
    return 1;
}

} // namespace

RTM_API int rtm_write_begin(HFILE file, HRTM table, int tableId) {
    RtmTable* t = registry::Lookup(table);
    if (!t) return 0;
    RtmWriteState& w = t->Write();
    EndWrite(w);
    if (t->ColumnCount() > 0xFFFF) return 0;
    for (int i = 0; i < t->ColumnCount(); ++i)
        if (!t->Column(i)) return 0;
    const LONG start = Tell(file);
    if (start == HFILE_ERROR) return 0;

    w.active = true;
    w.file = file;
    w.start = start;
    w.header = RtmFileHeader{
        tableId, 1, static_cast<uint16_t>(t->ColumnCount()), 0, static_cast<int32_t>(t->RowsKept()),
        0};
    std::vector<uint8_t> payload = HeaderPayload(w.header);
    w.buffer.clear();
    bool ok = AppendItem(w.buffer, kItemHeader, payload);
    payload.assign(t->Name().begin(), t->Name().end());
    ok = ok && AppendItem(w.buffer, kItemName, payload);
    for (int i = 0; ok && i < t->ColumnCount(); ++i) {
        RtmColumn* c = t->Column(i);
        payload.clear();
        Put16(payload, static_cast<uint16_t>(c->Type()));
        payload.push_back(c->ColumnFlags());
        payload.insert(payload.end(), c->Name().begin(), c->Name().end());
        payload.push_back(0);
        ok = AppendItem(w.buffer, kItemColumn, payload);
    }
    ok = ok && WriteBytes(file, w.buffer);
    if (!ok) EndWrite(w);
    return ok ? 1 : 0;
}

RTM_API int rtm_write_row(HRTMROW row) {
    RtmTable* t = row ? registry::Lookup(row) : nullptr;
    if (!t || !t->Write().active) return 0;
    RtmWriteState& w = t->Write();
    w.buffer.clear();
    if (!AppendRowItem(*t, RowNumber(row), w.buffer) || !WriteBytes(w.file, w.buffer)) return 0;
    ++w.header.rows;
    return 1;
}

RTM_API int rtm_write_end(HRTM table) {
    RtmTable* t = registry::Lookup(table);
    if (!t || !t->Write().active) return 0;
    RtmWriteState& w = t->Write();
    const LONG end = Tell(w.file);
    bool ok = end != HFILE_ERROR;
    if (ok) {
        w.header.byteSize = end - w.start;
        w.buffer.clear();
        ok = AppendItem(w.buffer, kItemHeader, HeaderPayload(w.header)) &&
             _llseek(w.file, w.start, FILE_BEGIN) != HFILE_ERROR && WriteBytes(w.file, w.buffer) &&
             _llseek(w.file, end, FILE_BEGIN) != HFILE_ERROR;
    }
    EndWrite(w);
    return ok ? 1 : 0;
}

RTM_API int rtm_write(HFILE file, HRTM table, int tableId, int firstRow, int lastRow,
                      RTMROWFILTER filter, void* userData) {
    return WriteTable(file, table, tableId, firstRow, lastRow, filter, userData, 0);
}

RTM_API int rtm_read(HFILE file, HRTM* table, int expectedId, RTMROWFILTER filter, void* userData) {
    FileReader reader(file);
    const int result = ReadTable(reader, table, expectedId, filter, userData, 0);
    reader.Sync();
    return result;
}
