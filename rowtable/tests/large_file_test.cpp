// Large tables through table files: thousands of rows of texts and blocks of every length, rows at
// the largest item size, a row too long in the middle of a table, and damage far into a file. The
// expected bytes come from a plain encoder of the format written here.
#include <cstring>
#include <functional>

#include "fixture.h"
#include "platform/win/crtheap.h"
#include "scratch_file.h"

namespace {

constexpr int kRows = 20000;
// The row whose entries fill an item to its largest length.
constexpr int kFullRow = 12345;
constexpr size_t kMaxItem = 0xFFFF;

struct Row {
    int32_t n;
    std::string text;
    bool nullText;
    std::vector<uint8_t> bytes; // empty: no block
};

std::vector<Row> MakeRows() {
    std::vector<Row> rows;
    for (int i = 0; i < kRows; ++i) {
        Row r{i * 7 - 3,
              std::string(i % 1000 == 999 ? 3000 : (i * 7) % 60, char('a' + i % 26)),
              i % 50 == 17,
              {}};
        if (i % 97 == 0) r.bytes.resize(static_cast<size_t>((i * 13) % 5000));
        if (i == kFullRow) {
            // Entries of 3 + 4, 3 + text + 1 and 3 + block bytes.
            r.bytes.resize(kMaxItem - 7 - (3 + r.text.size() + 1) - 3);
        }
        for (size_t k = 0; k < r.bytes.size(); ++k)
            r.bytes[k] = static_cast<uint8_t>(i + k);
        rows.push_back(std::move(r));
    }
    return rows;
}

HRTM MakeTable(const std::vector<Row>& rows) {
    const HRTM t = rtm_create("large", 0, 3);
    rtm_col_add(t, RTM_INT32, "n");
    rtm_col_add(t, RTM_STRING, "text");
    rtm_col_add(t, RTM_BLOB, "bytes");
    for (const Row& r : rows) {
        const HRTMROW row = rtm_row_add(t);
        rtm_row_set(t, row, 0, r.n);
        rtm_row_set(t, row, 1, reinterpret_cast<RTM_VAL>(r.text.c_str()));
        if (r.nullText) rtm_set_null(t, row, 1);
        if (!r.bytes.empty()) {
            void* block = crt_malloc(r.bytes.size());
            std::memcpy(block, r.bytes.data(), r.bytes.size());
            rtm_row_set(t, row, 2, reinterpret_cast<RTM_VAL>(block));
        }
    }
    return t;
}

// The file that rtm_write must produce for the rows, encoded item by item.
std::vector<uint8_t> Encode(const std::vector<Row>& rows, int32_t id) {
    std::vector<uint8_t> out;
    const auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const auto item = [&](uint16_t code, const std::vector<uint8_t>& payload) {
        put16(code);
        put16(static_cast<uint32_t>(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
    };
    const auto bytes = [](const std::string& s) {
        return std::vector<uint8_t>(s.begin(), s.end());
    };
    put16(0xAE01);
    put16(20);
    put32(static_cast<uint32_t>(id));
    put16(1);
    put16(3);
    put32(static_cast<uint32_t>(rows.size()));
    put32(0);
    put32(0); // byte size, filled in at the end
    item(0xAE02, bytes("large"));
    // Column items: u16 type, flag byte, name and NUL.
    item(0xAE03, bytes(std::string("\x01\x00\x00"
                                   "n",
                                   5)));
    item(0xAE03, bytes(std::string("\x02\x00\x00"
                                   "text",
                                   8)));
    item(0xAE03, bytes(std::string("\x04\x00\x00"
                                   "bytes",
                                   9)));
    for (const Row& r : rows) {
        std::vector<uint8_t> p = {4, 0, 0};
        for (int k = 0; k < 4; ++k)
            p.push_back(static_cast<uint8_t>(static_cast<uint32_t>(r.n) >> (8 * k)));
        const size_t text = r.nullText ? 0 : r.text.size() + 1;
        p.insert(p.end(), {static_cast<uint8_t>(text), static_cast<uint8_t>(text >> 8),
                           static_cast<uint8_t>(r.nullText ? 1 : 0)});
        if (!r.nullText) p.insert(p.end(), r.text.c_str(), r.text.c_str() + text);
        const size_t block = r.bytes.size();
        p.insert(p.end(), {static_cast<uint8_t>(block), static_cast<uint8_t>(block >> 8), 0});
        p.insert(p.end(), r.bytes.begin(), r.bytes.end());
        item(0xAE04, p);
    }
    const uint32_t size = static_cast<uint32_t>(out.size());
    for (int k = 0; k < 4; ++k)
        out[20 + k] = static_cast<uint8_t>(size >> (8 * k));
    return out;
}

// Offset of a row's item in an encoded file.
size_t RowItem(const std::vector<uint8_t>& file, int row) {
    size_t at = 0;
    for (int skip = 0; skip < 5 + row; ++skip)
        at += 4 + (file[at + 2] | file[at + 3] << 8);
    return at;
}

void ExpectRows(HRTM table, const std::vector<Row>& rows) {
    ASSERT_EQ(rtm_get_nrows(table), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const HRTMROW row = rtm_nth_row(table, static_cast<UINT>(i));
        const Row& r = rows[i];
        ASSERT_EQ(rtm_row_val(0, row), r.n) << i;
        ASSERT_EQ(rtm_is_null(1, row), r.nullText ? 1 : 0) << i;
        if (!r.nullText) {
            ASSERT_STREQ(reinterpret_cast<const char*>(rtm_row_val(1, row)), r.text.c_str()) << i;
        }
        ASSERT_EQ(static_cast<size_t>(rtm_row_val_size(2, row)), r.bytes.size()) << i;
        if (!r.bytes.empty()) {
            ASSERT_EQ(std::memcmp(reinterpret_cast<const void*>(rtm_row_val(2, row)),
                                  r.bytes.data(), r.bytes.size()),
                      0)
                << i;
        }
    }
}

class LargeFile : public RowTableTest {
  protected:
    static int LiveTables() {
        int n = 0;
        for (HRTM h = rtm_find_next("", 1); h; h = rtm_find_next("", static_cast<int>(h) + 1))
            ++n;
        return n;
    }
    ScratchFile file;
};

} // namespace

TEST_F(LargeFile, WritesEveryRowAsEncodedAndReadsThemBack) {
    const std::vector<Row> rows = MakeRows();
    const HRTM t = MakeTable(rows);
    // Behind other data, and followed by a second table.
    _lwrite(file.Handle(), "prefix", 6);
    ASSERT_EQ(rtm_write(file.Handle(), t, 77, -1, -1, nullptr, nullptr), 1);
    const HRTM small = rtm_create("small", 0, 1);
    rtm_col_add(small, RTM_INT16, "v");
    rtm_row_set(small, rtm_row_add(small), 0, -2);
    ASSERT_EQ(rtm_write(file.Handle(), small, 78, -1, -1, nullptr, nullptr), 1);

    const std::vector<uint8_t> expected = Encode(rows, 77);
    const std::vector<uint8_t> written = file.Bytes();
    ASSERT_GT(written.size(), 6 + expected.size());
    const std::vector<uint8_t> table(written.begin() + 6, written.begin() + 6 + expected.size());
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(table[i], expected[i]) << "first difference at byte " << i;
    ASSERT_EQ(RowItem(expected, kFullRow + 1) - RowItem(expected, kFullRow), 4 + kMaxItem);

    _llseek(file.Handle(), 6, FILE_BEGIN);
    HRTM back = 0, next = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 77, nullptr, nullptr), 1);
    EXPECT_EQ(file.Position(), static_cast<LONG>(6 + expected.size()));
    ExpectRows(back, rows);
    ASSERT_EQ(rtm_read(file.Handle(), &next, 78, nullptr, nullptr), 1);
    EXPECT_EQ(rtm_row_val(0, rtm_nth_row(next, 0)), -2);
    EXPECT_EQ(file.Position(), static_cast<LONG>(written.size()));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(LargeFile, ARowTooLongStopsTheWriteAfterTheRowsBeforeIt) {
    std::vector<Row> rows = MakeRows();
    rows[7000].bytes.assign(kMaxItem, 7);
    const HRTM t = MakeTable(rows);
    EXPECT_EQ(rtm_write(file.Handle(), t, 1, -1, -1, nullptr, nullptr), 0);
    rows.resize(7000);
    EXPECT_EQ(file.Bytes(), Encode(rows, 1));
    file.Rewind();
    HRTM back = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 1, nullptr, nullptr), 1);
    ExpectRows(back, rows);
}

// A table whose cells all hold values is laid out row after row; a row too long there stops the
// write after the rows before it, which go out as they would without it.
TEST_F(LargeFile, ARowTooLongAmongFullCellsStopsTheWriteAfterTheRowsBeforeIt) {
    constexpr int kLong = 9000; // past the first write, in the middle of a batch
    const auto make = [](int rows, bool withLong) {
        const HRTM t = rtm_create("full", 0, 2);
        rtm_col_add(t, RTM_INT32, "n");
        rtm_col_add(t, RTM_STRING, "text");
        for (int i = 0; i < rows; ++i) {
            const HRTMROW row = rtm_row_add(t);
            rtm_row_set(t, row, 0, i * 3);
            const std::string text(withLong && i == kLong ? kMaxItem : size_t(i % 60),
                                   char('a' + i % 26));
            rtm_row_set(t, row, 1, reinterpret_cast<RTM_VAL>(text.c_str()));
        }
        return t;
    };
    const HRTM t = make(kLong + 500, true);
    EXPECT_EQ(rtm_write(file.Handle(), t, 1, -1, -1, nullptr, nullptr), 0);
    ScratchFile shorter;
    ASSERT_EQ(rtm_write(shorter.Handle(), make(kLong, false), 1, -1, -1, nullptr, nullptr), 1);
    EXPECT_EQ(file.Bytes(), shorter.Bytes());

    file.Rewind();
    HRTM back = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 1, nullptr, nullptr), 1);
    ASSERT_EQ(rtm_get_nrows(back), static_cast<UINT>(kLong));
    const HRTMROW last = rtm_nth_row(back, kLong - 1);
    EXPECT_EQ(rtm_row_val(0, last), (kLong - 1) * 3);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(rtm_row_val(1, last))),
              size_t((kLong - 1) % 60));
}

// Damage far into a large file: the read fails with the message of the first fault in file order,
// leaves no table and puts the position back.
TEST_F(LargeFile, DamageFarIntoTheFileFailsCleanly) {
    const std::vector<uint8_t> good = Encode(MakeRows(), 1);
    const size_t late = RowItem(good, 15000), middle = RowItem(good, 9000);
    // The type field of the last column item (13 bytes: "bytes" and its NUL).
    const size_t blobColumnType = RowItem(good, 0) - 13 + 4;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"wrong item code late", [&](auto& b) { b[late] = 0x05; }, "Invalid RTM item code"},
        {"cut inside a row", [&](auto& b) { b.resize(late + 9); },
         "Error reading RTM data from file"},
        {"cut between rows", [&](auto& b) { b.resize(late); }, "Error reading RTM data from file"},
        {"more rows than items", [&](auto& b) { b[14] = 0x01; },
         "Error reading RTM data from file"},
        {"entry past its item", [&](auto& b) { b[middle + 4] = 0xF0; },
         "Error reading RTM data from file"},
        {"short number, then a wrong item code",
         [&](auto& b) {
             b[middle + 4] = 2;
             b[RowItem(b, 9001)] = 0x05;
         },
         "Error reading RTM data from file"},
        {"unknown column type, first value in row 97", [&](auto& b) { b[blobColumnType] = 9; },
         "Invalid RTM column datatype on file"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        bytes.insert(bytes.begin(), {'x', 'y', 'z'});
        file.Replace(bytes);
        _llseek(file.Handle(), 3, FILE_BEGIN);
        desk::Reset();
        HRTM back = 77;
        EXPECT_EQ(rtm_read(file.Handle(), &back, 0, nullptr, nullptr), 0) << c.what;
        EXPECT_EQ(back, 0u) << c.what;
        EXPECT_EQ(file.Position(), 3) << c.what;
        EXPECT_EQ(LiveTables(), 0) << c.what;
        EXPECT_EQ(Warnings(), std::vector<std::string>{c.message}) << c.what;
    }
}
