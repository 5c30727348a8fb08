// AfxMessageBox and the application's DoMessageBox.
#include "platform/mfc/messagebox.h"

#include "platform/mfc/cstring.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"

namespace {

// The main window's top-level window, or the window that is modal over it.
HWND Owner() {
    HWND hWnd = AfxGetSafeHwnd(AfxGetMainWnd());
    if (hWnd) hWnd = ::GetAncestor(hWnd, GA_ROOT);
    return hWnd ? ::GetLastActivePopup(hWnd) : nullptr;
}

// The box with the icon the framework adds to a type that has none.
int ShowBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    if ((type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            type |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            type |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    return MessageBoxA(Owner(), text, caption, type);
}

} // namespace

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/) {
    return ShowBox(lpszPrompt, m_pszAppName, nType);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
    return ShowBox(lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    if (nIDHelp == static_cast<UINT>(-1)) nIDHelp = nIDPrompt;
    return AfxMessageBox(static_cast<LPCSTR>(text), nType, nIDHelp);
}
