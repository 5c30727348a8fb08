// CHndDriver: the row source over a report data file (magic "QPFX", versions up to 2.0): a
// header, an optional sort key table (version 2.0), column records, a table of 32-bit row
// offsets and the rows, each a 16-bit length and the value's text per column. Values are
// delivered converted to the stored form of the column's SQL type.
//
// OpenDataFile checks the frame against the file (counts, lengths, the offset table and every
// row offset must lie inside the file) and leaves a message in the error text when it refuses a
// file. Rows are fetched strictly in order through the file's 8192-byte window; at most 1024 row
// offsets are held in memory at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/cstring.h"
#include "queryrpt/data_driver.h"
#include "queryrpt/new_buffered_file.h"

struct HNDCOLUMN {
    int32_t sqlType = 0;
    CString name;
    uint16_t width = 0;
    int32_t money = 0;
    int32_t prefix = 0; // each stored value starts with one byte that is skipped
    int32_t scale = 0;
};

class CHndDriver : public CDataDriver {
    DECLARE_DYNAMIC(CHndDriver)
  public:
    static constexpr int32_t kOffsetPage = 1024;
    static constexpr uint16_t kVersion2 = 0x0200;

    CHndDriver() = default;
    ~CHndDriver() override;

    bool OpenDataFile(const char* fileName);

    int32_t GetSizeHint() override;
    int32_t GetRowCount() override { return m_rowCount; }
    uint16_t GetColumnCount() override { return m_columnCount; }
    bool DescribeColumn(uint16_t column, uint16_t attribute, char* text, int16_t textSize,
                        int16_t* textLength, int32_t* number) override;
    uint16_t GetSortKeyCount() override { return static_cast<uint16_t>(m_sortKeys.size()); }
    bool IsSortKeyFormula(uint16_t) override { return false; }
    uint16_t GetSortKeyColumn(uint16_t key) override;
    const char* GetSortKeyFormula(uint16_t) override { return nullptr; }
    int GetSortKeyOrder(uint16_t key) override;
    int GetSortKeyCaseSensitive(uint16_t) override { return 1; }
    int FetchRow() override;
    bool GetNextValue(const void** value, uint32_t* length) override;
    const char* GetErrorText() override { return m_errorText; }

    bool OpenedCleanly() const { return m_openedCleanly; }
    // How many pages of row offsets have been read so far.
    int PagesRead() const { return m_pagesRead; }
    const HNDCOLUMN* Column(int column) const;

  private:
    struct SortKey {
        uint16_t column;
        BYTE order;
    };
    bool Fail(UINT messageId, const char* fileName);
    bool ReportCorruptFile();
    bool ReadExact(void* buffer, UINT count);
    bool LoadOffsetTable();
    bool ReadOffsetPage(int32_t firstRow);
    bool GetRowOffset(int32_t row, uint32_t* offset);
    void ConvertValue(const HNDCOLUMN& column, const char* text, uint32_t length);

    CNewBufferedFile* m_file = nullptr;
    uint16_t m_columnCount = 0;
    bool m_openedCleanly = false;
    int32_t m_rowCount = 0;
    std::vector<HNDCOLUMN> m_columns;
    uint16_t m_currentColumn = 0;
    int32_t m_currentRow = -1;
    DWORD m_rowDataStart = 0;
    DWORD m_offsetTableStart = 0;
    bool m_version2 = false;
    std::vector<char> m_value;
    BYTE m_scratch[16] = {};
    std::vector<SortKey> m_sortKeys;
    char m_errorText[256] = {};
    std::vector<uint32_t> m_page;
    bool m_paged = false;
    int32_t m_pageFirstRow = 0;
    DWORD m_nextPagePosition = 0;
    int m_pagesRead = 0;
};
