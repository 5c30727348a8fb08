// The library's one application object, CScriptEditorApp, and what every window and control of the
// library shares through it: the host window, repository and save-local function of the review
// that runs now, the fonts, colours, line metrics and pictures, the profile file "kadmo.ini", the
// help file and the one review window that is open.
//
// The application lives as long as the library is loaded, under a module state of its own: every
// entry point makes that state current (AFX_MANAGE_STATE(ScriptEditorModuleState())), so the
// library's resources, profile and main window are its own and not the host's. BeginReview runs at
// every call of the entry point; it makes fonts, metrics and pictures once, at the first call, and
// takes the host window, repository and save-local function every time. Nothing here fails.
#pragma once

#include "changemgr/changemgr.h"
#include "platform/mfc/mfc.h"

class CScriptFrame;

class CScriptEditorApp : public CWinApp {
  public:
    CScriptEditorApp();
    ~CScriptEditorApp() override;

    // Takes the review's host window, repository and save-local function; the first call also
    // makes the shared fonts, colours, metrics and pictures (from the host window's device
    // context) and names the profile file.
    void BeginReview(HWND hwndHost, HQVOBJ repository, QVSAVELOCALPROC onSaveLocal);
    // Whether the shared resources were made (by the first review).
    BOOL IsInitialised() const { return m_bInitialised; }

    HWND m_hwndHost = nullptr;
    // The module state of the caller of the entry point: the host's functions (toggle, save
    // local) run under it, so that they find their own application and resources.
    AFX_MODULE_STATE* m_pCallerState = nullptr;
    HQVOBJ m_hRepository = 0;
    QVSAVELOCALPROC m_pfnSaveLocal = nullptr;
    BOOL m_bModalLoopRunning = FALSE;

    CString m_strTitle;       // the application name, message boxes' caption
    CString m_strProfileFile; // "kadmo.ini"

    CFont m_fontNormal;    // 8-point "MS Sans Serif"
    CFont m_fontBold;      // the same, weight 700
    CFont m_fontUnderline; // the same, underlined
    CFont m_fontFixed;     // "Courier" of the same height

    COLORREF m_crRed = RGB(255, 0, 0);
    COLORREF m_crDarkBlue = RGB(0, 0, 128);
    COLORREF m_crPurple = RGB(128, 0, 128);
    COLORREF m_crMagenta = RGB(255, 0, 255); // the transparent key of every masked picture

    int m_nHalfCharWidth = 3;
    int m_nIconWidth = 12;
    int m_nIconHeight = 12;
    int m_nTextHeight = 13;
    int m_nLineHeight = 14;
    int m_nLineHeightPlus2 = 16;

    CBitmap m_bmpFindMark;
    int m_nFindMarkWidth = 0;
    int m_nFindMarkHeight = 0;
    int m_nFindMarginWidth = 0;

    CBitmap m_bmpPattern;
    CBrush m_brPattern; // bars dragged over splitters and column borders are drawn with it

    // How many times the shared resources were made (once per loaded library).
    int m_nResourceSetUps = 0;

  private:
    void MakeSharedResources(HWND hwndHost);
    BOOL m_bInitialised = FALSE;
};

// The library's module state, current inside every entry point.
AFX_MODULE_STATE* ScriptEditorModuleState();
// The application object.
CScriptEditorApp& ScriptEditorApp();
// The review window that is open (null when none); reset when it is destroyed.
CScriptFrame*& CurrentReviewWindow();
// The help file of every help request of the library.
CString& ReviewHelpFile();
// A string of the library's resources.
CString LoadLibraryString(UINT id);
// A message box with the library's caption, owned by the review window or the host.
int ReviewMessageBox(const CString& text, UINT type);
