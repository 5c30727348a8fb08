// The automation server's module: the class factory of the engine and the library's entry
// points. Loading the module makes the factory and registers it with the module's others;
// DllGetClassObject hands it out, DllCanUnloadNow answers S_FALSE while an engine lives or a
// client holds the factory, and DllRegisterServer writes the class's keys under
// HKEY_CLASSES_ROOT (the ProgID, the CLSID, and the server file as InProcServer32), reporting a
// key it could not write. Clients hand continue callbacks to datasets as cookies that they get
// from QEngineRegisterContinueCallback.
#include "platform/mfc/olefactory.h"
#include "platform/win/module.h"
#include "queryrpt/callback_cookies.h"
#include "queryrpt/qengine.h"
#include "queryrpt/queryrpt.h"

IMPLEMENT_OLECREATE(CQEngine, kQEngineProgId, 0x7AABD490, 0x63C5, 0x11CE, 0x9B, 0xEA, 0x52, 0x41,
                    0x53, 0x48, 0x00, 0x01)

namespace {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    return AfxDllGetClassObject(clsid, iid, object);
}

HRESULT DllCanUnloadNow() {
    return AfxDllCanUnloadNow();
}

HRESULT DllRegisterServer() {
    return COleObjectFactory::UpdateRegistryAll(TRUE) ? S_OK : SELFREG_E_CLASS;
}

int32_t RegisterCallback(QEngineContinueCallback callback) {
    return RegisterContinueCallback(callback);
}

int UnregisterCallback(int32_t cookie) {
    return UnregisterContinueCallback(cookie) ? 1 : 0;
}

struct Exports {
    Exports() {
        static const platform::ModuleExport table[] = {
            {0, "DllGetClassObject", reinterpret_cast<FARPROC>(&DllGetClassObject)},
            {0, "DllCanUnloadNow", reinterpret_cast<FARPROC>(&DllCanUnloadNow)},
            {0, "DllRegisterServer", reinterpret_cast<FARPROC>(&DllRegisterServer)},
            {0, kQEngineRegisterCallbackExport, reinterpret_cast<FARPROC>(&RegisterCallback)},
            {0, kQEngineUnregisterCallbackExport, reinterpret_cast<FARPROC>(&UnregisterCallback)},
        };
        platform::RegisterModuleExports(platform::ThisModule(), table,
                                        sizeof table / sizeof table[0]);
        COleObjectFactory::RegisterAll();
    }
} exports;

} // namespace
