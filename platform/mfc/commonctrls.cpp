// The common control wrappers; see commonctrls.h.
#include "platform/mfc/commonctrls.h"

#include "platform/mfc/dc.h"
#include "platform/mfc/extension.h"
#include "platform/mfc/gdiobj.h"
#include "platform/mfc/modulestate.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

namespace {

HBITMAP BitmapOf(CBitmap* bitmap) {
    return bitmap ? reinterpret_cast<HBITMAP>(bitmap->m_hObject) : nullptr;
}

template <typename T> LPARAM Ptr(T* p) {
    return reinterpret_cast<LPARAM>(p);
}

} // namespace

// ---- CImageList -------------------------------------------------------------------------------

CImageList::~CImageList() {
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    const LPCTSTR name = MAKEINTRESOURCE(nBitmapID);
    return Attach(ImageList_LoadImageA(AfxFindResourceHandle(name, RT_BITMAP), name, cx, nGrow,
                                       crMask, IMAGE_BITMAP, 0));
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
    if (!hImageList || m_hImageList) return FALSE;
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    const HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    return ImageList_Destroy(Detach());
}

int CImageList::GetImageCount() const {
    return ImageList_GetImageCount(m_hImageList);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
    return ImageList_Add(m_hImageList, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    return ImageList_AddMasked(m_hImageList, BitmapOf(pbmImage), crMask);
}

BOOL CImageList::Remove(int nImage) {
    return ImageList_Remove(m_hImageList, nImage);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
    return ImageList_Replace(m_hImageList, nImage, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
    return ImageList_SetBkColor(m_hImageList, cr);
}

COLORREF CImageList::GetBkColor() const {
    return ImageList_GetBkColor(m_hImageList);
}

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return pDC && ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

// ---- CToolBarCtrl -----------------------------------------------------------------------------

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CWnd::Create(TOOLBARCLASSNAMEA, nullptr, dwStyle, rect, pParentWnd, nID)) return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return TRUE;
}

BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable) {
    return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(nID), bEnable));
}
BOOL CToolBarCtrl::CheckButton(int nID, BOOL bCheck) {
    return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(nID), bCheck));
}
BOOL CToolBarCtrl::PressButton(int nID, BOOL bPress) {
    return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(nID), bPress));
}
BOOL CToolBarCtrl::HideButton(int nID, BOOL bHide) {
    return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(nID), bHide));
}
BOOL CToolBarCtrl::Indeterminate(int nID, BOOL bIndeterminate) {
    return static_cast<BOOL>(
        SendMessage(TB_INDETERMINATE, static_cast<WPARAM>(nID), bIndeterminate));
}
BOOL CToolBarCtrl::IsButtonEnabled(int nID) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, TB_ISBUTTONENABLED, static_cast<WPARAM>(nID), 0));
}
BOOL CToolBarCtrl::IsButtonChecked(int nID) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, TB_ISBUTTONCHECKED, static_cast<WPARAM>(nID), 0));
}
BOOL CToolBarCtrl::IsButtonPressed(int nID) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, TB_ISBUTTONPRESSED, static_cast<WPARAM>(nID), 0));
}
BOOL CToolBarCtrl::IsButtonHidden(int nID) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, TB_ISBUTTONHIDDEN, static_cast<WPARAM>(nID), 0));
}
BOOL CToolBarCtrl::SetState(int nID, UINT nState) {
    return static_cast<BOOL>(
        SendMessage(TB_SETSTATE, static_cast<WPARAM>(nID), MAKELONG(nState, 0)));
}
int CToolBarCtrl::GetState(int nID) const {
    return static_cast<int>(::SendMessageA(m_hWnd, TB_GETSTATE, static_cast<WPARAM>(nID), 0));
}
BOOL CToolBarCtrl::GetButton(int nIndex, LPTBBUTTON lpButton) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(nIndex), Ptr(lpButton)));
}
int CToolBarCtrl::GetButtonCount() const {
    return static_cast<int>(::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0));
}
BOOL CToolBarCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), Ptr(lpRect)));
}
UINT CToolBarCtrl::CommandToIndex(UINT nID) const {
    return static_cast<UINT>(::SendMessageA(m_hWnd, TB_COMMANDTOINDEX, nID, 0));
}
int CToolBarCtrl::HitTest(LPPOINT ppt) const {
    return static_cast<int>(::SendMessageA(m_hWnd, TB_HITTEST, 0, Ptr(ppt)));
}
int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap) {
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(BitmapOf(pBitmap))};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons), Ptr(&add)));
}
BOOL CToolBarCtrl::AddButtons(int nNumButtons, LPTBBUTTON lpButtons) {
    return static_cast<BOOL>(
        SendMessage(TB_ADDBUTTONSA, static_cast<WPARAM>(nNumButtons), Ptr(lpButtons)));
}
BOOL CToolBarCtrl::InsertButton(int nIndex, LPTBBUTTON lpButton) {
    return static_cast<BOOL>(
        SendMessage(TB_INSERTBUTTONA, static_cast<WPARAM>(nIndex), Ptr(lpButton)));
}
BOOL CToolBarCtrl::DeleteButton(int nIndex) {
    return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0));
}
BOOL CToolBarCtrl::SetButtonSize(CSize size) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)));
}
BOOL CToolBarCtrl::SetBitmapSize(CSize size) {
    return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)));
}
void CToolBarCtrl::AutoSize() {
    SendMessage(TB_AUTOSIZE);
}
CWnd* CToolBarCtrl::GetToolTips() const {
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessageA(m_hWnd, TB_GETTOOLTIPS, 0, 0)));
}
void CToolBarCtrl::SetToolTips(CWnd* pTip) {
    SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(AfxGetSafeHwnd(pTip)));
}
void CToolBarCtrl::SetOwner(CWnd* pWnd) {
    SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(AfxGetSafeHwnd(pWnd)));
}

// ---- CToolTipCtrl -----------------------------------------------------------------------------

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    const HWND owner = pParentWnd ? ::GetAncestor(pParentWnd->m_hWnd, GA_ROOT) : nullptr;
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0, owner,
                    nullptr);
}

void CToolTipCtrl::FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
    ti = TOOLINFOA{};
    ti.cbSize = sizeof ti;
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(AfxGetSafeHwnd(pWnd));
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(AfxGetSafeHwnd(pWnd));
    } else {
        ti.hwnd = AfxGetSafeHwnd(pWnd);
        ti.uId = nIDTool;
    }
}

void CToolTipCtrl::Activate(BOOL bActivate) {
    SendMessage(TTM_ACTIVATE, bActivate);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    if (!pWnd) return FALSE;
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool) ti.rect = *lpRectTool;
    ti.lpszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, Ptr(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    if (!pWnd) return FALSE;
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool) ti.rect = *lpRectTool;
    ti.hinst = AfxFindResourceHandle(MAKEINTRESOURCE((nIDText >> 4) + 1), RT_STRING);
    ti.lpszText = MAKEINTRESOURCE(nIDText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, Ptr(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, Ptr(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    char buffer[80] = {};
    ti.lpszText = buffer;
    ::SendMessageA(m_hWnd, TTM_GETTEXTA, 0, Ptr(&ti));
    str = buffer;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTA, 0, Ptr(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    if (!lpRect) return;
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTA, 0, Ptr(&ti));
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
    SendMessage(TTM_RELAYEVENT, 0, Ptr(lpMsg));
}

void CToolTipCtrl::SetDelayTime(UINT nDelay) {
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(nDelay, 0));
}

void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
    SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
}

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
    return static_cast<int>(::SendMessageA(m_hWnd, TTM_GETDELAYTIME, dwDuration, 0));
}

int CToolTipCtrl::GetToolCount() const {
    return static_cast<int>(::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0));
}

void CToolTipCtrl::Pop() {
    SendMessage(TTM_POP);
}

// ---- CTabCtrl ---------------------------------------------------------------------------------

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_TABCONTROLA, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CTabCtrl::GetItemCount() const {
    return static_cast<int>(::SendMessageA(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
}
BOOL CTabCtrl::GetItem(int nItem, TCITEMA* pTabCtrlItem) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, TCM_GETITEMA, static_cast<WPARAM>(nItem), Ptr(pTabCtrlItem)));
}
BOOL CTabCtrl::SetItem(int nItem, TCITEMA* pTabCtrlItem) {
    return static_cast<BOOL>(
        SendMessage(TCM_SETITEMA, static_cast<WPARAM>(nItem), Ptr(pTabCtrlItem)));
}
LONG CTabCtrl::InsertItem(int nItem, TCITEMA* pTabCtrlItem) {
    return static_cast<LONG>(
        SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(nItem), Ptr(pTabCtrlItem)));
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(nItem, &item);
}
BOOL CTabCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem)));
}
BOOL CTabCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS));
}
int CTabCtrl::GetCurSel() const {
    return static_cast<int>(::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0));
}
int CTabCtrl::SetCurSel(int nItem) {
    return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem)));
}
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(nItem), Ptr(lpRect)));
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
    SendMessage(TCM_ADJUSTRECT, bLarger, Ptr(lpRect));
}
int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(::SendMessageA(m_hWnd, TCM_HITTEST, 0, Ptr(pHitTestInfo)));
}
CImageList* CTabCtrl::GetImageList() const {
    return m_pImageList;
}
CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
    CImageList* old = m_pImageList;
    m_pImageList = pImageList;
    SendMessage(TCM_SETIMAGELIST, 0,
                reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr));
    return old;
}
int CTabCtrl::GetRowCount() const {
    return static_cast<int>(::SendMessageA(m_hWnd, TCM_GETROWCOUNT, 0, 0));
}

// ---- CHeaderCtrl ------------------------------------------------------------------------------

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_HEADERA, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CHeaderCtrl::GetItemCount() const {
    return static_cast<int>(::SendMessageA(m_hWnd, HDM_GETITEMCOUNT, 0, 0));
}
BOOL CHeaderCtrl::GetItem(int nPos, HDITEMA* pHeaderItem) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, HDM_GETITEMA, static_cast<WPARAM>(nPos), Ptr(pHeaderItem)));
}
BOOL CHeaderCtrl::SetItem(int nPos, HDITEMA* pHeaderItem) {
    return static_cast<BOOL>(
        SendMessage(HDM_SETITEMA, static_cast<WPARAM>(nPos), Ptr(pHeaderItem)));
}
int CHeaderCtrl::InsertItem(int nPos, HDITEMA* phdi) {
    return static_cast<int>(SendMessage(HDM_INSERTITEMA, static_cast<WPARAM>(nPos), Ptr(phdi)));
}
BOOL CHeaderCtrl::DeleteItem(int nPos) {
    return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos)));
}
BOOL CHeaderCtrl::Layout(HDLAYOUT* pHeaderLayout) {
    return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, Ptr(pHeaderLayout)));
}
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), Ptr(lpRect)));
}
int CHeaderCtrl::HitTest(HDHITTESTINFO* pHeaderHitTestInfo) {
    return static_cast<int>(SendMessage(HDM_HITTEST, 0, Ptr(pHeaderHitTestInfo)));
}
