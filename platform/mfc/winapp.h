// CWinApp: the application object. A program makes exactly one; while it exists it is the
// application of the current module state (AfxGetApp).
//
// Names, set when the object is made:
// - m_pszExeName: the program file's name without folder and extension;
// - m_pszAppName: the name given to the constructor, else string AFX_IDS_APP_TITLE of the
//   program's resources, else m_pszExeName (AfxWinInit looks for the title again when it could
//   not be read before, and then also renames a default m_pszProfileName);
// - m_pszProfileName: m_pszAppName + ".INI", a file in the Windows directory;
// - m_pszHelpFilePath: the program file's path with the extension ".HLP".
// Each is a heap string that the destructor frees with free(); a program that replaces one frees
// the old value and assigns a strdup'ed new one.
//
// Profile settings (GetProfileString, WriteProfileInt, ...) are kept in the INI file
// m_pszProfileName through the platform's profile functions: a null value deletes the entry and a
// null entry deletes the whole section. SetRegistryKey only records the key in m_pszRegistryKey;
// settings stay in the INI file. Binary values are written as text, two letters per byte: 'A'
// plus the low four bits, then 'A' plus the high four bits.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/winthread.h"
#include "platform/win/profile.h"
#include "platform/win/types.h"
#include "platform/win/winuser.h"

// The string id of the application's title in a program's string table.
#define AFX_IDS_APP_TITLE 0xE000

class SUITE_EXPORT CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
  public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;

    // Start-up before InitInstance; TRUE to go on.
    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    // Shows a message box for AfxMessageBox (see messagebox.h), owned by the main window (by
    // the window that is modal over it, when there is one).
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // Help from the application's help file m_pszHelpFilePath, asked through the main window's
    // WinHelp (its own help file, when it has one).
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    // The wait cursor: 1 shows it (counting), -1 ends one showing (the cursor shown before the
    // first one comes back when the count reaches 0), 0 shows it again while counted.
    virtual void DoWaitCursor(int nCode);
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;

    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // On success *ppData is a new[] block of *pBytes bytes that the caller delete[]s; FALSE (and
    // nullptr, 0) when the entry is missing or empty.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // Fills the names that are still null and makes this application's handles and name those
    // of the current module state (the constructor and AfxWinInit call it).
    void SetCurrentHandles();

  protected:
    // Gives every dialog of the process (CDialog) this background and text colour: the dialog
    // itself, its static texts, buttons and the edit part of drop-down combo boxes; edits, list
    // boxes, scroll bars and message boxes keep theirs. A later call replaces the colours; they
    // last until this application object is destroyed. Throws a resource exception when the
    // brush cannot be made.
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192),
                          COLORREF clrCtlText = RGB(0, 0, 0));
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);

  private:
    // The application name fell back to the program's name because the title string could not
    // be read yet (an application object made before the program's resources were registered).
    BOOL m_bAppNameFromExe = FALSE;
};

// The application object of the current module state, or nullptr.
SUITE_EXPORT CWinApp* AfxGetApp();
// The application's name, or nullptr when there is no application.
SUITE_EXPORT LPCTSTR AfxGetAppName();

// Start-up of the framework for a program: records the instance handle (also as the resource
// handle), the command line and the show command in the module state and the application.
SUITE_EXPORT BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine,
                             int nCmdShow);
// The program's main sequence: AfxWinInit, InitApplication, InitInstance, then Run (or
// ExitInstance when InitInstance fails); returns the exit code (-1 when start-up fails). Run of
// an application without a main window ends at once.
SUITE_EXPORT int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine,
                            int nCmdShow);
