// Sorting and filtering datasets: the requests that re-use an order, the filter and sort-key
// messages, stops by the continue callback, and the quicksort itself.
#include <algorithm>
#include <numeric>
#include <random>

#include "dataset_fixture.h"
#include "queryrpt/quick_sort.h"
#include "queryrpt/sort_filter.h"

namespace {

// Five rows: Amount 50, 150, null, 300, 20, a Name and a Flag (one of them null).
class SortFilterTest : public DatasetTest {
  protected:
    void SetUp() override {
        const RawValue yes = std::string(1, '\1'), no = std::string(1, '\0');
        std::vector<RawRow> rows = {{RawDouble(50), RawText("smith"), yes},
                                    {RawDouble(150), RawText("Smith"), no},
                                    {std::nullopt, RawText("jones"), yes},
                                    {RawDouble(300), RawText("SMITH"), std::nullopt},
                                    {RawDouble(20), RawText("adams"), no}};
        auto* driver = new MemoryDriver(
            {{"Amount", SQL_DOUBLE}, {"Name", SQL_VARCHAR}, {"Flag", SQL_BIT}}, rows, 5);
        driver->sortColumns = {1}; // the rows "arrive" ordered on Name (they do not; it is a claim)
        ASSERT_TRUE(dataset_.OpenDriver(driver, 1));
    }
    bool Apply(const std::vector<KeySpec>& keys, const std::string& filter = "",
               bool filterOut = false, bool caseSensitive = false) {
        CSortFilterInfo request;
        MakeRequest(request, keys, filter, filterOut, caseSensitive);
        return dataset_.ApplySortFilter(&request, error_, nullptr, 0);
    }
    std::string Error() const { return static_cast<const char*>(error_); }

    CDataSet dataset_;
    CString error_;
};

TEST_F(SortFilterTest, FiltersKeepOrRemoveRows) {
    ASSERT_TRUE(Apply({}, "Amount > 100"));
    EXPECT_EQ(dataset_.GetRecordCount(), 2);
    EXPECT_EQ(dataset_.GetOrigRecordCount(), 5);
    ASSERT_TRUE(Apply({}, "Amount > 100", true));
    EXPECT_EQ(dataset_.GetRecordCount(), 3);
    ASSERT_TRUE(Apply({}, "Name contains \"mit\""));
    EXPECT_EQ(dataset_.GetRecordCount(), 3);
    EXPECT_EQ(dataset_.GetOrigRecordCount(), 5);
    ASSERT_TRUE(Apply({}, "Name = \"smith\"", false, false));
    EXPECT_EQ(ColumnValues(dataset_, 0), (std::vector<std::string>{"50", "150", "300"}));
    ASSERT_TRUE(Apply({}, "Name = \"smith\"", true, false)); // FilterOut
    EXPECT_EQ(ColumnValues(dataset_, 0), (std::vector<std::string>{"null", "20"}));
    ASSERT_TRUE(Apply({})); // an empty filter restores every row
    EXPECT_EQ(dataset_.GetRecordCount(), 5);
    // The filtered dataset keeps the claimed arrival order as its order.
    EXPECT_EQ(dataset_.GetSortKeyCount(), 1);
    EXPECT_EQ(dataset_.GetSortKeyColumn(0), 1);
}

// A filter edited only in letter case, or a change of its case flag alone, is applied again.
TEST_F(SortFilterTest, CaseOnlyChangesOfAFilterApplyAgain) {
    ASSERT_TRUE(Apply({}, "Name = \"smith\"", false, true));
    EXPECT_EQ(ColumnValues(dataset_, 0), std::vector<std::string>{"50"});
    ASSERT_TRUE(Apply({}, "Name = \"Smith\"", false, true));
    EXPECT_EQ(ColumnValues(dataset_, 0), std::vector<std::string>{"150"});
    ASSERT_TRUE(Apply({}, "Name = \"Smith\"", false, false));
    EXPECT_EQ(ColumnValues(dataset_, 0), (std::vector<std::string>{"50", "150", "300"}));
}

TEST_F(SortFilterTest, FilterAndSortKeyMessages) {
    struct Case {
        std::vector<KeySpec> keys;
        const char* filter;
        const char* formulaKey;
        const char* message;
    } cases[] = {
        // A comparison with a null is False, but a null True/False value is no filter result.
        {{}, "Flag", nullptr, "An error occurred while evaluating the filter expression."},
        {{},
         "Sum(Amount) > 0",
         nullptr,
         "Aggregates (like Sum()) and special functions (like Time()) cannot be used in a DataSet "
         "filter function."},
        {{}, "Amount + 1", nullptr, "The Filter expression must evaluate to True or False."},
        {{}, "Amount >", nullptr, "Input is not a legal expression."},
        {{},
         "",
         "Time()",
         "Two types of formulas cannot be added in this context: Aggregates, like Sum(); and "
         "formulas that do not involve a column name."},
        {{}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        CSortFilterInfo request;
        MakeRequest(request, c.keys, c.filter);
        if (c.formulaKey) {
            request.SetKeyCount(1);
            request.Key(0)->isFormula = 1;
            request.Key(0)->formula = c.formulaKey;
        }
        EXPECT_FALSE(dataset_.ApplySortFilter(&request, error_, nullptr, 0));
        EXPECT_EQ(Error(), c.message);
    }
    // After the failures the rows are all there, in arrival order.
    EXPECT_EQ(ColumnValues(dataset_, 0),
              (std::vector<std::string>{"50", "150", "null", "300", "20"}));
}

TEST_F(SortFilterTest, OrdersThatAlreadyHoldAreNotSortedAgain) {
    // The arrival order (Name, ascending) on an unfiltered dataset: nothing to do.
    CSortFilterInfo arrival;
    MakeRequest(arrival, {{1, true, true, true}});
    arrival.m_caseSwitch = 0;
    ASSERT_TRUE(dataset_.ApplySortFilter(&arrival, error_, nullptr, 0));
    EXPECT_TRUE(dataset_.IsUnsorted());
    // With the case switch set, a text key cannot reuse the arrival order: it sorts.
    ASSERT_TRUE(Apply({{1, true, true, true}}));
    EXPECT_FALSE(dataset_.IsUnsorted());
    ASSERT_TRUE(Apply({{0, false}}));
    EXPECT_FALSE(dataset_.IsUnsorted());
    EXPECT_EQ(ColumnValues(dataset_, 0),
              (std::vector<std::string>{"300", "150", "50", "20", "null"}));
    // Back to the arrival order without sorting.
    ASSERT_TRUE(dataset_.ApplySortFilter(&arrival, error_, nullptr, 0));
    EXPECT_TRUE(dataset_.IsUnsorted());
    EXPECT_EQ(ColumnValues(dataset_, 0),
              (std::vector<std::string>{"50", "150", "null", "300", "20"}));
}

TEST_F(SortFilterTest, TwoKeysTextWithoutCaseThenDescending) {
    ASSERT_TRUE(Apply({{1, true, false, true}, {0, false}}));
    EXPECT_EQ(ColumnValues(dataset_, 1),
              (std::vector<std::string>{"adams", "jones", "SMITH", "Smith", "smith"}));
    EXPECT_EQ(ColumnValues(dataset_, 0),
              (std::vector<std::string>{"20", "null", "300", "150", "50"}));
    EXPECT_EQ(dataset_.GetSortKeyCount(), 2);
    EXPECT_EQ(dataset_.GetSortKeyOrder(1), 2);
    EXPECT_EQ(dataset_.GetSortKeyCaseSensitive(0), 0);
}

TEST_F(DatasetTest, AStopOfTheCallbackEndsFiltersAndSortsEarly) {
    std::vector<RawRow> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({RawLong(i)});
    CDataSet dataset;
    ASSERT_TRUE(dataset.OpenDriver(new MemoryDriver({{"N", SQL_INTEGER}}, rows, 1000), 1));
    struct Calls {
        int count = 0;
        int rowAtCall = -1;
        CDataSet* dataset = nullptr;
    } calls;
    calls.dataset = &dataset;
    auto stop = [](intptr_t data) {
        auto* c = reinterpret_cast<Calls*>(data);
        ++c->count;
        c->rowAtCall = c->dataset->CurrentRow();
        return 0;
    };
    CString error = "stale";
    CSortFilterInfo filter;
    MakeRequest(filter, {}, "N >= 0");
    EXPECT_FALSE(dataset.ApplySortFilter(&filter, error, stop, reinterpret_cast<intptr_t>(&calls)));
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.rowAtCall, 0); // after the first row
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(dataset.GetRecordCount(), 1000); // the failed filter left the rows as they were

    calls = {0, -1, &dataset};
    CSortFilterInfo sort;
    MakeRequest(sort, {{0, false}});
    EXPECT_FALSE(dataset.ApplySortFilter(&sort, error, stop, reinterpret_cast<intptr_t>(&calls)));
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.rowAtCall, 500); // after 501 rows of extraction
    EXPECT_EQ(dataset.GetSortKeyCount(), 0);
    EXPECT_EQ(Show(*dataset.GetRowValue(0, 0)), "0");
}

// The key file's size estimate is a 64-bit product: a text column of long values over many rows
// does not wrap to a small head.
TEST_F(SortFilterTest, KeySizeEstimatesDoNotWrap) {
    dataset_.GetColumnInfo()->Column(1)->storageLength = 65535;
    CSortFilterInfo keys;
    keys.SetKeyCount(4);
    keys.Key(0)->column = 1;
    keys.Key(1)->column = 0;
    keys.Key(2)->column = 2;
    keys.Key(3)->isFormula = 1;
    const uint64_t perRow = (65535 + 3) + (16 + 1) + (4 + 1) + 17;
    EXPECT_EQ(EstimateKeyBytes(&dataset_, keys, 1 << 20), perRow << 20);
    EXPECT_EQ(EstimateKeyBytes(&dataset_, keys, INT32_MAX), perRow * uint64_t(INT32_MAX));
    EXPECT_EQ(EstimateKeyBytes(&dataset_, keys, -1), 0u);
}

// A sorter over ints that counts what the quicksort asks.
struct IntSorter {
    std::vector<int>& values;
    int comparisons = 0;
    int continues = 0;
    bool inconsistent = false;
    int Compare(uint32_t a, uint32_t b) {
        ++comparisons;
        if (inconsistent) return (values[a] ^ values[b]) & 1 ? -1 : 1; // no order at all
        return values[a] < values[b] ? -1 : values[a] > values[b] ? 1 : 0;
    }
    void Swap(uint32_t a, uint32_t b) { std::swap(values[a], values[b]); }
    bool Continue() {
        ++continues;
        return true;
    }
};

TEST(QuickSort, SmallRangesAndLargeOnes) {
    std::vector<int> two = {2, 1};
    IntSorter twoSorter{two};
    ASSERT_TRUE(QuickSort(twoSorter, 2));
    EXPECT_EQ(two, (std::vector<int>{1, 2}));
    EXPECT_EQ(twoSorter.comparisons, 1);

    std::vector<int> three = {1, 2, 3};
    do {
        std::vector<int> values = three;
        IntSorter sorter{values};
        ASSERT_TRUE(QuickSort(sorter, 3));
        EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
        EXPECT_LE(sorter.comparisons, 3); // the median of three alone
    } while (std::next_permutation(three.begin(), three.end()));

    std::mt19937 random(3);
    for (int n : {4, 5, 17, 1000, 20000}) {
        for (int distinct : {1, 3, 1000000}) {
            std::vector<int> values(static_cast<size_t>(n), 0);
            for (int& v : values)
                v = int(random() % unsigned(distinct));
            std::vector<int> expected = values;
            std::sort(expected.begin(), expected.end());
            IntSorter sorter{values};
            ASSERT_TRUE(QuickSort(sorter, uint32_t(n)));
            EXPECT_EQ(values, expected) << n << " " << distinct;
            if (n == 20000) {
                EXPECT_GT(sorter.continues, 0);
            }
        }
    }
    // Sorted and reversed input stay fast; a comparison that is no order still ends.
    std::vector<int> sorted(50000);
    std::iota(sorted.begin(), sorted.end(), 0);
    std::vector<int> reversed(sorted.rbegin(), sorted.rend());
    IntSorter reversedSorter{reversed};
    ASSERT_TRUE(QuickSort(reversedSorter, 50000));
    EXPECT_EQ(reversed, sorted);
    EXPECT_LT(reversedSorter.comparisons, 50000 * 40);
    std::vector<int> chaos(5000);
    std::iota(chaos.begin(), chaos.end(), 0);
    IntSorter chaosSorter{chaos, 0, 0, true};
    EXPECT_TRUE(QuickSort(chaosSorter, 5000));
    std::sort(chaos.begin(), chaos.end());
    EXPECT_EQ(chaos.back(), 4999); // still a permutation
}

} // namespace
