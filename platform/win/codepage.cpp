// Code page 1252: conversion to and from UTF-16, case mapping and comparison.
#include "platform/win/codepage.h"

#include <climits>

namespace platform {
namespace {

// UTF-16 values of the bytes 0x80-0x9F. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value, as the
// system's conversion functions do.
constexpr WCHAR kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

WCHAR Cp1252ToUtf16(unsigned char c) {
    if (c >= 0x80 && c <= 0x9F) return kHigh[c - 0x80];
    return c;
}

unsigned char Utf16ToCp1252(WCHAR w) {
    if (w < 0x80 || (w >= 0xA0 && w <= 0xFF)) return static_cast<unsigned char>(w);
    for (unsigned i = 0; i < 32; ++i)
        if (kHigh[i] == w) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

std::u16string AnsiToWide(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(Cp1252ToUtf16(static_cast<unsigned char>(c)));
    return out;
}

std::string WideToAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (WCHAR w : text)
        out.push_back(static_cast<char>(Utf16ToCp1252(w)));
    return out;
}

unsigned char ToUpper1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A:
        return 0x8A; // s caron
    case 0x9C:
        return 0x8C; // oe
    case 0x9E:
        return 0x8E; // z caron
    case 0xFF:
        return 0x9F; // y diaeresis
    default:
        return c; // includes sharp s (0xDF) and micro sign (0xB5), which have none
    }
}

unsigned char ToLower1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

// Letters are the bytes whose character is a letter in Unicode: ASCII letters, the accented
// Latin letters, and f hook, modifier circumflex, the caron letters, oe, y diaeresis, the
// ordinal indicators and the micro sign.
bool IsAlpha1252(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
    switch (c) {
    case 0x83:
    case 0x88:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
        return true;
    default:
        return false;
    }
}

} // namespace platform

namespace {

// What the C run-time returns when a comparison gets an invalid argument.
constexpr int kCompareError = INT_MAX;

template <typename Map> int CompareMapped(const unsigned char* a, const unsigned char* b, Map map) {
    if (!a || !b) return kCompareError;
    for (;; ++a, ++b) {
        const int ca = map(*a);
        const int cb = map(*b);
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
}

// An argument whose high bits are all zero carries a single character in its low word.
bool IsSingleChar(const char* text) {
    return (reinterpret_cast<ULONG_PTR>(text) >> 16) == 0;
}

template <typename Map> LPSTR MapInPlace(LPSTR text, Map map) {
    if (IsSingleChar(text)) {
        const auto c = static_cast<unsigned char>(reinterpret_cast<ULONG_PTR>(text) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(map(c)));
    }
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(map(static_cast<unsigned char>(*p)));
    return text;
}

} // namespace

extern "C" {

int _mbscmp(const unsigned char* a, const unsigned char* b) {
    return CompareMapped(a, b, [](unsigned char c) { return c; });
}

int _mbsicmp(const unsigned char* a, const unsigned char* b) {
    return CompareMapped(a, b, platform::ToLower1252);
}

LPSTR CharUpperA(LPSTR text) {
    return MapInPlace(text, platform::ToUpper1252);
}

LPSTR CharLowerA(LPSTR text) {
    return MapInPlace(text, platform::ToLower1252);
}

BOOL IsCharAlphaA(CHAR c) {
    return platform::IsAlpha1252(static_cast<unsigned char>(c));
}
}
