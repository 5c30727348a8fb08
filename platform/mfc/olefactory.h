// COleObjectFactory: the class factory of a creatable class, and the module-level OLE helpers
// of the class library (AfxDllGetClassObject, AfxDllCanUnloadNow, AfxOleLockApp, AfxOleInit,
// AfxOleRegisterServerClass).
//
// A factory is a static object (IMPLEMENT_OLECREATE) made when its module loads: its
// constructor puts it in the process's list of factories under its module (the module whose
// code constructs it), and its destructor takes it out. The module-level calls act on the
// factories and the object count of the calling module, which a trailing argument names (its
// default is the calling module itself, so code written as the documentation shows needs no
// argument). RegisterAll makes a program's factories known to COM (CoRegisterClassObject, how a
// "local server" serves its classes here) and marks a library's as registered;
// UpdateRegistryAll writes (or removes) the registry entries of every factory of the module.
// Costs: the module-level calls are linear in the number of factories in the process.
#pragma once

#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/exception.h"
#include "platform/ole/objbase.h"
#include "platform/win/module.h"

class SUITE_EXPORT COleObjectFactory : public CCmdTarget {
    DECLARE_DYNAMIC(COleObjectFactory)
  public:
    COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                      LPCSTR lpszProgID, HMODULE hOwner = platform::ThisModule());
    ~COleObjectFactory() override;
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    BOOL IsRegistered() const { return m_bRegistered; }
    REFCLSID GetClassID() const { return m_clsid; }

    BOOL Register();
    void Revoke();
    static BOOL RegisterAll(HMODULE hOwner = platform::ThisModule());
    static void RevokeAll(HMODULE hOwner = platform::ThisModule());
    // Every factory of the module registers (or unregisters) itself; FALSE when any failed.
    static BOOL UpdateRegistryAll(BOOL bRegister = TRUE, HMODULE hOwner = platform::ThisModule());
    // Writes the class's keys (AfxOleRegisterServerClass) or removes them.
    virtual BOOL UpdateRegistry(BOOL bRegister);

    // A new object of the class (its run-time class's CreateObject); null when none can be had.
    virtual CCmdTarget* OnCreateObject();

    // The factories of the process, in the order they were made.
    COleObjectFactory* m_pNextFactory = nullptr;
    DWORD m_dwRegister = 0; // the CoRegisterClassObject cookie
    CLSID m_clsid;
    CRuntimeClass* m_pRuntimeClass;
    BOOL m_bMultiInstance;
    LPCSTR m_lpszProgID;
    BOOL m_bRegistered = FALSE;
    HMODULE m_hOwner;

    static COleObjectFactory* FirstFactory();

  protected:
    // Factories are static: the last release leaves them alone.
    void OnFinalRelease() override {}

    BEGIN_INTERFACE_PART(ClassFactory, IClassFactory)
    STDMETHOD(CreateInstance)(LPUNKNOWN pUnkOuter, REFIID riid, LPVOID* ppvObject) override;
    STDMETHOD(LockServer)(BOOL fLock) override;
    END_INTERFACE_PART(ClassFactory)

    DECLARE_INTERFACE_MAP()
};

#define DECLARE_OLECREATE(class_name)                                                              \
  public:                                                                                          \
    static COleObjectFactory factory;                                                              \
    static const GUID guid;

#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)  \
    const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                   \
    COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE,      \
                                          external_name);

// The kinds of server AfxOleRegisterServerClass knows; an automation object's keys are the same
// for all of them here.
enum OLE_APPTYPE {
    OAT_UNKNOWN = -1,
    OAT_INPLACE_SERVER = 0,
    OAT_SERVER = 1,
    OAT_CONTAINER = 2,
    OAT_DISPATCH_OBJECT = 3,
    OAT_DOC_OBJECT_SERVER = 4,
    OAT_DOC_OBJECT_CONTAINER = 5,
};

// Locks the module while an object lives (DllCanUnloadNow answers S_FALSE meanwhile).
SUITE_EXPORT void AfxOleLockApp(HMODULE hOwner = platform::ThisModule());
SUITE_EXPORT void AfxOleUnlockApp(HMODULE hOwner = platform::ThisModule());
SUITE_EXPORT BOOL AfxOleCanExitApp(HMODULE hOwner = platform::ThisModule());
// CoInitialize for the calling thread; TRUE when COM is ready.
SUITE_EXPORT BOOL AfxOleInit();
// The factory of the module for `rclsid` is asked for `riid`; CLASS_E_CLASSNOTAVAILABLE when
// the module has none.
SUITE_EXPORT HRESULT AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv,
                                          HMODULE hOwner = platform::ThisModule());
// S_FALSE while an object of the module is alive (AfxOleLockApp) or one of its factories is
// held by someone; else S_OK.
SUITE_EXPORT HRESULT AfxDllCanUnloadNow(HMODULE hOwner = platform::ThisModule());
// Writes under HKEY_CLASSES_ROOT: <ProgID> = long type name; <ProgID>\CLSID = {clsid};
// CLSID\{clsid} = long type name; CLSID\{clsid}\ProgID = <ProgID>; and the server's file:
// CLSID\{clsid}\InProcServer32 for a library, LocalServer32 for a program (the short path of
// GetModuleFileName). FALSE when a key cannot be written.
SUITE_EXPORT BOOL AfxOleRegisterServerClass(REFCLSID clsid, LPCSTR lpszClassName,
                                            LPCSTR lpszShortTypeName, LPCSTR lpszLongTypeName,
                                            OLE_APPTYPE nAppType = OAT_SERVER,
                                            LPCSTR* rglpszRegister = nullptr,
                                            LPCSTR* rglpszOverwrite = nullptr, int nIconIndex = 0,
                                            LPCSTR lpszLocalFilterName = nullptr,
                                            HMODULE hOwner = platform::ThisModule());
// Removes the keys AfxOleRegisterServerClass wrote.
SUITE_EXPORT BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID);
// Registers the type library in the module's "TYPELIB" resource (RegisterTypeLib).
SUITE_EXPORT BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid,
                                        LPCSTR pszFileName = nullptr, LPCSTR pszHelpDir = nullptr);

// An OLE failure carried as an exception (thrown as a pointer, as the library's exceptions are).
class SUITE_EXPORT COleException : public CException {
    DECLARE_DYNAMIC(COleException)
  public:
    SCODE m_sc = S_OK;
    // The SCODE an exception stands for (E_OUTOFMEMORY for a memory exception, E_UNEXPECTED
    // for any other that is not an OLE one).
    static SCODE Process(const CException* pAnyException);
};
[[noreturn]] SUITE_EXPORT void AfxThrowOleException(SCODE sc);
