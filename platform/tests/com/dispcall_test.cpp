// DispCallFunc: arguments of every machine class reach a method through its table as the
// compiler passes them, and results come back in the asked type.
#include <gtest/gtest.h>

#include "com_fixture.h"

namespace {

// Calls methods through their place in an interface's table and checks both what arrived and what
// came back. ICalls fixes the table: the three IUnknown methods fill slots 0 to 2, so Mixed is
// slot 3, Half 4, Negate 5 and Exact 6, and the test passes those numbers times sizeof(void*) as
// offsets. Reordering or inserting a method here therefore means changing the offsets too. Calls
// implements the table and keeps the arguments of Mixed in seen, which the test reads after the
// call.
struct ICalls : public IUnknown {
    STDMETHOD(Mixed)
    (SHORT s, FLOAT f, DOUBLE d, LONGLONG ll, CY cy, VARIANT v, BYTE b, BSTR text, DOUBLE d2,
     LONG* out) = 0;
    STDMETHOD_(DOUBLE, Half)(LONG value) = 0;
    STDMETHOD_(SHORT, Negate)(SHORT value) = 0;
    STDMETHOD_(DECIMAL, Exact)(LONG value) = 0;

  protected:
    // Non-virtual, so it takes no slot in the table; protected, so nobody can delete an object
    // through the interface.
    ~ICalls() = default;
};

class Calls final : public ICalls {
  public:
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constant because the object lives on the test's stack and must not be freed
    // by a Release.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Mixed(SHORT s, FLOAT f, DOUBLE d, LONGLONG ll, CY cy, VARIANT v, BYTE b, BSTR text,
                  DOUBLE d2, LONG* out) override {
        // A VARIANT that arrives with another type is recorded as -1, so it can't pass for the 9
        // the test sends. A null BSTR is recorded as empty text, since a string can't be built
        // from a null pointer.
        seen = {s,        f,
                d,        ll,
                cy.int64, v.vt == VT_I4 ? v.lVal : -1,
                b,        text ? std::u16string(text) : u"",
                d2};
        *out = 77;
        // A success code other than S_OK, so the method's own result can be told from the S_OK
        // that DispCallFunc returns for the call.
        return S_FALSE;
    }
    DOUBLE Half(LONG value) override { return value / 2.0; }
    SHORT Negate(SHORT value) override { return static_cast<SHORT>(-value); }
    // For -1234 this gives scale 2, sign 0x80 and Lo64 1234. Hi32 holds four different bytes, so a
    // lost or swapped upper part shows. The value is widened before it is negated because the
    // lowest LONG has no positive counterpart in 32 bits.
    DECIMAL Exact(LONG value) override {
        DECIMAL d{};
        d.scale = 2;
        d.sign = value < 0 ? 0x80 : 0;
        d.Hi32 = 0x01020304;
        d.Lo64 = static_cast<ULONGLONG>(value < 0 ? -LONGLONG(value) : value);
        return d;
    }

    struct Seen {
        SHORT s;
        FLOAT f;
        DOUBLE d;
        LONGLONG ll;
        LONGLONG cy;
        LONG v;
        BYTE b;
        std::u16string text;
        DOUBLE d2;
    } seen{};
};

TEST(DispCallFunc, EveryArgumentClassArrives) {
    Calls calls;
    ICalls* object = &calls;
    comtest::Var s, f, d, ll, cy, v(9), b, text(u"words"), d2, out;
    s.vt = VT_I2;
    s.iVal = -3;
    f.vt = VT_R4;
    f.fltVal = 1.5f;
    d.vt = VT_R8;
    d.dblVal = 2.25;
    ll.vt = VT_I8;
    ll.llVal = 0x123456789LL;
    cy.vt = VT_CY;
    cy.cyVal.int64 = 15000;
    b.vt = VT_UI1;
    b.bVal = 200;
    d2.vt = VT_R8;
    d2.dblVal = -8.5;
    LONG result = 0;
    // For a by-reference argument the method receives the pointer held in the VARIANT, so Mixed
    // writes its 77 straight into result.
    out.vt = VT_BYREF | VT_I4;
    out.plVal = &result;
    VARTYPE types[] = {VT_I2,      VT_R4,  VT_R8,   VT_I8, VT_CY,
                       VT_VARIANT, VT_UI1, VT_BSTR, VT_R8, VT_BYREF | VT_I4};
    VARIANTARG* args[] = {&s, &f, &d, &ll, &cy, &v, &b, &text, &d2, &out};
    comtest::Var returned;
    ASSERT_EQ(
        DispCallFunc(object, 3 * sizeof(void*), CC_STDCALL, VT_HRESULT, 10, types, args, &returned),
        S_OK);
    // An HRESULT comes back as VT_ERROR with the code in scode.
    EXPECT_EQ(returned.vt, VT_ERROR);
    EXPECT_EQ(returned.scode, S_FALSE);
    EXPECT_EQ(calls.seen.s, -3);
    EXPECT_EQ(calls.seen.f, 1.5f);
    EXPECT_EQ(calls.seen.d, 2.25);
    EXPECT_EQ(calls.seen.ll, 0x123456789LL);
    EXPECT_EQ(calls.seen.cy, 15000);
    EXPECT_EQ(calls.seen.v, 9);
    EXPECT_EQ(calls.seen.b, 200);
    EXPECT_EQ(calls.seen.text, u"words");
    EXPECT_EQ(calls.seen.d2, -8.5);
    EXPECT_EQ(result, 77);

    comtest::Var value(7);
    VARTYPE one[] = {VT_I4};
    VARIANTARG* oneArg[] = {&value};
    // Slot 4 is Half: 7 / 2.0 gives 3.5, which would lose its fraction if the result were taken as
    // an integer.
    ASSERT_EQ(DispCallFunc(object, 4 * sizeof(void*), CC_STDCALL, VT_R8, 1, one, oneArg, &returned),
              S_OK);
    EXPECT_EQ(returned.vt, VT_R8);
    EXPECT_EQ(returned.dblVal, 3.5);
    comtest::Var small;
    small.vt = VT_I2;
    small.iVal = 5;
    VARTYPE shortType[] = {VT_I2};
    VARIANTARG* shortArg[] = {&small};
    ASSERT_EQ(
        DispCallFunc(object, 5 * sizeof(void*), CC_CDECL, VT_I2, 1, shortType, shortArg, &returned),
        S_OK);
    EXPECT_EQ(returned.vt, VT_I2);
    EXPECT_EQ(returned.iVal, -5);

    // A DECIMAL result fills the VARIANT it comes back in, and nothing past it.
    struct {
        // A DECIMAL lies over the start of a VARIANT, its reserved first word in the place of vt,
        // so the type has to be right after the number is stored as well.
        VARIANT value;
        ULONGLONG after;
    } exact{};
    exact.after = 0x5A5A5A5A5A5A5A5AULL;
    comtest::Var negative(-1234);
    VARTYPE longType[] = {VT_I4};
    VARIANTARG* longArg[] = {&negative};
    ASSERT_EQ(DispCallFunc(object, 6 * sizeof(void*), CC_STDCALL, VT_DECIMAL, 1, longType, longArg,
                           &exact.value),
              S_OK);
    EXPECT_EQ(exact.value.vt, VT_DECIMAL);
    EXPECT_EQ(exact.value.decVal.scale, 2);
    EXPECT_EQ(exact.value.decVal.sign, 0x80);
    EXPECT_EQ(exact.value.decVal.Hi32, 0x01020304u);
    EXPECT_EQ(exact.value.decVal.Lo64, 1234u);
    EXPECT_EQ(exact.after, 0x5A5A5A5A5A5A5A5AULL);

    // An offset of 3 bytes is not a multiple of the pointer size and so names no slot.
    EXPECT_EQ(DispCallFunc(object, 3, CC_STDCALL, VT_HRESULT, 0, nullptr, nullptr, &returned),
              E_INVALIDARG);
}

} // namespace
