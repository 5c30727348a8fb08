// The window the framework tests drive: a frame with the test menu, a toolbar of seven buttons
// and a splitter of two views, each view a list box filling it; and the fixture that resets the
// desk, pins the clock and destroys what a test leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "platform/mfc/mfc.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "test_ids.h"

namespace fwtest {

// What handlers were called, in order ("frame continue", "view toggle", ...).
std::vector<std::string>& Journal();

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
  public:
    CListBox m_list;
    BOOL m_bCanToggle = TRUE;
    int m_nActivations = 0;
    int m_nDeactivations = 0;

    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  protected:
    void OnDraw(CDC* pDC) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnToggle();
    afx_msg void OnUpdateToggle(CCmdUI* pCmdUI);
    afx_msg void OnViewOnly();
    DECLARE_MESSAGE_MAP()
};

class CTestSplitter : public CSplitterWnd {
  public:
    int m_nInverted = 0;

  protected:
    void OnInvertTracker(const CRect& rect) override;
};

class CTestFrame : public CFrameWnd {
  public:
    CToolBar m_wndToolBar;
    CTestSplitter m_wndSplitter;
    BOOL m_bDetails = FALSE;
    BOOL m_bInfoEnabled = TRUE;
    BOOL m_bIgnoreClose = FALSE;
    int m_nLeftWidth = 150;
    int m_nKickIdle = 0;

    // Makes the frame (with new: it deletes itself with its window).
    static CTestFrame* Make(CWnd* pOwner = nullptr,
                            DWORD dwStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            const RECT& rect = CRect(40, 40, 540, 340));
    CTestView* Left();
    CTestView* Right();

  protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnContinue();
    afx_msg void OnCancelChanges();
    afx_msg void OnSave();
    afx_msg void OnDetails();
    afx_msg void OnUpdateDetails(CCmdUI* pCmdUI);
    afx_msg void OnInfo();
    afx_msg void OnUpdateInfo(CCmdUI* pCmdUI);
    afx_msg void OnExit();
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The toolbar's buttons, separators as ID_SEPARATOR.
extern const UINT kToolbarButtons[10];

// A strip of 16 x 15 images on light grey, each a dark glyph of its own.
HBITMAP MakeToolbarBitmap(int images);

class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace fwtest
