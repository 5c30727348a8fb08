// CDatumRowCache: raw values to CDatum values.
#include "queryrpt/datum_row_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

// Turns the stored bytes of the current row into CDatum values on demand and keeps one value per
// column until the row changes. GetDatum compares a column's mark in m_convertedIn with m_row and
// calls Convert only when they differ; Convert gets the bytes from the row cache and passes all
// but blobs to ConvertStored. AttachDatumCache has to succeed first, and ResetConverted has to
// follow each change of row, or GetDatum goes on returning the earlier row's values.
IMPLEMENT_DYNAMIC(CDatumRowCache, CObject)

namespace {
uint16_t Get16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// The casts come before the shifts, as a byte of 0x80 or more moved left by 24 does not fit a
// signed int.
uint32_t Get32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

CDatumRowCache::CDatumRowCache() : m_empty(CDatum::Null()) {}

// Both arguments are only pointed to, so they must outlive the attachment. The vectors are filled
// before the pointers are stored, and running out of memory leaves the object detached. Marks
// start at 0 and m_row at 1, so every column begins unconverted.
bool CDatumRowCache::AttachDatumCache(const CColumnInfo* columns, CBinaryFileRowCache* rowCache) {
    DetachDatumCache();
    if (!columns || !rowCache) return false;
    try {
        m_convertedIn.assign(columns->GetCount(), 0u);
        m_row = 1;
        m_values.assign(columns->GetCount(), CDatum::Null());
    } catch (const std::bad_alloc&) {
        DetachDatumCache();
        return false;
    }
    m_columns = columns;
    m_rowCache = rowCache;
    m_columnCount = columns->GetCount();
    m_attached = true;
    return true;
}

void CDatumRowCache::DetachDatumCache() {
    m_convertedIn.clear();
    m_values.clear();
    m_columns = nullptr;
    m_rowCache = nullptr;
    m_columnCount = 0;
    m_attached = false;
}

void CDatumRowCache::ResetConverted() {
    // A new row number makes every column unconverted; when the numbers run out they restart.
    if (++m_row == 0) {
        // Without this, a column last converted in row 1 would pass as current once m_row has gone
        // from 0xFFFFFFFF through 0 back to 1.
        std::fill(m_convertedIn.begin(), m_convertedIn.end(), 0u);
        m_row = 1;
    }
}

// The pointer leads to reused storage: the next conversion of the column overwrites it, and
// attaching or detaching ends its life. Invalid columns all get the one m_empty, so callers must
// not change it.
CDatum* CDatumRowCache::GetDatum(int column) {
    if (!m_attached || column < 0 || column >= m_columnCount) return &m_empty;
    CDatum& value = m_values[size_t(column)];
    if (m_convertedIn[size_t(column)] != m_row) {
        Convert(column, value);
        m_convertedIn[size_t(column)] = m_row;
    }
    return &value;
}

void CDatumRowCache::Convert(int column, CDatum& value) {
    const BYTE* data;
    uint32_t length;
    if (!m_rowCache->GetValueBytes(column, &data, &length)) {
        value.BecomeNull();
        return;
    }
    const STORAGE_MODE mode = m_rowCache->Mode(column);
    // Blobs are handled here because ConvertStored refuses them; its result can therefore be
    // ignored below.
    if (mode == STORAGE_BLOB) {
        CDatumBlobRecord* record = m_rowCache->GetBlobValue(column, nullptr);
        if (!record) {
            value.BecomeNull();
            return;
        }
        value.SetBlob(record, false);
        return;
    }
    ConvertStored(m_columns->Column(column), mode, data, length, value);
}

bool CDatumRowCache::ConvertStored(const COLUMNDESC* c, STORAGE_MODE mode, const BYTE* data,
                                   uint32_t length, CDatum& value) {
    // Tested before the mode, so a text of length 0 becomes null rather than an empty String.
    if (length == 0) {
        value.BecomeNull();
        return true;
    }
    switch (mode) {
    case STORAGE_TEXT:
        value.SetText(reinterpret_cast<const char*>(data), static_cast<int>(length));
        return true;
    case STORAGE_BLOB:
        return false; // its bytes are a reference into the blob file
    default:
        break;
    }
    // A fixed value straight from the record; one longer than its type is damage (NULL).
    const uint32_t width = FixedSizeOf(c->sourceType);
    if (length > width) {
        value.BecomeNull();
        return true;
    }
    // Values of their full width are decoded where they lie; a shorter one is zero-filled first.
    BYTE padded[16];
    const BYTE* fixed = data;
    // For example, an SQL_INTEGER stored as the two bytes 34 12 is padded to 34 12 00 00 and reads
    // as 0x1234, or 4660.
    if (length < width) {
        std::memset(padded, 0, sizeof padded);
        std::memcpy(padded, data, length);
        fixed = padded;
    }
    switch (c->sourceType) {
    case SQL_BIT:
        value.BecomeBoolean(fixed[0] != 0);
        return true;
    case SQL_TINYINT:
        value.BecomeShort(static_cast<int16_t>(static_cast<signed char>(fixed[0])));
        return true;
    case SQL_SMALLINT:
        value.BecomeShort(static_cast<int16_t>(Get16(fixed)));
        return true;
    case SQL_INTEGER:
        value.BecomeLong(static_cast<int32_t>(Get32(fixed)));
        return true;
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        double d;
        std::memcpy(&d, fixed, 8);
        value.BecomeDouble(d, c->scale, c->money);
        return true;
    }
    case SQL_REAL: {
        float f;
        std::memcpy(&f, fixed, 4);
        value.BecomeDouble(double(f), c->scale, c->money);
        return true;
    }
    case SQL_DATE:
        // SetType releases nothing, so BecomeNull must first let go of any text or blob the value
        // still holds.
        value.BecomeNull();
        value.SetType(DATUM_DATE);
        value.SetDateParts(
            {static_cast<int16_t>(Get16(fixed)), Get16(fixed + 2), Get16(fixed + 4)});
        break;
    case SQL_TIME:
        value.BecomeNull();
        value.SetType(DATUM_TIME);
        value.SetTimeParts({Get16(fixed), Get16(fixed + 2), Get16(fixed + 4)});
        break;
    case SQL_TIMESTAMP:
        value.BecomeNull();
        value.SetType(DATUM_DATETIME);
        value.SetTimestampParts({static_cast<int16_t>(Get16(fixed)), Get16(fixed + 2),
                                 Get16(fixed + 4), Get16(fixed + 6), Get16(fixed + 8),
                                 Get16(fixed + 10), Get32(fixed + 12)});
        break;
    default:
        value.BecomeNull();
        return true;
    }
    // Only the date and time cases break out of the switch to reach this test.
    if (!DatumHasValue(value)) value.BecomeNull();
    return true;
}
