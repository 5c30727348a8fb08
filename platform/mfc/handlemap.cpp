// The handle maps and the state of the user-interface thread.
#include "platform/mfc/internal.h"
#include "platform/mfc/wnd.h"

namespace afx {

CObject* HandleMap::LookupPermanent(const void* handle) const {
    const auto it = permanent_.find(handle);
    return it == permanent_.end() ? nullptr : it->second;
}

CObject* HandleMap::LookupTemporary(const void* handle) const {
    const auto it = temporary_.find(handle);
    return it == temporary_.end() ? nullptr : it->second;
}

void HandleMap::SetPermanent(const void* handle, CObject* object) {
    permanent_[handle] = object;
}

void HandleMap::RemovePermanent(const void* handle, const CObject* object) {
    const auto it = permanent_.find(handle);
    if (it != permanent_.end() && it->second == object) permanent_.erase(it);
}

void HandleMap::SetTemporary(const void* handle, CObject* object) {
    CObject*& slot = temporary_[handle];
    if (slot && slot != object) retired_.push_back(slot);
    slot = object;
}

void HandleMap::RetireTemporary(const void* handle) {
    const auto it = temporary_.find(handle);
    if (it == temporary_.end()) return;
    retired_.push_back(it->second);
    temporary_.erase(it);
}

void HandleMap::DeleteTemporaries() {
    // Deleting may make new temporary objects (a destructor that asks for a handle's object):
    // take the current ones out first.
    std::unordered_map<const void*, CObject*> temporary;
    temporary.swap(temporary_);
    std::vector<CObject*> retired;
    retired.swap(retired_);
    for (auto& [handle, object] : temporary)
        deleteTemporary_(object);
    for (CObject* object : retired)
        deleteTemporary_(object);
}

ThreadState& State() {
    static ThreadState* const state = new ThreadState; // lives as long as the process
    return *state;
}

DialogColors& DialogColorState() {
    static DialogColors* const colors = new DialogColors; // lives as long as the process
    return *colors;
}

void DeleteTemporaries() {
    WindowMap().DeleteTemporaries();
    DcMap().DeleteTemporaries();
    GdiMap().DeleteTemporaries();
    MenuMap().DeleteTemporaries();
}

} // namespace afx

void AfxLockTempMaps() {
    ++afx::State().tempMapLock;
}

BOOL AfxUnlockTempMaps(BOOL bDeleteTemps) {
    afx::ThreadState& state = afx::State();
    if (state.tempMapLock > 0 && --state.tempMapLock == 0) {
        if (bDeleteTemps) afx::DeleteTemporaries();
        return TRUE;
    }
    return FALSE;
}
