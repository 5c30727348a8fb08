#include "test_frame.h"

namespace fwtest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

const UINT kToolbarButtons[10] = {ID_CMD_CONTINUE, ID_CMD_CANCEL,   ID_SEPARATOR, ID_CMD_SAVE,
                                  ID_SEPARATOR,    ID_CMD_TOGGLE,   ID_SEPARATOR, ID_CMD_DETAILS,
                                  ID_CMD_INFO,     ID_CMD_UNHANDLED};

HBITMAP MakeToolbarBitmap(int images) {
    const HBITMAP strip = CreateBitmap(16 * images, 15, 1, 32, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldBitmap = SelectObject(dc, strip);
    const HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    const RECT all{0, 0, 16 * images, 15};
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    const COLORREF colours[] = {RGB(0, 128, 0),   RGB(128, 0, 0),   RGB(0, 0, 128),  RGB(0, 0, 0),
                                RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 0)};
    for (int k = 0; k < images; ++k) {
        const int x = 16 * k;
        const HBRUSH brush = CreateSolidBrush(colours[k % 7]);
        const HGDIOBJ oldBrush = SelectObject(dc, brush);
        const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        switch (k % 4) {
        case 0:
            Ellipse(dc, x + 2, 2, x + 14, 14);
            break;
        case 1:
            Rectangle(dc, x + 3, 3, x + 13, 13);
            break;
        case 2: {
            const POINT triangle[] = {{x + 8, 2}, {x + 14, 13}, {x + 2, 13}};
            Polygon(dc, triangle, 3);
            break;
        }
        default:
            Rectangle(dc, x + 2, 6, x + 14, 10);
            Rectangle(dc, x + 6, 2, x + 10, 14);
            break;
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    }
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    return strip;
}

// ---- The view ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CTestView, CView)

BEGIN_MESSAGE_MAP(CTestView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_COMMAND(ID_CMD_TOGGLE, OnToggle)
ON_UPDATE_COMMAND_UI(ID_CMD_TOGGLE, OnUpdateToggle)
ON_COMMAND(ID_CMD_VIEWONLY, OnViewOnly)
END_MESSAGE_MAP()

int CTestView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                       CRect(0, 0, 10, 10), this, 3160))
        return -1;
    m_list.SetFont(CFont::FromHandle(reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT))));
    const char* lines[] = {"Create Entity CUSTOMER", "Update Attribute NAME",
                           "Delete Relationship OWNS", "Update Diagram MAIN"};
    for (const char* line : lines)
        m_list.AddString(line);
    return 0;
}

void CTestView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    if (m_list.m_hWnd) m_list.MoveWindow(0, 20, cx, cy > 20 ? cy - 20 : 0);
}

void CTestView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    CRect heading(0, 0, client.right, 20);
    const bool active = GetParentFrame() && GetParentFrame()->GetActiveView() == this;
    pDC->FillSolidRect(&heading, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
    const char* name = GetDlgCtrlID() == AFX_IDW_PANE_FIRST ? "Client changes" : "Server changes";
    pDC->TextOut(6, 3, name);
}

void CTestView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    if (bActivate && pActivateView == this) ++m_nActivations;
    if (!bActivate && pDeactiveView == this) ++m_nDeactivations;
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    Invalidate();
}

void CTestView::OnToggle() {
    Journal().push_back(GetDlgCtrlID() == AFX_IDW_PANE_FIRST ? "left toggle" : "right toggle");
}

void CTestView::OnUpdateToggle(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_bCanToggle);
}

void CTestView::OnViewOnly() {
    Journal().push_back("view only");
}

// ---- The splitter -----------------------------------------------------------------------------

void CTestSplitter::OnInvertTracker(const CRect& rect) {
    ++m_nInverted;
    CSplitterWnd::OnInvertTracker(rect);
}

// ---- The frame ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_COMMAND(ID_CMD_CONTINUE, OnContinue)
ON_COMMAND(ID_CMD_CANCEL, OnCancelChanges)
ON_COMMAND(ID_CMD_SAVE, OnSave)
ON_COMMAND(ID_CMD_DETAILS, OnDetails)
ON_UPDATE_COMMAND_UI(ID_CMD_DETAILS, OnUpdateDetails)
ON_COMMAND(ID_CMD_INFO, OnInfo)
ON_UPDATE_COMMAND_UI(ID_CMD_INFO, OnUpdateInfo)
ON_COMMAND(ID_CMD_EXIT, OnExit)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

CTestFrame* CTestFrame::Make(CWnd* pOwner, DWORD dwStyle, const RECT& rect) {
    auto* frame = new CTestFrame;
    if (!frame->Create(nullptr, "Review", dwStyle, rect, pOwner, MAKEINTRESOURCE(IDR_TESTFRAME)))
        return nullptr; // the frame deleted itself
    return frame;
}

BOOL CTestFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE | WS_BORDER,
                                    AFX_IDW_PANE_FIRST))
        return FALSE;
    return m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CTestView), CSize(m_nLeftWidth, 0),
                                    pContext) &&
           m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CTestView), CSize(0, 0), pContext);
}

int CTestFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS,
                             AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.SetBitmap(MakeToolbarBitmap(7)) ||
        !m_wndToolBar.SetButtons(kToolbarButtons, 10))
        return -1;
    RecalcLayout();
    return 0;
}

CTestView* CTestFrame::Left() {
    return static_cast<CTestView*>(m_wndSplitter.GetPane(0, 0));
}

CTestView* CTestFrame::Right() {
    return static_cast<CTestView*>(m_wndSplitter.GetPane(0, 1));
}

void CTestFrame::OnClose() {
    Journal().push_back("frame close");
    if (m_bIgnoreClose) return;
    if (ContinueModal()) {
        EndModalLoop(2);
        return;
    }
    CFrameWnd::OnClose();
}

void CTestFrame::OnContinue() {
    Journal().push_back("frame continue");
    EndModalLoop(0);
}

void CTestFrame::OnCancelChanges() {
    Journal().push_back("frame cancel");
    EndModalLoop(2);
}

void CTestFrame::OnSave() {
    Journal().push_back("frame save");
}

void CTestFrame::OnDetails() {
    m_bDetails = !m_bDetails;
    Journal().push_back("frame details");
}

void CTestFrame::OnUpdateDetails(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bDetails);
}

void CTestFrame::OnInfo() {
    Journal().push_back("frame info");
}

void CTestFrame::OnUpdateInfo(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_bInfoEnabled);
}

void CTestFrame::OnExit() {
    SendMessage(WM_CLOSE);
}

LRESULT CTestFrame::OnKickIdle(WPARAM, LPARAM) {
    ++m_nKickIdle;
    return 0; // no more idle calls wanted
}

// ---- The fixture --------------------------------------------------------------------------------

void FrameworkTest::SetUp() {
    desk::Reset();
    desk::SetQuiet(true);
    platform::clock::Pin(1'000'000'000'000);
    Journal().clear();
}

void FrameworkTest::TearDown() {
    std::vector<HWND> left;
    EnumWindows(
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&left));
    for (HWND hwnd : left)
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    AfxLockTempMaps();
    AfxUnlockTempMaps();
    desk::Reset();
    desk::SetQuiet(false);
    platform::clock::Unpin();
}

} // namespace fwtest
