// The class object of a program-lifetime factory (see program_class_factory.h).
#include "platform/ole/program_class_factory.h"

#include "platform/ole/oleauto.h"

namespace platform {

ProgramClassFactory::ProgramClassFactory(Maker maker) : maker_(maker) {}

HRESULT ProgramClassFactory::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
}

// The factory outlives every client: the counts only tell a caller that it is still there.
ULONG ProgramClassFactory::AddRef() {
    return 2;
}

ULONG ProgramClassFactory::Release() {
    return 1;
}

HRESULT ProgramClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    IUnknown* made = nullptr;
    HRESULT hr = maker_(&made);
    if (FAILED(hr)) return hr;
    hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
}

HRESULT ProgramClassFactory::LockServer(BOOL) {
    return S_OK;
}

} // namespace platform
