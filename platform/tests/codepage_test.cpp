/*
 * Checks the code page 1252 layer: conversion to and from UTF-16, case mapping, letter
 * classification, comparison and the Windows calls built on these rules. The tables concentrate on
 * bytes 0x80 to 0x9F, where 1252 departs from Latin-1, and on letters whose capital is not at the
 * usual distance. Loops over all 256 bytes back up the hand-picked cases with general rules, such
 * as every byte surviving a round trip.
 */
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::Cp1252ToUtf16;
using platform::Utf16ToCp1252;

TEST(Codepage, EveryByteSurvivesTheTripToUtf16AndBack) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(c)), c) << "byte " << b;
    }
    std::string all;
    // Starts at 1 to keep NUL out of the string; the loop above has already covered byte 0.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(platform::WideToAnsi(platform::AnsiToWide(all)), all);
}

TEST(Codepage, MapsTheSpecialRangeToItsCharacters) {
    struct Case {
        unsigned char byte;
        char16_t unit;
    };
    // The five bytes 1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the code point
    // of the same number, which is what lets every byte convert back.
    const Case cases[] = {
        {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x82, u'\u201A'},
        {0x83, u'\u0192'}, {0x8A, u'\u0160'}, {0x8C, u'\u0152'}, {0x8D, u'\u008D'},
        {0x8E, u'\u017D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x96, u'\u2013'},
        {0x99, u'\u2122'}, {0x9D, u'\u009D'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'},
        {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUtf16(c.byte), c.unit) << "byte " << int(c.byte);
        EXPECT_EQ(Utf16ToCp1252(c.unit), c.byte) << "byte " << int(c.byte);
    }
}

TEST(Codepage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // U+0080 and U+0085 have no byte of their own, since 0x80 and 0x85 stand for the euro sign and
    // the ellipsis. U+20AD is the neighbour of the euro sign, U+20AC.
    for (char16_t unit : {u'\u0080', u'\u0085', u'\u0100', u'\u20AD', u'\u3042', u'\uFFFF'})
        EXPECT_EQ(Utf16ToCp1252(unit), '?') << int(unit);
}

TEST(Codepage, CaseMappingPairsAndUncasedBytes) {
    struct Pair {
        unsigned char lower, upper;
    };
    // Most accented pairs lie 0x20 apart, but 0x9A, 0x9C and 0x9E lie 0x10 from their capitals.
    // 0xFF pairs with 0x9F, because 0xDF is sharp s.
    const Pair pairs[] = {{'a', 'A'},   {'z', 'Z'},   {0xE0, 0xC0}, {0xE9, 0xC9},
                          {0xF6, 0xD6}, {0xF8, 0xD8}, {0xFE, 0xDE}, {0x9A, 0x8A},
                          {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
    for (const Pair& p : pairs) {
        EXPECT_EQ(platform::ToUpper1252(p.lower), p.upper) << int(p.lower);
        EXPECT_EQ(platform::ToLower1252(p.upper), p.lower) << int(p.upper);
        EXPECT_EQ(platform::ToUpper1252(p.upper), p.upper) << int(p.upper);
        EXPECT_EQ(platform::ToLower1252(p.lower), p.lower) << int(p.lower);
    }
    // Sharp s and micro sign have no single-byte capital; multiply and divide are not letters.
    for (int c : {0xDF, 0xB5, 0xD7, 0xF7, 0x31, 0x40, 0x5B, 0x80, 0x00}) {
        const auto b = static_cast<unsigned char>(c);
        EXPECT_EQ(platform::ToUpper1252(b), b) << c;
        EXPECT_EQ(platform::ToLower1252(b), b) << c;
    }
    // Every byte that changes case changes back.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        const unsigned char u = platform::ToUpper1252(c);
        // If two bytes shared one capital, only one of them could come back from it, so this also
        // proves that no capital is shared.
        if (u != c) {
            EXPECT_EQ(platform::ToLower1252(u), c) << b;
        }
    }
}

TEST(Codepage, IsCharAlpha) {
    // Where char is signed, bytes from 0x80 up arrive as negative numbers, so the function must
    // classify them by their byte value. The ordinal signs 0xAA and 0xBA count as letters;
    // superscript two, 0xB2, does not.
    for (int c : {0x61, 0x5A, 0x83, 0x8A, 0x9F, 0xAA, 0xB5, 0xBA, 0xC0, 0xDF, 0xE9, 0xFF})
        EXPECT_TRUE(IsCharAlphaA(static_cast<CHAR>(c))) << c;
    for (int c : {0x30, 0x20, 0x5F, 0x80, 0x81, 0x99, 0xA0, 0xB2, 0xD7, 0xF7})
        EXPECT_FALSE(IsCharAlphaA(static_cast<CHAR>(c))) << c;
}

// The comparison functions promise only the sign of their result, so it is reduced to -1, 0 or 1
// before checking.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(Codepage, Comparisons) {
    struct Case {
        const char* a;
        const char* b;
        int exact;  // sign of _mbscmp
        int nocase; // sign of _mbsicmp
    };
    // "\xE9" against "z" is 233 against 122; read as signed char it would be negative and sort
    // first. The sharp s literal is split in two because a hex escape takes in every hex digit
    // after it, including the "e".
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "ABC", 1, 0},
        {"\xC9t\xE9", "\xE9T\xC9", -1, 0},               // accented letters in both cases
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", -1, 0}, // caron letters, oe, y diaeresis
        {"stra\xDF"
         "e",
         "STRASSE", 1, 1},   // sharp s is not "ss"
        {"Z", "a", -1, 1},   // without case, z sorts after a
        {"\xE9", "z", 1, 1}, // bytes compare unsigned
        {"ab", "abc", -1, -1},
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        const auto* a = reinterpret_cast<const unsigned char*>(c.a);
        const auto* b = reinterpret_cast<const unsigned char*>(c.b);
        EXPECT_EQ(Sign(_mbscmp(a, b)), c.exact) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign, which catches a comparison that is right in
        // one direction only.
        EXPECT_EQ(Sign(_mbscmp(b, a)), -c.exact) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(_mbsicmp(a, b)), c.nocase) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(_mbsicmp(b, a)), -c.nocase) << c.a << " / " << c.b;
    }
}

TEST(Codepage, CharUpperAndLowerWorkInPlaceOrOnOneCharacter) {
    char text[] = "h\xE9llo \xFF\x9A \xDF 1";
    EXPECT_EQ(CharUpperA(text), text);
    EXPECT_STREQ(text, "H\xC9LLO \x9F\x8A \xDF 1");
    // Lowering restores the original text because it held no capitals to begin with.
    EXPECT_EQ(CharLowerA(text), text);
    EXPECT_STREQ(text, "h\xE9llo \xFF\x9A \xDF 1");

    // A pointer-sized argument with a zero high word carries one character.
    auto one = [](unsigned char c) { return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(c)); };
    // The result comes back in the same form, so pointer values are compared and nothing is
    // dereferenced. The lambda takes an unsigned char so that 0xE9 is not sign-extended, which
    // would fill the high word and make it look like a real address.
    EXPECT_EQ(CharUpperA(one(0xE9)), one(0xC9));
    EXPECT_EQ(CharLowerA(one('Q')), one('q'));
    EXPECT_EQ(CharUpperA(one(0xFF)), one(0x9F));
}

} // namespace
