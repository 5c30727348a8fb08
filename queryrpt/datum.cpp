// CDatum: construction, shared texts and blocks, readers, comparison, the record form, the
// VARIANT mapping and the engine's small text helpers.
#include "queryrpt/datum.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/win/nls.h"
#include "platform/win/codepage.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"

namespace {

// The fixed out-of-memory text, in a block of nobody's: values neither count nor free it.
struct OomBlock {
    CDatumTextBlock head;
    char text[19];
};
OomBlock g_oomBlock = {{0, 18, 19, 0}, " <Out of Memory!> "};
char* const g_oomText = g_oomBlock.text;
static_assert(offsetof(OomBlock, text) == sizeof(CDatumTextBlock));

CDatumTextBlock* OomTextBlock();

constexpr size_t kBlockHeader = sizeof(CDatumTextBlock);

// A counted block for `length` bytes (and the NUL), or null.
CDatumTextBlock* NewTextBlock(int length) {
    const size_t room = size_t(length) + 1;
    auto* block = static_cast<CDatumTextBlock*>(std::malloc(kBlockHeader + room));
    if (!block) return nullptr;
    block->refs = 1;
    block->length = length;
    block->capacity = uint32_t(room);
    block->reserved = 0;
    DatumBlockBytes(block)[length] = '\0';
    return block;
}

// A value's text pointer: the block, with its lowest bit set when the block is borrowed (a text
// pool's or the fixed out-of-memory text), so that a value never touches a borrowed block's count:
// the block may be gone before the value (a pool freed first).
constexpr uintptr_t kBorrowed = 1;
CDatumTextBlock* Borrowed(CDatumTextBlock* block) {
    return reinterpret_cast<CDatumTextBlock*>(reinterpret_cast<uintptr_t>(block) | kBorrowed);
}
bool IsBorrowed(const CDatumTextBlock* text) {
    return (reinterpret_cast<uintptr_t>(text) & kBorrowed) != 0;
}
CDatumTextBlock* BlockOf(CDatumTextBlock* text) {
    return reinterpret_cast<CDatumTextBlock*>(reinterpret_cast<uintptr_t>(text) & ~kBorrowed);
}

CDatumTextBlock* OomTextBlock() {
    return Borrowed(&g_oomBlock.head);
}
const char kTypeErrorText[] = "<Type Error>";

bool IsNumeric(int t) {
    return t == DATUM_DOUBLE || t == DATUM_SHORT || t == DATUM_LONG;
}
bool IsDateKind(int t) {
    return t == DATUM_DATE || t == DATUM_DATETIME || t == DATUM_TIME;
}
bool OwnsStorage(int t) {
    return t == DATUM_STRING || t == DATUM_BLOB;
}

// Doubles beyond the 32-bit range (and NaN) saturate instead of overflowing the conversion.
int32_t TruncToLong(double v) {
    if (std::isnan(v)) return -1;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int16_t Low16(double v) {
    if (std::isnan(v) || std::fabs(v) >= 9.2e18) return -1;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<long long>(v) & 0xFFFF));
}

bool NearlyEqual(double a, double b) {
    if (a != 0.0) return std::fabs(a - b) <= 1e-8;
    return std::fabs(b) < 1e-8;
}

// Little-endian helpers for the record form.
void Put16(BYTE* p, uint16_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void Put32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}
uint16_t Get16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void PutDouble(BYTE* p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<BYTE>(bits >> (8 * i));
}
double GetDouble(const BYTE* p) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(p[i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

void PutDateTime(BYTE* p, const CDatumDateTime& dt) {
    PutDouble(p, dt.dayNumber);
    Put16(p + 8, static_cast<uint16_t>(dt.year));
    p[10] = dt.month;
    p[11] = dt.day;
    p[12] = dt.time.hour;
    p[13] = dt.time.minute;
    p[14] = dt.time.second;
    p[15] = dt.time.valid;
}
CDatumDateTime GetDateTime(const BYTE* p) {
    CDatumDateTime dt;
    dt.dayNumber = GetDouble(p);
    dt.year = static_cast<int16_t>(Get16(p + 8));
    dt.month = p[10];
    dt.day = p[11];
    dt.time = CDatumTime{p[12], p[13], p[14], p[15]};
    return dt;
}

} // namespace

// ---- Friends' access to the payload ---------------------------------------------------------

struct CDatumAccess {
    static auto& U(CDatum& d) { return d.m_u; }
    static const auto& U(const CDatum& d) { return d.m_u; }
    static void SetTag(CDatum& d, DATUM_TYPE t) { d.m_type = t; }
    static void Release(CDatum& d) { d.Release(); }
};

// ---- Stream and pool ----------------------------------------------------------------------

CDatumFile::~CDatumFile() = default;

CDatumTextPool::~CDatumTextPool() {
    std::free(m_block);
}

CDatumTextBlock* CDatumTextPool::Reserve(size_t size) {
    if (m_block && size <= m_block->capacity) return m_block;
    auto* grown = static_cast<CDatumTextBlock*>(std::realloc(m_block, kBlockHeader + size));
    if (!grown) return nullptr;
    m_block = grown;
    m_block->refs = 0; // the pool's: values borrow it
    m_block->length = 0;
    m_block->capacity = uint32_t(size);
    m_block->reserved = 0;
    return m_block;
}

// ---- Construction -------------------------------------------------------------------------

CDatum::CDatum(const char* text, int copy) : CDatum(text, copy, -1) {}

CDatum::CDatum(const char* text, int copy, int length) : CDatum() {
    m_type = DATUM_STRING;
    // No text is an empty text, and an empty text of our own is nobody's to take over.
    if (!text) {
        text = "";
        copy = 1;
        length = 0;
    }
    if (length < 0) length = static_cast<int>(strnlen(text, kDatumMaxTextLength + 1));
    // The length field is 16 bits: longer texts are cut, never wrapped.
    if (length > kDatumMaxTextLength) length = kDatumMaxTextLength;
    // The fixed out-of-memory text is nobody's to give away: it is copied like any other.
    if (copy || IsOomText(text)) {
        CDatumTextBlock* block = NewTextBlock(length);
        if (!block) { // keep the fixed out-of-memory text, owned by nobody
            m_u.text = OomTextBlock();
            return;
        }
        std::memcpy(DatumBlockBytes(block), text, size_t(length));
        m_u.text = block;
        return;
    }
    // Taken over: the caller's buffer grows by the header in front of its bytes.
    char* owned = const_cast<char*>(text);
    auto* block =
        static_cast<CDatumTextBlock*>(std::realloc(owned, kBlockHeader + size_t(length) + 1));
    if (!block) {
        std::free(owned);
        m_u.text = OomTextBlock();
        return;
    }
    std::memmove(DatumBlockBytes(block), block, size_t(length));
    block->refs = 1;
    block->length = length;
    block->capacity = uint32_t(length) + 1;
    block->reserved = 0;
    DatumBlockBytes(block)[length] = '\0';
    m_u.text = block;
}

CDatum DatumNewText(int length, char** bytes) {
    if (length < 0) length = 0;
    if (length > kDatumMaxTextLength) length = kDatumMaxTextLength;
    CDatum d = CDatum::Null();
    d.SetType(DATUM_STRING);
    CDatumTextBlock* block = NewTextBlock(length);
    CDatumAccess::U(d).text = block ? block : OomTextBlock();
    *bytes = block ? DatumBlockBytes(block) : nullptr;
    return d;
}

CDatum::CDatum(const CDatumTime& time) : CDatum() {
    m_type = DATUM_TIME;
    m_u.time = time;
}

void CDatum::AddRef() {
    if (m_type == DATUM_STRING && m_u.text && !IsBorrowed(m_u.text))
        ++m_u.text->refs;
    else if (m_type == DATUM_BLOB && m_u.blob.refs)
        ++*m_u.blob.refs;
}

void CDatum::Release() {
    if (m_type == DATUM_STRING && m_u.text && !IsBorrowed(m_u.text)) {
        if (--m_u.text->refs == 0) std::free(m_u.text);
    } else if (m_type == DATUM_BLOB && m_u.blob.refs) {
        if (--*m_u.blob.refs == 0) {
            std::free(m_u.blob.record->data);
            std::free(m_u.blob.record);
            std::free(m_u.blob.refs);
        }
    }
    if (OwnsStorage(m_type)) std::memset(&m_u, 0, sizeof m_u);
}

CDatum CDatum::DataType(DATUM_TYPE type) {
    CDatum d;
    d.m_type = DATUM_DATATYPE;
    d.m_u.dataType = type;
    return d;
}

CDatum CDatum::Column(uint16_t column) {
    CDatum d;
    d.m_type = DATUM_COLUMN;
    d.m_u.column = column;
    return d;
}

CDatum CDatum::Date(const CDatumDateTime& date) {
    CDatum d;
    d.m_type = DATUM_DATE;
    d.m_u.dateTime = date;
    d.m_u.dateTime.time = CDatumTime::Invalid();
    return d;
}

CDatum CDatum::DateTime(const CDatumDateTime& dateTime) {
    CDatum d;
    d.m_type = DATUM_DATETIME;
    d.m_u.dateTime = dateTime;
    return d;
}

CDatum CDatum::Null() {
    CDatum d;
    d.m_type = DATUM_NULL;
    return d;
}

CDatum CDatum::Blob(CDatumBlobRecord* record, bool duplicate) {
    CDatum d;
    d.m_type = DATUM_BLOB;
    d.SetBlob(record, duplicate);
    return d;
}

void CDatum::SetType(int type) {
    if (type < 0 || type >= DATUM_TYPE_COUNT) return;
    // Whatever the value held is let go first, so that a holder never leaks its old storage.
    Release();
    m_type = static_cast<DATUM_TYPE>(type);
    if (OwnsStorage(type)) std::memset(&m_u, 0, sizeof m_u);
}

// The scalar setters keep the tag; on a String or Blob holder they let the storage go and take
// their own tag, so that a pointer is never overwritten by a number.
#define SCALAR_SETTER_PREAMBLE(ownTag)                                                             \
    if (OwnsStorage(m_type)) {                                                                     \
        Release();                                                                                 \
        m_type = ownTag;                                                                           \
    }

void CDatum::SetBoolByte(BYTE value) {
    SCALAR_SETTER_PREAMBLE(DATUM_BOOLEAN)
    m_u.boolean = value ? 1 : 0;
}

void CDatum::SetShort(int16_t value) {
    SCALAR_SETTER_PREAMBLE(DATUM_SHORT)
    m_u.shortValue = value;
}

void CDatum::SetLong(int32_t value) {
    SCALAR_SETTER_PREAMBLE(DATUM_LONG)
    m_u.longValue = value;
}

void CDatum::SetDouble(const void* eightBytes, int decimals, int money) {
    SCALAR_SETTER_PREAMBLE(DATUM_DOUBLE)
    std::memcpy(&m_u.dbl.value, eightBytes, 8);
    m_u.dbl.decimals = static_cast<BYTE>(decimals < 0 ? 0 : decimals > 255 ? 255 : decimals);
    m_u.dbl.money = money == 1 ? 1 : 0;
}

void CDatum::SetText(const char* text, int length) {
    if (!text) {
        text = "";
        length = 0;
    }
    if (length < 0) length = static_cast<int>(strnlen(text, kDatumMaxTextLength + 1));
    if (length > kDatumMaxTextLength) length = kDatumMaxTextLength;
    CDatumTextBlock* block =
        m_type == DATUM_STRING && m_u.text && !IsBorrowed(m_u.text) ? m_u.text : nullptr;
    // A block of this value alone, with room: the text goes into it (the text may be a part of
    // the block's own bytes).
    if (block && block->refs == 1 && block->capacity > uint32_t(length) && !IsOomText(text)) {
        std::memmove(DatumBlockBytes(block), text, size_t(length));
        DatumBlockBytes(block)[length] = '\0';
        block->length = length;
        return;
    }
    CDatum copy(text, 1, length);
    *this = std::move(copy);
}

void CDatum::SetBlob(CDatumBlobRecord* record, bool duplicate) {
    Release();
    m_type = DATUM_BLOB;
    std::memset(&m_u, 0, sizeof m_u);
    if (!record) return;
    CDatumBlobRecord* held = record;
    if (duplicate) {
        held = static_cast<CDatumBlobRecord*>(std::malloc(sizeof(CDatumBlobRecord)));
        BYTE* bytes = static_cast<BYTE*>(std::malloc(record->size ? record->size : 1));
        if (!held || !bytes) { // a record with no memory for its bytes is not made
            std::free(held);
            std::free(bytes);
            return;
        }
        if (record->size) std::memcpy(bytes, record->data, record->size);
        held->size = record->size;
        held->data = bytes;
    }
    auto* refs = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t)));
    if (!refs) {
        std::free(held->data);
        std::free(held);
        return;
    }
    *refs = 1;
    m_u.blob = {held, refs};
}

void CDatum::SetDateParts(const DATUM_DATE_STRUCT& date) {
    SCALAR_SETTER_PREAMBLE(DATUM_DATE)
    m_u.dateTime = CDatumDateTime::Make(date.year, date.month, date.day);
    if (m_type == DATUM_DATE) // a Date never carries a time of day
        m_u.dateTime.time = CDatumTime::Invalid();
}

void CDatum::SetTimeParts(const DATUM_TIME_STRUCT& time) {
    SCALAR_SETTER_PREAMBLE(DATUM_TIME)
    m_u.time = CDatumTime::Make(time.hour, time.minute, time.second);
}

void CDatum::SetTimestampParts(const DATUM_TIMESTAMP_STRUCT& s) {
    SCALAR_SETTER_PREAMBLE(DATUM_DATETIME)
    m_u.dateTime = CDatumDateTime::Make(s.year, s.month, s.day, s.hour, s.minute, s.second);
    if (m_type == DATUM_DATE) m_u.dateTime.time = CDatumTime::Invalid();
}

int CDatum::TextLength() const {
    return m_type == DATUM_STRING && m_u.text ? BlockOf(m_u.text)->length : 0;
}
int CDatum::Decimals() const {
    return m_type == DATUM_DOUBLE ? m_u.dbl.decimals : 0;
}
bool CDatum::IsMoney() const {
    return m_type == DATUM_DOUBLE && m_u.dbl.money == 1;
}

// ---- Errors and names ---------------------------------------------------------------------

namespace {
CDatum MakeErrorValue(uint32_t kind, DATUM_RANGE range, int32_t d1, int32_t d2) {
    CDatum d = CDatum::Null();
    d.SetType(DATUM_ERROR);
    auto& u = CDatumAccess::U(d);
    u.error.kind = kind;
    u.error.range = range;
    u.error.detail1 = d1;
    u.error.detail2 = d2;
    return d;
}
} // namespace

CDatum DatumMakeTypeError(DATUM_TYPE from, DATUM_TYPE to, DATUM_RANGE range) {
    return MakeErrorValue(DATUM_ERR_CONVERT, range, from, to);
}

CDatum DatumMakeArgCountError(int paramCount, int givenCount, DATUM_RANGE range) {
    return MakeErrorValue(DATUM_ERR_ARGCOUNT, range, static_cast<int16_t>(paramCount),
                          static_cast<int16_t>(givenCount));
}

CDatum DatumMakeError(uint32_t kind, DATUM_RANGE range) {
    return MakeErrorValue(kind, range, 0, 0);
}

const CDatum& DatumGeneralError() {
    static const CDatum kGeneral = DatumMakeError(DATUM_ERR_GENERAL, kNoRange);
    return kGeneral;
}

const char* DatumTypeName(int type) {
    static char names[DATUM_TYPE_COUNT][32];
    static bool loaded = false;
    // String ids by tag: the two Empty kinds have the last two ids.
    static const UINT kIds[DATUM_TYPE_COUNT] = {800, 801, 802, 803, 804, 805, 806,
                                                812, 807, 808, 809, 813, 810, 811};
    if (!loaded) {
        for (int i = 0; i < DATUM_TYPE_COUNT; ++i)
            if (LoadStringA(platform::ThisModule(), kIds[i], names[i], sizeof names[i]) <= 0)
                names[i][0] = '\0';
        loaded = true;
    }
    if (type < 0 || type >= DATUM_TYPE_COUNT) type = DATUM_ERROR;
    return names[type];
}

void DatumAssign(CDatum& a, const CDatum& b) {
    a = b;
}

// ---- Readers ------------------------------------------------------------------------------

const char* DatumText(const CDatum& d) {
    if (d.GetType() != DATUM_STRING) return kTypeErrorText;
    CDatumTextBlock* block = CDatumAccess::U(d).text;
    return block ? DatumBlockBytes(BlockOf(block)) : "";
}

const CDatumBlobRecord* DatumBlob(const CDatum& d) {
    return d.GetType() == DATUM_BLOB ? CDatumAccess::U(d).blob.record : nullptr;
}

double DatumAsDouble(const CDatum& d) {
    const auto& u = CDatumAccess::U(d);
    switch (d.GetType()) {
    case DATUM_DOUBLE:
        return u.dbl.value;
    case DATUM_SHORT:
        return u.shortValue;
    case DATUM_LONG:
        return u.longValue;
    default:
        return -1e-7;
    }
}

int32_t DatumAsLong(const CDatum& d) {
    const auto& u = CDatumAccess::U(d);
    switch (d.GetType()) {
    case DATUM_DOUBLE:
        return TruncToLong(u.dbl.value);
    case DATUM_SHORT:
        return u.shortValue;
    case DATUM_LONG:
        return u.longValue;
    default:
        return -1;
    }
}

int16_t DatumAsShort(const CDatum& d) {
    const auto& u = CDatumAccess::U(d);
    switch (d.GetType()) {
    case DATUM_DOUBLE:
        return Low16(u.dbl.value);
    case DATUM_SHORT:
        return u.shortValue;
    case DATUM_LONG:
        return static_cast<int16_t>(static_cast<uint16_t>(u.longValue & 0xFFFF));
    default:
        return -1;
    }
}

int32_t DatumAsBool(const CDatum& d) {
    return d.GetType() == DATUM_BOOLEAN ? CDatumAccess::U(d).boolean : 0;
}

uint16_t DatumAsColumn(const CDatum& d) {
    return d.GetType() == DATUM_COLUMN ? CDatumAccess::U(d).column : 0xFFFF;
}

DATUM_TYPE DatumAsDataType(const CDatum& d) {
    return d.GetType() == DATUM_DATATYPE ? static_cast<DATUM_TYPE>(CDatumAccess::U(d).dataType)
                                         : DATUM_ERROR;
}

double DatumAsOleDate(const CDatum& d) {
    const auto& u = CDatumAccess::U(d);
    switch (d.GetType()) {
    case DATUM_DATE:
        return u.dateTime.HasDate() ? u.dateTime.OleDateOfDate() : 0.0;
    case DATUM_DATETIME:
        return u.dateTime.HasDate() ? u.dateTime.OleDate() : 0.0;
    case DATUM_TIME:
        return u.time.AsOleDate();
    default:
        return 0.0;
    }
}

CDatumDateTime DatumAsDateTime(const CDatum& d) {
    if (d.GetType() == DATUM_DATE || d.GetType() == DATUM_DATETIME)
        return CDatumAccess::U(d).dateTime;
    return CDatumDateTime::Null();
}

CDatumTime DatumAsTime(const CDatum& d) {
    const auto& u = CDatumAccess::U(d);
    switch (d.GetType()) {
    case DATUM_DATE:
        return CDatumTime::Invalid();
    case DATUM_DATETIME:
        return u.dateTime.time;
    case DATUM_TIME:
        return u.time;
    default:
        return CDatumTime::Invalid();
    }
}

CDatumDateTime DatumToDateTime(const CDatum& d) {
    if (d.GetType() == DATUM_DATE || d.GetType() == DATUM_DATETIME)
        return CDatumAccess::U(d).dateTime;
    if (d.GetType() == DATUM_TIME) {
        CDatumDateTime dt = CDatumDateTime::Null();
        dt.time = CDatumAccess::U(d).time;
        return dt;
    }
    return DatumNullDateTime();
}

DATUM_DATE_STRUCT DatumAsDateStruct(const CDatum& d) {
    if (d.GetType() != DATUM_DATE && d.GetType() != DATUM_DATETIME) return {0, 0, 0};
    const CDatumDateTime& dt = CDatumAccess::U(d).dateTime;
    return {dt.year, dt.month, dt.day};
}

DATUM_TIME_STRUCT DatumAsTimeStruct(const CDatum& d) {
    if (!IsDateKind(d.GetType())) return {0, 0, 0};
    CDatumTime t = DatumAsTime(d);
    return {t.hour, t.minute, t.second};
}

DATUM_TIMESTAMP_STRUCT DatumAsTimestampStruct(const CDatum& d) {
    if (!IsDateKind(d.GetType())) return {0, 0, 0, 0, 0, 0, 0};
    DATUM_DATE_STRUCT date = DatumAsDateStruct(d);
    CDatumTime t = DatumAsTime(d);
    return {date.year, date.month, date.day, t.hour, t.minute, t.second, 0};
}

bool DatumHasValue(const CDatum& d) {
    const auto& u = CDatumAccess::U(d);
    switch (d.GetType()) {
    case DATUM_DATE:
        return u.dateTime.HasDate();
    case DATUM_DATETIME:
        return u.dateTime.HasDate() && u.dateTime.time.IsValid();
    case DATUM_TIME:
        return u.time.IsValid();
    default:
        return true;
    }
}

uint32_t DatumErrorKind(const CDatum& d) {
    return d.IsError() ? CDatumAccess::U(d).error.kind : 0;
}

DATUM_TYPE DatumErrorFromType(const CDatum& d) {
    if (!d.IsError() || CDatumAccess::U(d).error.kind != DATUM_ERR_CONVERT) return DATUM_ERROR;
    return static_cast<DATUM_TYPE>(CDatumAccess::U(d).error.detail1);
}

DATUM_TYPE DatumErrorToType(const CDatum& d) {
    if (!d.IsError() || CDatumAccess::U(d).error.kind != DATUM_ERR_CONVERT) return DATUM_ERROR;
    return static_cast<DATUM_TYPE>(CDatumAccess::U(d).error.detail2);
}

DATUM_RANGE DatumErrorRange(const CDatum& d) {
    return d.IsError() ? CDatumAccess::U(d).error.range : kNoRange;
}

int DatumErrorParamCount(const CDatum& d) {
    if (!d.IsError() || CDatumAccess::U(d).error.kind != DATUM_ERR_ARGCOUNT) return -1;
    return CDatumAccess::U(d).error.detail1;
}

int DatumErrorGivenCount(const CDatum& d) {
    if (!d.IsError() || CDatumAccess::U(d).error.kind != DATUM_ERR_ARGCOUNT) return -1;
    return CDatumAccess::U(d).error.detail2;
}

// ---- Comparison ---------------------------------------------------------------------------

namespace {
// Texts compare over their stored lengths, so bytes after an embedded NUL count too.
int CompareTexts(const CDatum& a, const CDatum& b, int cs) {
    return CompareStringA(LOCALE_USER_DEFAULT, cs ? 0 : NORM_IGNORECASE, DatumText(a),
                          a.TextLength(), DatumText(b), b.TextLength()) -
           CSTR_EQUAL;
}
} // namespace

bool DatumIsEqual(const CDatum& a, const CDatum& b, int cs) {
    int ta = a.GetType(), tb = b.GetType();
    const auto& ua = CDatumAccess::U(a);
    const auto& ub = CDatumAccess::U(b);
    if (ta != tb) {
        if (IsNumeric(ta) && IsNumeric(tb)) {
            double x = DatumAsDouble(a), y = DatumAsDouble(b);
            return !(x < y) && !(y < x);
        }
        if (IsDateKind(ta) && IsDateKind(tb)) {
            if (ta == DATUM_TIME || tb == DATUM_TIME) return DatumAsTime(a).IsEqual(DatumAsTime(b));
            return ua.dateTime.IsEqual(ub.dateTime);
        }
        if (ta == DATUM_STRING && tb == DATUM_NULL) return a.TextLength() == 0;
        if (ta == DATUM_NULL && tb == DATUM_STRING) return b.TextLength() == 0;
        return false;
    }
    switch (ta) {
    case DATUM_BLOB: {
        const CDatumBlobRecord* x = ua.blob.record;
        const CDatumBlobRecord* y = ub.blob.record;
        uint32_t sx = x ? x->size : 0, sy = y ? y->size : 0;
        return sx == sy && (sx == 0 || std::memcmp(x->data, y->data, sx) == 0);
    }
    case DATUM_BOOLEAN:
    case DATUM_DATATYPE:
    case DATUM_LONG:
        return ua.longValue == ub.longValue;
    case DATUM_COLUMN:
    case DATUM_SHORT:
        return ua.shortValue == ub.shortValue;
    case DATUM_DATE:
    case DATUM_DATETIME:
        return ua.dateTime.IsEqual(ub.dateTime);
    case DATUM_DOUBLE:
        return NearlyEqual(ua.dbl.value, ub.dbl.value);
    case DATUM_EMPTY:
    case DATUM_NULL:
        return true;
    case DATUM_ERROR: {
        const auto& x = ua.error;
        const auto& y = ub.error;
        if (x.kind != y.kind || x.range.start != y.range.start || x.range.end != y.range.end)
            return false;
        if (x.kind == DATUM_ERR_CONVERT || x.kind == DATUM_ERR_ARGCOUNT)
            return x.detail1 == y.detail1 && x.detail2 == y.detail2;
        return true;
    }
    case DATUM_STRING:
        return CompareTexts(a, b, cs) == 0;
    case DATUM_TIME:
        return ua.time.IsEqual(ub.time);
    default:
        return false;
    }
}

bool DatumIsGreater(const CDatum& a, const CDatum& b, int cs) {
    int ta = a.GetType(), tb = b.GetType();
    const auto& ua = CDatumAccess::U(a);
    const auto& ub = CDatumAccess::U(b);
    if (ta != tb) {
        if (IsNumeric(ta) && IsNumeric(tb)) return DatumAsDouble(a) > DatumAsDouble(b);
        if (IsDateKind(ta) && IsDateKind(tb)) {
            if (ta == DATUM_TIME || tb == DATUM_TIME)
                return DatumAsTime(b).IsEarlier(DatumAsTime(a));
            return ub.dateTime.IsEarlier(ua.dateTime);
        }
        return tb == DATUM_NULL && ta != DATUM_NULL;
    }
    switch (ta) {
    case DATUM_BLOB: {
        uint32_t sx = ua.blob.record ? ua.blob.record->size : 0;
        uint32_t sy = ub.blob.record ? ub.blob.record->size : 0;
        return sx > sy;
    }
    case DATUM_BOOLEAN:
    case DATUM_LONG:
        return ua.longValue > ub.longValue;
    case DATUM_COLUMN:
    case DATUM_SHORT:
        return ua.shortValue > ub.shortValue;
    case DATUM_DATE:
    case DATUM_DATETIME:
        return ub.dateTime.IsEarlier(ua.dateTime);
    case DATUM_DOUBLE:
        return !NearlyEqual(ua.dbl.value, ub.dbl.value) && ua.dbl.value > ub.dbl.value;
    case DATUM_STRING:
        return CompareTexts(a, b, cs) > 0;
    case DATUM_TIME:
        return ub.time.IsEarlier(ua.time);
    default:
        return false;
    }
}

int DatumCompare(const CDatum& a, const CDatum& b, int cs) {
    int ta = a.GetType(), tb = b.GetType();
    const auto& ua = CDatumAccess::U(a);
    const auto& ub = CDatumAccess::U(b);
    if (ta != tb) {
        if (DatumIsEqual(a, b, cs)) return 0;
        return DatumIsGreater(a, b, cs) ? 1 : -1;
    }
    switch (ta) {
    case DATUM_BOOLEAN:
    case DATUM_LONG:
        return ua.longValue == ub.longValue ? 0 : ua.longValue > ub.longValue ? 1 : -1;
    case DATUM_COLUMN:
    case DATUM_SHORT:
        return ua.shortValue == ub.shortValue ? 0 : ua.shortValue > ub.shortValue ? 1 : -1;
    case DATUM_DATE:
    case DATUM_DATETIME:
        if (ua.dateTime.IsEqual(ub.dateTime)) return 0;
        return ub.dateTime.IsEarlier(ua.dateTime) ? 1 : -1;
    case DATUM_DOUBLE:
        if (NearlyEqual(ua.dbl.value, ub.dbl.value)) return 0;
        return ua.dbl.value < ub.dbl.value ? -1 : 1;
    case DATUM_STRING: {
        int r = CompareTexts(a, b, cs);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    case DATUM_TIME:
        if (ua.time.IsEqual(ub.time)) return 0;
        return ub.time.IsEarlier(ua.time) ? 1 : -1;
    default:
        return 0;
    }
}

bool DatumCanConvert(int from, int to) {
    if (to == from || to == DATUM_ERROR || to == DATUM_STRING) return true;
    if (IsNumeric(to)) return IsNumeric(from);
    if (to == DATUM_DATE || to == DATUM_TIME) return from == DATUM_DATETIME;
    return to == DATUM_DATETIME;
}

// ---- Record form --------------------------------------------------------------------------

int DatumPayloadSize(int type) {
    switch (type) {
    case DATUM_BLOB:
    case DATUM_DATE:
    case DATUM_DATETIME:
    case DATUM_DOUBLE:
    case DATUM_ERROR:
    case DATUM_STRING:
        return 16;
    case DATUM_BOOLEAN:
    case DATUM_DATATYPE:
    case DATUM_LONG:
    case DATUM_TIME:
        return 4;
    case DATUM_COLUMN:
    case DATUM_SHORT:
        return 2;
    default:
        return 0;
    }
}

bool DatumWrite(const CDatum& d, CDatumFile& file) {
    int type = d.GetType();
    if (type < 0 || type >= DATUM_TYPE_COUNT) type = DATUM_NULL;
    const auto& u = CDatumAccess::U(d);
    BYTE head[17];
    head[0] = static_cast<BYTE>(type);
    size_t n = 1;
    switch (type) {
    case DATUM_BLOB: {
        const CDatumBlobRecord* r = u.blob.record;
        uint32_t size = r ? r->size : 0;
        Put32(head + 1, size);
        return file.Write(head, 5) && (size == 0 || file.Write(r->data, size));
    }
    case DATUM_BOOLEAN:
    case DATUM_DATATYPE:
    case DATUM_LONG:
        Put32(head + 1, static_cast<uint32_t>(u.longValue));
        n = 5;
        break;
    case DATUM_COLUMN:
    case DATUM_SHORT:
        Put16(head + 1, static_cast<uint16_t>(u.shortValue));
        n = 3;
        break;
    case DATUM_DATE:
    case DATUM_DATETIME:
        PutDateTime(head + 1, u.dateTime);
        n = 17;
        break;
    case DATUM_DOUBLE:
        std::memset(head + 1, 0, 16);
        PutDouble(head + 1, u.dbl.value);
        head[9] = u.dbl.decimals;
        head[10] = u.dbl.money;
        n = 17;
        break;
    case DATUM_ERROR:
        std::memset(head + 1, 0, 16);
        Put32(head + 1, u.error.kind);
        Put16(head + 5, static_cast<uint16_t>(u.error.range.start));
        Put16(head + 7, static_cast<uint16_t>(u.error.range.end));
        if (u.error.kind == DATUM_ERR_ARGCOUNT) {
            Put16(head + 9, static_cast<uint16_t>(u.error.detail1));
            Put16(head + 11, static_cast<uint16_t>(u.error.detail2));
        } else {
            Put32(head + 9, static_cast<uint32_t>(u.error.detail1));
            Put32(head + 13, static_cast<uint32_t>(u.error.detail2));
        }
        n = 17;
        break;
    case DATUM_STRING: {
        int length = d.TextLength();
        Put16(head + 1, static_cast<uint16_t>(length));
        return file.Write(head, 3) && (length == 0 || file.Write(DatumText(d), length));
    }
    case DATUM_TIME:
        head[1] = u.time.hour;
        head[2] = u.time.minute;
        head[3] = u.time.second;
        head[4] = u.time.valid;
        n = 5;
        break;
    default:
        break; // Empty and null Empty: the tag alone
    }
    return file.Write(head, static_cast<UINT>(n));
}

bool DatumRead(CDatum& d, CDatumFile& file, uint32_t& position, CDatumTextPool* pool) {
    d = CDatum::Null();
    BYTE tagByte;
    if (!file.Seek(position) || file.Read(&tagByte, 1) != 1) return false;
    int type = static_cast<signed char>(tagByte);
    uint64_t advance = 1;
    BYTE p[16];
    auto readExact = [&](void* buffer, uint32_t count) {
        return count == 0 || file.Read(buffer, count) == count;
    };
    auto finish = [&]() {
        uint64_t next = position + advance;
        if (next > UINT32_MAX) { // the running position is 32 bits; refuse to wrap it
            d = CDatum::Null();
            return false;
        }
        position = static_cast<uint32_t>(next);
        return true;
    };
    auto& u = CDatumAccess::U(d);
    switch (type) {
    case DATUM_BLOB: {
        if (!readExact(p, 4)) return false;
        uint32_t size = Get32(p);
        advance += 4ull + size;
        if (size == 0) return finish(); // an empty block reads as a null Empty
        if (position + advance > UINT32_MAX) return false;
        auto* record = static_cast<CDatumBlobRecord*>(std::malloc(sizeof(CDatumBlobRecord)));
        // The size comes from the file: the buffer grows with the bytes actually read, so a
        // damaged size cannot make us reserve gigabytes up front.
        BYTE* bytes = nullptr;
        uint32_t have = 0;
        bool complete = record != nullptr;
        while (complete && have < size) {
            uint32_t chunk = size - have < 65536u ? size - have : 65536u;
            if (have > 0 && have < size - chunk) // double the buffer, up to the size
                chunk = have < size - have ? have : size - have;
            BYTE* grown = static_cast<BYTE*>(std::realloc(bytes, size_t(have) + chunk));
            if (!grown) {
                complete = false;
                break;
            }
            bytes = grown;
            complete = readExact(bytes + have, chunk);
            have += chunk;
        }
        if (!complete) {
            std::free(record);
            std::free(bytes);
            return false;
        }
        record->size = size;
        record->data = bytes;
        d = CDatum::Blob(record, false);
        if (!DatumBlob(d)) // no memory for the count: the record was freed
            return false;
        return finish();
    }
    case DATUM_BOOLEAN:
    case DATUM_DATATYPE:
    case DATUM_LONG:
        if (!readExact(p, 4)) return false;
        CDatumAccess::SetTag(d, static_cast<DATUM_TYPE>(type));
        u.longValue = static_cast<int32_t>(Get32(p));
        advance += 4;
        return finish();
    case DATUM_COLUMN:
    case DATUM_SHORT:
        if (!readExact(p, 2)) return false;
        CDatumAccess::SetTag(d, static_cast<DATUM_TYPE>(type));
        u.shortValue = static_cast<int16_t>(Get16(p));
        advance += 2;
        return finish();
    case DATUM_DATE:
    case DATUM_DATETIME:
        if (!readExact(p, 16)) return false;
        CDatumAccess::SetTag(d, static_cast<DATUM_TYPE>(type));
        u.dateTime = GetDateTime(p);
        advance += 16;
        return finish();
    case DATUM_DOUBLE:
        if (!readExact(p, 16)) return false;
        CDatumAccess::SetTag(d, DATUM_DOUBLE);
        u.dbl.value = GetDouble(p);
        u.dbl.decimals = p[8];
        u.dbl.money = p[9];
        advance += 16;
        return finish();
    case DATUM_ERROR:
        if (!readExact(p, 16)) return false;
        CDatumAccess::SetTag(d, DATUM_ERROR);
        u.error.kind = Get32(p);
        u.error.range = {static_cast<int16_t>(Get16(p + 4)), static_cast<int16_t>(Get16(p + 6))};
        if (u.error.kind == DATUM_ERR_ARGCOUNT) {
            u.error.detail1 = static_cast<int16_t>(Get16(p + 8));
            u.error.detail2 = static_cast<int16_t>(Get16(p + 10));
        } else {
            u.error.detail1 = static_cast<int32_t>(Get32(p + 8));
            u.error.detail2 = static_cast<int32_t>(Get32(p + 12));
        }
        advance += 16;
        return finish();
    case DATUM_STRING: {
        if (!readExact(p, 2)) return false;
        uint32_t length = Get16(p);
        advance += 2ull + length;
        // The value's length field is signed 16 bits: a longer stored text is cut to fit.
        uint32_t kept = length > kDatumMaxTextLength ? kDatumMaxTextLength : length;
        if (pool) {
            CDatumTextBlock* block = pool->Reserve(length + 1);
            if (!block || !readExact(DatumBlockBytes(block), length)) return false;
            DatumBlockBytes(block)[kept] = '\0';
            block->length = int32_t(kept);
            CDatumAccess::SetTag(d, DATUM_STRING);
            u.text = Borrowed(block);
        } else {
            if (position + advance > UINT32_MAX) return false;
            char* bytes = nullptr;
            CDatum text = DatumNewText(static_cast<int>(kept), &bytes);
            if (!bytes || !readExact(bytes, kept)) return false;
            // The bytes past the kept length are read and dropped.
            for (uint32_t skipped = kept; skipped < length;) {
                char scratch[256];
                const uint32_t n =
                    length - skipped < sizeof scratch ? length - skipped : sizeof scratch;
                if (!readExact(scratch, n)) return false;
                skipped += n;
            }
            d = std::move(text);
        }
        return finish();
    }
    case DATUM_TIME:
        if (!readExact(p, 4)) return false;
        CDatumAccess::SetTag(d, DATUM_TIME);
        u.time = CDatumTime{p[0], p[1], p[2], p[3]};
        advance += 4;
        return finish();
    case DATUM_EMPTY:
        CDatumAccess::SetTag(d, DATUM_EMPTY);
        return finish();
    default: // null Empty, and unknown tags read as null Empty
        return finish();
    }
}

// ---- OLE Automation -----------------------------------------------------------------------

int FieldTypeOfDatum(int type) {
    switch (type) {
    case DATUM_BLOB:
        return FIELD_BLOB;
    case DATUM_BOOLEAN:
        return FIELD_BOOLEAN;
    case DATUM_DATE:
        return FIELD_DATE;
    case DATUM_DATETIME:
        return FIELD_DATETIME;
    case DATUM_DOUBLE:
        return FIELD_DOUBLE;
    case DATUM_ERROR:
        return FIELD_ERROR;
    case DATUM_SHORT:
        return FIELD_SHORT;
    case DATUM_LONG:
        return FIELD_LONG;
    case DATUM_STRING:
        return FIELD_STRING;
    case DATUM_TIME:
        return FIELD_TIME;
    default:
        return -1;
    }
}

int DatumTypeOfField(int fieldType) {
    switch (fieldType) {
    case FIELD_BOOLEAN:
        return DATUM_BOOLEAN;
    case FIELD_SHORT:
        return DATUM_SHORT;
    case FIELD_LONG:
        return DATUM_LONG;
    case FIELD_DOUBLE:
        return DATUM_DOUBLE;
    case FIELD_DATE:
        return DATUM_DATE;
    case FIELD_TIME:
        return DATUM_TIME;
    case FIELD_DATETIME:
        return DATUM_DATETIME;
    case FIELD_STRING:
        return DATUM_STRING;
    case FIELD_BLOB:
        return DATUM_BLOB;
    case FIELD_ERROR:
        return DATUM_ERROR;
    default:
        return -1;
    }
}

int SqlTypeOfField(int fieldType) {
    switch (fieldType) {
    case FIELD_BOOLEAN:
        return -7;
    case FIELD_SHORT:
        return 5;
    case FIELD_LONG:
        return 4;
    case FIELD_DOUBLE:
        return 8;
    case FIELD_DATE:
        return 9;
    case FIELD_TIME:
        return 10;
    case FIELD_DATETIME:
        return 11;
    case FIELD_STRING:
        return 12;
    case FIELD_BLOB:
        return -4;
    default:
        return -1;
    }
}

bool IsValidFieldType(int fieldType) {
    return fieldType >= FIELD_BOOLEAN && fieldType <= FIELD_BLOB && fieldType != FIELD_INVALID;
}

namespace {
BSTR AnsiToBstr(const char* text, int length) {
    if (length <= 0) return SysAllocStringLen(nullptr, 0);
    int wide = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
    if (b) MultiByteToWideChar(CP_ACP, 0, text, length, b, wide);
    return b;
}

// The ANSI text of a BSTR (empty for a null BSTR); false when out of memory.
bool BstrToAnsi(BSTR b, std::string* out) {
    out->clear();
    UINT length = SysStringLen(b);
    if (length == 0) return true;
    int n =
        WideCharToMultiByte(CP_ACP, 0, b, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    out->resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, b, static_cast<int>(length), out->data(), n, nullptr, nullptr);
    return true;
}
} // namespace

HRESULT DatumToVariant(const CDatum& d, VARIANT* v) {
    if (!v) return E_POINTER;
    VariantClear(v);
    const auto& u = CDatumAccess::U(d);
    switch (d.GetType()) {
    case DATUM_BOOLEAN:
        v->vt = VT_BOOL;
        v->boolVal = u.boolean ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case DATUM_DATE:
    case DATUM_DATETIME:
    case DATUM_TIME:
        if (!DatumHasValue(d)) {
            v->vt = VT_NULL;
            return S_OK;
        }
        v->vt = VT_DATE;
        v->date = DatumAsOleDate(d);
        return S_OK;
    case DATUM_DOUBLE:
        v->vt = VT_R8;
        v->dblVal = u.dbl.value;
        return S_OK;
    case DATUM_EMPTY:
    case DATUM_NULL:
        v->vt = VT_NULL;
        return S_OK;
    case DATUM_SHORT:
        v->vt = VT_I2;
        v->iVal = u.shortValue;
        return S_OK;
    case DATUM_LONG:
        v->vt = VT_I4;
        v->lVal = u.longValue;
        return S_OK;
    case DATUM_STRING: {
        BSTR b = AnsiToBstr(DatumText(d), d.TextLength());
        if (!b) return E_OUTOFMEMORY;
        v->vt = VT_BSTR;
        v->bstrVal = b;
        return S_OK;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT VariantToDatum(const VARIANT* source, CDatum& target, int fieldType) {
    if (!source) return E_POINTER;
    if (source->vt == VT_EMPTY || source->vt == VT_NULL) {
        target = CDatum::Null();
        return S_OK;
    }
    if (!IsValidFieldType(fieldType)) return DISP_E_TYPEMISMATCH;
    if (fieldType == FIELD_BLOB) return E_NOTIMPL;
    static const VARTYPE kWanted[] = {0,       VT_BOOL, VT_I2,   VT_I4,   VT_R8, 0,
                                      VT_DATE, VT_DATE, VT_DATE, VT_BSTR, 0};
    VARTYPE wanted = kWanted[fieldType];
    VARIANT converted;
    VariantInit(&converted);
    const VARIANT* v = source;
    if (source->vt != wanted) {
        HRESULT hr = VariantChangeType(&converted, source, 0, wanted);
        if (FAILED(hr)) return hr;
        v = &converted;
    }
    switch (fieldType) {
    case FIELD_BOOLEAN:
        target = CDatum(v->boolVal != 0);
        break;
    case FIELD_SHORT:
        target = CDatum(static_cast<int16_t>(v->iVal));
        break;
    case FIELD_LONG:
        target = CDatum(static_cast<int32_t>(v->lVal));
        break;
    case FIELD_DOUBLE:
        target = CDatum(v->dblVal, 0, 0);
        break;
    case FIELD_DATE:
        target = CDatum::Date(CDatumDateTime::FromOleDate(std::trunc(v->date)));
        break;
    case FIELD_TIME:
        // A time alone wraps to midnight when its fraction rounds up to a whole day.
        target = CDatum(CDatumTime::FromDayFraction(v->date - std::trunc(v->date), nullptr));
        break;
    case FIELD_DATETIME:
        target = CDatum::DateTime(CDatumDateTime::FromOleDate(v->date));
        break;
    default: { // FIELD_STRING
        std::string text;
        BstrToAnsi(v->bstrVal, &text);
        target = CDatum(text.c_str(), 1, static_cast<int>(text.size()));
        break;
    }
    }
    VariantClear(&converted);
    return S_OK;
}

bool VariantIsPresent(const VARIANT* v) {
    return v && v->vt != VT_ERROR;
}

HRESULT VariantToLong(const VARIANT* v, LONG* out) {
    if (!v || !out) return E_POINTER;
    if (v->vt == VT_I4) {
        *out = v->lVal;
        return S_OK;
    }
    VARIANT copy;
    VariantInit(&copy);
    HRESULT hr = VariantChangeType(&copy, v, 0, VT_I4);
    if (FAILED(hr)) return hr;
    *out = copy.lVal;
    return S_OK;
}

HRESULT VariantToBool(const VARIANT* v, BOOL* out) {
    if (!v || !out) return E_POINTER;
    if (v->vt == VT_BOOL) {
        *out = v->boolVal != 0;
        return S_OK;
    }
    VARIANT copy;
    VariantInit(&copy);
    HRESULT hr = VariantChangeType(&copy, v, 0, VT_BOOL);
    if (FAILED(hr)) return hr;
    *out = copy.boolVal != 0;
    return S_OK;
}

HRESULT VariantToString(const VARIANT* v, std::string* out) {
    if (!v || !out) return E_POINTER;
    if (v->vt == VT_BSTR) {
        BstrToAnsi(v->bstrVal, out);
        return S_OK;
    }
    VARIANT copy;
    VariantInit(&copy);
    HRESULT hr = VariantChangeType(&copy, v, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    BstrToAnsi(copy.bstrVal, out);
    VariantClear(&copy);
    return S_OK;
}

HRESULT StringToVariant(const char* text, VARIANT* v) {
    if (!v) return E_POINTER;
    VariantClear(v);
    if (!text) text = "";
    BSTR b = AnsiToBstr(text, static_cast<int>(std::strlen(text)));
    if (!b) return E_OUTOFMEMORY;
    v->vt = VT_BSTR;
    v->bstrVal = b;
    return S_OK;
}

// ---- Text helpers -------------------------------------------------------------------------

bool TextIsAlpha(char c) {
    return IsCharAlphaA(c) != FALSE;
}

void TextUpper(char* text) {
    if (text && !IsOomText(text)) CharUpperA(text);
}

void TextLower(char* text) {
    if (text && !IsOomText(text)) CharLowerA(text);
}

void TextUpperBuff(char* text, int length) {
    if (!text || IsOomText(text)) return;
    for (int i = 0; i < length; ++i)
        text[i] = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(text[i])));
}

void TextLowerBuff(char* text, int length) {
    if (!text || IsOomText(text)) return;
    for (int i = 0; i < length; ++i)
        text[i] = static_cast<char>(platform::ToLower1252(static_cast<unsigned char>(text[i])));
}

int TextCompare(const char* a, const char* b) {
    return lstrcmpA(a, b);
}
int TextCompareNoCase(const char* a, const char* b) {
    return lstrcmpiA(a, b);
}

char* DuplicateText(const char* text, int length) {
    if (length < 0) length = 0;
    if (!text && length > 0) return nullptr;
    char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!copy) return nullptr;
    if (length > 0) std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    return copy;
}

char* DuplicateTextOrOom(const char* text, int length) {
    char* copy = DuplicateText(text, length);
    return copy ? copy : g_oomText;
}

bool IsOomText(const char* text) {
    return text == g_oomText;
}

const char* OutOfMemoryText() {
    return g_oomText;
}

void FreeText(char* text) {
    if (text && !IsOomText(text)) std::free(text);
}

void UnescapeText(char* text) {
    if (!text || IsOomText(text)) return;
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != '\\') {
            *out++ = *in;
            continue;
        }
        char next = in[1];
        if (next == '\0') break; // a final lone backslash is dropped
        ++in;
        *out++ = next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    *out = '\0';
}

// ---- CTextBuilder -------------------------------------------------------------------------

CTextBuilder::~CTextBuilder() {
    std::free(m_text);
}

void CTextBuilder::AppendText(const char* text) {
    if (text) AppendText(text, static_cast<int>(strnlen(text, kMaxBytes + 1)));
}

void CTextBuilder::AppendText(const char* text, int length) {
    if (m_overflow || !text || length <= 0) return;
    long need = static_cast<long>(m_length) + length + 1;
    if (need > kMaxBytes) {
        m_overflow = true;
        return;
    }
    if (need > m_capacity) {
        int capacity = static_cast<int>((need + 31) / 32 * 32);
        char* grown = static_cast<char*>(std::realloc(m_text, static_cast<size_t>(capacity)));
        if (!grown) {
            m_overflow = true;
            return;
        }
        m_text = grown;
        m_capacity = capacity;
    }
    std::memcpy(m_text + m_length, text, static_cast<size_t>(length));
    m_length += length;
    m_text[m_length] = '\0';
}

void CTextBuilder::AppendChar(char c) {
    AppendText(&c, 1);
}

char* CTextBuilder::Detach() {
    char* text = m_text;
    if (!text) text = DuplicateText("", 0);
    m_text = nullptr;
    m_length = 0;
    m_capacity = 0;
    m_overflow = false;
    return text;
}
