// CFrameWnd: a top-level window with a menu bar, control bars along its edges and a view (or a
// splitter of views) in the rest of its client area; the hub of command routing, menu tracking
// and help.
//
// Creation: Create (or LoadFrame) makes the window with its menu resource; OnCreate calls
// OnCreateClient, which makes the view of the creation context's view class (CCreateContext,
// passed as the window's creation parameter) with id AFX_IDW_PANE_FIRST; the layout follows.
// Frames get WS_EX_CLIENTEDGE, and their objects belong to their windows: PostNcDestroy deletes
// the object, so frames are made with new; a Create that fails has deleted the object too.
//
// Layout (RecalcLayout, on every WM_SIZE): the control bars (ids AFX_IDW_CONTROLBAR_FIRST to
// AFX_IDW_CONTROLBAR_LAST) take their places along the edges (WM_SIZEPARENT), the window with id
// AFX_IDW_PANE_FIRST gets the rest (RepositionBars).
//
// Commands (OnCmdMsg) go to the active view first, then to the frame, then to the application.
// WM_INITMENUPOPUP updates the popup's items through their update handlers (CCmdUI); with
// m_bAutoMenuEnable an item whose command has no handler is disabled (system commands from
// 0xF000 are left alone). A command is not run while its update handler disables it (CWnd).
//
// Menu tracking and help: WM_MENUSELECT keeps the id of the highlighted item in m_nIDTracking
// (0 for a popup or separator, AFX_IDS_IDLEMESSAGE once the menu closes); WM_ENTERIDLE of a menu
// reports it (WM_SETMESSAGESTRING). WM_COMMANDHELP (from OnHelp, F1) asks for the help of the
// tracked item (HID_BASE_COMMAND + id) while a menu item is tracked, else for the frame's
// (HID_BASE_RESOURCE + m_nIDHelp), through the application's WinHelp. OnContextHelp runs the
// Shift+F1 mode: the next click asks the window under the pointer (WM_HELPHITTEST, then its
// parents) for a help context. Tool tips of control bars are the part after '\n' of the string
// whose id is the command (OnToolTipText, TTN_NEEDTEXT).
#pragma once

#include "platform/mfc/frameids.h"
#include "platform/mfc/wnd.h"

class CView;
class CControlBar;
class CDocument;

// What a frame needs to make its views: the view class and the frame.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr; // documents are not used: always null
    void* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class SUITE_EXPORT CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
  public:
    CFrameWnd();
    ~CFrameWnd() override;

    // The rectangle that lets the system place the window (CW_USEDEFAULT).
    static const CRect rectDefault;

    // A frame made as a child window with an id, as any window.
    using CWnd::Create;
    // A top-level (or owned) frame; lpszMenuName names a menu resource of the resource chain.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // The frame of resource id nIDResource: its menu and, as its title, the text before the
    // first '\n' of the string of that id.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Makes a view of the context's view class as a child with the id.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    BOOL IsFrameWnd() const override;
    CView* GetActiveView() const;
    // Makes pViewNew the active view; with bNotify the views hear OnActivateView.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    // Sends WM_INITIALUPDATE to the views, makes the first view active when none is, and shows
    // the frame when bMakeVisible.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);

    // Whether a menu item is being tracked now (m_nIDTracking names a command).
    BOOL IsTracking() const;
    // The message of a command: the text before the first '\n' of its string.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    // The status bar, which frames here do not have: nullptr.
    virtual CWnd* GetMessageBar();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Help commands a frame's map may name: ON_COMMAND(ID_HELP, OnHelp),
    // ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp).
    afx_msg void OnContextHelp();

    // Menus are enabled by their handlers (see above).
    BOOL m_bAutoMenuEnable = TRUE;
    // The command id of the menu item the user highlights (see above).
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    // In Shift+F1 help mode.
    BOOL m_bHelpMode = FALSE;

  protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Makes the client area's windows; the default makes the context's view.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    // TTN_NEEDTEXT for the tools of the frame's control bars.
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);

    CView* m_pViewActive = nullptr;
    CRect m_rectBorder;

    DECLARE_MESSAGE_MAP()

  private:
    HMENU m_hMenuDefault = nullptr;
};
