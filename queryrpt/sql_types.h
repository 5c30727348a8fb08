// ODBC SQL data type codes and column attribute codes, as the engine's row sources describe their
// columns, and how a dataset's row file stores a value of each source type: the storage mode
// (fixed width, text, or blob reference) and the width of a fixed value.
#pragma once

#include <cstdint>

enum SQL_TYPE : int16_t {
    SQL_BIT = -7,
    SQL_TINYINT = -6,
    SQL_BIGINT = -5,
    SQL_LONGVARBINARY = -4,
    SQL_VARBINARY = -3,
    SQL_BINARY = -2,
    SQL_LONGVARCHAR = -1,
    SQL_CHAR = 1,
    SQL_NUMERIC = 2,
    SQL_DECIMAL = 3,
    SQL_INTEGER = 4,
    SQL_SMALLINT = 5,
    SQL_FLOAT = 6,
    SQL_REAL = 7,
    SQL_DOUBLE = 8,
    SQL_DATE = 9,
    SQL_TIME = 10,
    SQL_TIMESTAMP = 11,
    SQL_VARCHAR = 12,
};

// The source type of a column that has not been described yet.
constexpr int16_t SQL_NO_TYPE = 1638;

// Column attribute codes of DescribeColumn.
enum SQL_COLUMN_ATTRIBUTE : uint16_t {
    SQL_COLUMN_NAME = 1,
    SQL_COLUMN_TYPE = 2,
    SQL_COLUMN_PRECISION = 4,
    SQL_COLUMN_SCALE = 5,
    SQL_COLUMN_DISPLAY_SIZE = 6,
    SQL_COLUMN_NULLABLE = 7,
    SQL_COLUMN_UNSIGNED = 8,
    SQL_COLUMN_MONEY = 9,
    SQL_COLUMN_CASE_SENSITIVE = 12,
};

enum STORAGE_MODE : uint8_t {
    STORAGE_FIXED = 0, // a value of the type's fixed width
    STORAGE_TEXT = 1,  // bytes of any length up to 65535
    STORAGE_BLOB = 2,  // an 8-byte reference into the blob file
};

// The storage mode of a source type. NUMERIC and DECIMAL columns that are not stored as doubles
// (precision 16 and more) hold their digits as text, like their String value type says.
constexpr STORAGE_MODE StorageModeOf(int sqlType) {
    switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_REAL:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
        return STORAGE_FIXED;
    case SQL_LONGVARBINARY:
    case SQL_LONGVARCHAR:
        return STORAGE_BLOB;
    default:
        return STORAGE_TEXT;
    }
}

// Bytes of a fixed value (8 for a blob reference); 0 for text.
constexpr uint32_t FixedSizeOf(int sqlType) {
    switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
        return 1;
    case SQL_SMALLINT:
        return 2;
    case SQL_INTEGER:
    case SQL_REAL:
        return 4;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_LONGVARBINARY:
    case SQL_LONGVARCHAR:
        return 8;
    case SQL_DATE:
    case SQL_TIME:
        return 6;
    case SQL_TIMESTAMP:
        return 16;
    default:
        return 0;
    }
}

// The longest value a row record holds: its length is a 16-bit field.
constexpr uint32_t kMaxStoredValueLength = 65535;
