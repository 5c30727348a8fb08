// The heading bar of the script views and of the information window.
#include "changemgr/column_header_bar.h"

#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "uibase/trans_bmp.h"

BEGIN_MESSAGE_MAP(CColumnHeaderBar, CButton)
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CColumnHeaderBar::CColumnHeaderBar(int lines) : m_nLines(lines) {}

CColumnHeaderBar::~CColumnHeaderBar() = default;

BOOL CColumnHeaderBar::CreateBar(CWnd* parent, UINT id, const char* name) {
    CScriptEditorApp& app = ScriptEditorApp();
    LOGFONTA lf{};
    if (app.m_fontNormal.GetSafeHandle()) app.m_fontNormal.GetLogFont(&lf);
    m_font.CreateFontIndirect(&lf);
    m_hResizeCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CM_RESIZE));
    if (!m_hResizeCursor) m_hResizeCursor = ::LoadCursorA(nullptr, IDC_SIZEWE);
    if (!Create(name, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 10, 10), parent, id))
        return FALSE;
    SetFont(&m_font, FALSE);
    return TRUE;
}

CSize CColumnHeaderBar::BitmapSize(UINT id) {
    if (id == 0) return CSize(0, 0);
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id)) return CSize(0, 0);
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

void CColumnHeaderBar::SetTitle(const char* title) {
    m_strTitle = title ? title : "";
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CColumnHeaderBar::SetTitleBitmap(UINT id) {
    m_nTitleBitmap = id;
    m_sizeTitleBitmap = BitmapSize(id);
    if (m_hWnd) Invalidate(FALSE);
}

void CColumnHeaderBar::SetHighlight(BOOL highlight) {
    highlight = highlight ? TRUE : FALSE;
    if (highlight == m_bHighlight) return;
    m_bHighlight = highlight;
    if (m_hWnd) Invalidate(FALSE);
}

void CColumnHeaderBar::SetColumnCount(int count) {
    m_columns.resize(count > 0 ? static_cast<size_t>(count) : 0);
    m_nLaidOutWidth = -1;
}

void CColumnHeaderBar::SetColumnTitle(int column, const char* title) {
    if (column >= 0 && column < GetColumnCount()) m_columns[column].title = title ? title : "";
}

void CColumnHeaderBar::SetColumnBitmap(int column, UINT id) {
    if (column >= 0 && column < GetColumnCount()) m_columns[column].bitmap = id;
}

void CColumnHeaderBar::SetColumnWidth(int column, int width) {
    if (column >= 0 && column < GetColumnCount()) m_columns[column].width = width;
    m_nLaidOutWidth = -1;
}

void CColumnHeaderBar::SetColumnFlags(int column, UINT flags) {
    if (column >= 0 && column < GetColumnCount()) m_columns[column].flags = flags;
}

int CColumnHeaderBar::GetColumnRight(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_columns[column].right : 0;
}

int CColumnHeaderBar::GetColumnLeft(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_columns[column].left : 0;
}

void CColumnHeaderBar::SetScrollOffset(int offset) {
    m_nScrollOffset = offset;
    if (m_hWnd) Invalidate(FALSE);
}

void CColumnHeaderBar::SetAttachedWindow(CWnd* window, BoundsFunction bounds, void* context) {
    m_pAttached = window;
    m_pfnBounds = bounds;
    m_pBoundsContext = context;
}

void CColumnHeaderBar::SetResizeFunction(ResizeFunction resize, void* context) {
    m_pfnResize = resize;
    m_pResizeContext = context;
}

namespace {
// The height of "X" in a font.
int HeightOfX(CFont& font) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&font);
    const int height = dc.GetTextExtent("X", 1).cy;
    dc.SelectObject(old);
    return height;
}
} // namespace

int CColumnHeaderBar::GetTitleHeight() {
    if (!(m_nLines & kTitleLine)) return 0;
    const int text = HeightOfX(m_font);
    const int picture = m_sizeTitleBitmap.cy + 6;
    return text > picture ? text : picture;
}

int CColumnHeaderBar::GetColumnsHeight() {
    if (!(m_nLines & kColumnsLine)) return 0;
    const int text = HeightOfX(ScriptEditorApp().m_fontNormal) + 3;
    int picture = 0;
    for (const Column& c : m_columns) {
        const int h = BitmapSize(c.bitmap).cy + 6;
        if (h > picture) picture = h;
    }
    return text > picture ? text : picture;
}

int CColumnHeaderBar::GetHeight() {
    return GetTitleHeight() + GetColumnsHeight();
}

void CColumnHeaderBar::PlaceAtTop(CWnd* window) {
    if (!m_hWnd || !window) return;
    CRect client;
    window->GetClientRect(&client);
    CRect before;
    GetWindowRect(&before);
    window->ScreenToClient(&before);
    const CRect after(0, 0, client.Width(), GetHeight());
    if (before == after) return;
    SetWindowPos(nullptr, after.left, after.top, after.Width(), after.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // Only the part that is new needs painting.
    if (after.Width() > before.Width() && before.Height() == after.Height()) {
        CRect grown(before.Width() - 8 > 0 ? before.Width() - 8 : 0, 0, after.Width(),
                    after.Height());
        InvalidateRect(&grown, FALSE);
    } else {
        Invalidate(FALSE);
    }
    Layout(after.Width());
}

void CColumnHeaderBar::Layout(int width) {
    int fixed = 0, shared = 0;
    for (const Column& c : m_columns) {
        if (c.width < 0)
            ++shared;
        else
            fixed += c.width;
    }
    const int rest = width - fixed > 0 ? width - fixed : 0;
    int x = -m_nScrollOffset;
    int handedOut = 0, sharedSeen = 0;
    for (Column& c : m_columns) {
        int w = c.width;
        if (w < 0) {
            ++sharedSeen;
            // The last shared column takes what rounding left.
            w = sharedSeen == shared ? rest - handedOut : rest / shared;
            handedOut += w;
        }
        c.left = x;
        c.right = x + w;
        x += w;
    }
    m_nLaidOutWidth = width;
}

int CColumnHeaderBar::BorderAt(CPoint point) {
    if (!m_pfnResize || !(m_nLines & kColumnsLine)) return -1;
    const int top = GetTitleHeight();
    if (point.y < top || point.y >= top + GetColumnsHeight()) return -1;
    for (int i = GetColumnCount() - 1; i >= 0; --i) {
        const Column& c = m_columns[i];
        if (c.flags & kFixedWidth) continue;
        if (c.right < 0) continue; // scrolled out to the left
        if (point.x >= c.right - 2 && point.x <= c.right + 1) return i;
    }
    return -1;
}

void CColumnHeaderBar::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect client;
    GetClientRect(&client);
    if (m_nLaidOutWidth != client.Width()) Layout(client.Width());
    const int title = GetTitleHeight();
    if (m_nLines & kTitleLine) DrawTitleLine(dc, CRect(0, 0, client.right, title));
    if (m_nLines & kColumnsLine)
        DrawColumnsLine(dc, CRect(0, title, client.right, title + GetColumnsHeight()));
}

void CColumnHeaderBar::DrawTitleLine(CDC* dc, const CRect& rect) {
    CScriptEditorApp& app = ScriptEditorApp();
    dc->FillSolidRect(&rect,
                      ::GetSysColor(m_bHighlight ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    int x = app.m_nHalfCharWidth;
    if (m_nTitleBitmap) {
        CHNTransBmp picture;
        if (picture.LoadBitmap(m_nTitleBitmap)) {
            const int y = rect.top + (rect.Height() - 1 - m_sizeTitleBitmap.cy) / 2;
            picture.DrawTrans(dc, x, y, app.m_crMagenta);
        }
        x += m_sizeTitleBitmap.cx + app.m_nHalfCharWidth;
    }
    CFont* old = dc->SelectObject(&m_font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(m_bHighlight ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    CRect text(x, rect.top, rect.right, rect.bottom - 1);
    dc->DrawText(m_strTitle, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SelectObject(old);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&black);
    dc->MoveTo(rect.left, rect.bottom - 1);
    dc->LineTo(rect.right, rect.bottom - 1);
    dc->SelectObject(oldPen);
}

void CColumnHeaderBar::DrawColumnsLine(CDC* dc, const CRect& rect) {
    CScriptEditorApp& app = ScriptEditorApp();
    dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&white);
    dc->MoveTo(rect.left, rect.bottom - 2);
    dc->LineTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    dc->SelectObject(&shadow);
    dc->MoveTo(rect.left, rect.bottom - 2);
    dc->LineTo(rect.right, rect.bottom - 2);
    dc->SelectObject(&black);
    dc->MoveTo(rect.left, rect.bottom - 1);
    dc->LineTo(rect.right, rect.bottom - 1);
    CFont* oldFont = dc->SelectObject(&app.m_fontNormal);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    const int blank = dc->GetTextExtent(" ", 1).cx;
    for (const Column& c : m_columns) {
        dc->SelectObject(&white);
        dc->MoveTo(c.right - 1, rect.top + 1);
        dc->LineTo(c.right - 1, rect.bottom - 2);
        dc->SelectObject(&shadow);
        dc->MoveTo(c.right - 2, rect.top + 1);
        dc->LineTo(c.right - 2, rect.bottom - 2);
        CRect cell(c.left + blank, rect.top + 1, c.right - 2 - blank, rect.bottom - 2);
        if (c.bitmap) {
            CHNTransBmp picture;
            if (picture.LoadBitmap(c.bitmap)) {
                const int y = cell.top + (cell.Height() - picture.GetHeight()) / 2;
                picture.DrawTrans(dc, cell.left, y, app.m_crMagenta);
                cell.left += picture.GetWidth() + blank;
            }
        }
        const UINT align = (c.flags & kRightAligned) ? DT_RIGHT
                           : (c.flags & kCentred)    ? DT_CENTER
                                                     : DT_LEFT;
        dc->DrawText(c.title, &cell, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

BOOL CColumnHeaderBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (m_bDragging || BorderAt(point) >= 0) {
        ::SetCursor(m_hResizeCursor);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CColumnHeaderBar::Pressed() {
    if (CWnd* parent = GetParent()) parent->PostMessage(CM_HEADER_CLICKED, GetDlgCtrlID(), 0);
    if (m_pAttached && m_pAttached->m_hWnd) m_pAttached->SetFocus();
}

void CColumnHeaderBar::OnLButtonDown(UINT, CPoint point) {
    Pressed();
    const int column = BorderAt(point);
    if (column < 0) return;
    m_bDragging = TRUE;
    m_nDragColumn = column;
    m_nDragStart = m_columns[column].left;
    m_nDragPos = point.x < m_nDragStart ? m_nDragStart : point.x;
    SetCapture();
    InvertBar(m_nDragPos);
}

void CColumnHeaderBar::OnRButtonDown(UINT, CPoint) {
    Pressed();
}

void CColumnHeaderBar::OnLButtonDblClk(UINT, CPoint) {
    Pressed();
}

void CColumnHeaderBar::OnMouseMove(UINT, CPoint point) {
    if (!m_bDragging) return;
    const int x = point.x < m_nDragStart ? m_nDragStart : point.x;
    if (x == m_nDragPos) return;
    InvertBar(m_nDragPos);
    m_nDragPos = x;
    InvertBar(m_nDragPos);
}

void CColumnHeaderBar::OnLButtonUp(UINT, CPoint point) {
    if (!m_bDragging) return;
    InvertBar(m_nDragPos);
    m_bDragging = FALSE;
    ReleaseCapture();
    const int x = point.x < m_nDragStart ? m_nDragStart : point.x;
    int width = x - m_nDragStart;
    if (width < 0) width = 0;
    if (m_pfnResize) m_pfnResize(m_pResizeContext, m_nDragColumn, width);
}

void CColumnHeaderBar::InvertBar(int x) {
    CWnd* parent = GetParent();
    if (!parent) return;
    CRect mine;
    GetWindowRect(&mine);
    parent->ScreenToClient(&mine);
    int bottom = mine.bottom;
    if (m_pAttached && m_pAttached->m_hWnd) {
        CRect attached;
        m_pAttached->GetWindowRect(&attached);
        parent->ScreenToClient(&attached);
        bottom = attached.bottom;
    }
    if (m_pfnBounds) bottom = m_pfnBounds(m_pBoundsContext);
    CClientDC dc(parent);
    CBrush* brush = &ScriptEditorApp().m_brPattern;
    CBrush* old = brush->GetSafeHandle() ? dc.SelectObject(brush) : nullptr;
    dc.PatBlt(mine.left + x, mine.top, 2, bottom - mine.top, PATINVERT);
    if (old) dc.SelectObject(old);
}
