// Clients and the shared block "Kdm_SharedMem": HN_Connect registers a client and makes sure the
// block is mapped; HN_GetPropertySet writes one item's property set at offset 0 of the block,
// where a client in another process reads it. There is one mapping for all clients: it is made
// by the first HN_Connect that finds none and released when the last client disconnects, so a
// second connection maps nothing more and one client leaving does not take the block from the
// others.
#include "modelapi/library_state.h"
#include "modelapi/modelapi.h"
#include "platform/win/filemapping.h"
#include "platform/win/winuser.h"

namespace {

using modelapi::State;

CHNClientRecord* FindClientRecord(int clientId) {
    const CHNObjectArray& clients = State().clients;
    for (int i = 0; i < clients.GetSize(); ++i) {
        auto* r = static_cast<CHNClientRecord*>(clients.Item(i));
        if (r && r->m_clientId == clientId) return r;
    }
    return nullptr;
}

void AddClientRecord(int clientId, int clientVersion) {
    if (FindClientRecord(clientId)) return;
    auto* record = new CHNClientRecord(clientId, clientVersion);
    if (State().clients.Add(record) < 0) delete record;
}

void RemoveClientRecord(int clientId) {
    if (CHNClientRecord* r = FindClientRecord(clientId)) State().clients.Delete(r);
}

void MapSharedBlock() {
    modelapi::LibraryState& s = State();
    if (s.view) return;
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        HN_SHARED_BLOCK_SIZE, HN_SHARED_BLOCK_NAME);
    if (!mapping) return;
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view) {
        CloseHandle(mapping);
        return;
    }
    s.mapping = mapping;
    s.view = view;
}

} // namespace

extern "C" {

int WINAPI HN_GetPropertySet(CHNPropertyList* list) {
    if (!list) return HN_NULL_ARGUMENT;
    modelapi::LibraryState& s = State();
    if (!s.view) return HN_NO_SHARED_BLOCK;
    CHNPropertySet* set = list->GetPropertySet();
    if (!set) return HN_NO_PROPERTY_SET;
    if (set->GetBlockSize() > HN_SHARED_BLOCK_SIZE) return HN_SET_TOO_LARGE;
    set->WriteToBlock(s.view);
    return HN_OK;
}

int WINAPI HN_ClientsConnected() {
    return State().clients.GetLiveCount() > 0 ? 1 : 0;
}

int WINAPI HN_Connect(int clientVersion, int clientId, int connection) {
    if (clientId == 0) return 0;
    AddClientRecord(clientId, clientVersion);
    SendMessageA(State().hostWindow, WM_KADMO_CONNECT, LOWORD(connection), 0);
    MapSharedBlock();
    return 1;
}

int WINAPI HN_Disconnect(int clientId, int connection) {
    if (clientId == 0) return 0;
    RemoveClientRecord(clientId);
    SendMessageA(State().hostWindow, WM_KADMO_DISCONNECT, LOWORD(connection), 0);
    if (State().clients.GetLiveCount() == 0) modelapi::ReleaseSharedBlock();
    modelapi::FreeDiagramList();
    return 1;
}
}
