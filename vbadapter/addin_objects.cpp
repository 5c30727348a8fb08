// The add-in's COM objects: the connection and the click sink (each an outer object with its
// standard dispatch object and an inner object with the vtable interface), their class factories
// and the library's entry points.
#include "vbadapter/addin_objects.h"

#include <cstring>
#include <new>

#include "platform/win/codepage.h"
#include "platform/win/module.h"
#include "vbadapter/adapter_app.h"
#include "vbadapter/vb4_client.h"

namespace {

// The add-in's type library: the registered one, else the file "vbadapter.tlb" beside the
// library.
ITypeLib* LoadAddInLibrary() {
    ITypeLib* library = nullptr;
    // The caller owns the returned reference, whichever of the two ways produced it.
    if (SUCCEEDED(LoadRegTypeLib(kAddInTypeLibraryId, 1, 0, 1033, &library))) return library;
    char path[4096] = "";
    const DWORD length = GetModuleFileNameA(platform::ThisModule(), path, sizeof path);
    std::string file(path, length);
    // Everything after the last slash is exchanged for the type library's name: "/a/b/x.dll" gives
    // "/a/b/vbadapter.tlb". Without a slash the bare name is left, which is then looked up as a
    // relative path.
    const size_t slash = file.rfind('/');
    file =
        (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + "vbadapter.tlb";
    const std::u16string wide = platform::AnsiToWide(file);
    if (SUCCEEDED(LoadTypeLib(wide.c_str(), &library))) return library;
    return nullptr;
}

// ---- The click sink ----------------------------------------------------------------------------

class ClickTest final : public IUnknown {
  public:
    // Returns the object with a count of zero, so the caller must take a reference before anything
    // can call Release. The memory comes from CoTaskMemAlloc, which is why the object is built
    // with placement new and taken down by Destroy instead of delete.
    static ClickTest* Create() {
        void* memory = CoTaskMemAlloc(sizeof(ClickTest));
        if (!memory) return nullptr;
        auto* made = new (memory) ClickTest;
        // The dispatch object is aggregated: this object is its controlling unknown, and
        // late-bound calls end in the vtable of m_inner. What comes back is its private unknown,
        // which only this object may hold.
        made->m_pDispatch = CreateTypeInfoDispatch(kClickSinkInterfaceId, made, &made->m_inner);
        if (!made->m_pDispatch) {
            // Works on the half-made object too, since Destroy skips a null m_pDispatch.
            made->Destroy();
            return nullptr;
        }
        return made;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // The outer pointer is the object's COM identity. Inner forwards its queries here, so a
        // client gets the same IUnknown from whichever interface it asks.
        if (iid == IID_IUnknown) {
            *object = static_cast<IUnknown*>(this);
        } else if (iid == IID_IDispatch || iid == kClickSinkDispatchId) {
            // Returns without AddRef: the aggregated IDispatch counts its references on this
            // object, so the query has already added one.
            return m_pDispatch->QueryInterface(IID_IDispatch, object);
        } else if (iid == kClickSinkInterfaceId) {
            *object = static_cast<IClickTest*>(&m_inner);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local because the member is gone once Destroy has run.
        const ULONG left = --m_refs;
        if (left == 0) Destroy();
        return left;
    }

  private:
    // Carries the vtable interface but no count of its own. It is a member of the outer object and
    // lives exactly as long, so all three IUnknown methods go to the outer one.
    class Inner final : public IClickTest {
      public:
        explicit Inner(ClickTest* outer) : m_pOuter(outer) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
            return m_pOuter->QueryInterface(iid, object);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return m_pOuter->AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return m_pOuter->Release(); }
        HRESULT STDMETHODCALLTYPE InvokeClick(LONG* result) override {
            // Without a stored handler the click is answered with 0 and still succeeds; a caller
            // that does not want the answer may pass null.
            const LONG answer = m_pOuter->m_pfnHandler ? m_pOuter->m_pfnHandler() : 0;
            if (result) *result = answer;
            return S_OK;
        }
        int STDMETHODCALLTYPE SetClickCallback(MENUCLICKHANDLER handler) override {
            if (!handler) return 0;
            m_pOuter->m_pfnHandler = handler;
            return 1;
        }

      private:
        ClickTest* m_pOuter;
    };

    ClickTest() : m_inner(this) {}
    // Frees the object; nothing is posted to the calling thread.
    void Destroy() {
        // The dispatch object's inner unknown holds no reference on this object.
        IUnknown* dispatch = m_pDispatch;
        m_pDispatch = nullptr;
        if (dispatch) dispatch->Release();
        // Destructor and memory are released separately, matching the placement new in Create;
        // delete would hand the block to the wrong allocator.
        this->~ClickTest();
        CoTaskMemFree(this);
    }

    ULONG m_refs = 0;
    IUnknown* m_pDispatch = nullptr;
    Inner m_inner;
    MENUCLICKHANDLER m_pfnHandler = nullptr;
};

// ---- Class factories ---------------------------------------------------------------------------

template <class Object> class ClassFactory final : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    // Needs a static Create in the object class that returns an object with a count of zero, or
    // null. Any failure there, including a type library that cannot be loaded, is reported as
    // E_OUTOFMEMORY.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        Object* made = Object::Create();
        if (!made) return E_OUTOFMEMORY;
        // Holds the object during the query. On success the count goes 0, 1, 2 and back to 1, the
        // client's reference; on failure it goes 0, 1, 0 and the object is freed.
        made->AddRef();
        const HRESULT hr = made->QueryInterface(iid, object);
        made->Release(); // on failure this frees the object
        return hr;
    }
    // Locks are not counted; DllCanUnloadNow goes by the application's flag alone.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  private:
    // Starts at one, which is the reference AddInGetClassObject hands to its caller without a
    // further AddRef.
    ULONG m_refs = 1;
};

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    return AddInGetClassObject(clsid, iid, object);
}

HRESULT DllCanUnloadNow() {
    return VBAdapterCanUnload() ? S_OK : S_FALSE;
}

struct Exports {
    Exports() {
        // Static, so the table outlives the constructor that registers it.
        static const platform::ModuleExport table[] = {
            {0, "DllGetClassObject", reinterpret_cast<FARPROC>(&DllGetClassObject)},
            {0, "DllCanUnloadNow", reinterpret_cast<FARPROC>(&DllCanUnloadNow)},
        };
        platform::RegisterModuleExports(platform::ThisModule(), table,
                                        sizeof table / sizeof table[0]);
    }
} exports;

} // namespace

IUnknown* CreateTypeInfoDispatch(REFIID iid, IUnknown* outer, void* object) {
    ITypeLib* library = LoadAddInLibrary();
    if (!library) return nullptr;
    ITypeInfo* info = nullptr;
    const HRESULT found = library->GetTypeInfoOfGuid(iid, &info);
    // Each reference is given up as soon as the next object has been made from it; the dispatch
    // object keeps its own on the type description.
    library->Release();
    if (FAILED(found) || !info) return nullptr;
    IUnknown* dispatch = nullptr;
    const HRESULT made = CreateStdDispatch(outer, object, info, &dispatch);
    info->Release();
    return SUCCEEDED(made) ? dispatch : nullptr;
}

HRESULT AddInGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    // Cleared before any check, so that a caller never finds a stale pointer after a failure. The
    // class is tested before the interface, and a null result pointer last.
    if (object) *object = nullptr;
    if (clsid != kAddInConnectClassId && clsid != kClickTestClassId) return E_FAIL;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    if (!object) return E_POINTER;
    IClassFactory* factory = nullptr;
    if (clsid == kAddInConnectClassId)
        factory = new (std::nothrow) ClassFactory<CAddInConnect>;
    else
        factory = new (std::nothrow) ClassFactory<ClickTest>;
    if (!factory) return E_OUTOFMEMORY;
    *object = factory;
    return S_OK;
}

// ---- The connection object ---------------------------------------------------------------------

class CAddInConnect::Inner final : public IAddInConnect {
  public:
    explicit Inner(CAddInConnect* outer) : m_pOuter(outer) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        return m_pOuter->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOuter->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_pOuter->Release(); }
    HRESULT STDMETHODCALLTYPE ConnectAddIn(IDispatch* application) override {
        return m_pOuter->Connect(application);
    }
    HRESULT STDMETHODCALLTYPE DisconnectAddIn(LONG mode) override {
        return m_pOuter->Disconnect(mode);
    }

  private:
    // A plain pointer, not a counted one: the outer object owns this one, and a reference back
    // would keep both alive for good.
    CAddInConnect* m_pOuter;
};

// Like the click sink, returns an object with a count of zero. The outer object is made first
// because the inner one needs its address, and the dispatch object last because it needs both.
CAddInConnect* CAddInConnect::Create() {
    void* memory = CoTaskMemAlloc(sizeof(CAddInConnect));
    if (!memory) return nullptr;
    auto* made = new (memory) CAddInConnect;
    void* innerMemory = CoTaskMemAlloc(sizeof(Inner));
    if (!innerMemory) {
        // The destructor skips members that are still null, so it serves for each stage of an
        // unfinished object; on the later exit it also frees the inner object.
        made->~CAddInConnect();
        CoTaskMemFree(made);
        return nullptr;
    }
    made->m_pInner = new (innerMemory) Inner(made);
    made->m_pDispatch = CreateTypeInfoDispatch(kAddInConnectInterfaceId, made,
                                               static_cast<IAddInConnect*>(made->m_pInner));
    if (!made->m_pDispatch) {
        made->~CAddInConnect();
        CoTaskMemFree(made);
        return nullptr;
    }
    return made;
}

CAddInConnect::~CAddInConnect() {
    // Released without a disconnection: what the connection made goes now.
    delete m_pApp;
    m_pApp = nullptr;
    if (m_pAdapter) DropAdapter();
    // Goes before the inner object, because the dispatch object holds a plain pointer to that
    // object's vtable.
    if (m_pDispatch) m_pDispatch->Release();
    if (m_pInner) {
        // Built by placement new in task memory, so it is destroyed and freed in two steps.
        m_pInner->~Inner();
        CoTaskMemFree(m_pInner);
    }
}

HRESULT CAddInConnect::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown) {
        *object = static_cast<IUnknown*>(this);
    } else if (iid == IID_IDispatch || iid == kAddInConnectDispatchId) {
        // The aggregated IDispatch has already counted on this object, so AddRef below must not
        // run as well.
        return m_pDispatch->QueryInterface(IID_IDispatch, object);
    } else if (iid == kAddInConnectInterfaceId) {
        *object = static_cast<IAddInConnect*>(m_pInner);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CAddInConnect::AddRef() {
    return ++m_refs;
}

ULONG CAddInConnect::Release() {
    const ULONG left = --m_refs;
    if (left == 0) {
        // Frees the object; nothing is posted to the calling thread, which is the environment's.
        this->~CAddInConnect();
        CoTaskMemFree(this);
    }
    return left;
}
