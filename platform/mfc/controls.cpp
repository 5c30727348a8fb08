// The control classes.
#include "platform/mfc/controls.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// Sends a message whose parameters are plain values.
LRESULT Send(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(hWnd, message, wParam, lParam);
}

template <typename T> LPARAM P(T* pointer) {
    return reinterpret_cast<LPARAM>(pointer);
}

int I(LRESULT result) {
    return static_cast<int>(result);
}

WPARAM W(int value) {
    return static_cast<WPARAM>(value);
}

// A string item's text in full.
void ItemText(HWND hWnd, UINT lengthMessage, UINT textMessage, int nIndex, CString& rString) {
    const int length = I(Send(hWnd, lengthMessage, W(nIndex)));
    if (length < 0) {
        rString.Empty();
        return;
    }
    const int n = I(Send(hWnd, textMessage, W(nIndex), P(rString.GetBuffer(length))));
    rString.ReleaseBuffer(n > 0 ? n : 0);
}

} // namespace

// ---- CStatic ----------------------------------------------------------------------------------

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(Send(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}

HICON CStatic::GetIcon() const {
    return reinterpret_cast<HICON>(Send(m_hWnd, STM_GETICON));
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(Send(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, P(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(Send(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP));
}

// ---- CButton ----------------------------------------------------------------------------------

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

UINT CButton::GetState() const {
    return static_cast<UINT>(Send(m_hWnd, BM_GETSTATE));
}

void CButton::SetState(BOOL bHighlight) {
    Send(m_hWnd, BM_SETSTATE, static_cast<WPARAM>(bHighlight));
}

int CButton::GetCheck() const {
    return I(Send(m_hWnd, BM_GETCHECK));
}

void CButton::SetCheck(int nCheck) {
    Send(m_hWnd, BM_SETCHECK, W(nCheck));
}

UINT CButton::GetButtonStyle() const {
    return static_cast<UINT>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)) & 0xFFu;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    Send(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
}

HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(Send(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, P(hBitmap)));
}

HBITMAP CButton::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(Send(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP));
}

HICON CButton::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(Send(m_hWnd, BM_SETIMAGE, IMAGE_ICON, P(hIcon)));
}

HICON CButton::GetIcon() const {
    return reinterpret_cast<HICON>(Send(m_hWnd, BM_GETIMAGE, IMAGE_ICON));
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}

// ---- CEdit ------------------------------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::CanUndo() const {
    return static_cast<BOOL>(Send(m_hWnd, EM_CANUNDO));
}

int CEdit::GetLineCount() const {
    return I(Send(m_hWnd, EM_GETLINECOUNT));
}

BOOL CEdit::GetModify() const {
    return static_cast<BOOL>(Send(m_hWnd, EM_GETMODIFY));
}

void CEdit::SetModify(BOOL bModified) {
    Send(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(bModified));
}

void CEdit::GetRect(LPRECT lpRect) const {
    Send(m_hWnd, EM_GETRECT, 0, P(lpRect));
}

DWORD CEdit::GetSel() const {
    return static_cast<DWORD>(Send(m_hWnd, EM_GETSEL));
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    DWORD start = 0, end = 0;
    Send(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), P(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    // The first word of the buffer tells the control how much room there is.
    if (!lpszBuffer || nMaxLength < 2) return 0;
    const int room = nMaxLength < 0xFFFF ? nMaxLength : 0xFFFF;
    lpszBuffer[0] = static_cast<char>(room & 0xFF);
    lpszBuffer[1] = static_cast<char>((room >> 8) & 0xFF);
    return I(Send(m_hWnd, EM_GETLINE, W(nIndex), P(lpszBuffer)));
}

int CEdit::GetFirstVisibleLine() const {
    return I(Send(m_hWnd, EM_GETFIRSTVISIBLELINE));
}

TCHAR CEdit::GetPasswordChar() const {
    return static_cast<TCHAR>(Send(m_hWnd, EM_GETPASSWORDCHAR));
}

UINT CEdit::GetLimitText() const {
    return static_cast<UINT>(Send(m_hWnd, EM_GETLIMITTEXT));
}

void CEdit::EmptyUndoBuffer() {
    Send(m_hWnd, EM_EMPTYUNDOBUFFER);
}

BOOL CEdit::FmtLines(BOOL bAddEOL) {
    return static_cast<BOOL>(Send(m_hWnd, EM_FMTLINES, static_cast<WPARAM>(bAddEOL)));
}

void CEdit::LimitText(int nChars) {
    Send(m_hWnd, EM_LIMITTEXT, W(nChars));
}

void CEdit::SetLimitText(UINT nMax) {
    Send(m_hWnd, EM_SETLIMITTEXT, nMax);
}

int CEdit::LineFromChar(int nIndex) const {
    return I(Send(m_hWnd, EM_LINEFROMCHAR, W(nIndex)));
}

int CEdit::LineIndex(int nLine) const {
    return I(Send(m_hWnd, EM_LINEINDEX, W(nLine)));
}

int CEdit::LineLength(int nLine) const {
    return I(Send(m_hWnd, EM_LINELENGTH, W(nLine)));
}

void CEdit::LineScroll(int nLines, int nChars) {
    Send(m_hWnd, EM_LINESCROLL, W(nChars), nLines);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    Send(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), P(lpszNewText));
}

void CEdit::SetPasswordChar(TCHAR ch) {
    Send(m_hWnd, EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch));
}

void CEdit::SetRect(LPCRECT lpRect) {
    Send(m_hWnd, EM_SETRECT, 0, P(lpRect));
}

void CEdit::SetRectNP(LPCRECT lpRect) {
    Send(m_hWnd, EM_SETRECTNP, 0, P(lpRect));
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
    SetSel(static_cast<SHORT>(LOWORD(dwSelection)), static_cast<SHORT>(HIWORD(dwSelection)),
           bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    Send(m_hWnd, EM_SETSEL, W(nStartChar), nEndChar);
    if (!bNoScroll) Send(m_hWnd, EM_SCROLLCARET);
}

BOOL CEdit::SetTabStops(int nTabStops, LPINT rgTabStops) {
    return static_cast<BOOL>(Send(m_hWnd, EM_SETTABSTOPS, W(nTabStops), P(rgTabStops)));
}

void CEdit::SetTabStops() {
    Send(m_hWnd, EM_SETTABSTOPS);
}

BOOL CEdit::SetTabStops(const int& cxEachStop) {
    return static_cast<BOOL>(Send(m_hWnd, EM_SETTABSTOPS, 1, P(&cxEachStop)));
}

BOOL CEdit::Undo() {
    return static_cast<BOOL>(Send(m_hWnd, EM_UNDO));
}

void CEdit::Clear() {
    Send(m_hWnd, WM_CLEAR);
}

void CEdit::Copy() {
    Send(m_hWnd, WM_COPY);
}

void CEdit::Cut() {
    Send(m_hWnd, WM_CUT);
}

void CEdit::Paste() {
    Send(m_hWnd, WM_PASTE);
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(Send(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}

void CEdit::SetMargins(UINT nLeft, UINT nRight) {
    Send(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
}

DWORD CEdit::GetMargins() const {
    return static_cast<DWORD>(Send(m_hWnd, EM_GETMARGINS));
}

CPoint CEdit::PosFromChar(UINT nChar) const {
    return CPoint(static_cast<DWORD>(Send(m_hWnd, EM_POSFROMCHAR, nChar)));
}

int CEdit::CharFromPos(CPoint pt) const {
    return I(Send(m_hWnd, EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)));
}

// ---- CListBox ---------------------------------------------------------------------------------

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const {
    return I(Send(m_hWnd, LB_GETCOUNT));
}

int CListBox::GetHorizontalExtent() const {
    return I(Send(m_hWnd, LB_GETHORIZONTALEXTENT));
}

void CListBox::SetHorizontalExtent(int cxExtent) {
    Send(m_hWnd, LB_SETHORIZONTALEXTENT, W(cxExtent));
}

int CListBox::GetTopIndex() const {
    return I(Send(m_hWnd, LB_GETTOPINDEX));
}

int CListBox::SetTopIndex(int nIndex) {
    return I(Send(m_hWnd, LB_SETTOPINDEX, W(nIndex)));
}

DWORD_PTR CListBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(Send(m_hWnd, LB_GETITEMDATA, W(nIndex)));
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return I(Send(m_hWnd, LB_SETITEMDATA, W(nIndex), static_cast<LPARAM>(dwItemData)));
}

void* CListBox::GetItemDataPtr(int nIndex) const {
    return reinterpret_cast<void*>(GetItemData(nIndex));
}

int CListBox::SetItemDataPtr(int nIndex, void* pData) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}

int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
    return I(Send(m_hWnd, LB_GETITEMRECT, W(nIndex), P(lpRect)));
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    const auto result =
        static_cast<DWORD>(Send(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(result) != 0;
    return LOWORD(result);
}

int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return I(Send(m_hWnd, LB_SETITEMHEIGHT, W(nIndex), MAKELPARAM(cyItemHeight, 0)));
}

int CListBox::GetItemHeight(int nIndex) const {
    return I(Send(m_hWnd, LB_GETITEMHEIGHT, W(nIndex)));
}

int CListBox::GetSel(int nIndex) const {
    return I(Send(m_hWnd, LB_GETSEL, W(nIndex)));
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
    return I(Send(m_hWnd, LB_GETTEXT, W(nIndex), P(lpszBuffer)));
}

void CListBox::GetText(int nIndex, CString& rString) const {
    ItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}

int CListBox::GetTextLen(int nIndex) const {
    return I(Send(m_hWnd, LB_GETTEXTLEN, W(nIndex)));
}

void CListBox::SetColumnWidth(int cxWidth) {
    Send(m_hWnd, LB_SETCOLUMNWIDTH, W(cxWidth));
}

BOOL CListBox::SetTabStops(int nTabStops, LPINT rgTabStops) {
    return static_cast<BOOL>(Send(m_hWnd, LB_SETTABSTOPS, W(nTabStops), P(rgTabStops)));
}

void CListBox::SetTabStops() {
    Send(m_hWnd, LB_SETTABSTOPS);
}

BOOL CListBox::SetTabStops(const int& cxEachStop) {
    return static_cast<BOOL>(Send(m_hWnd, LB_SETTABSTOPS, 1, P(&cxEachStop)));
}

int CListBox::GetCurSel() const {
    return I(Send(m_hWnd, LB_GETCURSEL));
}

int CListBox::SetCurSel(int nSelect) {
    return I(Send(m_hWnd, LB_SETCURSEL, W(nSelect)));
}

int CListBox::SetSel(int nIndex, BOOL bSelect) {
    return I(Send(m_hWnd, LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}

int CListBox::GetCaretIndex() const {
    return I(Send(m_hWnd, LB_GETCARETINDEX));
}

int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
    return I(Send(m_hWnd, LB_SETCARETINDEX, W(nIndex), MAKELPARAM(bScroll, 0)));
}

int CListBox::GetSelCount() const {
    return I(Send(m_hWnd, LB_GETSELCOUNT));
}

int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return I(Send(m_hWnd, LB_GETSELITEMS, W(nMaxItems), P(rgIndex)));
}

int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
    if (bSelect) return I(Send(m_hWnd, LB_SELITEMRANGEEX, W(nFirstItem), nLastItem));
    return I(Send(m_hWnd, LB_SELITEMRANGEEX, W(nLastItem), nFirstItem));
}

void CListBox::SetAnchorIndex(int nIndex) {
    Send(m_hWnd, LB_SETANCHORINDEX, W(nIndex));
}

int CListBox::GetAnchorIndex() const {
    return I(Send(m_hWnd, LB_GETANCHORINDEX));
}

int CListBox::AddString(LPCTSTR lpszItem) {
    return I(Send(m_hWnd, LB_ADDSTRING, 0, P(lpszItem)));
}

int CListBox::DeleteString(UINT nIndex) {
    return I(Send(m_hWnd, LB_DELETESTRING, nIndex));
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
    return I(Send(m_hWnd, LB_INSERTSTRING, W(nIndex), P(lpszItem)));
}

void CListBox::ResetContent() {
    Send(m_hWnd, LB_RESETCONTENT);
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return I(Send(m_hWnd, LB_FINDSTRING, W(nStartAfter), P(lpszItem)));
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return I(Send(m_hWnd, LB_FINDSTRINGEXACT, W(nIndexStart), P(lpszFind)));
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
    return I(Send(m_hWnd, LB_SELECTSTRING, W(nStartAfter), P(lpszItem)));
}

int CListBox::InitStorage(int nItems, UINT nBytes) {
    return I(Send(m_hWnd, LB_INITSTORAGE, W(nItems), nBytes));
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) {
    return 0;
}

void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

namespace {

// The owner-draw messages of list and combo boxes, handed to the control's object.
template <class Control>
bool OwnerDrawNotify(Control* control, UINT message, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = TRUE;
    switch (message) {
    case WM_DRAWITEM:
        control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM:
        result = control->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case WM_DELETEITEM:
        control->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        return false;
    }
    if (pResult) *pResult = result;
    return true;
}

} // namespace

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (OwnerDrawNotify(this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CComboBox --------------------------------------------------------------------------------

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const {
    return I(Send(m_hWnd, CB_GETCOUNT));
}

int CComboBox::GetCurSel() const {
    return I(Send(m_hWnd, CB_GETCURSEL));
}

int CComboBox::SetCurSel(int nSelect) {
    return I(Send(m_hWnd, CB_SETCURSEL, W(nSelect)));
}

DWORD CComboBox::GetEditSel() const {
    return static_cast<DWORD>(Send(m_hWnd, CB_GETEDITSEL));
}

BOOL CComboBox::LimitText(int nMaxChars) {
    return static_cast<BOOL>(Send(m_hWnd, CB_LIMITTEXT, W(nMaxChars)));
}

BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
    return static_cast<BOOL>(Send(m_hWnd, CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(Send(m_hWnd, CB_GETITEMDATA, W(nIndex)));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return I(Send(m_hWnd, CB_SETITEMDATA, W(nIndex), static_cast<LPARAM>(dwItemData)));
}

void* CComboBox::GetItemDataPtr(int nIndex) const {
    return reinterpret_cast<void*>(GetItemData(nIndex));
}

int CComboBox::SetItemDataPtr(int nIndex, void* pData) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}

int CComboBox::GetTopIndex() const {
    return I(Send(m_hWnd, CB_GETTOPINDEX));
}

int CComboBox::SetTopIndex(int nIndex) {
    return I(Send(m_hWnd, CB_SETTOPINDEX, W(nIndex)));
}

void CComboBox::SetHorizontalExtent(UINT nExtent) {
    Send(m_hWnd, CB_SETHORIZONTALEXTENT, nExtent);
}

UINT CComboBox::GetHorizontalExtent() const {
    return static_cast<UINT>(Send(m_hWnd, CB_GETHORIZONTALEXTENT));
}

int CComboBox::SetDroppedWidth(UINT nWidth) {
    return I(Send(m_hWnd, CB_SETDROPPEDWIDTH, nWidth));
}

int CComboBox::GetDroppedWidth() const {
    return I(Send(m_hWnd, CB_GETDROPPEDWIDTH));
}

void CComboBox::GetDroppedControlRect(LPRECT lprect) const {
    Send(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, P(lprect));
}

BOOL CComboBox::GetDroppedState() const {
    return static_cast<BOOL>(Send(m_hWnd, CB_GETDROPPEDSTATE));
}

int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return I(Send(m_hWnd, CB_SETITEMHEIGHT, W(nIndex), MAKELPARAM(cyItemHeight, 0)));
}

int CComboBox::GetItemHeight(int nIndex) const {
    return I(Send(m_hWnd, CB_GETITEMHEIGHT, W(nIndex)));
}

int CComboBox::SetExtendedUI(BOOL bExtended) {
    return I(Send(m_hWnd, CB_SETEXTENDEDUI, static_cast<WPARAM>(bExtended)));
}

BOOL CComboBox::GetExtendedUI() const {
    return static_cast<BOOL>(Send(m_hWnd, CB_GETEXTENDEDUI));
}

int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
    return I(Send(m_hWnd, CB_GETLBTEXT, W(nIndex), P(lpszText)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    ItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString);
}

int CComboBox::GetLBTextLen(int nIndex) const {
    return I(Send(m_hWnd, CB_GETLBTEXTLEN, W(nIndex)));
}

void CComboBox::ShowDropDown(BOOL bShowIt) {
    Send(m_hWnd, CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt));
}

int CComboBox::AddString(LPCTSTR lpszString) {
    return I(Send(m_hWnd, CB_ADDSTRING, 0, P(lpszString)));
}

int CComboBox::DeleteString(UINT nIndex) {
    return I(Send(m_hWnd, CB_DELETESTRING, nIndex));
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
    return I(Send(m_hWnd, CB_INSERTSTRING, W(nIndex), P(lpszString)));
}

void CComboBox::ResetContent() {
    Send(m_hWnd, CB_RESETCONTENT);
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
    return I(Send(m_hWnd, CB_FINDSTRING, W(nStartAfter), P(lpszString)));
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return I(Send(m_hWnd, CB_FINDSTRINGEXACT, W(nIndexStart), P(lpszFind)));
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
    return I(Send(m_hWnd, CB_SELECTSTRING, W(nStartAfter), P(lpszString)));
}

void CComboBox::Clear() {
    Send(m_hWnd, WM_CLEAR);
}

void CComboBox::Copy() {
    Send(m_hWnd, WM_COPY);
}

void CComboBox::Cut() {
    Send(m_hWnd, WM_CUT);
}

void CComboBox::Paste() {
    Send(m_hWnd, WM_PASTE);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) {
    return 0;
}

void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (OwnerDrawNotify(this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CScrollBar -------------------------------------------------------------------------------

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::GetScrollPos() const {
    return I(Send(m_hWnd, SBM_GETPOS));
}

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) {
    return I(Send(m_hWnd, SBM_SETPOS, W(nPos), bRedraw));
}

void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
    int minPos = 0, maxPos = 0;
    Send(m_hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minPos), P(&maxPos));
    if (lpMinPos) *lpMinPos = minPos;
    if (lpMaxPos) *lpMaxPos = maxPos;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
    Send(m_hWnd, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, W(nMinPos), nMaxPos);
}

void CScrollBar::ShowScrollBar(BOOL bShow) {
    ::ShowWindow(m_hWnd, bShow ? SW_SHOW : SW_HIDE);
}

BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) {
    return static_cast<BOOL>(Send(m_hWnd, SBM_ENABLE_ARROWS, nArrowFlags));
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
    if (!lpScrollInfo) return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    Send(m_hWnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(bRedraw), P(lpScrollInfo));
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
    if (!lpScrollInfo) return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return static_cast<BOOL>(Send(m_hWnd, SBM_GETSCROLLINFO, 0, P(lpScrollInfo)));
}

int CScrollBar::GetScrollLimit() {
    SCROLLINFO info{};
    if (!GetScrollInfo(&info, SIF_RANGE | SIF_PAGE)) {
        int minPos = 0, maxPos = 0;
        GetScrollRange(&minPos, &maxPos);
        return maxPos;
    }
    const int limit = info.nMax - static_cast<int>(info.nPage > 0 ? info.nPage - 1 : 0);
    return limit > info.nMin ? limit : info.nMin;
}

// ---- CListCtrl --------------------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LISTVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::GetItemCount() const {
    return I(Send(m_hWnd, LVM_GETITEMCOUNT));
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const {
    return static_cast<BOOL>(Send(m_hWnd, LVM_GETITEMA, 0, P(pItem)));
}

BOOL CListCtrl::SetItem(const LVITEM* pItem) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETITEMA, 0, P(pItem)));
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage,
                        UINT nState, UINT nStateMask, LPARAM lParam) {
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return SetItem(&item);
}

int CListCtrl::InsertItem(const LVITEM* pItem) {
    return I(Send(m_hWnd, LVM_INSERTITEMA, 0, P(pItem)));
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask,
                          int nImage, LPARAM lParam) {
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_DELETEITEM, W(nItem)));
}

BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(Send(m_hWnd, LVM_DELETEALLITEMS));
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return I(Send(m_hWnd, LVM_GETNEXTITEM, W(nItem), MAKELPARAM(nFlags, 0)));
}

// A position is the item's index plus one, so that no selection gives NULL.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(1 + GetNextItem(-1, LVNI_SELECTED)));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    const int item = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(1 + GetNextItem(item, LVNI_SELECTED)));
    return item;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    if (!lpRect) return FALSE;
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(Send(m_hWnd, LVM_GETITEMRECT, W(nItem), P(lpRect)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(Send(m_hWnd, LVM_GETITEMSTATE, W(nItem), nMask));
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM item{};
    item.stateMask = nMask;
    item.state = nState;
    return SetItemState(nItem, &item);
}

BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETITEMSTATE, W(nItem), P(pItem)));
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.cchTextMax = nLen;
    item.pszText = lpszText;
    return I(Send(m_hWnd, LVM_GETITEMTEXTA, W(nItem), P(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // Reads into a growing buffer until the text fits.
    CString text;
    for (int size = 256;; size *= 2) {
        const int n = GetItemText(nItem, nSubItem, text.GetBuffer(size), size + 1);
        text.ReleaseBuffer(n > 0 ? n : 0);
        if (n < size || size >= (1 << 24)) return text;
    }
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETITEMTEXTA, W(nItem), P(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    GetItem(&item);
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

void CListCtrl::SetItemCount(int nItems) {
    Send(m_hWnd, LVM_SETITEMCOUNT, W(nItems));
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(Send(m_hWnd, LVM_GETSELECTEDCOUNT));
}

int CListCtrl::GetSelectionMark() {
    return I(Send(m_hWnd, LVM_GETSELECTIONMARK));
}

int CListCtrl::SetSelectionMark(int iIndex) {
    return I(Send(m_hWnd, LVM_SETSELECTIONMARK, 0, iIndex));
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    return I(Send(m_hWnd, LVM_INSERTCOLUMNA, W(nCol), P(pColumn)));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth,
                            int nSubItem) {
    LVCOLUMN column{};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.pszText = const_cast<LPSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_DELETECOLUMN, W(nCol)));
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
    return static_cast<BOOL>(Send(m_hWnd, LVM_GETCOLUMNA, W(nCol), P(pColumn)));
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETCOLUMNA, W(nCol), P(pColumn)));
}

int CListCtrl::GetColumnWidth(int nCol) const {
    return I(Send(m_hWnd, LVM_GETCOLUMNWIDTH, W(nCol)));
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETCOLUMNWIDTH, W(nCol), MAKELPARAM(cx, 0)));
}

int CListCtrl::GetTopIndex() const {
    return I(Send(m_hWnd, LVM_GETTOPINDEX));
}

int CListCtrl::GetCountPerPage() const {
    return I(Send(m_hWnd, LVM_GETCOUNTPERPAGE));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_ENSUREVISIBLE, W(nItem), MAKELPARAM(bPartialOK, 0)));
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return I(Send(m_hWnd, LVM_HITTEST, 0, P(pHitTestInfo)));
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info{};
    info.pt = pt;
    const int item = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return item;
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
    return I(Send(m_hWnd, LVM_FINDITEMA, W(nStart), P(pFindInfo)));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(
        Send(m_hWnd, LVM_SORTITEMS, dwData, reinterpret_cast<LPARAM>(pfnCompare)));
}

BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_REDRAWITEMS, W(nFirst), nLast));
}

BOOL CListCtrl::Update(int nItem) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_UPDATE, W(nItem)));
}

int CListCtrl::GetStringWidth(LPCTSTR lpsz) const {
    return I(Send(m_hWnd, LVM_GETSTRINGWIDTHA, 0, P(lpsz)));
}

DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(Send(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE));
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    return static_cast<DWORD>(Send(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle));
}

COLORREF CListCtrl::GetBkColor() const {
    return static_cast<COLORREF>(Send(m_hWnd, LVM_GETBKCOLOR));
}

BOOL CListCtrl::SetBkColor(COLORREF cr) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETBKCOLOR, 0, cr));
}

COLORREF CListCtrl::GetTextColor() const {
    return static_cast<COLORREF>(Send(m_hWnd, LVM_GETTEXTCOLOR));
}

BOOL CListCtrl::SetTextColor(COLORREF cr) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETTEXTCOLOR, 0, cr));
}

COLORREF CListCtrl::GetTextBkColor() const {
    return static_cast<COLORREF>(Send(m_hWnd, LVM_GETTEXTBKCOLOR));
}

BOOL CListCtrl::SetTextBkColor(COLORREF cr) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETTEXTBKCOLOR, 0, cr));
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}
