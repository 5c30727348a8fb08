// BSTR allocation and the code page conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ole/oleauto.h"

namespace {

TEST(Bstr, CarriesItsLengthAndEmbeddedNuls) {
    const OLECHAR text[] = {u'a', 0, u'b'};
    BSTR b = SysAllocStringLen(text, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(SysStringByteLen(b), 6u);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], u'b');
    EXPECT_EQ(b[3], 0); // always terminated
    SysFreeString(b);

    BSTR s = SysAllocString(u"hello");
    EXPECT_EQ(SysStringLen(s), 5u);
    EXPECT_EQ(std::u16string(s), u"hello");
    SysFreeString(s);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u); // a null BSTR is the empty string
    SysFreeString(nullptr);
}

TEST(Bstr, ByteLengthKeepsAnOddNumberOfBytes) {
    BSTR b = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(b), 3u);
    EXPECT_EQ(SysStringLen(b), 1u);
    EXPECT_EQ(std::memcmp(b, "abc", 4), 0); // bytes and a NUL
    SysFreeString(b);

    BSTR blank = SysAllocStringLen(nullptr, 4); // room for four characters, zeroed
    EXPECT_EQ(SysStringLen(blank), 4u);
    EXPECT_EQ(blank[0], 0);
    SysFreeString(blank);
}

TEST(Bstr, ReAllocReplacesAndFreesTheOldString) {
    BSTR b = SysAllocString(u"old");
    ASSERT_TRUE(SysReAllocString(&b, u"longer text"));
    EXPECT_EQ(std::u16string(b), u"longer text");
    SysFreeString(b);
}

TEST(CodePage, AnsiToWideUsesCodePage1252) {
    const char text[] = "\x80 caf\xE9";
    WCHAR out[16];
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, out, 16);
    ASSERT_EQ(n, 7);           // the NUL is converted too
    EXPECT_EQ(out[0], 0x20AC); // euro sign
    EXPECT_EQ(out[5], 0x00E9);
    EXPECT_EQ(out[6], 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 7); // size query
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, out, 3), 0);     // too small
}

TEST(CodePage, WideToAnsiReportsCharactersThe1252TableLacks) {
    const WCHAR text[] = {0x20AC, u'x', 0x4E2D, u'?', 0};
    char out[8];
    BOOL used = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, text, 4, out, 8, "#", &used);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(std::string(out, 4), "\x80x#?");
    EXPECT_TRUE(used);

    n = WideCharToMultiByte(CP_ACP, 0, text, 2, out, 8, nullptr, &used);
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(used); // a real question mark is not a replacement
}

TEST(CodePage, Utf8RoundTripsAcrossTheSurrogateRange) {
    const char utf8[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    WCHAR wide[16];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(std::strlen(utf8)), wide, 16);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(wide[3], 0xD83D);
    EXPECT_EQ(wide[4], 0xDE00);
    char back[16];
    int m = WideCharToMultiByte(CP_UTF8, 0, wide, n, back, 16, nullptr, nullptr);
    EXPECT_EQ(std::string(back, static_cast<size_t>(m)), utf8);
}

} // namespace
