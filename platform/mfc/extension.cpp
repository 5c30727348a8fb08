// Extension libraries, their link objects and lookups along the resource chain.
#include "platform/mfc/extension.h"

#include <string>

#include "platform/mfc/cstring.h"
#include "platform/mfc/diag.h"
#include "platform/mfc/modulestate.h"
#include "platform/win/resource.h"

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
    if (state.bInitialized) return TRUE;
    if (!hModule) return FALSE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
    AFX_MODULE_STATE* moduleState = AfxGetModuleState();
    for (CDynLinkLibrary* lib = moduleState->m_pFirstLibrary; lib;) {
        CDynLinkLibrary* next = lib->m_pNextDLL;
        if (bAll || lib->m_hModule == state.hModule) delete lib;
        lib = next;
    }
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
    ASSERT(state.bInitialized);
    Attach();
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE) {
    Attach();
}

// Joins the current module state's chain: after the other libraries of its kind, and before
// the system libraries when it is not one.
void CDynLinkLibrary::Attach() {
    m_pModuleState = AfxGetModuleState();
    CDynLinkLibrary** link = &m_pModuleState->m_pFirstLibrary;
    while (*link && (m_bSystem || !(*link)->m_bSystem))
        link = &(*link)->m_pNextDLL;
    m_pNextDLL = *link;
    *link = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
    for (CDynLinkLibrary** link = &m_pModuleState->m_pFirstLibrary; *link;
         link = &(*link)->m_pNextDLL) {
        if (*link == this) {
            *link = m_pNextDLL;
            break;
        }
    }
}

namespace {

// Calls `visit` with each module of the chain in search order until it returns true.
template <typename Visit> bool WalkChain(Visit visit) {
    if (visit(AfxGetResourceHandle())) return true;
    for (CDynLinkLibrary* lib = AfxGetModuleState()->m_pFirstLibrary; lib; lib = lib->m_pNextDLL)
        if (lib->m_hResource && visit(lib->m_hResource)) return true;
    return false;
}

// String `id` of one module in full, or false when the module does not have it.
bool LoadFullString(HINSTANCE module, UINT id, std::string& text) {
    std::string buffer(256, '\0');
    for (;;) {
        const int n = ::LoadStringA(module, id, buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0) return false;
        if (static_cast<size_t>(n) < buffer.size() - 1) {
            text.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
    HINSTANCE found = nullptr;
    WalkChain([&](HINSTANCE module) {
        if (!FindResourceA(module, lpszName, lpszType)) return false;
        found = module;
        return true;
    });
    return found ? found : AfxGetResourceHandle();
}

int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf) {
    if (!lpszBuf || nMaxBuf == 0) return 0;
    lpszBuf[0] = '\0';
    int length = 0;
    WalkChain([&](HINSTANCE module) {
        length = ::LoadStringA(module, nID, lpszBuf, static_cast<int>(nMaxBuf));
        return length > 0;
    });
    return length;
}

BOOL CString::LoadString(UINT nID) {
    std::string text;
    const bool found =
        WalkChain([&](HINSTANCE module) { return LoadFullString(module, nID, text); });
    Assign(text.data(), static_cast<int>(text.size()));
    return found ? TRUE : FALSE;
}
