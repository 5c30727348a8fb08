// CView: a child window in a frame's client area (or in a pane of a splitter) that shows
// something and takes part in command routing. There are no documents: GetDocument is null.
//
// A press of a mouse button in a view or any of its children makes it the frame's active view
// (WM_MOUSEACTIVATE, which Windows asks for every press on a child window); activation calls
// OnActivateView on the views concerned, and the view that becomes active takes the focus when
// its frame is active. Commands reach the active view first (CFrameWnd::OnCmdMsg). WM_PAINT
// draws through OnDraw. WM_INITIALUPDATE (InitialUpdateFrame) calls OnInitialUpdate, which calls
// OnUpdate, which repaints. A view made with WS_BORDER gets WS_EX_CLIENTEDGE instead. Views are
// made with new by their frame or splitter and delete themselves when their window goes
// (PostNcDestroy).
#pragma once

#include "platform/mfc/frame.h"

class SUITE_EXPORT CView : public CWnd {
    DECLARE_DYNAMIC(CView)
  public:
    ~CView() override;

    CDocument* GetDocument() const { return nullptr; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void OnInitialUpdate();
    // A view that becomes active (bActivate, pActivateView == this) takes the focus when its
    // frame is active; the view that stops being active hears it too.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

  protected:
    CView();
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnPrepareDC(CDC* pDC, void* pInfo = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT HandleInitialUpdate(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
