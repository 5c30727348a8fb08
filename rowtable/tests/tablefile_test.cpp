/*
 * Writes tables to a scratch file, reads them back and compares bytes, file positions, cells and
 * the set of live tables. The fixture supplies the file, a builder for numbered rows and a count
 * of live tables that reveals leftovers. Writing leaves the position behind the table, so a test
 * rewinds before it reads. The id given to the writer must be asked for again on reading, while id
 * 0 accepts the table whatever its id. A failed read has to put the position back, set the result
 * handle to 0 and leave no table behind, and several tests damage good bytes to check this.
 */
#include <algorithm>
#include <cstring>
#include <functional>

#include "fixture.h"
#include "platform/win/crtheap.h"
#include "platform/win/files.h"
#include "scratch_file.h"

namespace {

// Gives each test its own scratch file and the helpers below; tests that need a clean file per
// case make further ones locally.
class TableFile : public RowTableTest {
  protected:
    // A table of n rows of (int32 n, string "row<n>").
    static HRTM Rows(int n, const char* name = "rows") {
        const HRTM t = rtm_create(name, 0, 2);
        rtm_col_add(t, RTM_INT32, "n");
        rtm_col_add(t, RTM_STRING, "s");
        for (int i = 0; i < n; ++i) {
            const HRTMROW r = rtm_row_add(t);
            rtm_row_set(t, r, 0, i);
            // The string behind the pointer dies at the end of this statement, so the cell has to
            // hold a copy of the text.
            rtm_row_set(t, r, 1, Text(("row" + std::to_string(i)).c_str()));
        }
        return t;
    }
    // Walks the tables in handle order: each search starts one past the handle found last, and
    // handle 0 ends the walk, so a table is counted once.
    static int LiveTables() {
        int n = 0;
        for (HRTM h = rtm_find_next("", 1); h; h = rtm_find_next("", static_cast<int>(h) + 1))
            ++n;
        return n;
    }
    ScratchFile file;
};

} // namespace

TEST_F(TableFile, WritesTheDocumentedBytes) {
    const HRTM t = rtm_create("T", 0, 2);
    rtm_col_add(t, RTM_INT32, "A");
    rtm_col_add(t, RTM_STRING, "B");
    const HRTMROW r = rtm_row_add(t);
    rtm_row_set(t, r, 0, 7);
    rtm_row_set(t, r, 1, Text("xy"));
    // An item is a 16-bit code, a 16-bit length of what follows, and its data, low byte first. The
    // header ends with the table's size in bytes: 24 for the header, 5 for the name, 9 for each
    // column and 17 for the row make 64. A cell in a row is a 16-bit size, a flag byte and the
    // value; "xy" has size 3 because its NUL is stored too.
    ASSERT_EQ(rtm_write(file.Handle(), t, 5, -1, -1, nullptr, nullptr), 1);
    const std::vector<uint8_t> expected = {0x01, 0xAE, 20,  0, 5,   0, 0, 0,   1, 0, 2, 0, 1,
                                           0,    0,    0,   0, 0,   0, 0, 64,  0, 0, 0, // header
                                           0x02, 0xAE, 1,   0, 'T',                     // name
                                           0x03, 0xAE, 5,   0, 1,   0, 0, 'A', 0,       // column A
                                           0x03, 0xAE, 5,   0, 2,   0, 0, 'B', 0,       // column B
                                           0x04, 0xAE, 13,  0, 4,   0, 0, 7,   0, 0, 0, 3, 0,
                                           0,    'x',  'y', 0}; // row
    EXPECT_EQ(file.Bytes(), expected);
    EXPECT_EQ(file.Position(), 64);
}

TEST_F(TableFile, RowRanges) {
    const HRTM t = Rows(10);
    struct Case {
        int first, last, result;
        std::vector<int> rows;
    };
    // Both ends of a range are included, and -1 leaves that end open. With ten rows, a last row of
    // 10 or a first row of 12 lies outside the table, which still succeeds but writes no rows. A
    // range that runs backwards, such as 5 to 2, is refused.
    const Case cases[] = {
        {2, 5, 1, {2, 3, 4, 5}}, {3, 3, 1, {3}},
        {5, 2, 0, {}},           {-1, 10, 1, {}},
        {8, -1, 1, {8, 9}},      {-1, 1, 1, {0, 1}},
        {12, -1, 1, {}},         {-1, -1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        // A fresh file per case lets position 0 prove that a refused range wrote nothing, not even
        // a header.
        ScratchFile f;
        EXPECT_EQ(rtm_write(f.Handle(), t, 1, c.first, c.last, nullptr, nullptr), c.result)
            << c.first << ".." << c.last;
        if (!c.result) {
            EXPECT_EQ(f.Position(), 0);
            continue;
        }
        f.Rewind();
        HRTM back = 0;
        ASSERT_EQ(rtm_read(f.Handle(), &back, 1, nullptr, nullptr), 1);
        std::vector<int> rows;
        for (UINT i = 0; i < rtm_get_nrows(back); ++i)
            rows.push_back(static_cast<int>(rtm_row_val(0, rtm_nth_row(back, i))));
        EXPECT_EQ(rows, c.rows) << c.first << ".." << c.last;
        rtm_delete(back);
    }
    EXPECT_EQ(rtm_write(file.Handle(), 0, 1, -1, -1, nullptr, nullptr), 0);
}

TEST_F(TableFile, EveryTypeRoundTrips) {
    const HRTM t = rtm_create("", 3, 6);
    // The type codes are consecutive, so column 0 is int16, 1 int32, 2 string, 3 date, 4 blob and
    // 5 nested, as the calls below rely on.
    for (int type = RTM_INT16; type <= RTM_NESTED; ++type)
        rtm_col_add(t, type, ("c" + std::to_string(type)).c_str());
    rtm_col_init_null(t, 1);
    rtm_set_hidden(t, 2);
    const HRTMROW r0 = rtm_row_add(t), r1 = rtm_row_add(t);
    rtm_row_add(t); // an empty row
    rtm_row_set(t, r0, 0, -5);
    rtm_row_set(t, r0, 1, 123456);
    rtm_row_set(t, r0, 2, Text("a text longer than the cache area holds"));
    RTMDATETIME d{1, 2, 3, 4, 5, 106, 6, 7, 1};
    rtm_row_set(t, r0, 3, reinterpret_cast<RTM_VAL>(&d));
    void* block = crt_malloc(3);
    // The block begins with a NUL and no length is passed with it. Its size of 3 has to come from
    // the allocation, and treating it as text would lose it.
    std::memcpy(block, "\0\1\2", 3);
    rtm_row_set(t, r0, 4, reinterpret_cast<RTM_VAL>(block));
    // The text is set first and made NULL after, so the NULL state has to win when the row is
    // written.
    rtm_row_set(t, r1, 2, Text("hidden"));
    rtm_set_null(t, r1, 2);

    ASSERT_EQ(rtm_write(file.Handle(), t, 9, -1, -1, nullptr, nullptr), 1);
    file.Rewind();
    HRTM back = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 9, nullptr, nullptr), 1);
    EXPECT_STREQ(rtm_name(back), "");
    EXPECT_EQ(rtm_get_nrows(back), 3u);
    EXPECT_EQ(rtm_is_hidden(back, 2), 2);
    const HRTMROW b0 = rtm_nth_row(back, 0), b1 = rtm_nth_row(back, 1), b2 = rtm_nth_row(back, 2);
    EXPECT_EQ(rtm_row_val(0, b0), -5);
    EXPECT_EQ(rtm_row_val(1, b0), 123456);
    EXPECT_EQ(TextOf(2, b0), "a text longer than the cache area holds");
    const auto* dd = reinterpret_cast<const RTMDATETIME*>(rtm_row_val(3, b0));
    // The cell gives a pointer to the table's own record, so the contents are compared and not the
    // addresses.
    EXPECT_EQ(std::memcmp(dd, &d, sizeof d), 0);
    EXPECT_EQ(rtm_row_val_size(4, b0), 3);
    EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(rtm_row_val(4, b0)), "\0\1\2", 3), 0);
    EXPECT_EQ(rtm_is_null(2, b1), 1);
    EXPECT_EQ(rtm_is_null(1, b2), 1); // the column still starts its cells NULL
    EXPECT_EQ(rtm_row_val(3, b2), -1);
}

TEST_F(TableFile, NestedTablesFollowTheirParentAndGetNewHandles) {
    const HRTM parent = rtm_create("parent", 0, 1);
    rtm_col_add(parent, RTM_NESTED, "child");
    const HRTM x = Rows(2, "x"), y = Rows(3, "y");
    // The nested cell takes the child's handle; the child's own data goes into the file behind the
    // parent's items.
    rtm_row_set(parent, rtm_row_add(parent), 0, x);
    rtm_row_add(parent); // no nested table
    rtm_row_set(parent, rtm_row_add(parent), 0, y);
    ASSERT_EQ(rtm_write(file.Handle(), parent, 1, -1, -1, nullptr, nullptr), 1);
    const HRTM filler = Rows(1, "filler"); // so the new tables get other handles
    rtm_delete(parent);                    // frees parent, x and y
    // The old tables are gone before the read, so what is found later comes from the file.
    ASSERT_EQ(rtm_find("x"), 0u);

    file.Rewind();
    HRTM back = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 1, nullptr, nullptr), 1);
    EXPECT_EQ(LiveTables(), 4); // filler, parent, x, y
    // The cell must hold the handle given on reading, not the number stored in the file.
    const HRTM nx = static_cast<HRTM>(rtm_row_val(0, rtm_nth_row(back, 0)));
    const HRTM ny = static_cast<HRTM>(rtm_row_val(0, rtm_nth_row(back, 2)));
    EXPECT_EQ(rtm_row_val(0, rtm_nth_row(back, 1)), 0);
    EXPECT_STREQ(rtm_name(nx), "x");
    EXPECT_STREQ(rtm_name(ny), "y");
    EXPECT_EQ(rtm_get_nrows(ny), 3u);
    // Reading the parent also consumes both nested tables, so the position ends at the end of the
    // file.
    EXPECT_EQ(file.Position(), static_cast<LONG>(file.Bytes().size()));
    rtm_delete(back);
    // Deleting the parent takes the two nested tables with it and leaves the filler.
    EXPECT_EQ(LiveTables(), 1);
    rtm_delete(filler);
}

TEST_F(TableFile, WrongIdLeavesThePositionAndNoTable) {
    const HRTM t = Rows(2);
    rtm_write(file.Handle(), t, 5, -1, -1, nullptr, nullptr);
    file.Rewind();
    // A value other than 0 shows that the failed read itself clears the handle.
    HRTM back = 123;
    EXPECT_EQ(rtm_read(file.Handle(), &back, 6, nullptr, nullptr), 0);
    EXPECT_EQ(back, 0u);
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Incorrect RTM ID in file"});
    EXPECT_EQ(LiveTables(), 1);
}

TEST_F(TableFile, SkippingATableWithANullOutPointer) {
    const HRTM a = Rows(3, "a"), b = Rows(1, "b");
    rtm_write(file.Handle(), a, 1, -1, -1, nullptr, nullptr);
    rtm_write(file.Handle(), b, 2, -1, -1, nullptr, nullptr);
    file.Rewind();
    // Without an out pointer the table is passed over, and the position must land exactly where
    // table b begins for the next read to work.
    EXPECT_EQ(rtm_read(file.Handle(), nullptr, 1, nullptr, nullptr), 1);
    HRTM back = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 2, nullptr, nullptr), 1);
    EXPECT_STREQ(rtm_name(back), "b");

    // A byte size that would skip past the largest file position is refused.
    const std::vector<uint8_t> header = {'x', 'y', 'z', 0x01, 0xAE, 20,   0,    1,    0,
                                         0,   0,   1,   0,    1,    0,    0,    0,    0,
                                         0,   0,   0,   0,    0,    0xFF, 0xFF, 0xFF, 0x7F};
    file.Replace(header);
    // The table starts at 3 and claims 0x7FFFFFFF bytes, the largest signed 32-bit number. Adding
    // the two would overflow a 32-bit position, so the read has to fail and stay at 3.
    _llseek(file.Handle(), 3, FILE_BEGIN);
    EXPECT_EQ(rtm_read(file.Handle(), nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(file.Position(), 3);
}

TEST_F(TableFile, FiltersOnWriteAndRead) {
    const HRTM t = Rows(6);
    const auto evenOnly = [](HRTMROW row, void*) -> int { return rtm_row_val(0, row) % 2 == 0; };
    // The write filter keeps rows 0, 2 and 4, so the read filter below is called three times and
    // not six.
    ASSERT_EQ(rtm_write(file.Handle(), t, 1, -1, -1, evenOnly, nullptr), 1);
    file.Rewind();
    HRTM back = 0;
    int calls = 0;
    // Runs once per row read, when the row's cells already hold their values. It rejects the row
    // with 0, and the rows left, 2 and 4, close up to numbers 0 and 1.
    const auto notFirst = [](HRTMROW row, void* data) -> int {
        ++*static_cast<int*>(data);
        return rtm_row_val(0, row) != 0;
    };
    ASSERT_EQ(rtm_read(file.Handle(), &back, 1, notFirst, &calls), 1);
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(rtm_get_nrows(back), 2u);
    EXPECT_EQ(rtm_row_val(0, rtm_nth_row(back, 0)), 2);
    EXPECT_EQ(TextOf(1, rtm_nth_row(back, 1)), "row4");

    // Rejecting the last row removes it.
    file.Rewind();
    HRTM none = 0;
    ASSERT_EQ(rtm_read(
                  file.Handle(), &none, 1, [](HRTMROW, void*) { return 0; }, nullptr),
              1);
    // Rejecting the whole content is not an error: the read succeeds and gives an empty table.
    EXPECT_EQ(rtm_get_nrows(none), 0u);
}

TEST_F(TableFile, IncrementalWriteLeavesTheCallersFileOpen) {
    const HRTM t = Rows(3);
    // An incremental write runs from begin through single rows to end. Rows go out in the order of
    // the calls, not of the table, so row 2 is read back first.
    ASSERT_EQ(rtm_write_begin(file.Handle(), t, 4), 1);
    EXPECT_EQ(rtm_write_row(rtm_nth_row(t, 2)), 1);
    EXPECT_EQ(rtm_write_row(rtm_nth_row(t, 0)), 1);
    ASSERT_EQ(rtm_write_end(t), 1);
    EXPECT_EQ(rtm_write_end(t), 0); // no write under way
    EXPECT_EQ(rtm_write_row(rtm_nth_row(t, 0)), 0);

    // Deleting a table in the middle of a write does not close the file.
    const HRTM other = Rows(1, "other");
    ASSERT_EQ(rtm_write_begin(file.Handle(), other, 7), 1);
    rtm_delete(other);
    // Asking for the position fails on a closed handle, so this shows that the file is still open.
    EXPECT_NE(file.Position(), HFILE_ERROR);

    file.Rewind();
    HRTM back = 0;
    // The abandoned table lies behind the finished one and does not disturb reading it.
    ASSERT_EQ(rtm_read(file.Handle(), &back, 4, nullptr, nullptr), 1);
    ASSERT_EQ(rtm_get_nrows(back), 2u);
    EXPECT_EQ(rtm_row_val(0, rtm_nth_row(back, 0)), 2);
}

TEST_F(TableFile, OversizedRowsAreRefused) {
    const HRTM t = rtm_create("t", 0, 0);
    rtm_col_add(t, RTM_BLOB, "b");
    const HRTMROW r = rtm_row_add(t);
    rtm_row_set(t, r, 0, reinterpret_cast<RTM_VAL>(crt_calloc(70000, 1)));
    // Sizes in the file have 16 bits, so 65535 is the largest; a value of 70000 bytes cannot be
    // described and the write reports failure.
    EXPECT_EQ(rtm_write(file.Handle(), t, 1, -1, -1, nullptr, nullptr), 0);
    // What was written still reads back as a table without the row.
    file.Rewind();
    HRTM back = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 1, nullptr, nullptr), 1);
    EXPECT_EQ(rtm_get_nrows(back), 0u);
}

// Corrupt files: each one fails with its message, leaves no table and restores the position.
TEST_F(TableFile, CorruptFilesFailCleanly) {
    const HRTM parent = rtm_create("p", 0, 0);
    rtm_col_add(parent, RTM_NESTED, "child");
    rtm_col_add(parent, RTM_STRING, "s");
    const HRTMROW r = rtm_row_add(parent);
    rtm_row_set(parent, r, 0, Rows(2, "kid"));
    rtm_row_set(parent, r, 1, Text("text"));
    ASSERT_EQ(rtm_write(file.Handle(), parent, 1, -1, -1, nullptr, nullptr), 1);
    const std::vector<uint8_t> good = file.Bytes();
    // The header's byte size says where the nested table starts.
    const size_t parentEnd = good[20] | good[21] << 8;
    // The parent takes 24 bytes for the header, 5 for the name, 13 and 9 for the columns and 17
    // for the row. The row is 4 bytes of item head, 5 for the nested cell with its 2-byte handle
    // and 8 for "text" with its NUL. The offsets below depend on this layout.
    ASSERT_EQ(parentEnd, 68u);
    // The low byte of the first cell's size. Setting it to 0xFF claims 255 bytes in a row item
    // that holds 13.
    const size_t firstRowEntry = 24 + 5 + 13 + 9 + 4;
    const size_t firstColumnType = 24 + 5 + 4;

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message; // nullptr: no message
    };
    // Offsets count from the start of the table. Byte 10 is the column count: with 3, the reader
    // expects a third column where the row item stands. Byte 15 is the top byte of the row count,
    // so after the one real row the nested table's header turns up in place of a row. Byte 4 of
    // the nested table is its id, which has to agree with the handle stored in the parent's cell.
    const Case cases[] = {
        {"empty file", [](auto& b) { b.clear(); }, "Error reading RTM data from file"},
        {"cut header", [](auto& b) { b.resize(10); }, "Error reading RTM data from file"},
        {"wrong item code", [](auto& b) { b[0] = 0x99; }, "Invalid RTM item code"},
        {"header length", [](auto& b) { b[2] = 19; }, nullptr},
        {"version", [](auto& b) { b[8] = 2; }, "File does not contain a valid RTM"},
        {"no columns", [](auto& b) { b[10] = 0; }, "File does not contain a valid RTM"},
        {"more columns than items", [](auto& b) { b[10] = 3; }, "Invalid RTM item code"},
        {"huge row count", [](auto& b) { b[15] = 0x7F; }, "Invalid RTM item code"},
        {"row entry past its item", [&](auto& b) { b[firstRowEntry] = 0xFF; },
         "Error reading RTM data from file"},
        {"nested table missing", [&](auto& b) { b.resize(parentEnd); },
         "Error reading RTM data from file"},
        {"nested id wrong", [&](auto& b) { b[parentEnd + 4] = 9; }, "Incorrect RTM ID in file"},
        {"unknown column type with a value", [&](auto& b) { b[firstColumnType] = 9; },
         "Invalid RTM column datatype on file"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        // A prefix of other data shows that the position returns to where the table started.
        bytes.insert(bytes.begin(), {'x', 'y', 'z'});
        file.Replace(bytes);
        _llseek(file.Handle(), 3, FILE_BEGIN);
        // Clears earlier warnings, so that the exact comparison below sees just this case's
        // message.
        desk::Reset();
        // The source tables are still alive and belong to the count. Some cases fail after the
        // parent has been partly built, and that table has to go again.
        const int before = LiveTables();
        HRTM back = 77;
        EXPECT_EQ(rtm_read(file.Handle(), &back, 0, nullptr, nullptr), 0) << c.what;
        EXPECT_EQ(back, 0u) << c.what;
        EXPECT_EQ(file.Position(), 3) << c.what;
        EXPECT_EQ(LiveTables(), before) << c.what;
        if (c.message)
            EXPECT_EQ(Warnings(), std::vector<std::string>{c.message}) << c.what;
        else
            EXPECT_TRUE(Warnings().empty()) << c.what;
    }
}

TEST_F(TableFile, EndlessNestingIsRefused) {
    // Each table holds one nested cell naming the next table, 100 levels deep.
    std::vector<uint8_t> bytes;
    auto put16 = [&](uint16_t v) {
        bytes.push_back(v & 0xFF);
        bytes.push_back(v >> 8);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // A level takes 24 bytes for the header, 4 for the empty name, 10 for the column and 9 for the
    // row, 47 in total, which is the sum written as its size.
    for (int level = 1; level <= 100; ++level) {
        put16(0xAE01);
        put16(20);
        put32(level);
        put16(1);
        put16(1);
        put32(1);
        put32(0);
        put32(4 + 20 + 4 + 4 + 6 + 4 + 5);
        put16(0xAE02);
        put16(0);
        put16(0xAE03);
        put16(6);
        put16(RTM_NESTED);
        bytes.push_back(0);
        bytes.insert(bytes.end(), {'n', 'x', 0});
        put16(0xAE04);
        put16(5);
        put16(2);
        bytes.push_back(0);
        // Names the id that the next level writes into its header: the cell of table 1 holds 2,
        // that of table 2 holds 3, and so on.
        put16(level + 1);
    }
    file.Replace(bytes);
    HRTM back = 0;
    EXPECT_EQ(rtm_read(file.Handle(), &back, 1, nullptr, nullptr), 0);
    EXPECT_EQ(LiveTables(), 0);
    EXPECT_EQ(file.Position(), 0);
}

// A date cell below the column's high-water row that was never set has no record: it reads as no
// date and is written as a cell without value.
TEST_F(TableFile, DateCellsWithoutARecordAreWrittenWithoutValue) {
    const HRTM t = rtm_create("d", 0, 1);
    rtm_col_add(t, RTM_DATETIME, "when");
    const HRTMROW r0 = rtm_row_add(t), r1 = rtm_row_add(t);
    rtm_row_set(t, r1, 0, 0); // no date: a NULL cell, and row 0 lies below the high-water row
    ASSERT_EQ(rtm_row_val(0, r0), -1);
    ASSERT_EQ(rtm_is_null(0, r0), 0);

    ASSERT_EQ(rtm_write(file.Handle(), t, 1, -1, -1, nullptr, nullptr), 1);
    const std::vector<uint8_t> bytes = file.Bytes();
    const std::vector<uint8_t> rows = {0x04, 0xAE, 3, 0, 0, 0, 0,  // row 0: no value
                                       0x04, 0xAE, 3, 0, 0, 0, 1}; // row 1: NULL
    // Guards the iterator arithmetic below, which would be undefined if the file held fewer bytes
    // than the two rows.
    ASSERT_GE(bytes.size(), rows.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - rows.size(), bytes.end()), rows);

    file.Rewind();
    HRTM back = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 1, nullptr, nullptr), 1);
    // Unset and NULL both come without a value; the flag byte alone keeps them apart on the way
    // back.
    EXPECT_EQ(rtm_row_val(0, rtm_nth_row(back, 0)), -1);
    EXPECT_EQ(rtm_is_null(0, rtm_nth_row(back, 0)), 0);
    EXPECT_EQ(rtm_is_null(0, rtm_nth_row(back, 1)), 1);
}

// A date cell that the file gives no value, below one that it does, reads the zeroed record that a
// store grown by setting the later cell holds, and so do rows that later come to lie below the
// high-water row, whatever the memory held before.
TEST_F(TableFile, DateCellsWithoutValueBelowReadDatesHoldZeroedRecords) {
    const HRTM t = rtm_create("d", 0, 1);
    rtm_col_add(t, RTM_DATETIME, "when");
    const HRTMROW r0 = rtm_row_add(t), r1 = rtm_row_add(t);
    // Row 0 starts out NULL so that its entry has no value; clearing the flag in the bytes then
    // gives a cell with neither value nor NULL.
    rtm_set_null(t, r0, 0);
    const RTMDATETIME d{1, 2, 3, 4, 5, 106, 6, 7, 1};
    rtm_row_set(t, r1, 0, reinterpret_cast<RTM_VAL>(&d));
    ASSERT_EQ(rtm_write(file.Handle(), t, 1, -1, -1, nullptr, nullptr), 1);
    std::vector<uint8_t> bytes = file.Bytes();
    // Row 0's entry (no value, NULL bit) lies before row 1's item of 4 + 3 + 36 bytes.
    const size_t nullBit = bytes.size() - 43 - 1;
    // Confirms that the computed offset hits the flag byte before it is changed.
    ASSERT_EQ(bytes[nullBit], 1);
    bytes[nullBit] = 0;
    file.Replace(bytes);

    const int before = rtm_memory_used();
    HRTM back = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 1, nullptr, nullptr), 1);
    // As many records as setting row 1 gives the store: 64.
    EXPECT_EQ(rtm_memory_used() - before, (1 + 4 + 97) + (4 + 2 + 1 + 69 + 36 * 64));
    const RTMDATETIME zero{};
    const auto record = [&](UINT n) {
        return reinterpret_cast<const RTMDATETIME*>(rtm_row_val(0, rtm_nth_row(back, n)));
    };
    // -1 would mean no record. Row 1's date makes the store reach past row 0, so row 0 has a
    // record too, filled with zeros.
    ASSERT_NE(record(0), reinterpret_cast<const RTMDATETIME*>(-1));
    EXPECT_EQ(std::memcmp(record(0), &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(record(1), &d, sizeof d), 0);

    // Rows 2 to 5 are added and row 5 alone gets a date. Rows 2 to 4 now lie below it and must
    // read as zeroed records, not as leftover memory.
    HRTMROW last = 0;
    for (int i = 0; i < 4; ++i)
        last = rtm_row_add(back);
    rtm_row_set(back, last, 0, reinterpret_cast<RTM_VAL>(&d));
    for (UINT n = 2; n < 5; ++n) {
        ASSERT_NE(record(n), reinterpret_cast<const RTMDATETIME*>(-1)) << n;
        EXPECT_EQ(std::memcmp(record(n), &zero, sizeof zero), 0) << n;
    }
}

// Many rows of every column type the writer reads straight from the stores, in runs where every
// cell has a value and runs broken by NULL cells and cells never set, go out as an item-by-item
// encoding of the same cells gives them, and read back the same.
TEST_F(TableFile, StoredColumnsWriteTheirEntriesExactly) {
    constexpr int kRows = 3000;
    const HRTM t = rtm_create("w", 0, 4);
    rtm_col_add(t, RTM_INT16, "s");
    rtm_col_add(t, RTM_INT32, "n");
    rtm_col_add(t, RTM_STRING, "text");
    rtm_col_add(t, RTM_DATETIME, "when");
    // The rows' row items, encoded here cell by cell.
    std::vector<uint8_t> items;
    const auto put16 = [&](uint32_t v) {
        items.push_back(static_cast<uint8_t>(v));
        items.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto putBytes = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        items.insert(items.end(), b, b + n);
    };
    for (int i = 0; i < kRows; ++i) {
        const HRTMROW r = rtm_row_add(t);
        // The product outgrows 16 bits on purpose or not at all depending on the row: row 1426
        // gives 32762, while row 1427 gives 32799, which is stored as -32737. Both signs are
        // covered this way.
        const int16_t s = static_cast<int16_t>(i * 37 - 20000);
        const int32_t n = i * 100003 - 7;
        // Lengths run from 0 to 63 in steps of 7, so every tenth text is empty.
        const std::string text(static_cast<size_t>((i * 7) % 70), char('a' + i % 26));
        const RTMDATETIME d{i % 60, i % 59, i % 24, 1 + i % 28, i % 12, 100 + i, i % 7, i % 365, 0};
        // The first 1000 rows have no gaps. NULL texts begin at row 1003 and repeat every 250
        // rows; missing dates begin at row 2009 and repeat every 400.
        const bool nullText = i >= 1000 && i % 250 == 3;
        const bool noDate = i >= 2000 && i % 400 == 9; // a date without value: NULL
        rtm_row_set(t, r, 0, s);
        rtm_row_set(t, r, 1, n);
        rtm_row_set(t, r, 2, Text(text.c_str()));
        if (nullText) rtm_set_null(t, r, 2);
        rtm_row_set(t, r, 3, noDate ? 0 : reinterpret_cast<RTM_VAL>(&d));

        const size_t textEntry = nullText ? 3 : 3 + text.size() + 1;
        put16(0xAE04);
        // Adds up the cells: 3 bytes of size and flag plus the value, so 5 for the int16, 7 for
        // the int32 and 39 for a date. Row 1 has a text of 7 letters, which takes 11 bytes, and
        // its item holds 5 + 7 + 11 + 39 = 62.
        put16(static_cast<uint32_t>(5 + 7 + textEntry + (noDate ? 3 : 39)));
        put16(2), items.push_back(0), putBytes(&s, 2);
        put16(4), items.push_back(0), putBytes(&n, 4);
        // An empty text still has size 1 for its NUL, which sets it apart from a NULL cell of size
        // 0.
        put16(nullText ? 0 : static_cast<uint32_t>(text.size() + 1));
        items.push_back(nullText ? 1 : 0);
        if (!nullText) putBytes(text.c_str(), text.size() + 1);
        put16(noDate ? 0 : 36), items.push_back(noDate ? 1 : 0);
        if (!noDate) putBytes(&d, sizeof d);
    }
    ASSERT_EQ(rtm_write(file.Handle(), t, 1, -1, -1, nullptr, nullptr), 1);
    const std::vector<uint8_t> bytes = file.Bytes();
    ASSERT_GE(bytes.size(), items.size());
    // Row items are the last thing in the file, so the expected bytes are compared with its tail.
    EXPECT_TRUE(std::equal(items.begin(), items.end(), bytes.end() - items.size()));

    file.Rewind();
    HRTM back = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 1, nullptr, nullptr), 1);
    ASSERT_EQ(rtm_get_nrows(back), static_cast<UINT>(kRows));
    for (UINT i = 0; i < kRows; ++i) {
        const HRTMROW a = rtm_nth_row(t, i), b = rtm_nth_row(back, i);
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(rtm_is_null(c, a), rtm_is_null(c, b)) << i << " " << c;
            ASSERT_EQ(rtm_row_val_size(c, a), rtm_row_val_size(c, b)) << i << " " << c;
        }
        ASSERT_EQ(rtm_row_val(0, a), rtm_row_val(0, b)) << i;
        ASSERT_EQ(rtm_row_val(1, a), rtm_row_val(1, b)) << i;
        ASSERT_EQ(TextOf(2, a), TextOf(2, b)) << i;
        const RTM_VAL da = rtm_row_val(3, a), db = rtm_row_val(3, b);
        // Dates are read as pointers, which differ between the tables. First both sides must agree
        // on whether there is one, since -1 is no address to compare from.
        ASSERT_EQ(da == -1, db == -1) << i;
        if (da != -1) {
            ASSERT_EQ(std::memcmp(reinterpret_cast<const void*>(da),
                                  reinterpret_cast<const void*>(db), sizeof(RTMDATETIME)),
                      0)
                << i;
        }
    }
}

// A text read from a file ends at the first NUL of its value, wherever that lies, and takes the
// whole value when it holds none.
TEST_F(TableFile, TextsEndAtTheirFirstNul) {
    struct Case {
        size_t value; // bytes of the entry's value
        size_t nul;   // where a NUL goes in it; `value` for none at all
    };
    std::vector<Case> cases;
    // The inner loop runs up to the value's length itself, which stands for no NUL, so a value of
    // 3 bytes gives four cases.
    for (size_t value = 1; value <= 20; ++value)
        for (size_t nul = 0; nul <= value; ++nul)
            cases.push_back({value, nul});
    const HRTM t = rtm_create("t", 0, 1);
    rtm_col_add(t, RTM_STRING, "s");
    for (const Case& c : cases)
        rtm_row_set(t, rtm_row_add(t), 0, Text(std::string(c.value - 1, 'a').c_str()));
    ASSERT_EQ(rtm_write(file.Handle(), t, 1, -1, -1, nullptr, nullptr), 1);
    std::vector<uint8_t> bytes = file.Bytes();
    // Past the header, name and column items; each row item's value starts 7 bytes in.
    size_t at = 0;
    // Steps over three items by their lengths: 4 bytes of item head plus the 16-bit length found
    // at offset 2.
    for (int skip = 0; skip < 3; ++skip)
        at += 4 + (bytes[at + 2] | bytes[at + 3] << 8);
    for (const Case& c : cases) {
        uint8_t* value = &bytes[at + 7];
        // The closing NUL is overwritten first and the wanted NUL set after it, because both may
        // fall on the last byte. With 3 bytes, a NUL at 2 gives "aa", at 1 gives "a", and none
        // gives "aaz".
        value[c.value - 1] = 'z';
        if (c.nul < c.value) value[c.nul] = 0;
        at += 4 + (bytes[at + 2] | bytes[at + 3] << 8);
    }
    file.Replace(bytes);

    int before = rtm_memory_used();
    HRTM back = 0;
    ASSERT_EQ(rtm_read(file.Handle(), &back, 1, nullptr, nullptr), 1);
    const int readMemory = rtm_memory_used() - before;
    // The same texts set one by one: the memory estimate counts each text's stored length.
    before = rtm_memory_used();
    // Has the same name, column and row count as the table read, so a difference in memory can
    // come from the texts alone.
    const HRTM same = rtm_create("t", 0, 1);
    rtm_col_add(same, RTM_STRING, "s");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        std::string expected = std::string(c.value - 1, 'a') + 'z';
        // Cuts the text at the NUL, or leaves it whole when the position equals the size.
        expected.resize(std::min(c.nul, c.value));
        EXPECT_EQ(TextOf(0, rtm_nth_row(back, static_cast<UINT>(i))), expected)
            << c.value << " " << c.nul;
        rtm_row_set(same, rtm_row_add(same), 0, Text(expected.c_str()));
    }
    // Comparing texts would not notice a stored length that runs past the first NUL; the memory
    // estimate does.
    EXPECT_EQ(readMemory, rtm_memory_used() - before);
}
