// The in-process test server end to end: registration into the registry file, creation by
// ProgID, late binding by name (properties, the default member, by-reference and result
// parameters, defaults and optional arguments, coercion, errors with EXCEPINFO, enumeration),
// early binding through the dual interface, a second client, the class factory, a "local
// server" registered in-process, CreateStdDispatch, and unloading.
#include <gtest/gtest.h>

#include <thread>

#include "com_fixture.h"
#include "platform/win/module.h"
#include "platform/mfc/mfc.h"
#include "tally.h"

namespace {

using comtest::Call;
using comtest::CallId;
using comtest::Outcome;
using comtest::Put;
using comtest::Var;

// Calls an export that takes no arguments and returns an HRESULT. A module that does not load and
// an export that is not found both give E_FAIL. The call has to come before FreeLibrary, since the
// function's code may be unmapped with the last reference.
HRESULT CallExport(const char* module, const char* name) {
    HMODULE m = LoadLibraryA(module);
    if (!m) return E_FAIL;
    auto fn = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m, name));
    const HRESULT hr = fn ? fn() : E_FAIL;
    FreeLibrary(m);
    return hr;
}

// Reads a key's default value below HKEY_CLASSES_ROOT. Any error becomes "<missing>", which lets
// tests compare present and absent keys in the same way; a value too long for the buffer would
// look missing as well.
std::string DefaultValue(const std::string& key) {
    char buffer[1024] = "";
    LONG size = sizeof buffer;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buffer, &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

// Each test starts with COM initialised on its own thread and the server freshly registered. Tests
// have to release what they create before they end, because TearDown frees idle libraries and then
// closes COM.
class TallyServer : public ::testing::Test {
  protected:
    void SetUp() override {
        // S_OK, not merely success: a thread that is already initialised gets S_FALSE, so this
        // also shows that the previous test balanced its CoInitialize.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(CallExport("tally", "DllRegisterServer"), S_OK);
    }
    void TearDown() override {
        // Runs while COM is still initialised, so that a server with no objects left is unloaded
        // before the next test.
        CoFreeUnusedLibraries();
        CoUninitialize();
    }

    // A new Tally by its ProgID, as IDispatch.
    IDispatch* Create() {
        // Failures are recorded with EXPECT because ASSERT cannot be used in a function that
        // returns a value. The result may therefore be null, and callers check it. They also own
        // the reference and release it.
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(u"ComTest.Tally", &clsid), S_OK);
        IDispatch* object = nullptr;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&object)),
                  S_OK);
        return object;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it is there for the
    // registration and for every lookup in the test.
    comtest::RegistryFile registry_;
};

TEST_F(TallyServer, RegistrationWritesTheClassKeys) {
    const std::string clsid = "{5D1A0C32-7B2E-4C11-9A40-0123456789A0}";
    EXPECT_EQ(DefaultValue("ComTest.Tally"), "ComTest.Tally");
    EXPECT_EQ(DefaultValue("ComTest.Tally\\CLSID"), clsid);
    EXPECT_EQ(DefaultValue("CLSID\\" + clsid), "ComTest.Tally");
    EXPECT_EQ(DefaultValue("CLSID\\" + clsid + "\\ProgID"), "ComTest.Tally");
    // The expected path is asked of the loaded module instead of being written out, so the test
    // holds wherever the library is built. The type library's win32 key must name the same file.
    HMODULE tally = LoadLibraryA("tally");
    char file[1024];
    ASSERT_GT(GetModuleFileNameA(tally, file, sizeof file), 0u);
    FreeLibrary(tally);
    EXPECT_EQ(DefaultValue("CLSID\\" + clsid + "\\InProcServer32"), file);
    EXPECT_EQ(DefaultValue("TypeLib\\{5D1A0C30-7B2E-4C11-9A40-0123456789A0}\\1.2\\409\\win32"),
              file);

    // Unregistering has to remove the class, the ProgID and the type library alike, so each of the
    // lookups below fails with the error of its own kind.
    ASSERT_EQ(CallExport("tally", "DllUnregisterServer"), S_OK);
    EXPECT_EQ(DefaultValue("CLSID\\" + clsid), "<missing>");
    EXPECT_EQ(DefaultValue("ComTest.Tally"), "<missing>");
    CLSID id{};
    EXPECT_EQ(CLSIDFromProgID(u"ComTest.Tally", &id), CO_E_CLASSSTRING);
    ITypeLib* lib = nullptr;
    EXPECT_EQ(LoadRegTypeLib(LIBID_TallyLib, 1, 0, 0, &lib), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(TallyServer, PropertiesByName) {
    IDispatch* tally = Create();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(Put(tally, u"Value", Var(41)), S_OK);
    EXPECT_EQ(Put(tally, u"Name", Var(u"counter")), S_OK);
    EXPECT_EQ(Put(tally, u"Flag", Var(u"True")), S_OK) << "text coerced to a boolean";

    Outcome value, name, ratio, flag, byDefault;
    Call(value, tally, u"Value", DISPATCH_PROPERTYGET);
    ASSERT_EQ(value.hr, S_OK);
    EXPECT_EQ(value.result.vt, VT_I4);
    EXPECT_EQ(value.result.lVal, 41);
    // The name is given in lower case on purpose: member names are matched without regard to case.
    Call(name, tally, u"name", DISPATCH_PROPERTYGET);
    EXPECT_EQ(name.result.Text(), u"counter");
    // Both flags together are what a late-bound client sends when the syntax does not tell a
    // property from a method; the property must still be found.
    Call(ratio, tally, u"Ratio", DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    EXPECT_EQ(ratio.result.vt, VT_R8);
    EXPECT_DOUBLE_EQ(ratio.result.dblVal, 10.25);
    Call(flag, tally, u"Flag", DISPATCH_PROPERTYGET);
    EXPECT_EQ(flag.result.vt, VT_BOOL);
    EXPECT_EQ(flag.result.boolVal, VARIANT_TRUE);
    // The default member answers DISPID 0.
    CallId(byDefault, tally, DISPID_VALUE, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(byDefault.result.lVal, 41);

    // A read-only property has no put; a put without its value is refused.
    EXPECT_EQ(Put(tally, u"Ratio", Var(1.0)), DISP_E_MEMBERNOTFOUND);
    Outcome noValue;
    // The DISPID is valid and the property can be written, so the missing value is the only thing
    // left to refuse.
    CallId(noValue, tally, comtest::IdOf(tally, u"Name"), DISPATCH_PROPERTYPUT, {});
    EXPECT_EQ(noValue.hr, DISP_E_BADPARAMCOUNT);
    tally->Release();
}

TEST_F(TallyServer, MethodsWithResultsDefaultsAndOptionalArguments) {
    IDispatch* tally = Create();
    ASSERT_NE(tally, nullptr);
    const struct {
        const char16_t* member;
        std::vector<Var> args;
        Var expected;
    } cases[] = {
        {u"Add", {Var(5)}, Var(5)},
        {u"Add", {Var(u"7")}, Var(12)},   // text coerced to long
        {u"Add", {Var(2.5)}, Var(14)},    // 2.5 rounds to even: 2
        {u"Scale", {Var(1.5)}, Var(3.0)}, // times defaults to 2
        {u"Scale", {Var(1.5), Var(4)}, Var(6.0)},
        {u"Describe", {Var(12)}, Var(u"12")},
        {u"Describe", {Var(u"a"), Var(2.5)}, Var(u"a-2.5")},
        {u"Styled", {Var(4)}, Var(40)},
    };
    // The rows run in order on one object and Add keeps a running total: 0 + 5 = 5, then 5 + 7 =
    // 12, then 12 + 2 = 14. Moving or inserting an Add row changes the results expected after it.
    for (const auto& c : cases) {
        Outcome out;
        Call(out, tally, c.member, DISPATCH_METHOD, c.args);
        ASSERT_EQ(out.hr, S_OK) << platform::WideToAnsi(c.member);
        Var expected = c.expected;
        // Only texts are really compared here. For any other type both sides are null, and two
        // null strings compare equal, so the checks below have to cover those rows.
        EXPECT_EQ(VarBstrCmp(Var(out.result).vt == VT_BSTR ? out.result.bstrVal : nullptr,
                             expected.vt == VT_BSTR ? expected.bstrVal : nullptr, 0, 0),
                  VARCMP_EQ);
        // Turning both sides into text lets one comparison serve longs, doubles and strings. The
        // type is checked separately, because the number 12 and the text "12" would look the same
        // here.
        Var asText, wantedText;
        VariantChangeType(&asText, &out.result, 0, VT_BSTR);
        VariantChangeType(&wantedText, &expected, 0, VT_BSTR);
        EXPECT_EQ(asText.Text(), wantedText.Text()) << platform::WideToAnsi(c.member);
        EXPECT_EQ(out.result.vt, expected.vt) << platform::WideToAnsi(c.member);
    }

    // A named argument: Describe(what:=1, suffix:="z") given in the other order.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Describe"), const_cast<LPOLESTR>(u"suffix"),
                        const_cast<LPOLESTR>(u"what")};
    // names[0] is the member and the rest are its parameters. The ids come back in the same order,
    // so ids[1] is suffix and ids[2] is what.
    DISPID ids[3] = {};
    ASSERT_EQ(tally->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
    Outcome named;
    // Each value is matched to its parameter by the DISPID at the same place in the second list,
    // so "z" reaches suffix although it comes first.
    CallId(named, tally, ids[0], DISPATCH_METHOD, {Var(u"z"), Var(1)}, {ids[1], ids[2]});
    ASSERT_EQ(named.hr, S_OK);
    EXPECT_EQ(named.result.Text(), u"1-z");

    // Arrays pass as they are.
    Var values;
    values.vt = VT_ARRAY | VT_I4;
    values.parray = SafeArrayCreateVector(VT_I4, 1, 3);
    // The array counts from 1 and holds 100, 200 and 300, hence the sum of 600. A callee that
    // assumed a lower bound of 0 would fail here.
    for (LONG i = 1; i <= 3; ++i) {
        LONG v = i * 100;
        SafeArrayPutElement(values.parray, &i, &v);
    }
    Outcome sum;
    Call(sum, tally, u"Sum", DISPATCH_METHOD, {values});
    ASSERT_EQ(sum.hr, S_OK);
    EXPECT_EQ(sum.result.lVal, 600);
    // An array given for a VARIANT parameter arrives as a VARIANT that holds it (which Describe
    // cannot turn into a text), not as the array's bare descriptor.
    Outcome described;
    Call(described, tally, u"Describe", DISPATCH_METHOD, {values});
    // DISP_E_EXCEPTION shows that the argument was accepted and the member itself failed. Had the
    // conversion of the argument failed, DISP_E_TYPEMISMATCH would be the result of the call and
    // not the scode.
    EXPECT_EQ(described.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(described.exception.scode, DISP_E_TYPEMISMATCH);
    tally->Release();
}

TEST_F(TallyServer, ByReferenceArgumentsComeBack) {
    IDispatch* tally = Create();
    ASSERT_NE(tally, nullptr);
    // These are the object's side of the exchange: Swap hands out 7 and "inside" and keeps what
    // the caller passed in.
    ASSERT_EQ(Put(tally, u"Value", Var(7)), S_OK);
    ASSERT_EQ(Put(tally, u"Name", Var(u"inside")), S_OK);

    // Typed references go straight to the method.
    LONG number = 3;
    BSTR text = SysAllocString(u"outside");
    // Both VARIANTs only point at the caller's variables, which must stay alive during the call
    // and are changed in place.
    Var numberRef, textRef;
    numberRef.vt = VT_BYREF | VT_I4;
    numberRef.plVal = &number;
    textRef.vt = VT_BYREF | VT_BSTR;
    textRef.pbstrVal = &text;
    Outcome swap;
    Call(swap, tally, u"Swap", DISPATCH_METHOD, {numberRef, textRef});
    ASSERT_EQ(swap.hr, S_OK);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(std::u16string(text), u"inside");
    // The pointer is no longer the one allocated above: the call put a new string in its place,
    // and the caller owns that one.
    SysFreeString(text);

    // VARIANTs by reference take the values in the parameters' types.
    Var numberHolder(u"11"), textHolder(42);
    Var holderRef1, holderRef2;
    holderRef1.vt = VT_BYREF | VT_VARIANT;
    holderRef1.pvarVal = &numberHolder;
    holderRef2.vt = VT_BYREF | VT_VARIANT;
    holderRef2.pvarVal = &textHolder;
    Outcome again;
    Call(again, tally, u"Swap", DISPATCH_METHOD, {holderRef1, holderRef2});
    ASSERT_EQ(again.hr, S_OK);
    EXPECT_EQ(numberHolder.vt, VT_I4);
    // 3 and "outside" are what the first Swap left in the object.
    EXPECT_EQ(numberHolder.lVal, 3);
    EXPECT_EQ(textHolder.vt, VT_BSTR);
    EXPECT_EQ(textHolder.Text(), u"outside");

    Outcome values;
    Call(values, tally, u"Value", DISPATCH_PROPERTYGET);
    // The object kept 11, the converted form of the text "11".
    EXPECT_EQ(values.result.lVal, 11);
    // A value where a reference is needed.
    Outcome refused;
    // Plain values offer nowhere to write the result back. Arguments are stored last to first, so
    // of two the first has index 1, and that index is reported.
    Call(refused, tally, u"Swap", DISPATCH_METHOD, {Var(1), Var(u"x")});
    EXPECT_EQ(refused.hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(refused.argError, 1u) << "the first argument sits last in rgvarg";
    tally->Release();
}

TEST_F(TallyServer, ErrorsOfTheCallAndOfTheMember) {
    IDispatch* tally = Create();
    ASSERT_NE(tally, nullptr);
    // Raised by the member with error information: EXCEPINFO carries it.
    Outcome failed;
    // The number passed shows in each part of the error: 7 gives scode 0x80040207, the text
    // "failed with 7" and help context 7.
    Call(failed, tally, u"Fail", DISPATCH_METHOD, {Var(7)});
    EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(failed.exception.scode, static_cast<SCODE>(0x80040207));
    EXPECT_EQ(failed.Source(), u"ComTest.Tally");
    EXPECT_EQ(failed.Description(), u"Tally failed with 7");
    EXPECT_EQ(std::u16string(failed.exception.bstrHelpFile), u"tally.hlp");
    EXPECT_EQ(failed.exception.dwHelpContext, 7u);
    IErrorInfo* left = nullptr;
    // S_FALSE means that no error object is pending on this thread. One left behind could be taken
    // for the cause of a later, unrelated failure.
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE) << "Invoke took the error information";
    // A failure without error information.
    Outcome bare;
    // The member fails here without setting an error object, so only its HRESULT is left to report
    // and the description stays null.
    Call(bare, tally, u"Fail", DISPATCH_METHOD, {Var(-1)});
    EXPECT_EQ(bare.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(bare.exception.scode, E_FAIL);
    EXPECT_EQ(bare.exception.bstrDescription, nullptr);

    // Errors of the call itself.
    const struct {
        const char16_t* member;
        std::vector<Var> args;
        HRESULT hr;
        UINT argError;
    } cases[] = {
        {u"Add", {Var(u"seven")}, DISP_E_TYPEMISMATCH, 0},
        {u"Add", {Var(3e10)}, DISP_E_OVERFLOW, 0},
        {u"Add", {}, DISP_E_BADPARAMCOUNT, 0xFFFFFFFF},
        {u"Add", {Var(1), Var(2)}, DISP_E_BADPARAMCOUNT, 0xFFFFFFFF},
        {u"Scale", {Var(1.0), Var(u"many")}, DISP_E_TYPEMISMATCH, 0},
    };
    // A failed conversion names the argument by its index in rgvarg: "many" is the second of two
    // and so has index 0. A wrong count is no single argument's fault, and argError then reads
    // 0xFFFFFFFF. 3e10 is a number but lies beyond a long's 2147483647, which gives overflow and
    // not a type mismatch.
    for (const auto& c : cases) {
        Outcome out;
        Call(out, tally, c.member, DISPATCH_METHOD, c.args);
        EXPECT_EQ(out.hr, c.hr) << platform::WideToAnsi(c.member) << " " << c.args.size();
        EXPECT_EQ(out.argError, c.argError) << platform::WideToAnsi(c.member);
    }
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Nothing")};
    DISPID id = 0;
    EXPECT_EQ(tally->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
    // The id was 0, a valid DISPID, before the call; a failed lookup must overwrite it so that it
    // cannot be used by mistake.
    EXPECT_EQ(id, DISPID_UNKNOWN);
    // The interface argument is reserved and must be IID_NULL. It is checked before the name,
    // since this name is unknown as well.
    EXPECT_EQ(tally->GetIDsOfNames(IID_IDispatch, unknown, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
    Outcome missing;
    CallId(missing, tally, 0x12345, DISPATCH_METHOD, {});
    EXPECT_EQ(missing.hr, DISP_E_MEMBERNOTFOUND);
    // DISPID 0 read as a property is valid, as other tests show, so the refusal can only come from
    // the interface argument.
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(
        tally->Invoke(0, IID_ITally, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
        DISP_E_UNKNOWNINTERFACE);
    tally->Release();
}

// A call without arguments as a method or a property get takes a shorter path than the same
// call with both flags; both must end alike: results of every kind, no result asked for, a
// result VARIANT that held a text, failures with and without EXCEPINFO, members not found.
TEST_F(TallyServer, CallsWithoutArgumentsAgreeWithTheGeneralCall) {
    IDispatch* tally = Create();
    ASSERT_NE(tally, nullptr);
    ASSERT_EQ(Put(tally, u"Name", Var(u"quick")), S_OK);
    const WORD both = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    // What an outcome shows: its result, its value as text (objects by their Value) and its
    // exception.
    auto describe = [](const Outcome& out) {
        // Everything worth comparing goes into one text, so that a mismatch prints both outcomes
        // in full. Objects are shown by their Value or as null and not by address, since two calls
        // may return different objects.
        std::string shown = std::to_string(out.hr) + " vt " + std::to_string(out.result.vt);
        if (out.result.vt == VT_DISPATCH || out.result.vt == VT_UNKNOWN) {
            shown += out.result.punkVal ? " object" : " null";
            if (out.result.vt == VT_DISPATCH && out.result.pdispVal) {
                Outcome value;
                CallId(value, out.result.pdispVal, DISPID_VALUE, DISPATCH_PROPERTYGET, {});
                shown += " of value " + std::to_string(value.result.lVal);
            }
        } else {
            Var text;
            // A value with no text form adds nothing here; its type is already in the text.
            if (SUCCEEDED(VariantChangeType(&text, &out.result, 0, VT_BSTR)))
                shown += " " + platform::WideToAnsi(text.Text());
        }
        shown += " scode " + std::to_string(out.exception.scode) + " " +
                 platform::WideToAnsi(out.Source()) + " " + platform::WideToAnsi(out.Description());
        return shown;
    };
    const struct {
        const char16_t* member;
        WORD flags;
    } cases[] = {
        {u"Value", DISPATCH_PROPERTYGET},    {u"Name", DISPATCH_PROPERTYGET},
        {u"Ratio", DISPATCH_PROPERTYGET},    {u"Flag", DISPATCH_PROPERTYGET},
        {u"Peer", DISPATCH_PROPERTYGET},     {u"CreateChild", DISPATCH_METHOD},
        {u"_NewEnum", DISPATCH_PROPERTYGET}, {u"Broken", DISPATCH_PROPERTYGET},
        {u"Clear", DISPATCH_METHOD},
    };
    for (const auto& c : cases) {
        const std::string member = platform::WideToAnsi(c.member);
        const DISPID id = comtest::IdOf(tally, c.member);
        // Value is set again before each call because a call may change it: Clear leaves 0, which
        // would otherwise carry over into the next call.
        ASSERT_EQ(Put(tally, u"Value", Var(5)), S_OK);
        Outcome quick, general;
        quick.result = Var(u"held before"); // freed by the call
        CallId(quick, tally, id, c.flags, {});
        ASSERT_EQ(Put(tally, u"Value", Var(5)), S_OK);
        general.result = Var(u"held before");
        CallId(general, tally, id, both, {});
        EXPECT_EQ(describe(quick), describe(general)) << member;
        // Asked after both calls, so error information that either of them left pending is
        // noticed, Broken being the row that fails.
        IErrorInfo* left = nullptr;
        EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE) << member;

        // No result asked for, no EXCEPINFO, no DISPPARAMS.
        for (WORD flags : {c.flags, both}) {
            ASSERT_EQ(Put(tally, u"Value", Var(5)), S_OK);
            const HRESULT hr = tally->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, nullptr,
                                             nullptr, nullptr, nullptr);
            // With no EXCEPINFO to fill there is nowhere to put the member's error, so its own
            // code is returned. With an EXCEPINFO the same failure gives DISP_E_EXCEPTION and
            // carries the code in scode.
            EXPECT_EQ(hr, c.member == std::u16string(u"Broken") ? HRESULT(0x80040209) : S_OK)
                << member << " " << flags;
            Outcome value;
            Call(value, tally, u"Value", DISPATCH_PROPERTYGET);
            // Shows that the member really ran although nothing was asked back: Clear has turned 5
            // into 0, and the other members leave 5 as it was.
            EXPECT_EQ(value.result.lVal, c.member == std::u16string(u"Clear") ? 0 : 5) << member;
        }
    }
    Outcome broken;
    Call(broken, tally, u"Broken", DISPATCH_PROPERTYGET);
    EXPECT_EQ(broken.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(broken.exception.scode, HRESULT(0x80040209));
    EXPECT_EQ(broken.Description(), u"Tally failed with 9");
    EXPECT_EQ(broken.result.vt, VT_EMPTY) << "the result written before the failure is dropped";

    // Members the flags do not find, and ids no member has.
    const struct {
        const char16_t* member;
        WORD flags;
    } missing[] = {{u"Value", DISPATCH_METHOD}, {u"Clear", DISPATCH_PROPERTYGET}};
    // Value is a property asked for as a method, and Clear a method asked for as a property. The
    // general call above finds both because it sends both flags, so the shorter path must look at
    // the kind of member and not just at its id.
    for (const auto& m : missing) {
        Outcome out;
        Call(out, tally, m.member, m.flags);
        EXPECT_EQ(out.hr, DISP_E_MEMBERNOTFOUND) << platform::WideToAnsi(m.member);
    }
    for (WORD flags : {WORD(DISPATCH_METHOD), WORD(DISPATCH_PROPERTYGET)}) {
        Outcome out;
        CallId(out, tally, 0x6002FFFF, flags, {});
        EXPECT_EQ(out.hr, DISP_E_MEMBERNOTFOUND);
    }
    tally->Release();
}

TEST_F(TallyServer, ObjectsAndEnumerationThroughDispatch) {
    IDispatch* tally = Create();
    IDispatch* other = Create();
    ASSERT_NE(tally, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(Put(other, u"Value", Var(99)), S_OK);
    EXPECT_EQ(Put(tally, u"Peer", Var(other), DISPATCH_PROPERTYPUTREF), S_OK);
    // The test gives up its own reference here, so reading 99 through Peer below works only if the
    // property holds one itself.
    other->Release();
    Outcome peer;
    Call(peer, tally, u"Peer", DISPATCH_PROPERTYGET);
    ASSERT_EQ(peer.result.vt, VT_DISPATCH);
    Outcome peerValue;
    CallId(peerValue, peer.result.pdispVal, DISPID_VALUE, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(peerValue.result.lVal, 99);
    // A plain put reaches the putref form; a null object clears it.
    EXPECT_EQ(Put(tally, u"Peer", Var(static_cast<IDispatch*>(nullptr))), S_OK);
    Outcome cleared;
    Call(cleared, tally, u"Peer", DISPATCH_PROPERTYGET);
    EXPECT_EQ(cleared.result.vt, VT_DISPATCH);
    EXPECT_EQ(cleared.result.pdispVal, nullptr);
    // An object that is no ITally is refused.
    Outcome child;
    // The child's value is one more than its parent's: 5 gives 6. The enumeration below depends on
    // this 5 too.
    ASSERT_EQ(Put(tally, u"Value", Var(5)), S_OK);
    Call(child, tally, u"CreateChild", DISPATCH_METHOD);
    ASSERT_EQ(child.result.vt, VT_DISPATCH);
    Outcome childValue;
    CallId(childValue, child.result.pdispVal, DISPID_VALUE, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(childValue.result.lVal, 6);

    Outcome items;
    // DISPID_NEWENUM is the id by which For Each loops ask for an enumerator. It comes back as a
    // plain IUnknown, so IEnumVARIANT has to be queried for.
    CallId(items, tally, DISPID_NEWENUM, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {});
    ASSERT_EQ(items.result.vt, VT_UNKNOWN);
    IEnumVARIANT* e = nullptr;
    ASSERT_EQ(items.result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)),
              S_OK);
    Var got[2];
    ULONG fetched = 0;
    // Next returns S_OK only when it fills the whole request. Of three items the first call takes
    // two, the second being 6. The next call gets just the 7 and returns S_FALSE, so a caller must
    // go by fetched and not treat S_FALSE as empty.
    EXPECT_EQ(e->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[1].lVal, 6);
    EXPECT_EQ(e->Next(2, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].lVal, 7);
    IEnumVARIANT* clone = nullptr;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    EXPECT_EQ(e->Reset(), S_OK);
    // Skipping five from the start runs past the three items. That is no error, but it leaves the
    // enumerator at the end, where Next has nothing to give.
    EXPECT_EQ(e->Skip(5), S_FALSE);
    EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    e->Release();
    // The clone is an object of its own with its own reference, and it is still valid after the
    // enumerator it came from has been released.
    clone->Release();
    tally->Release();
}

TEST_F(TallyServer, EarlyBindingAndTheClassLibraryObject) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"ComTest.Tally", &clsid), S_OK);
    ITally* tally = nullptr;
    ASSERT_EQ(
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ITally, reinterpret_cast<void**>(&tally)),
        S_OK);
    LONG total = 0;
    // Called through the vtable, without names or VARIANTs. The total builds up in the object: 4,
    // then 8.
    ASSERT_EQ(tally->Add(4, &total), S_OK);
    ASSERT_EQ(tally->Add(4, &total), S_OK);
    EXPECT_EQ(total, 8);
    // One object behind every interface.
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(tally->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    IUnknown* a = nullptr;
    IUnknown* b = nullptr;
    // COM identity is defined by IUnknown alone: asked through any interface, one object must give
    // the same IUnknown pointer. The ITally and IDispatch pointers themselves may differ.
    tally->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
    dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
    EXPECT_EQ(a, b);
    a->Release();
    b->Release();
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(tally->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)),
              S_OK);
    // Tells a caller for which interface a failure may come with an error object; the answer is
    // yes for ITally and no for IDispatch.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ITally), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    support->Release();
    IEnumVARIANT* none = nullptr;
    EXPECT_EQ(tally->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&none)),
              E_NOINTERFACE);
    // A failed query must also null the output pointer, so that callers cannot release something
    // they never got.
    EXPECT_EQ(none, nullptr);

    CCmdTarget* target = CCmdTarget::FromIDispatch(dispatch);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetIDispatch(FALSE), dispatch);
    // The two references are tally and dispatch. The others were released above, and neither
    // FromIDispatch nor GetIDispatch(FALSE) adds one.
    EXPECT_EQ(target->m_dwRef, 2);

    // A standard dispatch over the vtable part answers by name too.
    ITypeInfo* info = nullptr;
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &info), S_OK);
    // The object has one type description, at index 0. The failing call is given the same
    // variable, and info is still used below, so a failure must leave the pointer as it was.
    EXPECT_EQ(dispatch->GetTypeInfo(1, 0, &info), TYPE_E_ELEMENTNOTFOUND);
    IUnknown* inner = nullptr;
    // No outer object is given, so inner stands alone and IDispatch is queried from it. Both info
    // and inner are released early; standard has to keep what it needs.
    ASSERT_EQ(CreateStdDispatch(nullptr, tally, info, &inner), S_OK);
    info->Release();
    IDispatch* standard = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&standard)), S_OK);
    inner->Release();
    Outcome viaStandard;
    Call(viaStandard, standard, u"Add", DISPATCH_METHOD, {Var(u"2")});
    // The total was 8 and "2" is converted to a long, so 10 shows that the standard dispatch calls
    // into the same object.
    EXPECT_EQ(viaStandard.result.lVal, 10);
    // Only a dispatch that belongs to a CCmdTarget can be traced back to one; this one merely
    // forwards to such an object.
    EXPECT_EQ(CCmdTarget::FromIDispatch(standard), nullptr);
    standard->Release();
    dispatch->Release();
    tally->Release();
}

TEST_F(TallyServer, ASecondClientSeesTheRegisteredClass) {
    // Held until the thread has been joined, so the server is in use by two clients at once.
    IDispatch* first = Create();
    ASSERT_NE(first, nullptr);
    std::thread second([] {
        // COM is initialised thread by thread, so the fixture's call does not cover this one. A
        // failing ASSERT leaves only the lambda, not the test.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(u"ComTest.Tally", &clsid), S_OK);
        LPOLESTR progId = nullptr;
        ASSERT_EQ(ProgIDFromCLSID(clsid, &progId), S_OK);
        EXPECT_EQ(std::u16string(progId), u"ComTest.Tally");
        // The string was allocated for the caller, who frees it with the COM task allocator.
        CoTaskMemFree(progId);
        IDispatch* object = nullptr;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&object)),
                  S_OK);
        Outcome out;
        Call(out, object, u"Add", DISPATCH_METHOD, {Var(3)});
        // A new object starts from 0, so 3 shows that the clients share the class but not an
        // object.
        EXPECT_EQ(out.result.lVal, 3);
        object->Release();
        CoUninitialize();
    });
    second.join();
    first->Release();
}

TEST_F(TallyServer, ClassFactoryAndUnloading) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"ComTest.Tally", &clsid), S_OK);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    // GetModuleHandleA takes no reference on the module, so this pointer is good only while
    // something else keeps the server loaded. It is not used after the first CoFreeUnusedLibraries
    // below.
    auto canUnload = reinterpret_cast<HRESULT (*)()>(
        GetProcAddress(GetModuleHandleA("tally"), "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_FALSE) << "a factory is held";
    // Any IUnknown will do as the outer object, since the class refuses aggregation altogether;
    // the factory is simply at hand.
    IUnknown* outer = factory;
    IUnknown* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&object)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(
        factory->CreateInstance(nullptr, IID_IClassFactory, reinterpret_cast<void**>(&object)),
        E_NOINTERFACE);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)),
              S_OK);
    // The lock has to keep the server loaded by itself, which the next check shows once the
    // factory and the object have been released.
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    factory->Release();
    object->Release();
    EXPECT_EQ(canUnload(), S_FALSE) << "the server is locked";
    ASSERT_EQ(factory->LockServer(FALSE), S_OK); // a factory is static: it outlives references
    EXPECT_EQ(canUnload(), S_OK);

    // This time a living object holds the server, with no factory or lock involved. The same
    // CoFreeUnusedLibraries call has no effect before its release and unloads the module after it.
    IDispatch* alive = Create();
    CoFreeUnusedLibraries();
    EXPECT_NE(GetModuleHandleA("tally"), nullptr) << "an object is alive";
    alive->Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(GetModuleHandleA("tally"), nullptr);
    // The server loads again on the next request.
    IDispatch* again = Create();
    ASSERT_NE(again, nullptr);
    again->Release();
}

TEST_F(TallyServer, ActivationFailuresAndALocalServerInProcess) {
    // Written as text, this is {1234ABCD-0001-0002-0304-05060708090A}: the eight bytes 3 to 10
    // become 0304 and 05060708090A. The registry key set below must spell it the same way.
    const CLSID local = {0x1234ABCD, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(local, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    // A class whose server file is gone.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT,
                           "CLSID\\{1234ABCD-0001-0002-0304-05060708090A}\\InProcServer32", REG_SZ,
                           "/nowhere/libgone.so", 0),
              ERROR_SUCCESS);
    // The class is now found in the registry, so the error moves from an unregistered class to a
    // file that cannot be loaded.
    EXPECT_EQ(CoCreateInstance(local, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_DLLNOTFOUND);

    // A program serving a class registers its factory; clients asking for a local server get it.
    CLSID tallyClsid{};
    ASSERT_EQ(CLSIDFromProgID(u"ComTest.Tally", &tallyClsid), S_OK);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(tallyClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    DWORD cookie = 0;
    // Tally's factory is published under the other CLSID. Registration is by context, so asking
    // for a local server finds this entry and does not touch the InProcServer32 key above.
    ASSERT_EQ(
        CoRegisterClassObject(local, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
        S_OK);
    // The registration keeps its own reference, so the class stays available after this release.
    factory->Release();
    ITally* tally = nullptr;
    ASSERT_EQ(CoCreateInstance(local, nullptr, CLSCTX_LOCAL_SERVER, IID_ITally,
                               reinterpret_cast<void**>(&tally)),
              S_OK);
    LONG total = 0;
    EXPECT_EQ(tally->Add(1, &total), S_OK);
    tally->Release();
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie is good for one revocation.
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    // The dead InProcServer32 key is still there but does not count for a local server, so the
    // class is unregistered again in this context.
    EXPECT_EQ(CoCreateInstance(local, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);

    // This thread never initialises COM, so activation is refused although the class is registered
    // and the test's own thread is initialised.
    std::thread uninitialised([&] {
        IUnknown* none = nullptr;
        EXPECT_EQ(CoCreateInstance(tallyClsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   reinterpret_cast<void**>(&none)),
                  CO_E_NOTINITIALIZED);
    });
    uninitialised.join();
}

TEST_F(TallyServer, TypeLibraryThroughTheRegistry) {
    ITypeLib* lib = nullptr;
    ASSERT_EQ(LoadRegTypeLib(LIBID_TallyLib, 1, 0, 0, &lib), S_OK)
        << "a lower minor version will do";
    EXPECT_EQ(lib->GetTypeInfoCount(), 3u);
    lib->Release();
    // Version 1.2 is registered. The major version must match exactly and the minor must be at
    // least the one asked for: 1.0 is met by 1.2, while 1.3 and 2.0 are not.
    EXPECT_EQ(LoadRegTypeLib(LIBID_TallyLib, 1, 3, 0, &lib), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(LoadRegTypeLib(LIBID_TallyLib, 2, 0, 0, &lib), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(DefaultValue("Interface\\{5D1A0C31-7B2E-4C11-9A40-0123456789A0}"), "ITally");
}

} // namespace
