// CNameTipListBox: an owner-drawn list box that shows a line whose text is cut off at the right
// edge in a tip window over the line, drawn by the list's own line drawing. The owner records each
// line's text extent while it draws it (RecordLineExtent).
//
// A tip shows when the pointer rests (moves of at most 10 pixels, the left button up) on the text
// of a cut-off line; the pointer is captured while the tip shows, and leaving the tip, losing the
// focus or destroying the list hides it. After a scroll, and after a selection change when the
// owner asks (ShowTipForSelection), the first selected line's tip shows when its text is cut off.
// A press with the tip shown releases the capture; the release captures again and tells the
// parent of a selection change. Finding the line under the pointer walks the visible lines.
#pragma once

#include <vector>

#include "platform/mfc/mfc.h"

class CNameTipListBox : public CListBox {
  public:
    CNameTipListBox();
    ~CNameTipListBox() override;

    // Called by the owner's drawing of a line: where its text starts and how wide and high it is.
    void RecordLineExtent(int line, int left, int width, int height);
    // Keep the recorded extents in step when lines come and go.
    void LineInserted(int line);
    void LineDeleted(int line);
    void ClearLineExtents();
    void SetScrollOffset(int offset) { m_nScrollOffset = offset; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    void HideTip();
    BOOL IsTipVisible() const { return m_bTipVisible; }
    int GetTipLine() const { return m_nTipLine; }
    // Shows the tip of the first selected line when its text is cut off.
    void ShowTipForSelection();
    // The line under a client point, -1 for none.
    int LineAtPoint(CPoint point);

  protected:
    BOOL ShowTip(int line);
    void PaintTip(CDC* dc);
    BOOL IsCutOff(int line);

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDestroy();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

  private:
    friend class CNameTipWnd;
    struct Extent {
        int left = 0;
        int width = 0;
        int height = 0;
    };
    std::vector<Extent> m_extents;
    int m_nScrollOffset = 0;
    CWnd* m_pTip = nullptr;
    BOOL m_bTipVisible = FALSE;
    int m_nTipLine = -1;
    CRect m_rectTip;
    BOOL m_bCaptured = FALSE;
    CPoint m_ptLast{-1000, -1000};
};
