// Report data files through their driver and a dataset opened over it.
#include <cstring>

#include "dataset_fixture.h"
#include "hnd_writer.h"
#include "queryrpt/hnd_driver.h"

namespace {

class HndTest : public DatasetTest {
  protected:
    // Writes the file and opens a dataset over it; false (with the driver's text) when the
    // driver refuses the file.
    bool Open(const HndFileSpec& spec, CDataSet& dataset) {
        path_ = scratch_.File("data.hnd");
        WriteFile(path_, HndBytes(spec));
        auto* driver = new CHndDriver;
        if (!driver->OpenDataFile(path_.c_str())) {
            error_ = driver->GetErrorText();
            delete driver;
            return false;
        }
        return dataset.OpenDriver(driver, 1);
    }
    std::string path_;
    std::string error_;
};

const char kCorrupt[] = "Problem reading DataSet file.  The file appears to be corrupted.  You "
                        "must recreate the file, or use another DataSet file.";

TEST_F(HndTest, DateColumnsOfBothVersions) {
    HndFileSpec spec;
    spec.columns = {{10, 6, "Day"}, {0, 7, "Clock"}, {0, 8, "Stamp"}};
    spec.rows = {{std::string("19980123"), std::string("183005"), std::string("19980123183005")}};
    for (uint16_t version : {uint16_t(0x0100), uint16_t(0x0200)}) {
        SCOPED_TRACE(version);
        spec.version = version;
        CDataSet dataset;
        ASSERT_TRUE(Open(spec, dataset));
        if (version == 0x0100) {
            EXPECT_EQ(dataset.GetColumnDatumType(0), DATUM_STRING);
            EXPECT_EQ(Show(*dataset.GetValue(0)), "19980123");
            EXPECT_EQ(Show(*dataset.GetValue(1)), "183005");
        } else {
            EXPECT_EQ(dataset.GetColumnDatumType(0), DATUM_DATE);
            EXPECT_EQ(Show(*dataset.GetValue(0)), "1998-01-23");
            EXPECT_EQ(Show(*dataset.GetValue(1)), "18:30:05");
            EXPECT_EQ(Show(*dataset.GetValue(2)), "1998-01-23 18:30:05");
        }
        EXPECT_EQ(dataset.GetColumnDisplayWidth(0), 10);
        EXPECT_EQ(dataset.GetColumnDisplayWidth(1), 3); // width 0 means 3
    }
}

TEST_F(HndTest, RefusedFilesLeaveTheirMessage) {
    CDataSet dataset;
    HndFileSpec spec;
    spec.version = 0x0201;
    EXPECT_FALSE(Open(spec, dataset));
    EXPECT_EQ(error_,
              "The DataSet file " + path_ +
                  " has a version number(2.1) and is not supported by this version of Tyblet");

    const std::string missing = scratch_.File("missing.hnd");
    CHndDriver driver;
    EXPECT_FALSE(driver.OpenDataFile(missing.c_str()));
    EXPECT_EQ(std::string(driver.GetErrorText()), "Could not open DataSet " + missing);

    struct Case {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"QPFX\x00\x02", "An error occurred loading DataSet " + path_},
        {std::string("XPFX\x00\x02\x00\x00\x00\x00\x00\x00\x00", 13),
         "File " + path_ + " is not a Tyblet report file"},
        // Two columns announced, one record there.
        {std::string("QPFX\x00\x01\x02\x00\x00\x00\x00\x00\x00\x05\x00\x03\x01x", 18), kCorrupt},
        // A row count whose offset table cannot be in the file.
        {std::string("QPFX\x00\x01\x00\x00\xFF\xFF\xFF\x7F\x00", 13), kCorrupt},
        {std::string("QPFX\x00\x01\x00\x00\x00\x00\x00\x80\x00", 13), kCorrupt},
        // An extension block longer than the file.
        {std::string("QPFX\x00\x01\x00\x00\x00\x00\x00\x00\x09"
                     "ab",
                     15),
         kCorrupt},
    };
    for (const Case& c : cases) {
        WriteFile(path_, c.bytes);
        CHndDriver d;
        EXPECT_FALSE(d.OpenDataFile(path_.c_str()));
        EXPECT_EQ(std::string(d.GetErrorText()), c.message);
        EXPECT_FALSE(d.OpenedCleanly());
    }

    // A name too long for the message is cut, never written past the text.
    const std::string longName = scratch_.File(std::string(200, 'n') + ".hnd");
    WriteFile(longName, "XPFX");
    CHndDriver d;
    EXPECT_FALSE(d.OpenDataFile(longName.c_str()));
    EXPECT_EQ(std::strlen(d.GetErrorText()), 255u);
}

TEST_F(HndTest, SortKeyTables) {
    HndFileSpec spec;
    spec.columns = {{5, 3, "A"}, {5, 3, "B"}, {5, 3, "C"}};
    spec.sortKeys = {{1, 1}, {0, 0}, {2, 0xFF}};
    CHndDriver driver;
    WriteFile(scratch_.File("keys.hnd"), HndBytes(spec));
    ASSERT_TRUE(driver.OpenDataFile(scratch_.File("keys.hnd").c_str()));
    ASSERT_EQ(driver.GetSortKeyCount(), 1);
    EXPECT_EQ(driver.GetSortKeyColumn(0), 1);
    EXPECT_EQ(driver.GetSortKeyOrder(0), 1);

    spec.sortKeys = {{1, 1}, {3, 0xFF}};
    CHndDriver none;
    WriteFile(scratch_.File("none.hnd"), HndBytes(spec));
    ASSERT_TRUE(none.OpenDataFile(scratch_.File("none.hnd").c_str()));
    EXPECT_EQ(none.GetSortKeyCount(), 0);

    spec.sortKeys = {{2, 0xFF}, {0, 1}};
    CDataSet dataset;
    ASSERT_TRUE(Open(spec, dataset));
    EXPECT_TRUE(dataset.HasOrigSort());
    EXPECT_EQ(dataset.GetOrigSortInfo()->GetKeyCount(), 2);
    EXPECT_EQ(dataset.GetOrigSortInfo()->KeyOrder(0), 2);
}

TEST_F(HndTest, ValueTexts) {
    HndFileSpec spec;
    spec.columns = {{5, 1, "Flag"},   {5, 4, "Number"}, {5, 3, "Whole"},  {8, 6, "Day"},
                    {8, 10, "Price"}, {8, 11, "Cost"},  {20, 12, "Text"}, {2, 2, "Small"}};
    spec.rows = {
        {std::string("$true"), std::string("1,234.5"), std::string("12.9"), std::string("1998012"),
         std::string("7.25"), std::string("-3.5"), std::string("$NULLS"), std::string("-40000")},
        {std::string("TRUE"), std::string("-1.5e3x"), std::string("a-7b"), std::string("19981340"),
         std::string(""), std::nullopt, std::string("plain"), std::string("$null")},
        {std::string("1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::string(""), std::nullopt},
    };
    CDataSet dataset;
    ASSERT_TRUE(Open(spec, dataset));
    const std::vector<std::vector<std::string>> expected = {
        {"true", "1234.5", "12", "1900-01-01", "7.25", "-3.5", "null", "-32768"},
        {"false", "-1500", "-7", "null", "null", "null", "plain", "null"},
        {"true", "null", "null", "null", "null", "null", "null", "null"},
    };
    for (int row = 0; row < 3; ++row)
        for (uint16_t column = 0; column < 8; ++column)
            EXPECT_EQ(Show(*dataset.GetRowValue(row, column)), expected[size_t(row)][column])
                << row << "," << column;
    const CDatum* cost = dataset.GetRowValue(0, 5);
    EXPECT_TRUE(cost->IsMoney());
    EXPECT_FALSE(dataset.GetRowValue(0, 4)->IsMoney());

    // The driver's own view of a month 13, day 40 date of 1998: year kept, the rest 0.
    CHndDriver driver;
    ASSERT_TRUE(driver.OpenDataFile(path_.c_str()));
    ASSERT_EQ(driver.FetchRow(), 1);
    ASSERT_EQ(driver.FetchRow(), 1);
    const void* value = nullptr;
    uint32_t length = 0;
    for (int column = 0; column < 4; ++column)
        ASSERT_TRUE(driver.GetNextValue(&value, &length));
    ASSERT_EQ(length, 6u);
    DATUM_DATE_STRUCT date;
    std::memcpy(&date, value, 6);
    EXPECT_EQ(date.year, 1998);
    EXPECT_EQ(date.month, 0);
    EXPECT_EQ(date.day, 0);
}

// A stored date or time with a part out of range is no value: formulas see NULL, and so do
// clients, instead of a date rolled over from the parts (month 13, day 40 of 1998 would be
// 30 November 1997).
TEST_F(HndTest, DatesThatAreNoDatesAreNullToClientsAsToFormulas) {
    constexpr double k1998Jan23 = 35818.0; // as an OLE date
    constexpr double kClock = (18 * 3600 + 30 * 60 + 5) / 86400.0;
    const struct {
        const char* day;
        const char* clock;
        const char* stamp;
        std::optional<double> expected[3]; // nullopt: NULL
    } cases[] = {
        {"19980123", "183005", "19980123183005", {k1998Jan23, kClock, k1998Jan23 + kClock}},
        {"19981340", "256199", "19981340183005", {std::nullopt, std::nullopt, std::nullopt}},
        {"19980230", "235960", "19980230000000", {std::nullopt, std::nullopt, std::nullopt}},
        {"00000000", "000000", "00000000000000", {std::nullopt, 0.0, std::nullopt}},
    };
    HndFileSpec layout;
    layout.columns = {{8, 6, "Day"}, {6, 7, "Clock"}, {14, 8, "Stamp"}};
    for (const auto& c : cases)
        layout.rows.push_back({std::string(c.day), std::string(c.clock), std::string(c.stamp)});
    CDataSet dataset;
    ASSERT_TRUE(Open(layout, dataset));
    for (int row = 0; row < int(std::size(cases)); ++row) {
        for (uint16_t column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            const std::optional<double>& expected = cases[row].expected[column];
            EXPECT_EQ(Show(*dataset.GetRowValue(row, column)) == "null", !expected.has_value())
                << "what formulas see";
            VARIANT v;
            VariantInit(&v);
            ASSERT_TRUE(dataset.GetRowValueAsVariant(row, column, &v));
            if (!expected) {
                EXPECT_EQ(v.vt, VT_NULL) << "a client got the OLE date " << v.date;
                continue;
            }
            ASSERT_EQ(v.vt, VT_DATE);
            EXPECT_NEAR(v.date, *expected, 1e-9);
        }
    }
}

// Long values: number texts are looked at through a bounded area, and texts longer than a value
// holds are cut, never wrapped.
TEST_F(HndTest, LongValuesStayInBounds) {
    HndFileSpec spec;
    spec.columns = {{5, 3, "Whole"}, {5, 2, "Small"}, {5, 4, "Number"}, {60, 12, "Text"}};
    spec.rows = {{std::string(1000, '9'), "-" + std::string(300, '7'), std::string(5000, '1'),
                  std::string(40000, 't')}};
    CDataSet dataset;
    ASSERT_TRUE(Open(spec, dataset));
    EXPECT_EQ(Show(*dataset.GetValue(0)), "2.14748e+09");
    EXPECT_EQ(DatumAsLong(*dataset.GetValue(0)), INT32_MAX);
    EXPECT_EQ(DatumAsShort(*dataset.GetValue(1)), INT16_MIN);
    EXPECT_DOUBLE_EQ(DatumAsDouble(*dataset.GetValue(2)), 1.1111111111111111e126);
    const CDatum* text = dataset.GetValue(3);
    EXPECT_EQ(text->TextLength(), kDatumMaxTextLength);
    VARIANT v;
    VariantInit(&v);
    ASSERT_TRUE(dataset.GetRowValueAsVariant(0, 3, &v));
    EXPECT_EQ(SysStringLen(v.bstrVal), 40000u);
    VariantClear(&v);
    EXPECT_EQ(dataset.GetColumnInfo()->Column(3)->storageLength, 40000u);
}

TEST_F(HndTest, LargeFilesReadTheirOffsetsInPages) {
    HndFileSpec spec;
    spec.columns = {{6, 3, "N"}, {10, 12, "Name"}};
    for (int i = 0; i < 2500; ++i)
        spec.rows.push_back({std::to_string(i), "name " + std::to_string(i)});
    WriteFile(scratch_.File("big.hnd"), HndBytes(spec));
    auto* driver = new CHndDriver;
    ASSERT_TRUE(driver->OpenDataFile(scratch_.File("big.hnd").c_str()));
    EXPECT_EQ(driver->PagesRead(), 1);
    int rows = 0;
    while (driver->FetchRow()) {
        const void* value;
        uint32_t length;
        ASSERT_TRUE(driver->GetNextValue(&value, &length));
        int32_t n;
        std::memcpy(&n, value, 4);
        ASSERT_EQ(n, rows);
        ASSERT_TRUE(driver->GetNextValue(&value, &length));
        ASSERT_EQ(std::string(static_cast<const char*>(value), length),
                  "name " + std::to_string(rows));
        ++rows;
    }
    EXPECT_EQ(rows, 2500);
    EXPECT_EQ(driver->PagesRead(), 3);
    delete driver;

    CDataSet dataset;
    ASSERT_TRUE(Open(spec, dataset));
    EXPECT_EQ(dataset.GetRecordCount(), 2500);
    EXPECT_EQ(Show(*dataset.GetRowValue(2499, 1)), "name 2499");
}

// A row offset outside the file ends the load there: the rows before it are all the rows.
TEST_F(HndTest, DamagedRowsEndTheLoad) {
    HndFileSpec spec;
    spec.columns = {{6, 3, "N"}};
    for (int i = 0; i < 5; ++i)
        spec.rows.push_back({std::to_string(i)});
    std::string bytes = HndBytes(spec);
    const size_t table = bytes.size() - 5 * 3 - 5 * 4; // rows are 2 + 1 bytes each
    bytes[table + 4 * 3] = '\x7F';                     // row 3's offset far past the end
    WriteFile(scratch_.File("bad.hnd"), bytes);
    auto* driver = new CHndDriver;
    ASSERT_TRUE(driver->OpenDataFile(scratch_.File("bad.hnd").c_str()));
    CDataSet dataset;
    ASSERT_TRUE(dataset.OpenDriver(driver, 1));
    EXPECT_EQ(dataset.GetRecordCount(), 3);
    EXPECT_EQ(ColumnValues(dataset, 0), (std::vector<std::string>{"0", "1", "2"}));

    // A value length running past the file fails the value: the row is not taken.
    std::string cut = HndBytes(spec);
    cut.resize(cut.size() - 2);
    cut[cut.size() - 1 - 0] = '\x40';
    WriteFile(scratch_.File("cut.hnd"), cut);
    auto* cutDriver = new CHndDriver;
    ASSERT_TRUE(cutDriver->OpenDataFile(scratch_.File("cut.hnd").c_str()));
    CDataSet cutSet;
    ASSERT_TRUE(cutSet.OpenDriver(cutDriver, 1));
    EXPECT_EQ(cutSet.GetRecordCount(), 4);
}

} // namespace
