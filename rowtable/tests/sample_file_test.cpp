// The stored table file data/sample_tables.rtm: the writer must still produce it byte for byte and
// the reader must still read it back into tables equal to the ones that were written.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "fixture.h"
#include "sample_tables.h"
#include "scratch_file.h"

namespace {

std::vector<uint8_t> StoredFile() {
    std::ifstream in(SUITE_TEST_DATA "/sample_tables.rtm", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Hex(const void* bytes, int size) {
    std::string text;
    char pair[3];
    for (int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<const unsigned char*>(bytes)[i]);
        text += pair;
    }
    return text;
}

std::string DescribeRows(HRTM table, const std::vector<UINT>& rows, bool flagBytes,
                         RTMROWFILTER nestedFilter = nullptr);

// One line per cell: NULL bit (or the whole flag byte), value size and value; nested tables by
// their content (the rows that the filter keeps), not their handle.
std::string DescribeCell(HRTM table, int column, HRTMROW row, bool flagBytes,
                         RTMROWFILTER nestedFilter) {
    std::string text = flagBytes ? "flags " + std::to_string(rtm_is_flag_set(column, row, 0xFF))
                                 : "null " + std::to_string(rtm_is_null(column, row));
    const int size = rtm_row_val_size(column, row);
    const RTM_VAL value = rtm_row_val(column, row);
    text += " size " + std::to_string(size) + " ";
    switch (rtm_col_type(table, column)) {
    case RTM_STRING:
        return text + "'" + reinterpret_cast<const char*>(value) + "'";
    case RTM_DATETIME:
        if (value == -1) return text + "none";
        return text + Hex(reinterpret_cast<const void*>(value), size);
    case RTM_BLOB:
        // A block of no bytes is stored as a cell without value.
        if (size == 0) return text + "none";
        return text + Hex(reinterpret_cast<const void*>(value), size);
    case RTM_NESTED: {
        if (!value) return text + "none";
        const HRTM nested = static_cast<HRTM>(value);
        std::vector<UINT> kept;
        for (UINT i = 0; i < rtm_get_nrows(nested); ++i)
            if (!nestedFilter || nestedFilter(rtm_nth_row(nested, i), nullptr)) kept.push_back(i);
        return text + "{\n" + DescribeRows(nested, kept, flagBytes, nestedFilter) + "}";
    }
    default:
        return text + std::to_string(value);
    }
}

// The table's name, columns and the given rows (positions in its order), numbered from 0.
std::string DescribeRows(HRTM table, const std::vector<UINT>& rows, bool flagBytes,
                         RTMROWFILTER nestedFilter) {
    std::string text = std::string("table '") + rtm_name(table) + "'\n";
    for (int c = 0; c < rtm_get_ncols(table); ++c)
        text += "column " + std::to_string(rtm_col_type(table, c)) + " '" + rtm_col_name(table, c) +
                "' hidden " + std::to_string(rtm_is_hidden(table, c)) + "\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const HRTMROW row = rtm_nth_row(table, rows[i]);
        for (int c = 0; c < rtm_get_ncols(table); ++c)
            text += "row " + std::to_string(i) + " column " + std::to_string(c) + ": " +
                    DescribeCell(table, c, row, flagBytes, nestedFilter) + "\n";
    }
    return text;
}

std::string DescribeAll(HRTM table, bool flagBytes) {
    std::vector<UINT> all(rtm_get_nrows(table));
    for (UINT i = 0; i < all.size(); ++i)
        all[i] = i;
    return DescribeRows(table, all, flagBytes);
}

// Compares two descriptions and reports the first line that differs, not the whole text.
::testing::AssertionResult SameText(const std::string& a, const std::string& b) {
    size_t line = 1, at = 0;
    while (at < a.size() || at < b.size()) {
        const size_t ea = std::min(a.find('\n', at), a.size());
        const size_t eb = std::min(b.find('\n', at), b.size());
        if (a.compare(at, ea - at, b, at, eb - at) != 0)
            return ::testing::AssertionFailure()
                   << "line " << line << ": '" << a.substr(at, ea - at) << "' against '"
                   << b.substr(at, eb - at) << "'";
        at = ea + 1;
        ++line;
    }
    return ::testing::AssertionSuccess();
}

std::vector<UINT> Range(UINT from, UINT to) {
    std::vector<UINT> rows;
    for (UINT n = from; n <= to; ++n)
        rows.push_back(n);
    return rows;
}

class SampleFile : public RowTableTest {
  protected:
    ScratchFile file;
};

} // namespace

TEST_F(SampleFile, TheWriterReproducesTheStoredFile) {
    const std::vector<uint8_t> stored = StoredFile();
    ASSERT_FALSE(stored.empty());
    const sample::Tables tables = sample::MakeSampleTables();
    ASSERT_EQ(sample::WriteSampleTables(file.Handle(), tables), 1);
    const std::vector<uint8_t> written = file.Bytes();
    ASSERT_EQ(written.size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        ASSERT_EQ(written[i], stored[i]) << "first difference at byte " << i;
    EXPECT_EQ(file.Position(), static_cast<LONG>(stored.size()));
}

TEST_F(SampleFile, TheReaderReadsTheStoredFileBackAsWritten) {
    const sample::Tables tables = sample::MakeSampleTables();
    file.Replace(StoredFile());

    std::vector<UINT> filtered;
    for (UINT n = 5; n <= 250; ++n)
        if (n % 3 != 0) filtered.push_back(n);
    std::vector<UINT> incremental;
    for (int row : sample::kIncrementalRows)
        incremental.push_back(static_cast<UINT>(row));
    struct Expected {
        int id;
        HRTM source;
        std::vector<UINT> rows;
        RTMROWFILTER filter; // the write's filter, which applied to the nested tables too
    };
    const Expected expected[] = {
        {1, tables.mixed, Range(0, sample::kMixedRows - 1), nullptr},
        {2, tables.mixed, filtered, sample::NotThirds},
        {3, tables.sorted, Range(10, 49), nullptr},
        {4, tables.bare, {}, nullptr},
        {5, tables.mixed, incremental, nullptr},
    };
    for (const Expected& e : expected) {
        HRTM back = 0;
        ASSERT_EQ(rtm_read(file.Handle(), &back, e.id, nullptr, nullptr), 1) << e.id;
        EXPECT_TRUE(
            SameText(DescribeAll(back, false), DescribeRows(e.source, e.rows, false, e.filter)))
            << e.id;
        rtm_delete(back);
    }
    EXPECT_EQ(file.Position(), static_cast<LONG>(file.Bytes().size()));
    EXPECT_TRUE(Warnings().empty());
}

// Reading with a row filter fills the table row by row; reading without one must build the very
// same tables, down to the cell flag bytes and the memory they take.
TEST_F(SampleFile, ReadingWithAndWithoutAFilterBuildsTheSameTables) {
    file.Replace(StoredFile());
    const auto keepAll = [](HRTMROW, void*) { return 1; };
    for (int id = 1; id <= 5; ++id) {
        const LONG start = file.Position();
        int before = rtm_memory_used();
        HRTM plain = 0;
        ASSERT_EQ(rtm_read(file.Handle(), &plain, id, nullptr, nullptr), 1) << id;
        const int plainMemory = rtm_memory_used() - before;
        const LONG end = file.Position();

        _llseek(file.Handle(), start, FILE_BEGIN);
        before = rtm_memory_used();
        HRTM filtered = 0;
        ASSERT_EQ(rtm_read(file.Handle(), &filtered, id, keepAll, nullptr), 1) << id;
        EXPECT_EQ(rtm_memory_used() - before, plainMemory) << id;
        EXPECT_EQ(file.Position(), end) << id;
        EXPECT_TRUE(SameText(DescribeAll(plain, true), DescribeAll(filtered, true))) << id;
        rtm_delete(plain);
        rtm_delete(filtered);
    }
}

// The same holds for writing: a filter that keeps every row changes neither the bytes nor what the
// write leaves in the table.
TEST_F(SampleFile, WritingWithAndWithoutAFilterGivesTheSameFile) {
    const auto keepAll = [](HRTMROW, void*) { return 1; };
    ScratchFile other;
    const HFILE files[] = {file.Handle(), other.Handle()};
    const RTMROWFILTER filters[] = {nullptr, keepAll};
    int growth[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Built afresh each time, so the nested tables get the same handles again.
        const HRTM t = sample::MakeMixed();
        const int before = rtm_memory_used();
        ASSERT_EQ(rtm_write(files[i], t, 1, -1, -1, filters[i], nullptr), 1);
        growth[i] = rtm_memory_used() - before;
        rtm_delete(t);
    }
    EXPECT_EQ(growth[0], growth[1]);
    EXPECT_EQ(file.Bytes(), other.Bytes());
}

// The same on a mixed table large enough that its rows go to and from the file in many batches.
TEST_F(SampleFile, LargeMixedTablesReadAndWriteTheSameWithAndWithoutAFilter) {
    constexpr int kRows = 5000;
    const auto keepAll = [](HRTMROW, void*) { return 1; };
    ScratchFile other;
    const HFILE files[] = {file.Handle(), other.Handle()};
    const RTMROWFILTER filters[] = {nullptr, keepAll};
    int growth[2] = {};
    for (int i = 0; i < 2; ++i) {
        const HRTM t = sample::MakeMixed(kRows);
        const int before = rtm_memory_used();
        ASSERT_EQ(rtm_write(files[i], t, 1, -1, -1, filters[i], nullptr), 1);
        growth[i] = rtm_memory_used() - before;
        rtm_delete(t);
    }
    EXPECT_EQ(growth[0], growth[1]);
    ASSERT_EQ(file.Bytes(), other.Bytes());

    const HRTM source = sample::MakeMixed(kRows);
    HRTM back[2] = {};
    int memory[2] = {};
    for (int i = 0; i < 2; ++i) {
        file.Rewind();
        const int before = rtm_memory_used();
        ASSERT_EQ(rtm_read(file.Handle(), &back[i], 1, filters[i], nullptr), 1);
        memory[i] = rtm_memory_used() - before;
        EXPECT_EQ(file.Position(), static_cast<LONG>(file.Bytes().size()));
    }
    EXPECT_EQ(memory[0], memory[1]);
    EXPECT_TRUE(SameText(DescribeAll(back[0], true), DescribeAll(back[1], true)));
    EXPECT_TRUE(
        SameText(DescribeAll(back[0], false), DescribeRows(source, Range(0, kRows - 1), false)));
}
