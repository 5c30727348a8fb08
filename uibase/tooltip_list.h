// A list box that shows "name tips": when the pointer rests on a line whose text is cut off, a
// popup exactly over the line shows the whole text in the list's font and selection colours. A
// one-item context menu switches name tips on and off for the application and records the choice
// in the application's profile file.
#pragma once

#include "platform/mfc/mfc.h"

// The command of the context menu's "Show Name Tips".
#define ID_HN_NAMETIPS_ENABLE 60000

// The popup of a name tip: the text on the window or selection colours, framed.
class SUITE_EXPORT CHNTTEdit : public CStatic {
  public:
    void SetItemSelection(int selected) { m_bItemSelected = selected; }

    int m_bItemSelected = 0;

  protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CHNToolTipList : public CListBox {
  public:
    explicit CHNToolTipList(int enabled);
    CHNToolTipList(int enabled, int left);
    CHNToolTipList(int enabled, int always, int left);
    CHNToolTipList(int enabled, UINT delay, int always, int left, int top, int widthPad,
                   int heightPad);

    // The text a tip shows: the line's text.
    virtual void TTGetText(int line, CString& text);
    // Pixels between the line's left edge and the start of its text.
    virtual int TTExtraWidth(int line);

    // Each takes the value for the running system: the first value is not used, the second is
    // for the current systems (the others were for older ones).
    void TTSetLeftMargin(int unused, int current, int older, int oldest);
    void TTSetTopMargin(int unused, int current, int older, int oldest);
    void TTSetBottomMargin(int unused, int current, int older, int oldest);

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg BOOL OnNameTipsEnable(UINT id);

    UINT m_nTimerId = 0;
    UINT m_nDelay = 1000;
    int m_nTipItem = -1;
    CPoint m_ptLast{0, 0};
    CHNTTEdit m_wndTip;
    int m_bAlwaysTip = 0;
    int m_bNameTipsOn = 0;
    int m_nTipLeft = 0;
    int m_nTipTop = 3;
    int m_nTipWidthPad = 6;
    int m_nTipHeightPad = -1;

  protected:
    // The line under a client point, or -2 (no line, the right edge, a line cut off below).
    int TTItemFromPoint(CPoint point);
    CSize TTMeasureItem(const CString& text);

  private:
    void HideTip();
    bool TipShown() const { return m_wndTip.m_hWnd != nullptr; }

    DECLARE_MESSAGE_MAP()
};
