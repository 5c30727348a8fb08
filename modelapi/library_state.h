// The module state of the model access library: one per loaded copy (the twin has its own).
//
// The host's window and library with its six bound functions, the host's diagram array as last
// handed over, the copied diagram list the client calls walk, the client list and the shared
// block's single mapping, and the exception record the model writer's
// failures fill.
#pragma once

#include "modelapi/modelapi.h"
#include "platform/ole/oaidl.h"

namespace modelapi {

struct HostFunctions {
    HN_BUILDRELATIONLIST buildRelationList = nullptr;
    HN_BUILDENTITYLIST buildEntityList = nullptr;
    HN_FREEENTITYLIST freeEntityList = nullptr;
    HN_BUILDATTRIBUTELIST buildAttributeList = nullptr;
    HN_ADDATTRIBUTEPROPS addAttributeProps = nullptr;
    HN_BUILDATTRIBUTEPROPLIST buildAttributePropList = nullptr;
};

struct LibraryState {
    ~LibraryState();

    HWND hostWindow = nullptr;
    HMODULE hostLibrary = nullptr;
    HostFunctions host;
    CHNObjectArray* hostDiagrams = nullptr;
    CHNObjectArray diagrams; // the copied diagram list, owned
    CHNObjectArray clients;  // CHNClientRecord, owned
    HANDLE mapping = nullptr;
    void* view = nullptr;
    EXCEPINFO exceptionRecord{}; // filled by the model writer's failure reports
};

LibraryState& State();

// Whether a host window is registered; whether its library's functions are bound too.
bool IsHostRegistered();
bool IsHostLibraryBound();

// Frees the copied diagram list, handing each diagram's host items back to the host.
void FreeDiagramList();
// Deletes one copied diagram after handing its host items back to the host.
void FreeDiagram(CHNDiagramItem* diagram);
// Unmaps the shared block and closes its mapping, when mapped.
void ReleaseSharedBlock();

} // namespace modelapi
