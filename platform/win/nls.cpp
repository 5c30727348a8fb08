// Locale comparison of code page 1252 text (en-US word sort). Each character expands to zero, one
// or two sort elements with three weights: the base letter, digit or symbol (primary), the accent
// (secondary) and the case (tertiary). Strings compare level by level; hyphens and apostrophes
// are set aside and decide only between strings that are otherwise equal.
#include "platform/win/nls.h"

#include <cstring>
#include <vector>

namespace {

enum Accent : unsigned char {
    kNone = 0,
    kAcute,
    kGrave,
    kCircumflex,
    kDiaeresis,
    kTilde,
    kRing,
    kCedilla,
    kStroke,
    kCaron,
    kHook,
    kOrdinal,
    kSuperscript
};

struct Element {
    unsigned short primary;
    unsigned char secondary;
    unsigned char tertiary; // 0 lower case or no case, 1 upper case
};

constexpr unsigned short kSymbolBase = 0x100;
constexpr unsigned short kDigitBase = 0x300;
constexpr unsigned short kLetterBase = 0x400;

// Punctuation and symbols in their sort order; symbols not listed sort after these by code.
const char kSymbolOrder[] =
    "\t\n\v\f\r \xA0_,;:!?.\xBF\xA1\"\x93\x94\x84\x91\x92\x82\x8B\x9B\xAB\xBB"
    "()[]{}\xA7\xB6@*/\\&#%\x89\x86\x87\x95\x85`\xB4^\x88\xA8~\x98\xB7"
    "\xB8\xAF$\xA2\xA3\xA4\xA5\x80+\xB1\xF7\xD7<=>\xAC|\xA6\xB0\xA9\xAE"
    "\x99\xB5\xBC\xBD\xBE";

unsigned short Letter(char lower) {
    return static_cast<unsigned short>(kLetterBase + (lower - 'a') * 2);
}

// Letters of the upper half: base letter (or two for ligatures), accent, upper case.
struct Decomposed {
    unsigned char code;
    char base1;
    char base2;
    Accent accent;
    bool upper;
};
const Decomposed kLetters[] = {
    {0x83, 'f', 0, kHook, false},      {0x8A, 's', 0, kCaron, true},
    {0x8C, 'o', 'e', kNone, true},     {0x8E, 'z', 0, kCaron, true},
    {0x9A, 's', 0, kCaron, false},     {0x9C, 'o', 'e', kNone, false},
    {0x9E, 'z', 0, kCaron, false},     {0x9F, 'y', 0, kDiaeresis, true},
    {0xAA, 'a', 0, kOrdinal, false},   {0xBA, 'o', 0, kOrdinal, false},
    {0xC0, 'a', 0, kGrave, true},      {0xC1, 'a', 0, kAcute, true},
    {0xC2, 'a', 0, kCircumflex, true}, {0xC3, 'a', 0, kTilde, true},
    {0xC4, 'a', 0, kDiaeresis, true},  {0xC5, 'a', 0, kRing, true},
    {0xC6, 'a', 'e', kNone, true},     {0xC7, 'c', 0, kCedilla, true},
    {0xC8, 'e', 0, kGrave, true},      {0xC9, 'e', 0, kAcute, true},
    {0xCA, 'e', 0, kCircumflex, true}, {0xCB, 'e', 0, kDiaeresis, true},
    {0xCC, 'i', 0, kGrave, true},      {0xCD, 'i', 0, kAcute, true},
    {0xCE, 'i', 0, kCircumflex, true}, {0xCF, 'i', 0, kDiaeresis, true},
    {0xD0, 'd', 0, kStroke, true},     {0xD1, 'n', 0, kTilde, true},
    {0xD2, 'o', 0, kGrave, true},      {0xD3, 'o', 0, kAcute, true},
    {0xD4, 'o', 0, kCircumflex, true}, {0xD5, 'o', 0, kTilde, true},
    {0xD6, 'o', 0, kDiaeresis, true},  {0xD8, 'o', 0, kStroke, true},
    {0xD9, 'u', 0, kGrave, true},      {0xDA, 'u', 0, kAcute, true},
    {0xDB, 'u', 0, kCircumflex, true}, {0xDC, 'u', 0, kDiaeresis, true},
    {0xDD, 'y', 0, kAcute, true},      {0xDF, 's', 's', kNone, false},
    {0xFF, 'y', 0, kDiaeresis, false},
};

bool IsIgnorable(unsigned char c) {
    return (c >= 0x01 && c <= 0x08) || (c >= 0x0E && c <= 0x1F) || c == 0x7F || c == 0x81 ||
           c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Hyphens and apostrophes: set aside in word sort.
bool IsWordSortSpecial(unsigned char c) {
    return c == '-' || c == '\'' || c == 0xAD || c == 0x96 || c == 0x97;
}

bool IsSymbolCode(unsigned short primary) {
    return primary < kDigitBase;
}

int Expand(unsigned char c, Element out[2]) {
    if (c >= 'a' && c <= 'z') {
        out[0] = {Letter(static_cast<char>(c)), kNone, 0};
        return 1;
    }
    if (c >= 'A' && c <= 'Z') {
        out[0] = {Letter(static_cast<char>(c - 'A' + 'a')), kNone, 1};
        return 1;
    }
    if (c >= '0' && c <= '9') {
        out[0] = {static_cast<unsigned short>(kDigitBase + (c - '0')), kNone, 0};
        return 1;
    }
    if (c == 0xB9 || c == 0xB2 || c == 0xB3) {
        int digit = c == 0xB9 ? 1 : (c == 0xB2 ? 2 : 3);
        out[0] = {static_cast<unsigned short>(kDigitBase + digit), kSuperscript, 0};
        return 1;
    }
    if (c == 0xDE || c == 0xFE) { // thorn sorts after z
        out[0] = {static_cast<unsigned short>(Letter('z') + 1), kNone,
                  static_cast<unsigned char>(c == 0xDE)};
        return 1;
    }
    unsigned char lowerOf = c;
    bool upperFromLower = false;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) { // lower-case forms of 0xC0-0xDE
        lowerOf = static_cast<unsigned char>(c - 0x20);
        upperFromLower = true;
    }
    for (const Decomposed& d : kLetters) {
        if (d.code != lowerOf) continue;
        unsigned char upper = (d.upper && !upperFromLower) ? 1 : 0;
        out[0] = {Letter(d.base1), d.accent, upper};
        if (d.base2 == 0) return 1;
        out[1] = {Letter(d.base2), kNone, upper};
        return 2;
    }
    const char* at =
        static_cast<const char*>(std::memchr(kSymbolOrder, c, sizeof kSymbolOrder - 1));
    unsigned short rank = at ? static_cast<unsigned short>(at - kSymbolOrder)
                             : static_cast<unsigned short>(sizeof kSymbolOrder + c);
    out[0] = {static_cast<unsigned short>(kSymbolBase + rank), kNone, 0};
    return 1;
}

struct Special {
    size_t position; // number of sort elements before it
    unsigned char code;
};

struct Keys {
    std::vector<Element> elements;
    std::vector<Special> specials;
};

Keys MakeKeys(const unsigned char* text, size_t length, DWORD flags) {
    Keys keys;
    keys.elements.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = text[i];
        if (c == 0 || IsIgnorable(c)) continue;
        if (!(flags & SORT_STRINGSORT) && IsWordSortSpecial(c)) {
            keys.specials.push_back({keys.elements.size(), c});
            continue;
        }
        Element e[2];
        int n = Expand(c, e);
        for (int k = 0; k < n; ++k) {
            if ((flags & NORM_IGNORESYMBOLS) && IsSymbolCode(e[k].primary)) continue;
            keys.elements.push_back(e[k]);
        }
    }
    return keys;
}

template <typename Get> int CompareLevel(const Keys& a, const Keys& b, Get get) {
    size_t n = a.elements.size() < b.elements.size() ? a.elements.size() : b.elements.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned wa = get(a.elements[i]), wb = get(b.elements[i]);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (a.elements.size() != b.elements.size())
        return a.elements.size() < b.elements.size() ? -1 : 1;
    return 0;
}

int CompareKeys(const Keys& a, const Keys& b, DWORD flags) {
    if (int r = CompareLevel(a, b, [](const Element& e) { return unsigned(e.primary); })) return r;
    if (!(flags & NORM_IGNORENONSPACE))
        if (int r = CompareLevel(a, b, [](const Element& e) { return unsigned(e.secondary); }))
            return r;
    if (!(flags & NORM_IGNORECASE))
        if (int r = CompareLevel(a, b, [](const Element& e) { return unsigned(e.tertiary); }))
            return r;
    if (flags & NORM_IGNORESYMBOLS) return 0;
    size_t n = a.specials.size() < b.specials.size() ? a.specials.size() : b.specials.size();
    for (size_t i = 0; i < n; ++i) {
        // A hyphen further to the right sorts first, as the shorter unbroken start does.
        if (a.specials[i].position != b.specials[i].position)
            return a.specials[i].position > b.specials[i].position ? -1 : 1;
        if (a.specials[i].code != b.specials[i].code)
            return a.specials[i].code < b.specials[i].code ? -1 : 1;
    }
    if (a.specials.size() != b.specials.size())
        return a.specials.size() < b.specials.size() ? -1 : 1;
    return 0;
}

size_t LengthOf(LPCSTR text, int length) {
    return length < 0 ? std::strlen(text) : static_cast<size_t>(length);
}

} // namespace

extern "C" {

int CompareStringA(DWORD, DWORD flags, LPCSTR a, int lengthA, LPCSTR b, int lengthB) {
    if ((!a && lengthA != 0) || (!b && lengthB != 0)) return 0;
    Keys ka = MakeKeys(reinterpret_cast<const unsigned char*>(a ? a : ""),
                       a ? LengthOf(a, lengthA) : 0, flags);
    Keys kb = MakeKeys(reinterpret_cast<const unsigned char*>(b ? b : ""),
                       b ? LengthOf(b, lengthB) : 0, flags);
    return CompareKeys(ka, kb, flags) + 2;
}

int lstrcmpA(LPCSTR a, LPCSTR b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return CompareStringA(LOCALE_USER_DEFAULT, 0, a, -1, b, -1) - 2;
}

int lstrcmpiA(LPCSTR a, LPCSTR b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) - 2;
}
}
