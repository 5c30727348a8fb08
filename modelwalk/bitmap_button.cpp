// CWizardBitmapButton: the three faces of a transparent bitmap, drawn once and copied at paint.
#include "modelwalk/bitmap_button.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/module.h"
#include "platform/win/syscolors.h"

namespace {

// Keeps the destination where the source is white and paints the brush where it is black.
constexpr DWORD kRopPaintWhereBlack = 0x00B8074A;
// Keeps the destination where the source is 0 and clears it where the source is 1.
constexpr DWORD kRopDestinationAndNotSource = 0x00220326;

// A line of one colour, from (x1, y1) up to but not including (x2, y2); horizontal or vertical.
void Line(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    dc->FillSolidRect(std::min(x1, x2), std::min(y1, y2), std::max(1, std::abs(x2 - x1)),
                      std::max(1, std::abs(y2 - y1)), colour);
}

// The black outline on the edge pixels of the rectangle (right and bottom inclusive).
void Outline(CDC* dc, const CRect& r) {
    const COLORREF black = RGB(0, 0, 0);
    Line(dc, r.left, r.top, r.right + 1, r.top, black);
    Line(dc, r.left, r.bottom, r.right + 1, r.bottom, black);
    Line(dc, r.left, r.top, r.left, r.bottom + 1, black);
    Line(dc, r.right, r.top, r.right, r.bottom + 1, black);
}

} // namespace

IMPLEMENT_DYNAMIC(CWizardBitmapButton, CButton)

BEGIN_MESSAGE_MAP(CWizardBitmapButton, CButton)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CWizardBitmapButton::CWizardBitmapButton() {
    m_memDC.CreateCompatibleDC(nullptr);
}

CWizardBitmapButton::~CWizardBitmapButton() {
    FreeFaces();
    m_memDC.DeleteDC();
}

BOOL CWizardBitmapButton::LoadBitmaps(UINT nIDBitmap, COLORREF crTransparent) {
    // The library's own resources, whichever module state is current.
    CBitmap image;
    if (!image.Attach(reinterpret_cast<HGDIOBJ>(
            ::LoadBitmapA(platform::ThisModule(), MAKEINTRESOURCE(nIDBitmap)))))
        return FALSE;
    BITMAP info{};
    if (!image.GetBitmap(&info)) return FALSE;

    FreeFaces();
    m_nBitmapId = nIDBitmap;
    m_crTransparent = crTransparent;

    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w < 7 || h < 7) return FALSE;

    // Centred; an image that leaves less than a 3-pixel margin starts at 3 and is clipped.
    const int x = w - 6 < info.bmWidth ? 3 : (w - info.bmWidth) / 2;
    const int y = h - 6 < info.bmHeight ? 3 : (h - info.bmHeight) / 2;

    CDC imageDC;
    imageDC.CreateCompatibleDC(&m_memDC);
    CBitmap* oldImage = imageDC.SelectObject(&image);
    if (!m_faces.CreateCompatibleBitmap(&imageDC, 3 * w, h)) {
        imageDC.SelectObject(oldImage);
        return FALSE;
    }
    m_hOldBitmap = m_memDC.SelectObject(m_faces.GetSafeHandle());
    m_nWidth = w;
    m_nHeight = h;

    // The picture on the button face: the transparent pixels let the face through.
    CDC composeDC;
    composeDC.CreateCompatibleDC(&imageDC);
    CBitmap composed;
    composed.CreateCompatibleBitmap(&imageDC, w, h);
    CBitmap* oldComposed = composeDC.SelectObject(&composed);
    composeDC.FillSolidRect(0, 0, w, h, ::GetSysColor(COLOR_BTNFACE));

    CDC maskDC;
    maskDC.CreateCompatibleDC(&imageDC);
    CBitmap mask;
    mask.CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    imageDC.SetBkColor(crTransparent);
    maskDC.BitBlt(0, 0, info.bmWidth, info.bmHeight, &imageDC, 0, 0, SRCCOPY);

    const int cx = std::min(w - 3, static_cast<int>(info.bmWidth));
    const int cy = std::min(h - 3, static_cast<int>(info.bmHeight));
    composeDC.SetTextColor(RGB(0, 0, 0));
    composeDC.SetBkColor(RGB(255, 255, 255));
    composeDC.BitBlt(x, y, cx, cy, &imageDC, 0, 0, SRCINVERT);
    composeDC.BitBlt(x, y, cx, cy, &maskDC, 0, 0, SRCAND);
    composeDC.BitBlt(x, y, cx, cy, &imageDC, 0, 0, SRCINVERT);
    maskDC.SelectObject(oldMask);
    imageDC.SelectObject(oldImage);

    BOOL done = TRUE;
    try {
        if (!DrawNormalFace(&composeDC, &m_memDC, CRect(0, 0, w - 1, h - 1)) ||
            !DrawPushedFace(&composeDC, &m_memDC, CRect(w, 0, 2 * w - 1, h - 1)) ||
            !DrawDisabledFace(&composeDC, &m_memDC, CRect(2 * w, 0, 3 * w - 1, h - 1)))
            AfxThrowMemoryException();
    } catch (CException* e) {
        e->Delete();
        done = FALSE;
    }
    composeDC.SelectObject(oldComposed);
    if (!done) {
        FreeFaces();
        return FALSE;
    }
    return TRUE;
}

void CWizardBitmapButton::FreeFaces() {
    if (m_hOldBitmap) {
        m_memDC.SelectObject(m_hOldBitmap);
        m_hOldBitmap = nullptr;
    }
    m_faces.DeleteObject();
    m_nWidth = 0;
    m_nHeight = 0;
    m_bCornersDone = FALSE;
}

void CWizardBitmapButton::DrawRaisedBorder(CDC* dc, const CRect& r) {
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // Highlight along the left and top, 1 and 2 pixels inside.
    Line(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom - 1, highlight);
    Line(dc, r.left + 2, r.top + 1, r.left + 2, r.bottom - 2, highlight);
    Line(dc, r.left + 1, r.top + 1, r.right - 1, r.top + 1, highlight);
    Line(dc, r.left + 1, r.top + 2, r.right - 2, r.top + 2, highlight);
    // Shadow along the bottom and right, 1 and 2 pixels inside.
    Line(dc, r.left + 1, r.bottom - 1, r.right, r.bottom - 1, shadow);
    Line(dc, r.left + 2, r.bottom - 2, r.right, r.bottom - 2, shadow);
    Line(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom, shadow);
    Line(dc, r.right - 2, r.top + 2, r.right - 2, r.bottom, shadow);
    Outline(dc, r);
}

BOOL CWizardBitmapButton::DrawNormalFace(CDC* pSource, CDC* pDestination, const CRect& r) {
    if (!pDestination->BitBlt(r.left, r.top, r.Width() + 1, r.Height() + 1, pSource, 0, 0, SRCCOPY))
        return FALSE;
    DrawRaisedBorder(pDestination, r);
    return TRUE;
}

BOOL CWizardBitmapButton::DrawPushedFace(CDC* pSource, CDC* pDestination, const CRect& r) {
    if (!pDestination->BitBlt(r.left + 1, r.top + 1, r.Width(), r.Height(), pSource, 0, 0, SRCCOPY))
        return FALSE;
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    Line(pDestination, r.left + 1, r.top + 1, r.left + 1, r.bottom, shadow);
    Line(pDestination, r.left + 1, r.top + 1, r.right, r.top + 1, shadow);
    Outline(pDestination, r);
    return TRUE;
}

BOOL CWizardBitmapButton::DrawDisabledFace(CDC* pSource, CDC* pDestination, const CRect& r) {
    const int w = r.Width() + 1, h = r.Height() + 1;
    if (!pDestination->BitBlt(r.left, r.top, w, h, pSource, 0, 0, SRCCOPY)) return FALSE;

    // The picture's shape: 1 where a pixel differs from the face colour at the face's corner.
    CDC shapeDC, highlightDC;
    CBitmap shape, highlightMask;
    if (!shapeDC.CreateCompatibleDC(pDestination) ||
        !highlightDC.CreateCompatibleDC(pDestination) || !shape.CreateBitmap(w, h, 1, 1, nullptr) ||
        !highlightMask.CreateBitmap(w, h, 1, 1, nullptr))
        return FALSE;
    CBitmap* oldShape = shapeDC.SelectObject(&shape);
    CBitmap* oldHighlight = highlightDC.SelectObject(&highlightMask);
    const COLORREF oldBk = pDestination->SetBkColor(pDestination->GetPixel(r.left, r.top));
    shapeDC.BitBlt(0, 0, w, h, pDestination, r.left, r.top, NOTSRCCOPY);
    pDestination->SetBkColor(oldBk);
    // The highlight shows where the shape lies one pixel right and down and the shape itself
    // does not (there the shadow goes).
    highlightDC.PatBlt(0, 0, w, h, BLACKNESS);
    highlightDC.BitBlt(1, 1, w - 1, h - 1, &shapeDC, 0, 0, SRCCOPY);
    highlightDC.BitBlt(0, 0, w, h, &shapeDC, 0, 0, kRopDestinationAndNotSource);

    pDestination->FillSolidRect(r.left, r.top, w, h, ::GetSysColor(COLOR_BTNFACE));
    const COLORREF oldText = pDestination->SetTextColor(MaskTextColor());
    const COLORREF oldBack = pDestination->SetBkColor(MaskBkColor());
    // A mask's 1 becomes the background colour (black), where the brush is painted.
    CBrush highlight(::GetSysColor(COLOR_BTNHIGHLIGHT));
    CBrush* oldBrush = pDestination->SelectObject(&highlight);
    pDestination->BitBlt(r.left, r.top, w, h, &highlightDC, 0, 0, kRopPaintWhereBlack);
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    pDestination->SelectObject(&shadow);
    pDestination->BitBlt(r.left, r.top, w, h, &shapeDC, 0, 0, kRopPaintWhereBlack);
    pDestination->SelectObject(oldBrush);
    pDestination->SetTextColor(oldText);
    pDestination->SetBkColor(oldBack);
    shapeDC.SelectObject(oldShape);
    highlightDC.SelectObject(oldHighlight);

    DrawRaisedBorder(pDestination, r);
    return TRUE;
}

void CWizardBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct || !HasFaces()) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const UINT state = lpDrawItemStruct->itemState;
    const bool pushed = (state & ODS_SELECTED) != 0;
    const int face = pushed ? 1 : (state & ODS_DISABLED) ? 2 : 0;
    const CRect item(lpDrawItemStruct->rcItem);
    dc->BitBlt(item.left, item.top, item.Width(), item.Height(), &m_memDC, face * m_nWidth, 0,
               SRCCOPY);
    if (state & ODS_FOCUS) {
        CRect focus(item.left + 4, item.top + 4, item.right - 4, item.bottom - 5);
        if (pushed) focus.OffsetRect(1, 1);
        dc->DrawFocusRect(&focus);
    }
}

BOOL CWizardBitmapButton::OnEraseBkgnd(CDC* pDC) {
    if (HasFaces() && !m_bCornersDone && pDC) {
        const COLORREF under = pDC->GetPixel(0, 0);
        const int w = m_nWidth, h = m_nHeight;
        for (int face = 0; face < 3; ++face) {
            const int left = face * w;
            m_memDC.SetPixel(left, 0, under);
            m_memDC.SetPixel(left + w - 1, 0, under);
            m_memDC.SetPixel(left, h - 1, under);
            m_memDC.SetPixel(left + w - 1, h - 1, under);
        }
        m_bCornersDone = TRUE;
    }
    return CButton::OnEraseBkgnd(pDC);
}
