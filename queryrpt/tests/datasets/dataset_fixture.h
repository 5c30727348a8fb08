// What the dataset tests share: a scratch folder that the engine's temporary files go to (so a
// test sees them appear and go), a pinned platform clock, a row source held in memory that moves
// the clock on with every row it delivers, and small value helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "queryrpt/data_driver.h"
#include "queryrpt/dataset.h"
#include "queryrpt/sql_types.h"

// A folder of its own for the engine's temporary files, removed afterwards; the platform clock
// pinned, and the work buffer limit restored.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The files now in the folder, sorted.
    std::vector<std::string> Files() const;

  private:
    std::string path_;
};

class DatasetTest : public ::testing::Test {
  protected:
    ScratchFolder scratch_;
};

struct MemoryColumn {
    std::string name;
    int16_t sqlType;
    int32_t precision = 10;
    int32_t scale = 0;
    int32_t money = 0;
};

// Raw values in the stored forms a driver delivers; nullopt is NULL.
using RawValue = std::optional<std::string>;
using RawRow = std::vector<RawValue>;

class MemoryDriver : public CDataDriver {
  public:
    // announcedRows: what GetRowCount says (-1 unknown); millisPerRow: how far the platform
    // clock moves on with each fetched row.
    MemoryDriver(std::vector<MemoryColumn> columns, std::vector<RawRow> rows, int32_t announcedRows,
                 int64_t millisPerRow = 0);
    ~MemoryDriver() override;

    int32_t GetSizeHint() override { return sizeHint; }
    int32_t GetRowCount() override { return announced_; }
    uint16_t GetColumnCount() override { return uint16_t(columns_.size()); }
    bool DescribeColumn(uint16_t column, uint16_t attribute, char* text, int16_t textSize,
                        int16_t* textLength, int32_t* number) override;
    uint16_t GetSortKeyCount() override { return uint16_t(sortColumns.size()); }
    bool IsSortKeyFormula(uint16_t) override { return false; }
    uint16_t GetSortKeyColumn(uint16_t key) override { return sortColumns[key]; }
    const char* GetSortKeyFormula(uint16_t) override { return nullptr; }
    int GetSortKeyOrder(uint16_t) override { return 1; }
    int GetSortKeyCaseSensitive(uint16_t) override { return 1; }
    int FetchRow() override;
    bool GetNextValue(const void** value, uint32_t* length) override;
    const char* GetErrorText() override { return ""; }

    int32_t sizeHint = -1;
    std::vector<uint16_t> sortColumns;
    int fetches = 0;
    // Set to the driver's address while it lives, cleared by its destructor.
    static MemoryDriver* alive;

  private:
    std::vector<MemoryColumn> columns_;
    std::vector<RawRow> rows_;
    int32_t announced_;
    int64_t millisPerRow_;
    int32_t row_ = -1;
    size_t column_ = 0;
};

// Stored forms.
RawValue RawShort(int16_t v);
RawValue RawLong(int32_t v);
RawValue RawDouble(double v);
RawValue RawDate(int year, int month, int day);
RawValue RawText(const std::string& text);

CDatum Text(const char* text);
CDatum Dbl(double value);
CDatum Long(int32_t value);

// A column list for new datasets: name and automation field type per column.
void FieldColumns(CColumnInfo& info, const std::vector<std::pair<std::string, int>>& columns);

// The text of a value for comparisons: "null", "empty", "1.5", "abc", "1998-03-05", ...
std::string Show(const CDatum& value);

// The values of one column over all rows, in the dataset's current order.
std::vector<std::string> ColumnValues(CAbstractDataSet& dataset, uint16_t column);

// A sort info of column keys (column, ascending, case-sensitive) and a filter.
struct KeySpec {
    uint16_t column;
    bool ascending = true;
    bool caseSensitive = true;
    bool textKey = false;
};
void MakeRequest(CSortFilterInfo& info, const std::vector<KeySpec>& keys,
                 const std::string& filter = "", bool filterOut = false,
                 bool filterCaseSensitive = false);
