// The list box with name tips.
#include "changemgr/name_tip_list.h"

#include <cstdlib>

#include "changemgr/module_state.h"

// The tip window: a bordered pop-up that paints the line through its list.
class CNameTipWnd : public CWnd {
  public:
    // The list pointer is not owned. The list destroys the tip in its own OnDestroy or destructor,
    // so the pointer stays good for as long as the tip can paint.
    explicit CNameTipWnd(CNameTipListBox* list) : m_pList(list) {}

  protected:
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        m_pList->PaintTip(&dc);
    }
    // Refusing activation keeps the focus in the list when the tip is clicked; losing it would
    // make OnKillFocus hide the tip.
    afx_msg int OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }
    void PostNcDestroy() override {
        // The tip goes with its owner list's window too: the list forgets it.
        if (m_pList->m_pTip == this) m_pList->m_pTip = nullptr;
        delete this;
    }
    DECLARE_MESSAGE_MAP()

  private:
    CNameTipListBox* m_pList;
};

BEGIN_MESSAGE_MAP(CNameTipWnd, CWnd)
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CNameTipListBox, CListBox)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_KILLFOCUS()
ON_WM_DESTROY()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

CNameTipListBox::CNameTipListBox() = default;

// Destroying the window runs the tip's PostNcDestroy, which clears m_pTip and deletes the tip, so
// there is no delete here.
CNameTipListBox::~CNameTipListBox() {
    if (m_pTip && m_pTip->m_hWnd) m_pTip->DestroyWindow();
}

void CNameTipListBox::RecordLineExtent(int line, int left, int width, int height) {
    if (line < 0) return;
    // Lines may be drawn in any order; the gap up to this line is filled with extents of width 0,
    // which IsCutOff treats as not cut off.
    if (static_cast<size_t>(line) >= m_extents.size()) m_extents.resize(line + 1);
    m_extents[line] = Extent{left, width, height};
}

// An insertion beyond the recorded extents needs no entry, because RecordLineExtent grows the
// vector when the line is drawn.
void CNameTipListBox::LineInserted(int line) {
    if (line >= 0 && static_cast<size_t>(line) <= m_extents.size())
        m_extents.insert(m_extents.begin() + line, Extent{});
}

void CNameTipListBox::LineDeleted(int line) {
    if (line >= 0 && static_cast<size_t>(line) < m_extents.size())
        m_extents.erase(m_extents.begin() + line);
    if (line == m_nTipLine) HideTip();
}

void CNameTipListBox::ClearLineExtents() {
    // The tip is hidden before the extents go, since PaintTip indexes them by the tip's line.
    HideTip();
    m_extents.clear();
}

int CNameTipListBox::LineAtPoint(CPoint point) {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) return -1;
    const int count = GetCount();
    int y = 0;
    // Heights are added up line by line from the top one, because owner-drawn lines can differ in
    // height.
    for (int line = GetTopIndex(); line >= 0 && line < count; ++line) {
        const int h = GetItemHeight(line);
        if (point.y >= y && point.y < y + h) return line;
        y += h;
        if (y >= client.bottom) break;
    }
    return -1;
}

BOOL CNameTipListBox::IsCutOff(int line) {
    if (line < 0 || static_cast<size_t>(line) >= m_extents.size()) return FALSE;
    const Extent& e = m_extents[line];
    if (e.width <= 0) return FALSE;
    CRect client;
    GetClientRect(&client);
    // Extents are recorded unscrolled. Left 20, width 300 and a scroll offset of 50 end at 270,
    // which is cut off in a client area 250 wide.
    return e.left + e.width - m_nScrollOffset > client.right;
}

BOOL CNameTipListBox::ShowTip(int line) {
    if (!IsCutOff(line)) return FALSE;
    CRect item;
    if (GetItemRect(line, &item) == LB_ERR) return FALSE;
    const Extent& e = m_extents[line];
    // Kept in the list's client coordinates, one pixel larger on each side than the text, because
    // OnMouseMove tests the pointer against it; only the copy is turned into screen coordinates.
    m_rectTip = CRect(e.left - m_nScrollOffset - 1, item.top - 1,
                      e.left - m_nScrollOffset + e.width + 1, item.bottom + 1);
    CRect screen = m_rectTip;
    ClientToScreen(&screen);
    if (!m_pTip) {
        CNameTipWnd* tip = new CNameTipWnd(this);
        const CString cls = AfxRegisterWndClass(0x803, ::LoadCursorA(nullptr, IDC_ARROW));
        if (!tip->CreateEx(WS_EX_TOPMOST, cls, "", WS_POPUP | WS_BORDER, screen, this, 0)) {
            return FALSE;
        }
        // Stored only after the window was made, so a failed creation leaves the pointer null and
        // the next call tries again.
        m_pTip = tip;
    }
    m_nTipLine = line;
    m_pTip->SetWindowPos(&CWnd::wndTopMost, screen.left, screen.top, screen.Width(),
                         screen.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_pTip->Invalidate(FALSE);
    m_bTipVisible = TRUE;
    // With the capture, moves outside the list still arrive here, so leaving the tip is noticed.
    if (!m_bCaptured) {
        SetCapture();
        m_bCaptured = TRUE;
    }
    return TRUE;
}

void CNameTipListBox::HideTip() {
    if (m_bTipVisible && m_pTip && m_pTip->m_hWnd) m_pTip->ShowWindow(SW_HIDE);
    m_bTipVisible = FALSE;
    m_nTipLine = -1;
    if (m_bCaptured) {
        m_bCaptured = FALSE;
        // Another window may have taken the capture since, and that one must be left alone.
        if (::GetCapture() == m_hWnd) ReleaseCapture();
    }
}

void CNameTipListBox::PaintTip(CDC* dc) {
    if (m_nTipLine < 0 || m_nTipLine >= GetCount()) return;
    CRect client;
    m_pTip->GetClientRect(&client);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = GetDlgCtrlID();
    dis.itemID = static_cast<UINT>(m_nTipLine);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = GetSel(m_nTipLine) > 0 ? ODS_SELECTED : 0;
    dis.hwndItem = m_hWnd;
    dis.hDC = dc->GetSafeHdc();
    // The line drawn as in the list, shifted so that its text starts at the tip's left edge
    // (extents are recorded from the line's own left edge, before scrolling).
    const Extent& e = m_extents[m_nTipLine];
    // For text recorded at left 40 the line starts at -39, which puts the text at x = 1 in the
    // tip.
    dis.rcItem = CRect(1 - e.left, 0, client.right, client.bottom);
    dis.itemData = GetItemData(m_nTipLine);
    DrawItem(&dis);
}

void CNameTipListBox::ShowTipForSelection() {
    int line = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i) > 0) {
            line = i;
            break;
        }
    if (line >= 0 && IsCutOff(line))
        ShowTip(line);
    else
        HideTip();
}

void CNameTipListBox::OnMouseMove(UINT nFlags, CPoint point) {
    CListBox::OnMouseMove(nFlags, point);
    // Returning before m_ptLast is updated makes the first move after a drag count the whole
    // distance dragged.
    if (nFlags & MK_LBUTTON) return;
    // The distance is the sum of both axes: 6 across and 5 down makes 11 and shows no tip.
    // m_ptLast starts far outside, so the first move shows none either.
    const int moved = std::abs(point.x - m_ptLast.x) + std::abs(point.y - m_ptLast.y);
    m_ptLast = point;
    if (m_bTipVisible) {
        if (!m_rectTip.PtInRect(point)) HideTip();
        return;
    }
    if (moved > 10) return;
    const int line = LineAtPoint(point);
    if (line < 0 || static_cast<size_t>(line) >= m_extents.size()) return;
    const Extent& e = m_extents[line];
    const int x = point.x + m_nScrollOffset;
    if (x >= e.left && x < e.left + e.width) ShowTip(line);
}

void CNameTipListBox::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_bTipVisible) {
        // The capture is given up before the base class handles the press, which needs the mouse
        // for its own selection. Invalidate only queues a paint, so the tip is redrawn after the
        // selection has changed.
        m_bCaptured = FALSE;
        ReleaseCapture();
        if (m_pTip) m_pTip->Invalidate(FALSE);
    }
    CListBox::OnLButtonDown(nFlags, point);
}

void CNameTipListBox::OnLButtonUp(UINT nFlags, CPoint point) {
    CListBox::OnLButtonUp(nFlags, point);
    if (m_bTipVisible) {
        SetCapture();
        m_bCaptured = TRUE;
        if (m_pTip) m_pTip->Invalidate(FALSE);
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CNameTipListBox::OnKillFocus(CWnd* pNewWnd) {
    CListBox::OnKillFocus(pNewWnd);
    // The null test comes first because m_pTip may be null as well, and two nulls would otherwise
    // look like the focus going to the tip.
    if (!pNewWnd || pNewWnd != m_pTip) HideTip();
}

void CNameTipListBox::OnDestroy() {
    HideTip();
    if (m_pTip && m_pTip->m_hWnd) m_pTip->DestroyWindow();
    m_pTip = nullptr;
    CListBox::OnDestroy();
}

void CNameTipListBox::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    CListBox::OnHScroll(nSBCode, nPos, pScrollBar);
    // The offset is read after the base class has scrolled; IsCutOff and ShowTip below depend on
    // the new value.
    m_nScrollOffset = ::GetScrollPos(m_hWnd, SB_HORZ);
    Invalidate(FALSE);
    ShowTipForSelection();
}

void CNameTipListBox::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
    ShowTipForSelection();
}
