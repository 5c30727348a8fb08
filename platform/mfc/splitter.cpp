// CSplitterWnd; see splitter.h.
#include "platform/mfc/splitter.h"

#include <algorithm>

#include "platform/mfc/dc.h"
#include "platform/mfc/gdiobj.h"
#include "platform/mfc/view.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {

constexpr int kMaxPanes = 16;

// Lays out sizes along one axis: each item its ideal size, the last the rest; an item that gets
// less than its minimum gets 0.
void Distribute(std::vector<int>& sizes, const std::vector<int>& ideals,
                const std::vector<int>& minimums, int total, int bar) {
    const int n = static_cast<int>(ideals.size());
    int left = total - bar * (n - 1);
    for (int i = 0; i < n; ++i) {
        int size = i + 1 == n ? left : std::min(ideals[i], left);
        size = std::max(size, 0);
        if (size < minimums[i]) size = 0;
        sizes[i] = size;
        left = std::max(0, left - size);
    }
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The panes' own edges take the place of a border.
    cs.style &= ~static_cast<LONG>(WS_BORDER | WS_HSCROLL | WS_VSCROLL);
    return cs.lpszClass != nullptr;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    if (!pParentWnd || m_hWnd || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes)
        return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    m_rows.assign(static_cast<size_t>(nRows), Info{});
    m_cols.assign(static_cast<size_t>(nCols), Info{});
    CRect rect;
    pParentWnd->GetClientRect(&rect);
    return CWnd::Create(nullptr, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CSplitterWnd::IdFromRowCol(int row, int col) const {
    return AFX_IDW_PANE_FIRST + row * 16 + col;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
    if (!m_hWnd || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || !pViewClass ||
        GetPane(row, col))
        return FALSE;
    CObject* object = pViewClass->CreateObject();
    if (!object) return FALSE;
    if (!object->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete object;
        return FALSE;
    }
    m_cols[static_cast<size_t>(col)].ideal = sizeInit.cx;
    m_rows[static_cast<size_t>(row)].ideal = sizeInit.cy;
    CCreateContext context;
    if (!pContext) pContext = &context;
    pContext->m_pNewViewClass = pViewClass;
    auto* view = static_cast<CWnd*>(object);
    // A view that fails to come up deletes itself with its window.
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), pContext))
        return FALSE;
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    cyCur = cyMin = 0;
    if (row < 0 || row >= m_nRows) return;
    cyCur = m_rows[static_cast<size_t>(row)].current;
    cyMin = m_rows[static_cast<size_t>(row)].min;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (row < 0 || row >= m_nRows) return;
    m_rows[static_cast<size_t>(row)].ideal = std::max(0, cyIdeal);
    m_rows[static_cast<size_t>(row)].min = std::max(0, cyMin);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nCols) return;
    cxCur = m_cols[static_cast<size_t>(col)].current;
    cxMin = m_cols[static_cast<size_t>(col)].min;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (col < 0 || col >= m_nCols) return;
    m_cols[static_cast<size_t>(col)].ideal = std::max(0, cxIdeal);
    m_cols[static_cast<size_t>(col)].min = std::max(0, cxMin);
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (!m_hWnd) return nullptr;
    return CWnd::FromHandle(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
    if (!pWnd || !m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
    const int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols) return FALSE;
    if (pRow) *pRow = id / 16;
    if (pCol) *pCol = id % 16;
    return TRUE;
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
    CFrameWnd* frame = GetParentFrame();
    CWnd* view = frame ? frame->GetActiveView() : nullptr;
    if (!view || !IsChildPane(view, pRow, pCol)) return nullptr;
    return view;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
    CWnd* pane = pWnd ? pWnd : GetPane(row, col);
    if (!pane) return;
    CFrameWnd* frame = GetParentFrame();
    if (frame && pane->IsKindOf(RUNTIME_CLASS(CView)))
        frame->SetActiveView(static_cast<CView*>(pane));
    else
        pane->SetFocus();
}

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    std::vector<int> widths(static_cast<size_t>(m_nCols)), heights(static_cast<size_t>(m_nRows));
    std::vector<int> ideals, minimums;
    for (const Info& c : m_cols) {
        ideals.push_back(c.ideal);
        minimums.push_back(c.min);
    }
    Distribute(widths, ideals, minimums, client.Width(), m_cxSplitter);
    ideals.clear();
    minimums.clear();
    for (const Info& r : m_rows) {
        ideals.push_back(r.ideal);
        minimums.push_back(r.min);
    }
    Distribute(heights, ideals, minimums, client.Height(), m_cySplitter);
    for (int c = 0; c < m_nCols; ++c)
        m_cols[static_cast<size_t>(c)].current = widths[static_cast<size_t>(c)];
    for (int r = 0; r < m_nRows; ++r)
        m_rows[static_cast<size_t>(r)].current = heights[static_cast<size_t>(r)];
    int y = 0;
    for (int r = 0; r < m_nRows; ++r) {
        int x = 0;
        const int height = heights[static_cast<size_t>(r)];
        for (int c = 0; c < m_nCols; ++c) {
            const int width = widths[static_cast<size_t>(c)];
            if (CWnd* pane = GetPane(r, c)) {
                // A pane with no room is hidden rather than squeezed.
                if (width <= 0 || height <= 0) {
                    pane->ShowWindow(SW_HIDE);
                } else {
                    pane->SetWindowPos(nullptr, x, y, width, height,
                                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                }
            }
            x += width + m_cxSplitter;
        }
        y += height + m_cySplitter;
    }
    Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

// ---- Bars -------------------------------------------------------------------------------------

CRect CSplitterWnd::BarRect(int index, bool vertical) const {
    CRect client;
    GetClientRect(&client);
    int at = 0;
    if (vertical) {
        for (int c = 0; c <= index; ++c)
            at += m_cols[static_cast<size_t>(c)].current + (c < index ? m_cxSplitter : 0);
        return CRect(at, client.top, at + m_cxSplitter, client.bottom);
    }
    for (int r = 0; r <= index; ++r)
        at += m_rows[static_cast<size_t>(r)].current + (r < index ? m_cySplitter : 0);
    return CRect(client.left, at, client.right, at + m_cySplitter);
}

bool CSplitterWnd::BarAt(CPoint point, int* index, bool* vertical) const {
    for (int c = 0; c + 1 < m_nCols; ++c)
        if (BarRect(c, true).PtInRect(point)) {
            *index = c;
            *vertical = true;
            return true;
        }
    for (int r = 0; r + 1 < m_nRows; ++r)
        if (BarRect(r, false).PtInRect(point)) {
            *index = r;
            *vertical = false;
            return true;
        }
    return false;
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
    if (!pDC) return;
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    if (nType == splitBar) {
        CRect edge = rect;
        pDC->Draw3dRect(&edge, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    }
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    OnDrawSplitter(&dc, splitBorder, client);
    for (int c = 0; c + 1 < m_nCols; ++c)
        OnDrawSplitter(&dc, splitBar, BarRect(c, true));
    for (int r = 0; r + 1 < m_nRows; ++r)
        OnDrawSplitter(&dc, splitBar, BarRect(r, false));
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT && pWnd == this) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        int index;
        bool vertical;
        if (m_bTracking || BarAt(point, &index, &vertical)) {
            const bool across = m_bTracking ? m_bTrackingVertical : vertical;
            ::SetCursor(::LoadCursorA(nullptr, across ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

CRect CSplitterWnd::TrackerRect(CPoint point) const {
    CRect client;
    GetClientRect(&client);
    if (m_bTrackingVertical) {
        const int x = std::clamp(static_cast<int>(point.x) - m_cxSplitter / 2,
                                 static_cast<int>(m_rectLimit.left),
                                 std::max(static_cast<int>(m_rectLimit.left),
                                          static_cast<int>(m_rectLimit.right) - m_cxSplitter));
        return CRect(x, client.top, x + m_cxSplitter, client.bottom);
    }
    const int y =
        std::clamp(static_cast<int>(point.y) - m_cySplitter / 2, static_cast<int>(m_rectLimit.top),
                   std::max(static_cast<int>(m_rectLimit.top),
                            static_cast<int>(m_rectLimit.bottom) - m_cySplitter));
    return CRect(client.left, y, client.right, y + m_cySplitter);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    int index;
    bool vertical;
    if (m_bTracking || !BarAt(point, &index, &vertical)) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    m_bTracking = true;
    m_bTrackingVertical = vertical;
    m_nTrackIndex = index;
    // The tracker stays between the bar's neighbouring bars (or the edges).
    GetClientRect(&m_rectLimit);
    if (vertical) {
        m_rectLimit.left = index > 0 ? BarRect(index - 1, true).right : 0;
        if (index + 2 < m_nCols) m_rectLimit.right = BarRect(index + 1, true).left;
    } else {
        m_rectLimit.top = index > 0 ? BarRect(index - 1, false).bottom : 0;
        if (index + 2 < m_nRows) m_rectLimit.bottom = BarRect(index + 1, false).top;
    }
    SetCapture();
    m_rectTracker = TrackerRect(point);
    OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bTracking) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    const CRect next = TrackerRect(point);
    if (next == m_rectTracker) return;
    OnInvertTracker(m_rectTracker);
    m_rectTracker = next;
    OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_bTracking) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    StopTracking(true);
}

void CSplitterWnd::OnCaptureChanged(CWnd* pWnd) {
    if (m_bTracking && pWnd != this) StopTracking(false);
    CWnd::OnCaptureChanged(pWnd);
}

void CSplitterWnd::StopTracking(bool apply) {
    if (!m_bTracking) return;
    m_bTracking = false;
    OnInvertTracker(m_rectTracker);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (!apply) return;
    // The column (row) before the bar ends where the tracker stands.
    if (m_bTrackingVertical) {
        const int start = m_nTrackIndex > 0 ? BarRect(m_nTrackIndex - 1, true).right : 0;
        Info& column = m_cols[static_cast<size_t>(m_nTrackIndex)];
        column.ideal = std::max(0, static_cast<int>(m_rectTracker.left) - start);
    } else {
        const int start = m_nTrackIndex > 0 ? BarRect(m_nTrackIndex - 1, false).bottom : 0;
        Info& row = m_rows[static_cast<size_t>(m_nTrackIndex)];
        row.ideal = std::max(0, static_cast<int>(m_rectTracker.top) - start);
    }
    RecalcLayout();
}

void CSplitterWnd::OnInvertTracker(const CRect& rect) {
    CClientDC dc(this);
    // A 50% grey pattern, inverted onto what is there.
    static const WORD kPattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, kPattern);
    CBrush brush;
    brush.CreatePatternBrush(&pattern);
    CBrush* old = dc.SelectObject(&brush);
    dc.PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    dc.SelectObject(old);
}

// ---- Routing ----------------------------------------------------------------------------------

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    CFrameWnd* frame = GetParentFrame();
    return frame && frame->SendMessage(WM_COMMAND, wParam, lParam);
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return FALSE;
    const LRESULT result = frame->SendMessage(WM_NOTIFY, wParam, lParam);
    if (pResult) *pResult = result;
    return TRUE;
}
