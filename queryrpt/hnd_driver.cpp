// CHndDriver: opening a report data file, its offset pages, and converting value texts.
#include "queryrpt/hnd_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "queryrpt/dataset_strings.h"
#include "queryrpt/sql_types.h"

IMPLEMENT_DYNAMIC(CHndDriver, CDataDriver)

namespace {

uint16_t Get16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(BYTE* p, uint16_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}

bool EqualsNoCase(const char* text, uint32_t length, const char* word) {
    const size_t n = std::strlen(word);
    if (length != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != word[i]) return false;
    }
    return true;
}

bool StartsWithNull(const char* text, uint32_t length) {
    return length >= 5 && EqualsNoCase(text, 5, "$NULL");
}

// The characters of a number text that a conversion keeps, collected into a bounded area: at
// most 127 characters of the text are looked at and at most 127 kept.
void CollectNumber(const char* text, uint32_t length, bool floating, char out[128]) {
    size_t kept = 0;
    const uint32_t looked = length < 127 ? length : 127;
    for (uint32_t i = 0; i < looked && kept < 127; ++i) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == '-') {
            out[kept++] = c;
        } else if (c == '.') {
            if (!floating) break; // an integer ends at its period
            out[kept++] = c;
        } else if (floating && (c == 'E' || c == 'e')) {
            out[kept++] = c;
        }
    }
    out[kept] = '\0';
}

int64_t Saturate(long long value, int64_t low, int64_t high) {
    return value < low ? low : value > high ? high : value;
}

// A decimal field of a date or time text, as the run-time's integer conversion reads it.
int Field(const char* text, int length) {
    char part[8];
    std::memcpy(part, text, size_t(length));
    part[length] = '\0';
    return std::atoi(part);
}

} // namespace

CHndDriver::~CHndDriver() {
    if (m_file) {
        m_file->Abort();
        delete m_file;
    }
}

bool CHndDriver::Fail(UINT messageId, const char* fileName) {
    const CString format = LoadEngineString(messageId);
    std::snprintf(m_errorText, sizeof m_errorText, format, fileName ? fileName : "");
    m_openedCleanly = false;
    return false;
}

bool CHndDriver::ReportCorruptFile() {
    const CString message = LoadEngineString(IDS_HND_CORRUPT);
    std::snprintf(m_errorText, sizeof m_errorText, "%s", static_cast<const char*>(message));
    m_openedCleanly = false;
    return false;
}

bool CHndDriver::ReadExact(void* buffer, UINT count) {
    try {
        return m_file->Read(buffer, count) == count;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

bool CHndDriver::OpenDataFile(const char* fileName) {
    m_openedCleanly = false;
    m_errorText[0] = '\0';
    if (m_file || !fileName) return Fail(IDS_HND_CANNOT_OPEN, fileName);
    m_file = new (std::nothrow) CNewBufferedFile;
    if (!m_file || !m_file->Open(fileName, CFile::modeRead | CFile::typeBinary)) {
        delete m_file;
        m_file = nullptr;
        return Fail(IDS_HND_CANNOT_OPEN, fileName);
    }
    BYTE header[13];
    if (!ReadExact(header, sizeof header)) return Fail(IDS_HND_LOAD_ERROR, fileName);
    if (std::memcmp(header, "QPFX", 4) != 0) return Fail(IDS_HND_NOT_REPORT, fileName);
    const uint16_t version = Get16(header + 4);
    if (version > kVersion2) {
        const CString format = LoadEngineString(IDS_HND_VERSION);
        std::snprintf(m_errorText, sizeof m_errorText, format, fileName, version >> 8,
                      version & 0xFF);
        return false;
    }
    m_columnCount = Get16(header + 6);
    const uint32_t rowCount = Get32(header + 8);
    BYTE extension[255];
    if (!ReadExact(extension, header[12])) return ReportCorruptFile();
    m_version2 = version == kVersion2;

    if (m_version2) {
        BYTE count[2];
        if (!ReadExact(count, 2)) return ReportCorruptFile();
        const uint16_t keys = Get16(count);
        m_sortKeys.clear();
        bool ended = false, discarded = false;
        for (uint16_t k = 0; k < keys; ++k) {
            BYTE entry[3];
            if (!ReadExact(entry, 3)) return ReportCorruptFile();
            if (ended || discarded) continue;
            const SortKey key{Get16(entry), entry[2]};
            if (key.column >= m_columnCount) { // a bad column discards the whole table
                discarded = true;
                m_sortKeys.clear();
            } else if (key.order == 0) { // the list ends here
                ended = true;
            } else {
                m_sortKeys.push_back(key);
            }
        }
    }

    try {
        m_columns.assign(m_columnCount, HNDCOLUMN{});
    } catch (const std::bad_alloc&) {
        return ReportCorruptFile();
    }
    for (HNDCOLUMN& c : m_columns) {
        BYTE record[4];
        if (!ReadExact(record, 4)) return ReportCorruptFile();
        c.width = Get16(record);
        if (c.width == 0) c.width = 3;
        const BYTE type = record[2];
        char name[256];
        if (!ReadExact(name, record[3])) return ReportCorruptFile();
        c.name = CString(name, record[3]);
        switch (type) {
        case 1:
            c.sqlType = SQL_BIT;
            break;
        case 2:
            c.sqlType = SQL_SMALLINT;
            break;
        case 3:
            c.sqlType = SQL_INTEGER;
            break;
        case 4:
        case 5:
            c.sqlType = SQL_DOUBLE;
            break;
        case 6:
            c.sqlType = m_version2 ? SQL_DATE : SQL_VARCHAR;
            break;
        case 7:
            c.sqlType = m_version2 ? SQL_TIME : SQL_VARCHAR;
            break;
        case 8:
            c.sqlType = m_version2 ? SQL_TIMESTAMP : SQL_VARCHAR;
            break;
        case 9:
            c.sqlType = SQL_CHAR;
            break;
        case 10:
        case 11:
            c.sqlType = SQL_DOUBLE;
            c.prefix = 1;
            c.money = type == 11 ? 1 : 0;
            break;
        default:
            c.sqlType = SQL_VARCHAR;
            break;
        }
    }

    try {
        m_value.assign(1024, '\0');
    } catch (const std::bad_alloc&) {
        return ReportCorruptFile();
    }
    m_offsetTableStart = m_file->GetPosition();
    // The offset table must lie inside the file: a row count is checked against it before
    // anything is sized by it.
    const uint64_t tableEnd = uint64_t(m_offsetTableStart) + uint64_t(rowCount) * 4;
    if (rowCount > uint32_t(INT32_MAX) || tableEnd > m_file->GetDataLength())
        return ReportCorruptFile();
    m_rowCount = static_cast<int32_t>(rowCount);
    m_rowDataStart = static_cast<DWORD>(tableEnd);
    if (!LoadOffsetTable()) return ReportCorruptFile();
    m_currentRow = -1;
    m_openedCleanly = true;
    m_open = true;
    return true;
}

bool CHndDriver::ReadOffsetPage(int32_t firstRow) {
    const int32_t entries =
        m_rowCount - firstRow < kOffsetPage ? m_rowCount - firstRow : kOffsetPage;
    std::vector<BYTE> raw(size_t(entries) * 4);
    try {
        m_file->Seek(static_cast<LONG>(m_nextPagePosition), CFile::begin);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    if (!ReadExact(raw.data(), UINT(raw.size()))) return false;
    m_page.resize(size_t(entries));
    for (int32_t i = 0; i < entries; ++i)
        m_page[size_t(i)] = Get32(raw.data() + 4 * i);
    m_pageFirstRow = firstRow;
    m_nextPagePosition += DWORD(entries) * 4;
    ++m_pagesRead;
    return true;
}

bool CHndDriver::LoadOffsetTable() {
    m_page.clear();
    m_pagesRead = 0;
    m_nextPagePosition = m_offsetTableStart;
    m_paged = m_rowCount > kOffsetPage;
    if (m_rowCount == 0) return true;
    return ReadOffsetPage(0);
}

bool CHndDriver::GetRowOffset(int32_t row, uint32_t* offset) {
    if (row < m_pageFirstRow) return false; // rows are fetched in order only
    while (row >= m_pageFirstRow + int32_t(m_page.size())) {
        if (!m_paged || !ReadOffsetPage(m_pageFirstRow + int32_t(m_page.size()))) return false;
    }
    *offset = m_page[size_t(row - m_pageFirstRow)];
    return true;
}

int32_t CHndDriver::GetSizeHint() {
    return m_file ? static_cast<int32_t>(m_file->GetDataLength()) : -1;
}

const HNDCOLUMN* CHndDriver::Column(int column) const {
    return column >= 0 && column < m_columnCount ? &m_columns[size_t(column)] : nullptr;
}

bool CHndDriver::DescribeColumn(uint16_t column, uint16_t attribute, char* text, int16_t textSize,
                                int16_t* textLength, int32_t* number) {
    const HNDCOLUMN* c = Column(int(column) - 1);
    if (!c) return false;
    int32_t value = 0;
    switch (attribute) {
    case SQL_COLUMN_NAME: {
        const int length = c->name.GetLength();
        if (text && textSize > 0) {
            const int copied = length < textSize - 1 ? length : textSize - 1;
            std::memcpy(text, static_cast<const char*>(c->name), size_t(copied));
            text[copied] = '\0';
        }
        if (textLength) *textLength = static_cast<int16_t>(length);
        return true;
    }
    case SQL_COLUMN_TYPE:
        value = c->sqlType;
        break;
    case SQL_COLUMN_PRECISION:
        value = 14;
        break;
    case SQL_COLUMN_SCALE:
        value = c->scale;
        break;
    case SQL_COLUMN_DISPLAY_SIZE:
        value = c->width;
        break;
    case SQL_COLUMN_NULLABLE:
        value = 1;
        break;
    case SQL_COLUMN_UNSIGNED:
    case SQL_COLUMN_CASE_SENSITIVE:
        value = 0;
        break;
    case SQL_COLUMN_MONEY:
        value = c->money;
        break;
    default:
        return false;
    }
    if (number) *number = value;
    return true;
}

uint16_t CHndDriver::GetSortKeyColumn(uint16_t key) {
    return key < m_sortKeys.size() ? m_sortKeys[key].column : 0;
}

int CHndDriver::GetSortKeyOrder(uint16_t key) {
    if (key >= m_sortKeys.size()) return 0;
    const BYTE order = m_sortKeys[key].order;
    return order == 1 ? 1 : order == 0xFF ? 2 : 0;
}

int CHndDriver::FetchRow() {
    if (!m_open || m_currentRow >= m_rowCount - 1) return 0;
    const int32_t next = m_currentRow + 1;
    uint32_t offset;
    if (!GetRowOffset(next, &offset)) return 0;
    const uint64_t position = uint64_t(m_rowDataStart) + offset;
    if (position >= m_file->GetDataLength() && m_columnCount > 0) return 0;
    try {
        if (m_file->GetPosition() != position)
            m_file->Seek(static_cast<LONG>(position), CFile::begin);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    m_currentRow = next;
    m_currentColumn = 0;
    return 1;
}

bool CHndDriver::GetNextValue(const void** value, uint32_t* length) {
    if (!m_open || m_currentRow < 0 || m_currentColumn >= m_columnCount) return false;
    const HNDCOLUMN& c = m_columns[m_currentColumn];
    BYTE lengthField[2];
    if (!ReadExact(lengthField, 2)) return false;
    uint32_t v = Get16(lengthField);
    auto deliverNull = [&]() {
        *value = nullptr;
        *length = 0;
        ++m_currentColumn;
        return true;
    };
    if (v == 0) return deliverNull();
    if (c.prefix) {
        BYTE skipped;
        if (!ReadExact(&skipped, 1)) return false;
        if (--v == 0) return deliverNull();
    }
    if (m_value.size() < v + 1) {
        try {
            m_value.resize(v + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    if (!ReadExact(m_value.data(), v)) return false;
    m_value[v] = '\0';
    if (StartsWithNull(m_value.data(), v)) return deliverNull();
    switch (c.sqlType) {
    case SQL_BIT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_DOUBLE:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
        ConvertValue(c, m_value.data(), v);
        *value = m_scratch;
        *length = FixedSizeOf(c.sqlType);
        break;
    default:
        *value = m_value.data();
        *length = v;
        break;
    }
    ++m_currentColumn;
    return true;
}

void CHndDriver::ConvertValue(const HNDCOLUMN& column, const char* text, uint32_t length) {
    std::memset(m_scratch, 0, sizeof m_scratch);
    char number[128];
    switch (column.sqlType) {
    case SQL_BIT:
        m_scratch[0] = EqualsNoCase(text, length, "$TRUE") || EqualsNoCase(text, length, "1");
        return;
    case SQL_SMALLINT:
    case SQL_INTEGER: {
        CollectNumber(text, length, false, number);
        const long long parsed = std::strtoll(number, nullptr, 10);
        if (column.sqlType == SQL_SMALLINT) {
            Put16(m_scratch, static_cast<uint16_t>(Saturate(parsed, INT16_MIN, INT16_MAX)));
        } else {
            const auto v =
                static_cast<uint32_t>(static_cast<int32_t>(Saturate(parsed, INT32_MIN, INT32_MAX)));
            std::memcpy(m_scratch, &v, 4);
        }
        return;
    }
    case SQL_DOUBLE: {
        CollectNumber(text, length, true, number);
        const double d = std::atof(number);
        std::memcpy(m_scratch, &d, 8);
        return;
    }
    default:
        break;
    }
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    auto readDate = [&]() {
        year = Field(text, 4);
        month = Field(text + 4, 2);
        day = Field(text + 6, 2);
        if (day < 1 || day > 31) day = 0;
        if (month < 1 || month > 12) month = 0;
        if (year < 0) year = 0;
    };
    switch (column.sqlType) {
    case SQL_DATE:
        if (length == 8) readDate();
        Put16(m_scratch, static_cast<uint16_t>(year));
        Put16(m_scratch + 2, static_cast<uint16_t>(month));
        Put16(m_scratch + 4, static_cast<uint16_t>(day));
        return;
    case SQL_TIME:
        if (length == 6) {
            hour = Field(text, 2);
            minute = Field(text + 2, 2);
            second = Field(text + 4, 2);
        } else {
            hour = minute = second = 0;
        }
        Put16(m_scratch, static_cast<uint16_t>(hour));
        Put16(m_scratch + 2, static_cast<uint16_t>(minute));
        Put16(m_scratch + 4, static_cast<uint16_t>(second));
        return;
    case SQL_TIMESTAMP:
        if (length == 14) {
            readDate();
            hour = Field(text + 8, 2);
            minute = Field(text + 10, 2);
            second = Field(text + 12, 2);
            if (hour < 0 || hour > 23) hour = 0;
            if (minute < 0 || minute > 59) minute = 0;
            if (second < 0 || second > 59) second = 0;
        }
        Put16(m_scratch, static_cast<uint16_t>(year));
        Put16(m_scratch + 2, static_cast<uint16_t>(month));
        Put16(m_scratch + 4, static_cast<uint16_t>(day));
        Put16(m_scratch + 6, static_cast<uint16_t>(hour));
        Put16(m_scratch + 8, static_cast<uint16_t>(minute));
        Put16(m_scratch + 10, static_cast<uint16_t>(second));
        return;
    default:
        return;
    }
}
