/*
 * Draws a bitmap whole or with one colour left transparent. DrawTrans makes a mask, combines image
 * and background in an off-screen buffer and copies the finished picture to the target, so no
 * half-drawn state shows. Width and height are read from the GDI object when first needed and then
 * kept. The mask belongs to this object; a wrapped image handle does not.
 */
#include "uibase/trans_bmp.h"

#include "uibase/ext_dc.h"

CHNTransBmp::CHNTransBmp(CBitmap* pBitmap) : m_bAttached(TRUE) {
    m_hObject = pBitmap->m_hObject;
}

CHNTransBmp::~CHNTransBmp() {
    // An empty handle gives the base class destructor nothing to delete, so the wrapped bitmap
    // survives.
    if (m_bAttached) m_hObject = nullptr;
    if (m_hMask) ::DeleteObject(m_hMask);
}

void CHNTransBmp::GetMetrics() {
    BITMAP bm{};
    if (m_hObject && ::GetObjectA(m_hObject, sizeof bm, &bm)) {
        m_nWidth = bm.bmWidth;
        m_nHeight = bm.bmHeight;
    }
}

int CHNTransBmp::GetWidth() {
    // Zero means not read yet; after a failed read it remains zero and the next call tries again.
    if (m_nWidth == 0 || m_nHeight == 0) GetMetrics();
    return m_nWidth;
}

int CHNTransBmp::GetHeight() {
    if (m_nWidth == 0 || m_nHeight == 0) GetMetrics();
    return m_nHeight;
}

void CHNTransBmp::Draw(CDC* pDC, int x, int y) {
    Draw(pDC->m_hDC, x, y);
}

void CHNTransBmp::Draw(HDC hDC, int x, int y) {
    HDC mem = ::CreateCompatibleDC(hDC);
    if (!mem) return;
    HGDIOBJ old = ::SelectObject(mem, m_hObject);
    ::BitBlt(hDC, x, y, GetWidth(), GetHeight(), mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

void CHNTransBmp::CreateMask(HDC hDC, COLORREF crColor) {
    if (m_hMask) ::DeleteObject(m_hMask);
    const int w = GetWidth();
    const int h = GetHeight();
    // One bit per pixel: when a colour bitmap is copied into it, pixels equal to the source's
    // background colour become white and the others black. Setting that background colour
    // therefore chooses what is transparent.
    m_hMask = ::CreateBitmap(w, h, 1, 1, nullptr);
    HDC src = ::CreateCompatibleDC(hDC);
    HDC dst = ::CreateCompatibleDC(hDC);
    HGDIOBJ oldSrc = ::SelectObject(src, m_hObject);
    HGDIOBJ oldDst = ::SelectObject(dst, m_hMask);
    // Has to follow the selection of the bitmap into src, since the pixel is read from there.
    if (crColor == static_cast<COLORREF>(-1)) crColor = ::GetPixel(src, 0, 0);
    ::SetBkColor(src, crColor);
    ::BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
    ::SelectObject(dst, oldDst);
    ::SelectObject(src, oldSrc);
    ::DeleteDC(dst);
    ::DeleteDC(src);
}

void CHNTransBmp::DrawTrans(CDC* pDC, int x, int y, COLORREF crColor, int w, int h) {
    DrawTrans(pDC->m_hDC, x, y, crColor, w, h);
}

void CHNTransBmp::DrawTrans(HDC hDC, int x, int y, COLORREF crColor, int w, int h) {
    if (!m_hObject) return;
    if (!m_hMask) CreateMask(hDC, crColor);
    const int bw = GetWidth();
    const int bh = GetHeight();
    HDC work = ::CreateCompatibleDC(hDC);
    HDC image = ::CreateCompatibleDC(hDC);
    HDC mask = ::CreateCompatibleDC(hDC);
    HBITMAP buffer = ::CreateBitmap(bw, bh, static_cast<UINT>(::GetDeviceCaps(hDC, PLANES)),
                                    static_cast<UINT>(::GetDeviceCaps(hDC, BITSPIXEL)), nullptr);
    HGDIOBJ oldWork = ::SelectObject(work, buffer);
    HGDIOBJ oldImage = ::SelectObject(image, m_hObject);
    // For background D and image S the buffer goes through D^S, the AND, then ^S. Under white the
    // AND changes nothing, so D^S^S leaves D; under black it gives 0, so 0^S leaves S.
    HGDIOBJ oldMask = ::SelectObject(mask, m_hMask);
    // The mask's white (transparent) pixels keep everything in the AND, its black ones clear.
    ::SetBkColor(work, RGB(255, 255, 255));
    ::SetTextColor(work, RGB(0, 0, 0));
    ::BitBlt(work, 0, 0, bw, bh, hDC, x, y, SRCCOPY);
    ::BitBlt(work, 0, 0, bw, bh, image, 0, 0, SRCINVERT);
    ::BitBlt(work, 0, 0, bw, bh, mask, 0, 0, SRCAND);
    ::BitBlt(work, 0, 0, bw, bh, image, 0, 0, SRCINVERT);
    if (w)
        ::StretchBlt(hDC, x, y, w, h, work, 0, 0, bw, bh, SRCCOPY);
    else
        ::BitBlt(hDC, x, y, bw, bh, work, 0, 0, SRCCOPY);
    ::SelectObject(mask, oldMask);
    ::SelectObject(image, oldImage);
    ::SelectObject(work, oldWork);
    ::DeleteObject(buffer);
    ::DeleteDC(mask);
    ::DeleteDC(image);
    ::DeleteDC(work);
}

void HNPaintMaskedBitmap(CDC* pDC, CBitmap* pBitmap, POINT point) {
    CHNExtDC dc(pDC);
    dc.ExtDrawBitmap(pBitmap, point.x, point.y, TRUE, RGB(255, 255, 255), 0, 0);
}
