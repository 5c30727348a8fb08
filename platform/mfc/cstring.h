// CString: a text of 8-bit characters (code page 1252) with the behaviour of the class library's
// string class. Copies are values: a copy shares its source's characters (a reference-counted
// block) until either of them changes, and a change makes the changed string's own block first.
// A block whose buffer is handed out (GetBuffer until ReleaseBuffer, LockBuffer until
// UnlockBuffer) is never shared: copies of its string take characters of their own. The text is
// always terminated, and an empty string reads as "" through operator LPCTSTR.
//
// - Compare and the comparison operators compare bytes (strcmp order); CompareNoCase folds case
//   by code page 1252; Collate and CollateNoCase compare as the C run-time's collation in the
//   "C" locale that a program gets when it never calls setlocale, which is the byte order again.
// - MakeUpper and MakeLower map code page 1252 letters (0xE9 <-> 0xC9, 0x9A <-> 0x8A,
//   0xFF <-> 0x9F, ...).
// - Trimming without an argument removes blanks, tabs, line feeds, vertical tabs, form feeds and
//   carriage returns.
// - Positions and counts out of range are clamped: Mid(7) of "abc" is "", Left(-1) is "".
// - LoadString (and the constructor from MAKEINTRESOURCE(id)) looks the string up in the module
//   that holds the application's resources first, then in each attached extension library in
//   attach order (see extension.h); the first module that has the string gives it.
// - Format/FormatV follow the printf rules of the 32-bit run-time the suite was written for:
//   %d %i %u %o %x %X %c %s %p %e %E %f %g %G %%, flags "-+ #0", width and precision (also "*").
//   Size prefixes: h (16 bits), l (32 bits, as long is on that platform), ll and I64 (64 bits),
//   I (pointer-sized). %e and %E (and %g/%G in exponent form) print an exponent of at least three
//   digits: 1000.0 with %e gives 1.000000e+003. A value exactly halfway between two results
//   rounds away from zero, as that run-time rounded: 2.5 with %.0f gives 3, 0.125 with %.2f
//   gives 0.13. %p prints the pointer's full width in upper-case hex digits without "0x". A
//   null %s prints "(null)". %lc/%ls (and %C/%S) take wide characters and print them in code
//   page 1252. L on a floating type means double (long double was double there). Infinities
//   and NaNs print as "inf" and "nan". %n writes nothing; an unknown conversion prints its
//   letter.
#pragma once

#include <cstdarg>
#include <type_traits>

#include "platform/win/resource.h"
#include "platform/win/types.h"

typedef char TCHAR;
typedef LPCSTR LPCTSTR;
typedef LPSTR LPTSTR;

class SUITE_EXPORT CString {
  public:
    CString();
    CString(const CString& other);
    CString(CString&& other) noexcept;
    CString(TCHAR ch, int nRepeat = 1);
    // A text, or MAKEINTRESOURCE(id): the string `id` loaded through the resource chain.
    CString(LPCTSTR lpsz);
    CString(LPCTSTR lpch, int nLength);
    CString(const unsigned char* psz);
    CString(LPCWSTR lpsz); // wide text converted to code page 1252
    ~CString();

    int GetLength() const { return Header()->length; }
    BOOL IsEmpty() const { return GetLength() == 0; }
    void Empty();

    TCHAR GetAt(int nIndex) const;
    // Any integer type indexes directly (rather than through the conversion to LPCTSTR).
    template <typename Index>
    requires std::is_integral_v<Index> TCHAR operator[](Index nIndex) const {
        return GetAt(static_cast<int>(nIndex));
    }
    void SetAt(int nIndex, TCHAR ch);
    operator LPCTSTR() const { return m_pchData; }

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(TCHAR ch);
    CString& operator=(LPCTSTR lpsz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(LPCWSTR lpsz);

    CString& operator+=(const CString& other);
    CString& operator+=(TCHAR ch);
    CString& operator+=(LPCTSTR lpsz);

    friend SUITE_EXPORT CString operator+(const CString& a, const CString& b);
    friend SUITE_EXPORT CString operator+(const CString& a, TCHAR ch);
    friend SUITE_EXPORT CString operator+(TCHAR ch, const CString& b);
    friend SUITE_EXPORT CString operator+(const CString& a, LPCTSTR lpsz);
    friend SUITE_EXPORT CString operator+(LPCTSTR lpsz, const CString& b);

    int Compare(LPCTSTR lpsz) const;
    int CompareNoCase(LPCTSTR lpsz) const;
    int Collate(LPCTSTR lpsz) const;
    int CollateNoCase(LPCTSTR lpsz) const;

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    // The leading characters that are (are not) in the set.
    CString SpanIncluding(LPCTSTR lpszCharSet) const;
    CString SpanExcluding(LPCTSTR lpszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    // Each returns the number of replaced or removed characters or occurrences.
    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR lpszOld, LPCTSTR lpszNew);
    int Remove(TCHAR chRemove);
    // Each returns the new length. An index before the start counts as 0, past the end as the end.
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);

    void TrimLeft();
    void TrimLeft(TCHAR chTarget);
    void TrimLeft(LPCTSTR lpszTargets);
    void TrimRight();
    void TrimRight(TCHAR chTarget);
    void TrimRight(LPCTSTR lpszTargets);

    // Zero-based positions, -1 when not found.
    int Find(TCHAR ch) const;
    int Find(TCHAR ch, int nStart) const;
    int Find(LPCTSTR lpszSub) const;
    int Find(LPCTSTR lpszSub, int nStart) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR lpszCharSet) const;

    void Format(LPCTSTR lpszFormat, ...);
    void Format(UINT nFormatID, ...);
    void FormatV(LPCTSTR lpszFormat, va_list argList);

    // FALSE (and an empty string) when no module of the resource chain has the string.
    BOOL LoadString(UINT nID);

    // A buffer of at least nMinBufLength + 1 characters holding the current text; after writing
    // into it, ReleaseBuffer sets the length (-1: up to the first zero byte).
    LPTSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();
    // The buffer stays in place until UnlockBuffer, and copies made meanwhile take characters of
    // their own.
    LPTSTR LockBuffer();
    void UnlockBuffer();

  private:
    // The block in front of the characters.
    struct Data {
        int refs; // strings sharing the block (changed atomically); < 0: its buffer is out
        int length;
        int capacity; // characters, without the terminator
    };
    Data* Header() const { return reinterpret_cast<Data*>(m_pchData) - 1; }
    // The empty string's representation, which owns no block.
    bool HasNoBlock() const;
    // This string alone may write into its block (it has one, and shares it with no other).
    bool IsUnique() const;
    // Gives the string a block of its own holding its text before it writes into it.
    void MakeUnique();
    // The block's reference count (< 0: its buffer is out), and setting it while unique.
    int RefCount() const;
    void SetRefCount(int refs);
    // A new block of at least `capacity` characters, one reference, empty text.
    static LPTSTR NewBlock(int capacity);
    void Assign(LPCTSTR text, int length);
    void Append(LPCTSTR text, int length);
    void Reserve(int capacity, bool keep);
    void SetLength(int length);
    void Release();

    LPTSTR m_pchData;
};

SUITE_EXPORT bool operator==(const CString& a, const CString& b);
SUITE_EXPORT bool operator==(const CString& a, LPCTSTR b);
SUITE_EXPORT bool operator==(LPCTSTR a, const CString& b);
SUITE_EXPORT bool operator!=(const CString& a, const CString& b);
SUITE_EXPORT bool operator!=(const CString& a, LPCTSTR b);
SUITE_EXPORT bool operator!=(LPCTSTR a, const CString& b);
SUITE_EXPORT bool operator<(const CString& a, const CString& b);
SUITE_EXPORT bool operator<(const CString& a, LPCTSTR b);
SUITE_EXPORT bool operator<(LPCTSTR a, const CString& b);
SUITE_EXPORT bool operator>(const CString& a, const CString& b);
SUITE_EXPORT bool operator>(const CString& a, LPCTSTR b);
SUITE_EXPORT bool operator>(LPCTSTR a, const CString& b);
SUITE_EXPORT bool operator<=(const CString& a, const CString& b);
SUITE_EXPORT bool operator<=(const CString& a, LPCTSTR b);
SUITE_EXPORT bool operator<=(LPCTSTR a, const CString& b);
SUITE_EXPORT bool operator>=(const CString& a, const CString& b);
SUITE_EXPORT bool operator>=(const CString& a, LPCTSTR b);
SUITE_EXPORT bool operator>=(LPCTSTR a, const CString& b);

// Loads string nIDS through the resource chain and replaces every "%1" with lpsz1 (and "%2" with
// lpsz2). A "%" followed by a digit that names no given argument is kept as it is.
SUITE_EXPORT void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
SUITE_EXPORT void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
// The same on a format text with nString arguments: "%1" to "%9".
SUITE_EXPORT void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz,
                                   int nString);
// Copies the iSubString-th field (from 0) of a text whose fields are separated by chSep; FALSE
// (and an empty result) when the text has fewer fields.
SUITE_EXPORT BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString,
                                      TCHAR chSep = '\n');
