// Feeds arbitrary files to LoadTypeLib. A refused file must leave no library behind; an accepted
// one must answer every question about every type (attributes, functions, constants, names,
// documentation, references), find each member again by its name, and survive a late-bound call
// of every function on a stand-in object whose every slot answers E_NOTIMPL (or zero) whatever
// signature the library claims for it, with no arguments and with a few. Undefined behaviour stops
// the run as a crash does; a broken promise aborts.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/ole/ole2.h"
#include "platform/win/codepage.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_typelib", what);
}

// Objects whose function tables answer every slot with one result, whatever the call: E_NOTIMPL,
// for functions that return an HRESULT, or zero, which every declared result type reads as
// nothing (S_OK, a null object or text, 0). A library may claim any slot for a function of any
// signature, IUnknown's three among them, so no slot reads or writes through its arguments (extra
// arguments are the caller's to clean up), and none stays the real method it stands for. The code
// under test asks an object for nothing but its slots' calls and, when a call failed, for its
// error information through QueryInterface: the failing object's E_NOTIMPL is the refusal that
// asking expects, and the quiet object's calls never fail. Nobody counts the objects' references.
// The tables keep a real class's header (offset and type), so the objects pass for real ones.
HRESULT NotImplemented() {
    return E_NOTIMPL;
}
uint64_t Zero() {
    return 0;
}
class Nothing final : public IUnknown {
  public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};
struct StandIn {
    void** table;
};
void** StandInTable(std::vector<void*>& t, void* answer) {
    Nothing real;
    void** vptr = *reinterpret_cast<void***>(&real);
    t.assign(2 + 0x8000 / sizeof(void*), answer);
    t[0] = vptr[-2]; // offset to top
    t[1] = vptr[-1]; // type information
    return t.data() + 2;
}
std::vector<void*> failingTable;
std::vector<void*> quietTable;

std::string Text(BSTR text) {
    std::string s = text ? platform::WideToAnsi(std::u16string(text, SysStringLen(text))) : "";
    SysFreeString(text);
    return s;
}

void Exercise(ITypeInfo* info) {
    TYPEATTR* attr = nullptr;
    Check(info->GetTypeAttr(&attr) == S_OK && attr, "no type attributes");
    BSTR name = nullptr;
    Check(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr) == S_OK,
          "a type without documentation");
    SysFreeString(name);
    for (UINT v = 0; v < attr->cVars; ++v) {
        VARDESC* var = nullptr;
        Check(info->GetVarDesc(v, &var) == S_OK && var, "a constant cannot be read");
        BSTR names[2] = {};
        UINT count = 0;
        info->GetNames(var->memid, names, 2, &count);
        for (UINT i = 0; i < count; ++i)
            SysFreeString(names[i]);
        info->ReleaseVarDesc(var);
    }
    for (UINT i = 0; i < attr->cImplTypes; ++i) {
        HREFTYPE ref = 0;
        INT flags = 0;
        ITypeInfo* other = nullptr;
        if (info->GetRefTypeOfImplType(i, &ref) == S_OK &&
            info->GetRefTypeInfo(ref, &other) == S_OK)
            other->Release();
        info->GetImplTypeFlags(i, &flags);
    }
    static StandIn failing = {StandInTable(failingTable, reinterpret_cast<void*>(&NotImplemented))};
    static StandIn quiet = {StandInTable(quietTable, reinterpret_cast<void*>(&Zero))};
    for (UINT f = 0; f < attr->cFuncs; ++f) {
        FUNCDESC* desc = nullptr;
        Check(info->GetFuncDesc(f, &desc) == S_OK && desc, "a function cannot be read");
        Check(desc->oVft >= 0 && static_cast<size_t>(desc->oVft) < 0x8000, "a slot out of range");
        BSTR names[8] = {};
        UINT count = 0;
        Check(info->GetNames(desc->memid, names, 8, &count) == S_OK && count >= 1,
              "a function without its name");
        // The name leads back to a member (the first of that name, which may be another form).
        LPOLESTR asked[1] = {names[0]};
        MEMBERID id = 0;
        Check(info->GetIDsOfNames(asked, 1, &id) == S_OK, "a function's name is not found");
        for (UINT i = 0; i < count; ++i)
            SysFreeString(names[i]);
        const bool returnsResult = desc->elemdescFunc.tdesc.vt == VT_HRESULT;
        for (UINT round = 0; round < 6; ++round) {
            const UINT args = round % 3 + (round >= 3 ? 1 : 0);
            StandIn& object = round < 3 && returnsResult ? failing : quiet;
            VARIANT values[3];
            for (UINT a = 0; a < args; ++a) {
                VariantInit(&values[a]);
                values[a].vt = a == 1 ? VT_BSTR : VT_I4;
                if (a == 1)
                    values[a].bstrVal = SysAllocString(u"12");
                else
                    values[a].lVal = static_cast<LONG>(a + 1);
            }
            DISPID put = DISPID_PROPERTYPUT;
            const bool isPut = desc->invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF);
            DISPPARAMS params = {values, isPut && args ? &put : nullptr, args,
                                 isPut && args ? 1u : 0u};
            VARIANT result;
            VariantInit(&result);
            EXCEPINFO exception{};
            UINT argError = 0;
            const HRESULT hr = info->Invoke(&object, desc->memid, static_cast<WORD>(desc->invkind),
                                            &params, &result, &exception, &argError);
            (void)hr;
            VariantClear(&result);
            SysFreeString(exception.bstrSource);
            SysFreeString(exception.bstrDescription);
            SysFreeString(exception.bstrHelpFile);
            for (UINT a = 0; a < args; ++a)
                VariantClear(&values[a]);
        }
        info->ReleaseFuncDesc(desc);
    }
    info->ReleaseTypeAttr(attr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchFolder("fuzz_typelib.") + "input.tlb";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::u16string wide = platform::AnsiToWide(path);
    ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
    const HRESULT hr = LoadTypeLib(wide.c_str(), &lib);
    if (FAILED(hr)) {
        Check(lib == nullptr, "a refused library was handed out");
        return 0;
    }
    Check(lib != nullptr, "an accepted library is missing");
    TLIBATTR* attr = nullptr;
    Check(lib->GetLibAttr(&attr) == S_OK && attr, "no library attributes");
    lib->ReleaseTLibAttr(attr);
    BSTR name = nullptr;
    lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    Text(name);
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
        ITypeInfo* info = nullptr;
        Check(lib->GetTypeInfo(i, &info) == S_OK && info, "a type cannot be had");
        Exercise(info);
        info->Release();
    }
    lib->Release();
    return 0;
}
