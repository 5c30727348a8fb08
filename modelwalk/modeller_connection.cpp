// Connecting to the data modeller's model server, and the shared block.
#include "modelwalk/modeller_connection.h"

#include "modelapi/modelapi.h"
#include "modelwalk/resource_ids.h"
#include "modelwalk/wizard_module.h"
#include "outside/kadmo/model_server.h"
#include "platform/ole/objbase.h"
#include "platform/win/filemapping.h"
#include "platform/win/module.h"
#include "platform/win/msgbox.h"

namespace modelwalk {

namespace {

// The exports a complete model access library has; each one missing is reported by name.
const char* const kRequiredExports[] = {
    "_HN_Connect@12",           "_HN_Disconnect@8",         "_HN_BuildDiagList@0",
    "_HN_GetFirstDiagram@8",    "_HN_GetNextDiagram@8",     "_HN_GetFirstEntity@12",
    "_HN_GetNextEntity@12",     "_HN_GetFirstProperty@28",  "_HN_GetNextProperty@28",
    "_HN_GetFirstAttribute@16", "_HN_GetNextAttribute@16",  "_HN_GetFirstRelation@16",
    "_HN_GetNextRelation@16",   "_HN_GetFirstRelAttrib@16", "_HN_GetNextRelAttrib@16",
};

// The modeller's server: its interface and the two class ids it is registered under.
const IID kServerInterface = {
    0x90DD5142, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
const CLSID kServerClass = {
    0x90DD5200, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
const CLSID kServerClassSecond = {
    0x90DD5240, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};

// The connection number the wizard connects under.
const LONG kConnectionNumber = 1;

IKadmoModelServer* CreateServer() {
    const CLSID* classes[] = {&kServerClass, &kServerClassSecond};
    for (const CLSID* clsid : classes) {
        void* object = nullptr;
        const HRESULT hr =
            CoCreateInstance(*clsid, nullptr, CLSCTX_LOCAL_SERVER, kServerInterface, &object);
        if (SUCCEEDED(hr) && object) return static_cast<IKadmoModelServer*>(object);
    }
    return nullptr;
}

void ReleaseServer() {
    ModellerConnection& c = Connection();
    if (c.server) {
        c.server->Release();
        c.server = nullptr;
    }
}

} // namespace

ModellerConnection& Connection() {
    static ModellerConnection connection;
    return connection;
}

int ConnectToModeller(int clientFlag, HWND owner, const char* libraryName) {
    ModellerConnection& c = Connection();
    if (c.library && c.server) return 1;

    if (!c.library) c.library = LoadLibraryA(libraryName);
    if (!c.library) {
        MessageBoxA(owner, WizardString(IDS_UNABLE_TO_LOAD_DLL), "KADMO", MB_ICONEXCLAMATION);
        return 0;
    }

    bool failed = false;
    for (const char* name : kRequiredExports) {
        if (!GetProcAddress(c.library, name)) {
            MessageBoxA(owner, WizardString(IDS_FUNCTION_NOT_FOUND), name, MB_OK);
            failed = true;
        }
    }

    if (!c.server) c.server = CreateServer();
    if (!c.server) {
        MessageBoxA(owner, WizardString(IDS_MODELLER_NOT_RUNNING), WizardString(IDS_ERROR), MB_OK);
        failed = true;
    }
    if (failed) return 0;

    if (c.server->Connect(clientFlag, CoGetCurrentProcess(), kConnectionNumber) != S_OK) {
        // The modeller is running but would not take this client.
        MessageBoxA(owner, WizardString(IDS_CONNECTION_REFUSED), WizardString(IDS_ERROR), MB_OK);
        ReleaseServer();
        return 0;
    }

    // A missing block is found by the readers, which then end at once.
    MapSharedBlock();

    if (c.server->CheckDiagrams() != S_OK) {
        MessageBeep(0);
        MessageBoxA(owner, WizardString(IDS_NO_DIAGRAMS), WizardString(IDS_ERROR), MB_OK);
        // The modeller accepted the client: it is told that the client leaves.
        DisconnectFromModeller();
        return 0;
    }
    return 1;
}

void DisconnectFromModeller() {
    ModellerConnection& c = Connection();
    if (!c.library) return;
    if (c.server) {
        c.server->Disconnect(CoGetCurrentProcess(), kConnectionNumber);
        ReleaseServer();
    }
    UnmapSharedBlock();
    FreeLibrary(c.library);
    c.library = nullptr;
}

int MapSharedBlock() {
    ModellerConnection& c = Connection();
    if (c.view) return MODELWALK_BLOCK_MAPPED;
    if (!c.mapping) c.mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, HN_SHARED_BLOCK_NAME);
    if (!c.mapping) return MODELWALK_NO_BLOCK;
    c.view = MapViewOfFile(c.mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    return c.view ? MODELWALK_BLOCK_MAPPED : MODELWALK_BLOCK_NOT_MAPPED;
}

void UnmapSharedBlock() {
    ModellerConnection& c = Connection();
    if (c.view) {
        UnmapViewOfFile(c.view);
        c.view = nullptr;
    }
    if (c.mapping) {
        CloseHandle(c.mapping);
        c.mapping = nullptr;
    }
}

} // namespace modelwalk
