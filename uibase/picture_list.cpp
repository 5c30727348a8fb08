/*
 * Draws list lines as a picture plus a label, with one engine serving an owner-drawn list box and
 * combo box. The controls hand their draw, measure and erase messages to the Process methods,
 * which call back through GetWindow, GetLineHeight, GetLineText and GetCurLine and so need not
 * know the kind of control. The engine notices selection changes by comparing the current line
 * with m_nLastLine whenever it draws, erases or clears. The list box turns such a change into a
 * posted HNM_SELECT message, whose handler lets LineSelected refuse the line and restores the
 * previous one.
 */
#include "uibase/picture_list.h"

#include <algorithm>

#include "platform/win/syscolors.h"
#include "uibase/std_gdi.h"

// ---- The engine ---------------------------------------------------------------------------------

CHNPictureListBase::CHNPictureListBase(int bButtonFace)
    : m_crBk(::GetSysColor(bButtonFace ? COLOR_BTNFACE : COLOR_WINDOW)),
      m_bButtonFace(bButtonFace) {
    m_pBkBrush = BackgroundBrush();
}

CHNPictureListBase::~CHNPictureListBase() = default;

// Fetches the brush from the shared set at each call, so drawing uses the set's present brush and
// not a pointer kept from earlier.
CBrush* CHNPictureListBase::BackgroundBrush() {
    CHNStdBrush& brushes = CHNStdBrush::Brush;
    m_pBkBrush = m_bButtonFace ? brushes.m_pBtnFace : brushes.m_pWindow;
    return m_pBkBrush;
}

// Top and bottom are relative to the item, left and right to the control. A rectangle set before
// the first drawing keeps ProcessDrawItem from proposing its own.
void CHNPictureListBase::SetPictureRect(const RECT& rect) {
    m_rectPicture = rect;
    m_bPictureRectSet = 1;
}

void CHNPictureListBase::SetLabelRect(const RECT& rect) {
    m_rectLabel = rect;
    m_bLabelRectSet = 1;
}

void CHNPictureListBase::CheckSelection() {
    const int current = GetCurLine();
    if (current == m_nLastLine) return;
    const int last = m_nLastLine;
    if (last != -1) OnDrawUnselect(last);
    if (current != -1) OnDrawSelect(current);
    // Must come last: while OnDrawSelect runs, m_nLastLine still holds the previous line, which
    // the list box posts along with the new one. A move from 2 to 5 reports 2 unselected, then 5
    // selected with 2 as previous.
    m_nLastLine = current;
}

void CHNPictureListBase::ReleaseLastLine() {
    const int last = m_nLastLine;
    if (last == -1) return;
    // Reset before the callback, so a selection check made from inside it does not report the same
    // line again.
    m_nLastLine = -1;
    OnDrawUnselect(last);
}

BOOL CHNPictureListBase::ProcessEraseBkgnd(CDC* pDC) {
    CWnd* window = GetWindow();
    if (pDC && window && window->m_hWnd) {
        CRect client;
        window->GetClientRect(&client);
        if (CBrush* brush = BackgroundBrush()) pDC->FillRect(&client, brush);
    }
    // Catches a selection change that brings no item drawing with it, such as one in a list that
    // has become empty.
    CheckSelection();
    return TRUE;
}

void CHNPictureListBase::ProcessDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    const int line = static_cast<int>(lpDrawItemStruct->itemID);
    // Windows passes an itemID of -1 for an empty control; there is no line to draw then.
    if (line < 0) return;
    const CRect item(lpDrawItemStruct->rcItem);
    if (!m_bPictureRectSet) {
        // Worked out at the first drawn line and kept for later ones. A line height and item
        // height of 20 give (2, 2, 16, 16), and the label then starts at x = 20.
        CRect proposed(2, 2, GetLineHeight(line) - 4, item.Height() - 4);
        GetPictureRect(proposed);
        SetPictureRect(proposed);
    }
    if (!m_bLabelRectSet) {
        CRect client(0, 0, 0, 0);
        if (CWnd* window = GetWindow(); window && window->m_hWnd) window->GetClientRect(&client);
        CRect proposed(m_rectPicture.right + 4, 0, client.right, item.Height());
        GetLabelRect(proposed);
        SetLabelRect(proposed);
    }

    CHNExtDC dc(lpDrawItemStruct->hDC);
    const int saved = dc.SaveDC();

    const UINT state = lpDrawItemStruct->itemState;
    const UINT action = lpDrawItemStruct->itemAction;
    CWnd* window = GetWindow();
    CHNPictureListDrawFlags flags;
    flags.m_bFocus = (state & ODS_FOCUS) != 0;
    flags.m_bSelected = (state & ODS_SELECTED) != 0;
    flags.m_bDisabled = window && window->m_hWnd && !window->IsWindowEnabled();
    flags.m_bDrawEntire = (action & ODA_DRAWENTIRE) != 0;
    // Drawing the entire item counts as a change of both focus and selection, so the later steps
    // can test these flags alone.
    flags.m_bFocusChanged = flags.m_bDrawEntire || (action & ODA_FOCUS) != 0;
    flags.m_bSelectChanged = flags.m_bDrawEntire || (action & ODA_SELECT) != 0;

    CBrush* background = BackgroundBrush();
    if (flags.m_bDrawEntire && background) dc.FillRect(&item, background);
    const COLORREF oldBk = dc.SetBkColor(m_crBk);

    CRect picture(m_rectPicture);
    picture.top += item.top;
    picture.bottom += item.top;
    if (flags.m_bDrawEntire || flags.m_bSelectChanged) DrawPicture(dc, line, item, picture, flags);

    CRect label(m_rectLabel);
    label.top += item.top;
    label.bottom += item.top;
    // The stored rectangle may be wider than the item now is, so its right edge is trimmed to the
    // item.
    label.right = std::min(label.right, item.right);
    if (flags.m_bDrawEntire || flags.m_bFocusChanged || flags.m_bSelectChanged) {
        CString text;
        GetLineText(line, text);
        // FixText changes a local copy, so the text stored in the control stays as it is.
        FixText(line, text);
        DrawLabel(dc, line, item, label, text, flags);
    }

    CheckSelection();
    dc.SetBkColor(oldBk);
    dc.RestoreDC(saved);
}

void CHNPictureListBase::ProcessMeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (!lpMeasureItemStruct) return;
    const int height = GetLineHeight(static_cast<int>(lpMeasureItemStruct->itemID));
    // A height of zero or less leaves the value that Windows put into the structure.
    if (height > 0) lpMeasureItemStruct->itemHeight = static_cast<UINT>(height);
}

void CHNPictureListBase::ProcessClearAll() {
    CheckSelection();
}

void CHNPictureListBase::DrawLabel(CHNExtDC& dc, int, const CRect&, const CRect& label,
                                   const CString& text, CHNPictureListDrawFlags flags) {
    CRect rect(label);
    if (flags.m_bFocusChanged) {
        if (flags.m_bFocus) {
            // DrawFocusRect works by XOR on what is there; a lost focus is instead painted over
            // with a frame in the background brush.
            dc.DrawFocusRect(&rect);
        } else if (CBrush* background = BackgroundBrush()) {
            dc.FrameRect(&rect, background);
        }
    }
    if (!flags.m_bDrawEntire && !flags.m_bSelectChanged) return;
    dc.SetBkMode(TRANSPARENT);
    // Keeps the text and its fill one pixel inside, so they do not erase the focus frame just
    // drawn.
    rect.DeflateRect(1, 1);
    UINT style = 0;
    if (flags.m_bSelected) style |= HN_TEXT_HIGHLIGHT;
    if (flags.m_bDisabled) style |= HN_TEXT_GRAY;
    dc.ExtDrawText(text, -1, &rect, DT_EXPANDTABS, style);
}

// With these defaults the proposed rectangles stand and the text is drawn as stored.
void CHNPictureListBase::GetPictureRect(CRect&) {}
void CHNPictureListBase::GetLabelRect(CRect&) {}
void CHNPictureListBase::FixText(int, CString&) {}
void CHNPictureListBase::OnDrawSelect(int) {}
void CHNPictureListBase::OnDrawUnselect(int) {}

// ---- The list box -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHNPictureList, CListBox)

BEGIN_MESSAGE_MAP(CHNPictureList, CListBox)
ON_WM_ERASEBKGND()
ON_MESSAGE(HNM_SELECT, OnSelect)
END_MESSAGE_MAP()

CHNPictureList::CHNPictureList(int bButtonFace) : CHNPictureListBase(bButtonFace) {}

CWnd* CHNPictureList::GetWindow() {
    return this;
}

int CHNPictureList::GetLineHeight(int) {
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, 0, 0));
}

LRESULT CHNPictureList::SetLineHeight(int line, int height) {
    return SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(line), MAKELPARAM(height, 0));
}

void CHNPictureList::GetLineText(int line, CString& text) {
    text.Empty();
    // Without strings a line holds only its data, which is no text.
    if (!HasLineStrings(GetStyle(), LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE, LBS_HASSTRINGS))
        return;
    if (line >= 0 && line < GetCount()) GetText(line, text);
}

int CHNPictureList::AddLine(LPCTSTR text) {
    return AddString(text);
}

LRESULT CHNPictureList::SetLineData(int line, DWORD_PTR data) {
    return SetItemData(line, data);
}

DWORD_PTR CHNPictureList::GetLineData(int line) {
    return GetItemData(line);
}

LRESULT CHNPictureList::SetCurLine(int line) {
    // In a multiple-selection list box this moves the caret without changing which lines are
    // selected. GetCurSel reports the caret line there, so GetCurLine matches.
    if (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) return SetCaretIndex(line, TRUE);
    return SetCurSel(line);
}

int CHNPictureList::GetCurLine() {
    const int line = GetCurSel();
    return line < 0 ? -1 : line;
}

void CHNPictureList::ClearAll() {
    // Dropping a pending spring-back keeps it from swallowing the first report of the refilled
    // list. The old line is released before ResetContent, while its text and data can still be
    // read.
    m_bIgnoreSelect = 0;
    m_nSpringBackLine = -1;
    ReleaseLastLine();
    ResetContent();
    ProcessClearAll();
}

void CHNPictureList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    ProcessDrawItem(lpDrawItemStruct);
}

void CHNPictureList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    ProcessMeasureItem(lpMeasureItemStruct);
}

BOOL CHNPictureList::OnEraseBkgnd(CDC* pDC) {
    return ProcessEraseBkgnd(pDC);
}

BOOL CHNPictureList::LineSelected(int) {
    return TRUE;
}

void CHNPictureList::LineUnselected(int) {}

void CHNPictureList::OnDrawSelect(int line) {
    // Asked once the drawing is over, not from inside it.
    if (m_hWnd)
        PostMessage(HNM_SELECT, static_cast<WPARAM>(m_nLastLine), static_cast<LPARAM>(line));
}

void CHNPictureList::OnDrawUnselect(int line) {
    LineUnselected(line);
}

LRESULT CHNPictureList::OnSelect(WPARAM wParam, LPARAM lParam) {
    const int previous = static_cast<int>(wParam);
    const int line = static_cast<int>(lParam);
    if (m_bIgnoreSelect) {
        // The mark lasts for one report. If the user has picked another line meanwhile, that line
        // is asked about as usual.
        m_bIgnoreSelect = 0;
        const int springBack = m_nSpringBackLine;
        m_nSpringBackLine = -1;
        if (line == springBack) return 0;
    }
    // A report that waited while the list was emptied names no line any more.
    if (!m_hWnd || line < 0 || line >= GetCount()) return 0;
    if (LineSelected(line)) return 0;
    // LineSelected may have destroyed the window, so it is checked again before the selection is
    // touched.
    if (!m_hWnd) return 0;
    if (previous < 0) {
        // Nothing was selected before: the selection goes away, and no report of a selected
        // line follows that could be ignored.
        SetCurLine(-1);
        return 0;
    }
    // The spring-back is reported like any selection; that one report is not asked about.
    m_bIgnoreSelect = 1;
    m_nSpringBackLine = previous;
    if (SetCurLine(previous) == LB_ERR) {
        // A failed selection brings no report, and a mark left standing would swallow a later
        // genuine one.
        m_bIgnoreSelect = 0;
        m_nSpringBackLine = -1;
    }
    return 0;
}

// ---- The combo box ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHNPictureCombo, CComboBox)

BEGIN_MESSAGE_MAP(CHNPictureCombo, CComboBox)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHNPictureCombo::CHNPictureCombo(int bButtonFace) : CHNPictureListBase(bButtonFace) {}

CWnd* CHNPictureCombo::GetWindow() {
    return this;
}

int CHNPictureCombo::GetLineHeight(int) {
    // Index 0 asks for the height of the list's items; -1 would mean the selection field.
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, 0, 0));
}

LRESULT CHNPictureCombo::SetLineHeight(int line, int height) {
    return SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(line), MAKELPARAM(height, 0));
}

void CHNPictureCombo::GetLineText(int line, CString& text) {
    text.Empty();
    // Without strings a line holds only its data, which is no text.
    if (!HasLineStrings(GetStyle(), CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE, CBS_HASSTRINGS))
        return;
    if (line >= 0 && line < GetCount()) GetLBText(line, text);
}

int CHNPictureCombo::AddLine(LPCTSTR text) {
    return AddString(text);
}

LRESULT CHNPictureCombo::SetLineData(int line, DWORD_PTR data) {
    return SetItemData(line, data);
}

DWORD_PTR CHNPictureCombo::GetLineData(int line) {
    return GetItemData(line);
}

LRESULT CHNPictureCombo::SetCurLine(int line) {
    // CB_SETCURSEL sends no selection notification to the parent, so the change is noticed at the
    // next drawing.
    return SetCurSel(line);
}

int CHNPictureCombo::GetCurLine() {
    const int line = GetCurSel();
    return line < 0 ? -1 : line;
}

void CHNPictureCombo::ClearAll() {
    // Comes before ResetContent so that OnDrawUnselect receives a number that still names an
    // entry; ProcessClearAll then compares against the emptied control.
    ReleaseLastLine();
    ResetContent();
    ProcessClearAll();
}

void CHNPictureCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    ProcessDrawItem(lpDrawItemStruct);
}

void CHNPictureCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    ProcessMeasureItem(lpMeasureItemStruct);
}

BOOL CHNPictureCombo::OnEraseBkgnd(CDC* pDC) {
    return ProcessEraseBkgnd(pDC);
}
