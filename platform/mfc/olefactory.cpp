// Class factories of the class library and the module-level OLE helpers.
#include "platform/mfc/olefactory.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/ole/oaidl.h"
#include "platform/win/codepage.h"
#include "platform/win/fileops.h"
#include "platform/win/winreg.h"

// Links class factories into one process-wide list and serves COM from it for several modules,
// told apart by HMODULE. A factory joins the list when constructed; a program then hands its
// factories to COM through RegisterAll, while a DLL is asked for one through AfxDllGetClassObject.
// Either way the client reaches the embedded class factory, whose CreateInstance makes the object
// and turns a CException into a result code. Lock counts per module share the list's mutex and
// help decide whether a program may exit or a DLL unload. The remaining helpers maintain the
// registry entries by which COM finds a server.
IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)
IMPLEMENT_DYNAMIC(COleException, CException)

namespace {

struct FactoryList {
    // Recursive, so a call made while walking the list may take the lock again on the same thread.
    std::recursive_mutex mutex;
    COleObjectFactory* first = nullptr;
    std::map<HMODULE, long> locks; // AfxOleLockApp counts per module
};

// Lives as long as the process: factories of modules unloaded at exit take themselves out.
FactoryList& Factories() {
    // Created on first use, so factories that are global objects can link themselves in whatever
    // the order of static initialization.
    static FactoryList* const list = new FactoryList;
    return *list;
}

bool IsProgram(HMODULE module) {
    return module == GetModuleHandleA(nullptr);
}

std::string ClsidText(REFCLSID clsid) {
    // Braced GUID text has 32 hex digits, 4 hyphens and 2 braces, 38 characters, and the
    // terminator makes 39.
    char text[39];
    platform::GuidToText(clsid, text);
    return text;
}

bool SetText(const std::string& key, const std::string& value) {
    // RegSetValueA writes the key's default value and creates the key if it is missing.
    return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(),
                        static_cast<DWORD>(value.size())) == ERROR_SUCCESS;
}

// Deletes a key of HKEY_CLASSES_ROOT with everything below it.
void DeleteTree(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return;
    char name[256];
    // The index stays 0 because each deleted child moves the next one into first place.
    while (RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS) {
        const std::string child = path + "\\" + name;
        HKEY probe = nullptr;
        DeleteTree(child);
        if (RegOpenKeyA(HKEY_CLASSES_ROOT, child.c_str(), &probe) == ERROR_SUCCESS) {
            RegCloseKey(probe);
            break; // could not be deleted: stop rather than loop
        }
    }
    RegCloseKey(key);
    // Comes after the children because RegDeleteKeyA does not remove a key that still has subkeys.
    RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
}

} // namespace

// ---- COleObjectFactory ----------------------------------------------------------------------

BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
INTERFACE_PART(COleObjectFactory, IID_IClassFactory, ClassFactory)
END_INTERFACE_MAP()

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass,
                                     BOOL bMultiInstance, LPCSTR lpszProgID, HMODULE hOwner)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance),
      m_lpszProgID(lpszProgID), m_hOwner(hOwner) {
    FactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    // Walks the links rather than the nodes, so an empty list needs no special case and the new
    // factory goes to the end.
    COleObjectFactory** link = &list.first;
    while (*link)
        link = &(*link)->m_pNextFactory;
    *link = this;
}

COleObjectFactory::~COleObjectFactory() {
    // COM has to give up its class object before the factory it points to is destroyed.
    Revoke();
    FactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    for (COleObjectFactory** link = &list.first; *link; link = &(*link)->m_pNextFactory) {
        if (*link == this) {
            *link = m_pNextFactory;
            break;
        }
    }
}

COleObjectFactory* COleObjectFactory::FirstFactory() {
    return Factories().first;
}

BOOL COleObjectFactory::Register() {
    if (m_bRegistered) return TRUE;
    // Only a program registers class objects with COM; a factory in a DLL is just marked, since
    // clients get it through AfxDllGetClassObject.
    if (IsProgram(m_hOwner)) {
        // With REGCLS_SINGLEUSE a class object serves one client and COM starts another process
        // for the next; REGCLS_MULTIPLEUSE lets one process serve them all.
        const DWORD flags = m_bMultiInstance ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE;
        if (FAILED(CoRegisterClassObject(m_clsid, &m_xClassFactory, CLSCTX_LOCAL_SERVER, flags,
                                         &m_dwRegister)))
            return FALSE;
    }
    m_bRegistered = TRUE;
    return TRUE;
}

void COleObjectFactory::Revoke() {
    if (!m_bRegistered) return;
    if (m_dwRegister) CoRevokeClassObject(m_dwRegister);
    m_dwRegister = 0;
    m_bRegistered = FALSE;
}

BOOL COleObjectFactory::RegisterAll(HMODULE hOwner) {
    FactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    BOOL ok = TRUE;
    // Goes on after a failure, so one factory that cannot register does not hold back the others;
    // the result is TRUE only if all of them succeeded.
    for (COleObjectFactory* f = list.first; f; f = f->m_pNextFactory)
        if (f->m_hOwner == hOwner && !f->Register()) ok = FALSE;
    return ok;
}

void COleObjectFactory::RevokeAll(HMODULE hOwner) {
    FactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    for (COleObjectFactory* f = list.first; f; f = f->m_pNextFactory)
        if (f->m_hOwner == hOwner) f->Revoke();
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister, HMODULE hOwner) {
    FactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    BOOL ok = TRUE;
    for (COleObjectFactory* f = list.first; f; f = f->m_pNextFactory)
        if (f->m_hOwner == hOwner && !f->UpdateRegistry(bRegister)) ok = FALSE;
    return ok;
}

BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister) {
    if (!m_lpszProgID) return TRUE; // a class without a ProgID is not registered
    if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
    // The ProgID doubles as the type name, so it is also the readable text stored under both keys.
    return AfxOleRegisterServerClass(m_clsid, m_lpszProgID, m_lpszProgID, m_lpszProgID,
                                     OAT_DISPATCH_OBJECT, nullptr, nullptr, 0, nullptr, m_hOwner);
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
    // The derivation test is what makes the downcast below valid, as CreateObject returns a plain
    // CObject pointer. The result is also null when the class has no creation function.
    if (!m_pRuntimeClass || !m_pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)))
        return nullptr;
    return static_cast<CCmdTarget*>(m_pRuntimeClass->CreateObject());
}

// The embedded interface keeps no count of its own: references go to the factory that contains it,
// which the prologue supplies as pThis.
ULONG COleObjectFactory::XClassFactory::AddRef() {
    METHOD_PROLOGUE_EX(COleObjectFactory, ClassFactory)
    return pThis->ExternalAddRef();
}

ULONG COleObjectFactory::XClassFactory::Release() {
    METHOD_PROLOGUE_EX(COleObjectFactory, ClassFactory)
    return pThis->ExternalRelease();
}

HRESULT COleObjectFactory::XClassFactory::QueryInterface(REFIID iid, LPVOID* ppvObj) {
    METHOD_PROLOGUE_EX(COleObjectFactory, ClassFactory)
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

HRESULT COleObjectFactory::XClassFactory::CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid,
                                                         LPVOID* ppvObject) {
    METHOD_PROLOGUE_EX(COleObjectFactory, ClassFactory)
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    CCmdTarget* object = nullptr;
    try {
        object = pThis->OnCreateObject();
    } catch (CException* e) {
        // The code is read out before Delete, after which the exception must not be used.
        const HRESULT hr = COleException::Process(e);
        e->Delete();
        return hr;
    }
    if (!object) return E_OUTOFMEMORY;
    // If the object lacks the requested interface, the query adds no reference, so the release
    // below drops the creation reference and the failure code goes back to the client.
    const HRESULT hr = static_cast<HRESULT>(object->ExternalQueryInterface(&riid, ppvObject));
    // The creation reference goes; the caller holds the one the query added.
    object->InternalRelease();
    return hr;
}

HRESULT COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
    METHOD_PROLOGUE_EX(COleObjectFactory, ClassFactory)
    if (fLock)
        AfxOleLockApp(pThis->m_hOwner);
    else
        AfxOleUnlockApp(pThis->m_hOwner);
    return S_OK;
}

// ---- Module-level helpers -------------------------------------------------------------------

void AfxOleLockApp(HMODULE hOwner) {
    FactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    ++list.locks[hOwner];
}

void AfxOleUnlockApp(HMODULE hOwner) {
    FactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    auto it = list.locks.find(hOwner);
    // An entry exists only while its count is positive: after two locks the first unlock leaves 1,
    // and the second reaches 0 and erases it. An unlock without an entry does nothing.
    if (it != list.locks.end() && --it->second <= 0) list.locks.erase(it);
}

BOOL AfxOleCanExitApp(HMODULE hOwner) {
    FactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    // Tests for the presence of an entry, which relies on AfxOleUnlockApp erasing it at zero.
    return list.locks.count(hOwner) == 0;
}

BOOL AfxOleInit() {
    // CoInitialize returns S_FALSE when the thread is already initialized, which still counts as
    // success here.
    return SUCCEEDED(CoInitialize(nullptr));
}

HRESULT AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv, HMODULE hOwner) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    FactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    // The owner must match as well as the class id, because modules sharing this list must not
    // answer for each other. The first match in construction order wins.
    for (COleObjectFactory* f = list.first; f; f = f->m_pNextFactory)
        if (f->m_hOwner == hOwner && f->m_clsid == rclsid)
            return static_cast<HRESULT>(f->ExternalQueryInterface(&riid, ppv));
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AfxDllCanUnloadNow(HMODULE hOwner) {
    FactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    if (list.locks.count(hOwner)) return S_FALSE;
    // A factory with a single reference counts as idle; a second one means that a client still
    // holds it. Created objects are not looked at, so one keeps the DLL loaded only through a
    // lock.
    for (COleObjectFactory* f = list.first; f; f = f->m_pNextFactory)
        if (f->m_hOwner == hOwner && f->m_dwRef > 1) return S_FALSE;
    return S_OK;
}

BOOL AfxOleRegisterServerClass(REFCLSID clsid, LPCSTR lpszClassName, LPCSTR,
                               LPCSTR lpszLongTypeName, OLE_APPTYPE, LPCSTR*, LPCSTR*, int, LPCSTR,
                               HMODULE hOwner) {
    if (!lpszClassName || !*lpszClassName) return FALSE;
    const std::string progId = lpszClassName;
    const std::string typeName = lpszLongTypeName ? lpszLongTypeName : progId;
    const std::string key = "CLSID\\" + ClsidText(clsid);
    char file[4096];
    const DWORD length = GetModuleFileNameA(hOwner, file, sizeof file);
    // A length equal to the buffer size means the path was cut off, and a truncated path must not
    // be registered.
    if (length == 0 || length >= sizeof file) return FALSE;
    std::string server = file;
    char shortPath[4096];
    const DWORD shortLength = GetShortPathNameA(file, shortPath, sizeof shortPath);
    // GetShortPathNameA returns 0 on failure and the needed size when the buffer is too small; in
    // both cases the long path stays.
    if (shortLength > 0 && shortLength < sizeof shortPath) server = shortPath;
    const char* serverKey = IsProgram(hOwner) ? "\\LocalServer32" : "\\InProcServer32";
    // Stops at the first write that fails and leaves the earlier ones in place. For a ProgID
    // "App.Doc" the keys are App.Doc, CLSID\{id}, App.Doc\CLSID, CLSID\{id}\ProgID and the server
    // key with the module path.
    return SetText(progId, typeName) && SetText(key, typeName) &&
           SetText(progId + "\\CLSID", ClsidText(clsid)) && SetText(key + "\\ProgID", progId) &&
           SetText(key + serverKey, server);
}

BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID) {
    DeleteTree("CLSID\\" + ClsidText(clsid));
    // An empty ProgID must be skipped, since an empty path would name HKEY_CLASSES_ROOT itself.
    if (pszProgID && *pszProgID) DeleteTree(pszProgID);
    return TRUE;
}

BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName,
                           LPCSTR pszHelpDir) {
    char file[4096];
    if (pszFileName) {
        std::snprintf(file, sizeof file, "%s", pszFileName);
    } else {
        const DWORD length = GetModuleFileNameA(hInstance, file, sizeof file);
        if (length == 0 || length >= sizeof file) return FALSE;
    }
    const std::u16string path = platform::AnsiToWide(file);
    ITypeLib* lib = nullptr;
    if (FAILED(LoadTypeLib(path.c_str(), &lib))) return FALSE;
    TLIBATTR* attr = nullptr;
    lib->GetLibAttr(&attr);
    // The file must hold the library the caller named; otherwise hr keeps E_INVALIDARG and nothing
    // is registered.
    const bool same = attr && attr->guid == tlid;
    lib->ReleaseTLibAttr(attr);
    HRESULT hr = E_INVALIDARG;
    if (same) {
        const std::u16string help = platform::AnsiToWide(pszHelpDir ? pszHelpDir : "");
        hr = RegisterTypeLib(lib, path.c_str(), pszHelpDir ? help.c_str() : nullptr);
    }
    lib->Release();
    return SUCCEEDED(hr);
}

// ---- COleException --------------------------------------------------------------------------

SCODE COleException::Process(const CException* pAnyException) {
    if (!pAnyException) return E_UNEXPECTED;
    // An OLE exception carries its own code, so a value given to AfxThrowOleException during
    // object creation reaches the client of CreateInstance unchanged.
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(pAnyException)->m_sc;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
    return E_UNEXPECTED;
}

void AfxThrowOleException(SCODE sc) {
    // Thrown by pointer, so whoever catches it must dispose of it with Delete, as CreateInstance
    // does.
    auto* e = new COleException;
    e->m_sc = sc;
    throw e;
}
