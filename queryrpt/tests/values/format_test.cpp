// Values as display text: format codes, the sign and currency table, rounding, and numbers read
// from text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "queryrpt/format.h"

namespace {

std::string Text(const CDatum& v, int code, const FORMATSETTINGS* s = nullptr) {
    char* t = FormatDatum(v, code, s ? s : DefaultFormatSettings());
    std::string out = t;
    FreeText(t);
    return out;
}

// Reads the record form from fixed bytes.
class BytesFile : public CDatumFile {
  public:
    std::vector<BYTE> bytes;
    uint32_t pos = 0;
    UINT Read(void* buffer, UINT count) override {
        UINT n = pos >= bytes.size() ? 0 : std::min<UINT>(count, UINT(bytes.size() - pos));
        std::memcpy(buffer, bytes.data() + pos, n);
        pos += n;
        return n;
    }
    bool Write(const void*, UINT) override { return false; }
    bool Seek(uint32_t position) override {
        pos = position;
        return true;
    }
    uint32_t GetPosition() override { return pos; }
};

CDatum Dbl(double v) {
    return CDatum(v, 0, 0);
}
CDatum Long(int v) {
    return CDatum(static_cast<int32_t>(v));
}

struct NumberCase {
    double value;
    int code;
    const char* expected;
};

TEST(FormatNumber, CodesWithTheDefaultSettings) {
    const NumberCase cases[] = {
        {1234.5, 11, "$1,234.50"},
        {-1234.5, 12, "($1,234.50)"},
        {-1234.5, 11, "-$1,234.50"},
        {-1234.5, 5, "-1,234.50"},
        {-1234.5, 6, "(1,234.50)"},
        {0.125, 14, "12.50%"},
        {2, 13, "200%"},
        {-0.5, 13, "-50%"},
        {1234.5, 15, "1.234500e+003"},
        {-0.00012, 15, "-1.200000e-004"},
        {1234.5678, 20, "1234.5678"},
        {0.0001, 20, "0.0001"},
        {1e-9, 20, "0.000000001"},
        {1e-16, 20, "0"},
        {-0.004, 3, "0.00"}, // rounds to zero: no sign
        {-0.006, 3, "-0.01"},
        {2.675, 3, "2.68"}, // half a unit is added before digits are taken
        {0.5, 1, "1"},
        {999.995, 5, "1,000.00"},
        {1234567.891, 23, "1,234,567.891"},
        {-12.34, 26, "(12.3)"},
        {3, 37, "Mar"},
        {3.9, 38, "March"},
        {13, 38, ""},
        {5, 0, "5"},          // code 0: the default (general)
        {5, 99, "5"},         // out of range: general
        {1e15, 20, "1e+015"}, // general: exponent form from 15 digits up
        {1.5e20, 20, "1.5e+020"},
        // Fixed-decimal codes write every digit of large numbers.
        {1e15, 3, "1000000000000000.00"},
        {1234567890123456789.0, 16, "1,234,567,890,123,460,000"},
        {-2.5e17, 11, "-$250,000,000,000,000,000.00"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.code);
        EXPECT_EQ(Text(Dbl(c.value), c.code), c.expected);
    }
}

TEST(FormatNumber, Integers) {
    EXPECT_EQ(Text(Long(-1234567), 16), "-1,234,567");
    EXPECT_EQ(Text(Long(-1234567), 3), "-1234567.00");
    EXPECT_EQ(Text(Long(INT32_MIN), 1), "-2147483648");
    EXPECT_EQ(Text(Long(INT32_MAX), 13), "214748364700%"); // no 32-bit overflow
    EXPECT_EQ(Text(CDatum(static_cast<int16_t>(12)), 15), "1.200000e+001");
    EXPECT_EQ(Text(Long(2), 37), "Feb");
    EXPECT_EQ(Text(Long(7), 9), "$7.00");
}

struct SignCase {
    const char* name;
    BOOL flags[9];
    const char* currency;
    double value;
    int code;
    const char* expected;
};

TEST(FormatNumber, SignAndCurrencyPlacement) {
    // Flags in order: neg sign precedes, neg sign space, pos currency precedes, pos currency
    // space, neg currency precedes, neg currency sign precedes number, neg currency sign precedes
    // currency, neg currency space, leading zeros.
    const SignCase cases[] = {
        {"sign after symbol after, spaced", {1, 0, 1, 0, 0, 0, 0, 1, 1}, "$", -5, 7, "5 $-"},
        {"symbol after, sign before number", {1, 0, 1, 0, 0, 1, 0, 1, 1}, "$", -5, 7, "-5 $"},
        {"symbol after, sign between", {1, 0, 1, 0, 0, 0, 1, 0, 1}, "$", -5, 7, "5-$"},
        {"symbol before, sign after it", {1, 0, 1, 0, 1, 1, 0, 0, 1}, "$", -5, 7, "$-5"},
        {"symbol before, sign after number", {1, 0, 1, 0, 1, 0, 0, 1, 1}, "$", -5, 7, "$ 5-"},
        {"parentheses, symbol after", {1, 0, 1, 0, 0, 1, 1, 1, 1}, "DM", -5, 8, "(5 DM)"},
        {"positive, symbol after, spaced", {1, 0, 0, 1, 1, 1, 1, 0, 1}, "kr", 5, 7, "5 kr"},
        {"positive, symbol before, spaced", {1, 0, 1, 1, 1, 1, 1, 0, 1}, "kr", 5, 7, "kr 5"},
        {"plain sign after, spaced", {0, 1, 1, 0, 1, 1, 1, 0, 1}, "$", -5, 1, "5 -"},
        {"plain sign before, spaced", {1, 1, 1, 0, 1, 1, 1, 0, 1}, "$", -5, 1, "- 5"},
        {"percent keeps its place", {0, 0, 1, 0, 1, 1, 1, 0, 1}, "$", -0.5, 13, "50%-"},
    };
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.name);
        FORMATSETTINGS s;
        FormatSettingsInit(&s);
        FormatSettingsSetInternational(&s, ',', '.', c.currency, c.flags);
        EXPECT_EQ(Text(Dbl(c.value), c.code, &s), c.expected);
    }
}

TEST(FormatSettings, SeparatorsAndSymbolLimits) {
    FORMATSETTINGS s;
    FormatSettingsInit(&s);
    const BOOL flags[9] = {1, 0, 0, 1, 0, 1, 1, 1, 0};
    FormatSettingsSetInternational(&s, 0x12E, ',', "EUR", flags); // only the low byte counts
    EXPECT_EQ(s.nThousandsSep, '.');
    EXPECT_EQ(Text(Dbl(1234567.5), 11, &s), "1.234.567,50 EUR");
    FormatSettingsSetInternational(&s, ',', '.', "ThirteenChars", flags);
    EXPECT_STREQ(s.bstrCurrencySymbol, "$");
    EXPECT_EQ(Text(Dbl(-1e-9), 5, &s), "0.00");
}

TEST(FormatDatum, OtherTypes) {
    EXPECT_EQ(Text(CDatum(true), 0), "True");
    CDatum one;
    one.SetType(DATUM_BOOLEAN);
    one.SetBoolByte(2); // a nonzero byte is stored as 1
    EXPECT_EQ(Text(one, 0), "True");
    // Only the value 1 is true: a stored 2 (as a work file may hold it) is written False.
    BytesFile file;
    file.bytes = {DATUM_BOOLEAN, 2, 0, 0, 0};
    uint32_t position = 0;
    CDatum two;
    ASSERT_TRUE(DatumRead(two, file, position, nullptr));
    EXPECT_EQ(Text(two, 0), "False");
    EXPECT_EQ(Text(DatumMakeError(DATUM_ERR_UNKNOWN, kNoRange), 0), "Unknown");
    EXPECT_EQ(Text(DatumMakeError(DATUM_ERR_DIVZERO, kNoRange), 0), "Error");
    EXPECT_EQ(Text(CDatum::Blob(nullptr, false), 0), "");
    EXPECT_EQ(Text(CDatum::Null(), 0), "");
    EXPECT_EQ(Text(CDatum("as is", 1), 7), "as is");

    CDatum date = CDatum::Date(CDatumDateTime::Make(1998, 3, 5));
    EXPECT_EQ(Text(date, 0), "03/05/1998");
    FORMATSETTINGS noZeros;
    FormatSettingsInit(&noZeros);
    noZeros.bDayMonthHasLeadingZeros = 0;
    EXPECT_EQ(Text(date, 0, &noZeros), "3/5/1998");
    EXPECT_EQ(Text(date, 56), "March 05, 1998");
    EXPECT_EQ(Text(date, 999), "03/05/1998");
    EXPECT_EQ(Text(CDatum(CDatumTime::Make(19, 5, 9)), 0), "7:05:09 PM");
    EXPECT_EQ(Text(CDatum(CDatumTime::Make(19, 5, 9)), 101), "19:05:09");
    CDatum dt = CDatum::DateTime(CDatumDateTime::Make(1998, 3, 5, 19, 5, 9));
    EXPECT_EQ(Text(dt, 0), "03/05/1998 7:05:09 PM");
    EXPECT_EQ(Text(dt, 244), "1998-03-05 19:05:09");
    EXPECT_EQ(Text(dt, 263), "05-03-1998 7:05:09");
    EXPECT_EQ(Text(dt, 288), "05 March 1998");
    EXPECT_EQ(Text(CDatum::Date(CDatumDateTime::Make(1998, 2, 30)), 0), "");

    char* money = FormatDatumDefault(CDatum(3.0, 2, 1), nullptr);
    EXPECT_STREQ(money, "$3.00");
    FreeText(money);
}

TEST(FormatTables, PicturesByCode) {
    EXPECT_STREQ(DateFormatPicture(50), "mm/dd/yy");
    EXPECT_STREQ(DateFormatPicture(73), "yyyy/mm/dd");
    EXPECT_EQ(DateFormatPicture(74), nullptr);
    EXPECT_STREQ(DateTimeFormatPicture(200), "mm/dd/yy");
    EXPECT_STREQ(DateTimeFormatPicture(239), "Mon dd, yyyy hh:MI:SS AM");
    EXPECT_STREQ(DateTimeFormatPicture(240), "hh24:MI");
    EXPECT_STREQ(DateTimeFormatPicture(245), "dd/mm/yy");
    EXPECT_STREQ(DateTimeFormatPicture(273), "dd.mm.yyyy hh:MI:SS");
    EXPECT_STREQ(DateTimeFormatPicture(284), "dd Mon, yyyy hh:MI:SS AM");
    EXPECT_STREQ(DateTimeFormatPicture(285), "dd Mon yy");
    EXPECT_EQ(DateTimeFormatPicture(289), nullptr);
    EXPECT_EQ(DefaultFormatCode(DATUM_DATETIME), 209);
    EXPECT_EQ(DefaultFormatCode(DATUM_STRING), 0);
}

struct ReadCase {
    const char* text;
    int decimals;
    double value;
    int expectedDecimals;
    bool money;
};

TEST(TextToNumber, KeepsDigitsAndCountsDecimals) {
    const ReadCase cases[] = {
        {"$1,234.50", 0, 1234.5, 2, true},
        {"(5)", 0, 5, 0, false},
        {"1.5e3", 0, 1500, 3, false},
        {"-12.5", 4, -12.5, 4, false},
        {"abc", 0, 0, 0, false},
        {"1.2.3", 0, 1.2, 1, false},
        {"", 0, 0, 0, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        CDatum v = TextToNumber(c.text, c.decimals);
        EXPECT_EQ(v.GetType(), DATUM_DOUBLE);
        EXPECT_DOUBLE_EQ(DatumAsDouble(v), c.value);
        EXPECT_EQ(v.Decimals(), c.expectedDecimals);
        EXPECT_EQ(v.IsMoney(), c.money);
    }
    CDatum counted = TextToNumber("12.345", 4, 0); // only the first four characters
    EXPECT_DOUBLE_EQ(DatumAsDouble(counted), 12.3);
}

} // namespace
