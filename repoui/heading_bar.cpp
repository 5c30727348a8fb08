// CHeadingBar: column layout, painting, scrolling with the body and hit testing.
#include "repoui/heading_bar.h"

#include <algorithm>

#include "platform/win/syscolors.h"
#include "repoui/qv_base_app.h"

namespace {

// Combines the first picture over the second where the first is not white.
constexpr DWORD kRopOverlay = 0x00E40748;

int Signed(DWORD value) {
    return static_cast<int>(value);
}

} // namespace

IMPLEMENT_DYNAMIC(CHeadingBar, CStatic)

BEGIN_MESSAGE_MAP(CHeadingBar, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CHeadingBar::CHeadingBar() = default;

CHeadingBar::~CHeadingBar() {
    SetEmpty();
    if (m_hWnd) DestroyWindow();
}

void CHeadingBar::SetEmpty() {
    for (INT_PTR i = 0; i < m_firstPictures.GetSize(); ++i) {
        delete static_cast<CBitmap*>(m_firstPictures[i]);
        if (i < m_secondPictures.GetSize()) delete static_cast<CBitmap*>(m_secondPictures[i]);
    }
    m_firstPictures.RemoveAll();
    m_secondPictures.RemoveAll();
    m_headings.RemoveAll();
    m_widths.RemoveAll();
}

void CHeadingBar::LayOut(int clientWidth) {
    const INT_PTR count = m_headings.GetSize();
    m_boundaries.SetSize(count + 1);
    m_boundaries[0] = 0;
    int shared = 0, fixed = 0;
    for (INT_PTR i = 0; i < count; ++i) {
        const int width = i < m_widths.GetSize() ? Signed(m_widths[i]) : 0;
        m_boundaries[i + 1] = static_cast<DWORD>(width);
        if (width == -1)
            ++shared;
        else
            fixed += width;
    }
    const int share = shared > 0 ? (clientWidth - fixed) / shared : 0;
    for (INT_PTR i = 1; i <= count; ++i) {
        int edge = Signed(m_boundaries[i]);
        if (edge == -1) edge = share;
        m_boundaries[i] = static_cast<DWORD>(edge + Signed(m_boundaries[i - 1]));
    }
}

void CHeadingBar::OnPaint() {
    CPaintDC dc(this);
    const INT_PTR count = m_headings.GetSize();
    if (count == 0) return;
    CRect client;
    GetClientRect(&client);
    LayOut(client.Width());

    CBrush face(::GetSysColor(COLOR_BTNFACE));
    dc.FillRect(&client, &face);
    const int offset = m_nScrollOffset;
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&white);
    if (offset == 0) {
        dc.MoveTo(client.left, client.bottom);
        dc.LineTo(client.left, client.top);
    }
    dc.MoveTo(client.left + (offset == 0 ? 0 : 1), client.top);
    dc.LineTo(client.right, client.top);
    for (INT_PTR i = 0; i < count; ++i) {
        const int x = Signed(m_boundaries[i + 1]) - offset + client.left + 1;
        dc.MoveTo(x, client.top);
        dc.LineTo(x, client.bottom);
    }
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    dc.SelectObject(&shadow);
    dc.MoveTo(client.right - 1, client.top);
    dc.LineTo(client.right - 1, client.bottom);
    for (INT_PTR i = 0; i < count; ++i) {
        const int x = Signed(m_boundaries[i + 1]) - offset + client.left;
        dc.MoveTo(x, client.top);
        dc.LineTo(x, client.bottom);
    }
    dc.SelectObject(oldPen);

    dc.SetBkMode(TRANSPARENT);
    CQVBaseApp* app = QVGetBaseApp();
    CFont* oldFont =
        app && app->m_fontNormal.GetSafeHandle() ? dc.SelectObject(&app->m_fontNormal) : nullptr;
    const int space = dc.GetTextExtent(" ", 1).cx;
    const int step = app ? app->m_nGlyphWidth : 12;
    const int iconHeight = app ? app->m_nGlyphHeight : 12;
    for (INT_PTR i = 0; i < count; ++i) {
        if (i < m_widths.GetSize() && m_widths[i] == 0) continue;
        int x = Signed(m_boundaries[i]) - offset + client.left + 2 * space;
        auto* first =
            i < m_firstPictures.GetSize() ? static_cast<CBitmap*>(m_firstPictures[i]) : nullptr;
        if (first) {
            auto* second = i < m_secondPictures.GetSize()
                               ? static_cast<CBitmap*>(m_secondPictures[i])
                               : nullptr;
            CDC memory;
            memory.CreateCompatibleDC(&dc);
            if (second && second->GetSafeHandle()) {
                CBitmap* old = memory.SelectObject(second);
                dc.BitBlt(x, 3, step, iconHeight, &memory, 0, 0, SRCCOPY);
                memory.SelectObject(old);
            }
            if (first->GetSafeHandle()) {
                CBitmap* old = memory.SelectObject(first);
                dc.BitBlt(x, 3, step, iconHeight, &memory, 0, 0, kRopOverlay);
                memory.SelectObject(old);
            }
            x += step + 2 * space;
        }
        CString heading = m_headings[i];
        if (!heading.IsEmpty() && (heading[0] == '#' || heading[0] == '!' || heading[0] == '+'))
            heading = heading.Mid(1);
        dc.TextOut(x, 2, heading);
    }
    if (oldFont) dc.SelectObject(oldFont);
}

void CHeadingBar::Scroll(int position, int minimum, int maximum) {
    const INT_PTR count = m_headings.GetSize();
    if (count == 0 || m_boundaries.GetSize() <= count || !m_hWnd) return;
    int total = Signed(m_boundaries[count]);
    if (m_pBody && m_pBody->m_hWnd) {
        CRect bodyWindow, bodyClient, barWindow, barClient;
        m_pBody->GetWindowRect(&bodyWindow);
        m_pBody->GetClientRect(&bodyClient);
        GetWindowRect(&barWindow);
        GetClientRect(&barClient);
        total +=
            (bodyWindow.Width() - bodyClient.Width()) - (barWindow.Width() - barClient.Width());
    }
    CRect client;
    GetClientRect(&client);
    const int excess = std::max(0, total - client.Width());
    const long long range = static_cast<long long>(maximum) - minimum;
    m_nScrollOffset =
        range == 0
            ? 0
            : static_cast<int>((static_cast<long long>(position) - minimum) * excess / range);
    Invalidate(TRUE);
}

int CHeadingBar::GetColumn(int x, int& column, int& offset) {
    const INT_PTR count = m_headings.GetSize();
    if (x < 0 || count == 0 || m_boundaries.GetSize() <= count) return 0;
    const int at = x + m_nScrollOffset;
    for (INT_PTR i = 0; i < count; ++i) {
        const int from = Signed(m_boundaries[i]), to = Signed(m_boundaries[i + 1]);
        if (from <= at && at <= to) {
            column = static_cast<int>(i);
            offset = at - from;
            return 1;
        }
    }
    return 0;
}
