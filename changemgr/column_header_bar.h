// CColumnHeaderBar: an owner-drawn push button used as a heading: a title line (a picture and a
// text on the caption colour, highlighted while its view is active) and a columns line (titles and
// pictures of the columns of the window below it, whose widths the user may drag). Each line is
// present or not, as chosen when the bar is made.
//
// Column widths: a fixed width, or -1 for a share of what the fixed columns leave (shared equally
// by all -1 columns). Dragging a border of a column that is not fixed (from 2 pixels left of it to
// 1 right) draws a bar inverted across the header and the attached window and, on release, calls
// the resize function with the column and its new width (at least 0). Any button press posts
// message 12024 to the parent and gives the attached window the focus. Layout is linear in the
// number of columns; drawing repaints the whole bar.
#pragma once

#include <vector>

#include "platform/mfc/mfc.h"

#define CM_HEADER_CLICKED 12024

class CColumnHeaderBar : public CButton {
  public:
    enum Lines { kTitleLine = 1, kColumnsLine = 2 };
    enum ColumnFlags { kFixedWidth = 1, kRightAligned = 2, kCentred = 4 };
    using ResizeFunction = void (*)(void* context, int column, int width);
    using BoundsFunction = int (*)(void* context); // the bottom of the resize bar, client units

    explicit CColumnHeaderBar(int lines = kTitleLine);
    ~CColumnHeaderBar() override;

    // Makes the bar as an owner-drawn child button of the parent.
    BOOL CreateBar(CWnd* parent, UINT id, const char* name);

    void SetTitle(const char* title);
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitleBitmap(UINT id);
    UINT GetTitleBitmap() const { return m_nTitleBitmap; }
    void SetHighlight(BOOL highlight);
    BOOL IsHighlighted() const { return m_bHighlight; }

    void SetColumnCount(int count);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    void SetColumnTitle(int column, const char* title);
    void SetColumnBitmap(int column, UINT id);
    void SetColumnWidth(int column, int width);
    void SetColumnFlags(int column, UINT flags);
    // The computed right border of a column, in client units (after Layout).
    int GetColumnRight(int column) const;
    int GetColumnLeft(int column) const;
    void SetScrollOffset(int offset);

    void SetAttachedWindow(CWnd* window, BoundsFunction bounds, void* context);
    void SetResizeFunction(ResizeFunction resize, void* context);

    // The sum of the heights of the lines.
    int GetHeight();
    int GetTitleHeight();
    int GetColumnsHeight();
    // Places the bar at the top of the window across its width; repaints only what changed.
    void PlaceAtTop(CWnd* window);
    // Computes the column borders for a width.
    void Layout(int width);
    // The border under a client point that may be dragged: its column, -1 for none.
    int BorderAt(CPoint point);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  protected:
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

  private:
    struct Column {
        CString title;
        UINT bitmap = 0;
        int width = -1;
        UINT flags = 0;
        int left = 0;
        int right = 0;
    };
    void DrawTitleLine(CDC* dc, const CRect& rect);
    void DrawColumnsLine(CDC* dc, const CRect& rect);
    void InvertBar(int x);
    void Pressed();
    static CSize BitmapSize(UINT id);

    int m_nLines;
    CString m_strTitle;
    UINT m_nTitleBitmap = 0;
    CSize m_sizeTitleBitmap{0, 0};
    BOOL m_bHighlight = FALSE;
    std::vector<Column> m_columns;
    int m_nScrollOffset = 0;
    int m_nLaidOutWidth = -1;
    CFont m_font;
    CWnd* m_pAttached = nullptr;
    BoundsFunction m_pfnBounds = nullptr;
    void* m_pBoundsContext = nullptr;
    ResizeFunction m_pfnResize = nullptr;
    void* m_pResizeContext = nullptr;
    HCURSOR m_hResizeCursor = nullptr;
    BOOL m_bDragging = FALSE;
    int m_nDragColumn = -1;
    int m_nDragStart = 0;
    int m_nDragPos = 0;
};
