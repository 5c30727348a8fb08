// Locale comparison of ANSI text.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "platform/win/lasterror.h"
#include "platform/win/nls.h"
#include "platform/ole/oleauto.h"

namespace {

struct Order {
    const char* a;
    const char* b;
    int cs; // lstrcmpA sign
    int ci; // lstrcmpiA sign
};

int Sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

TEST(Collation, OrdersLikeTheSystemNotByBytes) {
    const Order cases[] = {
        {"a", "B", -1, -1},                 // alphabetical, not byte order ("B" < "a" in bytes)
        {"abc", "ABC", -1, 0},              // lower case first; equal without case
        {"ABC", "abd", -1, -1},             // letters decide before case
        {"9", "a", -1, -1},                 // digits before letters
        {"!", "0", -1, -1},                 // symbols before digits
        {"", "a", -1, -1},                  // shorter first
        {"abc", "ab", 1, 1},                //
        {"coop", "co-op", -1, -1},          // the hyphen counts only when all else is equal
        {"co-op", "cop", -1, -1},           // ... and is otherwise ignored
        {"resume", "r\xE9sum\xE9", -1, -1}, // accents after letters
        {"r\xE9sum\xE9", "resumf", -1, -1},
        {"\xC9T\xC9", "\xE9t\xE9", 1, 0}, // upper-case accented letters fold too
        {"stra\xDF"
         "e",
         "strasse", 0, 0},        // sharp s sorts as ss
        {"\xE6on", "aeon", 0, 0}, // the ligature as its two letters
        {"\xE6on", "af", -1, -1},
        {"a\x01"
         "b",
         "ab", 0, 0}, // control characters carry no weight
        {"same", "same", 0, 0},
    };
    for (const Order& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(Sign(lstrcmpA(c.a, c.b)), c.cs);
        EXPECT_EQ(Sign(lstrcmpA(c.b, c.a)), -c.cs);
        EXPECT_EQ(Sign(lstrcmpiA(c.a, c.b)), c.ci);
    }
}

TEST(Collation, NullTextsAndCountedLengths) {
    EXPECT_EQ(lstrcmpA(nullptr, nullptr), 0);
    EXPECT_LT(lstrcmpA(nullptr, ""), 0);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abcX", 3, "abcY", 3), CSTR_EQUAL);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORESYMBOLS, "a.b", -1, "ab", -1),
              CSTR_EQUAL);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, 2, "ab", -1), 0);
}

TEST(Collation, VarBstrCmpUsesTheSameRules) {
    BSTR a = SysAllocString(u"apple"), b = SysAllocString(u"Banana"), c = SysAllocString(u"APPLE");
    EXPECT_EQ(VarBstrCmp(a, b, LOCALE_USER_DEFAULT, 0), VARCMP_LT);
    EXPECT_EQ(VarBstrCmp(a, c, LOCALE_USER_DEFAULT, NORM_IGNORECASE), VARCMP_EQ);
    EXPECT_EQ(VarBstrCmp(c, a, LOCALE_USER_DEFAULT, 0), VARCMP_GT);
    SysFreeString(a);
    SysFreeString(b);
    SysFreeString(c);
}

} // namespace

namespace {

std::string SortKey(const std::string& text, DWORD flags) {
    const int n = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | flags, text.data(),
                               int(text.size()), nullptr, 0);
    std::string key(size_t(n), '\0');
    EXPECT_EQ(LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | flags, text.data(),
                           int(text.size()), key.data(), n),
              n);
    EXPECT_EQ(key.back(), '\0');
    return key;
}

// Sort keys compare byte by byte as the texts compare: over accents, case, symbols, hyphens,
// ignorable characters and NULs, under every flag.
TEST(Collation, SortKeysCompareAsTheTexts) {
    const std::string alphabet("aAbBzZ09-'\x01 .,;!@#$%^&*()_+=~[]{}|\\:\"<>?/\xE9\xC9\xDF\xE6\xC6"
                               "\xFE\xDE\x8A\x9A\x9C\xB2\xAD\x96\x97\xA0\xFF\x9F\x81",
                               55);
    const DWORD flagSets[] = {0,
                              NORM_IGNORECASE,
                              NORM_IGNORENONSPACE,
                              NORM_IGNORESYMBOLS,
                              SORT_STRINGSORT,
                              NORM_IGNORECASE | NORM_IGNORESYMBOLS,
                              NORM_IGNORECASE | NORM_IGNORENONSPACE | SORT_STRINGSORT};
    std::mt19937 random(3);
    // Mostly short texts, and now and then one longer than the weights a key holds in one pass.
    int made = 0;
    auto text = [&] {
        std::string t;
        for (unsigned k = ++made % 64 == 0 ? 520 + random() % 80 : random() % 7; k > 0; --k)
            t += random() % 5 == 0 ? char(random() % 256) : alphabet[random() % alphabet.size()];
        return t;
    };
    for (int i = 0; i < 200000; ++i) {
        const std::string a = text();
        std::string b = random() % 3 ? text() : a;
        if (!b.empty() && b == a) b[random() % b.size()] = alphabet[random() % alphabet.size()];
        const DWORD flags = flagSets[random() % std::size(flagSets)];
        const int expected = CompareStringA(LOCALE_USER_DEFAULT, flags, a.data(), int(a.size()),
                                            b.data(), int(b.size())) -
                             2;
        const std::string ka = SortKey(a, flags), kb = SortKey(b, flags);
        ASSERT_EQ(Sign(ka.compare(kb)), expected) << "flags " << flags;
        ASSERT_EQ(Sign(CompareStringA(LOCALE_USER_DEFAULT, flags, b.data(), int(b.size()), a.data(),
                                      int(a.size())) -
                       2),
                  -expected);
    }
    char small[2];
    EXPECT_EQ(LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, "abc", 3, small, 2), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(LCMapStringA(LOCALE_USER_DEFAULT, 0, "abc", 3, small, 2), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

} // namespace
