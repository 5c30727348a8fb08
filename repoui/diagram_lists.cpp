// The diagram lists over one library of a repository map: the shared mixin, the combo and the
// multiple-selection list with name tips.
#include "repoui/diagram_lists.h"

#include <cstring>

#include "platform/win/syscolors.h"
#include "repoui/qv_base_app.h"
#include "repoui/repository_map.h"
#include "uibase/trans_bmp.h"

namespace {

// The application's metric, or the fallback when no application has its fonts set up.
int HalfChar() {
    const CQVBaseApp* app = QVGetBaseApp();
    return app ? app->m_nHalfCharWidth : 0;
}

} // namespace

// ---- CDiagramList_Mixin -------------------------------------------------------------------------

CDiagramList_Mixin::CDiagramList_Mixin() = default;
CDiagramList_Mixin::~CDiagramList_Mixin() = default;
CDiagramList_Mixin::CDiagramList_Mixin(const CDiagramList_Mixin& other) = default;
CDiagramList_Mixin& CDiagramList_Mixin::operator=(const CDiagramList_Mixin& other) = default;

void CDiagramList_Mixin::SetWindow(CWnd* pWnd) {
    m_pWindow = pWnd;
    m_pCombo = dynamic_cast<CComboBox*>(pWnd);
    m_pList = dynamic_cast<CListBox*>(pWnd);
}

LRESULT CDiagramList_Mixin::Send(UINT comboMessage, UINT listMessage, WPARAM wParam,
                                 LPARAM lParam) {
    if (m_pCombo && m_pCombo->m_hWnd) return m_pCombo->SendMessage(comboMessage, wParam, lParam);
    if (m_pList && m_pList->m_hWnd) return m_pList->SendMessage(listMessage, wParam, lParam);
    return -1;
}

void CDiagramList_Mixin::Load(uint32_t libraryId) {
    m_bLoaded = 0;
    if (m_pCombo && m_pCombo->m_hWnd) {
        m_pCombo->SetWindowText("");
        m_pCombo->SendMessage(CB_RESETCONTENT, 0, 0);
    } else if (m_pList && m_pList->m_hWnd) {
        m_pList->SendMessage(LB_RESETCONTENT, 0, 0);
    }
    if (!m_pMap) return;
    if (!m_pMap->IsAttached()) {
        CQVBaseApp* app = QVGetBaseApp();
        if (!app || !m_pMap->Attach(app->GetCurrentRepository())) return;
    }
    const HRTMROW library = m_pMap->Find(libraryId);
    if (!library) return;
    const unsigned short level = m_pMap->Level(library);
    for (HRTMROW row = m_pMap->Next(); row && m_pMap->Level(row) > level; row = m_pMap->Next()) {
        Send(CB_ADDSTRING, LB_ADDSTRING, 0, static_cast<LPARAM>(row));
        if (m_pMap->LockedBy(row) != 0) m_bLockGlyphs = 1;
    }
    m_bLoaded = DLMGetCount() > 0 ? 1 : 0;
}

void CDiagramList_Mixin::SetSize() {
    if (!m_pWindow || !m_pWindow->m_hWnd) return;
    CQVBaseApp* app = QVGetBaseApp();
    if (!app) return;
    m_pWindow->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(app->m_fontNormal.GetSafeHandle()),
                           TRUE);
    int lineHeight = 0;
    if (m_pList) {
        lineHeight = app->m_nLineHeight;
        m_pList->SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(lineHeight, 0));
    } else {
        CClientDC dc(m_pWindow);
        CFont* old =
            app->m_fontNormal.GetSafeHandle() ? dc.SelectObject(&app->m_fontNormal) : nullptr;
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        if (old) dc.SelectObject(old);
        lineHeight = tm.tmHeight + 3;
        m_pCombo->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), MAKELPARAM(lineHeight, 0));
    }
    const int textHeight = app->m_nTextHeight;
    // Without the application's metrics there are no whole lines to size to.
    if (textHeight <= 0) return;
    const int base = lineHeight + 3;
    CRect window;
    m_pWindow->GetWindowRect(&window);
    const int width = window.Width(), height = window.Height();
    const int lines = (height - base) / textHeight;
    int newHeight = base + lines * textHeight;
    if (textHeight - height + newHeight < 4) newHeight += textHeight;
    m_pWindow->SetWindowPos(nullptr, 0, 0, width, newHeight,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CDiagramList_Mixin::FindDiagramName(int after, const char* name) {
    if (!m_pMap || !name) return -1;
    const int count = DLMGetCount();
    for (int line = after + 1; line < count; ++line) {
        const char* rowName = m_pMap->Name(static_cast<HRTMROW>(DLMGetItemData(line)));
        if (rowName && std::strcmp(rowName, name) == 0) return line;
    }
    return -1;
}

const char* CDiagramList_Mixin::SelectType() {
    const int line = DLMGetCurSel();
    if (line < 0 || !m_pMap) return "";
    const char* type = m_pMap->Type(static_cast<HRTMROW>(DLMGetItemData(line)));
    return type ? type : "";
}

int CDiagramList_Mixin::Indent(HRTMROW row) const {
    const int half = HalfChar();
    return half * 4 * (m_pMap->Level(row) - 2) + half;
}

void CDiagramList_Mixin::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    const CQVBaseApp* app = QVGetBaseApp();
    if (lpMeasureItemStruct && app && app->m_nLineHeight > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(app->m_nLineHeight);
}

void CDiagramList_Mixin::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!m_bLoaded || !lpDrawItemStruct || !m_pMap || !m_pWindow || !m_pWindow->m_hWnd) return;
    if (static_cast<int>(lpDrawItemStruct->itemID) < 0) return;
    const CRect item(lpDrawItemStruct->rcItem);
    CRect client;
    ::GetClientRect(lpDrawItemStruct->hwndItem, &client);
    if (item.bottom > client.bottom) return;
    const HRTMROW row = static_cast<HRTMROW>(lpDrawItemStruct->itemData);
    const char* name = m_pMap->Name(row);
    if (!name) return;

    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    CQVBaseApp* app = QVGetBaseApp();
    if (app && app->m_fontNormal.GetSafeHandle()) dc->SelectObject(&app->m_fontNormal);

    CBitmap* icon = m_pMap->Icon(row);
    const int iconWidth = m_pMap->IconWidth(row);
    int x = Indent(row);
    // The picture column (and the lock column) on the DC's own brush.
    const int pictureWidth = x + iconWidth + 2 + (m_bLockGlyphs ? iconWidth : 0);
    dc->PatBlt(item.left, item.top, pictureWidth, item.Height(), PATCOPY);
    if (icon) HNPaintMaskedBitmap(dc, icon, CPoint(item.left + x, item.top));
    if (m_bLockGlyphs) {
        x += iconWidth;
        if (CBitmap* lock = m_pMap->LockIcon(row))
            HNPaintMaskedBitmap(dc, lock, CPoint(item.left + x, item.top));
    }

    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const CRect text(item.left + x + iconWidth + 2, item.top, item.right, item.bottom);
    CBrush fill(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->FillRect(&text, &fill);
    dc->SetTextColor(::GetSysColor(m_bGray    ? COLOR_GRAYTEXT
                                   : selected ? COLOR_HIGHLIGHTTEXT
                                              : COLOR_WINDOWTEXT));
    dc->TextOut(text.left, item.top, name, static_cast<int>(std::strlen(name)));
    dc->RestoreDC(saved);

    // The combo's field shows the selected line's name.
    if (selected && m_pCombo) {
        CString current;
        m_pCombo->GetWindowText(current);
        if (current != name) m_pCombo->SetWindowText(name);
    }
}

int CDiagramList_Mixin::DLMGetCurSel() {
    return static_cast<int>(Send(CB_GETCURSEL, LB_GETCURSEL, 0, 0));
}

DWORD_PTR CDiagramList_Mixin::DLMGetItemData(int line) {
    return static_cast<DWORD_PTR>(
        Send(CB_GETITEMDATA, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
}

int CDiagramList_Mixin::DLMSetCurSel(int line) {
    if (m_pCombo && m_pCombo->m_hWnd)
        return static_cast<int>(m_pCombo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(line), 0));
    if (!m_pList || !m_pList->m_hWnd) return -1;
    if (m_pList->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
        return static_cast<int>(m_pList->SendMessage(LB_SETSEL, TRUE, static_cast<LPARAM>(line)));
    return static_cast<int>(m_pList->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(line), 0));
}

void CDiagramList_Mixin::DLMGetText(int line, CString& text) {
    text.Empty();
    if (!m_pMap || line < 0 || line >= DLMGetCount()) return;
    const char* name = m_pMap->Name(static_cast<HRTMROW>(DLMGetItemData(line)));
    if (name) text = name;
}

int CDiagramList_Mixin::DLMGetSelections(int** out) {
    if (!out) return -1;
    *out = nullptr;
    if (m_pCombo && m_pCombo->m_hWnd) {
        m_selections.assign(1, static_cast<int>(m_pCombo->SendMessage(CB_GETCURSEL, 0, 0)));
        *out = m_selections.data();
        return 1;
    }
    if (!m_pList || !m_pList->m_hWnd) return -1;
    const int count = static_cast<int>(m_pList->SendMessage(LB_GETSELCOUNT, 0, 0));
    if (count == LB_ERR) return -1;
    m_selections.assign(static_cast<size_t>(count > 0 ? count : 0), -1);
    if (count > 0)
        m_pList->SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count),
                             reinterpret_cast<LPARAM>(m_selections.data()));
    *out = m_selections.data();
    return count;
}

int CDiagramList_Mixin::DLMGetCount() {
    const LRESULT count = Send(CB_GETCOUNT, LB_GETCOUNT, 0, 0);
    return count < 0 ? 0 : static_cast<int>(count);
}

int CDiagramList_Mixin::DLMGetSelCount() {
    if (m_pCombo && m_pCombo->m_hWnd)
        return m_pCombo->SendMessage(CB_GETCURSEL, 0, 0) != -1 ? 1 : 0;
    if (m_pList && m_pList->m_hWnd)
        return static_cast<int>(m_pList->SendMessage(LB_GETSELCOUNT, 0, 0));
    return 0;
}

int CDiagramList_Mixin::DLMIsSelected(int line) {
    if (m_pCombo && m_pCombo->m_hWnd)
        return m_pCombo->SendMessage(CB_GETCURSEL, 0, 0) == line ? 1 : 0;
    if (m_pList && m_pList->m_hWnd)
        return m_pList->SendMessage(LB_GETSEL, static_cast<WPARAM>(line), 0) >= 1 ? 1 : 0;
    return 0;
}

void CDiagramList_Mixin::DLMClearAllSelections() {
    if (m_pCombo && m_pCombo->m_hWnd)
        m_pCombo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    else if (m_pList && m_pList->m_hWnd)
        m_pList->SendMessage(LB_SETSEL, FALSE, -1);
}

// ---- CDiagramCombo ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDiagramCombo, CComboBox)

BEGIN_MESSAGE_MAP(CDiagramCombo, CComboBox)
ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnSelectionChange)
END_MESSAGE_MAP()

CDiagramCombo::CDiagramCombo() {
    SetWindow(this);
}

CDiagramCombo::~CDiagramCombo() {
    if (m_hWnd) DestroyWindow();
}

void CDiagramCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDiagramList_Mixin::DrawItem(lpDrawItemStruct);
}

void CDiagramCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    CDiagramList_Mixin::MeasureItem(lpMeasureItemStruct);
}

void CDiagramCombo::ShowCurrentName() {
    const int line = m_hWnd ? GetCurSel() : -1;
    if (!m_bLoaded || line < 0) return;
    CString name, current;
    DLMGetText(line, name);
    GetWindowText(current);
    if (current != name) SetWindowText(name);
}

LRESULT CDiagramCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
    if (message == CB_SETCURSEL) ShowCurrentName();
    return result;
}

BOOL CDiagramCombo::OnSelectionChange() {
    ShowCurrentName();
    return FALSE;
}

// ---- CMultiDiagramList --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMultiDiagramList, CListBox)

CMultiDiagramList::CMultiDiagramList() : CHNToolTipList(1) {
    SetWindow(this);
}

CMultiDiagramList::~CMultiDiagramList() {
    if (m_hWnd) DestroyWindow();
}

void CMultiDiagramList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDiagramList_Mixin::DrawItem(lpDrawItemStruct);
}

void CMultiDiagramList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    CDiagramList_Mixin::MeasureItem(lpMeasureItemStruct);
}

void CMultiDiagramList::TTGetText(int line, CString& text) {
    DLMGetText(line, text);
}

int CMultiDiagramList::TTExtraWidth(int line) {
    if (!m_pMap || line < 0 || line >= DLMGetCount()) return 0;
    const HRTMROW row = static_cast<HRTMROW>(DLMGetItemData(line));
    const int iconWidth = m_pMap->IconWidth(row);
    return Indent(row) + iconWidth + 2 + (m_bLockGlyphs ? iconWidth : 0);
}
