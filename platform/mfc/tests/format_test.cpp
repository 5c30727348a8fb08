/*
 * Pins down the text that CString formatting produces, following the conventions of the Windows C
 * run-time where they differ from standard C. Most checks are tables: a helper formats the
 * arguments through FormatV, the result is stored beside the expected text, and a loop compares
 * the pairs. The last test calls Format directly, to cover string table formats, a format that is
 * the string itself, and long results.
 */
#include "platform/mfc/cstring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "test_ids.h"

namespace {

// Arguments pass through C varargs unchecked, so their types must fit the format. The result is
// copied by its length, not up to the first null character, so a stray null inside the text would
// show in the comparison.
std::string F(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CString s;
    s.FormatV(format, args);
    va_end(args);
    return std::string(static_cast<LPCTSTR>(s), static_cast<size_t>(s.GetLength()));
}

// The result is held as a copy of its own, while expected points to a literal.
struct Case {
    std::string got;
    const char* expected;
};

TEST(CStringFormat, Integers) {
    const Case cases[] = {
        {F("%d|%i", 42, -7), "42|-7"},
        {F("%5d|%-5d|%05d", 42, 42, -42), "   42|42   |-0042"},
        {F("%+d|% d|%+d", 5, 5, -5), "+5| 5|-5"},
        {F("%.3d|%.0d|%5.3d", 7, 0, -7), "007|| -007"},
        {F("%u", 4294967295u), "4294967295"},
        {F("%u", -1), "4294967295"},
        {F("%x|%X|%#x|%#X|%#x", 255, 255, 255, 255, 0), "ff|FF|0xff|0XFF|0"},
        {F("%o|%#o", 8, 8), "10|010"},
        {F("%08x", 0xBEEF), "0000beef"},
        {F("%ld|%lu|%lx", -5, 4000000000u, 0xABCDEFu), "-5|4000000000|abcdef"},
        {F("%hd|%hu|%hx", 70000, 70000, 0x12345), "4464|4464|2345"},
        {F("%I64d|%lld", INT64_C(-9000000000), INT64_C(9000000000)), "-9000000000|9000000000"},
        {F("%I64u|%I64X", UINT64_C(18446744073709551615), UINT64_C(0xFEDCBA9876543210)),
         "18446744073709551615|FEDCBA9876543210"},
        {F("%Iu|%Id", static_cast<size_t>(123456789012), static_cast<intptr_t>(-1)),
         "123456789012|-1"},
        {F("%*d|%-*d|%.*d", 4, 1, 4, 2, 3, 3), "   1|2   |003"},
        {F("%*d", -4, 1), "1   "}, // a negative width left-justifies
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run shows all the
    // failing rows.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(CStringFormat, FloatingPointWithThreeDigitExponents) {
    // Rounding works on the stored binary value: 0.125 is an exact half and gives 0.13, but 1.005
    // is stored slightly below the half and gives 1.00. A carry may add a digit, as when 9.96
    // becomes 10.0. With its default precision of 6, %g changes to exponent form at 1000000 and
    // below 0.0001.
    const Case cases[] = {
        {F("%f", 1.5), "1.500000"},
        {F("%.2f|%8.3f|%-8.1f|%08.2f", 3.14159, 2.5, 2.5, -2.5), "3.14|   2.500|2.5     |-0002.50"},
        {F("%+.1f|% .1f", 2.0, 2.0), "+2.0| 2.0"},
        {F("%.0f|%#.0f", 2.4, 3.0), "2|3."},
        // Exact halves round away from zero; values just below a half round down.
        {F("%.0f|%.2f|%.1f|%.0f", 2.5, 0.125, 0.25, 0.5), "3|0.13|0.3|1"},
        {F("%.2f|%.0e|%.1g", -0.125, 2.5, 0.25), "-0.13|3e+000|0.3"},
        {F("%.2f|%.3f", 1.005, 0.0004), "1.00|0.000"},
        {F("%.1f|%f|%.2e", 9.96, 999999.9999999, 9.999), "10.0|1000000.000000|1.00e+001"},
        {F("%e", 1000.0), "1.000000e+003"},
        {F("%E", 1000.0), "1.000000E+003"},
        {F("%e", 0.0), "0.000000e+000"},
        {F("%.2e", -0.000123), "-1.23e-004"},
        {F("%e", 1e100), "1.000000e+100"},
        {F("%e", 1e-300), "1.000000e-300"},
        {F("%15.3e|%-15.3e|", 12345.678, 12345.678), "     1.235e+004|1.235e+004     |"},
        {F("%015.3e", -12345.678), "-00001.235e+004"},
        {F("%g|%g|%g", 100000.0, 1000000.0, 0.0001), "100000|1e+006|0.0001"},
        {F("%g|%G", 0.00001, 1.5e-10), "1e-005|1.5E-010"},
        {F("%.3g|%#g", 3.14159, 1.0), "3.14|1.00000"},
        {F("%10g|", 1e20), "    1e+020|"},
        {F("%Lf", 1.25), "1.250000"}, // long double was double
        {F("%f|%e", 1.0 / 0.0, -1.0 / 0.0), "inf|-inf"},
        {F("%08f", 1.0 / 0.0), "     inf"}, // no zeros before an infinity
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(CStringFormat, TextCharactersPointersAndPercent) {
    const wchar_t* unused = nullptr;
    (void)unused;
    // Wide text is given as 16-bit units and comes out as single bytes of the Windows Western code
    // page, where the euro sign is 0x80. Pointers print in capitals without 0x, filled with zeros
    // to the full width: 16 digits for 8 bytes, 8 digits for 4.
    const Case cases[] = {
        {F("%s|%10s|%-10s|%.2s", "abc", "abc", "abc", "abc"), "abc|       abc|abc       |ab"},
        {F("%s", static_cast<const char*>(nullptr)), "(null)"},
        {F("%05s", "ab"), "000ab"}, // the run-time pads text with zeros too
        {F("%c%c%c|%3c|%-3c|", 'a', 'b', '\xe9', 'x', 'y'), "ab\xe9|  x|y  |"},
        {F("%ls|%S|%lc", u"\u00e9t\u00e9", u"\u20ac", static_cast<int>(u'\u0160')),
         "\xe9t\xe9|\x80|\x8a"},
        {F("%p", reinterpret_cast<void*>(0x1234ABCD)),
         sizeof(void*) == 8 ? "000000001234ABCD" : "1234ABCD"},
        {F("100%% sure%%"), "100% sure%"},
        {F("%y|%"), "y|"}, // an unknown conversion prints its character; a lone % nothing
        {F("no conversions"), "no conversions"},
        {F(""), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(CStringFormat, FormatAndFormatFromStringTable) {
    CString s("old text");
    s.Format("%s has %d rows", "orders", 12);
    EXPECT_EQ(s, "orders has 12 rows");
    // The id stands for a format in the string table; the arguments are used just as with a
    // literal format.
    s.Format(IDS_NUMBER_FORMAT, "lines", 3);
    EXPECT_EQ(s, "lines has 3 rows");
    // The format may be the string's own text.
    s = "[%s]";
    // The format points into the buffer that the result replaces, so the new text must be complete
    // before the old one is released.
    s.Format(s, "x");
    EXPECT_EQ(s, "[x]");
    // Two runs of 1000 characters must arrive whole, which rules out a small fixed buffer.
    std::string big(1000, 'q');
    s.Format("%s%s", big.c_str(), big.c_str());
    EXPECT_EQ(s.GetLength(), 2000);
}

} // namespace
