// The arrow buttons' strip of three images, built once and copied at paint.
#include "pbwizard/arrow_buttons.h"

#include <algorithm>

#include "pbwizard/resource_ids.h"
#include "platform/win/module.h"
#include "platform/win/syscolors.h"

namespace {

// Where the mask is 0 the selected brush is painted; where it is 1 the cell stays.
constexpr DWORD kRopBrushWhereMaskIsZero = 0x00B8074A;

// A polyline of one-pixel lines with the pen; the last point itself is not drawn.
BOOL Lines(CDC* dc, std::initializer_list<POINT> points) {
    // An initializer_list keeps its points in one contiguous array, so begin() can be passed as
    // the array Polyline expects.
    return dc->Polyline(points.begin(), static_cast<int>(points.size()));
}

} // namespace

IMPLEMENT_DYNAMIC(bmpbutton, CButton)

BEGIN_MESSAGE_MAP(bmpbutton, CButton)
ON_WM_ERASEBKGND()
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

bmpbutton::bmpbutton() {
    // A null DC makes this one compatible with the screen. It holds only the default one-pixel
    // monochrome bitmap until LoadBitmaps selects a strip.
    m_memDC.CreateCompatibleDC(nullptr);
}

bmpbutton::~bmpbutton() {
    // The strip has to be out of the DC before it can be deleted, so this comes before DeleteDC.
    ReleaseBitmaps();
    m_memDC.DeleteDC();
}

// Builds a face with the glyph on it, then draws the normal, pressed and disabled cells from that
// face into one strip. If the resource cannot be loaded or measured the old strip stays; after
// that point it is gone, and a failure leaves the button without one.
BOOL bmpbutton::LoadBitmaps(UINT nIDBitmap, COLORREF crTransparent) {
    CBitmap image;
    // Attach refuses a null handle, so a failed load ends here too. Once attached, image deletes
    // the bitmap when it goes out of scope.
    if (!image.Attach(reinterpret_cast<HGDIOBJ>(
            ::LoadBitmapA(platform::ThisModule(), MAKEINTRESOURCE(nIDBitmap)))))
        return FALSE;
    BITMAP info{};
    if (!image.GetBitmap(&info)) return FALSE;
    ReleaseBitmaps();
    // Kept even if the build below fails, because OnSysColorChange loads again from these two
    // values.
    m_nBitmapId = static_cast<WORD>(nIDBitmap);
    m_crTransparent = crTransparent;

    BOOL built = FALSE;
    CDC imageDC;
    CDC faceDC;
    CDC maskDC;
    CBitmap face;
    CBitmap mask;
    CBitmap* oldImage = nullptr;
    CBitmap* oldFace = nullptr;
    try {
        CRect client;
        GetClientRect(&client);
        const int w = client.Width();
        const int h = client.Height();
        // Three pixels are kept free on each side, so a button 6 pixels wide or high has no room
        // for a glyph.
        if (w - 6 <= 0 || h - 6 <= 0) return FALSE;
        m_nImageWidth = w;
        m_nImageHeight = h;
        // The glyph is centred if it fits between the margins, else it starts at the margin. With
        // a width of 40 and a 16-pixel glyph, x is (40 - 16) / 2 = 12; with a width of 20 only 14
        // pixels are free, so x is 3.
        const int x = w - 6 < info.bmWidth ? 3 : (w - info.bmWidth) / 2;
        const int y = h - 6 < info.bmHeight ? 3 : (h - info.bmHeight) / 2;

        if (!imageDC.CreateCompatibleDC(nullptr)) AfxThrowResourceException();
        oldImage = imageDC.SelectObject(&image);
        // Made compatible with imageDC, which has the image selected, to get its colour format.
        // m_memDC still holds its monochrome default bitmap and would give a monochrome strip.
        if (!m_strip.CreateCompatibleBitmap(&imageDC, 3 * w, h)) AfxThrowResourceException();
        m_hPreviousBitmap = m_memDC.SelectObject(m_strip.GetSafeHandle());

        // The face: the button-face colour with the glyph's own pixels on it.
        if (!face.CreateCompatibleBitmap(&m_memDC, w, h) || !faceDC.CreateCompatibleDC(&m_memDC))
            AfxThrowResourceException();
        oldFace = faceDC.SelectObject(&face);
        CBrush faceBrush(::GetSysColor(COLOR_BTNFACE));
        CBrush* oldBrush = faceDC.SelectObject(&faceBrush);
        faceDC.PatBlt(0, 0, w, h, PATCOPY);
        faceDC.SelectObject(oldBrush);

        // The mask: 1 where the glyph is transparent.
        if (!mask.CreateBitmap(w, h, 1, 1, nullptr) || !maskDC.CreateCompatibleDC(&imageDC))
            AfxThrowResourceException();
        CBitmap* oldMask = maskDC.SelectObject(&mask);
        // In a copy from colour to monochrome, pixels of the source's background colour become 1
        // and the others 0, so this colour must be set before the copy.
        imageDC.SetBkColor(crTransparent);
        maskDC.BitBlt(0, 0, w, h, &imageDC, 0, 0, SRCCOPY);

        // The limit of w - 3 keeps a glyph that starts at the margin inside the cell: with w = 20
        // and a 30-pixel glyph, 17 pixels are copied from x = 3, ending at 20.
        const int cw = std::min(w - 3, static_cast<int>(info.bmWidth));
        const int ch = std::min(h - 3, static_cast<int>(info.bmHeight));
        // A monochrome source is coloured by the target: 1 takes the background colour and 0 the
        // text colour. White and black make the mask all ones or all zeros for the AND below.
        faceDC.SetBkColor(RGB(255, 255, 255));
        faceDC.SetTextColor(RGB(0, 0, 0));
        // XOR, AND, XOR puts the glyph on the face. Where the mask is 1 the two XORs cancel out:
        // C0 ^ FF = 3F, 3F ^ FF = C0, the face again. Where it is 0 the AND clears the pixel and
        // the last XOR leaves the image's own colour.
        faceDC.BitBlt(x, y, cw, ch, &imageDC, 0, 0, SRCINVERT);
        faceDC.BitBlt(x, y, cw, ch, &maskDC, 0, 0, SRCAND);
        faceDC.BitBlt(x, y, cw, ch, &imageDC, 0, 0, SRCINVERT);
        imageDC.SelectObject(oldImage);
        oldImage = nullptr;
        maskDC.SelectObject(oldMask);

        // The normal image must come first, since the disabled one takes its masks from the first
        // cell. The rectangles hold the last column and row, not one past them: with w = 24 the
        // cells run 0 to 23, 24 to 47 and 48 to 71.
        if (!DrawNormalImage(&faceDC, &m_memDC, CRect(0, 0, w - 1, h - 1)) ||
            !DrawPressedImage(&faceDC, &m_memDC, CRect(w, 0, 2 * w - 1, h - 1)) ||
            !DrawDisabledImage(&faceDC, &m_memDC, CRect(2 * w, 0, 3 * w - 1, h - 1)))
            AfxThrowMemoryException();
        built = TRUE;
    } catch (CException* e) {
        e->Delete();
    }
    if (oldImage) imageDC.SelectObject(oldImage);
    // face is declared after faceDC and so is destroyed before it; it has to be deselected here,
    // as GDI does not delete a bitmap that is still selected.
    if (oldFace) faceDC.SelectObject(oldFace);
    if (!built) ReleaseBitmaps();
    return built;
}

void bmpbutton::ReleaseBitmaps() {
    // GDI refuses to delete a selected bitmap, so the DC gets its earlier one back before the
    // strip is deleted.
    if (m_memDC.GetSafeHdc() && m_hPreviousBitmap) m_memDC.SelectObject(m_hPreviousBitmap);
    m_hPreviousBitmap = nullptr;
    m_strip.DeleteObject();
    m_nImageWidth = 0;
    m_nImageHeight = 0;
    // A strip built anew has its corners to be matched to the background again.
    m_bCornersDone = FALSE;
}

// Draws two highlight lines along the left and top, two shadow lines along the right and bottom,
// then the black frame. The order settles the shared corners: with R = 23 the upper highlight ends
// at x = 22, and the shadow then takes that pixel. R and B are the frame's own column and row.
BOOL bmpbutton::DrawBevel(CDC* strip, const CRect& r) {
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    BOOL drawn = TRUE;
    CPen highlight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen* oldPen = strip->SelectObject(&highlight);
    drawn &= Lines(strip, {{L + 1, B - 1}, {L + 1, T + 1}, {R, T + 1}});
    drawn &= Lines(strip, {{L + 2, B - 2}, {L + 2, T + 2}, {R - 1, T + 2}});
    // A stock pen takes the place of the highlight so that the highlight can be deleted.
    strip->SelectStockObject(BLACK_PEN);
    highlight.DeleteObject();
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    strip->SelectObject(&shadow);
    drawn &= Lines(strip, {{L + 1, B - 1}, {R - 1, B - 1}, {R - 1, T}});
    drawn &= Lines(strip, {{L + 2, B - 2}, {R - 2, B - 2}, {R - 2, T + 1}});
    strip->SelectStockObject(BLACK_PEN);
    drawn &= Lines(strip, {{L, T}, {R, T}, {R, B}, {L, B}, {L, T}});
    strip->SelectObject(oldPen);
    return drawn;
}

// The copy leaves out the last column and row, which the bevel's frame then covers.
BOOL bmpbutton::DrawNormalImage(CDC* pFace, CDC* pStrip, const CRect& r) {
    if (!pStrip->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, pFace, 0, 0, SRCCOPY))
        return FALSE;
    return DrawBevel(pStrip, r);
}

BOOL bmpbutton::DrawPressedImage(CDC* pFace, CDC* pStrip, const CRect& r) {
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    // The face lands one pixel further right and down, so the glyph seems to move with the press.
    // Its size keeps it inside the frame: from 24 to 47 it fills columns 25 to 46.
    if (!pStrip->BitBlt(L + 1, T + 1, R - L - 1, B - T - 1, pFace, 0, 0, SRCCOPY)) return FALSE;
    BOOL drawn = TRUE;
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = pStrip->SelectObject(&shadow);
    drawn &= Lines(pStrip, {{L + 1, B - 1}, {L + 1, T + 1}, {R, T + 1}});
    pStrip->SelectStockObject(BLACK_PEN);
    drawn &= Lines(pStrip, {{L, T}, {R, T}, {R, B}, {L, B}, {L, T}});
    pStrip->SelectObject(oldPen);
    return drawn;
}

// Shows the glyph as an embossed outline: two monochrome masks pick out its edges, the cell is
// filled with the face colour, and the highlight and shadow brushes are painted through the masks.
BOOL bmpbutton::DrawDisabledImage(CDC* pFace, CDC* pStrip, const CRect& r) {
    const int W = r.right - r.left;
    const int H = r.bottom - r.top;
    CBitmap maskA;
    CBitmap maskB;
    CDC maskDC;
    if (!maskA.CreateBitmap(W, H, 1, 1, nullptr) || !maskB.CreateBitmap(W, H, 1, 1, nullptr))
        return FALSE;
    if (!maskDC.CreateCompatibleDC(nullptr)) return FALSE;
    if (!pStrip->BitBlt(r.left, r.top, W, H, pFace, 0, 0, SRCCOPY)) return FALSE;

    // A strip pixel of the colour at (0, 0) counts as background (1 in a monochrome copy). The
    // masks are taken from the strip's first cell, whose glyph lies where this cell's does.
    pStrip->SetBkColor(pStrip->GetPixel(0, 0));
    // B is 0 where a pixel is background and its lower-right neighbour is not.
    CBitmap* oldMask = maskDC.SelectObject(&maskB);
    // The shifted copy below does not reach the last row and column; they start at 1, so no edge
    // is marked there.
    maskDC.PatBlt(0, 0, W, H, WHITENESS);
    maskDC.BitBlt(0, 0, W - 1, H - 1, pStrip, 1, 1, SRCCOPY);
    // MERGEPAINT ORs the inverted source into the target. The target holds the lower-right
    // neighbour, so the result is 0 only where that is 0 and the pixel itself is 1.
    maskDC.BitBlt(0, 0, W, H, pStrip, 0, 0, MERGEPAINT);
    // A is 0 where a pixel is not background and its lower-right neighbour is.
    maskDC.SelectObject(&maskA);
    maskDC.BitBlt(0, 0, W, H, pStrip, 0, 0, SRCCOPY);
    maskDC.BitBlt(0, 0, W - 1, H - 1, pStrip, 1, 1, MERGEPAINT);

    CBrush faceBrush(::GetSysColor(COLOR_BTNFACE));
    CBrush* oldBrush = pStrip->SelectObject(&faceBrush);
    pStrip->PatBlt(r.left, r.top, W, H, PATCOPY);
    pStrip->SetBkColor(RGB(255, 255, 255));
    pStrip->SetTextColor(RGB(0, 0, 0));
    CBrush highlight(::GetSysColor(COLOR_BTNHIGHLIGHT));
    pStrip->SelectObject(&highlight);
    // Mask A is still selected here, so the highlight follows A and the shadow then follows B. No
    // pixel is 0 in both masks, so neither brush paints over the other.
    pStrip->BitBlt(r.left, r.top, W, H, &maskDC, 0, 0, kRopBrushWhereMaskIsZero);
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    pStrip->SelectObject(&shadow);
    maskDC.SelectObject(&maskB);
    pStrip->BitBlt(r.left, r.top, W, H, &maskDC, 0, 0, kRopBrushWhereMaskIsZero);
    pStrip->SelectObject(oldBrush);
    maskDC.SelectObject(oldMask);
    return DrawBevel(pStrip, r);
}

void bmpbutton::DrawItem(LPDRAWITEMSTRUCT item) {
    if (!item || !HasStrip() || !m_memDC.GetSafeHdc()) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    const UINT state = item->itemState;
    // Selected wins over disabled when both are set. The index picks the cell: with 24-pixel cells
    // the copy starts at 0, 24 or 48.
    const int index = (state & ODS_SELECTED) ? 1 : (state & ODS_DISABLED) ? 2 : 0;
    const CRect r(item->rcItem);
    // The copy is not stretched: a cell has the size the client area had when LoadBitmaps ran.
    dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &m_memDC, index * m_nImageWidth, 0, SRCCOPY);
    if (state & ODS_FOCUS) {
        // The pressed rectangle lies one pixel further right and down than the normal one, like
        // the pressed glyph.
        const CRect focus = (state & ODS_SELECTED) ? CRect(5, 5, r.right - 3, r.bottom - 4)
                                                   : CRect(4, 4, r.right - 4, r.bottom - 5);
        dc->DrawFocusRect(&focus);
    }
}

BOOL bmpbutton::OnEraseBkgnd(CDC* pDC) {
    if (!m_bCornersDone && m_memDC.GetSafeHdc() && pDC) {
        // The colour is read before the base class erases, and it replaces the four corner pixels
        // of each cell so that the black frame looks rounded. With w = 24 those are columns 0 and
        // 23, 24 and 47, 48 and 71. This is done once per strip.
        const COLORREF c = pDC->GetPixel(0, 0);
        const int w = m_nImageWidth;
        const int h = m_nImageHeight;
        for (int k = 0; k < 3; ++k) {
            m_memDC.SetPixel(k * w, 0, c);
            m_memDC.SetPixel(k * w + w - 1, 0, c);
            m_memDC.SetPixel(k * w, h - 1, c);
            m_memDC.SetPixel(k * w + w - 1, h - 1, c);
        }
        m_bCornersDone = TRUE;
    }
    return CButton::OnEraseBkgnd(pDC);
}

void bmpbutton::OnSysColorChange() {
    CButton::OnSysColorChange();
    // The system colours are drawn into the strip, so it has to be built again. An id of 0 means
    // that no bitmap was loaded yet.
    if (m_nBitmapId && m_memDC.GetSafeHdc()) {
        LoadBitmaps(m_nBitmapId, m_crTransparent);
    }
}

void SetUpArrowButtons(CWnd* dialog, CAddAllButton& addAll, CAddButton& add,
                       CRemoveAllButton& removeAll, CRemoveButton& remove) {
    struct Button {
        bmpbutton& button;
        int id;
        UINT bitmap;
    };
    const Button buttons[] = {{addAll, IDC_DW_ADD_ALL, IDB_DW_ADD_ALL},
                              {add, IDC_DW_ADD, IDB_DW_ADD},
                              {removeAll, IDC_DW_REMOVE_ALL, IDB_DW_REMOVE_ALL},
                              {remove, IDC_DW_REMOVE, IDB_DW_REMOVE}};
    for (const Button& b : buttons) {
        // A button that already has its window is not subclassed again, so a second call only
        // reloads the bitmaps. A control missing from the dialog is passed over and the others are
        // still set up.
        if (!b.button.GetSafeHwnd()) {
            HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), b.id);
            if (!control || !b.button.SubclassWindow(control)) continue;
        }
        // This comes after subclassing because LoadBitmaps takes the cell size from the button's
        // window.
        b.button.LoadBitmaps(b.bitmap, RGB(255, 255, 255));
    }
}
