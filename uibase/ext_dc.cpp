/*
 * Paints 3-D frames, buttons, bitmaps and styled text straight onto a device context whose handle
 * the object borrows. Solid edges are opaque ExtTextOut calls without text that fill with the
 * current background colour, so callers set a colour first and then lay strips over one another,
 * later ones winning. Toolbar bitmaps pass through the shared memory contexts sm_CDCTemp and
 * sm_CDCMono, and a method that selects an object into them puts the old one back before it
 * returns. Button methods leave the background colour changed, while ExtDrawText and ExtDraw3DBox
 * bracket their work with SaveDC and RestoreDC.
 */
#include "uibase/ext_dc.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "uibase/ext_bitmap.h"
#include "uibase/std_gdi.h"
#include "uibase/trans_bmp.h"

IMPLEMENT_DYNAMIC(CHNExtDC, CDC)

CDC CHNExtDC::sm_CDCTemp;
CDC CHNExtDC::sm_CDCMono;

namespace {

COLORREF SharedColor(HNSharedColor index) {
    return HNInitSharedGdi().colors[index];
}

} // namespace

CHNExtDC::CHNExtDC() {
    HNInitSharedGdi();
}

// Copies both handles, since output and attribute context may differ; pDC must not be null and its
// handles must outlive this object.
CHNExtDC::CHNExtDC(CDC* pDC) {
    HNInitSharedGdi();
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
}

CHNExtDC::CHNExtDC(HDC hDC) {
    HNInitSharedGdi();
    m_hDC = hDC;
    m_hAttribDC = hDC;
}

// Clearing the handles keeps the CDC destructor, which deletes a handle it still finds, from
// destroying a context that belongs to someone else.
CHNExtDC::~CHNExtDC() {
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
}

CHNExtDC* CHNExtDC::FromHandle(HDC hDC) {
    return CDC::FromHandleAs<CHNExtDC>(hDC);
}

BOOL CHNExtDC::PtVisible(int x, int y) const {
    return ::PtVisible(m_hDC, x, y);
}

BOOL CHNExtDC::RectVisible(LPCRECT lpRect) const {
    return ::RectVisible(m_hDC, lpRect);
}

BOOL CHNExtDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
    return ::TextOutA(m_hDC, x, y, lpszString, nCount);
}

BOOL CHNExtDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString,
                          UINT nCount, LPINT lpDxWidths) {
    return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

CSize CHNExtDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                              LPINT lpnTabStopPositions, int nTabOrigin) {
    const LONG packed = ::TabbedTextOutA(m_hDC, x, y, lpszString, nCount, nTabPositions,
                                         lpnTabStopPositions, nTabOrigin);
    // Windows packs the extent into one LONG: 0x00100040 means 64 wide (low word) and 16 high
    // (high word).
    return CSize(LOWORD(packed), HIWORD(packed));
}

int CHNExtDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

BOOL CHNExtDC::GrayString(CBrush* pBrush, BOOL(CALLBACK* lpfnOutput)(HDC, LPARAM, int),
                          LPARAM lpData, int nCount, int x, int y, int nWidth, int nHeight) {
    return ::GrayStringA(m_hDC, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr, lpfnOutput, lpData,
                         nCount, x, y, nWidth, nHeight);
}

// No device of this system takes printer escapes.
int CHNExtDC::Escape(int, int, LPCSTR, LPVOID) {
    return 0;
}

// An opaque text call with no characters fills the rectangle without needing a brush. The right
// and bottom edges are exclusive, so x = 5 and w = 3 paint columns 5 to 7.
void CHNExtDC::ExtRect(int x, int y, int w, int h) {
    const RECT r = {x, y, x + w, y + h};
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// With corners, each strip takes exactly one of them, so no pixel is painted twice. For (10, 10,
// 20, 5) the top strip covers x 9 to 29 on row 9 and the bottom strip x 10 to 30 on row 15.
void CHNExtDC::ExtFrameRect(int x, int y, int w, int h, BOOL bSkipCorners) {
    const int c = bSkipCorners ? 0 : 1;
    ExtRect(x - c, y - 1, w + c, 1);
    ExtRect(x, y + h, w + c, 1);
    ExtRect(x - 1, y, 1, h + c);
    ExtRect(x + w, y - c, 1, h + c);
}

void CHNExtDC::ExtTopLeftJoin(int x, int y, int w, int h) {
    ExtRect(x, y, 1, h);
    ExtRect(x, y, w, 1);
}

// Lies inside the rectangle, on its last column and last row, and includes the top-right and
// bottom-left pixels. Callers that want those two pixels in this colour draw it after
// ExtTopLeftJoin.
void CHNExtDC::ExtRightBottomJoin(int x, int y, int w, int h) {
    ExtRect(x + w - 1, y, 1, h);
    ExtRect(x, y + h - 1, w, 1);
}

// The frame lies outside the given rectangle, so a framed base covers w + 2 by h + 2 pixels.
void CHNExtDC::ExtDrawButtonBase(int x, int y, int w, int h, BOOL bFrame) {
    if (bFrame) {
        SetBkColor(SharedColor(hnColorWindowFrame));
        ExtFrameRect(x, y, w, h, TRUE);
    }
    SetBkColor(SharedColor(hnColorBtnFace));
    ExtRect(x, y, w, h);
}

void CHNExtDC::ExtDrawRaisedButton(int x, int y, int w, int h, BOOL bFrame) {
    ExtDrawButtonBase(x, y, w, h, bFrame);
    SetBkColor(SharedColor(hnColorBtnHighlight));
    ExtTopLeftJoin(x, y, w - 1, h - 1);
    SetBkColor(SharedColor(hnColorBtnShadow));
    ExtRightBottomJoin(x, y, w, h);
    // A second join one pixel further in makes the shadow two pixels thick: with x = 0 and w = 20
    // it fills columns 19 and 18.
    ExtRightBottomJoin(x + 1, y + 1, w - 2, h - 2);
}

void CHNExtDC::ExtDrawInset(int x, int y, int w, int h, BOOL bFrame) {
    ExtDrawButtonBase(x, y, w, h, bFrame);
    SetBkColor(SharedColor(hnColorBtnShadow));
    ExtTopLeftJoin(x, y, w - 1, h - 1);
    SetBkColor(SharedColor(hnColorBtnHighlight));
    ExtRightBottomJoin(x, y, w, h);
}

void CHNExtDC::ExtDrawDepressedButton(int x, int y, int w, int h) {
    ExtDrawButtonBase(x, y, w, h, TRUE);
    SetBkColor(SharedColor(hnColorBtnShadow));
    ExtTopLeftJoin(x, y, w, h);
}

void CHNExtDC::NewExtDrawRaisedButton(int x, int y, int w, int h) {
    ExtDrawButtonBase(x, y, w, h, FALSE);
    SetBkColor(SharedColor(hnColorLightGray));
    ExtRightBottomJoin(x, y, w, h);
    SetBkColor(SharedColor(hnColorBtnHighlight));
    ExtTopLeftJoin(x + 1, y + 1, w - 1, h - 1);
    SetBkColor(SharedColor(hnColorBtnShadow));
    ExtRightBottomJoin(x + 1, y + 1, w - 2, h - 2);
    // Black has to come last: it covers the light-grey right and bottom strips except for their
    // first pixel, and the far ends of the highlight strips.
    SetBkColor(SharedColor(hnColorBlack));
    ExtRightBottomJoin(x + 1, y + 1, w - 1, h - 1);
}

void CHNExtDC::NewExtDrawInset(int x, int y, int w, int h) {
    ExtDrawButtonBase(x, y, w, h, FALSE);
    SetBkColor(SharedColor(hnColorBtnShadow));
    ExtTopLeftJoin(x, y, w - 1, h - 1);
    SetBkColor(SharedColor(hnColorBlack));
    ExtTopLeftJoin(x + 1, y + 1, w - 2, h - 2);
    // The two right-bottom joins follow the dark strips and overwrite the ends of the inner black
    // ones, so the bevel is two nested one-pixel rings.
    SetBkColor(SharedColor(hnColorLightGray));
    ExtRightBottomJoin(x + 1, y + 1, w - 2, h - 2);
    SetBkColor(SharedColor(hnColorBtnHighlight));
    ExtRightBottomJoin(x, y, w, h);
}

void CHNExtDC::ExtDrawInvertFrame(LPCRECT lpRect) {
    const int oldRop = SetROP2(R2_NOT);
    const COLORREF oldColor = SetBkColor(SharedColor(hnColorWindowFrame));
    ExtFrameRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                 lpRect->bottom - lpRect->top, TRUE);
    SetBkColor(oldColor);
    SetROP2(oldRop);
}

// The rectangle supplies just the top-left position; nothing is clipped to it or filled. The text
// must be zero-terminated and not null.
void CHNExtDC::ExtText(LPCTSTR lpszText, LPCRECT lpRect, int) {
    ::ExtTextOutA(m_hDC, lpRect->left, lpRect->top, 0, nullptr, lpszText,
                  static_cast<UINT>(std::strlen(lpszText)), nullptr);
}

void CHNExtDC::ExtDrawBitmap(CHNExtBitmap* pBitmap, int x, int y, int w, int h) {
    CBitmap* old = sm_CDCTemp.SelectObject(pBitmap);
    BitBlt(x, y, w, h, &sm_CDCTemp, 0, 0, SRCCOPY);
    // A bitmap can be selected into one context at a time, so it has to leave the shared one
    // before it is used elsewhere or deleted.
    sm_CDCTemp.SelectObject(old);
}

// The blit turns mask bits into this context's colours, 0 into the text colour and 1 into the
// background colour. The raster operation therefore works as intended only with black text on a
// white background, which the caller must set.
void CHNExtDC::ExtFillMask(int x, int y, int w, int h, CBrush* pBrush, CDC* pMaskDC) {
    CBrush* old = SelectObject(pBrush);
    BitBlt(x, y, w, h, pMaskDC, 0, 0, 0x00B8074Au);
    SelectObject(old);
}

void CHNExtDC::ExtDrawGrayedBitmap(CHNExtBitmap* pBitmap, int x, int y, int w, int h) {
    HNSharedGdi& shared = HNInitSharedGdi();
    CBitmap* oldTemp = sm_CDCTemp.SelectObject(pBitmap);
    const COLORREF oldBk = sm_CDCTemp.SetBkColor(shared.colors[hnColorBtnFace]);

    CBitmap mask;
    // The mask has a white margin of two pixels around the image. The fills below read from the
    // mask's origin, so image pixel (0, 0) appears in shadow at (x + 2, y + 2).
    mask.CreateBitmap(w + 4, h + 4, 1, 1, nullptr);
    CBitmap* oldMono = sm_CDCMono.SelectObject(&mask);
    sm_CDCMono.PatBlt(0, 0, w + 4, h + 4, WHITENESS);
    // Blitting colour to one bit makes pixels equal to the source's background colour white and
    // the others black. This pass whitens the button face; the SRCPAINT pass then ORs in the
    // highlight pixels, leaving black where the image has neither colour.
    sm_CDCMono.BitBlt(2, 2, w, h, &sm_CDCTemp, 0, 0, SRCCOPY);
    sm_CDCTemp.SetBkColor(shared.colors[hnColorBtnHighlight]);
    sm_CDCMono.BitBlt(2, 2, w, h, &sm_CDCTemp, 0, 0, SRCPAINT);

    sm_CDCTemp.SetBkColor(oldBk);
    sm_CDCTemp.SelectObject(oldTemp);
    SetTextColor(RGB(0, 0, 0));
    SetBkColor(RGB(255, 255, 255));
    ExtFillMask(x + 1, y + 1, w, h, &shared.highlightBrush, &sm_CDCMono);
    ExtFillMask(x, y, w, h, &shared.shadowBrush, &sm_CDCMono);
    // The mask is a local object, so it must be deselected before its destructor deletes it.
    sm_CDCMono.SelectObject(oldMono);
}

// Takes the outer size including the frame. For w = 24, h = 22 and a 16 by 15 bitmap, the face is
// 22 by 20 at (x + 1, y + 1), dx = (24 - 16 - 3) >> 1 = 2 and dy = (20 - 15) >> 1 = 2. A checked
// or pressed button moves the image one pixel down and right.
void CHNExtDC::ExtDrawBitmapButton(CHNExtBitmap* pBitmap, int x, int y, int w, int h, UINT nState) {
    const CSize size = pBitmap->GetDimensions();
    h -= 2;
    int dy = (h - static_cast<int>(size.cy)) >> 1;
    int dx = (w - static_cast<int>(size.cx) - 3) >> 1;
    ++x;
    ++y;
    const bool pressed = (nState & TBBS_PRESSED) != 0;
    if (nState & (TBBS_CHECKED | TBBS_PRESSED)) {
        ExtDrawDepressedButton(x, y, w - 2, h);
        ++dx;
        ++dy;
    } else {
        ExtDrawRaisedButton(x, y, w - 2, h, TRUE);
    }
    if (pressed || !(nState & TBBS_DISABLED))
        ExtDrawBitmap(pBitmap, x + dx, y + dy, size.cx, size.cy);
    // Pressed wins over disabled and indeterminate: such a button shows the plain bitmap without
    // the grey pass.
    if (pressed) return;
    if (nState & (TBBS_DISABLED | TBBS_INDETERMINATE))
        ExtDrawGrayedBitmap(pBitmap, x, y, size.cx, size.cy);
}

void CHNExtDC::ExtDrawBitmap(CBitmap* pBitmap, int x, int y, BOOL bTransparent, COLORREF crColor,
                             int w, int h) {
    // The arguments crColor, w and h matter just for the transparent path; the plain copy takes
    // its size from the bitmap.
    if (bTransparent) {
        CHNTransBmp trans(pBitmap);
        trans.DrawTrans(this, x, y, crColor, w, h);
        return;
    }
    CDC mem;
    if (!mem.CreateCompatibleDC(this)) return;
    // Both contexts need the same mapping mode, because BitBlt takes logical units: the pixel size
    // is converted through this context and the source origin through the memory one.
    mem.SetMapMode(GetMapMode());
    CBitmap* old = mem.SelectObject(pBitmap);
    BITMAP bm{};
    pBitmap->GetBitmap(&bm);
    CPoint size(bm.bmWidth, bm.bmHeight);
    DPtoLP(&size);
    CPoint origin(0, 0);
    mem.DPtoLP(&origin);
    BitBlt(x, y, size.x, size.y, &mem, origin.x, origin.y, SRCCOPY);
    mem.SelectObject(old);
}

// The second bitmap sets the size for both copies and must be on the destination first, since the
// second raster operation reads what is already there.
void CHNExtDC::ExtOverlayBitmap(CBitmap* pFirst, CBitmap* pSecond, int x, int y) {
    BITMAP bm{};
    pSecond->GetBitmap(&bm);
    CBitmap* old = sm_CDCTemp.SelectObject(pSecond);
    BitBlt(x, y, bm.bmWidth, bm.bmHeight, &sm_CDCTemp, 0, 0, SRCCOPY);
    sm_CDCTemp.SelectObject(pFirst);
    BitBlt(x, y, bm.bmWidth, bm.bmHeight, &sm_CDCTemp, 0, 0, 0x00E40748u);
    sm_CDCTemp.SelectObject(old);
}

void CHNExtDC::ExtDraw3DBox(LPCRECT lpRect, CBitmap* pBitmap, HnState3D nState, WORD nBorder,
                            BOOL bCutCorners, LPCTSTR lpszText, UINT nFormat) {
    // This rectangle shrinks from the outside in: border, then edges, and what is left receives
    // the face fill and the text.
    CRect a(lpRect);
    const int saved = SaveDC();
    CPoint image(lpRect->left + 3, lpRect->top + 3);
    CHNStdPen& pens = CHNStdPen::Pen;
    if (nBorder > 0) {
        // LineTo leaves out its end point, so with cut corners a box from 0 to 20 gets a top line
        // over x 1 to 18. Further border rings come from FrameRect and keep their corners.
        const int c = bCutCorners ? 1 : 0;
        SelectObject(pens.m_pWindowFrame);
        MoveTo(a.left + c, a.top);
        LineTo(a.right - c, a.top);
        MoveTo(a.left, a.top + c);
        LineTo(a.left, a.bottom - c);
        MoveTo(a.left + c, a.bottom - 1);
        LineTo(a.right - c, a.bottom - 1);
        MoveTo(a.right - 1, a.top + c);
        LineTo(a.right - 1, a.bottom - c);
        a.DeflateRect(1, 1);
        for (int i = 1; i < nBorder; ++i) {
            FrameRect(&a, CHNStdBrush::Brush.m_pWindowFrame);
            a.DeflateRect(1, 1);
        }
    }
    switch (nState) {
    case hnRaised:
        SelectObject(pens.m_pBtnShadow2);
        MoveTo(a.left + 1, a.bottom - 1);
        LineTo(a.right - 1, a.bottom - 1);
        MoveTo(a.right - 1, a.top + 1);
        LineTo(a.right - 1, a.bottom - 3);
        SelectObject(pens.m_pBtnHighlight);
        MoveTo(a.left, a.top);
        LineTo(a.left, a.bottom - 1);
        MoveTo(a.left + 1, a.top);
        LineTo(a.right - 2, a.top);
        // Leaves out one pixel at the left and top and two at the right and bottom, so the face
        // fill does not cover the edges.
        a.SetRect(a.left + 1, a.top + 1, a.right - 2, a.bottom - 2);
        break;
    case hnFlat:
        image.Offset(1, 1);
        break;
    case hnSunken:
        SelectObject(pens.m_pBtnShadow);
        MoveTo(a.left, a.top);
        LineTo(a.left, a.bottom);
        MoveTo(a.left + 1, a.top);
        LineTo(a.right + 1, a.top);
        a.left += 1;
        a.top += 1;
        image.Offset(1, 1);
        break;
    }
    FillRect(&a, CHNStdBrush::Brush.m_pBtnFace);
    if (pBitmap) ExtDrawBitmap(pBitmap, image.x, image.y, FALSE, 0, 0, 0);
    // Drawn after the bitmap, the text first fills a strip of its own width in the face colour and
    // hides whatever lies beneath.
    if (lpszText) ExtDrawText(lpszText, -1, &a, nFormat, HN_TEXT_BTNFACE);
    RestoreDC(saved);
}

// A negative nCount means the text is zero-terminated. Multi-line text with tabs is measured line
// by line, taking the widest line and the sum of the heights; runs of line breaks are skipped as
// one, so two lines with a blank one between count as two.
CSize CHNExtDC::ExtGetTextExtent(LPCTSTR lpszText, int nCount, UINT nFormat) {
    if (nCount < 0) nCount = static_cast<int>(std::strlen(lpszText));
    if (!(nFormat & DT_EXPANDTABS)) return GetTextExtent(lpszText, nCount);
    if (nFormat & DT_SINGLELINE) {
        CRect r(0, 0, 0, 0);
        ::DrawTextA(m_hAttribDC ? m_hAttribDC : m_hDC, lpszText, nCount, &r, nFormat | DT_CALCRECT);
        return r.Size();
    }
    const std::string text(lpszText, static_cast<size_t>(nCount));
    CSize total(0, 0);
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > pos) {
            CRect r(0, 0, 0, 0);
            ::DrawTextA(m_hAttribDC ? m_hAttribDC : m_hDC, text.c_str() + pos,
                        static_cast<int>(stop - pos), &r, (nFormat & ~DT_SINGLELINE) | DT_CALCRECT);
            total.cx = std::max(total.cx, r.Width());
            total.cy += r.Height();
        }
        pos = text.find_first_not_of("\r\n", stop);
        if (pos == std::string::npos) break;
    }
    return total;
}

int CHNExtDC::ExtDrawText(LPCTSTR lpszText, int nCount, LPCRECT lpRect, UINT nFormat, UINT nStyle) {
    CRect r;
    if (lpRect)
        r = *lpRect;
    else
        GetClipBox(&r);
    const int saved = SaveDC();
    const CSize extent = ExtGetTextExtent(lpszText, -1, nFormat);
    // t is the box behind the text and d the place of the text itself. When framed, with r.left =
    // 10 and a width of 50, t spans 10 to 64 and d 12 to 62, both then cut to r.
    CRect t(r.left, r.top, r.left + extent.cx, r.bottom);
    CRect d = t;
    if (nStyle & HN_TEXT_FRAMED) {
        t.right += 4;
        d.SetRect(r.left + 2, r.top + 2, r.left + extent.cx + 2, r.bottom - 2);
        t.IntersectRect(&t, &r);
        d.IntersectRect(&d, &r);
    }
    const bool fill = !(nStyle & HN_TEXT_NOFILL);
    CHNStdBrush& brushes = CHNStdBrush::Brush;
    // Highlight takes precedence over button face. Highlight and the default window background
    // fill the whole rectangle, button face just the text's box.
    if (nStyle & HN_TEXT_HIGHLIGHT) {
        SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
        if (fill) FillRect(&r, brushes.m_pHighlight);
        if (nStyle & HN_TEXT_FRAMED) FrameRect(&t, brushes.m_pWindowFrame);
    } else if (nStyle & HN_TEXT_BTNFACE) {
        SetBkColor(::GetSysColor(COLOR_BTNFACE));
        if (fill) FillRect(&t, brushes.m_pBtnFace);
    } else if (fill) {
        FillRect(&r, brushes.m_pWindow);
    }
    // Coming after the highlight colours, grey replaces the highlight text colour for disabled
    // text.
    if (nStyle & HN_TEXT_GRAY) SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    const int height = ::DrawTextA(m_hDC, lpszText, nCount, &d, nFormat);
    RestoreDC(saved);
    return height;
}
