// COM: apartments (CoInitialize), task memory, class factories and object creation.
//
// Activation: CoGetClassObject looks for a class object first among those registered in this
// process with CoRegisterClassObject (how a "local server" serves its classes here: the server
// registers them in-process, and a client asking for CLSCTX_LOCAL_SERVER gets them directly),
// then, for CLSCTX_INPROC_SERVER, under HKEY_CLASSES_ROOT\CLSID\{clsid}\InProcServer32: the
// default value names the server file, which is loaded with LoadLibrary (once; later requests
// reuse it) and asked through its export DllGetClassObject. CoFreeUnusedLibraries unloads the
// servers whose DllCanUnloadNow answers S_OK.
//
// Order: a thread calls CoInitialize(Ex) before any creation call and CoUninitialize once per
// successful CoInitialize; creation without it gives CO_E_NOTINITIALIZED. Costs: a creation
// reads the registry store (a file read only when the file changed) and loads the server the
// first time.
#pragma once

#include <cstddef>

#include "platform/ole/unknwn.h"

typedef enum tagCLSCTX {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
} CLSCTX;
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL                                                                                 \
    (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

typedef enum tagCOINIT {
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_MULTITHREADED = 0x0,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
} COINIT;

typedef enum tagREGCLS {
    REGCLS_SINGLEUSE = 0,
    REGCLS_MULTIPLEUSE = 1,
    REGCLS_MULTI_SEPARATE = 2,
    REGCLS_SUSPENDED = 4,
} REGCLS;

#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8L)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9L)
#define CO_E_APPNOTFOUND ((HRESULT)0x800401F5L)
#define CO_E_OBJNOTREG ((HRESULT)0x800401FBL)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define REGDB_E_READREGDB ((HRESULT)0x80040150L)
#define REGDB_E_WRITEREGDB ((HRESULT)0x80040151L)
#define REGDB_E_KEYMISSING ((HRESULT)0x80040152L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)

extern "C" {
SUITE_EXPORT extern const IID IID_IClassFactory;
SUITE_EXPORT extern const IID IID_IMalloc;
}

struct IClassFactory : public IUnknown {
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    STDMETHOD(LockServer)(BOOL fLock) = 0;

  protected:
    ~IClassFactory() = default;
};
typedef IClassFactory* LPCLASSFACTORY;

// The task allocator (CoGetMalloc); the same blocks as CoTaskMemAlloc.
struct IMalloc : public IUnknown {
    STDMETHOD_(void*, Alloc)(size_t cb) = 0;
    STDMETHOD_(void*, Realloc)(void* pv, size_t cb) = 0;
    STDMETHOD_(void, Free)(void* pv) = 0;
    STDMETHOD_(size_t, GetSize)(void* pv) = 0;
    STDMETHOD_(int, DidAlloc)(void* pv) = 0;
    STDMETHOD_(void, HeapMinimize)() = 0;

  protected:
    ~IMalloc() = default;
};
typedef IMalloc* LPMALLOC;

// What a server library exports.
typedef HRESULT (*LPFNGETCLASSOBJECT)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT (*LPFNCANUNLOADNOW)();

extern "C" {
// S_OK for the first call on a thread, S_FALSE for a nested one; each successful call is matched
// by one CoUninitialize.
SUITE_EXPORT HRESULT CoInitialize(LPVOID reserved);
SUITE_EXPORT HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
// The last one of a thread releases the class objects the thread registered and unloads the
// servers that agree to go (CoFreeUnusedLibraries).
SUITE_EXPORT void CoUninitialize();

SUITE_EXPORT HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, LPVOID serverInfo,
                                      REFIID iid, LPVOID* object);
SUITE_EXPORT HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID iid,
                                      LPVOID* object);
// Makes a class object known to this process; the cookie revokes it.
SUITE_EXPORT HRESULT CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN object, DWORD clsContext,
                                           DWORD flags, LPDWORD cookie);
SUITE_EXPORT HRESULT CoRevokeClassObject(DWORD cookie);
SUITE_EXPORT void CoFreeUnusedLibraries();

// HKEY_CLASSES_ROOT\<ProgID>\CLSID and HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID.
SUITE_EXPORT HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
// The ProgID in task memory.
SUITE_EXPORT HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

// Task memory: blocks of the C heap that any module may free.
SUITE_EXPORT LPVOID CoTaskMemAlloc(size_t size);
SUITE_EXPORT LPVOID CoTaskMemRealloc(LPVOID block, size_t size);
SUITE_EXPORT void CoTaskMemFree(LPVOID block);
SUITE_EXPORT HRESULT CoGetMalloc(DWORD memContext, LPMALLOC* malloc);

// A number that tells the calling thread apart from every other thread that has asked in this
// process: the same on each call from one thread, never 0, and not reused after a thread ends.
SUITE_EXPORT DWORD CoGetCurrentProcess();
}
