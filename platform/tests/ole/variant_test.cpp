// VARIANT copying, clearing and the standard conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ole/oleauto.h"
#include "platform/ole/unknwn.h"
#include "platform/win/clock.h"

namespace {

// The makers from here to Of share one pattern: initialise, set the tag in vt, then fill the union
// member that belongs to that tag. A tag paired with another member would make readers such as
// Numeric pick up the wrong bytes.
VARIANT I2(SHORT v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I2;
    x.iVal = v;
    return x;
}
VARIANT I4(LONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}
VARIANT R8(double v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_R8;
    x.dblVal = v;
    return x;
}
VARIANT Date(double v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_DATE;
    x.date = v;
    return x;
}
// VARIANT_TRUE is -1, not 1, which is why the tables expect -1 when a true boolean becomes a
// number.
VARIANT Bool(bool v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BOOL;
    x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return x;
}
// Takes the amount already multiplied by 10000, the fixed scale of VT_CY: 25000 stands for 2.5.
VARIANT Cy(long long scaled) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_CY;
    x.cyVal.int64 = scaled;
    return x;
}
// Allocates a BSTR that the returned VARIANT owns, so someone has to clear it; Convert does so for
// the sources it is given.
VARIANT Str(const char16_t* s) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = SysAllocString(s);
    return x;
}
// Sets the tag alone, for types such as VT_EMPTY and VT_NULL that carry no value.
VARIANT Of(VARTYPE vt) {
    VARIANT x;
    VariantInit(&x);
    x.vt = vt;
    return x;
}

// Needs a VT_BSTR. The length comes from the BSTR itself, so zero characters inside the text would
// be kept.
std::u16string Text(const VARIANT& v) {
    return std::u16string(v.bstrVal, SysStringLen(v.bstrVal));
}

// Converts and hands back the result (the source is cleared).
HRESULT Convert(VARIANT source, VARTYPE type, VARIANT* out, USHORT flags = 0) {
    // VariantChangeType clears its destination before storing, so an uninitialised one could free
    // a garbage pointer. Whatever out held before is dropped without being freed; callers clear an
    // owning result before reusing it.
    VariantInit(out);
    HRESULT hr = VariantChangeType(out, &source, flags, type);
    // The by-value parameter shares its BSTR pointer with the caller's VARIANT, so a text passed
    // in is gone after this call.
    VariantClear(&source);
    return hr;
}

// The value is built by a function, not stored, because Convert clears its source; captureless
// lambdas convert to this pointer type. expected is compared only when the conversion succeeds.
struct NumberCase {
    const char* name;
    VARIANT (*make)();
    VARTYPE type;
    HRESULT hr;
    double expected;
};

// Picks the member by the tag found in the result. An unlisted tag gives NAN, which is near no
// number, so the comparison in the test fails instead of passing by chance.
double Numeric(const VARIANT& v) {
    switch (v.vt) {
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_UI1:
        return v.bVal;
    case VT_R4:
        return v.fltVal;
    case VT_R8:
        return v.dblVal;
    case VT_DATE:
        return v.date;
    case VT_BOOL:
        return v.boolVal;
    case VT_CY:
        return static_cast<double>(v.cyVal.int64) / 10000.0;
    default:
        return NAN;
    }
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. The range is checked on the rounded
// value, so 32767.4 becomes 32767 and fits a SHORT, while 32767.5 would become 32768 and
// overflows.
TEST(VariantChangeType, NumbersRoundHalfToEvenAndCheckTheirRange) {
    const NumberCase cases[] = {
        {"2.5 to I2", [] { return R8(2.5); }, VT_I2, S_OK, 2},
        {"3.5 to I2", [] { return R8(3.5); }, VT_I2, S_OK, 4},
        {"-2.5 to I4", [] { return R8(-2.5); }, VT_I4, S_OK, -2},
        {"2.6 to I4", [] { return R8(2.6); }, VT_I4, S_OK, 3},
        {"32767.4 to I2", [] { return R8(32767.4); }, VT_I2, S_OK, 32767},
        {"32767.5 to I2", [] { return R8(32767.5); }, VT_I2, DISP_E_OVERFLOW, 0},
        {"I4 70000 to I2", [] { return I4(70000); }, VT_I2, DISP_E_OVERFLOW, 0},
        {"-1 to UI1", [] { return I2(-1); }, VT_UI1, DISP_E_OVERFLOW, 0},
        {"255 to UI1", [] { return I4(255); }, VT_UI1, S_OK, 255},
        {"1e300 to R4", [] { return R8(1e300); }, VT_R4, DISP_E_OVERFLOW, 0},
        {"1e300 to I4", [] { return R8(1e300); }, VT_I4, DISP_E_OVERFLOW, 0},
        {"CY 2.5 to I4", [] { return Cy(25000); }, VT_I4, S_OK, 2},
        {"CY -3.5 to I4", [] { return Cy(-35000); }, VT_I4, S_OK, -4},
        {"1.23456 to CY", [] { return R8(1.23456); }, VT_CY, S_OK, 1.2346},
        {"true to I2", [] { return Bool(true); }, VT_I2, S_OK, -1},
        {"true to R8", [] { return Bool(true); }, VT_R8, S_OK, -1},
        {"true to I4", [] { return Bool(true); }, VT_I4, S_OK, -1},
        {"false to R8", [] { return Bool(false); }, VT_R8, S_OK, 0},
        {"boolean 1 to R8",
         [] {
             // Start from a proper VT_BOOL and overwrite the raw value, giving a true that is not
             // VARIANT_TRUE; the expected result is still -1, not 1.
             VARIANT b = Bool(false);
             b.boolVal = 1; // any nonzero boolean is true
             return b;
         },
         VT_R8, S_OK, -1},
        {"0.5 to BOOL", [] { return R8(0.5); }, VT_BOOL, S_OK, VARIANT_TRUE},
        {"empty to I4", [] { return Of(VT_EMPTY); }, VT_I4, S_OK, 0},
        {"null to I4", [] { return Of(VT_NULL); }, VT_I4, DISP_E_TYPEMISMATCH, 0},
        {"text 12 to I4", [] { return Str(u" 12 "); }, VT_I4, S_OK, 12},
        {"text 1,234.5 to R8", [] { return Str(u"1,234.5"); }, VT_R8, S_OK, 1234.5},
        {"text ($5) to R8", [] { return Str(u"($5)"); }, VT_R8, S_OK, -5},
        {"text -1.5e3 to R8", [] { return Str(u"-1.5e3"); }, VT_R8, S_OK, -1500},
        {"text 12abc to I4", [] { return Str(u"12abc"); }, VT_I4, DISP_E_TYPEMISMATCH, 0},
        {"empty text to R8", [] { return Str(u""); }, VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"text 40000 to I2", [] { return Str(u"40000"); }, VT_I2, DISP_E_OVERFLOW, 0},
        {"text True to BOOL", [] { return Str(u"True"); }, VT_BOOL, S_OK, VARIANT_TRUE},
        {"text false to BOOL", [] { return Str(u"false"); }, VT_BOOL, S_OK, 0},
        {"text yes to BOOL", [] { return Str(u"yes"); }, VT_BOOL, DISP_E_TYPEMISMATCH, 0},
        {"3e6 to DATE", [] { return R8(3e6); }, VT_DATE, DISP_E_OVERFLOW, 0},
        {"I4 36000 to DATE", [] { return I4(36000); }, VT_DATE, S_OK, 36000},
        {"error to I4",
         [] {
             VARIANT e = Of(VT_ERROR);
             return e;
         },
         VT_I4, DISP_E_TYPEMISMATCH, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT out;
        HRESULT hr = Convert(c.make(), c.type, &out);
        EXPECT_EQ(hr, c.hr);
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(out.vt, c.type);
            // The tolerance absorbs binary fractions such as 1.2346 yet is far below the currency
            // step of 0.0001, so a wrongly rounded 1.2345 would still fail.
            EXPECT_NEAR(Numeric(out), c.expected, 1e-9);
        } else {
            // Convert initialised it to VT_EMPTY, so any other tag here would mean a failed
            // conversion had written to it.
            EXPECT_EQ(out.vt, VT_EMPTY); // the target is left as it was
        }
        VariantClear(&out);
    }
}

// flags goes straight to VariantChangeType; VARIANT_ALPHABOOL there selects True and False instead
// of -1 and 0.
struct TextCase {
    const char* name;
    VARIANT (*make)();
    USHORT flags;
    const char16_t* expected;
};

// Dates count days from 30 December 1899, with the time as the fraction: 35796.75 is 1 January
// 1998 at 18:00. For negative values the fraction still runs forward within the day, so -1.25 is
// day -1, 29 December, plus a quarter day, 6:00 AM. Day zero prints the time alone, and other days
// at midnight print the date alone.
TEST(VariantChangeType, ValuesAsEnglishText) {
    const TextCase cases[] = {
        {"I4", [] { return I4(-42); }, 0, u"-42"},
        {"R8 fraction", [] { return R8(1234.5); }, 0, u"1234.5"},
        {"R8 15 digits", [] { return R8(0.1 + 0.2); }, 0, u"0.3"},
        {"R8 large", [] { return R8(1e20); }, 0, u"1E+20"},
        {"R8 small", [] { return R8(0.00001); }, 0, u"1E-05"},
        {"CY", [] { return Cy(15000); }, 0, u"1.5"},
        {"BOOL numeric", [] { return Bool(true); }, 0, u"-1"},
        {"BOOL words", [] { return Bool(false); }, VARIANT_ALPHABOOL, u"False"},
        {"DATE date only", [] { return Date(35796.0); }, 0, u"1/1/1998"},
        {"DATE with time", [] { return Date(35796.75); }, 0, u"1/1/1998 6:00:00 PM"},
        {"DATE time only", [] { return Date(0.5); }, 0, u"12:00:00 PM"},
        {"DATE day zero", [] { return Date(0.0); }, 0, u"12:00:00 AM"},
        {"DATE day zero with time", [] { return Date(0.75); }, 0, u"6:00:00 PM"},
        {"DATE day zero negative side", [] { return Date(-0.25); }, 0, u"6:00:00 AM"},
        {"DATE day one at midnight", [] { return Date(1.0); }, 0, u"12/31/1899"},
        {"DATE negative", [] { return Date(-1.25); }, 0, u"12/29/1899 6:00:00 AM"},
        {"DATE negative at midnight", [] { return Date(-2.0); }, 0, u"12/28/1899"},
        {"empty", [] { return Of(VT_EMPTY); }, 0, u""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT out;
        // These two checks stop the test on failure, because Text may read bstrVal only when the
        // result really is a BSTR.
        ASSERT_EQ(Convert(c.make(), VT_BSTR, &out, c.flags), S_OK);
        ASSERT_EQ(out.vt, VT_BSTR);
        EXPECT_EQ(Text(out), c.expected);
        VariantClear(&out);
    }
}

struct DateCase {
    const char16_t* text;
    HRESULT hr;
    double expected;
};

// The reverse direction of the date texts above. A time without a date lands on day zero, so 6 PM
// is 0.75. Impossible values such as 30 February or hour 25 are a type mismatch, not an overflow,
// and do not roll over into the next day.
TEST(VariantChangeType, EnglishDateTexts) {
    const DateCase cases[] = {
        {u"1/1/1998", S_OK, 35796.0},
        {u"1998-01-01", S_OK, 35796.0},
        {u"January 1, 1998", S_OK, 35796.0},
        {u"1 Jan 98", S_OK, 35796.0},
        {u"1/1/1998 6:00 PM", S_OK, 35796.75},
        {u"1/1/1998 18:00:00", S_OK, 35796.75},
        {u"12:00 AM", S_OK, 0.0},
        {u"6 PM", S_OK, 0.75},
        {u"12/29/1899 6:00 AM", S_OK, -1.25},
        {u"2/30/1998", DISP_E_TYPEMISMATCH, 0},
        {u"1/1/1998 25:00", DISP_E_TYPEMISMATCH, 0},
        {u"13 PM", DISP_E_TYPEMISMATCH, 0},
        {u"tomorrow", DISP_E_TYPEMISMATCH, 0},
        {u"", DISP_E_TYPEMISMATCH, 0},
    };
    for (const DateCase& c : cases) {
        // Narrows the text one character at a time for the trace message, which works because the
        // texts in the table are plain ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        VARIANT out;
        HRESULT hr = Convert(Str(c.text), VT_DATE, &out);
        EXPECT_EQ(hr, c.hr);
        if (SUCCEEDED(hr)) {
            // 1e-9 of a day is under a tenth of a millisecond, so a result one second off would
            // fail.
            EXPECT_NEAR(out.date, c.expected, 1e-9);
        }
        VariantClear(&out);
    }
}

// Two different refusals: DISP_E_TYPEMISMATCH when the value has no reading in a valid target
// type, DISP_E_BADVARTYPE when the target type itself is not accepted, as with a VT_BYREF target.
// out is reused without clearing because none of these results owns memory.
TEST(VariantChangeType, NullConvertsOnlyToItselfAndBadTypesAreRefused) {
    VARIANT out;
    EXPECT_EQ(Convert(Of(VT_NULL), VT_BSTR, &out), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Convert(Of(VT_NULL), VT_NULL, &out), S_OK);
    EXPECT_EQ(out.vt, VT_NULL);
    EXPECT_EQ(Convert(I4(1), 15, &out), DISP_E_BADVARTYPE);
    EXPECT_EQ(Convert(I4(1), VT_I4 | VT_BYREF, &out), DISP_E_BADVARTYPE);
}

// With one VARIANT as both source and destination, the text must be read before its BSTR is
// released to make room for the number.
TEST(VariantChangeType, InPlaceAndByReference) {
    VARIANT v = Str(u"3.75");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_R8), S_OK); // the BSTR is freed
    EXPECT_EQ(v.vt, VT_R8);
    EXPECT_DOUBLE_EQ(v.dblVal, 3.75);

    LONG target = 77;
    VARIANT ref;
    VariantInit(&ref);
    // A VT_BYREF variant holds a pointer to the caller's LONG, and the conversion reads 77 through
    // it. It owns nothing, so ref needs no clearing, but target has to outlive it.
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = &target;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), S_OK);
    EXPECT_DOUBLE_EQ(out.dblVal, 77.0);
}

// Starts with the creator's one reference. Release only counts down and never deletes, so the
// object can live on the stack and its count can be read after reaching zero.
struct CountedObject : IUnknown {
    int refs = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override { return static_cast<ULONG>(--refs); }
};

TEST(Variant, CopyDuplicatesTextsAndCountsObjects) {
    VARIANT a = Str(u"text");
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // Separate buffers are what allow both variants to be cleared below without freeing one BSTR
    // twice.
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_EQ(Text(b), u"text");
    VariantClear(&a);
    VariantClear(&b);

    CountedObject object;
    VARIANT o;
    VariantInit(&o);
    o.vt = VT_UNKNOWN;
    // o takes over the object's initial reference without an AddRef. The count then goes 1, 2
    // after the copy, 1 after clearing copy and 0 after clearing o.
    o.punkVal = &object;
    VARIANT copy;
    VariantInit(&copy);
    VariantCopy(&copy, &o);
    EXPECT_EQ(object.refs, 2);
    VariantClear(&copy);
    VariantClear(&o);
    EXPECT_EQ(object.refs, 0);
    EXPECT_EQ(o.vt, VT_EMPTY);
}

TEST(VariantTime, SystemTimeRoundTripAndRange) {
    // The third field is the day of the week and the fourth the day of the month: 1 January 1998,
    // 18:00. The 0 says Sunday, which that day was not, and the conversion succeeds all the same.
    SYSTEMTIME t = {1998, 1, 0, 1, 18, 0, 0, 0};
    double d;
    ASSERT_TRUE(SystemTimeToVariantTime(&t, &d));
    EXPECT_DOUBLE_EQ(d, 35796.75);
    SYSTEMTIME back;
    ASSERT_TRUE(VariantTimeToSystemTime(-1.25, &back));
    EXPECT_EQ(back.wYear, 1899);
    EXPECT_EQ(back.wMonth, 12);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wHour, 6);
    // Days of the week count from Sunday as 0.
    EXPECT_EQ(back.wDayOfWeek, 5);                           // a Friday
    EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &back)); // after 31 December 9999
    // 29 February 1998: not a leap year, so the date is refused and not moved to 1 March.
    SYSTEMTIME bad = {1998, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToVariantTime(&bad, &d));
}

} // namespace
