// The typed value of the report engine. Every dataset cell, formula constant and intermediate
// result, and every value that crosses the automation interface is one CDatum: a type tag and a
// small inline payload. Texts and byte blocks are shared by reference count, so copying a value
// never copies their bytes. Formula errors and missing values are values too (tags Error, Empty
// and null Empty), passed on by operators and functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ole/oleauto.h"
#include "platform/win/types.h"
#include "queryrpt/dates.h"

enum DATUM_TYPE : int32_t {
    DATUM_BLOB = 0,
    DATUM_BOOLEAN = 1,
    DATUM_COLUMN = 2,   // a column index (formula type checking)
    DATUM_DATATYPE = 3, // a DATUM_TYPE code (formula type checking)
    DATUM_DATE = 4,
    DATUM_DATETIME = 5,
    DATUM_DOUBLE = 6,
    DATUM_EMPTY = 7, // unset: what a new value holds
    DATUM_ERROR = 8,
    DATUM_SHORT = 9,
    DATUM_LONG = 10,
    DATUM_NULL = 11, // null: a missing cell value
    DATUM_STRING = 12,
    DATUM_TIME = 13,
    DATUM_TYPE_COUNT = 14
};

// Automation field types and their ODBC SQL type codes.
enum FIELD_TYPE : int32_t {
    FIELD_BOOLEAN = 1,
    FIELD_SHORT = 2,
    FIELD_LONG = 3,
    FIELD_DOUBLE = 4,
    FIELD_INVALID = 5,
    FIELD_DATE = 6,
    FIELD_TIME = 7,
    FIELD_DATETIME = 8,
    FIELD_STRING = 9,
    FIELD_BLOB = 10,
    FIELD_ERROR = 11 // reported only
};

// Error kinds.
enum DATUM_ERROR_KIND : uint32_t {
    DATUM_ERR_GENERAL = 0,
    DATUM_ERR_CONVERT = 1,  // cannot convert: source and target types
    DATUM_ERR_ARGCOUNT = 2, // wrong number of function arguments
    DATUM_ERR_DIVZERO = 4,  // division by zero
    DATUM_ERR_NODATE = 5,   // a date argument without a date
    DATUM_ERR_UNKNOWN = 6   // formats as "Unknown"
};

// String ids of the type names and of the two error messages (with their enclosing quotes).
#define IDS_DATUM_TYPENAME_FIRST 800 // 800-813, see DatumTypeName
#define IDS_ERR_CANNOT_CONVERT 1029  // "\"Cannot convert %s to %s.\n\""
#define IDS_ERR_ARGUMENT_COUNT 1030  // "\"Function takes %d parameter%s.\""

// The longest text a value holds: its length is a signed 16-bit field.
constexpr int kDatumMaxTextLength = 32767;

// A part of a formula text: start and end offsets, both -1 for none.
struct DATUM_RANGE {
    int16_t start;
    int16_t end;
};
constexpr DATUM_RANGE kNoRange = {-1, -1};

// A byte block as a Blob value holds it.
struct CDatumBlobRecord {
    uint32_t size;
    BYTE* data;
};

// The ODBC C layouts of dates, times and timestamps (SQL_C_DATE, SQL_C_TIME, SQL_C_TIMESTAMP).
struct DATUM_DATE_STRUCT {
    int16_t year;
    uint16_t month;
    uint16_t day;
};
struct DATUM_TIME_STRUCT {
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
};
struct DATUM_TIMESTAMP_STRUCT {
    int16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint32_t fraction;
};

// The byte stream that the record form is written to and read from (the dataset's work files).
class CDatumFile {
  public:
    virtual ~CDatumFile();
    // Number of bytes read; fewer than asked at the end of the data.
    virtual UINT Read(void* buffer, UINT count) = 0;
    // False when the bytes could not all be written.
    virtual bool Write(const void* buffer, UINT count) = 0;
    // Moves to an absolute position; false when it cannot.
    virtual bool Seek(uint32_t position) = 0;
    virtual uint32_t GetPosition() = 0;
};

// The block a String value holds: a reference count, the length, the room, then the bytes and a
// terminating NUL. A block that belongs to someone else (a text pool, the fixed out-of-memory
// text) is borrowed: values neither count nor free it.
struct CDatumTextBlock {
    uint32_t refs;
    int32_t length;
    uint32_t capacity; // bytes of room after the header, the NUL included
    uint32_t reserved;
};
inline char* DatumBlockBytes(CDatumTextBlock* block) {
    return reinterpret_cast<char*>(block + 1);
}

// A reusable block for texts read from the record form: a String read into a pool points into it
// and stays valid until the next read into the same pool.
class CDatumTextPool {
  public:
    CDatumTextPool() = default;
    ~CDatumTextPool();
    CDatumTextPool(const CDatumTextPool&) = delete;
    CDatumTextPool& operator=(const CDatumTextPool&) = delete;
    // A block with room for `size` bytes, or null when out of memory.
    CDatumTextBlock* Reserve(size_t size);

  private:
    CDatumTextBlock* m_block = nullptr;
};

class CDatum {
  public:
    // Unset Empty.
    CDatum() : m_type(DATUM_EMPTY), m_u{} {}
    explicit CDatum(int16_t value) : CDatum() { // ShortInteger
        m_type = DATUM_SHORT;
        m_u.shortValue = value;
    }
    explicit CDatum(int32_t value) : CDatum() { // LongInteger
        m_type = DATUM_LONG;
        m_u.longValue = value;
    }
    explicit CDatum(bool value) : CDatum() { // Boolean
        m_type = DATUM_BOOLEAN;
        m_u.boolean = value ? 1 : 0;
    }
    // Double; money only when == 1.
    // The payload is written in one store (see Become): a copy or a move of the new value right
    // after reads it whole without waiting on pieces of it.
    CDatum(double value, int decimals, int money) : m_type(DATUM_EMPTY) {
        BecomeDouble(value, decimals, money);
    }
    // String from a NUL-terminated text. copy != 0 copies it; copy == 0 takes over the caller's
    // malloc'd buffer, which becomes the value's block (it is reallocated to make room for the
    // block's header, so the caller's pointer is no longer valid). Texts longer than
    // kDatumMaxTextLength are cut to that length.
    CDatum(const char* text, int copy);
    CDatum(const char* text, int copy, int length);
    explicit CDatum(const CDatumTime& time); // Time
    // Copies share a text or block; values of the other types are copied whole. Inline, as a
    // formula copies values at every step of every row.
    CDatum(const CDatum& other) : m_type(other.m_type), m_u(other.m_u) {
        if (Shares(m_type)) AddRef();
    }
    CDatum(CDatum&& other) noexcept : m_type(other.m_type), m_u(other.m_u) {
        other.m_type = DATUM_EMPTY;
        other.m_u = {};
    }
    CDatum& operator=(const CDatum& other) {
        if (this == &other) return *this;
        if (Shares(m_type)) Release();
        m_type = other.m_type;
        m_u = other.m_u;
        if (Shares(m_type)) AddRef();
        return *this;
    }
    CDatum& operator=(CDatum&& other) noexcept {
        if (this == &other) return *this;
        if (Shares(m_type)) Release();
        m_type = other.m_type;
        m_u = other.m_u;
        other.m_type = DATUM_EMPTY;
        other.m_u = {};
        return *this;
    }
    ~CDatum() {
        if (Shares(m_type)) Release();
    }

    // The value becomes a Boolean, a ShortInteger, a LongInteger, a Double or a null Empty in
    // place (what it held is let go), without a temporary: formulas set their results this way
    // for every row.
    void BecomeBoolean(bool value) { Become(DATUM_BOOLEAN, value ? 1u : 0u, 0); }
    void BecomeShort(int16_t value) { Become(DATUM_SHORT, uint16_t(value), 0); }
    void BecomeLong(int32_t value) { Become(DATUM_LONG, uint32_t(value), 0); }
    void BecomeDouble(double value, int decimals, int money) {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        const uint64_t marks = uint64_t(decimals < 0     ? 0
                                        : decimals > 255 ? 255
                                                         : decimals) |
                               uint64_t(money == 1 ? 1 : 0) << 8;
        Become(DATUM_DOUBLE, bits, marks);
    }
    void BecomeNull() { Become(DATUM_NULL, 0, 0); }

    // The tags that a plain constructor cannot tell apart.
    static CDatum DataType(DATUM_TYPE type);                // tag 3
    static CDatum Column(uint16_t column);                  // tag 2
    static CDatum Date(const CDatumDateTime& date);         // tag 4, time of day invalid
    static CDatum DateTime(const CDatumDateTime& dateTime); // tag 5
    static CDatum Null();                                   // tag 11
    // Blob: takes over a malloc'd record and its malloc'd bytes, or duplicates them.
    static CDatum Blob(CDatumBlobRecord* record, bool duplicate);

    DATUM_TYPE GetType() const { return m_type; }
    // The value of a Boolean, else 0 (DatumAsBool, inline for the formulas' inner loops).
    int32_t BooleanValue() const { return m_type == DATUM_BOOLEAN ? m_u.boolean : 0; }
    // a sorts after b for two numbers, as DatumIsGreater decides it; false when either is no
    // number (the caller then asks DatumIsGreater).
    static bool NumbersGreater(const CDatum& a, const CDatum& b, bool* decided) {
        const bool aNumber =
            a.m_type == DATUM_DOUBLE || a.m_type == DATUM_SHORT || a.m_type == DATUM_LONG;
        const bool bNumber =
            b.m_type == DATUM_DOUBLE || b.m_type == DATUM_SHORT || b.m_type == DATUM_LONG;
        *decided = aNumber && bNumber && !(a.m_type == DATUM_DOUBLE && b.m_type == DATUM_DOUBLE);
        if (!*decided) return false;
        if (a.m_type == b.m_type) // two integers of one kind
            return a.m_type == DATUM_LONG ? a.m_u.longValue > b.m_u.longValue
                                          : a.m_u.shortValue > b.m_u.shortValue;
        return a.NumberValue() > b.NumberValue();
    }
    bool IsError() const { return m_type == DATUM_ERROR; }
    bool IsEmpty() const { return m_type == DATUM_EMPTY || m_type == DATUM_NULL; }

    // Sets the tag (0-13 only) without releasing anything; Blob and String become holders
    // without storage. Use on a value that holds no shared storage.
    void SetType(int type);

    // Payload setters for row loading from native column buffers; the tag stays as it is.
    void SetBoolByte(BYTE value);
    void SetShort(int16_t value);
    void SetLong(int32_t value);
    void SetDouble(const void* eightBytes, int decimals, int money);
    // Copies; -1 = up to the NUL. A String value whose block nobody shares and that has room
    // keeps its block.
    void SetText(const char* text, int length);
    void SetBlob(CDatumBlobRecord* record, bool duplicate);
    void SetDateParts(const DATUM_DATE_STRUCT& date);
    void SetTimeParts(const DATUM_TIME_STRUCT& time);
    void SetTimestampParts(const DATUM_TIMESTAMP_STRUCT& stamp);

    // Payload access for the readers below; prefer those.
    int TextLength() const; // of a String, else 0
    double RawDouble() const { return m_u.dbl.value; }
    int Decimals() const; // of a Double, else 0
    bool IsMoney() const; // of a Double, else false

  private:
    friend struct CDatumAccess;
    double NumberValue() const {
        return m_type == DATUM_DOUBLE  ? m_u.dbl.value
               : m_type == DATUM_SHORT ? double(m_u.shortValue)
                                       : double(m_u.longValue);
    }
    // Texts and blocks are shared by count.
    static bool Shares(DATUM_TYPE type) { return type == DATUM_STRING || type == DATUM_BLOB; }
    void Release();
    void AddRef();

    struct BlobPayload {
        CDatumBlobRecord* record;
        uint32_t* refs;
    };
    struct DoublePayload {
        double value;
        BYTE decimals;
        BYTE money;
    };
    struct ErrorPayload {
        uint32_t kind;
        DATUM_RANGE range;
        int32_t detail1; // kind 1: source type; kind 2: parameter count
        int32_t detail2; // kind 1: target type; kind 2: arguments given
    };

    union Payload {
        BYTE raw[16];
        int32_t boolean;
        uint16_t column;
        int32_t dataType;
        int16_t shortValue;
        int32_t longValue;
        DoublePayload dbl;
        CDatumDateTime dateTime;
        CDatumTime time;
        CDatumTextBlock* text;
        BlobPayload blob;
        ErrorPayload error;
    };
    // The payload's two 8-byte halves are written in one store, so that a copy that reads the
    // payload whole right after does not wait on pieces of it.
    void Become(DATUM_TYPE type, uint64_t low, uint64_t high) {
        if (Shares(m_type)) Release();
        m_type = type;
#if defined(__SSE2__)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&m_u),
                         _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
#else
        std::memcpy(m_u.raw, &low, 8);
        std::memcpy(m_u.raw + 8, &high, 8);
#endif
    }

    DATUM_TYPE m_type;
    Payload m_u;
};
static_assert(sizeof(CDatum) == 24, "a value is its tag and a 16-byte payload");

// A String value of `length` bytes whose bytes the caller fills in (*bytes; the NUL is there);
// the fixed out-of-memory text when there is no memory (*bytes is then null).
CDatum DatumNewText(int length, char** bytes);

// Errors.
CDatum DatumMakeTypeError(DATUM_TYPE from, DATUM_TYPE to, DATUM_RANGE range);
CDatum DatumMakeArgCountError(int paramCount, int givenCount, DATUM_RANGE range);
CDatum DatumMakeError(uint32_t kind, DATUM_RANGE range);
// The library-wide general error (kind 0, no range).
const CDatum& DatumGeneralError();

// Type names from the string table ("True/False Value", ...); a tag of 14 or more is named like
// Error.
const char* DatumTypeName(int type);

// Assigns b to a (self-assignment does nothing).
void DatumAssign(CDatum& a, const CDatum& b);

// Readers: none fails; a value of another tag gives the fallback shown.
const char* DatumText(const CDatum& d);                         // "<Type Error>"
const CDatumBlobRecord* DatumBlob(const CDatum& d);             // null
double DatumAsDouble(const CDatum& d);                          // -1e-7
int32_t DatumAsLong(const CDatum& d);                           // -1
int16_t DatumAsShort(const CDatum& d);                          // -1
int32_t DatumAsBool(const CDatum& d);                           // 0
uint16_t DatumAsColumn(const CDatum& d);                        // 0xFFFF
DATUM_TYPE DatumAsDataType(const CDatum& d);                    // DATUM_ERROR
double DatumAsOleDate(const CDatum& d);                         // 0.0
CDatumDateTime DatumAsDateTime(const CDatum& d);                // null date-time
CDatumTime DatumAsTime(const CDatum& d);                        // invalid time
CDatumDateTime DatumToDateTime(const CDatum& d);                // null date-time
DATUM_DATE_STRUCT DatumAsDateStruct(const CDatum& d);           // all zero
DATUM_TIME_STRUCT DatumAsTimeStruct(const CDatum& d);           // all zero
DATUM_TIMESTAMP_STRUCT DatumAsTimestampStruct(const CDatum& d); // all zero
bool DatumHasValue(const CDatum& d);
uint32_t DatumErrorKind(const CDatum& d);       // 0 when not an error
DATUM_TYPE DatumErrorFromType(const CDatum& d); // 8 unless a kind-1 error
DATUM_TYPE DatumErrorToType(const CDatum& d);   // 8 unless a kind-1 error
DATUM_RANGE DatumErrorRange(const CDatum& d);   // {-1, -1}
int DatumErrorParamCount(const CDatum& d);      // -1 unless a kind-2 error
int DatumErrorGivenCount(const CDatum& d);      // -1 unless a kind-2 error

// Comparison; texts by the system's locale comparison, case-sensitive when cs is nonzero.
bool DatumIsEqual(const CDatum& a, const CDatum& b, int cs);
bool DatumIsGreater(const CDatum& a, const CDatum& b, int cs); // a sorts after b
int DatumCompare(const CDatum& a, const CDatum& b, int cs);    // -1, 0, 1
bool DatumCanConvert(int from, int to);

// Record form: a 1-byte tag and the payload (little-endian). DatumRead reads at `position` and
// advances it; a String goes into the pool when one is given. Both return false on a short or
// malformed record (the value is then a null Empty).
bool DatumWrite(const CDatum& d, CDatumFile& file);
bool DatumRead(CDatum& d, CDatumFile& file, uint32_t& position, CDatumTextPool* pool);
int DatumPayloadSize(int type);

// OLE Automation.
HRESULT DatumToVariant(const CDatum& d, VARIANT* v);
HRESULT VariantToDatum(const VARIANT* v, CDatum& d, int fieldType);
int FieldTypeOfDatum(int type);      // -1 for 2, 3, 7, 11
int DatumTypeOfField(int fieldType); // -1 for codes outside the table
int SqlTypeOfField(int fieldType);   // -1 for codes outside the table
bool IsValidFieldType(int fieldType);
bool VariantIsPresent(const VARIANT* v);
HRESULT VariantToLong(const VARIANT* v, LONG* out);
HRESULT VariantToBool(const VARIANT* v, BOOL* out);
HRESULT VariantToString(const VARIANT* v, std::string* out); // ANSI text
HRESULT StringToVariant(const char* text, VARIANT* v);

// Text functions (code page 1252, the system's ANSI character functions).
bool TextIsAlpha(char c);
void TextUpper(char* text);
void TextLower(char* text);
void TextUpperBuff(char* text, int length);
void TextLowerBuff(char* text, int length);
int TextCompare(const char* a, const char* b);       // lstrcmpA
int TextCompareNoCase(const char* a, const char* b); // lstrcmpiA

// A new malloc'd copy of `length` bytes, terminated; null when out of memory.
char* DuplicateText(const char* text, int length);
// The same, but the fixed text " <Out of Memory!> " instead of null. That text is never written
// to or freed: UnescapeText and FreeText leave it alone, and values that would take it over copy
// it instead.
char* DuplicateTextOrOom(const char* text, int length);
bool IsOomText(const char* text);
const char* OutOfMemoryText();
// Frees a text handed out by this library (FormatDatum, DuplicateText, CTextBuilder::Detach).
void FreeText(char* text);
// Decodes \n, \r, \t and \<any> in place; a final lone backslash is dropped.
void UnescapeText(char* text);

// A growing text of at most 32767 bytes (terminator included). Past that, or when memory runs
// out, the overflow flag is set and every further append is ignored.
class CTextBuilder {
  public:
    CTextBuilder() = default;
    ~CTextBuilder();
    CTextBuilder(const CTextBuilder&) = delete;
    CTextBuilder& operator=(const CTextBuilder&) = delete;

    void AppendText(const char* text);
    void AppendText(const char* text, int length);
    void AppendChar(char c);
    // Hands the malloc'd text to the caller (an empty builder gives a new empty text; null only
    // when out of memory) and resets the builder.
    char* Detach();
    bool Overflowed() const { return m_overflow; }
    int Length() const { return m_length; }
    const char* Text() const { return m_text ? m_text : ""; }

    static constexpr int kMaxBytes = 32767;

  private:
    char* m_text = nullptr;
    int m_length = 0;
    int m_capacity = 0;
    bool m_overflow = false;
};
