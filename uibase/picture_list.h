// Owner-drawn lists and combos whose lines show a small picture in front of their text.
//
// CHNPictureListBase is the drawing engine, written once against an abstract "line" interface
// that each window class implements with its own list-box or combo-box messages. The controls
// are owner-drawn with fixed-height items and keep their strings: line texts are read back from
// the control. CHNPictureList is the list box (with a selection veto through HNM_SELECT),
// CHNPictureCombo the combo box.
#pragma once

#include "platform/mfc/mfc.h"
#include "uibase/ext_dc.h"

// Posted by a picture list to itself when a line was drawn selected: first parameter the line
// reported before, second the new line.
#ifndef HNM_SELECT
#define HNM_SELECT 0x701
#endif

// One draw request.
struct CHNPictureListDrawFlags {
    int m_bFocus = 0;
    int m_bSelected = 0;
    int m_bDisabled = 0;      // the control window is disabled
    int m_bDrawEntire = 0;    // the whole item must be drawn
    int m_bFocusChanged = 0;  // also set when the whole item is drawn
    int m_bSelectChanged = 0; // also set when the whole item is drawn
};

// The engine: a mix-in beside the control class, not a window.
class SUITE_EXPORT CHNPictureListBase {
  public:
    // bButtonFace: the button-face background instead of the window background.
    explicit CHNPictureListBase(int bButtonFace = 0);
    virtual ~CHNPictureListBase();
    CHNPictureListBase(const CHNPictureListBase&) = delete;
    CHNPictureListBase& operator=(const CHNPictureListBase&) = delete;

    // ---- The lines, as the window class keeps them.
    virtual CWnd* GetWindow() = 0;
    virtual int GetLineHeight(int line) = 0;
    virtual LRESULT SetLineHeight(int line, int height) = 0;
    virtual void GetLineText(int line, CString& text) = 0;
    virtual int AddLine(LPCTSTR text) = 0;
    // Line data is pointer-sized: deriving lists keep object pointers in it.
    virtual LRESULT SetLineData(int line, DWORD_PTR data) = 0;
    virtual DWORD_PTR GetLineData(int line) = 0;
    virtual LRESULT SetCurLine(int line) = 0;
    // The current line, -1 for none.
    virtual int GetCurLine() = 0;
    // Empties the control (the line reported as selected is reported unselected first).
    virtual void ClearAll() = 0;

    // ---- The owner-draw dialogue.
    // Fills the client area with the background and checks the selection; TRUE.
    virtual BOOL ProcessEraseBkgnd(CDC* pDC);
    virtual void ProcessDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Item height = GetLineHeight(item).
    virtual void ProcessMeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // Checks the selection.
    virtual void ProcessClearAll();

    // ---- Drawing a line. The rectangles are placed on the item (the picture's and label's x
    // relative to the client area).
    // May change the flags that the label then sees.
    virtual void DrawPicture(CHNExtDC& dc, int line, const CRect& item, const CRect& picture,
                             CHNPictureListDrawFlags& flags) = 0;
    // The focus rectangle, then (whole item or selection change) the text inside the label
    // rectangle shrunk by one pixel, highlighted when selected, grey when disabled.
    virtual void DrawLabel(CHNExtDC& dc, int line, const CRect& item, const CRect& label,
                           const CString& text, CHNPictureListDrawFlags flags);
    // Adjust the proposed rectangles (y relative to the item's top) once, at the first drawn
    // item.
    virtual void GetPictureRect(CRect& rect);
    virtual void GetLabelRect(CRect& rect);
    // Adjusts the text shown for a line.
    virtual void FixText(int line, CString& text);
    // The line drawn as current changed: the new one, and the one before.
    virtual void OnDrawSelect(int line);
    virtual void OnDrawUnselect(int line);

    // Fix a rectangle (it is not proposed again).
    void SetPictureRect(const RECT& rect);
    void SetLabelRect(const RECT& rect);
    // The line last reported as selected, -1 for none.
    int GetLastLine() const { return m_nLastLine; }

    RECT m_rectPicture{0, 0, 0, 0};
    RECT m_rectLabel{0, 0, 0, 0};
    // The standard brush of the background. Re-read at each use, since reloading the standard
    // brushes replaces them.
    CBrush* m_pBkBrush = nullptr;
    COLORREF m_crBk = 0;
    int m_bPictureRectSet = 0;
    int m_bLabelRectSet = 0;
    int m_bButtonFace = 0;
    int m_nLastLine = -1;

  protected:
    // Reports unselect and select when the current line differs from the line last reported.
    void CheckSelection();
    // Before the control is emptied: the line reported as selected is reported unselected while
    // it (and its data) still exists.
    void ReleaseLastLine();
    // Whether a control of the style keeps strings: it is not owner-drawn, or it is with the
    // has-strings style.
    static bool HasLineStrings(DWORD style, DWORD ownerDrawn, DWORD hasStrings) {
        return !(style & ownerDrawn) || (style & hasStrings);
    }
    // The background brush as the standard brushes are now.
    CBrush* BackgroundBrush();
};

// The picture list box. LineSelected may refuse a line: the selection then springs back to the
// line reported before, and the spring-back is not asked about again.
class SUITE_EXPORT CHNPictureList : public CListBox, public CHNPictureListBase {
    DECLARE_DYNAMIC(CHNPictureList)
  public:
    explicit CHNPictureList(int bButtonFace = 0);

    using CWnd::GetWindow;
    CWnd* GetWindow() override;
    int GetLineHeight(int line) override;
    LRESULT SetLineHeight(int line, int height) override;
    void GetLineText(int line, CString& text) override;
    int AddLine(LPCTSTR text) override;
    LRESULT SetLineData(int line, DWORD_PTR data) override;
    DWORD_PTR GetLineData(int line) override;
    // A list with multiple selection has no single selected line: its current line is the
    // focus line (as LB_GETCURSEL answers), which this moves.
    LRESULT SetCurLine(int line) override;
    int GetCurLine() override;
    void ClearAll() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    // Asked after a line was drawn selected; FALSE refuses it.
    virtual BOOL LineSelected(int line);
    // Told when the line drawn selected before is no longer.
    virtual void LineUnselected(int line);

    void OnDrawSelect(int line) override;
    void OnDrawUnselect(int line) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnSelect(WPARAM wParam, LPARAM lParam);

    // The next HNM_SELECT is the spring-back after a refusal.
    int m_bIgnoreSelect = 0;

  private:
    // The line that spring-back reports; another line is asked about as usual.
    int m_nSpringBackLine = -1;

    DECLARE_MESSAGE_MAP()
};

// The picture combo box.
class SUITE_EXPORT CHNPictureCombo : public CComboBox, public CHNPictureListBase {
    DECLARE_DYNAMIC(CHNPictureCombo)
  public:
    explicit CHNPictureCombo(int bButtonFace = 0);

    using CWnd::GetWindow;
    CWnd* GetWindow() override;
    int GetLineHeight(int line) override;
    LRESULT SetLineHeight(int line, int height) override;
    void GetLineText(int line, CString& text) override;
    int AddLine(LPCTSTR text) override;
    LRESULT SetLineData(int line, DWORD_PTR data) override;
    DWORD_PTR GetLineData(int line) override;
    LRESULT SetCurLine(int line) override;
    int GetCurLine() override;
    void ClearAll() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    DECLARE_MESSAGE_MAP()
};
