// Module states and the current-state switch.
#include "platform/mfc/modulestate.h"

#include "platform/win/module.h"

namespace {

// The application's state lives as long as the process (extension libraries may still reach it
// from their own static destructors), so it is never destroyed.
AFX_MODULE_STATE& AppState() {
    static AFX_MODULE_STATE* const state = new AFX_MODULE_STATE(FALSE);
    return *state;
}

AFX_MODULE_STATE* currentState = nullptr;

} // namespace

AFX_MODULE_STATE* AfxGetModuleState() {
    return currentState ? currentState : &AppState();
}

AFX_MODULE_STATE* AfxGetAppModuleState() {
    return &AppState();
}

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState) {
    AFX_MODULE_STATE* previous = AfxGetModuleState();
    currentState = pNewState == &AppState() ? nullptr : pNewState;
    return previous;
}

AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE* pNewState)
    : m_pPrevModuleState(AfxSetModuleState(pNewState)) {}

AFX_MAINTAIN_STATE::~AFX_MAINTAIN_STATE() {
    AfxSetModuleState(m_pPrevModuleState);
}

HINSTANCE AfxGetInstanceHandle() {
    AFX_MODULE_STATE* state = AfxGetModuleState();
    return state->m_hCurrentInstanceHandle ? state->m_hCurrentInstanceHandle
                                           : GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    AFX_MODULE_STATE* state = AfxGetModuleState();
    return state->m_hCurrentResourceHandle ? state->m_hCurrentResourceHandle
                                           : GetModuleHandleA(nullptr);
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
    AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource;
}
