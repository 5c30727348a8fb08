// GetOleString: one byte per code unit in the ANSI code page and a terminator, found by its
// decorated export name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "modelwalk/modelwalk.h"
#include "platform/win/module.h"

namespace {

typedef char*(WINAPI* GETOLESTRING)(const WCHAR*);

GETOLESTRING BoundGetOleString() {
    HMODULE module = LoadLibraryA("modelwalk");
    EXPECT_NE(module, nullptr);
    return reinterpret_cast<GETOLESTRING>(GetProcAddress(module, "_GetOleString@4"));
}

TEST(GetOleString, ConvertsEachCodeUnitToOneByte) {
    GETOLESTRING convert = BoundGetOleString();
    ASSERT_NE(convert, nullptr);
    struct Case {
        const WCHAR* text;
        const char* expected;
        size_t size;
    } cases[] = {
        {u"", "", 1},
        {u"CUSTOMER", "CUSTOMER", 9},
        {u"Caf\u00e9 \u20ac", "Caf\xe9 \x80", 7}, // Latin-1 and the euro sign of code page 1252
    };
    for (const Case& c : cases) {
        char* text = convert(c.text);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.expected);
        EXPECT_EQ(std::strlen(text) + 1, c.size);
        std::free(text);
    }
    EXPECT_EQ(convert(nullptr), nullptr);
}

} // namespace
