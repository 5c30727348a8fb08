// The bitmap static control.
#include "changemgr/bitmap_static.h"

BEGIN_MESSAGE_MAP(CBitmapStatic, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CBitmapStatic::CBitmapStatic() = default;
CBitmapStatic::~CBitmapStatic() = default;

BOOL CBitmapStatic::SetBitmapId(UINT id) {
    m_bitmap.DeleteObject();
    const BOOL loaded = id ? m_bitmap.LoadBitmap(id) : TRUE;
    if (m_hWnd) Invalidate();
    return loaded;
}

void CBitmapStatic::OnPaint() {
    CPaintDC dc(this);
    if (!m_bitmap.GetSafeHandle()) return;
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}
