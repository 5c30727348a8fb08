// Typed values: shared storage, readers, comparison, the record form and the VARIANT mapping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "queryrpt/datum.h"

namespace {

// A byte stream in memory for the record form.
class MemoryFile : public CDatumFile {
  public:
    std::vector<BYTE> bytes;
    uint32_t pos = 0;
    UINT Read(void* buffer, UINT count) override {
        UINT n = pos >= bytes.size() ? 0 : std::min<UINT>(count, UINT(bytes.size() - pos));
        std::memcpy(buffer, bytes.data() + pos, n);
        pos += n;
        return n;
    }
    bool Write(const void* buffer, UINT count) override {
        if (pos + count > bytes.size()) bytes.resize(pos + count);
        std::memcpy(bytes.data() + pos, buffer, count);
        pos += count;
        return true;
    }
    bool Seek(uint32_t position) override {
        pos = position;
        return true;
    }
    uint32_t GetPosition() override { return pos; }
};

CDatum Str(const char* s) {
    return CDatum(s, 1);
}
CDatum Dbl(double v) {
    return CDatum(v, 0, 0);
}
CDatum Short(int v) {
    return CDatum(static_cast<int16_t>(v));
}
CDatum Long(int v) {
    return CDatum(static_cast<int32_t>(v));
}
CDatum DateOf(int y, int m, int d) {
    return CDatum::Date(CDatumDateTime::Make(y, m, d));
}
CDatum DateTimeOf(int y, int m, int d, int h) {
    return CDatum::DateTime(CDatumDateTime::Make(y, m, d, h, 0, 0));
}
CDatum TimeOf(int h, int m) {
    return CDatum(CDatumTime::Make(h, m, 0));
}

struct CompareCase {
    const char* name;
    CDatum a, b;
    int cs;
    bool equal;
    bool greater; // a sorts after b
    int compare;
};

TEST(DatumComparison, AcrossAndWithinTypes) {
    const CompareCase cases[] = {
        {"empty text = null", Str(""), CDatum::Null(), 1, true, true, 0}, // null still sorts first
        {"blank text != null", Str(" "), CDatum::Null(), 1, false, true, 1},
        {"unset != null", CDatum(), CDatum::Null(), 1, false, true, 1},
        {"null sorts first", CDatum::Null(), Long(-5), 1, false, false, -1},
        {"double = short", Dbl(1.0), Short(1), 1, true, false, 0},
        {"double = long", Dbl(1.0), Long(1), 1, true, false, 0},
        {"tolerance within doubles", Dbl(0.3), Dbl(0.300000005), 1, true, false, 0},
        {"no tolerance across types", Dbl(1.000000001), Short(1), 1, false, true, 1},
        {"zero tolerance", Dbl(0.0), Dbl(5e-9), 1, true, false, 0},
        {"date = datetime same day", DateOf(1998, 3, 5), DateTimeOf(1998, 3, 5, 18), 1, true, false,
         0},
        {"date vs time never equal", DateOf(1998, 3, 5), TimeOf(10, 0), 1, false, false, -1},
        {"time vs datetime by time", TimeOf(19, 0), DateTimeOf(1998, 3, 5, 18), 1, false, true, 1},
        {"dates by calendar", DateOf(1998, 3, 6), DateOf(1998, 3, 5), 1, false, true, 1},
        {"case-insensitive", Str("abc"), Str("ABC"), 0, true, false, 0},
        {"case-sensitive", Str("abc"), Str("ABC"), 1, false, false, -1},
        {"locale order, not bytes", Str("b"), Str("A"), 1, false, true, 1},
        {"column numbers", CDatum::Column(7), CDatum::Column(3), 1, false, true, 1},
        {"booleans", CDatum(true), CDatum(false), 1, false, true, 1},
        {"string vs number", Str("1"), Long(1), 1, false, false, -1},
        {"bytes after a NUL count", CDatum("a\0b", 1, 3), CDatum("a\0c", 1, 3), 1, false, false,
         -1},
        {"a NUL-cut prefix is shorter", CDatum("ab\0", 1, 3), CDatum("ab\0a", 1, 4), 0, false,
         false, -1},
        {"same bytes past a NUL", CDatum("x\0Y", 1, 3), CDatum("x\0y", 1, 3), 0, true, false, 0},
        {"errors by kind and range", DatumMakeError(0, {1, 2}), DatumMakeError(0, {1, 2}), 1, true,
         false, 0},
        {"errors differ by detail", DatumMakeTypeError(DATUM_STRING, DATUM_DOUBLE, kNoRange),
         DatumMakeTypeError(DATUM_STRING, DATUM_LONG, kNoRange), 1, false, false, 0},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DatumIsEqual(c.a, c.b, c.cs), c.equal);
        EXPECT_EQ(DatumIsGreater(c.a, c.b, c.cs), c.greater);
        EXPECT_EQ(DatumCompare(c.a, c.b, c.cs), c.compare);
    }
}

TEST(DatumReaders, FallBackForOtherTypes) {
    EXPECT_DOUBLE_EQ(DatumAsDouble(Str("5")), -1e-7);
    EXPECT_EQ(DatumAsLong(Dbl(2.9)), 2);
    EXPECT_EQ(DatumAsLong(Dbl(-2.9)), -2);
    EXPECT_EQ(DatumAsLong(Dbl(1e12)), INT32_MAX); // saturates instead of overflowing
    EXPECT_EQ(DatumAsShort(Long(0x12345)), 0x2345);
    EXPECT_EQ(DatumAsShort(Str("x")), -1);
    EXPECT_STREQ(DatumText(Long(1)), "<Type Error>");
    EXPECT_EQ(DatumAsColumn(Long(1)), 0xFFFF);
    EXPECT_FALSE(DatumAsDateTime(Long(1)).HasDate());
    EXPECT_FALSE(DatumAsTime(DateOf(1998, 1, 1)).IsValid()); // a Date has no time of day
    EXPECT_EQ(DatumAsTime(DateTimeOf(1998, 1, 1, 18)).hour, 18);
    EXPECT_DOUBLE_EQ(DatumAsOleDate(DateTimeOf(1998, 1, 1, 18)), 35796.75);
    EXPECT_DOUBLE_EQ(DatumAsOleDate(DateOf(1998, 1, 1)), 35796.0);
    EXPECT_DOUBLE_EQ(DatumAsOleDate(TimeOf(6, 0)), 0.25);
    EXPECT_FALSE(DatumHasValue(DateOf(1998, 2, 30)));
    EXPECT_FALSE(DatumHasValue(DateTimeOf(1998, 2, 3, 25)));
    EXPECT_TRUE(DatumHasValue(Str("")));
    DATUM_TIMESTAMP_STRUCT ts = DatumAsTimestampStruct(DateTimeOf(1998, 3, 5, 7));
    EXPECT_EQ(ts.year, 1998);
    EXPECT_EQ(ts.hour, 7);

    CDatum conv = DatumMakeTypeError(DATUM_STRING, DATUM_DOUBLE, {3, 9});
    EXPECT_EQ(DatumErrorKind(conv), 1u);
    EXPECT_EQ(DatumErrorFromType(conv), DATUM_STRING);
    EXPECT_EQ(DatumErrorToType(conv), DATUM_DOUBLE);
    EXPECT_EQ(DatumErrorRange(conv).end, 9);
    EXPECT_EQ(DatumErrorParamCount(conv), -1);
    EXPECT_EQ(DatumErrorParamCount(DatumMakeArgCountError(2, 3, kNoRange)), 2);
    EXPECT_EQ(DatumErrorFromType(Long(1)), DATUM_ERROR);
}

TEST(DatumTypes, ErrorMessagesKeepTheirQuotesAndLineFeed) {
    // The engine's string table, which every module that links the engine embeds.
    HMODULE module = GetModuleHandleA(nullptr);
    ASSERT_NE(module, nullptr);
    char text[128];
    ASSERT_GT(LoadStringA(module, IDS_ERR_CANNOT_CONVERT, text, sizeof text), 0);
    EXPECT_STREQ(text, "\"Cannot convert %s to %s.\n\"");
    ASSERT_GT(LoadStringA(module, IDS_ERR_ARGUMENT_COUNT, text, sizeof text), 0);
    EXPECT_STREQ(text, "\"Function takes %d parameter%s.\"");
}

TEST(DatumTypes, NamesAndConversionRules) {
    EXPECT_STREQ(DatumTypeName(DATUM_BOOLEAN), "True/False Value");
    EXPECT_STREQ(DatumTypeName(DATUM_NULL), "Empty");
    EXPECT_STREQ(DatumTypeName(DATUM_ERROR), "Error");
    EXPECT_STREQ(DatumTypeName(DATUM_TIME), "Time");
    EXPECT_STREQ(DatumTypeName(14), "Error");
    EXPECT_STREQ(DatumTypeName(-3), "Error");
    EXPECT_TRUE(DatumCanConvert(DATUM_SHORT, DATUM_DOUBLE));
    EXPECT_TRUE(DatumCanConvert(DATUM_DATETIME, DATUM_TIME));
    EXPECT_TRUE(DatumCanConvert(DATUM_BLOB, DATUM_DATETIME));
    EXPECT_TRUE(DatumCanConvert(DATUM_BLOB, DATUM_STRING));
    EXPECT_FALSE(DatumCanConvert(DATUM_DATE, DATUM_TIME));
    EXPECT_FALSE(DatumCanConvert(DATUM_STRING, DATUM_DOUBLE));
    EXPECT_EQ(FieldTypeOfDatum(DATUM_COLUMN), -1);
    EXPECT_EQ(FieldTypeOfDatum(DATUM_BLOB), FIELD_BLOB);
    EXPECT_EQ(SqlTypeOfField(FIELD_DATETIME), 11);
    EXPECT_EQ(SqlTypeOfField(FIELD_INVALID), -1);
    EXPECT_FALSE(IsValidFieldType(FIELD_INVALID));
    EXPECT_FALSE(IsValidFieldType(FIELD_ERROR));
}

TEST(DatumStorage, CopiesShareTextAndLongTextsAreCut) {
    CDatum a = Str("shared");
    CDatum b = a;
    EXPECT_EQ(DatumText(a), DatumText(b));
    a = Long(3);
    EXPECT_STREQ(DatumText(b), "shared");

    // More copies than a 16-bit counter holds: the text must outlive them all.
    std::vector<CDatum> many(70000, b);
    many.clear();
    EXPECT_STREQ(DatumText(b), "shared");

    std::string longText(40000, 'x');
    CDatum cut(longText.c_str(), 1);
    EXPECT_EQ(cut.TextLength(), kDatumMaxTextLength);
    EXPECT_EQ(std::strlen(DatumText(cut)), size_t(kDatumMaxTextLength));

    char* owned = DuplicateText(longText.c_str(), 40000);
    CDatum taken(owned, 0); // takes over the buffer (LeakSanitizer sees it freed) and cuts it
    EXPECT_EQ(std::string(DatumText(taken)), longText.substr(0, kDatumMaxTextLength));
    EXPECT_EQ(taken.TextLength(), kDatumMaxTextLength);
}

// A value's text is one block: an unshared block with room is reused for the next text, a shared
// one is left to its other holders.
TEST(DatumStorage, UnsharedTextBlocksAreReused) {
    CDatum d = Str("a rather long first text");
    const char* first = DatumText(d);
    d.SetText("short", 5);
    EXPECT_EQ(DatumText(d), first);
    EXPECT_STREQ(DatumText(d), "short");
    d.SetText(DatumText(d) + 1, 3); // a part of its own bytes
    EXPECT_STREQ(DatumText(d), "hor");
    CDatum shared = d;
    d.SetText("other", 5);
    EXPECT_NE(DatumText(d), DatumText(shared));
    EXPECT_STREQ(DatumText(shared), "hor");
    d.SetText(std::string(100, 'x').c_str(), 100); // no room: a new block
    EXPECT_EQ(d.TextLength(), 100);
    char* bytes = nullptr;
    CDatum made = DatumNewText(4, &bytes);
    std::memcpy(bytes, "made", 4);
    EXPECT_STREQ(DatumText(made), "made");
    EXPECT_EQ(sizeof(CDatum), 24u);
}

// A value made from no text holds an empty text of its own, however it was asked to hold it.
TEST(DatumStorage, NoTextIsAnEmptyTextOfItsOwn) {
    for (int copy : {0, 1}) {
        CDatum none(nullptr, copy);
        EXPECT_EQ(none.GetType(), DATUM_STRING);
        EXPECT_STREQ(DatumText(none), "");
        CDatum counted(nullptr, copy, 5);
        EXPECT_EQ(counted.TextLength(), 0);
        CDatum shared = none; // the last of the two frees a buffer of its own
    }
}

TEST(DatumStorage, SettersNeverOverwriteAHeldText) {
    CDatum d = Str("text");
    d.SetLong(5); // lets the text go (LeakSanitizer would see it otherwise)
    EXPECT_EQ(d.GetType(), DATUM_LONG);
    EXPECT_EQ(DatumAsLong(d), 5);

    CDatum holder;
    holder.SetType(DATUM_STRING);
    holder.SetText("abcdef", 3);
    EXPECT_STREQ(DatumText(holder), "abc");

    CDatum date;
    date.SetType(DATUM_DATE);
    date.SetDateParts({1998, 3, 5});
    EXPECT_TRUE(DatumHasValue(date));
    EXPECT_FALSE(DatumAsTime(date).IsValid());

    BYTE bytes[] = {1, 2, 3};
    CDatumBlobRecord record = {3, bytes};
    CDatum blob = CDatum::Blob(&record, true);
    CDatum blob2 = blob;
    EXPECT_EQ(DatumBlob(blob), DatumBlob(blob2));
    EXPECT_NE(DatumBlob(blob)->data, bytes);
    EXPECT_TRUE(DatumIsEqual(blob, blob2, 1));
}

TEST(DatumStorage, TheOutOfMemoryTextIsNeverWrittenOrFreed) {
    char* oom = const_cast<char*>(OutOfMemoryText());
    const std::string before = oom;
    {
        CDatum taken(oom, 0); // takes a copy, not the fixed text
        EXPECT_NE(DatumText(taken), oom);
        EXPECT_EQ(DatumText(taken), before);
    }
    UnescapeText(oom);
    TextUpper(oom);
    FreeText(oom);
    EXPECT_EQ(std::string(OutOfMemoryText()), before);
    EXPECT_EQ(before, " <Out of Memory!> ");
}

TEST(DatumRecord, RoundTripsEveryType) {
    const CDatum values[] = {
        CDatum(true),
        CDatum::Column(7),
        CDatum::DataType(DATUM_TIME),
        DateOf(1998, 3, 5),
        DateTimeOf(1582, 10, 15, 23),
        CDatum(1234.5, 2, 1),
        CDatum(),
        DatumMakeArgCountError(2, 3, {4, 9}),
        DatumMakeTypeError(DATUM_STRING, DATUM_DOUBLE, {0, 5}),
        Short(-7),
        Long(-100000),
        CDatum::Null(),
        Str("text with \xE9"),
        Str(""),
        TimeOf(13, 14),
    };
    MemoryFile file;
    for (const CDatum& v : values)
        ASSERT_TRUE(DatumWrite(v, file));
    uint32_t position = 0;
    CDatumTextPool pool;
    for (const CDatum& v : values) {
        SCOPED_TRACE(DatumTypeName(v.GetType()));
        CDatum back;
        ASSERT_TRUE(DatumRead(back, file, position, v.GetType() == DATUM_STRING ? &pool : nullptr));
        EXPECT_EQ(back.GetType(), v.GetType());
        EXPECT_TRUE(DatumIsEqual(back, v, 1));
        EXPECT_EQ(back.Decimals(), v.Decimals());
        EXPECT_EQ(back.IsMoney(), v.IsMoney());
    }
    EXPECT_EQ(position, file.bytes.size());
}

TEST(DatumRecord, LayoutAndMalformedRecords) {
    MemoryFile file;
    DatumWrite(Str("ab"), file);
    EXPECT_EQ(file.bytes, (std::vector<BYTE>{12, 2, 0, 'a', 'b'}));

    file.bytes = {0, 0, 0, 0, 0, 42}; // an empty blob, then an unknown tag
    uint32_t position = 0;
    CDatum v = Long(1);
    ASSERT_TRUE(DatumRead(v, file, position, nullptr));
    EXPECT_EQ(v.GetType(), DATUM_NULL);
    EXPECT_EQ(position, 5u);
    ASSERT_TRUE(DatumRead(v, file, position, nullptr));
    EXPECT_EQ(v.GetType(), DATUM_NULL);
    EXPECT_EQ(position, 6u);

    file.bytes = {12, 10, 0, 'a', 'b'}; // a text shorter than its length
    position = 0;
    EXPECT_FALSE(DatumRead(v, file, position, nullptr));
    EXPECT_EQ(v.GetType(), DATUM_NULL);
    EXPECT_EQ(position, 0u);

    std::vector<BYTE> big(200000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = BYTE(i * 7);
    CDatumBlobRecord record = {uint32_t(big.size()), big.data()};
    file.bytes.clear();
    file.pos = 0;
    ASSERT_TRUE(DatumWrite(CDatum::Blob(&record, true), file));
    position = 0;
    ASSERT_TRUE(DatumRead(v, file, position, nullptr));
    ASSERT_NE(DatumBlob(v), nullptr);
    EXPECT_EQ(DatumBlob(v)->size, big.size());
    EXPECT_EQ(std::memcmp(DatumBlob(v)->data, big.data(), big.size()), 0);
    EXPECT_EQ(position, 5 + big.size());

    position = 0;
    file.bytes = {0, 0xFF, 0xFF, 0xFF, 0x7F, 1}; // a blob claiming 2 GB
    EXPECT_FALSE(DatumRead(v, file, position, nullptr));

    EXPECT_EQ(DatumPayloadSize(DATUM_STRING), 16);
    EXPECT_EQ(DatumPayloadSize(DATUM_TIME), 4);
    EXPECT_EQ(DatumPayloadSize(DATUM_SHORT), 2);
    EXPECT_EQ(DatumPayloadSize(99), 0);
}

TEST(DatumVariant, ValuesToVariants) {
    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(DatumToVariant(CDatum(true), &v), S_OK);
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);
    ASSERT_EQ(DatumToVariant(DateOf(1998, 2, 30), &v), S_OK);
    EXPECT_EQ(v.vt, VT_NULL);
    ASSERT_EQ(DatumToVariant(DateTimeOf(1998, 1, 1, 18), &v), S_OK);
    EXPECT_EQ(v.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(v.date, 35796.75);
    ASSERT_EQ(DatumToVariant(Str("caf\xE9"), &v), S_OK);
    EXPECT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(v.bstrVal), u"caf\u00E9");
    ASSERT_EQ(DatumToVariant(CDatum(2.5, 2, 1), &v), S_OK); // the BSTR is freed first
    EXPECT_EQ(v.vt, VT_R8);
    EXPECT_EQ(DatumToVariant(CDatum::Column(1), &v), DISP_E_TYPEMISMATCH);
    VariantClear(&v);
}

TEST(DatumVariant, VariantsToValuesByFieldType) {
    VARIANT v;
    VariantInit(&v);
    CDatum d = Long(99);
    v.vt = VT_NULL;
    ASSERT_EQ(VariantToDatum(&v, d, FIELD_STRING), S_OK);
    EXPECT_EQ(d.GetType(), DATUM_NULL);

    StringToVariant("12", &v);
    ASSERT_EQ(VariantToDatum(&v, d, FIELD_LONG), S_OK);
    EXPECT_EQ(d.GetType(), DATUM_LONG);
    EXPECT_EQ(DatumAsLong(d), 12);
    EXPECT_EQ(VariantToDatum(&v, d, FIELD_INVALID), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantToDatum(&v, d, FIELD_BLOB), E_NOTIMPL);

    StringToVariant("many", &v);
    EXPECT_EQ(VariantToDatum(&v, d, FIELD_SHORT), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(DatumAsLong(d), 12); // left as it was
    ASSERT_EQ(VariantToDatum(&v, d, FIELD_STRING), S_OK);
    EXPECT_STREQ(DatumText(d), "many");

    VariantClear(&v);
    v.vt = VT_DATE;
    v.date = 35796.75;
    ASSERT_EQ(VariantToDatum(&v, d, FIELD_DATE), S_OK);
    EXPECT_EQ(d.GetType(), DATUM_DATE);
    EXPECT_EQ(DatumAsDateTime(d).Day(), 1);
    ASSERT_EQ(VariantToDatum(&v, d, FIELD_TIME), S_OK);
    EXPECT_EQ(DatumAsTime(d).hour, 18);
    ASSERT_EQ(VariantToDatum(&v, d, FIELD_DATETIME), S_OK);
    EXPECT_EQ(DatumAsTime(d).hour, 18);
    ASSERT_EQ(VariantToDatum(&v, d, FIELD_DOUBLE), S_OK);
    EXPECT_DOUBLE_EQ(DatumAsDouble(d), 35796.75);

    v.vt = VT_I4;
    v.lVal = 70000;
    EXPECT_EQ(VariantToDatum(&v, d, FIELD_SHORT), DISP_E_OVERFLOW);
    LONG n = 0;
    EXPECT_EQ(VariantToLong(&v, &n), S_OK);
    EXPECT_EQ(n, 70000);
    std::string text;
    EXPECT_EQ(VariantToString(&v, &text), S_OK);
    EXPECT_EQ(text, "70000");
    v.vt = VT_ERROR;
    EXPECT_FALSE(VariantIsPresent(&v));
}

TEST(TextHelpers, UnescapeAndBuilder) {
    char text[] = "a\\tb\\qc\\";
    UnescapeText(text);
    EXPECT_STREQ(text, "a\tbqc");
    char lines[] = "x\\ny\\rz\\\\";
    UnescapeText(lines);
    EXPECT_STREQ(lines, "x\ny\rz\\");

    CTextBuilder builder;
    for (int i = 0; i < 40000; ++i)
        builder.AppendChar('x');
    EXPECT_TRUE(builder.Overflowed());
    EXPECT_EQ(builder.Length(), CTextBuilder::kMaxBytes - 1);
    builder.AppendText("more");
    EXPECT_EQ(builder.Length(), CTextBuilder::kMaxBytes - 1);
    char* whole = builder.Detach();
    EXPECT_EQ(std::strlen(whole), size_t(CTextBuilder::kMaxBytes - 1));
    FreeText(whole);
    EXPECT_FALSE(builder.Overflowed());
    char* empty = builder.Detach();
    EXPECT_STREQ(empty, "");
    FreeText(empty);

    char upper[] = "stra\xDF"
                   "e \xE9t\xE9";
    TextUpper(upper);
    EXPECT_STREQ(upper, "STRA\xDF"
                        "E \xC9T\xC9");
    EXPECT_TRUE(TextIsAlpha('\xE9'));
    EXPECT_LT(TextCompare("apple", "Banana"), 0);
    EXPECT_EQ(TextCompareNoCase("\xC9t\xE9", "\xE9T\xC9"), 0);
}

} // namespace

namespace {

// The inline comparison of numbers the formulas use decides as DatumIsGreater does.
TEST(DatumComparison, NumbersGreaterDecidesAsDatumIsGreater) {
    const CDatum values[] = {CDatum(int16_t(-3)),
                             CDatum(int16_t(7)),
                             CDatum(int32_t(-3)),
                             CDatum(int32_t(70000)),
                             CDatum(7.0, 0, 0),
                             CDatum(-2.999999, 0, 0),
                             CDatum(7.000000001, 0, 0),
                             CDatum(true),
                             CDatum::Null(),
                             CDatum()};
    for (const CDatum& a : values) {
        for (const CDatum& b : values) {
            bool decided = false;
            const bool greater = CDatum::NumbersGreater(a, b, &decided);
            if (!decided) continue;
            EXPECT_EQ(greater, DatumIsGreater(a, b, 1)) << a.GetType() << " " << b.GetType();
        }
    }
}

} // namespace
