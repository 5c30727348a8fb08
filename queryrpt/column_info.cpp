// CColumnInfo: records, the source-type mapping and the "columninfo" stream.
#include "queryrpt/column_info.h"

#include "platform/mfc/file_exception.h"
#include "platform/win/nls.h"
#include "queryrpt/archive_text.h"

IMPLEMENT_DYNAMIC(CColumnInfo, CObject)

DATUM_TYPE DatumTypeOfSqlType(int sqlType) {
    switch (sqlType) {
    case SQL_BIT:
        return DATUM_BOOLEAN;
    case SQL_TINYINT:
    case SQL_SMALLINT:
        return DATUM_SHORT;
    case SQL_LONGVARBINARY:
    case SQL_VARBINARY:
    case SQL_BINARY:
        return DATUM_BLOB;
    case SQL_INTEGER:
        return DATUM_LONG;
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return DATUM_DOUBLE;
    case SQL_DATE:
        return DATUM_DATE;
    case SQL_TIME:
        return DATUM_TIME;
    case SQL_TIMESTAMP:
        return DATUM_DATETIME;
    default: // BIGINT, LONGVARCHAR, CHAR, NUMERIC, DECIMAL, VARCHAR and unknown codes: text
        return DATUM_STRING;
    }
}

uint16_t DefaultDisplayWidth(int datumType) {
    switch (datumType) {
    case DATUM_BLOB:
    case DATUM_STRING:
        return 64;
    case DATUM_BOOLEAN:
    case DATUM_SHORT:
        return 5;
    case DATUM_DATE:
    case DATUM_LONG:
    case DATUM_TIME:
        return 8;
    case DATUM_DATETIME:
    case DATUM_DOUBLE:
        return 15;
    default:
        return 0;
    }
}

bool CColumnInfo::SetColumnCount(uint16_t count) {
    try {
        m_columns.assign(count, COLUMNDESC{});
    } catch (const std::bad_alloc&) {
        Free();
        return false;
    }
    m_count = count;
    m_allocated = true;
    m_rowsComplete = false;
    m_hasBlobColumns = false;
    return true;
}

void CColumnInfo::Free() {
    m_columns.clear();
    m_columns.shrink_to_fit();
    m_count = 0;
    m_allocated = false;
}

void CColumnInfo::SetDatumType(int column, int type) {
    COLUMNDESC* c = Column(column);
    if (!c) return;
    c->valueType = type;
    c->variableLength = (type == DATUM_STRING || type == DATUM_BLOB) ? 1 : 0;
}

void CColumnInfo::SetSourceType(int column, int sqlType) {
    COLUMNDESC* c = Column(column);
    if (!c) return;
    c->sourceType = static_cast<int16_t>(sqlType);
    SetDatumType(column, DatumTypeOfSqlType(sqlType));
    if (StorageModeOf(sqlType) == STORAGE_FIXED) c->storageLength = FixedSizeOf(sqlType);
    // Blob references need the blob file, whatever value type the column shows (a long text
    // column is a String column stored in blob mode).
    if (StorageModeOf(sqlType) == STORAGE_BLOB || c->valueType == DATUM_BLOB)
        m_hasBlobColumns = true;
}

void CColumnInfo::CopyColumn(int column, const CColumnInfo& from, int fromColumn) {
    COLUMNDESC* target = Column(column);
    const COLUMNDESC* source = from.Column(fromColumn);
    if (!target || !source) return;
    *target = *source;
    if (StorageModeOf(source->sourceType) == STORAGE_BLOB || source->valueType == DATUM_BLOB)
        m_hasBlobColumns = true;
}

bool CColumnInfo::CopyColumns(const CColumnInfo& other) {
    if (!SetColumnCount(other.m_count)) return false;
    for (int i = 0; i < other.m_count; ++i)
        CopyColumn(i, other, i);
    m_rowsComplete = other.m_rowsComplete;
    return true;
}

uint16_t CColumnInfo::GetDisplayWidth(int column) {
    COLUMNDESC* c = Column(column);
    if (!c) return 0;
    if (c->displayWidth == 0xFFFF) c->displayWidth = DefaultDisplayWidth(c->valueType);
    return c->displayWidth;
}

int CColumnInfo::FindColumnIndex(const char* name, bool caseSensitive) const {
    if (!name) return -1;
    for (int i = 0; i < m_count; ++i) {
        const char* own = m_columns[size_t(i)].name;
        if ((caseSensitive ? lstrcmpA(own, name) : lstrcmpiA(own, name)) == 0) return i;
    }
    return -1;
}

namespace {
// Per column: 4 + 4 + 4 + 2 + 2 + 2 + 4 + 20 bytes and a text of at least its 2-byte length.
constexpr UINT kColumnRecordMinimum = 44;
} // namespace

void CColumnInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        if (!m_allocated) return;
        ar << static_cast<WORD>(m_count);
        for (int i = 0; i < m_count; ++i) {
            COLUMNDESC& c = m_columns[size_t(i)];
            ar << static_cast<LONG>(c.precision) << static_cast<LONG>(c.scale)
               << static_cast<DWORD>(c.storageLength);
            ar << static_cast<WORD>(c.valueType) << static_cast<WORD>(c.sourceType);
            ar << static_cast<WORD>(GetDisplayWidth(i));
            ar << c.nullable << c.money << c.isUnsigned << c.caseSensitive;
            WriteZeros(ar, 20);
            WriteShortText(ar, c.name);
        }
        return;
    }
    WORD count = 0;
    ar >> count;
    // Every record takes at least its fixed bytes: a count the stream cannot hold is damage.
    if (uint64_t(count) * kColumnRecordMinimum > ar.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    Free();
    if (!SetColumnCount(count)) AfxThrowMemoryException();
    for (int i = 0; i < count; ++i) {
        COLUMNDESC& c = m_columns[size_t(i)];
        LONG precision, scale;
        DWORD storageLength;
        WORD valueType, sourceType, displayWidth;
        ar >> precision >> scale >> storageLength >> valueType >> sourceType >> displayWidth;
        if (valueType >= DATUM_TYPE_COUNT) AfxThrowArchiveException(CArchiveException::generic);
        c.precision = precision;
        c.scale = scale;
        // A text or blob column's longest value: at most what a row record can hold.
        c.storageLength =
            storageLength > kMaxStoredValueLength ? kMaxStoredValueLength : storageLength;
        SetDatumType(i, valueType);
        SetSourceType(i, static_cast<int16_t>(sourceType));
        c.displayWidth = displayWidth;
        ar >> c.nullable >> c.money >> c.isUnsigned >> c.caseSensitive;
        SkipBytes(ar, 20);
        ReadShortText(ar, c.name);
    }
    m_rowsComplete = true;
}
