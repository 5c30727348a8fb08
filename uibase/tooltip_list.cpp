/*
 * Runs the name tips of a list box on mouse moves and a timer. OnMouseMove finds the line under
 * the pointer and starts the timer; OnTimer looks the line up again, measures its text and creates
 * the popup. While the popup is up the list holds the mouse capture, so a move outside the list
 * still arrives here and hides the tip. m_nTimerId is zero when no timer is pending, and
 * m_nTipItem remembers the last line, which decides how long the next tip waits. Derived lists
 * supply the text and its offset through TTGetText and TTExtraWidth.
 */
#include "uibase/tooltip_list.h"

#include <string>

#include "platform/win/profile.h"
#include "platform/win/syscolors.h"
#include "uibase/base_app.h"

namespace {

constexpr UINT kTipTimer = 10;
// The neighbours of -2 are -3 and -1, which are not lines, so after a tip is dropped OnMouseMove
// waits the full delay on whatever line comes next.
constexpr int kNoTip = -2;
// The pointer in the rightmost pixels of the list (near the scroll bar) shows no tip.
constexpr int kRightEdge = 5;

} // namespace

BEGIN_MESSAGE_MAP(CHNTTEdit, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CHNTTEdit::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const bool selected = m_bItemSelected != 0;
    const COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    dc.FillSolidRect(&client, back);
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc.SetBkColor(back);
    CString text;
    GetWindowText(text);
    dc.TextOut(2, 0, text);
    if (old) dc.SelectObject(old);
    CBrush frame(::GetSysColor(COLOR_ACTIVEBORDER));
    dc.FrameRect(&client, &frame);
}

BEGIN_MESSAGE_MAP(CHNToolTipList, CListBox)
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_KILLFOCUS()
ON_COMMAND_EX(ID_HN_NAMETIPS_ENABLE, OnNameTipsEnable)
END_MESSAGE_MAP()

CHNToolTipList::CHNToolTipList(int enabled) : m_bNameTipsOn(enabled) {}

CHNToolTipList::CHNToolTipList(int enabled, int left) : m_bNameTipsOn(enabled), m_nTipLeft(left) {}

CHNToolTipList::CHNToolTipList(int enabled, int always, int left)
    : m_bAlwaysTip(always), m_bNameTipsOn(enabled), m_nTipLeft(left) {}

CHNToolTipList::CHNToolTipList(int enabled, UINT delay, int always, int left, int top, int widthPad,
                               int heightPad)
    : m_nDelay(delay), m_bAlwaysTip(always), m_bNameTipsOn(enabled), m_nTipLeft(left),
      m_nTipTop(top), m_nTipWidthPad(widthPad), m_nTipHeightPad(heightPad) {}

void CHNToolTipList::TTGetText(int line, CString& text) {
    GetText(line, text);
}

int CHNToolTipList::TTExtraWidth(int) {
    return 0;
}

void CHNToolTipList::TTSetLeftMargin(int, int current, int, int) {
    m_nTipLeft = current;
}
void CHNToolTipList::TTSetTopMargin(int, int current, int, int) {
    m_nTipTop = current;
}
// The margin is kept as extra popup height: -1 with 16-pixel lines gives a popup 15 pixels high.
void CHNToolTipList::TTSetBottomMargin(int, int current, int, int) {
    m_nTipHeightPad = current;
}

// May be called with no tip showing. The capture is released only if this list holds it, so
// another window's capture is left alone.
void CHNToolTipList::HideTip() {
    if (TipShown()) m_wndTip.DestroyWindow();
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

int CHNToolTipList::TTItemFromPoint(CPoint point) {
    const int top = GetTopIndex();
    if (top < 0 || GetCount() <= 0) return kNoTip;
    CRect client;
    GetClientRect(&client);
    if (point.x >= client.right - kRightEdge || point.x <= client.left || point.y <= client.top ||
        point.y >= client.bottom)
        return kNoTip;
    const int height = GetItemHeight(0);
    if (height <= 0) return kNoTip;
    const int line = top + point.y / height;
    CRect item;
    if (GetItemRect(line, &item) == LB_ERR) return kNoTip;
    CRect window;
    GetWindowRect(&window);
    if (item.bottom > window.Height() + 1) return kNoTip;
    return line;
}

CSize CHNToolTipList::TTMeasureItem(const CString& text) {
    if (text.IsEmpty()) return CSize(0, 0);
    CClientDC dc(this);
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const CSize extent = dc.GetTabbedTextExtent(text, 0, nullptr);
    if (old) dc.SelectObject(old);
    // The height is the line's, not the text's, and OnTimer reads only the width.
    return CSize(extent.cx & 0xFFFF, GetItemHeight(0));
}

void CHNToolTipList::OnMouseMove(UINT, CPoint point) {
    if (m_nTimerId) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    const int line = TTItemFromPoint(point);
    // Points outside the list get here too while the capture is held, and hiding the tip gives the
    // capture back.
    if (line == kNoTip || line >= GetCount()) {
        HideTip();
        m_nTipItem = kNoTip;
        return;
    }
    if (!m_bNameTipsOn || point == m_ptLast) return;
    if (line == m_nTipItem && TipShown()) return;
    HideTip();
    const bool adjacent = line == m_nTipItem - 1 || line == m_nTipItem + 1;
    m_nTimerId = static_cast<UINT>(SetTimer(kTipTimer, adjacent ? 0 : m_nDelay, nullptr));
    m_ptLast = point;
}

void CHNToolTipList::OnTimer(UINT id) {
    if (!m_bNameTipsOn || TipShown() || id != m_nTimerId || !m_nTimerId) return;
    KillTimer(m_nTimerId);
    m_nTimerId = 0;
    // Looked up again because the list may have scrolled during the delay.
    m_nTipItem = TTItemFromPoint(m_ptLast);
    if (m_nTipItem < 0) return;
    CRect item;
    if (GetItemRect(m_nTipItem, &item) == LB_ERR) return;
    CString text;
    TTGetText(m_nTipItem, text);
    const CSize size = TTMeasureItem(text);
    if (size.cx <= 0) return;
    const int extra = TTExtraWidth(m_nTipItem);
    CRect client;
    GetClientRect(&client);
    // With a left margin of 20, no extra width and text 90 wide, a client area of 110 or more
    // shows everything, so a tip appears only if m_bAlwaysTip asks for it.
    if (client.Width() >= m_nTipLeft + extra + size.cx && !m_bAlwaysTip) return;
    CRect window;
    GetWindowRect(&window);
    const int x = window.left + m_nTipLeft + extra + item.left - 1;
    const int y = window.top + m_nTipTop + item.top - 1;
    if (!m_wndTip.CreateEx(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_BORDER, x, y,
                           size.cx + m_nTipWidthPad, GetItemHeight(0) + m_nTipHeightPad, nullptr,
                           nullptr))
        return;
    // The popup covers the line; with the capture, mouse messages keep coming to the list instead
    // of the popup.
    SetCapture();
    m_wndTip.SetFont(GetFont());
    // GetSel gives -1 on failure, which the comparison treats as not selected.
    m_wndTip.SetItemSelection(GetSel(m_nTipItem) > 0);
    m_wndTip.SetWindowText(text);
    // Shown without activation: if the popup took the focus, OnKillFocus would destroy it at once.
    m_wndTip.ShowWindow(SW_SHOWNOACTIVATE);
}

void CHNToolTipList::OnLButtonDown(UINT, CPoint) {
    // The list box changes its selection here, so GetSel below has to come after it.
    Default();
    m_wndTip.SetItemSelection(m_nTipItem >= 0 && GetSel(m_nTipItem) > 0);
    if (TipShown()) m_wndTip.Invalidate();
}

void CHNToolTipList::OnKillFocus(CWnd*) {
    HideTip();
    m_nTipItem = kNoTip;
    if (m_nTimerId) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    Default();
}

void CHNToolTipList::OnRButtonDown(UINT, CPoint point) {
    if (m_nTimerId) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    HideTip();
    m_nTipItem = kNoTip;
    CMenu menu;
    if (menu.CreatePopupMenu()) {
        menu.AppendMenu(MF_STRING | (m_bNameTipsOn ? MF_CHECKED : MF_UNCHECKED),
                        ID_HN_NAMETIPS_ENABLE, "Show Name Tips");
        CPoint screen = point;
        ClientToScreen(&screen);
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
        menu.DestroyMenu();
    }
    Default();
}

BOOL CHNToolTipList::OnNameTipsEnable(UINT) {
    CHNBaseApp* app = HNGetBaseApp();
    const char* value;
    if (m_bNameTipsOn) {
        m_bNameTipsOn = 0;
        if (app) app->m_bNameTips = 0;
        HideTip();
        m_nTipItem = kNoTip;
        value = "0";
    } else {
        m_bNameTipsOn = 1;
        if (app) app->m_bNameTips = 1;
        value = "1";
    }
    std::string file = platform::WindowsDirectory();
    // The separator is added only where it is missing: a root such as "C:\" already ends in one.
    if (file.empty() || file.back() != '\\') file += '\\';
    if (app && app->m_pszProfileName) file += app->m_pszProfileName;
    ::WritePrivateProfileString("NameTips", "Enable", value, file.c_str());
    return TRUE;
}
