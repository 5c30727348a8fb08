// CPictureButton and CPicture: a bitmap in a drawn frame, and a bitmap alone.
#include "repoui/picture_button.h"

#include "platform/win/syscolors.h"
#include "repoui/picker_ids.h"

namespace {

// Keeps the destination where the source is white and paints the brush where it is black: the
// embossed grey picture of an inactive button.
constexpr DWORD kRopPaintBlack = 0x00B8074A;

// A line from (x1, y1) to (x2, y2) to (x3, y3).
void Polyline3(CDC* dc, int x1, int y1, int x2, int y2, int x3, int y3) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->LineTo(x3, y3);
}

} // namespace

// ---- CPictureButton -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPictureButton, CButton)

CPictureButton::CPictureButton() = default;

CPictureButton::~CPictureButton() {
    if (m_hWnd) DestroyWindow();
}

void CPictureButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    const bool selectChange = (lpDrawItemStruct->itemAction & ODA_SELECT) != 0;
    const bool selectedState = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    // The release of the button: nothing to draw.
    if (selectChange && !selectedState) return;
    const bool pressed = selectChange && selectedState;
    const bool sunken = m_nState == kLatched || (m_nState == kNormal && pressed);

    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int saved = dc->SaveDC();
    CRect r;
    GetClientRect(&r);
    const int left = r.left, top = r.top, right = r.right, bottom = r.bottom;

    CBrush face(::GetSysColor(COLOR_BTNFACE));
    dc->FillRect(&r, &face);
    if (m_nState == kLatched && !pressed) {
        CBitmap pattern;
        if (pattern.LoadBitmap(IDB_QV_LATCHED_FACE)) {
            CBrush dither(&pattern);
            const CRect inside(left + 1, top + 1, right - 1, bottom - 1);
            dc->FillRect(&inside, &dither);
        }
    }

    // The black frame with cut corners.
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    dc->SelectObject(&black);
    dc->MoveTo(left, top + 1);
    dc->LineTo(left, bottom - 1);
    dc->MoveTo(left + 1, top);
    dc->LineTo(right - 1, top);
    dc->MoveTo(right - 1, top + 1);
    dc->LineTo(right - 1, bottom - 1);
    dc->MoveTo(left + 1, bottom - 1);
    dc->LineTo(right - 1, bottom - 1);

    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    if (sunken) {
        CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        dc->SelectObject(&shadow);
        Polyline3(dc, left + 1, bottom - 2, left + 1, top + 1, right - 1, top + 1);
        dc->SelectObject(&white);
        Polyline3(dc, right - 2, top + 2, right - 2, bottom - 2, left + 2, bottom - 2);
    } else {
        CPen shadow(PS_SOLID, 2, ::GetSysColor(COLOR_BTNSHADOW));
        dc->SelectObject(&shadow);
        Polyline3(dc, left + 1, bottom - 2, right - 2, bottom - 2, right - 2, top + 1);
        dc->SelectObject(&white);
        Polyline3(dc, left + 1, bottom - 3, left + 1, top + 1, right - 2, top + 1);
    }
    dc->SelectObject(&black);

    const UINT id = static_cast<UINT>(m_nPicture) & 0xFFFF;
    CBitmap picture;
    if (id != 0 && picture.LoadBitmap(id)) {
        int x = (right - m_nPictureWidth - left) / 2;
        int y = (bottom - m_nPictureHeight - top) / 2 - 1;
        if (sunken) {
            ++x;
            ++y;
        }
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CBitmap* old = memory.SelectObject(&picture);
        if (m_nState == kInactive) {
            CBrush* whiteBrush =
                CBrush::FromHandle(reinterpret_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            dc->SelectObject(whiteBrush);
            dc->BitBlt(x + 1, y + 1, m_nPictureWidth, m_nPictureHeight, &memory, 0, 0, MERGEPAINT);
            CBrush shadowBrush(::GetSysColor(COLOR_BTNSHADOW));
            dc->SelectObject(&shadowBrush);
            dc->BitBlt(x, y, m_nPictureWidth, m_nPictureHeight, &memory, 0, 0, kRopPaintBlack);
            dc->SelectObject(whiteBrush);
        } else {
            dc->BitBlt(x, y, m_nPictureWidth, m_nPictureHeight, &memory, 0, 0, SRCCOPY);
        }
        memory.SelectObject(old);
    }
    dc->RestoreDC(saved);
}

// ---- CPicture -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPicture, CStatic)

BEGIN_MESSAGE_MAP(CPicture, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPicture::CPicture() = default;

CPicture::~CPicture() {
    if (m_hWnd) DestroyWindow();
}

void CPicture::OnPaint() {
    CPaintDC dc(this);
    BITMAP info{};
    if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&info)) return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}
