// CSplitterWnd: a static splitter, a grid of panes (at most 16 by 16) separated by bars the user
// can drag, each pane a view made by CreateView; usually the client area of a frame (id
// AFX_IDW_PANE_FIRST).
//
// Layout (RecalcLayout, on every WM_SIZE): columns stand left to right, each as wide as its
// ideal size (SetColumnInfo, CreateView's size), the last one taking what is left; rows alike
// from the top. A column or row narrower than its minimum (its ideal size below the minimum, or
// the room left) is shown 0 wide. Panes are separated by bars m_cxSplitter (m_cySplitter) wide.
// A pane's id is AFX_IDW_PANE_FIRST + 16 * row + column.
//
// Dragging: a press on a bar starts tracking (the tracker, a bar drawn inverted with
// OnInvertTracker, follows the pointer within the splitter); the release makes the column (row)
// before the bar end where the tracker stands (its ideal size, at least 0) and lays out again;
// losing the capture cancels. Commands and notifications the splitter gets go on to its frame.
// The splitter's object belongs to its owner (usually a member of the frame).
#pragma once

#include <vector>

#include "platform/mfc/frame.h"

class SUITE_EXPORT CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
  public:
    using CWnd::Create;
    CSplitterWnd();
    ~CSplitterWnd() override;

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    // Makes the pane's view of the class (with new; it deletes itself with its window), with
    // sizeInit as its column's and row's ideal size.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    // The current size (as laid out last) and the minimum.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);

    CWnd* GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
    int IdFromRowCol(int row, int col) const;
    // The frame's active view when it is one of the panes (its row and column); else nullptr.
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    void SetActivePane(int row, int col, CWnd* pWnd = nullptr);

    virtual void RecalcLayout();

    // The splitter bar's width and height.
    int m_cxSplitter = 7;
    int m_cySplitter = 7;

  protected:
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    // Draws a bar between panes (or the splitter's background, pDC null: nothing).
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
    // Draws the tracker inverted (twice restores what was there).
    virtual void OnInvertTracker(const CRect& rect);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);

    DECLARE_MESSAGE_MAP()

  private:
    struct Info {
        int ideal = 0;
        int min = 0;
        int current = 0;
    };
    // The bar at a client point: its column (its row, `vertical` false) to the left (above);
    // false when the point lies on no bar.
    bool BarAt(CPoint point, int* index, bool* vertical) const;
    CRect BarRect(int index, bool vertical) const;
    CRect TrackerRect(CPoint point) const;
    void StopTracking(bool apply);

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<Info> m_rows;
    std::vector<Info> m_cols;
    bool m_bTracking = false;
    bool m_bTrackingVertical = true; // a bar between columns
    int m_nTrackIndex = 0;
    CRect m_rectTracker;
    CRect m_rectLimit;
};
