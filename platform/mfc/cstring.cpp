// CString: storage, copying, searching and editing. Formatting is in format.cpp, loading from
// resources in extension.cpp.
//
// Storage: the characters follow a small block header (references, length, capacity). Copies
// share a block and count it; a string writes into its block only while it is the block's one
// reference (IsUnique), and makes a block of its own first otherwise (MakeUnique). Building and
// copying short strings, the bulk of a model load's strings, is then one allocation per distinct
// text at most, and none for a copy.
#include "platform/mfc/cstring.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/mfc/diag.h"
#include "platform/win/codepage.h"

namespace {

// Reference counts below zero: the block's buffer is handed out and the block is never shared.
constexpr int kLocked = -1;    // LockBuffer, until UnlockBuffer
// A value apart from kLocked, so that ReleaseBuffer leaves a locked string locked and UnlockBuffer
// leaves a buffer from GetBuffer out.
constexpr int kBufferOut = -2; // GetBuffer, until ReleaseBuffer

// The representation of every empty string that owns no block: a header and a terminator.
struct EmptyRep {
    // The three ints must match CString::Data in order and size: Header() steps back one Data from
    // `text` and has to land here. The count stays 0, which no real block in use has, so the tests
    // for "> 0" never share it.
    int refs = 0;
    int length = 0;
    int capacity = 0;
    char text[1] = {'\0'};
};
// Initialised at compile time, so a global CString constructed before main can already point here,
// whatever the order of the source files.
constinit EmptyRep emptyRep;

// The count is a plain int in the header, which NewBlock can fill in before any other string knows
// the block; later accesses go through this atomic view.
std::atomic_ref<int> Refs(int& refs) {
    return std::atomic_ref<int>(refs);
}

// A fixed list instead of isspace, which depends on the locale and is undefined for negative char
// values, as bytes from 0x80 up are where char is signed.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int SafeLength(LPCTSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// strchr also finds the terminator of the set, so without the first test a zero byte inside the
// text would count as a member of every set.
bool InSet(char c, LPCTSTR set) {
    return c != '\0' && set && std::strchr(set, c) != nullptr;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

// Tests the address, not the length: a string of length 0 may still own a block, as after Assign
// of an empty text to a unique string.
bool CString::HasNoBlock() const {
    return m_pchData == emptyRep.text;
}

// Acquire: the reads of the strings that shared the block and let it go come before this
// string's writes into it.
bool CString::IsUnique() const {
    if (HasNoBlock()) return false;
    const int refs = RefCount();
    // A negative count passes too: a block whose buffer is out has one owner, and that owner may
    // go on writing into it.
    return refs == 1 || refs < 0;
}

int CString::RefCount() const {
    // Pairs with the release half of the fetch_sub in Release.
    return Refs(Header()->refs).load(std::memory_order_acquire);
}

void CString::SetRefCount(int refs) {
    Refs(Header()->refs).store(refs, std::memory_order_relaxed);
}

LPTSTR CString::NewBlock(int capacity) {
    if (capacity < 0) capacity = 0;
    // Allocators hand out 8 bytes more than a multiple of 16 (the block's bookkeeping takes the
    // rest); the capacity takes all of it, so that short appends fit without a new block.
    const size_t wanted = sizeof(Data) + static_cast<size_t>(capacity) + 1;
    // Sizes run 24, 40, 56 and so on. With the 12-byte header, capacity 5 wants 18 bytes and gets
    // 24, which leaves a real capacity of 11; capacity 12 wants 25, gets 40 and leaves 27.
    const size_t size = wanted <= 24 ? 24 : ((wanted - 8 + 15) & ~size_t{15}) + 8;
    auto* block = static_cast<Data*>(std::malloc(size));
    // Callers that replace a block call NewBlock before they let the old one go, so a failed
    // allocation leaves their text as it was.
    if (!block) throw std::bad_alloc();
    block->refs = 1;
    block->length = 0;
    block->capacity = static_cast<int>(size - sizeof(Data) - 1);
    auto* text = reinterpret_cast<char*>(block + 1);
    text[0] = '\0';
    return text;
}

CString::CString() : m_pchData(emptyRep.text) {}

// Delegating to the default constructor first gives Assign a valid empty string to work on, and
// means the destructor runs if the body throws.
CString::CString(const CString& other) : CString() {
    if (other.HasNoBlock()) return;
    auto refs = Refs(other.Header()->refs);
    if (refs.load(std::memory_order_relaxed) > 0) {
        // Relaxed is enough for an increment: `other` holds a reference throughout, so the block
        // cannot be freed meanwhile.
        refs.fetch_add(1, std::memory_order_relaxed);
        m_pchData = other.m_pchData;
    } else {
        Assign(other.m_pchData, other.GetLength()); // its buffer is out: a copy of the text
    }
}

// The reference changes hands, so the count stays as it is, a negative one included; the source is
// left as a valid empty string.
CString::CString(CString&& other) noexcept : m_pchData(other.m_pchData) {
    other.m_pchData = emptyRep.text;
}

CString::CString(TCHAR ch, int nRepeat) : CString() {
    if (nRepeat <= 0) return;
    m_pchData = NewBlock(nRepeat);
    std::memset(m_pchData, ch, static_cast<size_t>(nRepeat));
    SetLength(nRepeat);
}

CString::CString(LPCTSTR lpsz) : CString() {
    // Null is tested first because it would otherwise pass for resource id 0; it goes to Assign
    // and gives an empty string.
    if (lpsz && IS_INTRESOURCE(lpsz))
        LoadString(LOWORD(lpsz));
    else
        Assign(lpsz, SafeLength(lpsz));
}

CString::CString(LPCTSTR lpch, int nLength) : CString() {
    Assign(lpch, nLength);
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCTSTR>(psz)) {}

CString::CString(LPCWSTR lpsz) : CString() {
    *this = lpsz;
}

CString::~CString() {
    Release();
}

void CString::Release() {
    if (!HasNoBlock()) {
        Data* block = Header();
        auto refs = Refs(block->refs);
        // The one reference (or a buffer that is out, never shared) frees without a count: no
        // other string can take the block meanwhile.
        const int n = refs.load(std::memory_order_acquire);
        // If several strings let go at once, each fetch_sub returns a different value, and the one
        // that gets 1 frees the block. Its acquire half makes the others' earlier accesses come
        // before the free.
        if (n == 1 || n < 0 || refs.fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(block);
    }
    // The string is a valid empty one again, so callers may stop here or point it at another
    // block.
    m_pchData = emptyRep.text;
}

// A string without a block is left as it is, so a caller may not write characters afterwards
// unless it knows the text is not empty.
void CString::MakeUnique() {
    if (HasNoBlock() || IsUnique()) return;
    const int length = GetLength();
    LPTSTR text = NewBlock(length);
    // Copies by length, terminator included, so zero bytes inside the text survive.
    std::memcpy(text, m_pchData, static_cast<size_t>(length) + 1);
    Release();
    m_pchData = text;
    Header()->length = length;
}

// Makes room for `capacity` characters in a block of this string's own; with `keep` the current
// text stays, otherwise the contents are undefined until set.
void CString::Reserve(int capacity, bool keep) {
    if (IsUnique() && capacity <= Header()->capacity) return;
    LPTSTR text = NewBlock(capacity);
    if (keep) {
        // A new block smaller than the text cuts it; GetBuffer avoids that by asking for at least
        // the current length.
        const int n = std::min(GetLength(), capacity);
        std::memcpy(text, m_pchData, static_cast<size_t>(n));
        text[n] = '\0';
        reinterpret_cast<Data*>(text)[-1].length = n;
    }
    Release();
    m_pchData = text;
}

// The caller guarantees that `length` fits the capacity. Shortening a shared string is allowed:
// MakeUnique copies the whole text first, and the cut then affects this string alone.
void CString::SetLength(int length) {
    if (HasNoBlock()) return; // only ever length 0
    MakeUnique();
    Header()->length = length;
    m_pchData[length] = '\0';
}

// Copies `length` characters from `text`, which may point into this string's own block.
void CString::Assign(LPCTSTR text, int length) {
    if (length <= 0 || !text) {
        // A unique string keeps its block, so its capacity stays usable and a buffer that is out
        // stays in place; a shared block is simply let go.
        if (IsUnique())
            SetLength(0);
        else
            Release();
        return;
    }
    if (IsUnique() && length <= Header()->capacity) {
        std::memmove(m_pchData, text, static_cast<size_t>(length));
        SetLength(length);
        return;
    }
    // The copy is complete before Release, because `text` may lie in the block that Release frees.
    LPTSTR copy = NewBlock(length);
    std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    reinterpret_cast<Data*>(copy)[-1].length = length;
    Release();
    m_pchData = copy;
}

// Appends `length` characters from `text`, which may point into this string's own block.
void CString::Append(LPCTSTR text, int length) {
    if (length <= 0 || !text) return;
    const int old = GetLength();
    const bool unique = IsUnique();
    if (!unique || old + length > Header()->capacity) {
        // A string that grows in place again and again grows by half at least, so that building
        // a text a piece at a time copies it a few times, not once a piece.
        const int capacity = unique ? std::max(old + length, old + old / 2) : old + length;
        LPTSTR grown = NewBlock(capacity);
        std::memcpy(grown, m_pchData, static_cast<size_t>(old));
        std::memcpy(grown + old, text, static_cast<size_t>(length));
        grown[old + length] = '\0';
        reinterpret_cast<Data*>(grown)[-1].length = old + length;
        // Both pieces are copied by now, so `text` may have pointed into the block let go here.
        Release();
        m_pchData = grown;
        return;
    }
    std::memmove(m_pchData + old, text, static_cast<size_t>(length));
    SetLength(old + length);
}

// Lets the block go instead of keeping it for reuse, unlike assigning "". A pointer from GetBuffer
// or LockBuffer is no longer valid afterwards.
void CString::Empty() {
    Release();
}

TCHAR CString::GetAt(int nIndex) const {
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    if (nIndex < 0 || nIndex >= GetLength()) return '\0';
    return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, TCHAR ch) {
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    // Refusing the index before MakeUnique saves a pointless copy. An index that passes means the
    // text is not empty, so there is a block to write into.
    if (nIndex < 0 || nIndex >= GetLength()) return;
    MakeUnique();
    m_pchData[nIndex] = ch;
}

CString& CString::operator=(const CString& other) {
    // Covers self-assignment, two strings that already share a block, and two that have none.
    if (m_pchData == other.m_pchData) return *this;
    // A buffer that is out stays where it is (this one's) and is never shared (the other's).
    const bool shareable =
        !other.HasNoBlock() && other.RefCount() > 0 && (HasNoBlock() || RefCount() >= 0);
    if (!shareable) {
        Assign(other.m_pchData, other.GetLength());
        return *this;
    }
    Refs(other.Header()->refs).fetch_add(1, std::memory_order_relaxed);
    Release();
    m_pchData = other.m_pchData;
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    // In this case the source keeps its text, since only the characters are copied.
    if (!HasNoBlock() && RefCount() < 0) {
        // A buffer that is out stays where it is and takes the text.
        Assign(other.m_pchData, other.GetLength());
        return *this;
    }
    // Without this test a self-move would lose the text: Release resets the pointer that is then
    // read back through `other`.
    if (this != &other) {
        Release();
        m_pchData = other.m_pchData;
        other.m_pchData = emptyRep.text;
    }
    return *this;
}

// A '\0' counts as a character here and gives a string of length 1.
CString& CString::operator=(TCHAR ch) {
    Assign(&ch, 1);
    return *this;
}

// Unlike the constructor, this takes the pointer as text and does not load a resource id.
CString& CString::operator=(LPCTSTR lpsz) {
    Assign(lpsz, SafeLength(lpsz));
    return *this;
}

CString& CString::operator=(const unsigned char* psz) {
    return *this = reinterpret_cast<LPCTSTR>(psz);
}

CString& CString::operator=(LPCWSTR lpsz) {
    if (!lpsz) {
        Empty();
        return *this;
    }
    int n = 0;
    while (lpsz[n])
        ++n;
    // Each UTF-16 unit becomes one byte, so n units need n characters. Building the result apart
    // leaves the old text intact if the allocation fails.
    CString converted;
    converted.Reserve(n, false);
    for (int i = 0; i < n; ++i)
        converted.m_pchData[i] = static_cast<char>(platform::Utf16ToCp1252(lpsz[i]));
    converted.SetLength(n);
    return *this = std::move(converted);
}

CString& CString::operator+=(const CString& other) {
    Append(other.m_pchData, other.GetLength());
    return *this;
}

CString& CString::operator+=(TCHAR ch) {
    Append(&ch, 1);
    return *this;
}

CString& CString::operator+=(LPCTSTR lpsz) {
    Append(lpsz, SafeLength(lpsz));
    return *this;
}

// `r` normally shares a's block, so Append sees a block that is not unique and makes one of the
// summed length: one allocation for the whole expression, and none when `b` is empty.
CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, TCHAR ch) {
    CString r(a);
    r += ch;
    return r;
}

CString operator+(TCHAR ch, const CString& b) {
    CString r(ch);
    r += b;
    return r;
}

CString operator+(const CString& a, LPCTSTR lpsz) {
    CString r(a);
    r += lpsz;
    return r;
}

// The left text goes through the constructor, so MAKEINTRESOURCE(id) stands for the loaded string
// here, whereas += reads its pointer as text.
CString operator+(LPCTSTR lpsz, const CString& b) {
    CString r(lpsz);
    r += b;
    return r;
}

// Null compares as "". The comparison ends at the first zero byte, whatever GetLength() says.
int CString::Compare(LPCTSTR lpsz) const {
    return Sign(_mbscmp(reinterpret_cast<const unsigned char*>(m_pchData),
                        reinterpret_cast<const unsigned char*>(lpsz ? lpsz : "")));
}

int CString::CompareNoCase(LPCTSTR lpsz) const {
    return Sign(_mbsicmp(reinterpret_cast<const unsigned char*>(m_pchData),
                         reinterpret_cast<const unsigned char*>(lpsz ? lpsz : "")));
}

int CString::Collate(LPCTSTR lpsz) const {
    return Compare(lpsz);
}

int CString::CollateNoCase(LPCTSTR lpsz) const {
    return CompareNoCase(lpsz);
}

CString CString::Mid(int nFirst) const {
    // A negative start makes the count too large, which the other overload clamps: Mid(-2) of
    // "abc" passes 5 and gives "abc".
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Mid(int nFirst, int nCount) const {
    const int length = GetLength();
    nFirst = std::clamp(nFirst, 0, length);
    // Needs the clamped start. Mid(1, 10) of "abc" has 2 characters left and gives "bc".
    nCount = std::clamp(nCount, 0, length - nFirst);
    return CString(m_pchData + nFirst, nCount);
}

// Characters are copied even when the whole text is asked for; the result does not share this
// string's block.
CString CString::Left(int nCount) const {
    return CString(m_pchData, std::clamp(nCount, 0, GetLength()));
}

CString CString::Right(int nCount) const {
    nCount = std::clamp(nCount, 0, GetLength());
    return CString(m_pchData + GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(LPCTSTR lpszCharSet) const {
    return Left(static_cast<int>(std::strspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

CString CString::SpanExcluding(LPCTSTR lpszCharSet) const {
    // A null set excludes nothing, so the text up to its first zero byte comes back; in
    // SpanIncluding it gives "".
    return Left(static_cast<int>(std::strcspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

void CString::MakeUpper() {
    MakeUnique();
    // The cast to unsigned char keeps letters above 0x7F from reaching the mapping as negative
    // values.
    for (int i = 0; i < GetLength(); ++i)
        m_pchData[i] =
            static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(m_pchData[i])));
}

void CString::MakeLower() {
    MakeUnique();
    for (int i = 0; i < GetLength(); ++i)
        m_pchData[i] =
            static_cast<char>(platform::ToLower1252(static_cast<unsigned char>(m_pchData[i])));
}

void CString::MakeReverse() {
    MakeUnique();
    std::reverse(m_pchData, m_pchData + GetLength());
}

int CString::Replace(TCHAR chOld, TCHAR chNew) {
    // Looking first keeps a shared block shared when there is nothing to replace.
    if (chOld == chNew || !std::memchr(m_pchData, chOld, static_cast<size_t>(GetLength())))
        return 0;
    MakeUnique();
    int count = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_pchData[i] == chOld) {
            m_pchData[i] = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCTSTR lpszOld, LPCTSTR lpszNew) {
    const int oldLength = SafeLength(lpszOld);
    // An empty search text would match at `p` without moving it on, and the loop below would not
    // end.
    if (oldLength == 0) return 0;
    const int newLength = SafeLength(lpszNew);
    const char* const begin = m_pchData;
    const char* const end = begin + GetLength();
    int count = 0;
    // Built apart, so that both arguments may point into this string, which stays unchanged until
    // the move at the end.
    CString result;
    const char* p = begin;
    while (p < end) {
        const char* hit = std::search(p, end, lpszOld, lpszOld + oldLength);
        if (hit == end) break;
        result.Append(p, static_cast<int>(hit - p));
        result.Append(lpszNew, newLength);
        // The search goes on behind the match and never looks at inserted text: replacing "aa" by
        // "a" in "aaa" gives "aa" and a count of 1.
        p = hit + oldLength;
        ++count;
    }
    if (count == 0) return 0;
    result.Append(p, static_cast<int>(end - p));
    *this = std::move(result);
    return count;
}

int CString::Remove(TCHAR chRemove) {
    if (!std::memchr(m_pchData, chRemove, static_cast<size_t>(GetLength()))) return 0;
    MakeUnique();
    char* const end = m_pchData + GetLength();
    char* const last = std::remove(m_pchData, end, chRemove);
    const int count = static_cast<int>(end - last);
    if (count) SetLength(GetLength() - count);
    return count;
}

// A '\0' inserts nothing, because the overload called here measures its text up to the first zero
// byte.
int CString::Insert(int nIndex, TCHAR ch) {
    return Insert(nIndex, CString(ch));
}

int CString::Insert(int nIndex, LPCTSTR psz) {
    const int n = SafeLength(psz);
    if (n == 0) return GetLength();
    nIndex = std::clamp(nIndex, 0, GetLength());
    CString result;
    // Room for the final length at once, so none of the three appends needs another block.
    result.Reserve(GetLength() + n, false);
    result.Append(m_pchData, nIndex);
    result.Append(psz, n);
    result.Append(m_pchData + nIndex, GetLength() - nIndex);
    *this = std::move(result);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    const int length = GetLength();
    // The count is not reduced for a negative index: Delete(-2, 3) of "abcdef" removes "abc".
    nIndex = std::max(nIndex, 0);
    if (nIndex >= length || nCount <= 0) return length;
    nCount = std::min(nCount, length - nIndex);
    MakeUnique();
    // Closes the gap with the tail: Delete(1, 2) of "abcdef" moves "def" to index 1, giving
    // "adefef", and SetLength cuts that to "adef".
    std::memmove(m_pchData + nIndex, m_pchData + nIndex + nCount,
                 static_cast<size_t>(length - nIndex - nCount));
    SetLength(length - nCount);
    return GetLength();
}

namespace {

template <typename Pred> int LeadingCount(const char* text, int length, Pred pred) {
    int n = 0;
    while (n < length && pred(text[n]))
        ++n;
    return n;
}

template <typename Pred> int TrailingCount(const char* text, int length, Pred pred) {
    int n = 0;
    while (n < length && pred(text[length - 1 - n]))
        ++n;
    return n;
}

} // namespace

// With nothing to trim, Delete gets a count of 0 and returns before MakeUnique, so a shared block
// stays shared.
void CString::TrimLeft() {
    Delete(0, LeadingCount(m_pchData, GetLength(), IsBlank));
}

void CString::TrimLeft(TCHAR chTarget) {
    Delete(0, LeadingCount(m_pchData, GetLength(), [&](char c) { return c == chTarget; }));
}

void CString::TrimLeft(LPCTSTR lpszTargets) {
    Delete(0, LeadingCount(m_pchData, GetLength(), [&](char c) { return InSet(c, lpszTargets); }));
}

void CString::TrimRight() {
    const int n = TrailingCount(m_pchData, GetLength(), IsBlank);
    // SetLength would make a copy of a shared block even for an unchanged length, hence the test.
    if (n) SetLength(GetLength() - n);
}

void CString::TrimRight(TCHAR chTarget) {
    const int n = TrailingCount(m_pchData, GetLength(), [&](char c) { return c == chTarget; });
    if (n) SetLength(GetLength() - n);
}

void CString::TrimRight(LPCTSTR lpszTargets) {
    const int n =
        TrailingCount(m_pchData, GetLength(), [&](char c) { return InSet(c, lpszTargets); });
    if (n) SetLength(GetLength() - n);
}

int CString::Find(TCHAR ch) const {
    return Find(ch, 0);
}

int CString::Find(TCHAR ch, int nStart) const {
    if (nStart < 0) nStart = 0;
    // The search covers GetLength() characters, so looking for '\0' finds one inside the text but
    // not the terminator.
    if (nStart >= GetLength()) return -1;
    const void* hit =
        std::memchr(m_pchData + nStart, ch, static_cast<size_t>(GetLength() - nStart));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - m_pchData) : -1;
}

int CString::Find(LPCTSTR lpszSub) const {
    return Find(lpszSub, 0);
}

int CString::Find(LPCTSTR lpszSub, int nStart) const {
    if (nStart < 0) nStart = 0;
    // A start equal to the length is allowed, so an empty text is found at the end: Find("", 3) in
    // "abc" gives 3.
    if (nStart > GetLength() || !lpszSub) return -1;
    const char* hit = std::strstr(m_pchData + nStart, lpszSub);
    return hit ? static_cast<int>(hit - m_pchData) : -1;
}

int CString::ReverseFind(TCHAR ch) const {
    for (int i = GetLength() - 1; i >= 0; --i)
        if (m_pchData[i] == ch) return i;
    return -1;
}

int CString::FindOneOf(LPCTSTR lpszCharSet) const {
    if (!lpszCharSet) return -1;
    const char* hit = std::strpbrk(m_pchData, lpszCharSet);
    return hit ? static_cast<int>(hit - m_pchData) : -1;
}

LPTSTR CString::GetBuffer(int nMinBufLength) {
    // Even an empty string gets a block here, since the caller needs memory it may write into.
    Reserve(std::max(nMinBufLength, GetLength()), true);
    // Until ReleaseBuffer the caller writes into the block: no copy may share it meanwhile.
    if (RefCount() == 1) SetRefCount(kBufferOut);
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
    if (HasNoBlock()) return;
    MakeUnique();
    // The caller may have filled the buffer without a terminator, so the scan stops at the
    // capacity; the block has one more byte, where SetLength can still put the zero.
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(Header()->capacity)));
    SetLength(std::min(nNewLength, Header()->capacity));
    // A string that is also locked keeps its lock.
    if (RefCount() == kBufferOut) SetRefCount(1);
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
    nNewLength = std::max(nNewLength, 0);
    GetBuffer(nNewLength);
    // Characters beyond the old text are undefined until the caller writes them. The string stays
    // unshareable until ReleaseBuffer.
    SetLength(nNewLength);
    return m_pchData;
}

void CString::FreeExtra() {
    // A shared block is the other strings' too, and a buffer that is out stays in place.
    if (HasNoBlock() || Header()->capacity == GetLength() || RefCount() != 1) return;
    if (GetLength() == 0) {
        Release();
        return;
    }
    // The copy gets the smallest block NewBlock makes for the length: 5 characters in a block of
    // capacity 171 move to one of capacity 11.
    CString exact(m_pchData, GetLength());
    *this = std::move(exact);
}

LPTSTR CString::LockBuffer() {
    // A locked string must have a block of its own to hand out.
    if (HasNoBlock())
        Reserve(0, false);
    else
        MakeUnique();
    // Locks do not nest: the count is replaced, not lowered, so one UnlockBuffer ends any number
    // of LockBuffer calls.
    SetRefCount(kLocked);
    return m_pchData;
}

void CString::UnlockBuffer() {
    if (!HasNoBlock() && RefCount() == kLocked) SetRefCount(1);
}

namespace {

int CompareText(LPCTSTR a, LPCTSTR b) {
    return _mbscmp(reinterpret_cast<const unsigned char*>(a ? a : ""),
                   reinterpret_cast<const unsigned char*>(b ? b : ""));
}

} // namespace

bool operator==(const CString& a, const CString& b) {
    // Comparing lengths first is cheap, and it tells apart texts that agree up to a zero byte but
    // differ in length.
    return a.GetLength() == b.GetLength() && CompareText(a, b) == 0;
}
// Taking the plain text directly spares a temporary CString and its allocation; null compares as
// "".
bool operator==(const CString& a, LPCTSTR b) {
    return CompareText(a, b) == 0;
}
bool operator==(LPCTSTR a, const CString& b) {
    return CompareText(a, b) == 0;
}
bool operator!=(const CString& a, const CString& b) {
    return !(a == b);
}
bool operator!=(const CString& a, LPCTSTR b) {
    return !(a == b);
}
bool operator!=(LPCTSTR a, const CString& b) {
    return !(a == b);
}
// Bytes order as unsigned values, so 0xE9 sorts after 'z'.
bool operator<(const CString& a, const CString& b) {
    return CompareText(a, b) < 0;
}
bool operator<(const CString& a, LPCTSTR b) {
    return CompareText(a, b) < 0;
}
bool operator<(LPCTSTR a, const CString& b) {
    return CompareText(a, b) < 0;
}
bool operator>(const CString& a, const CString& b) {
    return CompareText(a, b) > 0;
}
bool operator>(const CString& a, LPCTSTR b) {
    return CompareText(a, b) > 0;
}
bool operator>(LPCTSTR a, const CString& b) {
    return CompareText(a, b) > 0;
}
bool operator<=(const CString& a, const CString& b) {
    return CompareText(a, b) <= 0;
}
bool operator<=(const CString& a, LPCTSTR b) {
    return CompareText(a, b) <= 0;
}
bool operator<=(LPCTSTR a, const CString& b) {
    return CompareText(a, b) <= 0;
}
bool operator>=(const CString& a, const CString& b) {
    return CompareText(a, b) >= 0;
}
bool operator>=(const CString& a, LPCTSTR b) {
    return CompareText(a, b) >= 0;
}
bool operator>=(LPCTSTR a, const CString& b) {
    return CompareText(a, b) >= 0;
}

void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString) {
    CString result;
    for (const char* p = lpszFormat ? lpszFormat : ""; *p; ++p) {
        // "%%" is no escape: in "%%1" the first sign is copied and "%1" is then replaced. One
        // digit is read, so "%12" gives the first argument followed by "2".
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && p[1] - '1' < nString) {
            // Inserted text is not scanned again, so a "%2" inside the first argument stays as it
            // is. A null argument adds nothing.
            result += rglpsz[p[1] - '1'];
            ++p;
        } else {
            result += *p;
        }
    }
    rString = std::move(result);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
    CString format;
    format.LoadString(nIDS);
    AfxFormatStrings(rString, format, &lpsz1, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
    CString format;
    format.LoadString(nIDS);
    const LPCTSTR args[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, format, args, 2);
}

BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep) {
    // Comes before the source is read, so lpszFullString must not point into rString's own block.
    rString.Empty();
    if (!lpszFullString || iSubString < 0) return FALSE;
    const char* p = lpszFullString;
    for (; iSubString > 0; --iSubString) {
        p = std::strchr(p, chSep);
        // strchr finds the terminator when chSep is '\0', and stepping past it would leave the
        // text; with that separator, field 0 is the whole text and there are no others.
        if (!p || chSep == '\0') return FALSE;
        ++p;
    }
    const char* end = std::strchr(p, chSep);
    // The last field ends at the terminator. In "a\nb\n" field 2 is empty and still returns TRUE,
    // while field 3 returns FALSE.
    const int n = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
    rString = CString(p, n);
    return TRUE;
}
