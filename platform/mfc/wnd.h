// CWnd: the C++ object of a window.
//
// Handle map: a window has at most one permanent object, the one that created, attached or
// subclassed it; FromHandlePermanent finds it. FromHandle returns it too, or else a temporary
// object that the framework owns and deletes at the next idle time (CWinThread::OnIdle) or when a
// modal dialog's loop ends, unless a window procedure of the class library is still running: do
// not keep a temporary object beyond the message being processed. A temporary object of a
// standard control is of the control's class (CButton for a "Button", CListBox for a "ListBox",
// CListCtrl for a "SysListView32", ...), so that it may be used as one.
//
// Windows created by Create/CreateEx (and dialogs) are attached before their first message
// (WM_GETMINMAXINFO, WM_NCCREATE) arrives; SubclassWindow attaches an existing window. Either
// way the window procedure becomes the class library's, the window's original procedure is kept
// in the object (GetSuperWndProcAddr) and DefWindowProc passes unhandled messages to it.
//
// Dispatch: WindowProc -> OnWndMsg, which sends WM_COMMAND to OnCommand and WM_NOTIFY to
// OnNotify (both route through OnCmdMsg, after the control that sent the notification had the
// chance to handle it itself: message reflection, see OnChildNotify), and looks up every other
// message in the message map; what no entry handles goes to DefWindowProc. The parent's default
// handlers of WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM, WM_CTLCOLOR* and of
// scroll bars' WM_HSCROLL/WM_VSCROLL hand the message to the control's object first (an
// owner-drawn CListBox draws its items in DrawItem). Default() passes the current message on to
// DefWindowProc; every default handler (OnPaint, OnSize, ...) does that.
//
// When a window is destroyed its object gets WM_NCDESTROY last: OnNcDestroy gives the window its
// original procedure back, detaches the object and calls PostNcDestroy (which does nothing here;
// a class that allocates its objects with new deletes itself there). Destroying the main window
// (AfxGetMainWnd) ends the program's message loop; the main window of a library with a module
// state of its own does not end its host's. The destructor destroys a window that still exists.
//
// Commands from menus and accelerators (WM_COMMAND without a control) run only when their id is
// not 0 and their update handler, if any, leaves them enabled. F1 (WM_HELP) in a top-level
// window becomes the main window's ID_HELP command (OnHelpInfo). Messages the platform's own
// loops take (the desk's actions, a dialog's modal loop) reach PreTranslateMessage as those of
// the program's loop do, each once.
#pragma once

#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/geometry.h"
#include "platform/win/gdi.h"
#include "platform/win/winuser.h"

class CDC;
class CFont;
class CMenu;
class CRgn;
class CScrollBar;
class CDataExchange;
class CFrameWnd;
struct CCreateContext;
struct tagTOOLINFOA;

class SUITE_EXPORT CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
  public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    bool operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
    bool operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

    // Window positions for SetWindowPos's insert-after argument.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // ---- Handle map ----
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    // Deletes the temporary objects of windows now (whatever is running).
    static void DeleteTempMap();
    // Makes this the window's permanent object (FALSE when it has one or names no window).
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Attaches and routes the window's messages through this object (FALSE when the window has a
    // permanent object already or does not exist).
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // Gives the window its original procedure back and detaches it.
    HWND UnsubclassWindow();
    // Called after a window is attached and before it is subclassed.
    virtual void PreSubclassWindow();
    // Where this object keeps the original procedure of its window (per object).
    virtual WNDPROC* GetSuperWndProcAddr();

    // ---- Creation and destruction ----
    // A child window (WS_CHILD is added) with the given id.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                  LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    // May change the creation parameters; a null class becomes the framework's window class.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PostNcDestroy();

    // ---- Message processing ----
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // TRUE (and the result) when the object handled the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The window's original procedure, or the system's default processing.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification or owner-draw message for this control, handed over by its parent; TRUE
    // when handled here (the parent then does nothing more with it). The default looks the
    // message up in this object's map as a reflected message (ON_CONTROL_REFLECT, ...).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Hands the current message to the child's permanent object; FALSE when it has none or does
    // not handle it.
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // PreTranslateMessage of the permanent objects from the message's window up to hWndStop.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // The current message's default processing.
    LRESULT Default();
    // The message the innermost window procedure of the class library is processing.
    static const MSG* GetCurrentMessage();

    // ---- Data exchange (ddx.h) ----
    // Exchanges between the controls and the members: TRUE reads and checks the controls,
    // FALSE fills them. FALSE when a check failed (the user was told).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // ---- State and style ----
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // nFlags: SetWindowPos flags; when given the frame is recalculated with them.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);

    // ---- Text and font ----
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // ---- Geometry ----
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void BringWindowToTop();
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    // Centres a child on its parent's client area, a popup on its owner (on the screen when it
    // has none, or the owner is hidden or minimised), kept within the screen.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // ---- Relatives ----
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    // The window SetOwner named, else the parent (the owner, for a top-level window).
    CWnd* GetOwner() const;
    // The first ancestor that is not a child window (this window when it is not a child).
    CWnd* GetTopLevelParent() const;
    CWnd* GetParentOwner() const;
    // GW_HWNDNEXT, GW_CHILD, GW_OWNER, ... (GetNextWindow() is GetWindow(GW_HWNDNEXT)).
    CWnd* GetWindow(UINT nCmd = GW_HWNDNEXT) const;
    CWnd* GetTopWindow() const;
    CWnd* GetLastActivePopup() const;
    BOOL IsChild(const CWnd* pWnd) const;
    CWnd* ChildWindowFromPoint(POINT point) const;
    static CWnd* WindowFromPoint(POINT point);
    // The descendant with the id (the children first), nullptr when none.
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE);

    // ---- Dialog items ----
    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    // The id of the checked radio button in the range, 0 when none is checked.
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    BOOL IsDialogMessage(LPMSG lpMsg);

    // ---- Painting ----
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    // A temporary device-context object of the window's client area (release with ReleaseDC).
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    void EndPaint(LPPAINTSTRUCT lpPaint);

    // ---- Input ----
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    // Each returns the window that had the capture, focus or activation before, or nullptr.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();

    // ---- Messages ----
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // ---- Menus and icons ----
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();
    CMenu* GetSystemMenu(BOOL bRevert) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // ---- Properties, help and message boxes ----
    BOOL SetProp(LPCTSTR lpString, HANDLE hData);
    HANDLE GetProp(LPCTSTR lpString) const;
    HANDLE RemoveProp(LPCTSTR lpString);
    // Help from the application's help file, asked for this window's top-level window.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    // A message box owned by this window; a null caption gives the application's name.
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // The framework's help command (ID_HELP): the windows from this one up are asked with
    // WM_COMMANDHELP; when none answers, the help context of the first one with a help id
    // (a dialog's is its template id) is opened: HID_BASE_RESOURCE + id; without any, the
    // help file's contents.
    afx_msg void OnHelp();

    // The help id of the window (a dialog's template id); 0 for none.
    UINT m_nIDHelp = 0;

    // ---- Frames, control bars, modal loops and tool tips (wnd_frame.cpp) ----
    // The window that gets this one's notifications and commands: the one SetOwner named, else
    // the parent (the owner, for a top-level window).
    void SetOwner(CWnd* pOwnerWnd);
    // The nearest ancestor that is a frame window (CFrameWnd), nullptr when none.
    CFrameWnd* GetParentFrame() const;
    // The outermost frame window this window belongs to (itself when it is one).
    CFrameWnd* GetTopLevelFrame() const;
    virtual BOOL IsFrameWnd() const;
    enum AdjustType { adjustBorder = 0, adjustOutside = 1 };
    // The window rectangle around a client rectangle; adjustBorder leaves WS_EX_CLIENTEDGE out.
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);
    enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
    // Lays out the control bars among the children with ids nIDFirst to nIDLast (WM_SIZEPARENT,
    // each taking its place from what is left of the client area, or of lpRectClient) and gives
    // the rest to the child with id nIDLeftOver. reposQuery only computes: lpRectParam receives
    // the rest. reposExtra first takes the borders in lpRectParam off the rest.
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags = reposDefault,
                        LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr,
                        BOOL bStretch = TRUE);
    // Updates the state of the child controls from the command-update handlers: a child's own
    // reflected handler, then this window's, then pTarget's. With bDisableIfNoHndler a push
    // button whose command nobody handles is disabled.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    // Runs a modal loop for this window until EndModalLoop and returns its result. While nothing
    // waits it sends the parent WM_ENTERIDLE (MSGF_DIALOGBOX; not with MLF_NOIDLEMSG) and itself
    // WM_KICKIDLE (not with MLF_NOKICKIDLE) until that answers 0, and shows itself first with
    // MLF_SHOWONIDLE. Messages go through the thread's PumpMessage (and so its
    // PreTranslateMessage). The desk is told that a modal window opened (DialogEvent::frame);
    // one it does not drive gets WM_CLOSE, and when nothing more can happen it gets WM_CLOSE
    // again and then the loop ends with -1. A WM_QUIT ends it with -1 and is posted again.
    int RunModalLoop(DWORD dwFlags = 0);
    // Whether the modal loop goes on.
    virtual BOOL ContinueModal();
    // Ends the modal loop with a result; nothing when no loop of this window runs.
    virtual void EndModalLoop(int nResult);
    // Tool tips: the tool at a client point, filled into *pTI (hwnd, uId, rect, text); its id,
    // or -1 for none. The default finds a child control (TTF_IDISHWND).
    virtual int OnToolHitTest(CPoint point, tagTOOLINFOA* pTI) const;
    // Lets the thread's tool tip control follow the mouse over this window's tools (called from
    // PreTranslateMessage); texts are asked of the tool's window with TTN_NEEDTEXT.
    void FilterToolTipMessage(MSG* pMsg);
    // With tool tips enabled, PreTranslateMessage filters this window's mouse messages.
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    // Hides the thread's tool tip.
    static void CancelToolTips(BOOL bKeys = FALSE);

  protected:
    // Default handlers: each passes the message to Default() unless it says otherwise.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    // Gives the window its original procedure back, detaches and calls PostNcDestroy.
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg void OnSysColorChange();
    afx_msg void OnCancelMode();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnTimer(UINT nIDEvent);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    // The owner-draw handlers hand the message to the control's object first (menus' items to
    // the CMenu of the menu); Default() when it does not take it.
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
    // The control's own CtlColor (ON_WM_CTLCOLOR_REFLECT) first, then Default().
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // A scroll bar control's object gets the message first.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    // F1: a top-level window asks the main window for help (ID_HELP) when no Shift, Ctrl or Alt
    // is held; otherwise the default processing (up to the parent or owner).
    afx_msg BOOL OnHelpInfo(HELPINFO* lpHelpInfo);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnInitMenu(CMenu* pMenu);
    afx_msg void OnEnterMenuLoop(BOOL bIsTrackPopupMenu);
    afx_msg void OnExitMenuLoop(BOOL bIsTrackPopupMenu);
    afx_msg UINT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);

    UINT m_nFlags = 0;
    HWND m_hWndOwner = nullptr;
    WNDPROC m_pfnSuper = nullptr;
    int m_nModalResult = 0;

    DECLARE_MESSAGE_MAP()

  private:
    // Scans the map chain for a window message (also the registered ones).
    BOOL DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    explicit CWnd(HWND hWndPosition) : m_hWnd(hWndPosition) {}
};

// The handle of a window object that may be null (GetSafeHwnd needs an object).
inline HWND AfxGetSafeHwnd(const CWnd* pWnd) {
    return pWnd ? pWnd->m_hWnd : nullptr;
}

// The class library's window procedure: routes the window's messages to its permanent object.
SUITE_EXPORT LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers (once) a window class with the framework's procedure and the given attributes and
// returns its name "Afx:<instance>:<style>:<cursor>:<background>:<icon>" (hexadecimal). The name
// stays valid for the life of the program.
SUITE_EXPORT LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                                         HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);
// Temporary objects are kept (not deleted by idle time or the end of a modal loop) while the map
// is locked; AfxUnlockTempMaps deletes them when the last lock goes and bDeleteTemps is set.
SUITE_EXPORT void AfxLockTempMaps();
SUITE_EXPORT BOOL AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);
