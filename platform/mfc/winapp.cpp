// CWinApp: names, start-up sequence and the application's profile.
#include "platform/mfc/winapp.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/mfc/diag.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/internal.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/wnd.h"
#include "platform/win/module.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

LPCTSTR Duplicate(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void FreeName(LPCTSTR& name) {
    std::free(const_cast<char*>(name));
    name = nullptr;
}

std::string ModulePath(HINSTANCE module) {
    char path[4096];
    const DWORD n = GetModuleFileNameA(module, path, sizeof path);
    return n > 0 && n < sizeof path ? std::string(path, n) : std::string();
}

// The file name of a path without folder (either separator) and without extension.
std::string Title(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::string WithExtension(const std::string& path, const char* extension) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName) m_pszAppName = Duplicate(lpszAppName);
    AFX_MODULE_STATE* state = AfxGetModuleState();
    ASSERT(state->m_pCurrentWinApp == nullptr); // one application object only
    state->m_pCurrentWinApp = this;
    m_hInstance = AfxGetInstanceHandle();
    SetCurrentHandles();
}

CWinApp::~CWinApp() {
    AFX_MODULE_STATE* state = AfxGetModuleState();
    if (state->m_pCurrentWinApp == this) {
        state->m_pCurrentWinApp = nullptr;
        state->m_lpszCurrentAppName = nullptr;
    }
    afx::DialogColors& colors = afx::DialogColorState();
    if (colors.setBy == this) {
        ::DeleteObject(colors.brush);
        colors = afx::DialogColors{};
    }
    FreeName(m_pszAppName);
    FreeName(m_pszExeName);
    FreeName(m_pszHelpFilePath);
    FreeName(m_pszProfileName);
    FreeName(m_pszRegistryKey);
}

void CWinApp::SetCurrentHandles() {
    AFX_MODULE_STATE* state = AfxGetModuleState();
    if (!m_hInstance) m_hInstance = AfxGetInstanceHandle();
    if (!state->m_hCurrentInstanceHandle) state->m_hCurrentInstanceHandle = m_hInstance;
    if (!state->m_hCurrentResourceHandle) state->m_hCurrentResourceHandle = m_hInstance;

    const std::string path = ModulePath(m_hInstance);
    if (!m_pszExeName) m_pszExeName = Duplicate(Title(path));
    if (!m_pszHelpFilePath) m_pszHelpFilePath = Duplicate(WithExtension(path, ".HLP"));
    CString title;
    if (!m_pszAppName) {
        m_bAppNameFromExe = !title.LoadString(AFX_IDS_APP_TITLE);
        m_pszAppName = Duplicate(m_bAppNameFromExe ? std::string(m_pszExeName ? m_pszExeName : "")
                                                   : std::string(title));
    } else if (m_bAppNameFromExe && m_pszExeName && std::strcmp(m_pszAppName, m_pszExeName) == 0 &&
               title.LoadString(AFX_IDS_APP_TITLE)) {
        // The title can be read now: it replaces the program's name, also in a default profile
        // name made from it.
        const std::string oldProfile = std::string(m_pszAppName) + ".INI";
        FreeName(m_pszAppName);
        m_pszAppName = Duplicate(std::string(title));
        if (m_pszProfileName && oldProfile == m_pszProfileName) FreeName(m_pszProfileName);
        m_bAppNameFromExe = FALSE;
    }
    if (!m_pszProfileName) m_pszProfileName = Duplicate(std::string(m_pszAppName) + ".INI");
    state->m_lpszCurrentAppName = m_pszAppName;
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    if (!m_pMainWnd) AfxPostQuitMessage(0); // nothing to run for
    return CWinThread::Run();
}

int CWinApp::ExitInstance() {
    return CWinThread::ExitInstance();
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    // The main window asks for it, so that a window class may choose the help it gives.
    if (CWnd* mainWnd = AfxGetMainWnd(); mainWnd && mainWnd->m_hWnd) {
        mainWnd->WinHelp(dwData, nCmd);
        return;
    }
    ::WinHelpA(nullptr, m_pszHelpFilePath, nCmd, dwData);
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    afx::DialogColors& colors = afx::DialogColorState();
    const HBRUSH brush = ::CreateSolidBrush(clrCtlBk);
    if (!brush) AfxThrowResourceException();
    if (colors.brush) ::DeleteObject(colors.brush);
    colors.brush = brush;
    colors.text = clrCtlText;
    colors.setBy = this;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    FreeName(m_pszRegistryKey);
    if (lpszRegistryKey) m_pszRegistryKey = Duplicate(lpszRegistryKey);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(static_cast<LPCTSTR>(key));
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    ASSERT(lpszSection != nullptr && lpszEntry != nullptr);
    return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    ASSERT(lpszSection != nullptr && lpszEntry != nullptr);
    CString text;
    text.Format("%d", nValue);
    return WritePrivateProfileStringA(lpszSection, lpszEntry, text, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    ASSERT(lpszSection != nullptr && lpszEntry != nullptr);
    if (!lpszDefault) lpszDefault = "";
    // The whole value from one read of the file, however long it is.
    const std::string value =
        platform::ReadProfileString(lpszSection, lpszEntry, lpszDefault, m_pszProfileName);
    return CString(value.data(), static_cast<int>(value.size()));
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    ASSERT(lpszSection != nullptr);
    return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData,
                               UINT* pBytes) {
    ASSERT(ppData != nullptr && pBytes != nullptr);
    if (!ppData || !pBytes) return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    const CString text = GetProfileString(lpszSection, lpszEntry);
    const UINT count = static_cast<UINT>(text.GetLength()) / 2;
    if (count == 0) return FALSE;
    *ppData = new BYTE[count];
    *pBytes = count;
    for (UINT i = 0; i < count; ++i) {
        const auto low = static_cast<BYTE>(text[static_cast<int>(2 * i)] - 'A');
        const auto high = static_cast<BYTE>(text[static_cast<int>(2 * i + 1)] - 'A');
        (*ppData)[i] = static_cast<BYTE>(((high & 0x0F) << 4) | (low & 0x0F));
    }
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData,
                                 UINT nBytes) {
    std::string text;
    text.reserve(2 * static_cast<size_t>(nBytes));
    for (UINT i = 0; pData && i < nBytes; ++i) {
        text += static_cast<char>('A' + (pData[i] & 0x0F));
        text += static_cast<char>('A' + ((pData[i] >> 4) & 0x0F));
    }
    return WriteProfileString(lpszSection, lpszEntry, text.c_str());
}

CWinApp* AfxGetApp() {
    return AfxGetModuleState()->m_pCurrentWinApp;
}

LPCTSTR AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pszAppName : AfxGetModuleState()->m_lpszCurrentAppName;
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    AFX_MODULE_STATE* state = AfxGetModuleState();
    if (!hInstance) hInstance = GetModuleHandleA(nullptr);
    state->m_hCurrentInstanceHandle = hInstance;
    state->m_hCurrentResourceHandle = hInstance;
    if (CWinApp* app = AfxGetApp()) {
        app->m_hInstance = hInstance;
        app->m_hPrevInstance = hPrevInstance;
        app->m_lpCmdLine = lpCmdLine;
        app->m_nCmdShow = nCmdShow;
        app->SetCurrentHandles();
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return -1;
    if (!app->InitApplication()) return -1;
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
