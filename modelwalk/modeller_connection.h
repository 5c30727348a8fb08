// The wizard's one connection to the running data modeller: the model access library's second
// build (loaded by name to see that it is installed and complete), the modeller's local COM
// server IKadmoModelServer (created under its first class id, else its second), and the shared
// block "Kdm_SharedMem" into which the server publishes one object's property set at a time.
//
// Not connected -> ConnectToModeller -> connected -> DisconnectFromModeller -> not connected. A
// failed attempt tells the user why in a message box on the owner window and may leave the
// library (and a server that was made) held until the next DisconnectFromModeller. Everything
// runs on the caller's thread. Connecting costs a library load, a server creation and two calls
// to the modeller; the rest is constant.
#pragma once

#include "platform/win/types.h"

struct IKadmoModelServer;

// The library connecting loads by name.
#define MODELWALK_MODELAPI_LIBRARY "modelapi_alt.DLL"

// Results of MapSharedBlock.
#define MODELWALK_BLOCK_MAPPED 0
#define MODELWALK_NO_BLOCK 5
#define MODELWALK_BLOCK_NOT_MAPPED 6

namespace modelwalk {

struct SUITE_EXPORT ModellerConnection {
    ModellerConnection() = default;
    // One connection per module: its handles are never shared by a copy.
    ModellerConnection(const ModellerConnection&) = delete;
    ModellerConnection& operator=(const ModellerConnection&) = delete;

    HMODULE library = nullptr;
    IKadmoModelServer* server = nullptr;
    HANDLE mapping = nullptr;
    void* view = nullptr;
};

// The module's connection state.
SUITE_EXPORT ModellerConnection& Connection();

// 1 connected (also at once when a connection is open), 0 not connected, after the message box
// that says why. The library name is the installed model access library's (tests name others).
SUITE_EXPORT int ConnectToModeller(int clientFlag, HWND owner,
                                   const char* libraryName = MODELWALK_MODELAPI_LIBRARY);
// Disconnects from the server and releases it, unmaps the block and frees the library; nothing
// when the library is not loaded.
SUITE_EXPORT void DisconnectFromModeller();
SUITE_EXPORT int MapSharedBlock();
SUITE_EXPORT void UnmapSharedBlock();

} // namespace modelwalk
