// The script views of the review window: a heading (a column header bar with a title line) above
// an operation list that fills the rest of the view.
//
// CScriptView shows the one list of the one-script window; CPassiveScriptView the left (client or
// file) list of the two-script window and CActiveScriptView its right (server) list, whose
// operations may be toggled only when paired. A view is attached to its display list once, after
// the frame made it; the heading is set up then. Laying out costs two window moves.
#pragma once

#include "changemgr/column_header_bar.h"
#include "changemgr/operation_list.h"
#include "platform/mfc/mfc.h"

class CScriptFrame;

class CScriptView : public CView {
    DECLARE_DYNCREATE(CScriptView)
  public:
    CScriptView();
    ~CScriptView() override;

    // Attaches the display list and sets up the heading.
    void AttachList(QVDISPLAYLIST* list, CScriptFrame* frame);
    CScriptOperationList& List() { return m_list; }
    CColumnHeaderBar& Heading() { return m_heading; }
    const CString& GetViewName() const { return m_strName; }

    virtual void SetUpHeading();
    virtual void RefreshList(BOOL refill);
    virtual CScriptOperationList* GetOppositeList();
    virtual BOOL IsActiveClass() const { return FALSE; }

    // Lays the heading and the list out again.
    void LayOut();

  protected:
    void OnDraw(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnHeadingClicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CScriptFrame* m_pFrame = nullptr;
    CColumnHeaderBar m_heading;
    CScriptOperationList m_list;
    CString m_strName;
    UINT m_nHeadingBitmap = 0;
    int m_nLastWidth = -1;
};

// The left list of the two-script window.
class CPassiveScriptView : public CScriptView {
    DECLARE_DYNCREATE(CPassiveScriptView)
  public:
    void SetUpHeading() override;
    CScriptOperationList* GetOppositeList() override;
};

// The right list of the two-script window.
class CActiveScriptView : public CScriptView {
    DECLARE_DYNCREATE(CActiveScriptView)
  public:
    void SetUpHeading() override;
    CScriptOperationList* GetOppositeList() override;
    BOOL IsActiveClass() const override { return TRUE; }
};
