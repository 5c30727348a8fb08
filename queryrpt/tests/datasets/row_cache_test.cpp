// Row records: their layout, NULLs, blobs, fixed values and damaged records.
#include <cstring>
#include <vector>

#include "dataset_fixture.h"
#include "queryrpt/binary_row_cache.h"
#include "queryrpt/datum_row_cache.h"

namespace {

struct RowFiles {
    CColumnInfo columns;
    CBufferedFile rows, blobs;
    CBinaryFileRowCache cache;
    CDatumRowCache datums;

    explicit RowFiles(const std::vector<int16_t>& sqlTypes) {
        columns.SetColumnCount(uint16_t(sqlTypes.size()));
        for (size_t i = 0; i < sqlTypes.size(); ++i)
            columns.SetSourceType(int(i), sqlTypes[i]);
        rows.OpenTemp();
        blobs.SetBufferSize(0);
        blobs.OpenTemp();
        cache.AttachRowCache(&columns, &rows, &blobs);
        datums.AttachDatumCache(&columns, &cache);
    }
    std::vector<BYTE> RowBytes() {
        std::vector<BYTE> bytes(rows.GetLength());
        rows.Seek(0, CFile::begin);
        rows.Read(bytes.data(), UINT(bytes.size()));
        return bytes;
    }
    bool ReadAt(DWORD offset) {
        rows.Seek(LONG(offset), CFile::begin);
        datums.ResetConverted();
        return cache.ReadRowHeader();
    }
};

TEST_F(DatasetTest, ARowRecordIsALengthTableAndTheValuesWithoutPadding) {
    RowFiles f({SQL_INTEGER, SQL_VARCHAR, SQL_SMALLINT});
    const int32_t first = 7;
    const int16_t third = -2;
    ASSERT_TRUE(f.cache.SetColumnValue(0, &first, 4));
    ASSERT_TRUE(f.cache.SetColumnValue(1, nullptr, 0)); // NULL in the middle
    ASSERT_TRUE(f.cache.SetColumnValue(2, &third, 2));
    EXPECT_FALSE(f.cache.SetColumnValue(2, &third, 2)); // set twice in one row
    ASSERT_TRUE(f.cache.WriteRowRecord());
    // A row with only the text set: the others are NULL.
    ASSERT_TRUE(f.cache.SetColumnValue(1, "ab", 2));
    ASSERT_TRUE(f.cache.WriteRowRecord());
    const std::vector<BYTE> expected = {4,    0,    0, 0, 2, 0, 7, 0, 0,   0,
                                        0xFE, 0xFF, 0, 0, 2, 0, 0, 0, 'a', 'b'};
    EXPECT_EQ(f.RowBytes(), expected);

    ASSERT_TRUE(f.ReadAt(0));
    EXPECT_EQ(Show(*f.datums.GetDatum(0)), "7");
    EXPECT_EQ(Show(*f.datums.GetDatum(1)), "null");
    EXPECT_EQ(Show(*f.datums.GetDatum(2)), "-2");
    ASSERT_TRUE(f.ReadAt(12));
    EXPECT_EQ(Show(*f.datums.GetDatum(0)), "null");
    EXPECT_EQ(Show(*f.datums.GetDatum(1)), "ab");
    EXPECT_EQ(Show(*f.datums.GetDatum(9)), "null"); // no such column
}

TEST_F(DatasetTest, BlobValuesGoToTheBlobFileAndRowsKeepAReference) {
    RowFiles f({SQL_LONGVARBINARY, SQL_LONGVARCHAR});
    EXPECT_TRUE(f.columns.HasBlobColumns());
    ASSERT_TRUE(f.cache.SetColumnValue(0, "", 0)); // a blob of 0 bytes is NULL
    ASSERT_TRUE(f.cache.SetColumnValue(1, "0123456789", 10));
    ASSERT_TRUE(f.cache.WriteRowRecord());
    EXPECT_EQ(f.blobs.GetLength(), 10u);
    const std::vector<BYTE> expected = {0, 0, 8, 0, 0, 0, 0, 0, 10, 0, 0, 0};
    EXPECT_EQ(f.RowBytes(), expected);
    ASSERT_TRUE(f.ReadAt(0));
    EXPECT_EQ(Show(*f.datums.GetDatum(0)), "null");
    EXPECT_EQ(Show(*f.datums.GetDatum(1)), "blob:0123456789");

    // A reference outside the blob file reads as NULL instead of allocating.
    const BYTE bad[] = {0, 0, 8, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    f.rows.Seek(0, CFile::end);
    const DWORD at = f.rows.GetPosition();
    f.rows.Write(bad, sizeof bad);
    ASSERT_TRUE(f.ReadAt(at));
    EXPECT_EQ(Show(*f.datums.GetDatum(1)), "null");
}

TEST_F(DatasetTest, FixedValuesDatesAndDamagedRecords) {
    RowFiles f({SQL_DATE, SQL_TIMESTAMP, SQL_DOUBLE, SQL_BIT});
    const BYTE zeroDate[6] = {};
    ASSERT_TRUE(f.cache.SetColumnValue(0, zeroDate, 6));
    const DATUM_TIMESTAMP_STRUCT stamp = {1998, 3, 5, 18, 30, 15, 0};
    BYTE stampBytes[16];
    std::memcpy(stampBytes, &stamp, 16);
    ASSERT_TRUE(f.cache.SetColumnValue(1, stampBytes, 16));
    const double d = 2.5;
    EXPECT_FALSE(f.cache.SetColumnValue(3, &d, 8)); // longer than the type: refused
    ASSERT_TRUE(f.cache.SetColumnValue(2, &d, 8));
    ASSERT_TRUE(f.cache.WriteRowRecord());
    for (int pass = 0; pass < 2; ++pass) { // a date of 0-0-0 is Empty every time it is read
        ASSERT_TRUE(f.ReadAt(0));
        EXPECT_EQ(Show(*f.datums.GetDatum(0)), "null");
        EXPECT_EQ(Show(*f.datums.GetDatum(1)), "1998-03-05 18:30:15");
        EXPECT_EQ(Show(*f.datums.GetDatum(2)), "2.5");
        EXPECT_EQ(Show(*f.datums.GetDatum(3)), "null");
    }
    // A length table that runs past the file is refused without reading or allocating.
    const BYTE damaged[] = {6, 0, 16, 0, 0xFF, 0xFF, 1, 0};
    f.rows.Seek(0, CFile::end);
    const DWORD at = f.rows.GetPosition();
    f.rows.Write(damaged, sizeof damaged);
    EXPECT_FALSE(f.ReadAt(at));
    EXPECT_EQ(Show(*f.datums.GetDatum(1)), "null");
    // A fixed value stored longer than its type reads as NULL.
    const BYTE longBit[] = {0, 0, 0, 0, 0, 0, 2, 0, 1, 1};
    f.rows.Seek(0, CFile::end);
    const DWORD at2 = f.rows.GetPosition();
    f.rows.Write(longBit, sizeof longBit);
    ASSERT_TRUE(f.ReadAt(at2));
    EXPECT_EQ(Show(*f.datums.GetDatum(3)), "null");
}

} // namespace
