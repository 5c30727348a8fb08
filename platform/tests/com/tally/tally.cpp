// The COM tests' in-process server: the class Tally ("ComTest.Tally") with the dual interface
// ITally, built on the class library's OLE support (interface maps, COleObjectFactory) and late
// bound through its own type library (resource "TYPELIB" 1 of this module).
//
// Exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer. Every
// living Tally (and enumerator) locks the module, so DllCanUnloadNow answers S_FALSE meanwhile.
#include <string>

#include "platform/mfc/mfc.h"
#include "platform/ole/ole2.h"
#include "platform/win/codepage.h"
#include "tally.h"

namespace {

// Error results of Fail: an interface-specific code per caller's number.
HRESULT FailureCode(long code) {
    return static_cast<HRESULT>(0x80040200u | (static_cast<ULONG>(code) & 0xFF));
}

BSTR Text(const std::u16string& text) {
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// The type information of ITally from the registered library, else this module's resource.
HRESULT LoadTallyInfo(ITypeInfo** info) {
    ITypeLib* lib = nullptr;
    HRESULT hr = LoadRegTypeLib(LIBID_TallyLib, 1, 2, 0, &lib);
    if (FAILED(hr)) hr = LoadTypeLib(u"tally", &lib);
    if (FAILED(hr)) return hr;
    hr = lib->GetTypeInfoOfGuid(IID_ITally, info);
    lib->Release();
    return hr;
}

} // namespace

// An enumerator over a copy of an array of VARIANTs.
class CTallyEnum : public CCmdTarget {
  public:
    explicit CTallyEnum(SAFEARRAY* items) {
        SafeArrayCopy(items, &m_items);
        AfxOleLockApp();
    }
    ~CTallyEnum() override {
        SafeArrayDestroy(m_items);
        AfxOleUnlockApp();
    }
    ULONG Count() const { return m_items ? m_items->rgsabound[0].cElements : 0; }

    SAFEARRAY* m_items = nullptr;
    ULONG m_next = 0;

    BEGIN_INTERFACE_PART(Enum, IEnumVARIANT)
    STDMETHOD(Next)(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched);
    STDMETHOD(Skip)(ULONG celt);
    STDMETHOD(Reset)();
    STDMETHOD(Clone)(IEnumVARIANT** ppEnum);
    END_INTERFACE_PART(Enum)

    DECLARE_INTERFACE_MAP()
};

BEGIN_INTERFACE_MAP(CTallyEnum, CCmdTarget)
INTERFACE_PART(CTallyEnum, IID_IEnumVARIANT, Enum)
END_INTERFACE_MAP()

ULONG CTallyEnum::XEnum::AddRef() {
    METHOD_PROLOGUE(CTallyEnum, Enum)
    return pThis->ExternalAddRef();
}
ULONG CTallyEnum::XEnum::Release() {
    METHOD_PROLOGUE(CTallyEnum, Enum)
    return pThis->ExternalRelease();
}
HRESULT CTallyEnum::XEnum::QueryInterface(REFIID iid, LPVOID* ppvObj) {
    METHOD_PROLOGUE(CTallyEnum, Enum)
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}
HRESULT CTallyEnum::XEnum::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
    METHOD_PROLOGUE(CTallyEnum, Enum)
    if (pCeltFetched) *pCeltFetched = 0;
    ULONG copied = 0;
    for (; copied < celt && pThis->m_next + copied < pThis->Count(); ++copied) {
        LONG index = static_cast<LONG>(pThis->m_next + copied);
        VariantInit(&rgVar[copied]);
        HRESULT hr = SafeArrayGetElement(pThis->m_items, &index, &rgVar[copied]);
        if (FAILED(hr)) return hr;
    }
    pThis->m_next += copied;
    if (pCeltFetched) *pCeltFetched = copied;
    return copied == celt ? S_OK : S_FALSE;
}
HRESULT CTallyEnum::XEnum::Skip(ULONG celt) {
    METHOD_PROLOGUE(CTallyEnum, Enum)
    pThis->m_next += celt;
    if (pThis->m_next < pThis->Count()) return S_OK;
    pThis->m_next = pThis->Count();
    return S_FALSE;
}
HRESULT CTallyEnum::XEnum::Reset() {
    METHOD_PROLOGUE(CTallyEnum, Enum)
    pThis->m_next = 0;
    return S_OK;
}
HRESULT CTallyEnum::XEnum::Clone(IEnumVARIANT** ppEnum) {
    METHOD_PROLOGUE(CTallyEnum, Enum)
    if (!ppEnum) return E_POINTER;
    auto* copy = new CTallyEnum(pThis->m_items);
    copy->m_next = pThis->m_next;
    *ppEnum = &copy->m_xEnum;
    return S_OK;
}

class CTally : public CCmdTarget {
    DECLARE_DYNCREATE(CTally)
    DECLARE_OLECREATE(CTally)
  public:
    CTally() { AfxOleLockApp(); }
    ~CTally() override {
        if (m_peer) m_peer->Release();
        if (m_info) m_info->Release();
        AfxOleUnlockApp();
    }

    HRESULT Info(ITypeInfo** info) {
        if (!m_info) {
            HRESULT hr = LoadTallyInfo(&m_info);
            if (FAILED(hr)) return hr;
        }
        *info = m_info;
        return S_OK;
    }

    LONG m_value = 0;
    std::u16string m_name;
    VARIANT_BOOL m_flag = VARIANT_FALSE;
    ITally* m_peer = nullptr;
    ITypeInfo* m_info = nullptr;

    BEGIN_INTERFACE_PART(Tally, ITally)
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo);
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    STDMETHOD(GetIDsOfNames)
    (REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    STDMETHOD(Invoke)
    (DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    STDMETHOD(get_Value)(LONG* result);
    STDMETHOD(put_Value)(LONG value);
    STDMETHOD(get_Name)(BSTR* result);
    STDMETHOD(put_Name)(BSTR value);
    STDMETHOD(get_Ratio)(DOUBLE* result);
    STDMETHOD(get_Flag)(VARIANT_BOOL* result);
    STDMETHOD(put_Flag)(VARIANT_BOOL value);
    STDMETHOD(get_Peer)(ITally** result);
    STDMETHOD(putref_Peer)(ITally* value);
    STDMETHOD(Add)(LONG amount, LONG* total);
    STDMETHOD(Swap)(LONG* number, BSTR* text);
    STDMETHOD(Describe)(VARIANT what, VARIANT suffix, BSTR* text);
    STDMETHOD(Scale)(DOUBLE factor, LONG times, DOUBLE* result);
    STDMETHOD(Fail)(LONG code);
    STDMETHOD(Sum)(SAFEARRAY* values, LONG* total);
    STDMETHOD(Styled)(TallyStyle style, LONG* result);
    STDMETHOD(CreateChild)(ITally** child);
    STDMETHOD(get__NewEnum)(IUnknown** items);
    STDMETHOD(Clear)();
    STDMETHOD(get_Broken)(LONG* result);
    END_INTERFACE_PART(Tally)

    BEGIN_INTERFACE_PART(SupportErrorInfo, ISupportErrorInfo)
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid);
    END_INTERFACE_PART(SupportErrorInfo)

    DECLARE_INTERFACE_MAP()
};

IMPLEMENT_DYNCREATE(CTally, CCmdTarget)
IMPLEMENT_OLECREATE(CTally, "ComTest.Tally", 0x5D1A0C32, 0x7B2E, 0x4C11, 0x9A, 0x40, 0x01, 0x23,
                    0x45, 0x67, 0x89, 0xA0)

BEGIN_INTERFACE_MAP(CTally, CCmdTarget)
INTERFACE_PART(CTally, IID_IDispatch, Tally)
INTERFACE_PART(CTally, IID_ITally, Tally)
INTERFACE_PART(CTally, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

ULONG CTally::XTally::AddRef() {
    METHOD_PROLOGUE(CTally, Tally)
    return pThis->ExternalAddRef();
}
ULONG CTally::XTally::Release() {
    METHOD_PROLOGUE(CTally, Tally)
    return pThis->ExternalRelease();
}
HRESULT CTally::XTally::QueryInterface(REFIID iid, LPVOID* ppvObj) {
    METHOD_PROLOGUE(CTally, Tally)
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}
HRESULT CTally::XTally::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 1;
    return S_OK;
}
HRESULT CTally::XTally::GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) {
    METHOD_PROLOGUE(CTally, Tally)
    if (iTInfo != 0) return TYPE_E_ELEMENTNOTFOUND;
    if (!ppTInfo) return E_POINTER;
    HRESULT hr = pThis->Info(ppTInfo);
    if (SUCCEEDED(hr)) (*ppTInfo)->AddRef();
    return hr;
}
HRESULT CTally::XTally::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                      DISPID* rgDispId) {
    METHOD_PROLOGUE(CTally, Tally)
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* info = nullptr;
    HRESULT hr = pThis->Info(&info);
    return FAILED(hr) ? hr : DispGetIDsOfNames(info, rgszNames, cNames, rgDispId);
}
HRESULT CTally::XTally::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                               DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                               UINT* puArgErr) {
    METHOD_PROLOGUE(CTally, Tally)
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* info = nullptr;
    HRESULT hr = pThis->Info(&info);
    if (FAILED(hr)) return hr;
    return DispInvoke(static_cast<ITally*>(this), info, dispIdMember, wFlags, pDispParams,
                      pVarResult, pExcepInfo, puArgErr);
}
HRESULT CTally::XTally::get_Value(LONG* result) {
    METHOD_PROLOGUE(CTally, Tally)
    *result = pThis->m_value;
    return S_OK;
}
HRESULT CTally::XTally::put_Value(LONG value) {
    METHOD_PROLOGUE(CTally, Tally)
    pThis->m_value = value;
    return S_OK;
}
HRESULT CTally::XTally::get_Name(BSTR* result) {
    METHOD_PROLOGUE(CTally, Tally)
    *result = Text(pThis->m_name);
    return *result ? S_OK : E_OUTOFMEMORY;
}
HRESULT CTally::XTally::put_Name(BSTR value) {
    METHOD_PROLOGUE(CTally, Tally)
    pThis->m_name.assign(value ? value : u"", SysStringLen(value));
    return S_OK;
}
HRESULT CTally::XTally::get_Ratio(DOUBLE* result) {
    METHOD_PROLOGUE(CTally, Tally)
    *result = pThis->m_value / 4.0;
    return S_OK;
}
HRESULT CTally::XTally::get_Flag(VARIANT_BOOL* result) {
    METHOD_PROLOGUE(CTally, Tally)
    *result = pThis->m_flag;
    return S_OK;
}
HRESULT CTally::XTally::put_Flag(VARIANT_BOOL value) {
    METHOD_PROLOGUE(CTally, Tally)
    pThis->m_flag = value;
    return S_OK;
}
HRESULT CTally::XTally::get_Peer(ITally** result) {
    METHOD_PROLOGUE(CTally, Tally)
    *result = pThis->m_peer;
    if (*result) (*result)->AddRef();
    return S_OK;
}
HRESULT CTally::XTally::putref_Peer(ITally* value) {
    METHOD_PROLOGUE(CTally, Tally)
    if (value) value->AddRef();
    if (pThis->m_peer) pThis->m_peer->Release();
    pThis->m_peer = value;
    return S_OK;
}
HRESULT CTally::XTally::Add(LONG amount, LONG* total) {
    METHOD_PROLOGUE(CTally, Tally)
    pThis->m_value += amount;
    *total = pThis->m_value;
    return S_OK;
}
HRESULT CTally::XTally::Swap(LONG* number, BSTR* text) {
    METHOD_PROLOGUE(CTally, Tally)
    const LONG oldNumber = *number;
    *number = pThis->m_value;
    pThis->m_value = oldNumber;
    std::u16string incoming(*text ? *text : u"", SysStringLen(*text));
    SysFreeString(*text);
    *text = Text(pThis->m_name);
    pThis->m_name = incoming;
    return S_OK;
}
HRESULT CTally::XTally::Describe(VARIANT what, VARIANT suffix, BSTR* text) {
    VARIANT asText;
    VariantInit(&asText);
    HRESULT hr = VariantChangeType(&asText, &what, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    std::u16string out(asText.bstrVal ? asText.bstrVal : u"", SysStringLen(asText.bstrVal));
    VariantClear(&asText);
    if (!(suffix.vt == VT_ERROR && suffix.scode == DISP_E_PARAMNOTFOUND)) {
        hr = VariantChangeType(&asText, &suffix, 0, VT_BSTR);
        if (FAILED(hr)) return hr;
        out += u"-";
        out.append(asText.bstrVal ? asText.bstrVal : u"", SysStringLen(asText.bstrVal));
        VariantClear(&asText);
    }
    *text = Text(out);
    return S_OK;
}
HRESULT CTally::XTally::Scale(DOUBLE factor, LONG times, DOUBLE* result) {
    *result = factor * times;
    return S_OK;
}
HRESULT CTally::XTally::Fail(LONG code) {
    if (code < 0) return E_FAIL; // a failure without error information
    ICreateErrorInfo* create = nullptr;
    HRESULT hr = CreateErrorInfo(&create);
    if (FAILED(hr)) return hr;
    const std::u16string description =
        platform::AnsiToWide("Tally failed with " + std::to_string(code));
    create->SetGUID(IID_ITally);
    create->SetSource(const_cast<LPOLESTR>(u"ComTest.Tally"));
    create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    create->SetHelpFile(const_cast<LPOLESTR>(u"tally.hlp"));
    create->SetHelpContext(static_cast<DWORD>(code));
    IErrorInfo* info = nullptr;
    hr = create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    create->Release();
    if (FAILED(hr)) return hr;
    SetErrorInfo(0, info);
    info->Release();
    return FailureCode(code);
}
HRESULT CTally::XTally::Sum(SAFEARRAY* values, LONG* total) {
    *total = 0;
    if (!values) return S_OK;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(values, 1, &low);
    SafeArrayGetUBound(values, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        LONG item = 0;
        HRESULT hr = SafeArrayGetElement(values, &i, &item);
        if (FAILED(hr)) return hr;
        *total += item;
    }
    return S_OK;
}
HRESULT CTally::XTally::Styled(TallyStyle style, LONG* result) {
    *result = static_cast<LONG>(style) * 10;
    return S_OK;
}
HRESULT CTally::XTally::CreateChild(ITally** child) {
    METHOD_PROLOGUE(CTally, Tally)
    auto* made = new CTally;
    made->m_value = pThis->m_value + 1;
    *child = &made->m_xTally; // the creation reference goes to the caller
    return S_OK;
}
HRESULT CTally::XTally::get__NewEnum(IUnknown** items) {
    METHOD_PROLOGUE(CTally, Tally)
    SAFEARRAY* values = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    if (!values) return E_OUTOFMEMORY;
    for (LONG i = 0; i < 3; ++i) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = pThis->m_value + i;
        SafeArrayPutElement(values, &i, &v);
    }
    auto* made = new CTallyEnum(values);
    SafeArrayDestroy(values);
    *items = &made->m_xEnum;
    return S_OK;
}

HRESULT CTally::XTally::Clear() {
    METHOD_PROLOGUE(CTally, Tally)
    pThis->m_value = 0;
    return S_OK;
}
HRESULT CTally::XTally::get_Broken(LONG* result) {
    *result = 1; // written before the failure: the caller gets nothing of it
    return Fail(9);
}

ULONG CTally::XSupportErrorInfo::AddRef() {
    METHOD_PROLOGUE(CTally, SupportErrorInfo)
    return pThis->ExternalAddRef();
}
ULONG CTally::XSupportErrorInfo::Release() {
    METHOD_PROLOGUE(CTally, SupportErrorInfo)
    return pThis->ExternalRelease();
}
HRESULT CTally::XSupportErrorInfo::QueryInterface(REFIID iid, LPVOID* ppvObj) {
    METHOD_PROLOGUE(CTally, SupportErrorInfo)
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}
HRESULT CTally::XSupportErrorInfo::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IID_ITally ? S_OK : S_FALSE;
}

// ---- Library entry points --------------------------------------------------------------------

namespace {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    return AfxDllGetClassObject(clsid, iid, object);
}

HRESULT DllCanUnloadNow() {
    return AfxDllCanUnloadNow();
}

HRESULT DllRegisterServer() {
    if (!COleObjectFactory::UpdateRegistryAll(TRUE)) return SELFREG_E_CLASS;
    return AfxOleRegisterTypeLib(platform::ThisModule(), LIBID_TallyLib) ? S_OK : SELFREG_E_CLASS;
}

HRESULT DllUnregisterServer() {
    COleObjectFactory::UpdateRegistryAll(FALSE);
    UnRegisterTypeLib(LIBID_TallyLib, 1, 2, 0, SYS_WIN32);
    return S_OK;
}

struct Exports {
    Exports() {
        static const platform::ModuleExport table[] = {
            {0, "DllGetClassObject", reinterpret_cast<FARPROC>(&DllGetClassObject)},
            {0, "DllCanUnloadNow", reinterpret_cast<FARPROC>(&DllCanUnloadNow)},
            {0, "DllRegisterServer", reinterpret_cast<FARPROC>(&DllRegisterServer)},
            {0, "DllUnregisterServer", reinterpret_cast<FARPROC>(&DllUnregisterServer)},
        };
        platform::RegisterModuleExports(platform::ThisModule(), table,
                                        sizeof table / sizeof table[0]);
        COleObjectFactory::RegisterAll();
    }
} exports;

} // namespace
