// CCheckBoxList: an owner-drawn list box of check boxes. Labels and the caller's 32-bit values
// live in the row table "Check List Strings"; each line's item data is its strings row. The
// per-item Checked, Bold and Grayed values live in a "Check List Settings" table whose row n
// belongs to strings row n, so settings follow an item, not its line, when lines move. A settings
// table can be taken out and put back (GetSettings, RestoreSettings, CreateSettingsRtm), which is
// how a dialog keeps several sets of checks for one list.
//
// A click on a line's box, or the space bar, toggles the line (-1 and 1 become 0, 0 becomes 1,
// other values stay) and posts 0x2B11 to the parent. The list owns its strings table and its
// current settings table; a table handed out by RestoreSettings is the caller's. Emptying the
// list box does not touch the tables.
#pragma once

#include "platform/mfc/mfc.h"
#include "rowtable/rowtable.h"

class SUITE_EXPORT CCheckBoxList : public CListBox {
    DECLARE_DYNAMIC(CCheckBoxList)
  public:
    enum { kChecked = 1, kBold = 2, kGrayed = 3 };

    CCheckBoxList();
    ~CCheckBoxList() override;

    // The new line's index.
    int AddItem(const char* label, long data);
    // The label; null (0 for the CString form) for a negative line or before the first item.
    const char* GetString(int line);
    int GetString(int line, CString& text);
    void SetString(int line, const CString& text);
    long GetCheckBoxData(int line);
    void SetCheckBoxData(int line, long value);
    void SetChecked(int line, short value);
    // Any non-zero argument stores 1.
    void SetBold(int line, int bold);
    void SetGrayed(int line, int grayed);
    // kChecked, kBold or kGrayed; -1 for a negative line, no tables or another kind.
    short GetSetting(int line, int kind);
    // 1 when the line's Checked value is exactly 1 in the table (0: the current one).
    int IsChecked(int line, HRTM settings = 0);
    HRTM GetSettings() const { return m_hSettings; }
    // Installs the table as current and hands the previous one to the caller.
    HRTM RestoreSettings(HRTM settings);
    // A new all-zero settings table, one row per item; not installed. 0 without items.
    HRTM CreateSettingsRtm();
    void MoveItem(int from, int to);
    // The strings row number of a line; -1 when out of range.
    int GetOriginalPos(int line);
    // The line showing a strings row; -1 when none.
    int GetCurrentPos(int original);
    void SetRedraw(int redraw) { m_bRedraw = redraw; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // A list bound after it was created measured its lines without this class: they take the
    // line height the check box squares are placed by.
    void PreSubclassWindow() override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);

    HRTM m_hStrings = 0;
    HRTM m_hSettings = 0;
    int m_bRedraw = 1;
    CBitmap m_bmpChecked;
    CBitmap m_bmpUnchecked;
    CBitmap m_bmpThird;
    int m_nBoxWidth = 0;
    int m_nBoxHeight = 0;

  protected:
    DECLARE_MESSAGE_MAP()

  private:
    // The strings row of a line (0 when none); the settings row of the same item (0 when none).
    HRTMROW StringsRow(int line);
    HRTMROW SettingsRow(int line, HRTM settings);
    void SetValue(int line, int kind, long value);
    // The box of a visible line in client coordinates; false when the line is not visible.
    bool BoxRect(int line, CRect* rect);
    void Toggle(int line);
    void ClickAt(CPoint point);
};
