// Locale comparison of code page 1252 text (en-US word sort). Each character expands to zero, one
// or two sort elements with three weights: the base letter, digit or symbol (primary), the accent
// (secondary) and the case (tertiary). Strings compare level by level; hyphens and apostrophes
// are set aside and decide only between strings that are otherwise equal.
#include "platform/win/nls.h"

#include <cstdint>
#include <cstring>

#include "platform/win/lasterror.h"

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

// ---- Per-character table -------------------------------------------------------------------

enum CharKind : unsigned char { kIgnorable = 0, kNormal = 1, kSpecial = 2 };

struct CharInfo {
    CharKind kind;
    unsigned char count; // sort elements of the character (1 or 2)
    bool simple;         // one element: a character whose comparison needs nothing else
    Element e[2];
};

// Every character's elements, worked out once: comparing text then needs no allocation.
const CharInfo* CharTable() {
    static const auto table = [] {
        struct Table {
            CharInfo info[256];
        } t{};
        for (int c = 0; c < 256; ++c) {
            CharInfo& ci = t.info[c];
            const auto ch = static_cast<unsigned char>(c);
            if (c == 0 || IsIgnorable(ch)) {
                ci.kind = kIgnorable;
                continue;
            }
            ci.kind = IsWordSortSpecial(ch) ? kSpecial : kNormal;
            ci.count = static_cast<unsigned char>(Expand(ch, ci.e));
            ci.simple = ci.kind == kNormal && ci.count == 1;
        }
        return t;
    }();
    return table.info;
}

// The sort elements of a text, one at a time, under the comparison flags.
class ElementCursor {
  public:
    ElementCursor(const unsigned char* p, const unsigned char* end, DWORD flags)
        : p_(p), end_(end), flags_(flags) {}

    bool Next(Element& out) {
        const CharInfo* table = CharTable();
        for (;;) {
            if (at_ < pending_) {
                out = element_[at_++];
                return true;
            }
            if (p_ == end_) return false;
            const CharInfo& ci = table[*p_++];
            if (ci.kind == kIgnorable) continue;
            if (ci.kind == kSpecial && !(flags_ & SORT_STRINGSORT)) continue;
            pending_ = at_ = 0;
            for (int k = 0; k < ci.count; ++k) {
                if ((flags_ & NORM_IGNORESYMBOLS) && IsSymbolCode(ci.e[k].primary)) continue;
                element_[pending_++] = ci.e[k];
            }
        }
    }

  private:
    const unsigned char* p_;
    const unsigned char* end_;
    DWORD flags_;
    Element element_[2] = {};
    int pending_ = 0;
    int at_ = 0;
};

// The hyphens and apostrophes of a text, each with the number of elements before it.
class SpecialCursor {
  public:
    SpecialCursor(const unsigned char* p, const unsigned char* end, DWORD flags)
        : p_(p), end_(end), flags_(flags) {}

    bool Next(size_t& position, unsigned char& code) {
        const CharInfo* table = CharTable();
        while (p_ != end_) {
            const unsigned char c = *p_++;
            const CharInfo& ci = table[c];
            if (ci.kind == kIgnorable) continue;
            if (ci.kind == kSpecial) {
                position = elements_;
                code = c;
                return true;
            }
            for (int k = 0; k < ci.count; ++k)
                if (!((flags_ & NORM_IGNORESYMBOLS) && IsSymbolCode(ci.e[k].primary))) ++elements_;
        }
        return false;
    }

  private:
    const unsigned char* p_;
    const unsigned char* end_;
    DWORD flags_;
    size_t elements_ = 0;
};

struct Text {
    const unsigned char* p;
    const unsigned char* end;
};

template <typename Get> int CompareLevel(Text a, Text b, DWORD flags, Get get) {
    ElementCursor ca(a.p, a.end, flags), cb(b.p, b.end, flags);
    Element ea, eb;
    for (;;) {
        const bool ha = ca.Next(ea), hb = cb.Next(eb);
        if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
        const unsigned wa = get(ea), wb = get(eb);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
}

// The primary level, with a direct path through the simple characters that most texts are made
// of; the first character that is not simple hands over to the cursors.
int ComparePrimary(Text a, Text b, DWORD flags) {
    const CharInfo* table = CharTable();
    while (a.p != a.end && b.p != b.end) {
        const CharInfo& x = table[*a.p];
        const CharInfo& y = table[*b.p];
        if (!x.simple || !y.simple) break;
        if (flags & NORM_IGNORESYMBOLS) {
            if (IsSymbolCode(x.e[0].primary) || IsSymbolCode(y.e[0].primary)) break;
        }
        if (x.e[0].primary != y.e[0].primary) return x.e[0].primary < y.e[0].primary ? -1 : 1;
        ++a.p;
        ++b.p;
    }
    return CompareLevel(a, b, flags, [](const Element& e) { return unsigned(e.primary); });
}

int CompareSpecials(Text a, Text b, DWORD flags) {
    SpecialCursor ca(a.p, a.end, flags), cb(b.p, b.end, flags);
    size_t pa = 0, pb = 0;
    unsigned char xa = 0, xb = 0;
    for (;;) {
        const bool ha = ca.Next(pa, xa), hb = cb.Next(pb, xb);
        if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
        // A hyphen further to the right sorts first, as the shorter unbroken start does.
        if (pa != pb) return pa > pb ? -1 : 1;
        if (xa != xb) return xa < xb ? -1 : 1;
    }
}

int CompareTexts(Text a, Text b, DWORD flags) {
    if (int r = ComparePrimary(a, b, flags)) return r;
    if (!(flags & NORM_IGNORENONSPACE))
        if (int r =
                CompareLevel(a, b, flags, [](const Element& e) { return unsigned(e.secondary); }))
            return r;
    if (!(flags & NORM_IGNORECASE))
        if (int r =
                CompareLevel(a, b, flags, [](const Element& e) { return unsigned(e.tertiary); }))
            return r;
    if ((flags & NORM_IGNORESYMBOLS) || (flags & SORT_STRINGSORT)) return 0;
    return CompareSpecials(a, b, flags);
}

size_t LengthOf(LPCSTR text, int length) {
    return length < 0 ? std::strlen(text) : static_cast<size_t>(length);
}

Text TextOf(LPCSTR text, int length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    return Text{p, p + (text ? LengthOf(text, length) : 0)};
}

// ---- Sort keys ------------------------------------------------------------------------------
//
// A key holds the levels one after another, each ended by a 0 byte, so that comparing two keys
// byte by byte compares the texts as CompareStringA does:
//   primary: one byte per digit (0x70 + digit) or letter (0x80 + its rank), two bytes per symbol
//     (0x01 or 0x02, then the low byte of its rank); symbols, digits and letters keep their order
//     and no weight byte starts with 0;
//   secondary (accents) and tertiary (case): one byte per element, weight + 1, with the trailing
//     elements of weight 0 left out (they only matter between texts of equal primaries, whose
//     element counts are equal, where leaving them out on both sides keeps the order);
//   specials: per hyphen or apostrophe 0x01, the element count before it subtracted from
//     0xFFFFFFFF (big-endian) and its code, so that one further right sorts first.
// The key ends with the 0 byte of its last level.

class KeyWriter {
  public:
    KeyWriter(BYTE* out, size_t room) : out_(out), room_(room) {}
    void Put(BYTE b) {
        if (out_ && length_ < room_) out_[length_] = b;
        ++length_;
    }
    size_t Length() const { return length_; }

  private:
    BYTE* out_;
    size_t room_;
    size_t length_ = 0;
};

void PutPrimary(KeyWriter& key, unsigned short w) {
    if (w >= kLetterBase) {
        key.Put(static_cast<BYTE>(0x80 + (w - kLetterBase)));
    } else if (w >= kDigitBase) {
        key.Put(static_cast<BYTE>(0x70 + (w - kDigitBase)));
    } else {
        const unsigned rank = w - kSymbolBase;
        key.Put(static_cast<BYTE>(0x01 + (rank >> 8)));
        key.Put(static_cast<BYTE>(rank & 0xFF));
    }
}

template <typename Get> void PutTrimmedLevel(KeyWriter& key, Text text, DWORD flags, Get get) {
    ElementCursor cursor(text.p, text.end, flags);
    Element e;
    size_t zeros = 0; // weights of 0 not yet written: written only when a heavier one follows
    while (cursor.Next(e)) {
        const unsigned w = get(e);
        if (w == 0) {
            ++zeros;
            continue;
        }
        for (; zeros > 0; --zeros)
            key.Put(1);
        key.Put(static_cast<BYTE>(w + 1));
    }
    key.Put(0);
}

// The weights of the secondary or tertiary level, held while the primary level is written: one
// pass over the text makes the whole key. Texts with more elements than this take a second pass
// per level instead.
constexpr size_t kHeldWeights = 512;

void PutHeldLevel(KeyWriter& key, const unsigned char* weights, size_t count) {
    size_t used = count;
    while (used > 0 && weights[used - 1] == 0)
        --used; // trailing weights of 0 are left out
    for (size_t i = 0; i < used; ++i)
        key.Put(static_cast<BYTE>(weights[i] + 1));
    key.Put(0);
}

size_t MakeSortKey(Text text, DWORD flags, BYTE* out, size_t room) {
    KeyWriter key(out, room);
    const CharInfo* table = CharTable();
    unsigned char accents[kHeldWeights], cases[kHeldWeights];
    size_t elements = 0;
    bool anyAccent = false, anyCase = false, specials = false;
    for (const unsigned char* p = text.p; p != text.end; ++p) {
        const CharInfo& ci = table[*p];
        if (ci.kind == kIgnorable) continue;
        if (ci.kind == kSpecial && !(flags & SORT_STRINGSORT)) {
            specials = true;
            continue;
        }
        for (int k = 0; k < ci.count; ++k) {
            const Element& e = ci.e[k];
            if ((flags & NORM_IGNORESYMBOLS) && IsSymbolCode(e.primary)) continue;
            PutPrimary(key, e.primary);
            anyAccent |= e.secondary != 0;
            anyCase |= e.tertiary != 0;
            if (elements < kHeldWeights) {
                accents[elements] = e.secondary;
                cases[elements] = e.tertiary;
            }
            ++elements;
        }
    }
    key.Put(0);
    const bool held = elements <= kHeldWeights;
    if (!(flags & NORM_IGNORENONSPACE)) {
        if (!anyAccent)
            key.Put(0);
        else if (held)
            PutHeldLevel(key, accents, elements);
        else
            PutTrimmedLevel(key, text, flags,
                            [](const Element& x) { return unsigned(x.secondary); });
    }
    if (!(flags & NORM_IGNORECASE)) {
        if (!anyCase)
            key.Put(0);
        else if (held)
            PutHeldLevel(key, cases, elements);
        else
            PutTrimmedLevel(key, text, flags,
                            [](const Element& x) { return unsigned(x.tertiary); });
    }
    if (!(flags & NORM_IGNORESYMBOLS) && !(flags & SORT_STRINGSORT)) {
        if (specials) {
            SpecialCursor cursor(text.p, text.end, flags);
            size_t position;
            unsigned char code;
            while (cursor.Next(position, code)) {
                const uint32_t inverse = 0xFFFFFFFFu - static_cast<uint32_t>(position);
                key.Put(1);
                for (int shift = 24; shift >= 0; shift -= 8)
                    key.Put(static_cast<BYTE>(inverse >> shift));
                key.Put(code);
            }
        }
        key.Put(0);
    }
    return key.Length();
}

} // namespace

extern "C" {

int CompareStringA(DWORD, DWORD flags, LPCSTR a, int lengthA, LPCSTR b, int lengthB) {
    if ((!a && lengthA != 0) || (!b && lengthB != 0)) return 0;
    const Text ta = TextOf(a, lengthA), tb = TextOf(b, lengthB);
    // The same bytes compare equal under every rule.
    if (ta.end - ta.p == tb.end - tb.p && std::memcmp(ta.p, tb.p, size_t(ta.end - ta.p)) == 0)
        return CSTR_EQUAL;
    return CompareTexts(ta, tb, flags) + 2;
}

int lstrcmpA(LPCSTR a, LPCSTR b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return CompareStringA(LOCALE_USER_DEFAULT, 0, a, -1, b, -1) - 2;
}

int lstrcmpiA(LPCSTR a, LPCSTR b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) - 2;
}

int LCMapStringA(DWORD, DWORD flags, LPCSTR source, int sourceLength, LPSTR destination,
                 int destinationLength) {
    const DWORD compareFlags =
        NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | SORT_STRINGSORT;
    if (!(flags & LCMAP_SORTKEY) || (flags & ~(LCMAP_SORTKEY | compareFlags)) ||
        destinationLength < 0 || (!source && sourceLength != 0) ||
        (destinationLength > 0 && !destination)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One pass: the key is written as far as it fits, and its whole length counted.
    const size_t needed =
        MakeSortKey(TextOf(source, sourceLength), flags & compareFlags,
                    reinterpret_cast<BYTE*>(destination), size_t(destinationLength));
    if (destinationLength > 0 && needed > static_cast<size_t>(destinationLength)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return static_cast<int>(needed);
}
}
