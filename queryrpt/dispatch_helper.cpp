// The automation objects' common base: type information, late binding and ISupportErrorInfo.
#include "queryrpt/dispatch_helper.h"

#include <string>

#include "platform/win/codepage.h"
#include "platform/win/module.h"

// Implements the IDispatch work of automation objects by handing it to the type information of one
// interface. SetDispatchIds names the interface and its type library; TypeInfo loads the
// description on first use and keeps it in m_typeInfo, from which names are resolved and calls
// invoked. The nested XSupportErrorInfo forwards its calls to the object that contains it.
IMPLEMENT_DYNAMIC(CDispatchHelper, CCmdTarget)

BEGIN_INTERFACE_MAP(CDispatchHelper, CCmdTarget)
INTERFACE_PART(CDispatchHelper, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

CDispatchHelper::CDispatchHelper() = default;

// Gives back the one reference that TypeInfo keeps.
CDispatchHelper::~CDispatchHelper() {
    if (m_typeInfo) m_typeInfo->Release();
}

// S_FALSE is a success code too, so callers must compare with S_OK instead of using SUCCEEDED.
HRESULT CDispatchHelper::InterfaceSupportsErrorInfo(const GUID& iid) const {
    return SameGuid(iid, *m_interfaceId) ? S_OK : S_FALSE;
}

// Keeps the address of interfaceId, not a copy, so the GUID must outlive the object. Call it
// before the first use of the type information: a description already kept in m_typeInfo is not
// replaced.
void CDispatchHelper::SetDispatchIds(const GUID& interfaceId) {
    m_interfaceId = &interfaceId;
    m_libraryId = &LIBID_QEngine;
    m_major = kQEngineMajorVersion;
    m_minor = kQEngineMinorVersion;
}

// The pointer handed out is borrowed: m_typeInfo holds the reference, and a caller that passes it
// on must add its own. A failure is not remembered, so the next call tries to load again.
[[gnu::noinline]] HRESULT CDispatchHelper::TypeInfo(ITypeInfo** out) {
    if (!m_typeInfo) {
        ITypeLib* library = nullptr;
        HRESULT hr = LoadRegTypeLib(*m_libraryId, static_cast<WORD>(m_major),
                                    static_cast<WORD>(m_minor), 0, &library);
        if (FAILED(hr)) {
            // Not registered: the type library resource of the module the engine is in, by
            // the module's name.
            const char* module = platform::ModuleName(platform::ThisModule());
            const std::u16string name = platform::AnsiToWide(module ? module : "");
            hr = LoadTypeLib(module ? name.c_str() : nullptr, &library);
            if (FAILED(hr)) return hr;
        }
        hr = library->GetTypeInfoOfGuid(*m_interfaceId, &m_typeInfo);
        // The library can go at once, because a type information object keeps its containing
        // library alive.
        library->Release();
        if (FAILED(hr)) {
            m_typeInfo = nullptr;
            return hr;
        }
    }
    *out = m_typeInfo;
    return S_OK;
}

HRESULT CDispatchHelper::DispatchGetTypeInfo(UINT index, ITypeInfo** out) {
    // There is a single description per object, so 0 is the only valid index.
    if (index != 0) return TYPE_E_ELEMENTNOTFOUND;
    if (!out) return E_POINTER;
    *out = nullptr;
    ITypeInfo* info = nullptr;
    const HRESULT hr = TypeInfo(&info);
    if (FAILED(hr)) return hr;
    // The caller of GetTypeInfo releases what it gets; without this extra reference it would use
    // up the one in m_typeInfo.
    info->AddRef();
    *out = info;
    return S_OK;
}

HRESULT CDispatchHelper::DispatchGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count,
                                               DISPID* ids) {
    if (!SameGuid(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* info = nullptr;
    const HRESULT hr = TypeInfo(&info);
    if (FAILED(hr)) return hr;
    return DispGetIDsOfNames(info, names, count, ids);
}

// ITypeInfo::Invoke calls through the vtable of dual, so dual must point to the very interface
// given to SetDispatchIds.
HRESULT CDispatchHelper::DispatchInvoke(void* dual, DISPID member, REFIID iid, WORD flags,
                                        DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                        UINT* argumentError) {
    if (!SameGuid(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    // Every call but the first finds the type information kept: the call goes straight on.
    ITypeInfo* info = m_typeInfo;
    if (!info) {
        const HRESULT hr = TypeInfo(&info);
        if (FAILED(hr)) return hr;
    }
    return info->Invoke(dual, member, flags, params, result, exception, argumentError);
}

// The nested part has no count of its own: METHOD_PROLOGUE finds the containing object as pThis,
// and the reference is counted there.
ULONG CDispatchHelper::XSupportErrorInfo::AddRef() {
    METHOD_PROLOGUE(CDispatchHelper, SupportErrorInfo)
    return pThis->ExternalAddRef();
}

ULONG CDispatchHelper::XSupportErrorInfo::Release() {
    METHOD_PROLOGUE(CDispatchHelper, SupportErrorInfo)
    return pThis->ExternalRelease();
}

HRESULT CDispatchHelper::XSupportErrorInfo::QueryInterface(REFIID iid, LPVOID* out) {
    METHOD_PROLOGUE(CDispatchHelper, SupportErrorInfo)
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, out));
}

HRESULT CDispatchHelper::XSupportErrorInfo::InterfaceSupportsErrorInfo(REFIID iid) {
    METHOD_PROLOGUE(CDispatchHelper, SupportErrorInfo)
    return pThis->InterfaceSupportsErrorInfo(iid);
}
