// CSortKeyRecords: decoded keys and their comparison.
#include "queryrpt/sort_keys.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/win/nls.h"
#include "queryrpt/work_memory.h"

namespace {

constexpr size_t kOffsetBytes = 8; // the record offset and 4 bytes of padding

bool IsNumeric(int t) {
    return t == DATUM_DOUBLE || t == DATUM_SHORT || t == DATUM_LONG;
}
bool IsDateKind(int t) {
    return t == DATUM_DATE || t == DATUM_DATETIME || t == DATUM_TIME;
}

uint64_t PackDateTime(const CDatumDateTime& dt) {
    return uint64_t(uint16_t(dt.year)) | uint64_t(dt.month) << 16 | uint64_t(dt.day) << 24 |
           uint64_t(dt.time.hour) << 32 | uint64_t(dt.time.minute) << 40 |
           uint64_t(dt.time.second) << 48 | uint64_t(dt.time.valid) << 56;
}
CDatumTime TimeOf(uint64_t v) {
    return CDatumTime{BYTE(v >> 32), BYTE(v >> 40), BYTE(v >> 48), BYTE(v >> 56)};
}
CDatumDateTime DateTimeOf(uint64_t v) {
    CDatumDateTime dt;
    dt.dayNumber = CDatumDateTime::kNotComputed;
    dt.year = int16_t(uint16_t(v));
    dt.month = BYTE(v >> 16);
    dt.day = BYTE(v >> 24);
    dt.time = TimeOf(v);
    return dt;
}
// The time a value of a date kind shows when compared with a Time (a Date has none).
CDatumTime TimeOfSlot(const CSortKeyRecords::Slot& s) {
    return s.tag == DATUM_DATE ? CDatumTime::Invalid() : TimeOf(s.value);
}

double NumberOf(const CSortKeyRecords::Slot& s) {
    if (s.tag == DATUM_DOUBLE) {
        double d;
        std::memcpy(&d, &s.value, 8);
        return d;
    }
    return double(int64_t(s.value));
}

bool NearlyEqual(double a, double b) {
    if (a != 0.0) return std::fabs(a - b) <= 1e-8;
    return std::fabs(b) < 1e-8;
}

template <typename T> int Order(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

uint32_t Get32(const BYTE* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

CSortKeyRecords::~CSortKeyRecords() {
    std::free(m_records);
}

bool CSortKeyRecords::Reserve(int32_t rows, const std::vector<BYTE>& caseSensitive,
                              const std::vector<BYTE>& ascending) {
    m_caseSensitive = caseSensitive;
    m_ascending = ascending;
    m_stride = kOffsetBytes + sizeof(Slot) * caseSensitive.size();
    const size_t count = rows > 0 ? size_t(rows) : 0;
    if (!WorkBufferAllows(count, m_stride)) return false;
    std::free(m_records);
    m_records = static_cast<BYTE*>(std::malloc(count * m_stride + 1));
    if (!m_records) return false;
    m_capacity = uint32_t(count);
    m_count = 0;
    return true;
}

bool CSortKeyRecords::Encode(const CDatum& value, bool caseSensitive, Slot& slot) {
    std::memset(&slot, 0, sizeof slot);
    const int type = value.GetType();
    slot.tag = uint8_t(type);
    switch (type) {
    case DATUM_BOOLEAN:
        slot.value = uint64_t(int64_t(DatumAsBool(value)));
        break;
    case DATUM_SHORT:
    case DATUM_LONG:
        slot.value = uint64_t(int64_t(DatumAsLong(value)));
        break;
    case DATUM_COLUMN: // compared as the signed 16 bits the value holds
        slot.value = uint64_t(int64_t(int16_t(DatumAsColumn(value))));
        break;
    case DATUM_DOUBLE: {
        const double d = DatumAsDouble(value);
        std::memcpy(&slot.value, &d, 8);
        break;
    }
    case DATUM_DATE:
    case DATUM_DATETIME:
        slot.value = PackDateTime(DatumAsDateTime(value));
        break;
    case DATUM_TIME: {
        CDatumDateTime dt = CDatumDateTime::Null();
        dt.time = DatumAsTime(value);
        slot.value = PackDateTime(dt);
        break;
    }
    case DATUM_STRING: {
        const int length = value.TextLength();
        slot.emptyText = length == 0;
        const size_t bound = size_t(length) * 14 + 16;
        try {
            if (m_scratch.size() < bound) m_scratch.resize(bound);
        } catch (const std::bad_alloc&) {
            return false;
        }
        const int keyLength =
            LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | (caseSensitive ? 0 : NORM_IGNORECASE),
                         DatumText(value), length, m_scratch.data(), int(m_scratch.size()));
        if (keyLength <= 0) return false;
        // The first eight key bytes, in the order memcmp reads them.
        uint64_t prefix = 0;
        for (int i = 0; i < 8; ++i)
            prefix = prefix << 8 | (i < keyLength ? BYTE(m_scratch[size_t(i)]) : 0);
        slot.value = prefix;
        const size_t at = m_arena.size();
        if (at > UINT32_MAX - 4 - size_t(keyLength) ||
            !WorkBufferAllows(at + 4 + size_t(keyLength), 1))
            return false;
        try {
            m_arena.resize(at + 4 + size_t(keyLength));
        } catch (const std::bad_alloc&) {
            return false;
        }
        const uint32_t n = uint32_t(keyLength);
        std::memcpy(m_arena.data() + at, &n, 4);
        std::memcpy(m_arena.data() + at + 4, m_scratch.data(), n);
        slot.aux = uint32_t(at);
        break;
    }
    default: // Blob, Data Type, Empty, Error, null: equal to any value of the same type
        break;
    }
    return true;
}

bool CSortKeyRecords::Add(uint32_t recordOffset, const CDatum* const* values) {
    if (m_count >= m_capacity) return false;
    BYTE* record = Record(m_count);
    std::memcpy(record, &recordOffset, 4);
    std::memset(record + 4, 0, 4);
    for (size_t k = 0; k < m_caseSensitive.size(); ++k) {
        Slot slot;
        if (!Encode(*values[k], m_caseSensitive[k] != 0, slot)) return false;
        std::memcpy(record + kOffsetBytes + k * sizeof(Slot), &slot, sizeof slot);
    }
    ++m_count;
    return true;
}

int CSortKeyRecords::CompareSlots(const Slot& a, const Slot& b) const {
    const int ta = a.tag, tb = b.tag;
    if (ta != tb) {
        if (IsNumeric(ta) && IsNumeric(tb)) {
            const double x = NumberOf(a), y = NumberOf(b);
            if (!(x < y) && !(y < x)) return 0;
            return x > y ? 1 : -1;
        }
        if (IsDateKind(ta) && IsDateKind(tb)) {
            if (ta == DATUM_TIME || tb == DATUM_TIME) {
                const CDatumTime x = TimeOfSlot(a), y = TimeOfSlot(b);
                if (x.IsEqual(y)) return 0;
                return y.IsEarlier(x) ? 1 : -1;
            }
            const CDatumDateTime x = DateTimeOf(a.value), y = DateTimeOf(b.value);
            if (x.IsEqual(y)) return 0;
            return y.IsEarlier(x) ? 1 : -1;
        }
        if (ta == DATUM_STRING && tb == DATUM_NULL) return a.emptyText ? 0 : 1;
        if (ta == DATUM_NULL && tb == DATUM_STRING) return b.emptyText ? 0 : -1;
        return tb == DATUM_NULL && ta != DATUM_NULL ? 1 : -1;
    }
    switch (ta) {
    case DATUM_BOOLEAN:
    case DATUM_LONG:
    case DATUM_COLUMN:
    case DATUM_SHORT:
        return Order(int64_t(a.value), int64_t(b.value));
    case DATUM_DATE:
    case DATUM_DATETIME: {
        const CDatumDateTime x = DateTimeOf(a.value), y = DateTimeOf(b.value);
        if (x.IsEqual(y)) return 0;
        return y.IsEarlier(x) ? 1 : -1;
    }
    case DATUM_DOUBLE: {
        double x, y;
        std::memcpy(&x, &a.value, 8);
        std::memcpy(&y, &b.value, 8);
        if (NearlyEqual(x, y)) return 0;
        return x < y ? -1 : 1;
    }
    case DATUM_STRING: {
        if (a.value != b.value) return a.value < b.value ? -1 : 1;
        const BYTE* ka = m_arena.data() + a.aux;
        const BYTE* kb = m_arena.data() + b.aux;
        const uint32_t la = Get32(ka), lb = Get32(kb);
        if (la <= 8 && lb <= 8) return Order(la, lb);
        const int r = std::memcmp(ka + 4, kb + 4, la < lb ? la : lb);
        if (r != 0) return r < 0 ? -1 : 1;
        return Order(la, lb);
    }
    case DATUM_TIME: {
        const CDatumTime x = TimeOf(a.value), y = TimeOf(b.value);
        if (x.IsEqual(y)) return 0;
        return y.IsEarlier(x) ? 1 : -1;
    }
    default:
        return 0;
    }
}

int CSortKeyRecords::Compare(uint32_t a, uint32_t b) const {
    const BYTE* ra = Record(a) + kOffsetBytes;
    const BYTE* rb = Record(b) + kOffsetBytes;
    for (size_t k = 0; k < m_ascending.size(); ++k) {
        Slot x, y;
        std::memcpy(&x, ra + k * sizeof(Slot), sizeof x);
        std::memcpy(&y, rb + k * sizeof(Slot), sizeof y);
        int r;
        // Texts that differ in their first key bytes decide at once.
        if (x.tag == DATUM_STRING && y.tag == DATUM_STRING && x.value != y.value)
            r = x.value < y.value ? -1 : 1;
        else
            r = CompareSlots(x, y);
        if (r != 0) return m_ascending[k] ? r : -r;
    }
    return 0;
}

void CSortKeyRecords::Swap(uint32_t a, uint32_t b) {
    // Records are whole 8-byte words.
    auto* ra = reinterpret_cast<uint64_t*>(Record(a));
    auto* rb = reinterpret_cast<uint64_t*>(Record(b));
    for (size_t w = 0; w < m_stride / 8; ++w) {
        const uint64_t t = ra[w];
        ra[w] = rb[w];
        rb[w] = t;
    }
}

uint32_t CSortKeyRecords::Offset(uint32_t position) const {
    return Get32(Record(position));
}
