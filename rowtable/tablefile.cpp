// Row table files: a table, and the tables nested in its cells, as a sequence of items
// (u16 code, u16 payload length, payload) at the caller's file position. All numbers little-endian.
//
// A table is its header, name and column items, one row item per row, then its nested tables.
// Rows go out and come in batches (row_items.h): without a row filter a whole table costs a few
// calls per column and batch; with one, rows are written one at a time right after the filter
// kept them, and read through the cell setters one at a time, since a rejected row is emptied and
// filled again by the next one. Reading goes through a buffer of its own (file_reader.h).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rowtable/file_reader.h"
#include "rowtable/row_items.h"
#include "rowtable/table.h"
#include "rowtable/warning.h"

using namespace rtm;

namespace {

constexpr uint16_t kItemHeader = 0xAE01;
constexpr uint16_t kItemName = 0xAE02;
constexpr uint16_t kItemColumn = 0xAE03;
constexpr uint16_t kHeaderSize = 20;
// Tables nested deeper than this are neither written nor read.
constexpr int kMaxNesting = 64;
// A reader makes room in advance for the rows a header announces only up to this many cells: the
// header may promise more than the file holds.
constexpr uint64_t kReserveCells = 1 << 20;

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
    if (payload.size() > kMaxItemPayload) return false;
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

// Reads the items of one table file.
class ItemReader {
  public:
    explicit ItemReader(FileReader& file) : file_(file) {}

    // Reads the next item; its code must equal `expected`. Warns and fails on a short read or
    // another code. The payload stays readable until the next read.
    bool Read(uint16_t expected) {
        if (!file_.Ensure(4)) return Fail(kFileReadError);
        if (Get16(file_.Data()) != expected) return Fail(kInvalidItemCode);
        size_ = Get16(file_.Data() + 2);
        if (!file_.Ensure(4 + size_)) return Fail(kFileReadError);
        payload_ = file_.Data() + 4;
        file_.Skip(4 + size_);
        return true;
    }
    const uint8_t* Payload() const { return payload_; }
    size_t Size() const { return size_; }

  private:
    static bool Fail(const char* text) {
        Warn(text);
        return false;
    }
    FileReader& file_;
    const uint8_t* payload_ = nullptr;
    size_t size_ = 0;
};

bool ParseHeader(const uint8_t* p, size_t size, RtmFileHeader& h) {
    if (size != kHeaderSize) return false;
    h.id = Get32(&p[0]);
    h.version = Get16(&p[4]);
    h.columns = Get16(&p[6]);
    h.rows = Get32(&p[8]);
    h.rowsInCache = Get32(&p[12]);
    h.byteSize = Get32(&p[16]);
    return true;
}

// Reads the row items of a table without a filter, batch after batch: the rows whose items lie in
// the reader's buffer are split, then added to the table and filled column by column.
bool ReadRows(FileReader& file, RtmTable& t, int32_t rows) {
    const int count = t.ColumnCount();
    const std::vector<uint32_t> needs = EntryNeeds(t);
    std::vector<RtmColumn*> columns(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        columns[i] = t.Column(i);
    const size_t capacity = std::max<size_t>(1, kBatchCells / static_cast<size_t>(count));
    std::vector<RtmFileEntry> entries(capacity * static_cast<size_t>(count));

    for (int32_t done = 0; done < rows;) {
        // The first item of a batch is brought whole into the buffer, which stays put while the
        // batch's entries point into it.
        if (!file.Ensure(4)) {
            Warn(kFileReadError);
            return false;
        }
        if (Get16(file.Data()) != kItemRow) {
            Warn(kInvalidItemCode);
            return false;
        }
        if (!file.Ensure(4 + size_t(Get16(file.Data() + 2)))) {
            Warn(kFileReadError);
            return false;
        }
        if (t.RowCount() >= kMaxRows) {
            Warn(kNotATableFile);
            return false;
        }
        const size_t limit = std::min({capacity, static_cast<size_t>(rows - done),
                                       static_cast<size_t>(kMaxRows - t.RowCount())});
        const SplitRows split = SplitRowItems(file.Data(), file.Buffered(), limit, needs.data(),
                                              count, entries.data(), capacity);
        if (!split.ok) return false;
        file.Skip(split.bytes);

        const uint32_t first = t.RowCount();
        t.AddRows(static_cast<uint32_t>(split.rows));
        if (first == 0 && uint64_t(rows) * static_cast<uint64_t>(count) <= kReserveCells) {
            // Room for the rows the header announces, once the row cache is laid out.
            for (RtmColumn* c : columns)
                if (c) c->ReserveRows(static_cast<uint32_t>(std::min<int64_t>(rows, kMaxRows)));
        }
        for (int i = 0; i < count; ++i)
            if (columns[i] &&
                !columns[i]->LoadFileEntries(first, split.rows, &entries[i * capacity]))
                return false;
        done += static_cast<int32_t>(split.rows);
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

// Reads the row items of a table through a filter, row by row: a row the filter rejects is
// emptied and filled again by the next item; the last one rejected is removed.
bool ReadFilteredRows(FileReader& file, RtmTable& t, int32_t rows, RTMROWFILTER filter,
                      void* userData) {
    ItemReader reader(file);
    const int count = t.ColumnCount();
    const std::vector<uint32_t> needs = EntryNeeds(t);
    std::vector<RtmFileEntry> entries(static_cast<size_t>(count));
    bool lastRejected = false;
    uint32_t row = 0;
    for (int32_t n = 0; n < rows; ++n) {
        if (!reader.Read(kItemRow)) return false;
        if (lastRejected) {
            ClearRow(t, row);
        } else {
            const HRTMROW added = t.AddRow();
            if (!added) {
                Warn(kNotATableFile);
                return false;
            }
            row = RowNumber(added);
        }
        if (!SplitRowItem(reader.Payload(), reader.Size(), needs.data(), count, entries.data(), 1))
            return false;
        for (int i = 0; i < count; ++i)
            if (RtmColumn* c = t.Column(i); c && !c->LoadFileEntry(row, entries[i])) return false;
        lastRejected = !filter(MakeRow(t.Index(), row), userData);
    }
    if (lastRejected) {
        ClearRow(t, row);
        t.Truncate(1);
    }
    return true;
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
    if (!reader.Read(kItemHeader) || !ParseHeader(reader.Payload(), reader.Size(), h))
        return fail();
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
    const std::string name(reinterpret_cast<const char*>(reader.Payload()), reader.Size());
    handle = registry::Create(name.c_str(), static_cast<uint32_t>(h.rowsInCache), h.columns);
    t = registry::Lookup(handle);
    if (!t) return fail();

    for (int i = 0; i < h.columns; ++i) {
        if (!reader.Read(kItemColumn)) return fail();
        const uint8_t* p = reader.Payload();
        if (reader.Size() < 3) {
            Warn(kFileReadError);
            return fail();
        }
        const std::string columnName(
            reinterpret_cast<const char*>(p + 3),
            strnlen(reinterpret_cast<const char*>(p + 3), reader.Size() - 3));
        const int index = t->AddColumn(Get16(&p[0]), columnName.c_str());
        if (RtmColumn* c = t->Column(index))
            c->ChangeColumnFlags(p[2] & (RTM_COL_INIT_NULL | RTM_COL_HIDDEN), FlagMode::Assign);
    }

    if (!(filter ? ReadFilteredRows(file, *t, h.rows, filter, userData)
                 : ReadRows(file, *t, h.rows)))
        return fail();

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

    // Rows go out in batches. With a filter each row goes out as soon as the filter has kept it,
    // so the filter sees the table and the file as it would row by row.
    RtmWriteState& w = t->Write();
    // The header, name and column items lie between the table's start and its first row item.
    RowItemWriter writer(file, int64_t(w.start) + static_cast<int64_t>(w.buffer.size()));
    const size_t capacity =
        filter ? 1 : std::max<size_t>(1, kBatchCells / std::max(1, t->ColumnCount()));
    std::vector<uint32_t> batch;
    batch.reserve(std::min<size_t>(capacity, n));
    const bool ordered = t->Ordering() != nullptr;
    bool ok = true;
    const auto put = [&]() {
        size_t written = 0;
        ok = writer.Add(*t, batch.data(), batch.size(), written);
        w.header.rows += static_cast<int32_t>(written);
        batch.clear();
    };
    if (!filter && !ordered) {
        // Rows in their own order, all of them.
        for (uint32_t r = from; ok && r < from + n;) {
            const uint32_t take = static_cast<uint32_t>(std::min<size_t>(capacity, from + n - r));
            batch.resize(take);
            for (uint32_t k = 0; k < take; ++k)
                batch[k] = r + k;
            r += take;
            put();
        }
    }
    for (uint32_t r = from; ok && (filter || ordered) && r < from + n; ++r) {
        const HRTMROW row = rtm_nth_row(table, r);
        if (!row || !keep(row)) continue;
        batch.push_back(RowNumber(row));
        if (batch.size() >= capacity) put();
    }
    if (ok && !batch.empty()) put();
    ok = writer.Flush() && ok;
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
    RowItemWriter writer(w.file);
    const uint32_t number = RowNumber(row);
    size_t written = 0;
    if (!writer.Add(*t, &number, 1, written) || !writer.Flush()) return 0;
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
