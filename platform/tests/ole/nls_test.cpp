// Locale comparison of ANSI text.
#include <gtest/gtest.h>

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
