/*
 * Checks how cells store, return and release their values, by writing through the rtm_* functions
 * and reading back through them. Each test builds its own tables, and the second argument of
 * rtm_create decides how many leading rows may live in the row cache. Several tests repeat the
 * same steps on a cached row and on one outside, because both must behave alike. Later tests hold
 * text pointers across other changes, count memory exactly, and compare a long mixed run with
 * plain strings. Row handles are sometimes built by adding multiples of 0x10000, which moves the
 * row number without touching the table index.
 */
#include <cstring>

#include "fixture.h"
#include "platform/win/crtheap.h"

using Cells = RowTableTest;

namespace {
// Month and day stay zero, which is enough for searches because those two fields are not compared.
// Tests that need them set them afterwards.
RTMDATETIME Date(int year, int yearday, int hour = 0, int minute = 0, int second = 0) {
    RTMDATETIME d{};
    d.year = year;
    d.yearday = yearday;
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    return d;
}
// What happens to the pointed-to data depends on the column: dates are copied, while a blob block
// passes into the cell's ownership.
RTM_VAL Ptr(const void* p) {
    return reinterpret_cast<RTM_VAL>(p);
}

// Memory estimate of a table made of the given rows-in-cache and one row of "Rows In Cache".
int RowsInCacheOf(HRTM t) {
    // The list is itself a table, with the handle in column 0 and the cached row count in column
    // 3. It has to be deleted here or it would stay alive beside the tables under test. A table
    // that is not listed gives -1.
    const HRTM list = rtm_rtm_list();
    int kept = -1;
    for (HRTMROW r = rtm_nth_row(list, 0); r; r = rtm_row_next(list, r))
        if (static_cast<HRTM>(rtm_row_val(0, r)) == t) kept = static_cast<int>(rtm_row_val(3, r));
    rtm_delete(list);
    return kept;
}
} // namespace

// Columns are added in the order of the type constants, so column 0 is the 16-bit integer, 2 the
// string, 3 the date, 4 the blob and 5 the nested table.
TEST_F(Cells, EmptyValuesPerType) {
    const HRTM t = rtm_create("t", 0, 0);
    for (int type = RTM_INT16; type <= RTM_NESTED; ++type)
        rtm_col_add(t, type, "c");
    const HRTMROW row = rtm_row_add(t);
    EXPECT_EQ(rtm_row_val(0, row), 0);
    EXPECT_EQ(rtm_row_val(1, row), 0);
    EXPECT_EQ(TextOf(2, row), "");
    // A date without value reads as -1, where the other numeric reads here give 0.
    EXPECT_EQ(rtm_row_val(3, row), -1);
    EXPECT_EQ(rtm_row_val(4, row), 0);
    EXPECT_EQ(rtm_row_val(5, row), 0);
    // A string's size counts its terminator, so the empty text has size 1. A date has its fixed
    // size of 36 even when unset.
    EXPECT_EQ(rtm_row_val_size(2, row), 1);
    EXPECT_EQ(rtm_row_val_size(4, row), 0);
    EXPECT_EQ(rtm_row_val_size(3, row), 36);
    EXPECT_TRUE(Warnings().empty());
}

// The cache holds one row, so the first row is inside it and the second outside.
TEST_F(Cells, Int16KeepsTheLowWordInAndOutOfTheCache) {
    const HRTM t = rtm_create("t", 1, 0);
    rtm_col_add(t, RTM_INT16, "small");
    rtm_col_add(t, RTM_INT32, "big");
    const HRTMROW cached = rtm_row_add(t), outside = rtm_row_add(t);
    for (HRTMROW r : {cached, outside}) {
        rtm_row_set(t, r, 0, 70000);
        rtm_row_set(t, r, 1, -70000);
        // 70000 - 65536 = 4464 is what the low 16 bits keep, while the 32-bit neighbour holds its
        // value whole.
        EXPECT_EQ(rtm_row_val(0, r), 4464);
        EXPECT_EQ(rtm_row_val(1, r), -70000);
        // The low word of -2 is 0xFFFE, so reading it back as -2 shows that the sign is extended.
        rtm_row_set(t, r, 0, -2);
        EXPECT_EQ(rtm_row_val(0, r), -2);
        EXPECT_EQ(rtm_row_val_size(0, r), 2);
        EXPECT_EQ(rtm_row_val_size(1, r), 4);
    }
}

// While the flag is set, a string reads as empty and an integer as 0, whatever was stored before.
TEST_F(Cells, NullHidesTheValueUntilSetAgain) {
    const HRTM t = rtm_create("t", 4, 0);
    rtm_col_add(t, RTM_STRING, "s");
    rtm_col_add(t, RTM_INT32, "n");
    const HRTMROW r = rtm_row_add(t);
    rtm_row_set(t, r, 0, Text("hello"));
    rtm_row_set(t, r, 1, 42);
    EXPECT_NE(rtm_set_null(t, r, 0), 0);
    EXPECT_NE(rtm_set_null(t, r, 1), 0);
    EXPECT_EQ(rtm_is_null(0, r), 1);
    EXPECT_EQ(TextOf(0, r), "");
    EXPECT_EQ(rtm_row_val(1, r), 0);
    // Setting a value clears the NULL flag, with no separate call needed.
    rtm_row_set(t, r, 1, 7);
    EXPECT_EQ(rtm_is_null(1, r), 0);
    EXPECT_EQ(rtm_row_val(1, r), 7);
    // A column that does not exist makes rtm_set_null report 0, and its cell does not count as
    // NULL.
    EXPECT_EQ(rtm_set_null(t, r, 9), 0);
    EXPECT_EQ(rtm_is_null(9, r), 0);
}

TEST_F(Cells, InitNullColumnStartsEveryCellNull) {
    const HRTM t = rtm_create("t", 2, 0);
    rtm_col_add(t, RTM_INT32, "n");
    rtm_col_add(t, RTM_INT32, "m");
    // The flag is set before any row exists, so each row added below starts with NULL in column 0
    // but not in column 1.
    rtm_col_init_null(t, 0);
    for (int i = 0; i < 4; ++i)
        rtm_row_add(t); // rows 0, 1 cached, 2, 3 outside
    for (UINT i = 0; i < 4; ++i) {
        const HRTMROW r = rtm_nth_row(t, i);
        EXPECT_EQ(rtm_is_null(0, r), 1) << i;
        EXPECT_EQ(rtm_is_null(1, r), 0) << i;
        rtm_row_set(t, r, 0, 5);
        EXPECT_EQ(rtm_is_null(0, r), 0) << i;
    }
    // Emptying the table keeps the columns and their flags, so the next row starts NULL again.
    rtm_set_empty(t);
    rtm_row_add(t);
    EXPECT_EQ(rtm_is_null(0, rtm_nth_row(t, 0)), 1);
}

TEST_F(Cells, CallerFlagsAndTheLibraryBit) {
    const HRTM t = rtm_create("t", 0, 0);
    rtm_col_add(t, RTM_STRING, "s");
    const HRTMROW r0 = rtm_row_add(t), r1 = rtm_row_add(t);
    EXPECT_NE(rtm_set_flag(t, r0, 0, 0x10, 1), 0);
    EXPECT_EQ(rtm_is_flag_set(0, r0, 0x10), 0x10);
    EXPECT_EQ(rtm_is_flag_set(0, r1, 0x10), 0);
    rtm_set_flag(t, 0, 0, 0x20, 1); // every row
    // The call for one row and the call for every row add up: 0x10 | 0x20 = 0x30 in r0, and 0x20
    // alone in r1.
    EXPECT_EQ(rtm_is_flag_set(0, r0, 0x30), 0x30);
    EXPECT_EQ(rtm_is_flag_set(0, r1, 0x30), 0x20);
    // Clearing removes just the named bit and leaves 0x20 in place.
    rtm_set_flag(t, r0, 0, 0x10, 0);
    EXPECT_EQ(rtm_is_flag_set(0, r0, 0x30), 0x20);
    // The library's own bit cannot be set by callers.
    rtm_set_flag(t, r1, 0, RTM_FLAG_LIBRARY, 1);
    EXPECT_EQ(rtm_is_flag_set(0, r1, RTM_FLAG_LIBRARY), 0);
    EXPECT_EQ(rtm_set_flag(t, r0, 3, 1, 1), 0);
}

TEST_F(Cells, CacheKeepsRowsWithinItsBudget) {
    const HRTM small = rtm_create("small", 100, 0);
    rtm_col_add(small, RTM_STRING, "s");
    rtm_col_add(small, RTM_INT32, "n");
    rtm_row_add(small);
    EXPECT_EQ(rtm_get_nrows(small), 1u);
    // 8192 / 34 = 240 rows would fit: 100 are kept, but only one row exists.
    EXPECT_EQ(RowsInCacheOf(small), 1);
    for (int i = 0; i < 150; ++i)
        rtm_row_add(small);
    // Now 151 rows exist, so the limit given to rtm_create decides: 100 are cached although the
    // budget would hold 240.
    EXPECT_EQ(RowsInCacheOf(small), 100);

    // With 300 string columns a single row is wider than the cache budget, so no row is cached.
    // Cells then have to work without the cache, as the last column shows.
    const HRTM wide = rtm_create("wide", 100, 0);
    for (int i = 0; i < 300; ++i)
        rtm_col_add(wide, RTM_STRING, "s");
    const HRTMROW r = rtm_row_add(wide);
    EXPECT_EQ(RowsInCacheOf(wide), 0);
    rtm_row_set(wide, r, 299, Text("still stored"));
    EXPECT_EQ(TextOf(299, r), "still stored");
}

TEST_F(Cells, CachedStringsShareOneAreaPerColumn) {
    const HRTM t = rtm_create("t", 8, 0);
    rtm_col_add(t, RTM_STRING, "s");
    std::vector<HRTMROW> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(rtm_row_add(t));
    // Three 7-character texts take 24 bytes; the fourth goes to the heap.
    for (int i = 0; i < 4; ++i)
        rtm_row_set(t, rows[i], 0, Text("abcdefg"));
    // The library bit is clear while a text lies in the shared area. Each text takes 7 characters
    // and a terminator, so three of them fill the 24 bytes exactly, and the fourth carries the bit
    // because it had to go elsewhere.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rtm_is_flag_set(0, rows[i], RTM_FLAG_LIBRARY), 0) << i;
    EXPECT_EQ(rtm_is_flag_set(0, rows[3], RTM_FLAG_LIBRARY), RTM_FLAG_LIBRARY);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TextOf(0, rows[i]), "abcdefg");
    // A 24-character text needs 25 bytes and never fits.
    const HRTM u = rtm_create("u", 8, 0);
    rtm_col_add(u, RTM_STRING, "s");
    const HRTMROW ur = rtm_row_add(u);
    rtm_row_set(u, ur, 0, Text("abcdefghijklmnopqrstuvwx"));
    EXPECT_EQ(rtm_is_flag_set(0, ur, RTM_FLAG_LIBRARY), RTM_FLAG_LIBRARY);
}

TEST_F(Cells, LastAreaStringGivesItsBytesBack) {
    const HRTM t = rtm_create("t", 8, 0);
    rtm_col_add(t, RTM_STRING, "s");
    const HRTMROW r0 = rtm_row_add(t), r1 = rtm_row_add(t);
    rtm_row_set(t, r0, 0, Text("first"));
    rtm_row_set(t, r1, 0, Text("second"));
    const auto* where = reinterpret_cast<const char*>(rtm_row_val(0, r1));
    // Setting the most recent text again reuses its bytes.
    rtm_row_set(t, r1, 0, Text("third!"));
    EXPECT_EQ(reinterpret_cast<const char*>(rtm_row_val(0, r1)), where);
    // Replacing an older text does not: its bytes stay used.
    rtm_row_set(t, r0, 0, Text("fourth"));
    EXPECT_EQ(rtm_is_flag_set(0, r0, RTM_FLAG_LIBRARY), 0);
    EXPECT_NE(reinterpret_cast<const char*>(rtm_row_val(0, r0)), where);
    EXPECT_EQ(TextOf(0, r0), "fourth");
    EXPECT_EQ(TextOf(0, r1), "third!");
}

TEST_F(Cells, SettingACellFromItsOwnValue) {
    const HRTM t = rtm_create("t", 4, 0);
    rtm_col_add(t, RTM_STRING, "s");
    rtm_col_add(t, RTM_BLOB, "b");
    const HRTMROW r = rtm_row_add(t);
    rtm_row_set(t, r, 0, Text("self"));
    // The source pointer leads into the cell's own storage. Releasing the old text before copying
    // would destroy the new one.
    rtm_row_set(t, r, 0, rtm_row_val(0, r));
    EXPECT_EQ(TextOf(0, r), "self");
    // Blocks for blob cells come from crt_malloc because the cell takes them over and later frees
    // and measures them through that heap. The test must not free them itself.
    void* block = crt_malloc(3);
    std::memcpy(block, "abc", 3);
    rtm_row_set(t, r, 1, Ptr(block));
    rtm_row_set(t, r, 1, Ptr(block)); // the same block again must not be freed
    EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(rtm_row_val(1, r)), "abc", 3), 0);
}

TEST_F(Cells, StringCatAppendsOnlyToCellsWithValue) {
    const HRTM t = rtm_create("t", 4, 0);
    rtm_col_add(t, RTM_STRING, "s");
    rtm_col_add(t, RTM_INT32, "n");
    const HRTMROW cached = rtm_row_add(t);
    // This makes five rows with a cache of four, so row 4 is the one outside.
    for (int i = 0; i < 4; ++i)
        rtm_row_add(t);
    const HRTMROW outside = rtm_nth_row(t, 4);
    for (HRTMROW r : {cached, outside}) {
        rtm_row_set(t, r, 0, Text("abc"));
        rtm_string_cat(t, r, 0, "def");
        // The joined text has 6 + 37 = 43 characters and needs 44 bytes, more than the 24-byte
        // area. The cached cell therefore has to move its text out while appending.
        rtm_string_cat(t, r, 0, "-and-a-much-longer-tail-than-the-area");
        EXPECT_EQ(TextOf(0, r), "abcdef-and-a-much-longer-tail-than-the-area");
    }
    // An append to a cell that was never set is dropped, not treated as a set.
    const HRTMROW neverSet = rtm_row_add(t); // past every row that was set
    rtm_string_cat(t, neverSet, 0, "x");
    EXPECT_EQ(TextOf(0, neverSet), "");
    // A NULL cell ignores the append too and still reads as empty.
    rtm_set_null(t, cached, 0);
    rtm_string_cat(t, cached, 0, "x");
    EXPECT_EQ(TextOf(0, cached), "");
    rtm_string_cat(t, cached, 1, "x"); // not a string column: nothing
}

TEST_F(Cells, DatesAreCopiedAndComparedByTheirOwnFields) {
    const HRTM t = rtm_create("t", 0, 0);
    rtm_col_add(t, RTM_DATETIME, "d");
    const HRTMROW r = rtm_row_add(t), unset = rtm_row_add(t);
    RTMDATETIME d = Date(99, 40, 12, 30, 15);
    d.month = 1;
    d.day = 10;
    rtm_row_set(t, r, 0, Ptr(&d));
    d.year = 0; // the table keeps its own copy
    const auto* stored = reinterpret_cast<const RTMDATETIME*>(rtm_row_val(0, r));
    EXPECT_EQ(stored->year, 99);
    EXPECT_EQ(stored->day, 10);
    // The second row got no date, so it reads as -1 and not as a pointer. Callers have to check
    // for that before they dereference.
    EXPECT_EQ(rtm_row_val(0, unset), -1);

    // The stored date has month 1 and day 10 while this one has zeros, and it must still be found.
    // The year, the day of the year and the time decide.
    RTMDATETIME same = Date(99, 40, 12, 30, 15); // month and day are not compared
    RTMDATETIME later = Date(99, 40, 12, 31, 0);
    EXPECT_NE(rtm_find_row(t, 0, Ptr(&same)), 0u);
    EXPECT_EQ(rtm_find_row(t, 0, Ptr(&later)), 0u);
    // The unset row reads as -1, yet searching for -1 must not find it.
    EXPECT_EQ(rtm_find_row(t, 0, -1), 0u); // a date without value never matches
    EXPECT_EQ(rtm_row_val_size(0, r), 36);
}

TEST_F(Cells, BlobsAreOwnedAndSizedByTheHeap) {
    const HRTM t = rtm_create("t", 0, 0);
    rtm_col_add(t, RTM_BLOB, "b");
    const HRTMROW r = rtm_row_add(t);
    void* block = crt_malloc(5);
    std::memcpy(block, "12345", 5);
    rtm_row_set(t, r, 0, Ptr(block));
    // No length is passed with the block, so the size of 5 comes from the heap that allocated it.
    EXPECT_EQ(rtm_row_val_size(0, r), 5);
    void* other = crt_malloc(2);
    rtm_row_set(t, r, 0, Ptr(other)); // frees the first block (ASan would report otherwise)
    EXPECT_EQ(rtm_row_val_size(0, r), 2);
    // Setting 0 leaves the cell without a block, so its size goes back to 0.
    rtm_row_set(t, r, 0, 0);
    EXPECT_EQ(rtm_row_val_size(0, r), 0);
}

// Storing a table handle in a cell makes the cell its owner. A null name from rtm_name is the sign
// that a table is gone.
TEST_F(Cells, NestedTablesLiveAndDieWithTheirCell) {
    const HRTM parent = rtm_create("parent", 4, 0);
    rtm_col_add(parent, RTM_NESTED, "child");
    const HRTMROW r = rtm_row_add(parent);
    const HRTM child = rtm_create("child", 0, 0);
    rtm_row_set(parent, r, 0, child);
    EXPECT_EQ(static_cast<HRTM>(rtm_row_val(0, r)), child);
    const HRTM second = rtm_create("second", 0, 0);
    rtm_row_set(parent, r, 0, second); // releases the first child
    EXPECT_EQ(rtm_name(child), nullptr);
    // Deleting the parent takes the table still held in its cell along.
    rtm_delete(parent);
    EXPECT_EQ(rtm_name(second), nullptr);
}

TEST_F(Cells, TruncateAndSetEmptyReleaseCells) {
    const HRTM t = rtm_create("t", 2, 0);
    rtm_col_add(t, RTM_INT32, "n");
    rtm_col_add(t, RTM_NESTED, "child");
    for (int i = 0; i < 5; ++i) {
        const HRTMROW r = rtm_row_add(t);
        rtm_row_set(t, r, 0, i + 1);
        rtm_row_set(t, r, 1, rtm_create("child", 0, 0));
    }
    // The handle has to be read before the cell is set to NULL, since the cell no longer gives it
    // out afterwards.
    const HRTM lastChild = static_cast<HRTM>(rtm_row_val(1, rtm_nth_row(t, 4)));
    // A NULL cell's hidden table goes too.
    rtm_set_null(t, rtm_nth_row(t, 4), 1);
    // The argument is how many rows to drop from the end, not how many to keep: 5 - 2 = 3. Row 2
    // was set to i + 1 = 3 and must survive.
    rtm_truncate(t, 2);
    EXPECT_EQ(rtm_get_nrows(t), 3u);
    EXPECT_EQ(rtm_name(lastChild), nullptr);
    EXPECT_EQ(rtm_row_val(0, rtm_nth_row(t, 2)), 3);
    // Rows added after truncating start empty, not NULL.
    const HRTMROW again = rtm_row_add(t);
    EXPECT_EQ(rtm_is_null(1, again), 0);
    EXPECT_EQ(rtm_row_val(0, again), 0);

    // Dropping 0 rows changes nothing, and dropping more than there are empties the table while
    // its columns remain.
    rtm_truncate(t, 0);
    EXPECT_EQ(rtm_get_nrows(t), 4u);
    rtm_truncate(t, 10);
    EXPECT_EQ(rtm_get_nrows(t), 0u);
    EXPECT_EQ(rtm_get_ncols(t), 2);
    // Every child was owned by a removed cell, so none may be left under that name.
    EXPECT_EQ(rtm_find("child"), 0u);
    const HRTMROW fresh = rtm_row_add(t);
    EXPECT_EQ(rtm_row_val(0, fresh), 0);
}

TEST_F(Cells, CellWarningsOfRowVal) {
    const HRTM t = rtm_create("t", 0, 0);
    rtm_col_add(t, RTM_INT32, "n");
    const HRTMROW r = rtm_row_add(t);
    EXPECT_EQ(rtm_row_val(0, 0), -1);
    // Adding 0x10000 gives the handle of row 1 while only row 0 exists.
    EXPECT_EQ(rtm_row_val(0, r + 0x10000), -1);
    EXPECT_EQ(rtm_row_val(1, r), -1);
    // Setting past the row count is accepted; reading it is not.
    rtm_row_set(t, r + 0x50000, 0, 9);
    // The size call does not look at the row count, so it sees the value just stored at row 5.
    EXPECT_EQ(rtm_row_val_size(0, r + 0x50000), 4);
    rtm_delete(t);
    EXPECT_EQ(rtm_row_val(0, r), -1);
    // The four failed reads each leave one warning, in call order. The write to row 5 and its size
    // query add none.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Internal error. Null row handle",
                                                    "Internal error. Invalid row handle",
                                                    "Internal error. Invalid column number",
                                                    "Internal error. Reference to deleted RTM"}));
}

TEST_F(Cells, MemoryEstimateFollowsTheStores) {
    const HRTM t = rtm_create("mem", 0, 0); // name 3, no cache
    rtm_col_add(t, RTM_INT32, "n");         // name 1
    rtm_col_add(t, RTM_DATETIME, "d");      // name 1
    const HRTMROW r = rtm_row_add(t);
    rtm_row_set(t, r, 0, 1);
    RTMDATETIME d = Date(100, 1);
    // One date is counted as room for 64 dates, 36 * 64 = 2304 bytes, whereas the integer column
    // counts 4 bytes for its single value.
    rtm_row_set(t, r, 1, Ptr(&d));
    // Table 3 + 4*2 + 0 + 97; int column 1 + 1 flag byte + 1 + 81 + 4; date column
    // 1 + 1 + 1 + 69 + 36 * 64 (capacity of row 0).
    EXPECT_EQ(rtm_memory_used(), (3 + 8 + 97) + (1 + 1 + 1 + 81 + 4) + (1 + 1 + 1 + 69 + 36 * 64));
}

// A text handed out by rtm_row_val stays where it is until its own cell changes: thousands of
// other rows set, overwritten, appended to and emptied around it do not move it.
TEST_F(Cells, TextPointersStayValidUntilTheirCellChanges) {
    // The last argument does not create a column: the string column added next still gets index 0.
    const HRTM t = rtm_create("t", 0, 1);
    rtm_col_add(t, RTM_STRING, "s");
    const HRTMROW first = rtm_row_add(t);
    rtm_row_set(t, first, 0, Text("short"));
    const char* held = reinterpret_cast<const char*>(rtm_row_val(0, first));
    for (int i = 1; i < 5000; ++i) {
        const HRTMROW r = rtm_row_add(t);
        // Lengths run from 0 to 39 and the doubled texts reach 78, so cells both fit and outgrow
        // the space they had.
        const std::string text(static_cast<size_t>(i % 40), char('a' + i % 26));
        rtm_row_set(t, r, 0, Text(text.c_str()));
        if (i % 3 == 0) rtm_row_set(t, r, 0, Text((text + text).c_str()));
        if (i % 5 == 0) rtm_string_cat(t, r, 0, "tail");
        // This drops the row just added. At least two rows exist at this point, so the first row
        // is never the one removed.
        if (i % 7 == 0) rtm_truncate(t, 1);
    }
    EXPECT_STREQ(held, "short");
    EXPECT_EQ(reinterpret_cast<const char*>(rtm_row_val(0, first)), held);
}

// Overwriting, appending (also a cell's own text to itself) and emptying give the texts that
// strings would, and the memory estimate counts each stored text's length + 4 as before.
TEST_F(Cells, TextsOverwrittenAppendedAndEmptied) {
    const HRTM t = rtm_create("t", 0, 1); // name 1, no cache
    rtm_col_add(t, RTM_STRING, "s");      // name 1
    const HRTMROW a = rtm_row_add(t), b = rtm_row_add(t);
    // The baseline is taken with both rows present but no text set, so the difference below is
    // what the texts add.
    const int empty = rtm_memory_used();
    rtm_row_set(t, a, 0, Text("a much longer text"));
    rtm_row_set(t, b, 0, Text("bee"));
    rtm_row_set(t, a, 0, Text("shorter")); // in place
    // These 34 characters exceed the 18 of the first text, so they cannot go where it was.
    rtm_row_set(t, a, 0, Text("longer than before, somewhere else"));
    rtm_row_set(t, b, 0, rtm_row_val(0, b)); // from itself
    EXPECT_EQ(TextOf(0, a), "longer than before, somewhere else");
    EXPECT_EQ(TextOf(0, b), "bee");
    std::string expected = "bee";
    for (int i = 0; i < 12; ++i) {
        // The appended text is the cell's own, so it must stay readable while the cell grows.
        // Twelve doublings take 3 characters to 3 * 4096 = 12288.
        rtm_string_cat(t, b, 0, reinterpret_cast<const char*>(rtm_row_val(0, b)));
        expected += expected;
    }
    rtm_string_cat(t, b, 0, "!");
    expected += "!";
    EXPECT_EQ(TextOf(0, b), expected);
    // Two stored texts: 2 flag bytes more than the empty table, and each text's length + 4.
    EXPECT_EQ(rtm_memory_used() - empty, 2 + (34 + 4) + static_cast<int>(expected.size() + 4));

    rtm_row_set(t, a, 0, Text(""));
    EXPECT_EQ(TextOf(0, a), "");
    rtm_set_empty(t);
    // The new row takes the number of a row that held text, and must not show it.
    EXPECT_EQ(TextOf(0, rtm_row_add(t)), "");
    const HRTMROW again = rtm_row_add(t);
    rtm_row_set(t, again, 0, Text("again"));
    EXPECT_EQ(TextOf(0, again), "again");
}

// Texts of every length from empty to well past a chunk of the store, set in rising and falling
// order, each read back whole.
TEST_F(Cells, TextsOfEveryLengthKeepTheirBytes) {
    const HRTM t = rtm_create("t", 0, 1);
    rtm_col_add(t, RTM_STRING, "s");
    std::vector<std::string> texts;
    // Each text is filled with a letter of its own, taken from its position in the list, so bytes
    // that end up in the wrong cell show.
    for (size_t length : {1000, 0, 5, 300, 17000, 70000, 255, 256, 16384, 65536, 12})
        texts.push_back(std::string(length, char('a' + texts.size())));
    for (const std::string& text : texts)
        rtm_row_set(t, rtm_row_add(t), 0, Text(text.c_str()));
    // Reading starts after all texts are stored, so a later text that overwrote an earlier one is
    // noticed.
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(TextOf(0, rtm_nth_row(t, static_cast<UINT>(i))), texts[i]) << i;
}

// A long mixed run of sets, appends (also of a cell's own text), sets from a cell's own text,
// truncations and emptying, on a table with and without a row cache, reads back as the same run
// on plain strings does. Appends go only to cells that were set, which have a value.
TEST_F(Cells, TextCellsFollowAModelThroughMixedChanges) {
    // The set flag tells an empty text from a cell that never got a value. An append to the latter
    // is dropped by the table, but the model would add it.
    struct Cell {
        std::string text;
        bool set = false;
    };
    for (UINT cache : {0u, 8u}) {
        const HRTM t = rtm_create("t", cache, 1);
        rtm_col_add(t, RTM_STRING, "s");
        std::vector<Cell> model;
        // The fixed seed makes both passes and every run repeat the same sequence of numbers, so a
        // failure can be reproduced.
        uint32_t seed = 12345;
        const auto next = [&](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            // The low 8 bits are dropped because they repeat quickly in this kind of generator.
            // The result lies in 0 to n - 1, and n must not be 0.
            return (seed >> 8) % n;
        };
        for (int step = 0; step < 20000; ++step) {
            if (model.size() < 300 && next(4) == 0) {
                rtm_row_add(t);
                model.emplace_back();
            }
            // Without a row there is nothing to pick, and next(0) below would divide by zero.
            if (model.empty()) continue;
            const UINT row = next(static_cast<uint32_t>(model.size()));
            // No ordering is set on the table, so position, row number and model index are the
            // same.
            const HRTMROW r = rtm_nth_row(t, row);
            Cell& cell = model[row];
            switch (next(8)) {
            case 0:
            case 1:
            case 2: {
                const std::string text(next(60), char('a' + next(26)));
                rtm_row_set(t, r, 0, Text(text.c_str()));
                cell = {text, true};
                break;
            }
            case 3:
                // The size limits keep repeated appends and doublings from growing without end: a
                // cell of at most 1000 characters doubles to at most 2000, and one of 2000 can
                // still take 3 more.
                if (!cell.set || cell.text.size() > 2000) break;
                rtm_string_cat(t, r, 0, "xyz");
                cell.text += "xyz";
                break;
            case 4:
                if (!cell.set || cell.text.size() > 1000) break;
                rtm_string_cat(t, r, 0, reinterpret_cast<const char*>(rtm_row_val(0, r)));
                cell.text += cell.text;
                break;
            case 5:
                if (!cell.set) break;
                // The cell is set from its own text, so the model stays as it is.
                rtm_row_set(t, r, 0, rtm_row_val(0, r));
                break;
            case 6:
                if (next(20) == 0) {
                    // n runs from 1 to the number of rows, so the subtraction below cannot wrap,
                    // and the table may end up empty.
                    const UINT n = 1 + next(static_cast<uint32_t>(model.size()));
                    rtm_truncate(t, n);
                    model.resize(model.size() - n);
                }
                break;
            default:
                // Emptying is kept rare, about one step in 8 * 200 = 1600, so the table has time
                // to fill up between.
                if (next(200) == 0) {
                    rtm_set_empty(t);
                    model.clear();
                }
                break;
            }
        }
        // The counts must agree before the texts are compared, since the loop asks the table for
        // each row in the model.
        ASSERT_EQ(rtm_get_nrows(t), model.size());
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(TextOf(0, rtm_nth_row(t, static_cast<UINT>(i))), model[i].text)
                << cache << " " << i;
        rtm_delete(t);
    }
}
