#include "dataset_fixture.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/clock.h"
#include "platform/win/tempfile.h"
#include "queryrpt/work_memory.h"

ScratchFolder::ScratchFolder() {
    char pattern[] = "/tmp/queryrpt_datasets_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    path_ = made ? made : "/tmp";
    platform::SetTempDirectory(path_);
    platform::clock::Pin(1'000'000'000'000);
    SetWorkBufferLimit(0);
}

ScratchFolder::~ScratchFolder() {
    for (const std::string& name : Files())
        std::remove(File(name).c_str());
    ::rmdir(path_.c_str());
    platform::SetTempDirectory("");
    platform::clock::Unpin();
    SetWorkBufferLimit(0);
}

std::vector<std::string> ScratchFolder::Files() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path_.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

MemoryDriver* MemoryDriver::alive = nullptr;

MemoryDriver::MemoryDriver(std::vector<MemoryColumn> columns, std::vector<RawRow> rows,
                           int32_t announcedRows, int64_t millisPerRow)
    : columns_(std::move(columns)), rows_(std::move(rows)), announced_(announcedRows),
      millisPerRow_(millisPerRow) {
    m_open = true;
    alive = this;
}

MemoryDriver::~MemoryDriver() {
    if (alive == this) alive = nullptr;
}

bool MemoryDriver::DescribeColumn(uint16_t column, uint16_t attribute, char* text, int16_t textSize,
                                  int16_t* textLength, int32_t* number) {
    if (column < 1 || column > columns_.size()) return false;
    const MemoryColumn& c = columns_[column - 1];
    switch (attribute) {
    case SQL_COLUMN_NAME:
        std::snprintf(text, size_t(textSize), "%s", c.name.c_str());
        *textLength = int16_t(c.name.size());
        return true;
    case SQL_COLUMN_TYPE:
        *number = c.sqlType;
        return true;
    case SQL_COLUMN_PRECISION:
        *number = c.precision;
        return true;
    case SQL_COLUMN_SCALE:
        *number = c.scale;
        return true;
    case SQL_COLUMN_MONEY:
        *number = c.money;
        return true;
    case SQL_COLUMN_DISPLAY_SIZE:
    case SQL_COLUMN_NULLABLE:
    case SQL_COLUMN_UNSIGNED:
    case SQL_COLUMN_CASE_SENSITIVE:
        *number = attribute == SQL_COLUMN_NULLABLE ? 1 : 0;
        return true;
    default:
        return false;
    }
}

int MemoryDriver::FetchRow() {
    ++fetches;
    if (row_ + 1 >= int32_t(rows_.size())) return 0;
    ++row_;
    column_ = 0;
    if (millisPerRow_) platform::clock::Advance(millisPerRow_);
    return 1;
}

bool MemoryDriver::GetNextValue(const void** value, uint32_t* length) {
    if (row_ < 0 || column_ >= columns_.size()) return false;
    const RawValue& v = rows_[size_t(row_)][column_++];
    *value = v ? v->data() : nullptr;
    *length = v ? uint32_t(v->size()) : 0;
    return true;
}

namespace {
template <typename T> RawValue Bytes(const T& v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}
} // namespace

RawValue RawShort(int16_t v) {
    return Bytes(v);
}
RawValue RawLong(int32_t v) {
    return Bytes(v);
}
RawValue RawDouble(double v) {
    return Bytes(v);
}
RawValue RawDate(int year, int month, int day) {
    const DATUM_DATE_STRUCT d{int16_t(year), uint16_t(month), uint16_t(day)};
    return std::string(reinterpret_cast<const char*>(&d), 6);
}
RawValue RawText(const std::string& text) {
    return text;
}

CDatum Text(const char* text) {
    return CDatum(text, 1);
}
CDatum Dbl(double value) {
    return CDatum(value, 0, 0);
}
CDatum Long(int32_t value) {
    return CDatum(value);
}

void FieldColumns(CColumnInfo& info, const std::vector<std::pair<std::string, int>>& columns) {
    info.SetColumnCount(uint16_t(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        info.Column(int(i))->name = columns[i].first.c_str();
        info.SetSourceType(int(i), SqlTypeOfField(columns[i].second));
    }
}

std::string Show(const CDatum& value) {
    char buffer[64];
    switch (value.GetType()) {
    case DATUM_NULL:
        return "null";
    case DATUM_EMPTY:
        return "empty";
    case DATUM_STRING:
        return std::string(DatumText(value), size_t(value.TextLength()));
    case DATUM_DOUBLE:
    case DATUM_SHORT:
    case DATUM_LONG:
        std::snprintf(buffer, sizeof buffer, "%g", DatumAsDouble(value));
        return buffer;
    case DATUM_BOOLEAN:
        return DatumAsBool(value) ? "true" : "false";
    case DATUM_DATE: {
        const CDatumDateTime d = DatumAsDateTime(value);
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
        return buffer;
    }
    case DATUM_DATETIME: {
        const CDatumDateTime d = DatumAsDateTime(value);
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.Year(), d.Month(),
                      d.Day(), d.time.hour, d.time.minute, d.time.second);
        return buffer;
    }
    case DATUM_TIME: {
        const CDatumTime t = DatumAsTime(value);
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        return buffer;
    }
    case DATUM_BLOB: {
        const CDatumBlobRecord* b = DatumBlob(value);
        return b ? "blob:" + std::string(reinterpret_cast<const char*>(b->data), b->size) : "blob";
    }
    default:
        return "type" + std::to_string(value.GetType());
    }
}

std::vector<std::string> ColumnValues(CAbstractDataSet& dataset, uint16_t column) {
    std::vector<std::string> values;
    const int32_t n = dataset.GetRecordCount();
    for (int32_t i = 0; i < n; ++i)
        values.push_back(Show(*dataset.GetRowValue(i, column)));
    return values;
}

void MakeRequest(CSortFilterInfo& info, const std::vector<KeySpec>& keys, const std::string& filter,
                 bool filterOut, bool filterCaseSensitive) {
    info.SetKeyCount(uint16_t(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        SORTKEY* k = info.Key(int(i));
        k->column = keys[i].column;
        k->ascending = keys[i].ascending;
        k->caseSensitive = keys[i].caseSensitive;
        k->textKey = keys[i].textKey;
    }
    info.m_filter = filter.c_str();
    info.m_filterOut = filterOut;
    info.m_filterCaseSensitive = filterCaseSensitive;
}
