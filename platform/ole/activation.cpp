// COM apartments and activation: CoInitialize, the class table of CoRegisterClassObject, the
// in-process servers found through the registry, and ProgIDs.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ole/objbase.h"
#include "platform/win/codepage.h"
#include "platform/win/module.h"
#include "platform/win/winreg.h"

namespace {

thread_local int initCount = 0;

struct Registration {
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;
    DWORD context;
    DWORD flags;
    std::thread::id owner;
};

struct Server {
    std::string path;
    HMODULE module;
    LPFNGETCLASSOBJECT getClassObject;
    LPFNCANUNLOADNOW canUnloadNow; // may be null: such a server stays loaded
};

struct ComState {
    std::mutex mutex;
    std::vector<Registration> classes;
    DWORD lastCookie = 0;
    std::vector<Server> servers;
};

ComState& State() {
    static ComState* const state = new ComState;
    return *state;
}

// The default value of a key under HKEY_CLASSES_ROOT, or false.
bool ReadClassesText(const std::string& path, std::string* text) {
    char buffer[1024];
    LONG size = sizeof buffer;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, path.c_str(), buffer, &size) != ERROR_SUCCESS)
        return false;
    *text = buffer;
    return true;
}

std::string ClsidKey(REFCLSID clsid) {
    char text[39];
    platform::GuidToText(clsid, text);
    return std::string("CLSID\\") + text;
}

// The class object registered in this process for the class and context, with a reference.
IUnknown* RegisteredClassObject(REFCLSID clsid, DWORD context) {
    ComState& state = State();
    std::lock_guard lock(state.mutex);
    for (auto it = state.classes.begin(); it != state.classes.end(); ++it) {
        if (it->clsid != clsid || !(it->context & context)) continue;
        IUnknown* object = it->object;
        object->AddRef();
        // A single-use registration serves one request.
        if (it->flags == REGCLS_SINGLEUSE && (it->context & CLSCTX_LOCAL_SERVER)) {
            it->context &= ~static_cast<DWORD>(CLSCTX_LOCAL_SERVER);
            if (it->context == 0) {
                object->Release();
                state.classes.erase(it);
            }
        }
        return object;
    }
    return nullptr;
}

// The server file of the class, loaded once; false with the reason.
bool LoadServer(REFCLSID clsid, Server* found, HRESULT* error) {
    std::string path;
    if (!ReadClassesText(ClsidKey(clsid) + "\\InProcServer32", &path) || path.empty()) {
        *error = REGDB_E_CLASSNOTREG;
        return false;
    }
    ComState& state = State();
    {
        std::lock_guard lock(state.mutex);
        for (const Server& s : state.servers) {
            if (s.path == path) {
                *found = s;
                return true;
            }
        }
    }
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        *error = CO_E_DLLNOTFOUND;
        return false;
    }
    auto get = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    auto can = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(module, "DllCanUnloadNow"));
    if (!get) {
        FreeLibrary(module);
        *error = CO_E_ERRORINDLL;
        return false;
    }
    std::lock_guard lock(state.mutex);
    for (const Server& s : state.servers) {
        if (s.path == path) { // loaded by another thread meanwhile
            *found = s;
            FreeLibrary(module);
            return true;
        }
    }
    state.servers.push_back({path, module, get, can});
    *found = state.servers.back();
    return true;
}

} // namespace

extern "C" {

HRESULT CoInitializeEx(LPVOID, DWORD) {
    return initCount++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitialize(LPVOID reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize() {
    if (initCount == 0) return;
    if (--initCount > 0) return;
    // The thread leaves COM: the class objects it registered go.
    std::vector<IUnknown*> released;
    {
        ComState& state = State();
        std::lock_guard lock(state.mutex);
        const std::thread::id self = std::this_thread::get_id();
        for (auto it = state.classes.begin(); it != state.classes.end();) {
            if (it->owner == self) {
                released.push_back(it->object);
                it = state.classes.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (IUnknown* object : released)
        object->Release();
    CoFreeUnusedLibraries();
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID, REFIID iid, LPVOID* object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (initCount == 0) return CO_E_NOTINITIALIZED;
    if (IUnknown* registered = RegisteredClassObject(clsid, context)) {
        const HRESULT hr = registered->QueryInterface(iid, object);
        registered->Release();
        return hr;
    }
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    HRESULT error = S_OK;
    Server server;
    if (!LoadServer(clsid, &server, &error)) return error;
    return server.getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                         LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return hr;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN object, DWORD context, DWORD flags,
                              LPDWORD cookie) {
    if (!object || !cookie) return E_INVALIDARG;
    *cookie = 0;
    if (initCount == 0) return CO_E_NOTINITIALIZED;
    object->AddRef();
    ComState& state = State();
    std::lock_guard lock(state.mutex);
    *cookie = ++state.lastCookie;
    state.classes.push_back({*cookie, clsid, object, context, flags, std::this_thread::get_id()});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    IUnknown* object = nullptr;
    {
        ComState& state = State();
        std::lock_guard lock(state.mutex);
        auto it = std::find_if(state.classes.begin(), state.classes.end(),
                               [cookie](const Registration& r) { return r.cookie == cookie; });
        if (it == state.classes.end()) return CO_E_OBJNOTREG;
        object = it->object;
        state.classes.erase(it);
    }
    object->Release();
    return S_OK;
}

void CoFreeUnusedLibraries() {
    ComState& state = State();
    std::vector<Server> candidates;
    {
        std::lock_guard lock(state.mutex);
        candidates = state.servers;
    }
    for (const Server& s : candidates) {
        if (!s.canUnloadNow || s.canUnloadNow() != S_OK) continue;
        {
            std::lock_guard lock(state.mutex);
            auto it = std::find_if(state.servers.begin(), state.servers.end(),
                                   [&](const Server& x) { return x.path == s.path; });
            if (it == state.servers.end()) continue;
            state.servers.erase(it);
        }
        FreeLibrary(s.module);
    }
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
    if (!progId || !clsid) return E_INVALIDARG;
    const std::string name = platform::WideToAnsi(progId);
    std::string text;
    if (name.empty() || name.find('\\') != std::string::npos ||
        !ReadClassesText(name + "\\CLSID", &text))
        return CO_E_CLASSSTRING;
    return platform::GuidFromText(text.c_str(), clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (!progId) return E_INVALIDARG;
    *progId = nullptr;
    std::string text;
    if (!ReadClassesText(ClsidKey(clsid) + "\\ProgID", &text)) return REGDB_E_CLASSNOTREG;
    const std::u16string wide = platform::AnsiToWide(text);
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
    if (!out) return E_OUTOFMEMORY;
    std::memcpy(out, wide.c_str(), (wide.size() + 1) * sizeof(OLECHAR));
    *progId = out;
    return S_OK;
}
}
