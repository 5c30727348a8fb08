// platform::ProgramClassFactory: the class object of a server whose factory lives as long as the
// program (a static object registered with CoRegisterClassObject or handed out by
// DllGetClassObject). Its reference count counts nothing and it is never freed; QueryInterface
// answers IUnknown and IClassFactory; CreateInstance refuses aggregation, makes a new object
// through the maker it was built with and hands out the interface asked for, giving the maker's
// reference back (an interface the object refuses frees it); LockServer does nothing. Each
// operation costs what the maker costs, nothing more.
#pragma once

#include "platform/ole/objbase.h"

namespace platform {

class SUITE_EXPORT ProgramClassFactory final : public IClassFactory {
  public:
    // Makes a new object holding one reference into *made (which starts null), or answers why
    // it cannot (a failure code, *made left null).
    typedef HRESULT (*Maker)(IUnknown** made);

    explicit ProgramClassFactory(Maker maker);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

  private:
    Maker maker_;
};

} // namespace platform
