// CControlBar: a bar along an edge of a frame window (CBRS_ALIGN_* of m_dwStyle); CToolBar: the
// toolbar as a control bar over the toolbar control.
//
// A control bar takes its place when its frame lays itself out (WM_SIZEPARENT from
// RepositionBars): CalcFixedLayout gives its size, and a top or bottom bar stretches across the
// frame's width. Its borders (CBRS_BORDER_*, one pixel each, and the margins m_cxLeftBorder, ...)
// lie in its non-client area. The commands and notifications of its children that it does not
// handle itself go to its owner (the frame), as do the tool tips' requests for texts. At idle
// time (WM_IDLEUPDATECMDUI, wParam: disable commands without handlers) it updates the state of
// its items from the owner frame's command-update handlers (OnUpdateCmdUI). With CBRS_TOOLTIPS
// its PreTranslateMessage lets the thread's tool tip follow the pointer over its items
// (CWnd::FilterToolTipMessage).
//
// CToolBar: buttons with command ids (SetButtons; ID_SEPARATOR for a separator) and images from
// one bitmap (LoadBitmap, SetBitmap: a strip of images m_sizeImage wide; light grey pixels show
// the button face). A click on a button sends its command to the frame, routed as a command. At
// idle time a button is enabled and checked by the command's update handler (the toolbar's own
// first, then the frame's); with wParam set a button whose command nobody handles is disabled.
// Its tool tip is the text after '\n' of the command's string (CFrameWnd::OnToolTipText), and
// WM_HELPHITTEST over a button gives HID_BASE_COMMAND + its command.
#pragma once

#include "platform/mfc/commonctrls.h"
#include "platform/mfc/frameids.h"
#include "platform/mfc/wnd.h"

class CFrameWnd;

class SUITE_EXPORT CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
  public:
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle);

    // The size the bar needs: across the frame when bStretch (bHorz: horizontally).
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Updates the items' state from pTarget's command-update handlers.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 0;
    int m_cyTopBorder = 1;
    int m_cyBottomBorder = 1;
    DWORD m_dwStyle = 0; // CBRS_* styles

  protected:
    CControlBar();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Takes the borders and margins off a rectangle.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    // The rectangle of the bar's non-client edges drawn in the button-face colour.
    void DrawBorders(CDC* pDC, CRect& rect);

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    void PostNcDestroy() override;

    // A bar made with new sets this to be deleted with its window; a bar that is a member of
    // another object leaves it off.
    BOOL m_bAutoDelete = FALSE;

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
  public:
    using CWnd::Create;
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // One button per id, with the next image of the bitmap; ID_SEPARATOR makes a separator.
    // A null array makes nIDCount empty buttons (SetButtonInfo fills them).
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    CToolBarCtrl& GetToolBarCtrl() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    int OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;

    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};

  protected:
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

  private:
    // The button at a client point, -1 for none (separators count as none).
    int HitButton(CPoint point) const;

    HBITMAP m_hbmImageWell = nullptr;
    mutable CToolBarCtrl m_toolBarCtrl;
};
