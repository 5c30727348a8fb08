// CCmdTarget as a COM object: reference counting and QueryInterface through interface maps.
#include "platform/mfc/cmdtarget.h"

namespace {

// Asked for by FromIDispatch: a CCmdTarget answers it with itself (no reference is added), so
// an interface pointer leads back to its object whichever nested part it came from.
const IID kIidCmdTargetSelf = {
    0x8C3E2A10, 0x5F47, 0x4B0D, {0x9E, 0x11, 0x6A, 0x2B, 0x7C, 0x3D, 0x40, 0x51}};

} // namespace

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap() {
    static const AFX_INTERFACEMAP_ENTRY entries[] = {{nullptr, static_cast<size_t>(-1)}};
    static const AFX_INTERFACEMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const {
    return GetThisInterfaceMap();
}

LPUNKNOWN CCmdTarget::GetInterfaceHook(const void*) {
    return nullptr;
}

LPUNKNOWN CCmdTarget::GetInterface(const void* iid) {
    if (!iid) return nullptr;
    if (LPUNKNOWN hooked = GetInterfaceHook(iid)) return hooked;
    const IID& wanted = *static_cast<const IID*>(iid);
    const bool anyOne = wanted == IID_IUnknown;
    for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_INTERFACEMAP_ENTRY* e = map->pEntry; e && e->piid; ++e) {
            if (anyOne || *static_cast<const IID*>(e->piid) == wanted)
                return reinterpret_cast<LPUNKNOWN>(reinterpret_cast<BYTE*>(this) + e->nOffset);
        }
    }
    return nullptr;
}

DWORD CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj) {
    if (!ppvObj) return static_cast<DWORD>(E_POINTER);
    *ppvObj = nullptr;
    if (iid && *static_cast<const IID*>(iid) == kIidCmdTargetSelf) {
        *ppvObj = this;
        return S_OK;
    }
    LPUNKNOWN found = GetInterface(iid);
    if (!found) return static_cast<DWORD>(E_NOINTERFACE);
    found->AddRef();
    *ppvObj = found;
    return S_OK;
}

DWORD CCmdTarget::InternalAddRef() {
    return static_cast<DWORD>(++m_dwRef);
}

DWORD CCmdTarget::InternalRelease() {
    if (m_dwRef == 0) return 0; // released too often: nothing left to release
    const long left = --m_dwRef;
    if (left == 0) OnFinalRelease();
    return static_cast<DWORD>(left);
}

DWORD CCmdTarget::ExternalQueryInterface(const void* iid, LPVOID* ppvObj) {
    if (m_pOuterUnknown && !(iid && *static_cast<const IID*>(iid) == kIidCmdTargetSelf))
        return static_cast<DWORD>(
            m_pOuterUnknown->QueryInterface(*static_cast<const IID*>(iid), ppvObj));
    return InternalQueryInterface(iid, ppvObj);
}

DWORD CCmdTarget::ExternalAddRef() {
    return m_pOuterUnknown ? m_pOuterUnknown->AddRef() : InternalAddRef();
}

DWORD CCmdTarget::ExternalRelease() {
    return m_pOuterUnknown ? m_pOuterUnknown->Release() : InternalRelease();
}

LPUNKNOWN CCmdTarget::GetControllingUnknown() {
    return m_pOuterUnknown ? m_pOuterUnknown : GetInterface(&IID_IUnknown);
}

LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
    auto* dispatch = reinterpret_cast<LPDISPATCH>(GetInterface(&IID_IDispatch));
    if (dispatch && bAddRef) dispatch->AddRef();
    return dispatch;
}

CCmdTarget* CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch) {
    if (!lpDispatch) return nullptr;
    void* self = nullptr;
    if (FAILED(lpDispatch->QueryInterface(kIidCmdTargetSelf, &self))) return nullptr;
    return static_cast<CCmdTarget*>(self);
}

void CCmdTarget::OnFinalRelease() {
    delete this;
}
