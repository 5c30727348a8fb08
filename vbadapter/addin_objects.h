// The add-in's COM objects (internal): the connection object and the click sink, each an outer
// object with its reference count and standard dispatch object and an inner object with the
// vtable interface; their class factories; the standard dispatch built from the add-in's type
// library.
#pragma once

#include "platform/ole/ole2.h"
#include "vbadapter/addin.h"
#include "vbadapter/ide_wrappers.h"
#include "vbadapter.h" // generated from vbadapter.idl

class CVB4ClntDesc;

// The click sink's vtable interface: the described part, then the callback setter, which the
// type library leaves out.
struct IClickTest : public IClickSink {
    // Stores the handler: 1; a null handler changes nothing and gives 0.
    virtual int STDMETHODCALLTYPE SetClickCallback(MENUCLICKHANDLER handler) = 0;

  protected:
    ~IClickTest() = default;
};

// The library's class objects (DllGetClassObject).
HRESULT AddInGetClassObject(REFCLSID clsid, REFIID iid, void** object);

// A standard dispatch object over `object` (an interface of the add-in's type library), answering
// for `outer`; null when the library or the interface's description cannot be had.
IUnknown* CreateTypeInfoDispatch(REFIID iid, IUnknown* outer, void* object);

// The connection: connects the add-in to the environment and disconnects it.
class CAddInConnect final : public IUnknown {
  public:
    static CAddInConnect* Create();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT Connect(IDispatch* application);
    HRESULT Disconnect(long mode);

  private:
    class Inner;
    CAddInConnect() = default;
    ~CAddInConnect();
    // Takes the adapter out of the forms generator and the process map (only where it is this
    // connection's own) and deletes it.
    void DropAdapter();

    ULONG m_refs = 0;
    IUnknown* m_pDispatch = nullptr;
    Inner* m_pInner = nullptr;
    CVB4ClntDesc* m_pAdapter = nullptr;
    VBApplication* m_pApp = nullptr;
    VBMenu* m_pSubMenu = nullptr; // the sub-menu this connection added, owned by m_pApp's tree
};

// The handler of the "Form Wizard..." line: forward engineering in the process's adapter.
LONG OnFormWizardClick();
