// CControlBar and CToolBar; see controlbar.h.
#include "platform/mfc/controlbar.h"

#include <algorithm>
#include <vector>

#include "platform/mfc/dc.h"
#include "platform/mfc/extension.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/internal.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

namespace {

// How wide a border line of the bar is.
int BorderWidth(DWORD style) {
    return (style & CBRS_BORDER_3D) ? 2 : 1;
}

constexpr int kStretched = 32767;

} // namespace

// ---- CControlBar ------------------------------------------------------------------------------

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

void CControlBar::SetBarStyle(DWORD dwStyle) {
    if (m_dwStyle == dwStyle) return;
    m_dwStyle = dwStyle;
    if (m_hWnd)
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CControlBar::PostNcDestroy() {
    if (m_bAutoDelete) delete this;
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    const int line = BorderWidth(m_dwStyle);
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += line;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += line;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= line;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= line;
    if (bHorz) {
        rect.left += m_cxLeftBorder;
        rect.right -= m_cxRightBorder;
        rect.top += m_cyTopBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        rect.left += m_cyTopBorder;
        rect.right -= m_cyBottomBorder;
        rect.top += m_cxLeftBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    CSize size(-inside.Width(), -inside.Height());
    if (bStretch) {
        if (bHorz)
            size.cx = kStretched;
        else
            size.cy = kStretched;
    }
    return size;
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg) {
    if (m_dwStyle & (CBRS_TOOLTIPS | CBRS_FLYBY)) FilterToolTipMessage(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        // What the bar does not handle itself goes to its owner.
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result)) return result;
        CWnd* owner = GetOwner();
        return owner && owner->m_hWnd ? owner->SendMessage(message, wParam, lParam) : 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!layout || !(GetStyle() & WS_VISIBLE)) return 0;
    const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CRect rect(layout->rect);
    CSize size = CalcFixedLayout(layout->bStretch, horz);
    size.cx = std::min(size.cx, static_cast<LONG>(rect.Width()));
    size.cy = std::min(size.cy, static_cast<LONG>(rect.Height()));
    if (m_dwStyle & CBRS_ALIGN_TOP) {
        rect.bottom = rect.top + size.cy;
        layout->rect.top += size.cy;
    } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        rect.top = rect.bottom - size.cy;
        layout->rect.bottom -= size.cy;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        rect.right = rect.left + size.cx;
        layout->rect.left += size.cx;
    } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
        rect.left = rect.right - size.cx;
        layout->rect.right -= size.cx;
    } else {
        return 0; // a bar that is not aligned takes no room
    }
    if (horz) {
        if (!layout->bStretch) rect.right = rect.left + size.cx;
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
    } else {
        if (!layout->bStretch) rect.bottom = rect.top + size.cy;
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
    }
    if (layout->hDWP)
        layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, rect.left, rect.top,
                                        rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    CWnd* owner = GetOwner();
    CFrameWnd* target =
        owner && owner->IsFrameWnd() ? static_cast<CFrameWnd*>(owner) : GetParentFrame();
    if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

void CControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    if (!lpncsp) return;
    // With wParam FALSE the parameter is one rectangle: the first of the structure.
    CRect rect(lpncsp->rgrc[0]);
    CalcInsideRect(rect, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    lpncsp->rgrc[0] = rect;
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
    const int line = BorderWidth(m_dwStyle);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (m_dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), line, shadow);
        if (line > 1) pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, light);
        rect.top += line;
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, shadow);
        if (line > 1) pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, light);
        rect.bottom -= line;
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(rect.left, rect.top, line, rect.Height(), light);
        rect.left += line;
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        pDC->FillSolidRect(rect.right - line, rect.top, line, rect.Height(), shadow);
        rect.right -= line;
    }
}

void CControlBar::OnNcPaint() {
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    dc.ExcludeClipRect(&client);
    dc.FillSolidRect(&window, ::GetSysColor(COLOR_BTNFACE));
    DrawBorders(&dc, window);
}

// ---- CToolBar ---------------------------------------------------------------------------------

namespace {

// The state of a toolbar button as command-update handlers set it.
class CToolCmdUI : public CCmdUI {
  public:
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CToolBar*>(m_pOther);
        bar->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELONG(bOn ? TRUE : FALSE, 0));
    }
    void SetCheck(int nCheck) override {
        auto* bar = static_cast<CToolBar*>(m_pOther);
        bar->SendMessage(TB_CHECKBUTTON, m_nID, MAKELONG(nCheck == 1, 0));
        bar->SendMessage(TB_INDETERMINATE, m_nID, MAKELONG(nCheck == 2, 0));
    }
    void SetText(LPCTSTR) override {} // buttons show no text
};

TBBUTTON ButtonAt(HWND toolbar, int index) {
    TBBUTTON b{};
    ::SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    return b;
}

} // namespace

CToolBar::CToolBar() {
    m_cxLeftBorder = 4;
    m_cxRightBorder = 4;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() {
    if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    m_dwStyle = dwStyle & CBRS_ALL;
    // The frame places the bar; the control neither sizes nor places itself.
    const DWORD style = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | CCS_NOPARENTALIGN |
                        CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create(TOOLBARCLASSNAMEA, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    SetSizes(m_sizeButton, m_sizeImage);
    // The borders in the bar style make a non-client area.
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (!m_hWnd) return;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName) {
    const HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    const HBITMAP bitmap = ::LoadBitmapA(module, lpszResourceName);
    if (!bitmap) return FALSE;
    return SetBitmap(bitmap);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
    if (!m_hWnd || !hbmImageWell) return FALSE;
    BITMAP info{};
    ::GetObjectA(hbmImageWell, sizeof info, &info);
    const int count = m_sizeImage.cx > 0 ? info.bmWidth / m_sizeImage.cx : 0;
    BOOL ok;
    if (m_hbmImageWell) {
        TBREPLACEBITMAP replace{nullptr, reinterpret_cast<UINT_PTR>(m_hbmImageWell), nullptr,
                                reinterpret_cast<UINT_PTR>(hbmImageWell), count};
        ok = SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace)) != 0;
    } else {
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
        ok = SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count),
                         reinterpret_cast<LPARAM>(&add)) >= 0;
    }
    if (m_hbmImageWell && m_hbmImageWell != hbmImageWell) ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = hbmImageWell;
    return ok;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (!m_hWnd || nIDCount < 0) return FALSE;
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons(static_cast<size_t>(nIDCount));
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        b = TBBUTTON{};
        const UINT id = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (id == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
            b.fsState = TBSTATE_ENABLED;
        } else {
            b.iBitmap = image++;
            b.idCommand = static_cast<int>(id);
            b.fsStyle = TBSTYLE_BUTTON;
            b.fsState = TBSTATE_ENABLED;
        }
    }
    if (nIDCount > 0)
        SendMessage(TB_ADDBUTTONSA, static_cast<WPARAM>(nIDCount),
                    reinterpret_cast<LPARAM>(buttons.data()));
    return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    return static_cast<int>(::SendMessageA(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0));
}

UINT CToolBar::GetItemID(int nIndex) const {
    const TBBUTTON b = ButtonAt(m_hWnd, nIndex);
    return (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (!lpRect) return;
    *lpRect = RECT{};
    ::SendMessageA(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex),
                   reinterpret_cast<LPARAM>(lpRect));
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    const TBBUTTON b = ButtonAt(m_hWnd, nIndex);
    return static_cast<UINT>(MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED));
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    UINT id, style;
    int image;
    GetButtonInfo(nIndex, id, style, image);
    SetButtonInfo(nIndex, id, nStyle, image);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    const TBBUTTON b = ButtonAt(m_hWnd, nIndex);
    nID = (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
    nStyle = static_cast<UINT>(MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED));
    iImage = b.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    const int count = static_cast<int>(::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0));
    if (nIndex < 0 || nIndex >= count) return;
    TBBUTTON b{};
    b.idCommand = static_cast<int>(nID);
    b.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    b.fsState = static_cast<BYTE>(HIWORD(nStyle) ^ TBSTATE_ENABLED);
    b.iBitmap = iImage;
    // The control changes a button's kind only by replacing it in its place.
    SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex));
    SendMessage(TB_INSERTBUTTONA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b));
}

CToolBarCtrl& CToolBar::GetToolBarCtrl() const {
    // A second object of the same window, outside the handle map: it only sends messages.
    m_toolBarCtrl.m_hWnd = m_hWnd;
    return m_toolBarCtrl;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CSize size = CControlBar::CalcFixedLayout(FALSE, bHorz);
    int width = 0;
    const int count = m_hWnd ? static_cast<int>(SendMessage(TB_BUTTONCOUNT)) : 0;
    for (int i = 0; i < count; ++i) {
        RECT r{};
        GetItemRect(i, &r);
        width = std::max(width, static_cast<int>(r.right));
    }
    size.cx += width;
    size.cy += m_sizeButton.cy;
    if (bStretch) size.cx = kStretched;
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CToolCmdUI state;
    state.m_pOther = this;
    const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    state.m_nIndexMax = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i) {
        const TBBUTTON b = ButtonAt(m_hWnd, i);
        if (b.fsStyle & TBSTYLE_SEP) continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = static_cast<UINT>(b.idCommand);
        // The toolbar's own update handler first, then the frame's.
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

int CToolBar::HitButton(CPoint point) const {
    POINT p = point;
    const int index =
        static_cast<int>(::SendMessageA(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&p)));
    return index >= 0 && !(ButtonAt(m_hWnd, index).fsStyle & TBSTYLE_SEP) ? index : -1;
}

int CToolBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
    const int index = HitButton(point);
    if (index < 0) return -1;
    const UINT id = GetItemID(index);
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = id;
        GetItemRect(index, &pTI->rect);
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return static_cast<int>(id);
}

LRESULT CToolBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
    const int index = HitButton(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    return index < 0 ? 0 : static_cast<LRESULT>(HID_BASE_COMMAND + GetItemID(index));
}
