/*
 * Draws the picture and label of each list line and turns selection changes into check
 * notifications. The first call of GetPictureRect or DrawPicture runs Initialise, which fixes the
 * radio or check box choice that both rely on. DrawPicture then blits a state bitmap or hands over
 * to DrawCheckBox, while DrawLabel paints the text and the focus frame separately.
 */
#include "uibase/check_list.h"

#include "uibase/std_gdi.h"

CHNCheckList::CHNCheckList() : CHNPictureList(1) {}

BOOL CHNCheckList::ItemChecked(int) {
    return TRUE;
}

void CHNCheckList::ItemUnchecked(int) {}

BOOL CHNCheckList::LineSelected(int line) {
    return ItemChecked(line);
}

void CHNCheckList::LineUnselected(int line) {
    ItemUnchecked(line);
}

void CHNCheckList::Initialise() {
    // The style can only be read once the window exists, so this waits for the first use instead
    // of running in the constructor. Either multiple-selection bit rules out radio buttons.
    m_bRadio = (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) == 0;
    if (m_bRadio) {
        // In this order, up to the first that the program does not supply.
        if (m_bmpOff.LoadBitmap("RADIO_BUTTON_OFF") && m_bmpOn.LoadBitmap("RADIO_BUTTON_ON") &&
            m_bmpOnDisabled.LoadBitmap("RADIO_BUTTON_ON_DIS"))
            m_bmpOffDisabled.LoadBitmap("RADIO_BUTTON_OFF_DIS");
    }
    // Set even when a bitmap failed to load, so the loads are not tried again at every draw.
    m_bInitialised = 1;
}

void CHNCheckList::GetPictureRect(CRect& rect) {
    if (!m_bInitialised) Initialise();
    if (m_bRadio)
        rect.SetRect(1, 1, 13, 13);
    else
        rect.SetRect(2, 2, 15, 15);
}

void CHNCheckList::DrawPicture(CHNExtDC& dc, int, const CRect&, const CRect& picture,
                               CHNPictureListDrawFlags& flags) {
    if (!m_bInitialised) Initialise();
    if (m_bRadio) {
        CBitmap& bitmap = flags.m_bSelected ? (flags.m_bDisabled ? m_bmpOnDisabled : m_bmpOn)
                                            : (flags.m_bDisabled ? m_bmpOffDisabled : m_bmpOff);
        // A bitmap the program does not supply leaves the picture empty.
        if (bitmap.GetSafeHandle())
            dc.ExtDrawBitmap(&bitmap, picture.left, picture.top, FALSE, 0, 0, 0);
    } else {
        DrawCheckBox(dc, picture, flags);
    }
    // flags refers to the caller's object, so the clearing outlasts this call. A DrawLabel given
    // the same flags skips its text when nothing but the selection changed.
    flags.m_bSelected = 0;
    flags.m_bSelectChanged = 0;
}

void CHNCheckList::DrawCheckBox(CHNExtDC& dc, CRect r, const CHNPictureListDrawFlags& flags) {
    CHNStdPen& pens = CHNStdPen::Pen;
    CPen* old = dc.SelectObject(pens.m_pBtnShadow);
    dc.MoveTo(r.left, r.bottom - 1);
    dc.LineTo(r.left, r.top);
    dc.LineTo(r.right, r.top);
    dc.SelectObject(pens.m_pBtnHighlight);
    dc.MoveTo(r.right, r.top + 1);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.left, r.bottom);

    // For a picture of (2,2,15,15) the outer frame lies on rows and columns 2 and 15, the inner
    // one on 3 and 14. The fill then covers 4 to 13, because FillRect leaves out the right and
    // bottom edges.
    r.DeflateRect(1, 1);
    dc.SelectObject(pens.m_pWindowFrame);
    dc.MoveTo(r.left, r.bottom);
    dc.LineTo(r.left, r.top);
    dc.LineTo(r.right, r.top);
    dc.SelectObject(pens.m_pBtnFace);
    dc.MoveTo(r.right, r.top);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.left, r.bottom);

    r.left += 1;
    r.top += 1;
    if (CBrush* window = CHNStdBrush::Brush.m_pWindow) dc.FillRect(&r, window);
    r.DeflateRect(1, 1);

    if (flags.m_bSelected) {
        dc.SelectObject(flags.m_bDisabled ? pens.m_pBtnShadow2 : pens.m_pWindowFrame2);
        dc.MoveTo(r.left, r.top);
        dc.LineTo(r.right - 1, r.bottom - 1);
        dc.MoveTo(r.right - 1, r.top);
        dc.LineTo(r.left, r.bottom - 1);
    }
    // Only the first SelectObject result is kept, since that is the pen the dc came with.
    dc.SelectObject(old);
}

void CHNCheckList::DrawLabel(CHNExtDC& dc, int, const CRect&, const CRect& label,
                             const CString& text, CHNPictureListDrawFlags flags) {
    CRect rect(label);
    // Handled before the early return below, so a pure focus change touches the frame and leaves
    // the text alone.
    if (flags.m_bFocusChanged) {
        if (flags.m_bFocus) {
            dc.DrawFocusRect(&rect);
        } else if (CBrush* face = CHNStdBrush::Brush.m_pBtnFace) {
            dc.FrameRect(&rect, face);
        }
    }
    if (!flags.m_bDrawEntire && !flags.m_bSelectChanged) return;
    dc.SetBkMode(TRANSPARENT);
    rect.DeflateRect(1, 1);
    UINT style = HN_TEXT_NOFILL;
    if (flags.m_bDisabled) style |= HN_TEXT_GRAY;
    dc.ExtDrawText(text, -1, &rect, DT_EXPANDTABS, style);
}
