// CString: storage, copying, searching and editing. Formatting is in format.cpp, loading from
// resources in resource_chain.cpp.
#include "platform/mfc/cstring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/mfc/diag.h"
#include "platform/win/codepage.h"

namespace {

// The representation of every empty string that owns no buffer: a header and a terminator.
struct EmptyRep {
    int length = 0;
    int capacity = 0;
    char text[1] = {'\0'};
};
constinit EmptyRep emptyRep;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int SafeLength(LPCTSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

bool InSet(char c, LPCTSTR set) {
    return c != '\0' && set && std::strchr(set, c) != nullptr;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

bool CString::IsShared() const {
    return m_pchData == emptyRep.text;
}

CString::CString() : m_pchData(emptyRep.text) {}

CString::CString(const CString& other) : CString() {
    Assign(other.m_pchData, other.GetLength());
}

CString::CString(CString&& other) noexcept : m_pchData(other.m_pchData) {
    other.m_pchData = emptyRep.text;
}

CString::CString(TCHAR ch, int nRepeat) : CString() {
    if (nRepeat <= 0) return;
    Reserve(nRepeat, false);
    std::memset(m_pchData, ch, static_cast<size_t>(nRepeat));
    SetLength(nRepeat);
}

CString::CString(LPCTSTR lpsz) : CString() {
    if (lpsz && IS_INTRESOURCE(lpsz))
        LoadString(LOWORD(lpsz));
    else
        Assign(lpsz, SafeLength(lpsz));
}

CString::CString(LPCTSTR lpch, int nLength) : CString() {
    if (lpch && nLength > 0) Assign(lpch, nLength);
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCTSTR>(psz)) {}

CString::CString(LPCWSTR lpsz) : CString() {
    *this = lpsz;
}

CString::~CString() {
    Release();
}

void CString::Release() {
    if (!IsShared()) std::free(Header());
    m_pchData = emptyRep.text;
}

// Makes room for `capacity` characters; with `keep` the current text stays, otherwise the
// contents are undefined until set.
void CString::Reserve(int capacity, bool keep) {
    if (capacity <= Header()->capacity && !IsShared()) return;
    if (capacity < 0) capacity = 0;
    auto* block = static_cast<Data*>(std::malloc(sizeof(Data) + static_cast<size_t>(capacity) + 1));
    if (!block) throw std::bad_alloc();
    block->capacity = capacity;
    block->length = 0;
    auto* text = reinterpret_cast<char*>(block + 1);
    text[0] = '\0';
    if (keep) {
        const int n = std::min(GetLength(), capacity);
        std::memcpy(text, m_pchData, static_cast<size_t>(n));
        block->length = n;
        text[n] = '\0';
    }
    Release();
    m_pchData = text;
}

void CString::SetLength(int length) {
    if (IsShared()) return; // only ever length 0
    Header()->length = length;
    m_pchData[length] = '\0';
}

// Copies `length` characters from `text`, which may point into this string's own buffer.
void CString::Assign(LPCTSTR text, int length) {
    if (length <= 0 || !text) {
        if (!IsShared()) SetLength(0);
        return;
    }
    if (length <= Header()->capacity && !IsShared()) {
        std::memmove(m_pchData, text, static_cast<size_t>(length));
        SetLength(length);
        return;
    }
    CString copy;
    copy.Reserve(length, false);
    std::memcpy(copy.m_pchData, text, static_cast<size_t>(length));
    copy.SetLength(length);
    *this = std::move(copy);
}

// Appends `length` characters from `text`, which may point into this string's own buffer.
void CString::Append(LPCTSTR text, int length) {
    if (length <= 0 || !text) return;
    const int old = GetLength();
    if (old + length > Header()->capacity || IsShared()) {
        CString grown;
        grown.Reserve(old + length, false);
        std::memcpy(grown.m_pchData, m_pchData, static_cast<size_t>(old));
        std::memcpy(grown.m_pchData + old, text, static_cast<size_t>(length));
        grown.SetLength(old + length);
        *this = std::move(grown);
        return;
    }
    std::memmove(m_pchData + old, text, static_cast<size_t>(length));
    SetLength(old + length);
}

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
    if (nIndex < 0 || nIndex >= GetLength()) return;
    m_pchData[nIndex] = ch;
}

CString& CString::operator=(const CString& other) {
    if (this != &other) Assign(other.m_pchData, other.GetLength());
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    if (this != &other) {
        Release();
        m_pchData = other.m_pchData;
        other.m_pchData = emptyRep.text;
    }
    return *this;
}

CString& CString::operator=(TCHAR ch) {
    Assign(&ch, 1);
    return *this;
}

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

CString operator+(LPCTSTR lpsz, const CString& b) {
    CString r(lpsz);
    r += b;
    return r;
}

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
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Mid(int nFirst, int nCount) const {
    const int length = GetLength();
    nFirst = std::clamp(nFirst, 0, length);
    nCount = std::clamp(nCount, 0, length - nFirst);
    return CString(m_pchData + nFirst, nCount);
}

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
    return Left(static_cast<int>(std::strcspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

void CString::MakeUpper() {
    for (int i = 0; i < GetLength(); ++i)
        m_pchData[i] =
            static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(m_pchData[i])));
}

void CString::MakeLower() {
    for (int i = 0; i < GetLength(); ++i)
        m_pchData[i] =
            static_cast<char>(platform::ToLower1252(static_cast<unsigned char>(m_pchData[i])));
}

void CString::MakeReverse() {
    std::reverse(m_pchData, m_pchData + GetLength());
}

int CString::Replace(TCHAR chOld, TCHAR chNew) {
    if (chOld == chNew) return 0;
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
    if (oldLength == 0) return 0;
    const int newLength = SafeLength(lpszNew);
    const char* const begin = m_pchData;
    const char* const end = begin + GetLength();
    int count = 0;
    CString result;
    const char* p = begin;
    while (p < end) {
        const char* hit = std::search(p, end, lpszOld, lpszOld + oldLength);
        if (hit == end) break;
        result.Append(p, static_cast<int>(hit - p));
        result.Append(lpszNew, newLength);
        p = hit + oldLength;
        ++count;
    }
    if (count == 0) return 0;
    result.Append(p, static_cast<int>(end - p));
    *this = std::move(result);
    return count;
}

int CString::Remove(TCHAR chRemove) {
    char* const end = m_pchData + GetLength();
    char* const last = std::remove(m_pchData, end, chRemove);
    const int count = static_cast<int>(end - last);
    if (count) SetLength(GetLength() - count);
    return count;
}

int CString::Insert(int nIndex, TCHAR ch) {
    return Insert(nIndex, CString(ch));
}

int CString::Insert(int nIndex, LPCTSTR psz) {
    const int n = SafeLength(psz);
    if (n == 0) return GetLength();
    nIndex = std::clamp(nIndex, 0, GetLength());
    CString result;
    result.Reserve(GetLength() + n, false);
    result.Append(m_pchData, nIndex);
    result.Append(psz, n);
    result.Append(m_pchData + nIndex, GetLength() - nIndex);
    *this = std::move(result);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    const int length = GetLength();
    nIndex = std::max(nIndex, 0);
    if (nIndex >= length || nCount <= 0) return length;
    nCount = std::min(nCount, length - nIndex);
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
    Reserve(std::max(nMinBufLength, GetLength()), true);
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
    if (IsShared()) return;
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(Header()->capacity)));
    SetLength(std::min(nNewLength, Header()->capacity));
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
    nNewLength = std::max(nNewLength, 0);
    GetBuffer(nNewLength);
    SetLength(nNewLength);
    return m_pchData;
}

void CString::FreeExtra() {
    if (IsShared() || Header()->capacity == GetLength()) return;
    if (GetLength() == 0) {
        Release();
        return;
    }
    CString exact(m_pchData, GetLength());
    *this = std::move(exact);
}

LPTSTR CString::LockBuffer() {
    // A locked string must have a buffer of its own to hand out.
    if (IsShared()) Reserve(0, false);
    return m_pchData;
}

void CString::UnlockBuffer() {}

namespace {

int CompareText(LPCTSTR a, LPCTSTR b) {
    return _mbscmp(reinterpret_cast<const unsigned char*>(a ? a : ""),
                   reinterpret_cast<const unsigned char*>(b ? b : ""));
}

} // namespace

bool operator==(const CString& a, const CString& b) {
    return a.GetLength() == b.GetLength() && CompareText(a, b) == 0;
}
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
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && p[1] - '1' < nString) {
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
    rString.Empty();
    if (!lpszFullString || iSubString < 0) return FALSE;
    const char* p = lpszFullString;
    for (; iSubString > 0; --iSubString) {
        p = std::strchr(p, chSep);
        if (!p || chSep == '\0') return FALSE;
        ++p;
    }
    const char* end = std::strchr(p, chSep);
    const int n = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
    rString = CString(p, n);
    return TRUE;
}
