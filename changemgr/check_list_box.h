// CCheckListBox: an owner-drawn list box whose lines are the rows of a row table, each with a check
// box (12 x 12, half a character width from the left). Check marks, bold and grayed lines are kept
// in a settings table "Check List Settings" (row n for source row n; columns "Checked", "Bold",
// "Grayed", all 0 at first), which the owner reads and writes. A click in a check box, or the
// space key on the current line, flips "Checked" (0 becomes 1; 1 or none becomes 0), repaints the
// box and posts message 11025 to the parent. Filling is linear in the rows.
#pragma once

#include "platform/mfc/mfc.h"
#include "rowtable/rowtable.h"

#define CM_CHECK_TOGGLED 11025

class CCheckListBox : public CListBox {
  public:
    CCheckListBox();
    ~CCheckListBox() override;

    // Shows the rows of the table (the owner keeps it), the text of each from the column.
    void SetSource(HRTM table, int textColumn);
    HRTM GetSettings() const { return m_hSettings; }
    int GetFlag(int line, const char* column) const;
    void SetFlag(int line, const char* column, int value);
    // Flips "Checked" of a line and tells the parent.
    void Flip(int line);
    CRect CheckBoxRect(int line);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

  protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

  private:
    HRTM m_hSource = 0;
    int m_nTextColumn = 0;
    HRTM m_hSettings = 0;
};
