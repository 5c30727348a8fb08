// CHeadingBar: a row of column headings above a list (its body). The owner fills the public
// arrays, one entry per column: a heading text, a width in pixels (-1 takes a share of what the
// fixed widths leave, 0 draws nothing) and optional pictures, which the bar owns and deletes
// (SetEmpty, the destructor). Painting lays the columns out into the boundaries; Scroll follows
// the body's horizontal scrolling; GetColumn tells which column a point lies in.
#pragma once

#include "platform/mfc/mfc.h"

class SUITE_EXPORT CHeadingBar : public CStatic {
    DECLARE_DYNAMIC(CHeadingBar)
  public:
    CHeadingBar();
    ~CHeadingBar() override;

    void SetBody(CWnd* pBody) { m_pBody = pBody; }
    // The heading of a column (the index is not checked).
    CString GetHeading(int index) const { return m_headings[index]; }
    // Follows the body's scroll position within its range; a range without extent (maximum
    // equal to minimum) scrolls to the start.
    void Scroll(int position, int minimum, int maximum);
    // The column at a client x and the offset into it; 0 when none (a boundary belongs to the
    // column on its left).
    int GetColumn(int x, int& column, int& offset);
    // Deletes the pictures and empties every array.
    void SetEmpty();
    // Recomputes the boundaries for a client width (painting does this with its own width).
    void LayOut(int clientWidth);

    afx_msg void OnPaint();

    CPtrArray m_firstPictures;  // CBitmap* per column, or null
    CPtrArray m_secondPictures; // CBitmap* per column, or null
    CStringArray m_headings;
    CDWordArray m_widths; // signed widths stored as DWORDs
    int m_nScrollOffset = 0;
    CWnd* m_pBody = nullptr;
    CDWordArray m_boundaries; // 0, then each column's right edge

  protected:
    DECLARE_MESSAGE_MAP()
};
