// Datasets over a row source, built by a caller, their values, subsets and distinct values.
#include <memory>

#include "dataset_fixture.h"
#include "platform/win/clock.h"
#include "queryrpt/sub_dataset.h"
#include "platform/win/module.h"
#include "platform/win/winuser.h"
#include "queryrpt/work_memory.h"

namespace {

std::vector<RawRow> NumberedRows(int n) {
    std::vector<RawRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({RawLong(i), RawText("row " + std::to_string(i))});
    return rows;
}

std::vector<MemoryColumn> NumberedColumns() {
    return {{"Id", SQL_INTEGER}, {"Name", SQL_VARCHAR}};
}

// Opening loads rows for 200 ms of the platform clock; the rest come as they are asked for.
TEST_F(DatasetTest, RowsFromASourceLoadLazily) {
    auto* driver = new MemoryDriver(NumberedColumns(), NumberedRows(1000), -1, /*millisPerRow=*/1);
    CDataSet dataset;
    ASSERT_TRUE(dataset.OpenDriver(driver, 1));
    EXPECT_FALSE(dataset.IsRecordCountValid());
    EXPECT_EQ(dataset.RowsLoaded(), 200);
    EXPECT_EQ(dataset.GetRecordCountSafe(), 200);
    EXPECT_EQ(Show(*dataset.GetValue(1)), "row 0"); // open moved to row 0

    EXPECT_EQ(Show(*dataset.GetRowValue(500, 1)), "row 500");
    EXPECT_EQ(dataset.GetRecordCountSafe(), 501);
    EXPECT_FALSE(dataset.IsRecordCountValid());
    EXPECT_NE(MemoryDriver::alive, nullptr);

    EXPECT_EQ(dataset.GetRecordCount(), 1000); // loads the rest
    EXPECT_TRUE(dataset.IsRecordCountValid());
    EXPECT_EQ(MemoryDriver::alive, nullptr); // the source is deleted once every row is in
    EXPECT_TRUE(dataset.RowsComplete());
    EXPECT_EQ(Show(*dataset.GetRowValue(999, 0)), "999");
}

TEST_F(DatasetTest, ASourceThatAnnouncesMoreRowsThanItHas) {
    auto* driver = new MemoryDriver(NumberedColumns(), NumberedRows(7), 10);
    CDataSet dataset;
    ASSERT_TRUE(dataset.OpenDriver(driver, 0));
    EXPECT_TRUE(dataset.IsRecordCountValid());
    EXPECT_EQ(dataset.RowsLoaded(), 1); // only the first row, for the move to row 0
    EXPECT_EQ(Show(*dataset.GetRowValue(8, 0)), "null"); // loading stops at the last row
    EXPECT_EQ(dataset.GetRecordCount(), 7);
    EXPECT_EQ(MemoryDriver::alive, nullptr);

    // Rows past the end: Empty values, no move, no VARIANT.
    ASSERT_TRUE(dataset.MoveToRow(3));
    EXPECT_FALSE(dataset.MoveToRow(7));
    EXPECT_EQ(dataset.CurrentRow(), 3);
    EXPECT_EQ(Show(*dataset.GetRowValue(7, 0)), "null");
    VARIANT v;
    VariantInit(&v);
    EXPECT_FALSE(dataset.GetRowValueAsVariant(7, 0, &v));
    ASSERT_TRUE(dataset.GetRowValueAsVariant(2, 1, &v));
    EXPECT_EQ(v.vt, VT_BSTR);
    VariantClear(&v);
    ASSERT_TRUE(dataset.GetRowValueAsVariant(2, 0, &v));
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 2);
}

// A row made current "when read" is read at the first request for a value of the current row,
// and a move or a read of another row in between goes first; a sealed row file's values can be
// read where they lie without a move. Rows still coming from their source move at once.
TEST_F(DatasetTest, AMoveWhenReadAndValuesReadWhereTheyLie) {
    CDataSet dataset;
    ASSERT_TRUE(dataset.OpenDriver(new MemoryDriver(NumberedColumns(), NumberedRows(6), -1), 0));
    const uint16_t columns[] = {1, 0};
    CAbstractDataSet::StoredValue stored[2];
    EXPECT_FALSE(dataset.PeekRow(0, columns, 2, stored)); // the rows are still coming
    dataset.MoveToRowWhenRead(2);
    EXPECT_EQ(Show(*dataset.GetValue(1)), "row 2");
    ASSERT_EQ(dataset.GetRecordCount(), 6);
    ASSERT_TRUE(dataset.RowsComplete());

    dataset.MoveToRowWhenRead(4);
    EXPECT_EQ(dataset.CurrentRow(), 4);
    ASSERT_TRUE(dataset.PeekRow(1, columns, 2, stored));
    EXPECT_TRUE(stored[0].text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored[0].data), stored[0].length),
              "row 1");
    CDatum value;
    ASSERT_TRUE(dataset.ConvertStored(0, stored[1], value));
    EXPECT_EQ(Show(value), "1");
    EXPECT_FALSE(dataset.PeekRow(6, columns, 2, stored));
    const char* bytes = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(dataset.GetCurrentTextBytes(1, &bytes, &length)); // the peek moved nothing
    EXPECT_EQ(std::string(bytes, length), "row 4");

    dataset.MoveToRowWhenRead(1);
    ASSERT_TRUE(dataset.MoveToRow(3)); // replaces the move not yet made
    EXPECT_EQ(Show(*dataset.GetValue(1)), "row 3");
    dataset.MoveToRowWhenRead(5);
    EXPECT_EQ(Show(*dataset.GetRowValue(0, 1)), "row 0");
    EXPECT_EQ(dataset.CurrentRow(), 0);
    EXPECT_EQ(Show(*dataset.GetValue(0)), "0");
    dataset.MoveToRowWhenRead(9); // no such row: no move, as MoveToRow makes none
    EXPECT_EQ(dataset.CurrentRow(), 0);
    EXPECT_EQ(Show(*dataset.GetValue(1)), "row 0");
}

TEST_F(DatasetTest, FullLoadsCallBackEvery401Rows) {
    struct Calls {
        int count = 0;
        int stopAt = 0;
    } calls;
    auto callback = [](intptr_t data) {
        auto* c = reinterpret_cast<Calls*>(data);
        return ++c->count == c->stopAt ? 0 : 1;
    };
    {
        CDataSet dataset;
        ASSERT_TRUE(
            dataset.OpenDriver(new MemoryDriver(NumberedColumns(), NumberedRows(1000), -1), 0));
        EXPECT_EQ(dataset.LoadAllRowsWithCallback(callback, reinterpret_cast<intptr_t>(&calls)), 1);
        EXPECT_EQ(calls.count, 2); // after rows 402 and 803 (the first was loaded at open)
        EXPECT_EQ(dataset.GetRecordCount(), 1000);
    }
    calls = {0, 1};
    CDataSet stopped;
    ASSERT_TRUE(stopped.OpenDriver(new MemoryDriver(NumberedColumns(), NumberedRows(1000), -1), 0));
    EXPECT_EQ(stopped.LoadAllRowsWithCallback(callback, reinterpret_cast<intptr_t>(&calls)), 0);
    EXPECT_FALSE(stopped.IsRecordCountValid());
    EXPECT_EQ(stopped.RowsLoaded(), 402);
}

TEST_F(DatasetTest, NumericTextColumnsOfLowPrecisionHoldDoubles) {
    std::vector<MemoryColumn> columns = {
        {"Small", SQL_BIGINT, 10}, {"Big", SQL_BIGINT, 19}, {"Amount", SQL_DECIMAL, 12, 2, 1}};
    std::vector<RawRow> rows = {
        {RawText("1234567890"), RawText("1234567890123456789"), RawText("-12.50")}};
    CDataSet dataset;
    ASSERT_TRUE(dataset.OpenDriver(new MemoryDriver(columns, rows, 1), 1));
    EXPECT_EQ(dataset.GetColumnDatumType(0), DATUM_DOUBLE);
    EXPECT_EQ(dataset.GetColumnDatumType(1), DATUM_STRING);
    EXPECT_EQ(dataset.GetValue(0)->GetType(), DATUM_DOUBLE);
    EXPECT_EQ(Show(*dataset.GetValue(0)), "1.23457e+09");
    EXPECT_EQ(Show(*dataset.GetValue(1)), "1234567890123456789");
    const CDatum* amount = dataset.GetValue(2);
    EXPECT_DOUBLE_EQ(DatumAsDouble(*amount), -12.5);
    EXPECT_EQ(amount->Decimals(), 2);
    EXPECT_TRUE(amount->IsMoney());
}

// With a small work buffer limit the row file spills to its temporary file; the rows read back
// the same, and the file is gone with the dataset.
TEST_F(DatasetTest, RowsSpillPastTheHeadBufferAndReadBack) {
    SetWorkBufferLimit(128 * 1024); // the index and the sort's arrays fit, the rows do not
    {
        CDataSet dataset;
        ASSERT_TRUE(
            dataset.OpenDriver(new MemoryDriver(NumberedColumns(), NumberedRows(20000), 20000), 0));
        EXPECT_EQ(dataset.GetRecordCount(), 20000); // a known count: nothing loaded for it
        EXPECT_EQ(dataset.RowsLoaded(), 1);
        EXPECT_EQ(Show(*dataset.GetRowValue(19999, 1)), "row 19999");
        CBufferedFile* rows = nullptr;
        dataset.GetRowFiles(&rows, nullptr);
        ASSERT_TRUE(rows->HasDiskFile());
        EXPECT_EQ(scratch_.Files().size(), 1u);
        for (int i : {0, 19999, 123, 15000, 4321})
            EXPECT_EQ(Show(*dataset.GetRowValue(i, 1)), "row " + std::to_string(i));
        CString error;
        CSortFilterInfo request;
        MakeRequest(request, {{0, false}}, "Id < 5 or Id > 19996");
        ASSERT_TRUE(dataset.ApplySortFilter(&request, error, nullptr, 0))
            << static_cast<const char*>(error);
        EXPECT_EQ(ColumnValues(dataset, 0),
                  (std::vector<std::string>{"19999", "19998", "19997", "4", "3", "2", "1", "0"}));
    }
    EXPECT_TRUE(scratch_.Files().empty());
}

TEST_F(DatasetTest, NewDatasetsStoreEveryFieldType) {
    CColumnInfo columns;
    FieldColumns(columns, {{"B", FIELD_BOOLEAN},
                           {"S", FIELD_SHORT},
                           {"L", FIELD_LONG},
                           {"D", FIELD_DOUBLE},
                           {"Day", FIELD_DATE},
                           {"T", FIELD_TIME},
                           {"DT", FIELD_DATETIME},
                           {"Txt", FIELD_STRING},
                           {"Bin", FIELD_BLOB}});
    CDataSet dataset;
    ASSERT_TRUE(dataset.InitNew(&columns, nullptr, -1));
    BYTE bytes[] = {'x', 'y', 'z'};
    CDatumBlobRecord blob = {3, bytes};
    const CDatum values[] = {CDatum(true),
                             CDatum(int16_t(-5)),
                             Long(70000),
                             Dbl(2.25),
                             CDatum::Date(CDatumDateTime::Make(1998, 1, 23)),
                             CDatum(CDatumTime::Make(18, 30, 5)),
                             CDatum::DateTime(CDatumDateTime::Make(2000, 2, 29, 23, 59, 58)),
                             Text("text"),
                             CDatum::Blob(&blob, true)};
    for (uint16_t c = 0; c < 9; ++c)
        ASSERT_TRUE(dataset.SetValue(c, &values[c])) << c;
    ASSERT_TRUE(dataset.AddRow());
    ASSERT_TRUE(dataset.AddRow());                 // nothing set: every column NULL
    EXPECT_FALSE(dataset.SetValue(1, &values[7])); // a text has no SMALLINT form
    dataset.EndRows();
    EXPECT_FALSE(dataset.SetValue(0, &values[0]));
    EXPECT_FALSE(dataset.AddRow());
    EXPECT_EQ(dataset.GetRecordCount(), 2);
    const char* expected[] = {
        "true", "-5",      "70000", "2.25", "1998-01-23", "18:30:05", "2000-02-29 23:59:58",
        "text", "blob:xyz"};
    for (uint16_t c = 0; c < 9; ++c) {
        EXPECT_EQ(Show(*dataset.GetRowValue(0, c)), expected[c]);
        EXPECT_EQ(Show(*dataset.GetRowValue(1, c)), "null");
    }
    VARIANT v;
    VariantInit(&v);
    ASSERT_TRUE(dataset.GetRowValueAsVariant(0, 4, &v));
    EXPECT_EQ(v.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(v.date, 35818.0);
    ASSERT_TRUE(dataset.GetRowValueAsVariant(0, 0, &v));
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);
    ASSERT_TRUE(dataset.GetRowValueAsVariant(0, 8, &v));
    EXPECT_EQ(v.vt, VT_NULL);
    EXPECT_EQ(dataset.GetColumnDisplayWidth(7), 64);
    EXPECT_EQ(dataset.GetColumnDisplayWidth(6), 15);
    EXPECT_EQ(dataset.FindColumnByName("txt", false), 7);
    EXPECT_EQ(dataset.FindColumnByName("txt", true), -1);
}

TEST_F(DatasetTest, SubsetsAreWindowsWithTheirOwnOrder) {
    CDataSet parent;
    ASSERT_TRUE(parent.OpenDriver(new MemoryDriver(NumberedColumns(), NumberedRows(10), 10), 1));
    CSubDataSet subset;
    EXPECT_FALSE(subset.InitSubset(&parent, 5, 10)); // last equal to the count
    CSubDataSet one;
    ASSERT_TRUE(one.InitSubset(&parent, 4, 4));
    EXPECT_EQ(ColumnValues(one, 0), std::vector<std::string>{"4"});
    EXPECT_EQ(Show(*one.GetValue(0)), "4");

    ASSERT_TRUE(subset.InitSubset(&parent, 2, 7));
    EXPECT_EQ(subset.GetRecordCount(), 6);
    CString error;
    CSortFilterInfo request;
    MakeRequest(request, {{0, false}}, "Id <> 5");
    ASSERT_TRUE(subset.ApplySortFilter(&request, error, nullptr, 0));
    EXPECT_EQ(ColumnValues(subset, 0), (std::vector<std::string>{"7", "6", "4", "3", "2"}));
    EXPECT_EQ(subset.GetOrigRecordCount(), 6);
    EXPECT_EQ(ColumnValues(parent, 0).front(), "0"); // the parent keeps its order
    // An empty filter leaves the subset's earlier filter in force.
    CSortFilterInfo ascending;
    MakeRequest(ascending, {{0, true}});
    ASSERT_TRUE(subset.ApplySortFilter(&ascending, error, nullptr, 0));
    EXPECT_EQ(ColumnValues(subset, 0), (std::vector<std::string>{"2", "3", "4", "6", "7"}));
}

TEST_F(DatasetTest, DistinctValuesKeepEachSpellingOnce) {
    std::vector<RawRow> rows = {{RawText("a")}, {RawText("A")}, {RawText("a")},
                                {std::nullopt}, {RawText("b")}, {std::nullopt}};
    CDataSet dataset;
    ASSERT_TRUE(dataset.OpenDriver(new MemoryDriver({{"Letter", SQL_VARCHAR}}, rows, -1), 1));
    std::unique_ptr<CDataSet> distinct(ExtractDistinctValues(&dataset, 0));
    ASSERT_TRUE(distinct);
    EXPECT_EQ(ColumnValues(*distinct, 0), (std::vector<std::string>{"null", "a", "A", "b"}));
    EXPECT_STREQ(distinct->GetColumnName(0), "Letter");

    CDataSet empty;
    ASSERT_TRUE(empty.OpenDriver(new MemoryDriver({{"Letter", SQL_VARCHAR}}, {}, -1), 1));
    EXPECT_EQ(ExtractDistinctValues(&empty, 0), nullptr);
}

// The distinct values as every row sorted and passed over gives them: the sort of the whole
// column, then each value not equal to the last one kept.
std::vector<CDatum> DistinctBySortingEveryRow(CAbstractDataSet& dataset, uint16_t column) {
    CSubDataSet subset;
    EXPECT_TRUE(subset.InitSubset(&dataset, 0, dataset.GetRecordCount() - 1));
    CSortFilterInfo order;
    MakeRequest(order, {{column, true, true, true}});
    CString error;
    EXPECT_TRUE(subset.ApplySortFilter(&order, error, nullptr, 0));
    std::vector<CDatum> values;
    for (int32_t i = 0; i < subset.GetRecordCount(); ++i) {
        const CDatum* value = subset.GetRowValue(i, column);
        if (values.empty() || !DatumIsEqual(*value, values.back(), 1)) values.push_back(*value);
    }
    return values;
}

// Only the first row of each spelling is sorted; the values must be those of sorting every row,
// whatever rows repeat, over NULLs, empty texts, case, accents, spaces and shared key prefixes.
TEST_F(DatasetTest, DistinctValuesAgreeWithSortingEveryRow) {
    const RawValue null = std::nullopt;
    std::vector<RawRow> many;
    for (int i = 0; i < 3000; ++i) { // more spellings than the first hash table holds
        const int n = (i * 7919) % 700;
        many.push_back({RawText((n % 2 ? "Name " : "name ") + std::to_string(n / 2))});
    }
    const std::vector<std::pair<std::string, std::vector<RawRow>>> cases = {
        {"case", {{RawText("a")}, {RawText("A")}, {RawText("a")}, {null}, {RawText("b")}, {null}}},
        {"empty and null", {{RawText("")}, {null}, {RawText("")}, {RawText("x")}, {null}}},
        {"null first", {{null}, {RawText("")}, {RawText("x")}}},
        {"only nulls", {{null}, {null}, {null}}},
        {"only empty", {{RawText("")}, {RawText("")}}},
        {"one row", {{RawText("alone")}}},
        {"accents",
         {{RawText("\xe9")},
          {RawText("e")},
          {RawText("E")},
          {RawText("\xc9")},
          {RawText("e")},
          {RawText("\xe9")}}},
        {"prefixes",
         {{RawText("abcdefghij1")},
          {RawText("abcdefghij2")},
          {RawText("abcdefgh")},
          {RawText("abcdefghij1")},
          {RawText("abcdefgh")}}},
        {"spaces and marks",
         {{RawText("a ")},
          {RawText("a")},
          {RawText(" a")},
          {RawText("co-op")},
          {RawText("coop")},
          {RawText("co-op")},
          {RawText("a")}}},
        {"many spellings", many},
    };
    for (const auto& [name, rows] : cases) {
        SCOPED_TRACE(name);
        CDataSet dataset;
        ASSERT_TRUE(dataset.OpenDriver(new MemoryDriver({{"Word", SQL_VARCHAR}}, rows, -1), 1));
        const std::vector<CDatum> want = DistinctBySortingEveryRow(dataset, 0);
        std::unique_ptr<CDataSet> distinct(ExtractDistinctValues(&dataset, 0));
        ASSERT_TRUE(distinct);
        ASSERT_EQ(distinct->GetRecordCount(), int32_t(want.size()));
        for (int32_t i = 0; i < distinct->GetRecordCount(); ++i)
            EXPECT_TRUE(DatumIsEqual(*distinct->GetRowValue(i, 0), want[size_t(i)], 1))
                << i << ": " << Show(*distinct->GetRowValue(i, 0)) << " / "
                << Show(want[size_t(i)]);
    }
}

// A subset narrowed to some of its rows keeps them in the order given as its arrival order;
// its text values' stored bytes are handed out as the dataset's are.
TEST_F(DatasetTest, ASubsetKeepsTheRowsItIsGiven) {
    CDataSet parent;
    ASSERT_TRUE(parent.OpenDriver(new MemoryDriver(NumberedColumns(), NumberedRows(10), 10), 1));
    CSubDataSet subset;
    ASSERT_TRUE(subset.InitSubset(&parent, 2, 7));
    const int32_t outside[] = {0, 6};
    EXPECT_FALSE(subset.KeepRows(outside, 2));
    EXPECT_EQ(subset.GetRecordCount(), 6);
    const int32_t rows[] = {3, 0, 5};
    ASSERT_TRUE(subset.KeepRows(rows, 3));
    EXPECT_EQ(ColumnValues(subset, 0), (std::vector<std::string>{"5", "2", "7"}));
    EXPECT_EQ(subset.GetOrigRecordCount(), 3);
    ASSERT_TRUE(subset.MoveToRow(1));
    const char* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(subset.GetCurrentTextBytes(1, &data, &length));
    EXPECT_EQ(std::string(data, length), "row 2");
    EXPECT_FALSE(subset.GetCurrentTextBytes(0, &data, &length)); // not a text column
    CString error;
    CSortFilterInfo ascending;
    MakeRequest(ascending, {{0, true}});
    ASSERT_TRUE(subset.ApplySortFilter(&ascending, error, nullptr, 0));
    EXPECT_EQ(ColumnValues(subset, 0), (std::vector<std::string>{"2", "5", "7"}));
}

} // namespace

namespace {

int g_delivered = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_USER + 7) {
        ++g_delivered;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wp, lp);
}

// The default continue callback dispatches pending messages, but looks at the queue only when
// some time of the platform clock has passed since it last did: long loops that call it for
// every row do not pay for a look at the queue each time.
TEST_F(DatasetTest, TheDefaultCallbackPumpsMessagesByTime) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QueryrptPumpTest";
    RegisterClassA(&wc);
    const HWND window = CreateWindowExA(0, "QueryrptPumpTest", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                        nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    platform::clock::Advance(kPumpInterval); // whatever an earlier test left
    g_delivered = 0;
    PostMessageA(window, WM_USER + 7, 0, 0);
    EXPECT_EQ(PumpMessages(0), 1);
    EXPECT_EQ(g_delivered, 1);
    PostMessageA(window, WM_USER + 7, 0, 0);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(PumpMessages(0), 1);
    EXPECT_EQ(g_delivered, 1); // the clock stood still
    platform::clock::Advance(kPumpInterval);
    PumpMessages(0);
    EXPECT_EQ(g_delivered, 2);
    DestroyWindow(window);
}

} // namespace
