// Values: conversions between result cells, parameter values, caller buffers and row-table dates;
// quoting of names; the in-memory result of a C++ procedure.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "outside/modelcore/core.h"

namespace modelcore {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads exactly n digits at text[*pos].
bool Digits(const char* text, size_t size, size_t* pos, int n, int* out) {
    int v = 0;
    for (int i = 0; i < n; ++i, ++*pos) {
        if (*pos >= size || !IsDigit(text[*pos])) return false;
        v = v * 10 + (text[*pos] - '0');
    }
    *out = v;
    return true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

void FillDate(int y, int mo, int d, int h, int mi, int s, RTMDATETIME* out) {
    const int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    out->second = s;
    out->minute = mi;
    out->hour = h;
    out->day = d;
    out->month = mo - 1;
    out->year = y - 1900;
    out->weekday = static_cast<int32_t>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    out->yearday = static_cast<int32_t>(days - DaysFromCivil(y, 1, 1));
    out->isdst = 0;
}

} // namespace

bool ParseDate(const char* text, size_t size, RTMDATETIME* out) {
    size_t pos = 0;
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!Digits(text, size, &pos, 4, &y) || pos >= size || text[pos++] != '-' ||
        !Digits(text, size, &pos, 2, &mo) || pos >= size || text[pos++] != '-' ||
        !Digits(text, size, &pos, 2, &d))
        return false;
    if (pos < size && (text[pos] == ' ' || text[pos] == 'T')) {
        ++pos;
        if (!Digits(text, size, &pos, 2, &h) || pos >= size || text[pos++] != ':' ||
            !Digits(text, size, &pos, 2, &mi))
            return false;
        if (pos < size && text[pos] == ':') {
            ++pos;
            if (!Digits(text, size, &pos, 2, &s)) return false;
            if (pos < size && text[pos] == '.') {
                ++pos;
                while (pos < size && IsDigit(text[pos]))
                    ++pos;
            }
        }
        // A zone suffix (+00, -05:30, Z) names the session's zone, in which the time already is.
        if (pos < size && (text[pos] == '+' || text[pos] == '-' || text[pos] == 'Z')) pos = size;
    }
    if (pos != size) return false;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 ||
        s > 60)
        return false;
    FillDate(y, mo, d, h, mi, s, out);
    return true;
}

void DateFromEpoch(int64_t seconds, RTMDATETIME* out) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01.
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
    FillDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d),
             static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
             static_cast<int>(rest % 60), out);
}

std::string FormatDate(const RTMDATETIME& date) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year + 1900,
                  date.month + 1, date.day, date.hour, date.minute, date.second);
    return text;
}

bool CellToInt(const Cell& cell, int64_t* out) {
    if (cell.kind == Cell::kInt) {
        *out = cell.integer;
        return true;
    }
    if (cell.kind != Cell::kText || cell.size == 0 || cell.size > 30) return false;
    char text[32];
    std::memcpy(text, cell.data, cell.size);
    text[cell.size] = '\0';
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end != text + cell.size) return false;
    *out = v;
    return true;
}

bool CellToDate(const Cell& cell, RTMDATETIME* out) {
    if (cell.kind == Cell::kInt) {
        DateFromEpoch(cell.integer, out);
        return true;
    }
    return cell.kind == Cell::kText && ParseDate(cell.data, cell.size, out);
}

std::string CellToText(const Cell& cell) {
    switch (cell.kind) {
    case Cell::kNull:
        return {};
    case Cell::kInt:
        return std::to_string(cell.integer);
    default:
        return std::string(cell.data, cell.size);
    }
}

Value CellToValue(const Cell& cell) {
    switch (cell.kind) {
    case Cell::kNull:
        return Value::Null();
    case Cell::kInt:
        return Value::Int(cell.integer);
    case Cell::kText:
        return Value::Text(std::string(cell.data, cell.size));
    default:
        return Value::Blob(std::string(cell.data, cell.size));
    }
}

std::string QuoteIdentifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

bool IsPlainIdentifier(const std::string& name) {
    if (name.empty() || name.size() > 63 || IsDigit(name[0])) return false;
    for (char c : name)
        if (!(IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
            return false;
    return true;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool ReadValue(int type, const void* data, long length, Value* out) {
    if (!data) {
        *out = Value::Null();
        return true;
    }
    // The value is written in place: a bulk copy reads every row into the same values, and
    // keeping their text buffers saves an allocation per long text.
    auto setInt = [out](int64_t v) {
        out->kind = Value::kInt;
        out->integer = v;
        out->bytes.clear();
    };
    auto setBytes = [out](Value::Kind kind, const char* bytes, size_t size) {
        out->kind = kind;
        out->integer = 0;
        out->bytes.assign(bytes, size);
    };
    switch (type) {
    case APPSERVER_INT:
        switch (length) {
        case 1:
            setInt(*static_cast<const int8_t*>(data));
            return true;
        case 2: {
            int16_t v;
            std::memcpy(&v, data, 2);
            setInt(v);
            return true;
        }
        case 4: {
            int32_t v;
            std::memcpy(&v, data, 4);
            setInt(v);
            return true;
        }
        case 8: {
            int64_t v;
            std::memcpy(&v, data, 8);
            setInt(v);
            return true;
        }
        default:
            return false;
        }
    case APPSERVER_TEXT: {
        const char* text = static_cast<const char*>(data);
        setBytes(Value::kText, text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
        return true;
    }
    case APPSERVER_DATE: {
        if (length != -1 && length < static_cast<long>(sizeof(RTMDATETIME))) return false;
        RTMDATETIME d;
        std::memcpy(&d, data, sizeof d);
        const std::string text = FormatDate(d);
        setBytes(Value::kText, text.data(), text.size());
        return true;
    }
    case APPSERVER_BLOB:
        if (length < 0) return false;
        setBytes(Value::kBlob, static_cast<const char*>(data), static_cast<size_t>(length));
        return true;
    default:
        return false;
    }
}

bool WriteValue(const Value& value, int type, void* buffer, long length) {
    if (!buffer || length <= 0) return false;
    switch (type) {
    case APPSERVER_INT: {
        int64_t v = 0;
        if (value.kind == Value::kInt) {
            v = value.integer;
        } else if (value.kind != Value::kNull) {
            Cell c{Cell::kText, 0, value.bytes.data(), value.bytes.size()};
            if (!CellToInt(c, &v)) return false;
        }
        switch (length) {
        case 1:
            if (v < INT8_MIN || v > INT8_MAX) return false;
            *static_cast<int8_t*>(buffer) = static_cast<int8_t>(v);
            return true;
        case 2: {
            if (v < INT16_MIN || v > INT16_MAX) return false;
            const int16_t x = static_cast<int16_t>(v);
            std::memcpy(buffer, &x, 2);
            return true;
        }
        case 4: {
            if (v < INT32_MIN || v > INT32_MAX) return false;
            const int32_t x = static_cast<int32_t>(v);
            std::memcpy(buffer, &x, 4);
            return true;
        }
        case 8:
            std::memcpy(buffer, &v, 8);
            return true;
        default:
            return false;
        }
    }
    case APPSERVER_TEXT: {
        const std::string text =
            value.kind == Value::kInt ? std::to_string(value.integer) : value.bytes;
        const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
        std::memcpy(buffer, text.data(), n);
        static_cast<char*>(buffer)[n] = '\0';
        return true;
    }
    case APPSERVER_DATE: {
        if (length < static_cast<long>(sizeof(RTMDATETIME))) return false;
        RTMDATETIME d{};
        if (value.kind != Value::kNull) {
            Cell c{value.kind == Value::kInt ? Cell::kInt : Cell::kText, value.integer,
                   value.bytes.data(), value.bytes.size()};
            if (!CellToDate(c, &d)) return false;
        }
        std::memcpy(buffer, &d, sizeof d);
        return true;
    }
    case APPSERVER_BLOB: {
        if (value.bytes.size() > static_cast<size_t>(length)) return false;
        std::memcpy(buffer, value.bytes.data(), value.bytes.size());
        return true;
    }
    default:
        return false;
    }
}

int MemoryBatch::NextResult() {
    if (announced_ || done_ || columns_.empty()) {
        done_ = true;
        return 0;
    }
    announced_ = true;
    return 1;
}

int MemoryBatch::NextRow() {
    if (done_ || next_ >= rows_.size()) return 0;
    ++next_;
    return 1;
}

Cell MemoryBatch::Get(int column) const {
    const std::vector<Value>& row = rows_[next_ - 1];
    if (column < 0 || static_cast<size_t>(column) >= row.size()) return {};
    const Value& v = row[column];
    switch (v.kind) {
    case Value::kNull:
        return {};
    case Value::kInt:
        return {Cell::kInt, v.integer, nullptr, 0};
    case Value::kText:
        return {Cell::kText, 0, v.bytes.data(), v.bytes.size()};
    default:
        return {Cell::kBlob, 0, v.bytes.data(), v.bytes.size()};
    }
}

} // namespace modelcore
