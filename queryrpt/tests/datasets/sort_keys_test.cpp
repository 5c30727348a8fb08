// Decoded sort keys order values exactly as DatumCompare does, and a sort that finds no memory
// for them falls back to its key file and gives the same order.
#include <iterator>
#include <random>
#include <string>

#include "dataset_fixture.h"
#include "queryrpt/sort_keys.h"
#include "queryrpt/work_memory.h"

namespace {

CDatum RandomValue(std::mt19937& random) {
    static const std::string texts[] = {
        "",           "a",           "A",    "ab",    "a-b",    {"ab\0c", 4}, "\xE9",
        "E",          "co-op",       "coop", "Co'op", "10",     "9",          "abcdefghij",
        "abcdefghiJ", "abcdefghijk", " ",    "\x01",  {"\0", 1}};
    switch (random() % 12) {
    case 0:
        return CDatum::Null();
    case 1:
        return CDatum();
    case 2:
        return CDatum(int16_t(int(random() % 7) - 3));
    case 3:
        return CDatum(int32_t(int(random() % 7) - 3));
    case 4: {
        const double choices[] = {-1.0, 0.0, 1e-9, 2.5, 2.500000001, 1.0, -0.0, 3.0};
        return CDatum(choices[random() % 8], 0, 0);
    }
    case 5:
        return CDatum(random() % 2 == 0);
    case 6:
        return CDatum::Date(
            CDatumDateTime::Make(1998, 1 + int(random() % 2), 1 + int(random() % 2)));
    case 7:
        return CDatum::DateTime(CDatumDateTime::Make(1998, 1, 1 + int(random() % 2),
                                                     int(random() % 2), 0, int(random() % 2)));
    case 8:
        return CDatum(random() % 4 == 0
                          ? CDatumTime::Invalid()
                          : CDatumTime::Make(int(random() % 2), 0, int(random() % 2)));
    case 9:
        return DatumMakeError(random() % 3, kNoRange);
    case 10:
        return CDatum::Column(uint16_t(random() % 2 ? 3 : 0xFFFF));
    default: {
        const std::string& text = texts[random() % std::size(texts)];
        return CDatum(text.data(), 1, int(text.size()));
    }
    }
}

TEST(SortKeys, SlotsCompareAsDatumCompare) {
    std::mt19937 random(17);
    CSortKeyRecords records;
    ASSERT_TRUE(records.Reserve(0, {1}, {1}));
    for (int i = 0; i < 200000; ++i) {
        const CDatum a = RandomValue(random), b = RandomValue(random);
        const int cs = int(random() % 2);
        CSortKeyRecords::Slot sa, sb;
        ASSERT_TRUE(records.Encode(a, cs != 0, sa));
        ASSERT_TRUE(records.Encode(b, cs != 0, sb));
        ASSERT_EQ(records.CompareSlots(sa, sb), DatumCompare(a, b, cs))
            << Show(a) << " (" << a.GetType() << ") vs " << Show(b) << " (" << b.GetType()
            << ") cs " << cs;
    }
}

// Rows of random texts and numbers: the sort in memory and the sort through its key file, when
// the decoded keys may not have the memory, give the same order.
TEST_F(DatasetTest, WithoutMemoryForItsKeysASortUsesItsKeyFile) {
    std::mt19937 random(23);
    std::vector<RawRow> rows;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (unsigned k = 1 + random() % 9; k > 0; --k)
            text += "aAbB-c'E\xE9"[random() % 9];
        rows.push_back({RawText(text), RawDouble(double(random() % 50))});
    }
    auto sorted = [&](size_t limit, int* filesSeen) {
        SetWorkBufferLimit(limit);
        CDataSet dataset;
        EXPECT_TRUE(dataset.OpenDriver(
            new MemoryDriver({{"Text", SQL_VARCHAR}, {"N", SQL_DOUBLE}}, rows, 20000), 1));
        struct Seen {
            ScratchFolder* scratch;
            int files = 0;
        } seen{&scratch_};
        auto look = [](intptr_t data) {
            auto* s = reinterpret_cast<Seen*>(data);
            s->files = std::max(s->files, int(s->scratch->Files().size()));
            return 1;
        };
        CString error;
        CSortFilterInfo request;
        MakeRequest(request, {{0, true, false, true}, {1, false}});
        EXPECT_TRUE(
            dataset.ApplySortFilter(&request, error, look, reinterpret_cast<intptr_t>(&seen)))
            << static_cast<const char*>(error);
        *filesSeen = seen.files;
        std::vector<std::string> order;
        for (int32_t i = 0; i < dataset.GetRecordCount(); ++i)
            order.push_back(Show(*dataset.GetRowValue(i, 0)) + "|" +
                            Show(*dataset.GetRowValue(i, 1)));
        return order;
    };
    int inMemoryFiles = 0, keyFileFiles = 0;
    const std::vector<std::string> inMemory = sorted(0, &inMemoryFiles);
    const std::vector<std::string> throughFile = sorted(200 * 1024, &keyFileFiles);
    EXPECT_EQ(inMemoryFiles, 0);
    EXPECT_EQ(keyFileFiles, 2); // the rows and the keys both went to their files
    ASSERT_EQ(inMemory.size(), 20000u);
    // The same quicksort over the same comparisons: the same order, row by row.
    EXPECT_EQ(inMemory, throughFile);
    EXPECT_TRUE(scratch_.Files().empty());
}

} // namespace
